#include "platform/fs/TempName.h"
#include "platform/fs/PlainFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/fs/Below.h"

namespace fs {

using detail::Fd;

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The open file or folder is still the entry of that name.
bool IsStill(int fd, const QString& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(Encoded(path).constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

int OpenForHold(const QString& path) {
    return ::open(Encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Why a hold was not taken: another job has it, or the file system holds
// nothing (a share without a lock service: ENOLCK).
enum class Holding { Taken, ByAnother, NotHere };

Holding TakeHold(int fd, int* cause = nullptr) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Holding::Taken;
    if (cause) *cause = errno;
    return errno == EWOULDBLOCK ? Holding::ByAnother : Holding::NotHere;
}

// Whether a hold on the open file or folder excludes every job that could
// use it: not on a share, whose locks may be this machine's alone.
bool LockTells(int fd) {
    struct statfs on {};
    return ::fstatfs(fd, &on) == 0 && !IsNetworkFileSystemType(long(on.f_type));
}

// Whether the open file or folder, or anything in it, changed less than
// kLeftoverAge ago (or, by another workstation's clock, changes in the future).
// Below it each folder is opened below the last: what a link leads to is
// not the job's.
bool IsYoung(int fd, time_t old, int depth = 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_mtim.tv_sec > old) return true;
    if (!S_ISDIR(st.st_mode)) return false;
    QList<QByteArray> names;
    if (depth > 64 || !detail::NamesIn(fd, &names)) return true;
    for (const QByteArray& n : names) {
        if (!detail::StatAt(fd, n, &st)) continue;  // gone meanwhile
        if (st.st_mtim.tv_sec > old) return true;
        if (!S_ISDIR(st.st_mode)) continue;
        const Fd sub = detail::OpenDirAt(fd, n);
        if (!sub.ok() || IsYoung(sub.get(), old, depth + 1)) return true;
    }
    return false;
}

bool IsYoung(int fd) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return IsYoung(fd, now.tv_sec - time_t(kLeftoverAge.count()));
}

// Whether a clean-up may take the open leftover: a job that runs holds it,
// and where that hold cannot tell, one changed within kLeftoverAge may be a
// running job's on another workstation. Taken, the hold (where there is one)
// stays with fd; otherwise the cause in *cause.
bool MayTake(int fd, int* cause = nullptr) {
    int failure = 0;
    const Holding hold = TakeHold(fd, &failure);
    if (hold == Holding::ByAnother) {
        if (cause) *cause = failure;
        return false;
    }
    if (hold == Holding::Taken && LockTells(fd)) return true;
    if (!IsYoung(fd)) return true;
    if (hold == Holding::Taken) ::flock(fd, LOCK_UN);
    if (cause) *cause = hold == Holding::Taken ? EWOULDBLOCK : failure;
    return false;
}

}  // namespace

bool IsNetworkFileSystemType(long type) {
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x5346414F:  // AFS
        case 0x6B414653:  // kAFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x00C36400:  // Ceph
        case 0x01021997:  // 9P
        case 0x65735546:  // FUSE
            return true;
        default:
            return false;
    }
}

namespace detail {

QString NamePattern(const QString& text) {
    QStringList pieces = text.split(QStringLiteral("%1"));
    for (QString& s : pieces) s = QRegularExpression::escape(s);
    return pieces.join(QStringLiteral("([^/]+)"));
}

}  // namespace detail

TempName::TempName(const QString& pattern, Makes makes, Contents holds) : pattern_(pattern), makes_(makes), holds_(holds) {
    static const QRegularExpression kRun(QStringLiteral("X{6,}"));
    QRegularExpressionMatch run;
    for (auto it = kRun.globalMatch(pattern); it.hasNext();) run = it.next();
    if (!run.hasMatch()) return;
    before_ = pattern.left(run.capturedStart());
    after_ = pattern.mid(run.capturedEnd());
    digits_ = run.capturedLength();
    // The target's name stands for any name: "%1" becomes a group.
    any_.setPattern(QLatin1Char('^') + detail::NamePattern(before_) + QStringLiteral("[0-9a-f]{%1}").arg(digits_) +
                    detail::NamePattern(after_) + QLatin1Char('$'));
    anyCase_ = QRegularExpression(any_.pattern(), QRegularExpression::CaseInsensitiveOption);
}

QString TempName::Make(const QString& target) const {
    static const char kDigits[] = "0123456789abcdef";
    QString unique;
    for (qsizetype i = 0; i < digits_; ++i) unique += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(16)]);
    return QString(before_).replace(QStringLiteral("%1"), target) + unique + QString(after_).replace(QStringLiteral("%1"), target);
}

bool TempName::Recognises(const QString& name, const QString& target) const {
    if (!IsValid()) return false;
    const QRegularExpressionMatch m = any_.match(name);
    if (!m.hasMatch()) return false;
    if (target.isEmpty()) return true;
    // Every "%1" of the name is the target.
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        if (m.captured(i) != target) return false;
    // A pattern without "%1" has no target to compare.
    return true;
}

bool TempName::RecognisesInAnyCase(const QString& name) const { return IsValid() && anyCase_.match(name).hasMatch(); }

const TempName& ReplacementName() {
    static const TempName kind(".%1.XXXXXXXX.nieuw");
    return kind;
}

const TempName& CheckFolderName() {
    // The tables unpacked for their check, with what SQLite keeps beside them.
    static const TempName kind(".controle-XXXXXXXX", TempName::Makes::Folders, [](QStringView name, bool folder) {
        static const QRegularExpression kTable(QStringLiteral("^[^/]+\\.db(-journal|-wal|-shm)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
        return !folder && kTable.match(name.toString()).hasMatch();
    });
    return kind;
}

const TempName& DownloadName() {
    static const TempName kind("~%1.XXXXXX.part");
    return kind;
}

const TempName& PrintName() {
    static const TempName kind(".%1.XXXXXX.part");
    return kind;
}

namespace {

// This file's kinds, and the mark in a work folder, on the list from the
// program's load.
[[maybe_unused]] const KnownWorkName kKnown[] = {KnownWorkName(ReplacementName()), KnownWorkName(CheckFolderName()),
                                                 KnownWorkName(DownloadName()), KnownWorkName(PrintName()),
                                                 KnownWorkName(kWorkMark)};

// The mark's bytes for the kind.
QByteArray MarkOf(const TempName& kind) { return kind.Pattern().toUtf8() + '\n'; }

// Whether the folder's mark is whole and names the kind.
bool MarkNames(int dir, const TempName& kind) {
    const QByteArray want = MarkOf(kind);
    const PlainFile mark(dir, QByteArray(kWorkMark));
    return mark.IsOpen() && mark.Size() == want.size() && mark.ReadAt(0, want.size()) == want;
}

}  // namespace

int MarkFolder(int fd, const TempName& kind) {
    const QByteArray bytes = MarkOf(kind);
    const Fd mark(::openat(fd, kWorkMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!mark.ok()) return errno;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(mark.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

bool MadeByTheProgram(int fd, const TempName& kind) {
    if (MarkNames(fd, kind)) return true;
    // No mark, or one cut off: only what the kind's folders hold, or nothing.
    QList<QByteArray> names;
    if (!detail::NamesIn(fd, &names)) return false;
    for (const QByteArray& n : names) {
        struct stat st {};
        if (!detail::StatAt(fd, n, &st)) continue;  // gone meanwhile
        const bool folder = S_ISDIR(st.st_mode);
        if (n == kWorkMark ? !S_ISREG(st.st_mode) : !(folder || S_ISREG(st.st_mode)) || !kind.Holds(QFile::decodeName(n), folder))
            return false;
    }
    return true;
}

bool Hold(int fd) { return TakeHold(fd) == Holding::Taken; }

Holder::Holder(const QString& path, Of of) {
    const int fd = OpenForHold(path);
    if (fd < 0) {
        failure_ = errno;
        return;
    }
    const bool held = of == Leftover ? MayTake(fd, &failure_) : TakeHold(fd, &failure_) == Holding::Taken;
    if (held && IsStill(fd, path)) {
        fd_ = fd;
        failure_ = 0;
        return;
    }
    // Taken by another job between the open and the hold, or removed.
    if (failure_ == 0) failure_ = EWOULDBLOCK;
    ::close(fd);
}

Holder::~Holder() {
    if (fd_ >= 0) ::close(fd_);
}

bool IsHeld(const QString& path) {
    const int fd = OpenForHold(path);
    if (fd < 0) return false;
    const bool free = MayTake(fd);
    ::close(fd);
    return !free;
}

int RemoveLeftovers(const QString& folder, const TempName& kind, const QString& target,
                    const std::function<bool(int fd)>& ours) {
    const Fd dir(::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> names;
    if (!dir.ok() || !detail::NamesIn(dir.get(), &names)) return 0;
    int removed = 0;
    for (const QByteArray& name : names) {
        if (!kind.Recognises(QFile::decodeName(name), target)) continue;
        // A link (O_NOFOLLOW refuses it) is not ours.
        const Fd fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (!fd.ok()) continue;
        // Only what the kind makes: a folder under a file's name is not ours.
        // Removed only while this clean-up may take it (held by it, where a
        // hold tells), so that a job that takes it at this moment finds it
        // gone and makes another.
        struct stat st {};
        const bool made = ::fstat(fd.get(), &st) == 0 && (kind.MakesFolders() ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        if (!made || !MayTake(fd.get()) || !detail::IsStill(dir.get(), name, fd.get())) continue;
        const bool gone = kind.MakesFolders()
                              ? MadeByTheProgram(fd.get(), kind) && detail::RemoveTreeAt(dir.get(), name, fd.get())
                              : (!ours || ours(fd.get())) && ::unlinkat(dir.get(), name.constData(), 0) == 0;
        if (gone) ++removed;
    }
    return removed;
}

int MakeHeldFile(const QString& folder, const TempName& kind, const QString& target, QString* path, QString* error) {
    int number = kind.IsValid() ? EEXIST : EINVAL;
    for (int attempt = 0; attempt < 100 && kind.IsValid(); ++attempt) {
        const QString made = QDir(folder).absoluteFilePath(kind.Make(target));
        const int fd = ::open(Encoded(made).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            number = errno;
            if (number != EEXIST) break;
            continue;
        }
        // A clean-up that took it between the two steps: another name (the
        // clean-up removes this one). Where the file system holds nothing,
        // the name made with O_EXCL is still this job's alone: it goes on
        // unheld, and no clean-up there can take it.
        const Holding hold = TakeHold(fd);
        if (hold != Holding::ByAnother && IsStill(fd, made)) {
            *path = made;
            return fd;
        }
        ::close(fd);
    }
    if (error) *error = number == EINVAL ? QStringLiteral("geen tijdelijke naam in ") + kind.Pattern() : Cause(number);
    return -1;
}

WorkFolder::WorkFolder(const QString& parent, const TempName& kind, const QString& target) {
    parent_ = ::open(Encoded(QDir(parent).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int number = parent_ < 0 ? errno : EEXIST;
    for (int attempt = 0; attempt < 100 && parent_ >= 0; ++attempt) {
        const QByteArray name = Encoded(kind.Make(target));
        if (::mkdirat(parent_, name.constData(), 0700) != 0) {
            number = errno;
            if (number != EEXIST) break;
            continue;
        }
        Fd fd(::openat(parent_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.ok() && errno == ENOENT) {
            // A clean-up took it between the two steps (it is not held
            // before it is open): another name.
            number = EEXIST;
            continue;
        }
        if (!fd.ok()) {
            // Not this job's to use: it goes at once.
            number = errno;
            ::unlinkat(parent_, name.constData(), AT_REMOVEDIR);
            break;
        }
        // A clean-up that took it between the two steps: another name. As
        // with a file, a folder made by mkdir is this job's alone where the
        // file system holds nothing.
        const Holding hold = TakeHold(fd.get());
        if (hold == Holding::ByAnother || !detail::IsStill(parent_, name, fd.get())) {
            number = EEXIST;
            continue;
        }
        // Marked before anything goes in; a folder that cannot be marked
        // goes at once.
        number = MarkFolder(fd.get(), kind);
        if (number != 0) {
            detail::RemoveTreeAt(parent_, name, fd.get());
            break;
        }
        fd_ = fd.Release();
        path_ = QDir(parent).absoluteFilePath(QFile::decodeName(name));
        return;
    }
    error_ = Cause(number);
}

WorkFolder::~WorkFolder() {
    if (fd_ >= 0) {
        // Below its descriptor, from the folder it was made in.
        detail::RemoveTreeAt(parent_, Encoded(QFileInfo(path_).fileName()), fd_);
        ::close(fd_);
    }
    if (parent_ >= 0) ::close(parent_);
}

}  // namespace fs
