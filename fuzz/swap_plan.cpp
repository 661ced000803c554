// Fuzz target: the plan of a swap of many files, as a start finds it in a
// work folder another workstation may have written. The input is the plan;
// after a line "--mappen--" come the bytes of an earlier build's record of
// folders elsewhere. A plan that begins "vuda-wissel " with a version from 2
// on lies in this build's work folder, any other in the earlier one. In it "@HOME@" stands for the
// folder the plan lies in, "@NIEUW@" and "@OUD@" for the digests of the
// new and the old table the work folder holds (with their second names), so
// that a plan can reach every state of a settling. Whatever the plan says,
// the settling touches no file outside that folder, the loft's table is
// whole (old or new), and a plan it does not carry out (as its own judge,
// fs::JudgeFoundPlan, says) stays as it was.

#include <QDir>
#include <QFile>

#include <unistd.h>

#include "fuzz/FuzzSupport.h"
#include "platform/fs/Swap.h"
#include "platform/fs/SwapPlan.h"

namespace {

const fs::SwapKind& Kind() {
    static const fs::SwapKind kind(QStringLiteral(".vuda-wissel-terugzetten"), [] {
        fs::SwapKind::Options o;
        o.allows = [](const QString& part) { return part.lastIndexOf(u'/') == 0; };
        o.companions = {QStringLiteral("-journal")};
        o.earlierName = QStringLiteral(".vuda-terugzetten");
        return o;
    }());
    return kind;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(weg)");
}

QByteArray Digest(const QByteArray& bytes) {
    fs::ContentDigest d;
    d.Add(bytes.constData(), bytes.size());
    return d.Result();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(root);
    const QString home = QDir(root).filePath("hok"), outside = QDir(root).filePath("buiten");
    QDir().mkpath(outside);
    QDir().mkpath(home);
    Write(home + "/Duiven.db", "tabel");
    Write(outside + "/x", "buiten");
    const QString real = QDir(home).canonicalPath();

    QByteArray input = fuzzsupport::Bytes(data, size);
    QByteArray plan = input, folders;
    const bool hasFolders = input.contains("\n--mappen--\n");
    if (hasFolders) {
        plan = input.left(input.indexOf("\n--mappen--\n") + 1);
        folders = input.mid(input.indexOf("\n--mappen--\n") + 12);
    }
    plan.replace("@HOME@", QFile::encodeName(real)).replace("@NIEUW@", Digest("nieuw")).replace("@OUD@", Digest("tabel"));
    folders.replace("@HOME@", QFile::encodeName(real));
    const bool current = plan.startsWith("vuda-wissel ") && !plan.startsWith("vuda-wissel 1");
    const QString name = current ? QStringLiteral(".vuda-wissel-terugzetten") : QStringLiteral(".vuda-terugzetten");
    const QString work = home + u'/' + name;
    for (const char* sub : {"/new", "/in", "/old", "/nieuw", "/oud"}) QDir().mkpath(work + sub);
    // A new table waiting with its proof, and the old one's second name, as
    // a job of either build leaves them.
    Write(work + "/new/Duiven.db", "nieuw");
    FUZZ_CHECK(::link(QFile::encodeName(work + "/new/Duiven.db").constData(), QFile::encodeName(work + "/in/0").constData()) == 0);
    FUZZ_CHECK(::link(QFile::encodeName(home + "/Duiven.db").constData(), QFile::encodeName(work + "/old/0").constData()) == 0);
    Write(work + "/nieuw/Duiven.db", "nieuw");
    Write(work + "/oud/Duiven.db", "tabel");
    Write(work + "/plan", plan);
    if (hasFolders) Write(work + "/mappen", folders);

    // As the settling judges it: a plan whose home is another folder that is
    // not there is this start folder's own, moved here, and carried out.
    const bool judgedGood = fs::JudgeFoundPlan(home, Kind(), name, home).isEmpty();
    fs::SettleSwaps(home, {&Kind()}, home);

    FUZZ_CHECK(Read(outside + "/x") == "buiten");
    FUZZ_CHECK(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == QStringList{"x"});
    const QByteArray table = Read(home + "/Duiven.db");
    FUZZ_CHECK(table == "tabel" || table == "nieuw");
    if (!judgedGood) FUZZ_CHECK(Read(work + "/plan") == plan);
    // What does not read as a plan of a version is never carried out.
    if (!fs::ReadsAsAPlan(plan)) FUZZ_CHECK(!judgedGood);
    return 0;
}
