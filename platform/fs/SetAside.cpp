#include "platform/fs/SetAside.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/WorkNames.h"

namespace fs {

using namespace detail;

namespace {

// What a settled job's work folder holds that is set aside: its folders of
// new, proven and kept files (and "oud", of the builds before).
constexpr const char* kMoved[] = {kStagedFolder, kProofFolder, kKeptFolder, "oud"};

struct Register {
    std::mutex lock;
    std::vector<std::pair<dev_t, ino_t>> covered;  // the folders of the SetAsideWhileSettling that lives
    std::vector<HeldFolder> asides;  // each held below its folder, under its name there
};

Register& TheRegister() {
    static Register r;
    return r;
}

bool Covered(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return false;
    Register& r = TheRegister();
    const std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& [dev, ino] : r.covered)
        if (dev == st.st_dev && ino == st.st_ino) return true;
    return false;
}

// A new folder of SetAsideName() in the open folder, made, held and
// marked before anything is moved in (HeldFolder); none when it cannot be.
// As with a work folder, one made by mkdir is this process's alone on a
// file system that holds nothing: a clean-up takes a leftover there only
// once it is an hour old. Cut off at any moment, it leaves a folder the
// next start can tell is the program's (MadeByTheProgram): empty, with its
// mark cut off, marked, or marked with garbage moved in.
bool MakeAside(int folder, HeldFolder* a) {
    return a->Make(folder, [] { return Native(SetAsideName().Make({})); }, SetAsideName().Pattern()) == 0;
}

}  // namespace

const TempName& SetAsideName() {
    static const TempName kind(".weg-XXXXXXXX", TempName::Makes::Folders, [](QStringView name, bool folder) {
        return folder && std::any_of(std::begin(kMoved), std::end(kMoved), [&](const char* m) { return name == QLatin1String(m); });
    });
    return kind;
}

namespace {

[[maybe_unused]] const KnownWorkName kKnown(SetAsideName());

}  // namespace

SetAsideWhileSettling::SetAsideWhileSettling(const QStringList& folders) {
    Register& r = TheRegister();
    const std::lock_guard<std::mutex> guard(r.lock);
    for (const QString& f : folders) {
        struct stat st {};
        const Fd fd = f.isEmpty() ? Fd() : OpenReal(QDir(f).absolutePath());
        if (fd.ok() && ::fstat(fd.get(), &st) == 0) r.covered.emplace_back(st.st_dev, st.st_ino);
    }
}

SetAsideWhileSettling::~SetAsideWhileSettling() {
    Register& r = TheRegister();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.covered.clear();
}

int RemoveSetAside() {
    std::vector<HeldFolder> asides;  // each held below its folder, under its name there
    {
        Register& r = TheRegister();
        const std::lock_guard<std::mutex> guard(r.lock);
        asides.swap(r.asides);
    }
    int removed = 0;
    for (HeldFolder& a : asides)
        if (a.Remove()) ++removed;
    return removed;
}

namespace detail {

void SetAside(int folder, int work) {
    if (!Covered(folder)) return;
    HeldFolder a;
    for (const char* sub : kMoved) {
        struct stat st {};
        if (!StatAt(work, sub, &st) || !S_ISDIR(st.st_mode)) continue;
        if (!a.IsOpen() && !MakeAside(folder, &a)) return;
        ::renameat(work, sub, a.Descriptor(), sub);
    }
    if (!a.IsOpen()) return;
    Register& r = TheRegister();
    const std::lock_guard<std::mutex> guard(r.lock);
    r.asides.push_back(std::move(a));
}

}  // namespace detail

}  // namespace fs
