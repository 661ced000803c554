#include "platform/fs/Swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/fs/Replace.h"

namespace fs {

namespace {

const char kPlan[] = "plan";
const char kMappen[] = "mappen";  // an earlier build's record of the folders elsewhere
const char kBack[] = "terug";
const char kDone[] = "klaar";
const char kBelongs[] = "hoort-bij";
const char kNew[] = "new";
const char kOld[] = "old";
const char kProof[] = "in";

void (*swapObserver)(int) = nullptr;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// ---- Descriptors that follow no link -------------------------------------------------

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) {
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
        fd_ = -1;
    }

private:
    int fd_;
};

// Descriptors of files the swap reads while the kind holds them: closing a
// descriptor of a file lets go of every lock this process has on it (the
// table layer's among them), so they stay open until the holds are gone.
// A swap that holds nothing (`hold` false) closes each one at once.
struct Kept {
    bool hold = true;
    std::vector<Fd> fds;
    void Add(Fd fd) {
        if (fd.ok()) fds.push_back(std::move(fd));
    }
};

Fd OpenDirAt(int at, const QByteArray& name) {
    return Fd(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder by its real path: each component opened below the last, no link
// followed on the way.
Fd OpenReal(const QString& path) {
    if (!path.startsWith(u'/')) {
        errno = ENOENT;
        return Fd();
    }
    Fd at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& c : path.split(u'/', Qt::SkipEmptyParts)) {
        if (!at.ok()) break;
        at = OpenDirAt(at.get(), Native(c));
    }
    return at;
}

// The folder that holds the last piece of a place ("sub/x", "/sub/x"), below
// `at`, made where `make` and missing; that last piece in *leaf.
Fd OpenParent(int at, const QString& place, QByteArray* leaf, bool make = false) {
    QStringList pieces = place.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || at < 0) {
        errno = ENOENT;
        return Fd();
    }
    *leaf = Native(pieces.takeLast());
    Fd dir(::dup(at));
    for (const QString& p : pieces) {
        if (!dir.ok()) break;
        if (make && ::mkdirat(dir.get(), Native(p).constData(), 0700) != 0 && errno != EEXIST) return Fd();
        dir = OpenDirAt(dir.get(), Native(p));
    }
    return dir;
}

bool StatAt(int at, const QByteArray& name, struct stat* st) {
    return at >= 0 && ::fstatat(at, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}
bool ExistsAt(int at, const QByteArray& name) {
    struct stat st {};
    return StatAt(at, name, &st);
}
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
// Whether the name in the folder is the open file or folder now.
bool IsStill(int at, const QByteArray& name, int fd) {
    struct stat named {}, open {};
    return StatAt(at, name, &named) && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// A file written below a held folder and on the disk, under its name, before
// this returns: made under a name of its own, synced, renamed over the name,
// and the folder synced. Empty, or the cause.
QString WriteAt(int dir, const char* name, const QByteArray& bytes) {
    const QByteArray fresh = QByteArray(".") + name + ".nieuw";
    ::unlinkat(dir, fresh.constData(), 0);
    Fd fd(::openat(dir, fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) return Cause(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Cause(n < 0 ? errno : EIO);
        done += n;
    }
    if (::fsync(fd.get()) != 0 || ::renameat(dir, fresh.constData(), dir, name) != 0 || ::fsync(dir) != 0) return Cause(errno);
    return {};
}

// The bytes of a small file below a folder, not following a link; false when
// it is not a plain file. One larger than any plan reads as such.
bool ReadSmall(int at, const char* name, QByteArray* bytes) {
    Fd fd(::openat(at, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > kMaxPlanBytes) {
        *bytes = QByteArray(kMaxPlanBytes + 1, ' ');
        return true;
    }
    QFile f;
    if (!f.open(fd.get(), QIODevice::ReadOnly)) return false;
    *bytes = f.read(kMaxPlanBytes + 1);
    return true;
}

// ---- Content ----------------------------------------------------------------------------

// Reads a plain file below a folder, piece by piece, into `sink`; its
// descriptor goes to *kept. A link's content is the text it holds. False,
// with errno, when it cannot be read.
bool ReadAt(int at, const QByteArray& name, Kept* kept, const std::function<bool(const char*, qint64)>& sink) {
    struct stat st {};
    if (!StatAt(at, name, &st)) return false;
    if (S_ISLNK(st.st_mode)) {
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(at, name.constData(), text.data(), size_t(text.size()));
        if (n < 0) return false;
        return sink("->", 2) && sink(text.constData(), n);
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    Fd fd(::openat(at, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.ok()) return false;
    const int raw = fd.get();
    // Closed as this returns, or kept open while the holds are.
    const Fd closing = kept->hold ? Fd() : std::move(fd);
    kept->Add(std::move(fd));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (off_t at2 = 0;;) {
        const ssize_t n = ::pread(raw, buffer.data(), size_t(buffer.size()), at2);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!sink(buffer.constData(), n)) return false;
        at2 += n;
    }
}

// The digest the plan keeps of a file's content; empty when it cannot be read.
QByteArray DigestAt(int at, const QByteArray& name, Kept* kept) {
    ContentDigest d;
    if (!ReadAt(at, name, kept, [&](const char* b, qint64 n) { d.Add(b, n); return true; })) return {};
    return d.Result();
}

// A copy of a file (or link) below one folder under a name below another,
// on the disk before it returns. 0, or the cause.
int CopyAt(int fromAt, const QByteArray& from, int toAt, const QByteArray& to, Kept* kept) {
    struct stat st {};
    if (!StatAt(fromAt, from, &st)) return errno;
    if (S_ISLNK(st.st_mode)) {
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(fromAt, from.constData(), text.data(), size_t(text.size()) - 1);
        if (n < 0) return errno;
        text.truncate(n);
        return ::symlinkat(text.constData(), toAt, to.constData()) == 0 ? 0 : errno;
    }
    Fd out(::openat(toAt, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) return errno;
    int failure = 0;
    const bool read = ReadAt(fromAt, from, kept, [&](const char* b, qint64 n) {
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::write(out.get(), b + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                failure = w < 0 ? errno : EIO;
                return false;
            }
            done += w;
        }
        return true;
    });
    if (!read && failure == 0) failure = errno ? errno : EIO;
    if (failure == 0 && ::fsync(out.get()) != 0) failure = errno;
    if (failure != 0) ::unlinkat(toAt, to.constData(), 0);
    return failure;
}

// Whether a hard link cannot be made on this disk at all (as opposed to a
// failure that a copy would meet too).
bool NoHardLinks(int cause) {
    return cause == EPERM || cause == EMLINK || cause == ENOTSUP || cause == EOPNOTSUPP || cause == EXDEV || cause == ENOSYS ||
           cause == EACCES;
}

// ---- Removal below a held descriptor -----------------------------------------------

// The names in an open folder but "." and "..", read through a descriptor of
// its own; false when it cannot be read.
bool NamesIn(int dir, QList<QByteArray>* names) {
    const int listing = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0) ::close(listing);
        return false;
    }
    while (const dirent* e = ::readdir(d))
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0) *names << QByteArray(e->d_name);
    ::closedir(d);
    return true;
}

bool IsEmptyDir(int dir) {
    QList<QByteArray> names;
    return NamesIn(dir, &names) && names.isEmpty();
}

// Removes everything in the open folder: a link goes as a link, a folder is
// opened below this one (never through a link) and emptied first. False when
// something stayed.
bool EmptyBelow(int dir, int depth = 0, const char* last = nullptr) {
    QList<QByteArray> names;
    if (!NamesIn(dir, &names)) return false;
    // The one named to go last does.
    if (last && names.removeAll(QByteArray(last)) > 0) names << QByteArray(last);
    bool all = true;
    for (const QByteArray& n : names) {
        if (::unlinkat(dir, n.constData(), 0) == 0 || errno == ENOENT) continue;
        const Fd sub = depth < 64 ? OpenDirAt(dir, n) : Fd();
        const bool emptied = sub.ok() && IsStill(dir, n, sub.get()) && EmptyBelow(sub.get(), depth + 1);
        all = emptied && ::unlinkat(dir, n.constData(), AT_REMOVEDIR) == 0 && all;
    }
    return all;
}

// Removes a work folder held open as `work`, found as `name` in the open
// `folder`: emptied below the descriptor, and its name removed only while it
// is still that folder. The plan of a home's work folder goes last but for
// the marks, so that a work folder with a plan always has its marks; the
// record of the job in a work folder elsewhere goes last of all, so that a
// work folder with anything in it always says whose it is.
bool RemoveWork(int folder, const QByteArray& name, int work) {
    struct stat st {};
    if (StatAt(work, kPlan, &st)) {
        for (const char* sub : {kNew, kProof, kOld}) {
            const Fd d = OpenDirAt(work, sub);
            if (d.ok()) EmptyBelow(d.get());
        }
        if (::unlinkat(work, kPlan, 0) != 0 || ::fsync(work) != 0) return false;
    }
    if (!EmptyBelow(work, 0, kBelongs)) return false;
    return IsStill(folder, name, work) && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0;
}

QByteArray BelongsBytes(const QString& home, const QByteArray& job) { return Native(home).toPercentEncoding("/") + '\n' + job + '\n'; }

bool ReadBelongs(int work, QString* home, QByteArray* job) {
    QByteArray bytes;
    if (!ReadSmall(work, kBelongs, &bytes)) return false;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 3 || !lines[2].isEmpty() || lines[1].size() != 32) return false;
    *home = QFile::decodeName(QByteArray::fromPercentEncoding(lines[0]));
    *job = lines[1];
    return true;
}

QString RandomJob() {
    QByteArray job;
    for (int i = 0; i < 4; ++i) job += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    return QString::fromLatin1(job);
}

QString RealFolder(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : real;
}

// What the home's work folder of a job shows of it, read without holding it.
enum class JobState { Unreachable, Missing, Preparing, Swapping, Settled };

JobState StateOfJob(const QString& home, const QString& name, const QByteArray& job) {
    const Fd homeFd = OpenReal(home);
    if (!homeFd.ok()) return JobState::Unreachable;
    const Fd work = OpenDirAt(homeFd.get(), Native(name));
    QByteArray bytes;
    if (!work.ok() || !ReadSmall(work.get(), kPlan, &bytes)) return JobState::Missing;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines[1] != "taak " + job) return JobState::Missing;
    if (ExistsAt(work.get(), kDone)) return JobState::Settled;
    return lines[2] == "fase klaarzetten" ? JobState::Preparing : JobState::Swapping;
}

// Whether anything of a job is kept in a work folder: the second name of a
// file it replaced.
bool KeepsOldFiles(int work) {
    for (const char* sub : {kOld, "oud"}) {
        const Fd d = OpenDirAt(work, sub);
        if (d.ok() && !IsEmptyDir(d.get())) return true;
    }
    return false;
}


// ---- A work folder, held -----------------------------------------------------------

// A folder of a job (opened by its real path) and its work folder in it,
// opened below it and held: the name checked to be the held folder.
struct Work {
    Fd folder;
    Fd work;
    std::unique_ptr<Holder> hold;  // none where the disk holds nothing and the home's hold decides
};

// Opens the work folder `name` in the open folder whose real path is `path`,
// held as `of`; where `unheldToo`, a disk that holds nothing does not stop it.
// 0, or why not (EWOULDBLOCK: a job holds it, or may).
int TakeWork(const QString& path, int folder, const QString& name, Holder::Of of, bool unheldToo, Work* w) {
    auto hold = std::make_unique<Holder>(QDir(path).filePath(name), of);
    if (!hold->Holds()) {
        if (!unheldToo || hold->Failure() == EWOULDBLOCK || hold->Failure() == ENOENT) return hold->Failure();
        hold.reset();
    }
    Fd work = OpenDirAt(folder, Native(name));
    if (!work.ok()) return errno;
    struct stat named {};
    if (!StatAt(folder, Native(name), &named) || !IsStill(folder, Native(name), work.get())) return EWOULDBLOCK;
    w->folder = Fd(::dup(folder));
    w->work = std::move(work);
    w->hold = std::move(hold);
    return 0;
}

// The hold on a work folder in a folder being settled: a plan whose home is
// the start folder that settles is its own job's, held by a running job of
// this machine or not at all; elsewhere the rule of leftovers decides.
std::unique_ptr<Holder> HoldForSettling(const QString& path, bool ownStartFolder) {
    if (ownStartFolder) {
        auto own = std::make_unique<Holder>(path, Holder::Own);
        if (own->Holds() || own->Failure() == EWOULDBLOCK || own->Failure() == ENOENT) return own;
    }
    return std::make_unique<Holder>(path, Holder::Leftover);
}

// ---- One job's folders, as the job and the settling see them ------------------------------

// What a step's names show at a settling.
enum class Where {
    Waiting,  // the new file waits in the work folder: not done
    InPlace,  // the new file is the target: done
    Back,     // put back: the old file is in its place again
    Unknown,  // it cannot be told: the plan waits
};

struct Look {
    Where where = Where::Unknown;
    bool unchanged = false;  // Waiting: the target is as the job left it, so the step may be carried out
    bool canGoBack = false;  // InPlace: the old file's second name is the job's, so it may be put back
    QString why;             // Unknown: why, in Dutch
    bool unreachable = false;  // Unknown: its place cannot be reached now (it may be later)
    bool restore = false;    // Waiting: the target is gone, and going back puts its old file in its place
};

// The steps of a plan against the disk: what each shows, carries out and
// puts back. `work` is the work folders' name, the same in each folder.
struct Swapper {
    const SwapKind& kind;
    const SwapPlan& plan;
    QByteArray work;
    std::vector<Fd> folders;  // open, real, per plan folder
    std::vector<Fd> works;    // each folder's work folder, held (not open: none there)
    Kept* kept = nullptr;

    QString Folder(int i) const { return plan.folders[i]; }
    QString Target(const SwapPlan::Step& s) const { return Folder(s.folder) + s.part; }
    QString WorkPath(int i) const { return QDir(Folder(i)).filePath(QFile::decodeName(work)); }
    int WorkFd(int i) const { return works[i].ok() ? works[i].get() : -1; }
    QByteArray Companion(size_t n) const {
        const SwapPlan::Step& s = plan.steps[n];
        if (!s.kept.isEmpty()) return Native(s.kept);
        return plan.Earlier() && plan.format != SwapPlan::Format::Identities
                   ? "oud/" + Native(s.staged.section(u'/', -1))
                   : "old/" + QByteArray::number(qulonglong(n));
    }

    // A file below a folder's work folder: its folder (made where `make`),
    // and its name in *leaf.
    Fd InWork(int i, const QString& place, QByteArray* leaf, bool make = false) const {
        return OpenParent(WorkFd(i), place, leaf, make);
    }

    bool Exists(const Fd& at, const QByteArray& leaf, struct stat* st) const { return at.ok() && StatAt(at.get(), leaf, st); }

    // What step n shows. Names decide where they can (a second name that is
    // the target); content is read only where they cannot (copies, or a
    // target another program wrote). `back`: whether the old file's second
    // name is to be proven too (canGoBack), which only going back needs.
    Look LookAt(size_t n, bool back = true) const {
        const SwapPlan::Step& s = plan.steps[n];
        Look look;
        QByteArray sLeaf, tLeaf, pLeaf, oLeaf;
        const Fd sAt = InWork(s.folder, s.staged, &sLeaf);
        const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
        const int tCause = errno;
        const Fd pAt = s.proof.isEmpty() ? Fd() : InWork(s.folder, s.proof, &pLeaf);
        const Fd oAt = s.kept.isEmpty() ? Fd() : InWork(s.folder, s.kept, &oLeaf);
        struct stat S {}, T {}, P {}, O {};
        const bool staged = Exists(sAt, sLeaf, &S) && !S_ISDIR(S.st_mode);
        // A target whose folder is not there is not there; one whose folder
        // cannot be reached (now a link, say) cannot be told.
        if (!tAt.ok() && tCause != ENOENT) {
            look.why = QStringLiteral("de map kan niet worden bereikt (%1)").arg(Cause(tCause));
            look.unreachable = true;
            return look;
        }
        const bool target = Exists(tAt, tLeaf, &T);
        // A folder in the target's place is never taken for a file of the
        // job's: a step not done then stays not done, any other is not told.
        if (target && S_ISDIR(T.st_mode)) {
            look.where = staged ? Where::Waiting : Where::Unknown;
            look.why = QStringLiteral("daar staat een map");
            return look;
        }
        const bool proof = Exists(pAt, pLeaf, &P);
        const bool old = Exists(oAt, oLeaf, &O);
        // Each file's content read once, and only when asked.
        QHash<const Fd*, QByteArray> read;
        const auto digest = [&](const Fd& at, const QByteArray& leaf) {
            if (!read.contains(&at)) read.insert(&at, DigestAt(at.get(), leaf, kept));
            return read.value(&at);
        };
        const auto sameContent = [&](const Fd& a, const QByteArray& al, const Fd& b, const QByteArray& bl) {
            const QByteArray x = digest(a, al);
            return !x.isEmpty() && x == digest(b, bl);
        };
        const QString changed = QStringLiteral("het is veranderd nadat het werk werd afgebroken");
        switch (plan.format) {
            case SwapPlan::Format::Current: {
                const bool linked = s.fresh.kind == SwapPlan::Evidence::Link;
                const bool oldLinked = s.old.kind == SwapPlan::Evidence::Link;
                // The target is the step's new file, or the file it replaced:
                // by its names, else by its content.
                const auto targetIsNew = [&] {
                    return (linked && proof && SameFile(T, P)) || digest(tAt, tLeaf) == s.fresh.digest;
                };
                const auto targetIsOld = [&] {
                    return s.replaces && ((oldLinked && old && SameFile(T, O)) || digest(tAt, tLeaf) == s.old.digest);
                };
                // The old file's second name still the job's.
                const auto oldKept = [&] { return old && (oldLinked || digest(oAt, oLeaf) == s.old.digest); };
                const auto inPlace = [&] {
                    look.where = Where::InPlace;
                    look.canGoBack = back && (!s.replaces || oldKept());
                    return look;
                };
                if (staged && !((linked && proof && SameFile(S, P)) || digest(sAt, sLeaf) == s.fresh.digest)) {
                    look.why = QStringLiteral("het nieuwe bestand dat klaarstaat is niet meer dat van dit werk");
                    return look;
                }
                if (target && linked && proof && SameFile(T, P)) return inPlace();
                if (staged) {
                    look.where = Where::Waiting;
                    if (!target) {
                        // Nothing in its place: the step may be done where it
                        // replaces nothing; else its old file goes back.
                        look.unchanged = !s.replaces;
                        look.restore = s.replaces && back && oldKept();
                        if (s.replaces) look.why = QStringLiteral("het ontbreekt");
                        return look;
                    }
                    if (targetIsOld()) {
                        look.unchanged = true;
                        return look;
                    }
                    // The new file's content already in place (the backup put
                    // back another way): done.
                    if (targetIsNew()) return inPlace();
                    // Another program's file where none was: the step is not
                    // done and there is nothing to put back. One in place of
                    // the old file: that file cannot go back without it.
                    if (s.replaces) {
                        look.where = Where::Unknown;
                        look.why = changed;
                    } else {
                        look.why = QStringLiteral("op die plaats staat een bestand dat een ander programma er heeft neergezet");
                    }
                    return look;
                }
                if (target && targetIsNew()) return inPlace();
                if (target && targetIsOld()) {
                    // Not done, and never to be: the new file is gone from
                    // the work folder, the target as it was.
                    look.where = old ? Where::Waiting : Where::Back;
                    if (old) look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
                    return look;
                }
                if (!target && !s.replaces) {
                    look.where = Where::Waiting;
                    look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
                    return look;
                }
                look.why = target ? changed : QStringLiteral("het ontbreekt, en het nieuwe bestand staat niet meer klaar");
                return look;
            }
            case SwapPlan::Format::Identities:
            case SwapPlan::Format::FourColumns: {
                // Those plans kept no digests: the target is compared with
                // the second names they kept, by name and by content.
                const auto isOld = [&] { return old && (SameFile(T, O) || sameContent(tAt, tLeaf, oAt, oLeaf)); };
                if (staged) {
                    look.where = Where::Waiting;
                    look.unchanged = s.replaces ? target && isOld() : !target;
                    return look;
                }
                bool inPlace = false;
                if (target && plan.format == SwapPlan::Format::Identities && proof)
                    inPlace = SameFile(T, P) || sameContent(tAt, tLeaf, pAt, pLeaf);
                else if (target)
                    // No proof of the new file (a disk without hard links
                    // made none): with the new file gone from the work
                    // folder, a target that is not the old file is it.
                    inPlace = !s.replaces || (old && !isOld());
                if (inPlace) {
                    look.where = Where::InPlace;
                    return look;
                }
                if (s.replaces ? target && isOld() : !target) {
                    look.where = Where::Waiting;
                    look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
                    return look;
                }
                look.why = QStringLiteral("dat plan van een eerdere versie laat niet zien of het al is vervangen");
                return look;
            }
            case SwapPlan::Format::TwoColumns:
                // That build's plan promised to go forward whatever happened,
                // and kept nothing to compare the target with.
                if (staged || target) {
                    look.where = staged ? Where::Waiting : Where::InPlace;
                    look.unchanged = true;
                    return look;
                }
                look.why = QStringLiteral("het ontbreekt, en het nieuwe bestand staat niet meer klaar");
                return look;
        }
        return look;
    }

    // Moves one new file into place (its target unchanged). Empty, or why not.
    QString CarryOut(size_t n) const {
        const SwapPlan::Step& s = plan.steps[n];
        QByteArray tLeaf, sLeaf, cLeaf;
        const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
        if (!tAt.ok()) return Cause(errno);
        const Fd sAt = InWork(s.folder, s.staged, &sLeaf);
        if (!sAt.ok() || !ExistsAt(sAt.get(), sLeaf)) return QStringLiteral("het bestand dat klaarstond is verdwenen");
        const Fd cAt = InWork(s.folder, QString::fromUtf8(Companion(n)), &cLeaf, true);
        for (const QString& c : kind.options().companions) {
            const QByteArray name = tLeaf + Native(c);
            if (!ExistsAt(tAt.get(), name)) continue;
            if (!cAt.ok() || ::renameat(tAt.get(), name.constData(), cAt.get(), (cLeaf + Native(c)).constData()) != 0)
                return Cause(errno);
        }
        const bool overwrite = s.replaces || plan.format == SwapPlan::Format::TwoColumns;
        if (!overwrite) {
            if (::renameat2(sAt.get(), sLeaf.constData(), tAt.get(), tLeaf.constData(), RENAME_NOREPLACE) == 0) return {};
            // A disk that cannot rename without replacing (FUSE) says EINVAL:
            // then the place is looked at first.
            const int cause = errno;
            if (cause == EEXIST || ((cause == EINVAL || cause == ENOSYS) && ExistsAt(tAt.get(), tLeaf)))
                return QStringLiteral("op die plaats staat al een bestand dat een ander programma er heeft neergezet");
            if (cause != EINVAL && cause != ENOSYS) return Cause(cause);
        }
        if (::renameat(sAt.get(), sLeaf.constData(), tAt.get(), tLeaf.constData()) != 0) return Cause(errno);
        return {};
    }

    // Puts back what a step done replaced: the kept file back in its place,
    // or a new file back into the work folder. False when that could not be done.
    bool PutBack(size_t n) const {
        const SwapPlan::Step& s = plan.steps[n];
        QByteArray tLeaf, leaf;
        const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
        if (!tAt.ok()) return false;
        if (s.replaces) {
            const Fd oAt = InWork(s.folder, s.kept, &leaf);
            if (!oAt.ok() || ::renameat(oAt.get(), leaf.constData(), tAt.get(), tLeaf.constData()) != 0) return false;
            CompanionsBack(n);
            return true;
        }
        const Fd sAt = InWork(s.folder, s.staged, &leaf, true);
        return sAt.ok() && ::renameat(tAt.get(), tLeaf.constData(), sAt.get(), leaf.constData()) == 0;
    }

    // The files kept beside a target that went aside with it, back beside it.
    void CompanionsBack(size_t n) const {
        const SwapPlan::Step& s = plan.steps[n];
        QByteArray tLeaf, cLeaf;
        const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
        const Fd cAt = InWork(s.folder, QString::fromUtf8(Companion(n)), &cLeaf);
        if (!tAt.ok() || !cAt.ok()) return;
        for (const QString& c : kind.options().companions)
            if (ExistsAt(cAt.get(), cLeaf + Native(c)) && !ExistsAt(tAt.get(), tLeaf + Native(c)))
                ::renameat(cAt.get(), (cLeaf + Native(c)).constData(), tAt.get(), (tLeaf + Native(c)).constData());
    }

    // The folders the job makes, parents first; empty, or why not.
    QString MakeFolders() const {
        for (const SwapPlan::Made& m : plan.made) {
            QByteArray leaf;
            const Fd at = OpenParent(folders[m.folder].get(), m.part, &leaf);
            if (!at.ok()) return Cause(errno);
            struct stat st {};
            if (::mkdirat(at.get(), leaf.constData(), 0777) != 0 && !(errno == EEXIST && StatAt(at.get(), leaf, &st) && S_ISDIR(st.st_mode)))
                return Cause(errno == EEXIST ? ENOTDIR : errno);
        }
        return {};
    }
    // Those folders gone again, the deepest first, where they are empty: a
    // folder with anything in it stays.
    void RemoveMadeFolders() const {
        for (auto it = plan.made.rbegin(); it != plan.made.rend(); ++it) {
            QByteArray leaf;
            const Fd at = OpenParent(folders[it->folder].get(), it->part, &leaf);
            if (at.ok()) ::unlinkat(at.get(), leaf.constData(), AT_REMOVEDIR);
        }
    }

    void SyncTargets() const {
        QSet<QString> done;
        for (const SwapPlan::Step& s : plan.steps) {
            const QString dir = QFileInfo(Target(s)).absolutePath();
            if (!done.contains(dir)) SyncFolder(dir);
            done.insert(dir);
        }
    }

    // The kind's hold on every target, all taken before any is read or
    // replaced; when one cannot be held none is, and *why says which.
    std::vector<SwapJob::Held> HoldTargets(QString* why) const;

    // Every step done put back, the last first; the files this job changed
    // that could not be, each with where its old file is kept (where it is).
    // The steps of a folder not at hand (not open) stay as they are. Where
    // `lettingGo` (the job given up), a step whose old file is no longer kept
    // (packed, and let go) stays as it is too.
    QStringList PutBackAll(bool lettingGo = false) const {
        QStringList left;
        for (size_t n = plan.steps.size(); n-- > 0;) {
            const SwapPlan::Step& s = plan.steps[n];
            if (!folders[s.folder].ok() || !works[s.folder].ok()) continue;
            const Look look = LookAt(n);
            if (look.where == Where::Back || look.where == Where::Waiting) CompanionsBack(n);
            if (look.where == Where::Waiting && look.restore && PutBack(n)) continue;
            if (look.where == Where::Waiting || look.where == Where::Back) continue;
            // Done and not put back, or not to be told: it stays with the plan.
            if (look.where == Where::InPlace && look.canGoBack && PutBack(n)) continue;
            QByteArray leaf;
            struct stat st {};
            const Fd oAt = s.kept.isEmpty() ? Fd() : InWork(s.folder, s.kept, &leaf);
            const bool kept = oAt.ok() && StatAt(oAt.get(), leaf, &st);
            if (lettingGo && !kept) continue;
            left << (kept ? QStringLiteral("%1 (bewaard als %2)").arg(Shown(Target(s)), Shown(WorkPath(s.folder) + u'/' + s.kept))
                          : Shown(Target(s)));
        }
        if (left.isEmpty()) RemoveMadeFolders();
        SyncTargets();
        return left;
    }
};

std::vector<SwapJob::Held> HoldAll(const SwapKind& kind, const QStringList& targets, QString* why) {
    std::vector<SwapJob::Held> held;
    if (!kind.options().hold) return held;
    for (const QString& target : targets) {
        std::shared_ptr<void> h = kind.options().hold(target, why);
        if (!why->isEmpty()) return {};
        if (h) held.push_back({target, std::move(h)});
    }
    return held;
}

std::vector<SwapJob::Held> Swapper::HoldTargets(QString* why) const {
    QStringList targets;
    for (const SwapPlan::Step& s : plan.steps)
        if (folders.empty() || folders[s.folder].ok()) targets << Target(s);
    return HoldAll(kind, targets, why);
}

}  // namespace

// ---- Kinds --------------------------------------------------------------------------------

SwapKind::SwapKind(const QString& folderName, Options options) : options_(std::move(options)) {
    if (folderName.contains(QStringLiteral("XXXXXX")))
        names_.emplace(folderName, TempName::Makes::Folders);
    else
        fixed_ = folderName;
}

bool SwapKind::Recognises(const QString& name) const {
    return IsEarlierName(name) || (names_ ? names_->Recognises(name) : name == fixed_);
}
QString SwapKind::MakeName() const { return names_ ? names_->Make({}) : fixed_; }
bool SwapKind::Allows(const QString& part) const { return !options_.allows || options_.allows(part); }

// ---- A job --------------------------------------------------------------------------------

struct SwapJob::Impl {
    const SwapKind& kind;
    SwapPlan plan;
    QString work;             // the work folders' name
    std::vector<Work> works;  // per plan folder, once made and held
    std::vector<Held> held;   // the targets' holds
    bool keep = false;        // a file could not be put back: everything stays for the next settling

    explicit Impl(const SwapKind& k) : kind(k) {}

    int IndexOf(const QString& folder) const { return int(plan.folders.indexOf(RealFolder(folder))); }
    int HomeWork() const { return works.empty() ? -1 : works.front().work.get(); }

    // Makes the work folder in `folder` and holds it. Empty, or why not.
    QString Make(const QString& folder, bool* busy) {
        const QString path = QDir(folder).filePath(work);
        const QString notMade = QStringLiteral("Map %1 kon niet worden gemaakt: %2").arg(Shown(path));
        const Fd at = OpenReal(folder);
        if (!at.ok()) return notMade.arg(Cause(errno));
        // Made, then held: another program's settling may hold a work folder
        // a moment while it looks in it, or remove it as an empty leftover in
        // the moment between; so it is tried again for about a second.
        for (int attempt = 0;; ++attempt) {
            const bool made = ::mkdirat(at.get(), Native(work).constData(), 0700) == 0;
            if (!made && errno != EEXIST) return notMade.arg(Cause(errno));
            struct stat st {};
            if (StatAt(at.get(), Native(work), &st) && !S_ISDIR(st.st_mode))
                return notMade.arg(S_ISLNK(st.st_mode) ? QStringLiteral("er staat een koppeling met die naam")
                                                       : QStringLiteral("er staat een bestand met die naam"));
            Work w;
            const int failure = TakeWork(folder, at.get(), work, Holder::Own, made && kind.MakesOwnNames(), &w);
            if (failure == 0) {
                if (made || IsEmptyDir(w.work.get())) {
                    works.push_back(std::move(w));
                    return {};
                }
                return Unfinished(path, w.work.get());
            }
            if (failure != EWOULDBLOCK && failure != ENOENT) {
                // Nothing can be held here (a share without a lock service):
                // a fixed name is no one's alone, and the job cannot go on.
                if (made) ::unlinkat(at.get(), Native(work).constData(), AT_REMOVEDIR);
                return QStringLiteral("Map %1 kan niet voor dit werk worden vastgehouden: %2. Op deze schijf kan niet "
                                      "worden teruggezet of uitgepakt.")
                    .arg(Shown(path), Cause(failure));
            }
            if (attempt == 50) {
                if (busy) *busy = true;
                return QStringLiteral("Map %1 is in gebruik door een ander programma dat bestanden terugzet of uitpakt.")
                    .arg(Shown(path));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Another job's work, cut off and not yet settled: never ours to empty.
    // What is said depends on what it is: work a start will finish, or work
    // no start will ever carry out.
    QString Unfinished(const QString& path, int workFd) const {
        const QString name = QFileInfo(path).fileName(), folder = QFileInfo(path).absolutePath();
        QString home;
        QByteArray job, bytes;
        const bool belongs = ReadBelongs(workFd, &home, &job);
        const bool planned = !belongs && ReadSmall(workFd, kPlan, &bytes) &&
                             JudgePlan(bytes, folder, kind, name, nullptr, nullptr).isEmpty();
        if (planned || (belongs && StateOfJob(home, name, job) != JobState::Missing))
            return QStringLiteral("In map %1 staat werk van een eerder terugzetten of uitpakken dat niet is afgemaakt. "
                                  "Het wordt afgemaakt of teruggedraaid bij de volgende start van het programma in "
                                  "startmap %2, die het begon.")
                .arg(Shown(path), Shown(belongs ? home : folder));
        const QString look = QStringLiteral("Er is niets mee gedaan. Bekijk wat erin staat en verwijder de map daarna; dan kan "
                                            "hier weer worden teruggezet of uitgepakt.");
        if (belongs)
            return QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 waarvan het plan "
                                  "ontbreekt: het wordt nooit afgemaakt of teruggedraaid. ")
                       .arg(Shown(path), Shown(home)) +
                   (KeepsOldFiles(workFd) ? QStringLiteral("In de map old staan de bestanden die het verving. ") : QString()) +
                   look;
        return QStringLiteral("In map %1 staat werk dat dit programma niet afmaakt of terugdraait: het is geen werk van "
                              "deze versie van het programma, of het plan ervan ontbreekt. ")
                   .arg(Shown(path)) +
               look;
    }

    QString WritePlan() { return WriteAt(HomeWork(), kPlan, PlanBytes(plan)); }

    void RemoveAll() {
        // The folders elsewhere first: the home's, with the plan, goes last.
        for (size_t i = works.size(); i-- > 0;) RemoveWork(works[i].folder.get(), Native(work), works[i].work.get());
        works.clear();
    }
};

SwapJob::SwapJob(const SwapKind& kind, const QString& home, bool* busy) : impl_(std::make_unique<Impl>(kind)) {
    impl_->plan.job = RandomJob().toLatin1();
    impl_->plan.folders << RealFolder(home);
    impl_->work = kind.MakeName();
    error_ = impl_->Make(impl_->plan.folders.front(), busy);
    if (!error_.isEmpty()) impl_->plan.folders.clear();
}

SwapJob::~SwapJob() {
    impl_->held.clear();
    if (!impl_->keep) impl_->RemoveAll();
}

QString SwapJob::Take(const QString& folder, bool* busy) {
    if (!error_.isEmpty()) return error_;
    const QString real = RealFolder(folder);
    if (impl_->plan.folders.contains(real)) return {};
    // Recorded before it is made, so that a settling after a kill finds it.
    impl_->plan.folders << real;
    if (const QString why = impl_->WritePlan(); !why.isEmpty()) {
        impl_->plan.folders.removeLast();
        return QStringLiteral("Het werk kon niet worden voorbereid: %1").arg(why);
    }
    if (QString why = impl_->Make(real, busy); !why.isEmpty()) {
        impl_->plan.folders.removeLast();
        impl_->WritePlan();
        return why;
    }
    if (const QString why = WriteAt(impl_->works.back().work.get(), kBelongs, BelongsBytes(impl_->plan.folders.front(), impl_->plan.job));
        !why.isEmpty())
        return QStringLiteral("Het werk kon niet worden voorbereid: %1").arg(why);
    return {};
}

QString SwapJob::WorkFolder(const QString& folder) const {
    const int i = impl_->IndexOf(folder);
    return i < 0 || i >= int(impl_->works.size()) ? QString() : QDir(impl_->plan.folders[i]).filePath(impl_->work);
}

QString SwapJob::Staged(const QString& folder, const QString& part) const {
    const int i = impl_->IndexOf(folder);
    if (i < 0 || i >= int(impl_->works.size())) return {};
    ::mkdirat(impl_->works[i].work.get(), kNew, 0700);
    return WorkFolder(folder) + u'/' + QLatin1String(kNew) + part;
}

QString SwapJob::Stage(const QString& folder, const QString& part, const QString& from) {
    const int i = impl_->IndexOf(folder);
    if (!error_.isEmpty()) return error_;
    if (i < 0 || i >= int(impl_->works.size()) || !IsValidPart(part)) return Cause(ENOENT);
    const int w = impl_->works[i].work.get();
    ::mkdirat(w, kNew, 0700);
    QByteArray leaf;
    const Fd fresh = OpenDirAt(w, kNew);
    const Fd at = fresh.ok() ? OpenParent(fresh.get(), part, &leaf, true) : Fd();
    if (!at.ok()) return Cause(errno);
    if (::renameat(AT_FDCWD, Native(from).constData(), at.get(), leaf.constData()) == 0) return {};
    if (errno != EXDEV) return Cause(errno);
    // Another disk: copied, on the disk, and only then is `from` gone.
    const QFileInfo source(from);
    const Fd fromDir(::open(Native(source.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fromDir.ok()) return Cause(errno);
    Kept kept{false};
    if (const int cause = CopyAt(fromDir.get(), Native(source.fileName()), at.get(), leaf, &kept); cause != 0) return Cause(cause);
    if (::fsync(at.get()) != 0) return Cause(errno);
    ::unlinkat(fromDir.get(), Native(source.fileName()).constData(), 0);
    return {};
}

QString SwapJob::Hold(const std::vector<Step>& steps) {
    if (!error_.isEmpty()) return error_;
    QStringList targets;
    for (const Step& step : steps) targets << RealFolder(step.folder) + step.part;
    QString why;
    impl_->held = HoldAll(impl_->kind, targets, &why);
    return why;
}

const std::vector<SwapJob::Held>& SwapJob::Holds() const { return impl_->held; }

namespace {

// The files below a new folder waiting in a work folder, as places below the
// target's folder (files), and the folders among them to make, parents first.
bool Expand(int at, const QString& place, int depth, QStringList* files, QStringList* folders) {
    QList<QByteArray> names;
    if (depth > 64 || !NamesIn(at, &names)) return false;
    std::sort(names.begin(), names.end());
    for (const QByteArray& n : names) {
        struct stat st {};
        if (!StatAt(at, n, &st)) return false;
        const QString sub = place + u'/' + QFile::decodeName(n);
        if (!S_ISDIR(st.st_mode)) {
            *files << sub;
            continue;
        }
        *folders << sub;
        const Fd inner = OpenDirAt(at, n);
        if (!inner.ok() || !Expand(inner.get(), sub, depth + 1, files, folders)) return false;
    }
    return true;
}

}  // namespace

SwapJob::Outcome SwapJob::Run(const std::vector<Step>& steps) {
    Outcome out;
    Impl& d = *impl_;
    if (!error_.isEmpty()) {
        out.why = error_;
        return out;
    }
    SwapPlan& plan = d.plan;
    plan.steps.clear();
    plan.made.clear();
    // The descriptors of what is read go after the holds (see Kept).
    Kept kept{bool(d.kind.options().hold)};
    struct Release {
        std::vector<Held>& held;
        ~Release() { held.clear(); }
    } release{d.held};
    const auto fail = [&](const QString& target, const QString& part, const QString& why) {
        out.failed = target;
        out.part = part;
        out.why = why;
        return out;
    };
    // Every target held first: no other program writes to one while its
    // old file gets a second name and the new file takes its place.
    if (d.held.empty())
        if (const QString unheld = Hold(steps); !unheld.isEmpty()) return fail({}, {}, unheld);

    // The steps as files: a new folder whole is its files, and the folders
    // among them made first.
    struct File {
        int folder;
        QString part, given;  // the place, and the step's own
    };
    std::vector<File> files;
    for (const Step& step : steps) {
        const int f = d.IndexOf(step.folder);
        const QString target = RealFolder(step.folder) + step.part;
        if (f < 0 || f >= int(d.works.size()) || !IsValidPart(step.part)) return fail(target, step.part, Cause(ENOENT));
        QByteArray leaf;
        const Fd fresh = OpenDirAt(d.works[f].work.get(), kNew);
        const Fd at = fresh.ok() ? OpenParent(fresh.get(), step.part, &leaf) : Fd();
        struct stat st {};
        if (!at.ok() || !StatAt(at.get(), leaf, &st)) return fail(target, step.part, QStringLiteral("het bestand dat klaarstond is verdwenen"));
        if (!S_ISDIR(st.st_mode)) {
            files.push_back({f, step.part, step.part});
            continue;
        }
        QStringList inner, folders;
        const Fd dir = OpenDirAt(at.get(), leaf);
        if (!dir.ok() || !Expand(dir.get(), step.part, 0, &inner, &folders)) return fail(target, step.part, Cause(errno ? errno : EIO));
        plan.made.push_back({f, step.part});
        for (const QString& folder : folders) plan.made.push_back({f, folder});
        for (const QString& file : inner) files.push_back({f, file, step.part});
    }
    if (int(files.size()) > kMaxSteps) return fail({}, {}, QStringLiteral("het zijn meer dan %1 bestanden").arg(kMaxSteps));

    // The evidence of each file: a second name of the new file (its proof)
    // and of the file it replaces, hard links where the disk makes them,
    // else copies; and the digest of each one's content.
    for (const Work& w : d.works)
        for (const char* sub : {kNew, kOld, kProof}) ::mkdirat(w.work.get(), sub, 0700);
    for (const File& file : files) {
        const size_t n = plan.steps.size();
        const QByteArray number = QByteArray::number(qulonglong(n));
        const QString target = plan.folders[file.folder] + file.part;
        const auto noEvidence = [&](int cause) {
            return fail(target, file.given,
                        QStringLiteral("op de schijf van map %1 kan niet worden bewaard wat nodig is om dit werk na een "
                                       "onderbreking af te maken of terug te draaien: %2")
                            .arg(Shown(plan.folders[file.folder]), Cause(cause)));
        };
        const int w = d.works[file.folder].work.get();
        const Fd fresh = OpenDirAt(w, kNew), proof = OpenDirAt(w, kProof), old = OpenDirAt(w, kOld);
        QByteArray sLeaf, tLeaf;
        const Fd sAt = fresh.ok() ? OpenParent(fresh.get(), file.part, &sLeaf) : Fd();
        const Fd folder = OpenReal(plan.folders[file.folder]);
        if (!sAt.ok() || !proof.ok() || !old.ok() || !folder.ok()) return fail(target, file.given, Cause(errno));
        SwapPlan::Step s;
        s.folder = file.folder;
        s.part = file.part;
        s.staged = QLatin1String(kNew) + file.part;
        s.proof = QStringLiteral("in/") + QString::fromLatin1(number);
        s.fresh.digest = DigestAt(sAt.get(), sLeaf, &kept);
        if (s.fresh.digest.isEmpty()) return fail(target, file.given, QStringLiteral("het bestand dat klaarstond is verdwenen"));
        if (::linkat(sAt.get(), sLeaf.constData(), proof.get(), number.constData(), 0) == 0) {
            s.fresh.kind = SwapPlan::Evidence::Link;
        } else if (const int cause = errno; !NoHardLinks(cause)) {
            return noEvidence(cause);
        } else if (const int copied = CopyAt(sAt.get(), sLeaf, proof.get(), number, &kept); copied != 0) {
            return noEvidence(copied);
        } else {
            s.fresh.kind = SwapPlan::Evidence::Copy;
        }
        const Fd tAt = OpenParent(folder.get(), file.part, &tLeaf);
        struct stat t {};
        if (tAt.ok() && StatAt(tAt.get(), tLeaf, &t)) {
            if (S_ISDIR(t.st_mode)) return fail(target, file.given, Cause(EISDIR));
            s.replaces = true;
            s.kept = QStringLiteral("old/") + QString::fromLatin1(number);
            s.old.digest = DigestAt(tAt.get(), tLeaf, &kept);
            if (s.old.digest.isEmpty()) return fail(target, file.given, Cause(errno ? errno : EIO));
            if (::linkat(tAt.get(), tLeaf.constData(), old.get(), number.constData(), 0) == 0) {
                s.old.kind = SwapPlan::Evidence::Link;
            } else if (const int cause = errno; !NoHardLinks(cause)) {
                return noEvidence(cause);
            } else if (const int copied = CopyAt(tAt.get(), tLeaf, old.get(), number, &kept); copied != 0) {
                return noEvidence(copied);
            } else {
                s.old.kind = SwapPlan::Evidence::Copy;
            }
        } else if (!tAt.ok() && errno != ENOENT) {
            return fail(target, file.given, Cause(errno));
        }
        plan.steps.push_back(s);
    }
    // Everything the plan relies on is on the disk before the plan.
    for (const Work& w : d.works) {
        ::syncfs(w.work.get());
        for (const char* sub : {kNew, kOld, kProof})
            if (const Fd sub2 = OpenDirAt(w.work.get(), sub); sub2.ok()) ::fsync(sub2.get());
        ::fsync(w.work.get());
    }
    plan.swapping = true;
    if (const QString why = d.WritePlan(); !why.isEmpty())
        return fail({}, {}, QStringLiteral("het plan kon niet worden geschreven: %1").arg(why));
    int point = 0;
    if (swapObserver) swapObserver(point++);

    Swapper swapper{d.kind, plan, Native(d.work), {}, {}, &kept};
    for (const Work& w : d.works) {
        swapper.folders.push_back(Fd(::dup(w.folder.get())));
        swapper.works.push_back(Fd(::dup(w.work.get())));
    }
    QString why = swapper.MakeFolders();
    size_t n = 0;
    for (; why.isEmpty() && n < plan.steps.size(); ++n) {
        why = swapper.CarryOut(n);
        if (why.isEmpty() && swapObserver) swapObserver(point++);
    }
    if (!why.isEmpty()) {
        const SwapPlan::Step& s = plan.steps[n == 0 ? 0 : n - 1];
        const File& file = files[n == 0 ? 0 : n - 1];
        out.failed = plan.steps.empty() ? QString() : swapper.Target(s);
        out.part = file.given;
        out.why = why;
        WriteAt(d.HomeWork(), kBack, {});
        out.kept = swapper.PutBackAll();
        d.keep = !out.kept.isEmpty();
        if (!d.keep) WriteAt(d.HomeWork(), kDone, {});
        return out;
    }
    swapper.SyncTargets();
    // Done: from here on the work folders hold only what is to go.
    WriteAt(d.HomeWork(), kDone, {});
    if (swapObserver) swapObserver(point++);
    out.ok = true;
    return out;
}

// ---- Settling -----------------------------------------------------------------------------

namespace {

const char kGivenUp[] = "opgegeven";  // the job given up: only ever put back, and asked no more

QByteArray GivenUpBytes(const QByteArray& job) { return "taak " + job + '\n'; }

// The first folder a plan names (its home), read without judging the rest.
QString PlanHome(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.left(4096).split('\n'))
        if (line.startsWith("map ")) return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(4)));
    return {};
}

// The plan in a home's work folder, judged. A plan whose home is another
// folder is this one's own when this folder is where that home went (moved):
// the job is no longer in its home, and every other folder's work folder
// that is there names that home and the job. *movedFrom then names the home
// the plan was written in.
QString ReadPlan(int workFd, const QString& home, const SwapKind& kind, const QString& name, SwapPlan* plan,
                 QString* movedFrom) {
    QByteArray bytes, folders;
    if (!ReadSmall(workFd, kPlan, &bytes)) return QStringLiteral("het plan kan niet worden gelezen");
    const bool hasFolders = ReadSmall(workFd, kMappen, &folders);
    const QString why = JudgePlan(bytes, home, kind, name, hasFolders ? &folders : nullptr, plan);
    const QString first = PlanHome(bytes);
    if (why.isEmpty() || first.isEmpty() || first == home ||
        !JudgePlan(bytes, first, kind, name, nullptr, plan).isEmpty() || plan->format != SwapPlan::Format::Current)
        return why;
    const JobState there = StateOfJob(first, name, plan->job);
    bool named = plan->folders.size() == 1;
    for (qsizetype i = 1; i < plan->folders.size(); ++i) {
        const Fd folder = OpenReal(plan->folders[i]);
        const Fd work = folder.ok() ? OpenDirAt(folder.get(), Native(name)) : Fd();
        QString belongsTo;
        QByteArray job;
        if (!work.ok()) continue;
        if (!ReadBelongs(work.get(), &belongsTo, &job) || belongsTo != first || job != plan->job) return why;
        named = true;
    }
    if ((there != JobState::Unreachable && there != JobState::Missing) || !named) return why;
    plan->folders[0] = home;
    *movedFrom = first;
    return {};
}

// The files a work folder keeps of the files its job replaced (its "old",
// or an earlier build's "oud"), each as (a name below the folder, its path).
std::vector<std::pair<QString, QString>> KeptFiles(const QString& work) {
    std::vector<std::pair<QString, QString>> files;
    for (const char* sub : {"old", "oud"}) {
        const QDir dir(QDir(work).filePath(QLatin1String(sub)));
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            files.push_back({QStringLiteral("Bewaard/") + QLatin1String(sub) + u'/' + f, dir.filePath(f)});
    }
    return files;
}

struct Settler {
    const QString home;      // real
    const QString startFolder;
    SwapSettling* result;

    SwapSettling::Waiting& Wait(const QString& work, const QString& belongs, const QString& why, bool canGiveUp = false) {
        SwapSettling::Waiting w;
        w.folder = Shown(work);
        w.home = Shown(belongs);
        w.why = why;
        w.canGiveUp = canGiveUp;
        w.folders << Shown(home);
        result->waiting.push_back(w);
        return result->waiting.back();
    }

    // A work folder whose hoort-bij names another home: that job's own
    // settling takes it; meanwhile the folder may hold old and new files.
    void Belonging(const QString& work, const QString& name, int workFd, const QString& belongsTo, const QByteArray& job);

    // A work folder whose plan this build does not carry out: it may lie on
    // a loft half swapped, so it waits until it is given up.
    void Refused(const QString& work, const QString& why) {
        Wait(work, home,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken dat dit programma niet afmaakt of "
                            "terugdraait: %2. De bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                 .arg(Shown(work), why, Shown(home)),
             true);
    }

    void Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own);
};

void Settler::Belonging(const QString& work, const QString& name, int workFd, const QString& belongsTo, const QByteArray& job) {
    const QString shownHome = Shown(belongsTo);
    const JobState state = StateOfJob(belongsTo, name, job);
    const auto remove = [&] {
        const Fd folder = OpenReal(home);
        if (folder.ok() && RemoveWork(folder.get(), Native(name), workFd)) ++result->removed;
    };
    // Nothing here is swapped half while the job prepares or once it is
    // done: what is left of it only goes. This build's own job whose plan is
    // gone was one of those (a home's plan goes only after the rest).
    if (state == JobState::Preparing || state == JobState::Settled || (state == JobState::Missing && belongsTo == startFolder))
        return remove();
    if (state == JobState::Swapping) {
        if (belongsTo == startFolder) return;  // its home's settling says what becomes of it
        Wait(work, belongsTo,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 dat niet is afgemaakt: "
                            "de bestanden in %3 kunnen deels oud en deels nieuw zijn. Het wordt afgemaakt of teruggedraaid "
                            "bij de volgende start van het programma in startmap %2.")
                 .arg(Shown(work), shownHome, Shown(home)));
        return;
    }
    // The start folder moved here holds the job: its own settling takes it.
    if (!startFolder.isEmpty() && StateOfJob(startFolder, name, job) != JobState::Missing) return;
    Wait(work, belongsTo,
         state == JobState::Unreachable
             ? QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 dat niet is afgemaakt, "
                              "en die startmap is niet bereikbaar: de bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                   .arg(Shown(work), shownHome, Shown(home))
             : QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 waarvan het plan "
                              "ontbreekt: de bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                   .arg(Shown(work), shownHome, Shown(home)),
         true);
}

void Settler::Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own) {
    const QString work = QDir(home).filePath(name);
    const int workFd = own.work.get();
    const QByteArray nameBytes = Native(name);
    {
        QString belongsTo;
        QByteArray job;
        if (ReadBelongs(workFd, &belongsTo, &job)) return Belonging(work, name, workFd, belongsTo, job);
    }
    if (!ExistsAt(workFd, kPlan)) {
        // Nothing was swapped yet, or all is settled. An earlier build's
        // work folder without a plan was left when that build removed it
        // after its job: it only goes too.
        if (ExistsAt(workFd, kBelongs)) return Refused(work, QStringLiteral("het zegt niet bij welk werk het hoort"));
        if (RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
        return;
    }
    SwapPlan plan;
    QString movedFrom;
    if (const QString why = ReadPlan(workFd, home, kind, name, &plan, &movedFrom); !why.isEmpty()) return Refused(work, why);
    const bool done = ExistsAt(workFd, kDone), back = ExistsAt(workFd, kBack);
    QByteArray mark;
    const bool givenUp = ReadSmall(workFd, kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
    QStringList allFolders;
    for (const QString& f : plan.folders) allFolders << Shown(f);
    // Every folder of the plan must be there with this job's work folder,
    // held here; else the plan waits (but for a job given up: it goes back
    // where it can). Once the job is settled (klaar) or before it moved
    // anything, a work folder not there is no matter.
    Kept kept{bool(kind.options().hold)};
    Swapper swapper{kind, plan, nameBytes, {}, {}, &kept};
    std::vector<Work> others;
    const bool loose = done || !plan.swapping;
    QStringList away;  // folders of the plan whose work folder is not at hand
    QString awayWhy;
    for (qsizetype i = 0; i < plan.folders.size(); ++i) {
        const QString folder = plan.folders[i];
        Fd fd = i == 0 ? Fd(::dup(homeFd.get())) : OpenReal(folder);
        const auto notHere = [&](const QString& why) {
            swapper.folders.push_back(Fd());
            swapper.works.push_back(Fd());
            away << Shown(folder);
            if (awayWhy.isEmpty()) awayWhy = why;
        };
        if (!fd.ok() || ::faccessat(fd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
            notHere(QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno)));
            continue;
        }
        Fd w;
        if (i == 0) {
            w = Fd(::dup(workFd));
        } else {
            struct stat st {};
            const bool there = StatAt(fd.get(), nameBytes, &st);
            Work taken;
            const int failure = there ? TakeWork(folder, fd.get(), name, Holder::Own, true, &taken) : ENOENT;
            QString belongsTo;
            QByteArray job;
            const bool ours = failure == 0 && (plan.Earlier() && plan.format != SwapPlan::Format::Identities
                                                   ? !ReadBelongs(taken.work.get(), &belongsTo, &job)
                                                   : ReadBelongs(taken.work.get(), &belongsTo, &job) &&
                                                         (belongsTo == home || (!movedFrom.isEmpty() && belongsTo == movedFrom)) &&
                                                         job == plan.job);
            // Settled, a work folder emptied all but its name is the rest of
            // the job's own removal.
            const bool rest = failure == 0 && !ours && loose && IsEmptyDir(taken.work.get());
            if (failure == EWOULDBLOCK) {
                Wait(work, home,
                     QStringLiteral("Het werk in %1 wacht: map %2 is in gebruik door een ander programma.")
                         .arg(Shown(work), Shown(QDir(folder).filePath(name))))
                    .folders = allFolders;
                return;
            }
            if (!ours && !rest && !loose) {
                // A folder without the job's work folder: another disk
                // mounted there, or one not yet mounted on its mount point.
                notHere(QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de juiste schijf aangekoppeld?)")
                            .arg(Shown(folder), name));
                continue;
            }
            // Once the job is done or before it moved anything, a work folder
            // not there is gone with the rest of it.
            if (ours || rest) {
                w = Fd(::dup(taken.work.get()));
                others.push_back(std::move(taken));
            }
        }
        swapper.folders.push_back(std::move(fd));
        swapper.works.push_back(std::move(w));
    }
    // Removes the work folders: every other first; the home's (with its
    // plan, and `klaar` on the disk before) only once every other is gone,
    // so that what is left elsewhere is always known by its plan.
    const auto removeAll = [&] {
        bool all = true;
        for (size_t i = plan.folders.size(); i-- > 1;) {
            if (!swapper.works[i].ok()) {
                // Gone already, unless its folder cannot be reached.
                if (!swapper.folders[i].ok()) all = false;
                continue;
            }
            if (RemoveWork(swapper.folders[i].get(), nameBytes, swapper.works[i].get()))
                ++result->removed;
            else
                all = false;
        }
        if (all && RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
    };
    const QString putBack = QStringLiteral("Het vervangen van bestanden volgens het plan in %1 was afgebroken en is "
                                           "teruggedraaid: de bestanden zijn weer zoals ze waren voordat het begon.")
                                .arg(Shown(work));
    if (loose) {
        if (done && away.isEmpty()) ++(back ? result->undone : result->finished);
        if (done && back && away.isEmpty() && !givenUp) result->putBack << putBack;
        kept.fds.clear();
        removeAll();
        return;
    }
    if (!away.isEmpty() && !givenUp) {
        Wait(work, home,
             QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt en kan nu niet worden "
                            "afgemaakt of teruggedraaid: %2.")
                 .arg(Shown(work), awayWhy),
             true)
            .folders = allFolders;
        return;
    }
    std::vector<SwapJob::Held> held;
    {
        QString unheld;
        held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            Wait(work, home, QStringLiteral("Het werk in %1 wacht: %2.").arg(Shown(work), unheld)).folders = allFolders;
            return;
        }
    }
    // Lets go of every file read (after the holds: see Kept) before any is
    // removed: a disk through FUSE keeps a removed file that is open, and
    // its folder with it.
    const auto letGo = [&] {
        held.clear();
        kept.fds.clear();
    };
    struct Release {
        std::vector<SwapJob::Held>& held;
        Kept& kept;
        ~Release() {
            held.clear();
            kept.fds.clear();
        }
    } release{held, kept};
    bool goBack = back || givenUp;
    if (!goBack) {
        // Forward when every step is done or can be done: the new file waits
        // with its target as the job left it, or is in place. Else back, when
        // every step can go back: the file in place is the job's and its old
        // file's second name the job's (or the step not done). A step that
        // allows neither keeps the plan waiting.
        bool forward = true;
        for (size_t n = 0; forward && n < plan.steps.size(); ++n) {
            const Look look = swapper.LookAt(n, false);
            forward = look.where == Where::InPlace || (look.where == Where::Waiting && look.unchanged);
        }
        if (!forward) {
            QStringList neither;
            bool backward = true;
            for (size_t n = 0; n < plan.steps.size(); ++n) {
                const Look look = swapper.LookAt(n);
                const bool stepBack = look.where == Where::Waiting || look.where == Where::Back ||
                                      (look.where == Where::InPlace && look.canGoBack);
                const QString target = Shown(swapper.Target(plan.steps[n]));
                if (!stepBack && look.where == Where::InPlace)
                    neither << QStringLiteral("%1: %2").arg(
                        target, plan.Earlier() ? QStringLiteral("dat plan van een eerdere versie laat niet zien of het daarna is veranderd")
                                               : QStringLiteral("het bewaarde oude bestand is niet meer dat van dit werk"));
                else if (!stepBack && !look.unreachable)
                    neither << QStringLiteral("%1: %2").arg(target, look.why);
                backward = backward && stepBack;
            }
            if (!neither.isEmpty() || (plan.Earlier() && !backward)) {
                SwapSettling::Waiting& w =
                    Wait(work, home,
                         QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken en kan niet "
                                        "worden afgemaakt of teruggedraaid: %2 daarna door een ander programma veranderd, "
                                        "of het is niet meer na te gaan.")
                             .arg(Shown(work), neither.size() == 1 ? QStringLiteral("1 bestand is")
                                                                    : QStringLiteral("%1 bestanden zijn").arg(neither.size())),
                         true);
                w.files = neither;
                w.folders = allFolders;
                return;
            }
            goBack = true;
        }
    }
    if (goBack && !back) WriteAt(workFd, kBack, {});
    if (!goBack) {
        QString failed = swapper.MakeFolders();
        for (size_t n = 0; failed.isEmpty() && n < plan.steps.size(); ++n)
            if (swapper.LookAt(n, false).where == Where::Waiting) failed = swapper.CarryOut(n);
        if (!failed.isEmpty()) {
            // Plans of the builds before keep no evidence that a target is
            // unchanged since: they are never put back.
            if (plan.Earlier()) {
                Wait(work, home,
                     QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: een bestand kon "
                                    "niet worden vervangen (%2).")
                         .arg(Shown(work), failed),
                     true)
                    .folders = allFolders;
                return;
            }
            WriteAt(workFd, kBack, {});
            goBack = true;
        }
    }
    if (goBack) {
        const QStringList left = swapper.PutBackAll(givenUp);
        if (!left.isEmpty()) {
            SwapSettling::Waiting& w =
                Wait(work, home,
                     QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken; %2 niet worden "
                                    "teruggezet zoals het was en is bewaard met het plan.")
                         .arg(Shown(work), left.size() == 1 ? QStringLiteral("1 bestand kon")
                                                            : QStringLiteral("%1 bestanden konden").arg(left.size())),
                     true);
            w.files = left;
            w.folders = allFolders;
            return;
        }
        if (!away.isEmpty()) {
            // Given up: put back where it could be; the rest when its folder is back.
            SwapSettling::Waiting& w =
                Wait(work, home,
                     QStringLiteral("Het afgebroken vervangen van bestanden volgens het plan in %1 is opgegeven; %2 wordt "
                                    "teruggezet zodra die map er weer is.")
                         .arg(Shown(work), away.join(QStringLiteral(", "))));
            w.givenUp = true;
            w.folders = away;
            return;
        }
        ++result->undone;
        result->putBack << putBack;
    } else {
        swapper.SyncTargets();
        ++result->finished;
    }
    letGo();
    if (WriteAt(workFd, kDone, {}).isEmpty()) removeAll();
}

// The work folder named, held for settling by this start folder; false, with
// *why, when it cannot be.
struct HeldWork {
    QString folder, name;  // real
    const SwapKind* kind = nullptr;
    Fd folderFd;
    std::unique_ptr<Holder> hold;
    Work w;
};

QString TakeForGivingUp(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        HeldWork* h) {
    const QFileInfo info(work);
    h->folder = RealFolder(info.absolutePath());
    h->name = info.fileName();
    for (const SwapKind* k : kinds)
        if (k->Recognises(h->name)) h->kind = k;
    if (!h->kind) return QStringLiteral("%1 is geen werkmap van een terugzetten of uitpakken").arg(Shown(work));
    h->folderFd = OpenReal(h->folder);
    if (!h->folderFd.ok()) return QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(h->folder), Cause(errno));
    const QString path = QDir(h->folder).filePath(h->name);
    h->hold = HoldForSettling(path, !startFolder.isEmpty() && RealFolder(startFolder) == h->folder);
    h->w.work = OpenDirAt(h->folderFd.get(), Native(h->name));
    if (!h->w.work.ok()) return QStringLiteral("map %1 is er niet meer").arg(Shown(path));
    if (!h->hold->Holds() || !IsStill(h->folderFd.get(), Native(h->name), h->w.work.get()))
        return QStringLiteral("map %1 is in gebruik door een ander programma").arg(Shown(path));
    return {};
}

}  // namespace

SwapSettling SettleSwaps(const QString& folder, const std::vector<const SwapKind*>& kinds, const QString& startFolder) {
    SwapSettling result;
    const QString home = RealFolder(folder);
    const bool own = !startFolder.isEmpty() && RealFolder(startFolder) == home;
    Settler settler{home, startFolder.isEmpty() ? QString() : RealFolder(startFolder), &result};
    const Fd homeFd = OpenReal(home);
    if (!homeFd.ok()) return result;
    const QStringList names = QDir(home).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        for (const SwapKind* kind : kinds) {
            if (!kind->Recognises(name)) continue;
            struct stat st {};
            if (!StatAt(homeFd.get(), Native(name), &st) || !S_ISDIR(st.st_mode)) break;
            const QString path = QDir(home).filePath(name);
            const std::unique_ptr<Holder> hold = HoldForSettling(path, own);
            Work w;
            w.work = OpenDirAt(homeFd.get(), Native(name));
            if (!w.work.ok() || !IsStill(homeFd.get(), Native(name), w.work.get())) break;
            if (!hold->Holds()) {
                // A running job's (or, on a share, one that may run): a work
                // folder of another start folder's job in a folder of the
                // loft says that the loft may be half swapped.
                QString belongsTo;
                QByteArray job;
                if (ReadBelongs(w.work.get(), &belongsTo, &job) && belongsTo != settler.startFolder &&
                    StateOfJob(belongsTo, name, job) != JobState::Preparing)
                    settler.Wait(path, belongsTo,
                                 QStringLiteral("In map %1 wordt nu teruggezet of uitgepakt vanuit startmap %2, of dat werk "
                                                "is daar afgebroken en nog niet afgemaakt: de bestanden in %3 kunnen deels "
                                                "oud en deels nieuw zijn.")
                                     .arg(Shown(path), Shown(belongsTo), Shown(home)));
                break;
            }
            settler.Settle(name, *kind, homeFd, w);
            break;
        }
    return result;
}

SwapGivingUp GiveUpSwap(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        const KeptPacker& pack) {
    SwapGivingUp out;
    HeldWork h;
    if (const QString why = TakeForGivingUp(work, kinds, startFolder, &h); !why.isEmpty()) {
        out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why);
        return out;
    }
    const QString path = QDir(h.folder).filePath(h.name);
    const int workFd = h.w.work.get();
    const auto packed = [&](const std::vector<std::pair<QString, QString>>& members) {
        if (members.empty()) return QString();
        if (const QString why = pack(members, &out.archive); !why.isEmpty())
            return QStringLiteral("Het werk kon niet worden opgegeven: de bewaarde bestanden konden niet worden ingepakt "
                                  "(%1). Er is niets veranderd.")
                .arg(why);
        out.said << QStringLiteral("De bestanden die niet konden worden teruggezet, zijn bewaard in %1; dat kan later worden "
                                   "teruggezet.")
                        .arg(Shown(out.archive));
        return QString();
    };
    SwapPlan plan;
    QString movedFrom, belongsTo;
    QByteArray job;
    const bool belongs = ReadBelongs(workFd, &belongsTo, &job);
    if (belongs || !ExistsAt(workFd, kPlan) || !ReadPlan(workFd, h.folder, *h.kind, h.name, &plan, &movedFrom).isEmpty()) {
        // Work no plan of ours carries out here (an orphan, a plan refused):
        // what it kept of the files it replaced is packed, then it goes.
        if (QString why = packed(KeptFiles(path)); !why.isEmpty()) {
            out.why = why;
            return out;
        }
        if (!RemoveWork(h.folderFd.get(), Native(h.name), workFd)) {
            out.why = QStringLiteral("Map %1 kon niet helemaal worden verwijderd.").arg(Shown(path));
            return out;
        }
        out.ok = true;
        out.said.prepend(QStringLiteral("Het afgebroken werk in %1 is opgegeven en verwijderd.").arg(Shown(path)));
        return out;
    }
    // A plan: the files that cannot go back now are packed first and let
    // go; then the job, recorded as given up, is put back where it can be.
    std::vector<std::pair<QString, QString>> members;
    std::vector<QString> packedFiles;
    {
        Kept kept{bool(h.kind->options().hold)};
        Swapper swapper{*h.kind, plan, Native(h.name), {}, {}, &kept};
        for (qsizetype i = 0; i < plan.folders.size(); ++i) {
            Fd fd = i == 0 ? Fd(::dup(h.folderFd.get())) : OpenReal(plan.folders[i]);
            Fd w = !fd.ok() ? Fd() : i == 0 ? Fd(::dup(workFd)) : OpenDirAt(fd.get(), Native(h.name));
            if (!w.ok()) fd.Reset();
            swapper.folders.push_back(std::move(fd));
            swapper.works.push_back(std::move(w));
        }
        QString unheld;
        std::vector<SwapJob::Held> held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(unheld);
            return out;
        }
        QSet<QString> names;
        for (size_t n = 0; n < plan.steps.size() && plan.swapping; ++n) {
            const SwapPlan::Step& s = plan.steps[n];
            if (!swapper.folders[s.folder].ok() || s.kept.isEmpty()) continue;
            const Look look = swapper.LookAt(n);
            const bool stepBack = look.where == Where::Waiting || look.where == Where::Back ||
                                  (look.where == Where::InPlace && look.canGoBack);
            if (stepBack || look.unreachable) continue;
            const QString kept = swapper.WorkPath(s.folder) + u'/' + s.kept;
            if (!QFileInfo::exists(kept)) continue;
            QString name = s.part.mid(1);
            if (names.contains(name)) name = QStringLiteral("Bewaard/%1/%2").arg(s.folder).arg(name);
            names.insert(name);
            members.push_back({name, kept});
            packedFiles.push_back(kept);
        }
        held.clear();
    }
    if (QString why = packed(members); !why.isEmpty()) {
        out.why = why;
        return out;
    }
    if (const QString why = WriteAt(workFd, kGivenUp, GivenUpBytes(plan.job)); !why.isEmpty()) {
        out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why);
        return out;
    }
    if (plan.swapping) WriteAt(workFd, kBack, {});
    for (const QString& f : packedFiles) QFile::remove(f);
    h.hold.reset();
    const SwapSettling settled = SettleSwaps(h.folder, {h.kind}, startFolder);
    for (const SwapSettling::Waiting& w : settled.waiting) {
        if (w.folder != Shown(path)) continue;
        if (!w.givenUp) {
            out.said << w.why << w.files;
            continue;
        }
        out.said.prepend(QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden die bereikbaar zijn, zijn "
                                        "teruggezet zoals ze waren. %1 wordt teruggezet zodra die map er weer is.")
                             .arg(w.folders.join(QStringLiteral(", "))));
        out.ok = true;
        return out;
    }
    out.ok = true;
    out.said.prepend(QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden zijn teruggezet zoals ze waren."));
    return out;
}

namespace testing {
void SetSwapObserver(void (*observer)(int point)) { swapObserver = observer; }
}  // namespace testing

}  // namespace fs
