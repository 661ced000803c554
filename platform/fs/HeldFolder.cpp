#include "platform/fs/HeldFolder.h"

#include "platform/fs/PlainFile.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fs {

using detail::Fd;

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

constexpr int kForHold = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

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

// The mark's bytes for the kind.
QByteArray MarkOf(const QString& kind) { return kind.toUtf8() + '\n'; }

// The folder's mark: whole and naming the kind (1), cut off as it was
// written, a proper beginning of it (0), or anything else (-1, or none).
int ReadMark(int dir, const QString& kind) {
    const QByteArray want = MarkOf(kind);
    PlainFile mark(dir, QByteArray(kWorkMark));
    QByteArray read;
    if (!mark.ReadAll(want.size(), &read) || !want.startsWith(read)) return -1;
    return read.size() == want.size() ? 1 : 0;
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

bool IsStillPath(int fd, const QString& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(Encoded(path).constData(), &named) == 0 && SameFile(open, named);
}

bool MayTake(int fd, int* cause) {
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

}  // namespace detail

bool Hold(int fd) { return TakeHold(fd) == Holding::Taken; }

Holder::Holder(const QString& path, Of of) {
    const int fd = ::open(Encoded(path).constData(), kForHold);
    Take(fd, of, [&](int open) { return detail::IsStillPath(open, path); });
}

Holder::Holder(int parent, const QByteArray& name, Of of) {
    const int fd = ::openat(parent, name.constData(), kForHold);
    Take(fd, of, [&](int open) { return detail::IsStill(parent, name, open); });
}

void Holder::Take(int fd, Of of, const std::function<bool(int fd)>& still) {
    if (fd < 0) {
        failure_ = errno;
        return;
    }
    const bool held = of == Leftover ? detail::MayTake(fd, &failure_) : TakeHold(fd, &failure_) == Holding::Taken;
    if (held && still(fd)) {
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
    const int fd = ::open(Encoded(path).constData(), kForHold);
    if (fd < 0) return false;
    const bool free = detail::MayTake(fd);
    ::close(fd);
    return !free;
}

int MarkFolder(int fd, const QString& kind) {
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

bool IsMarked(int fd, const QString& kind) { return ReadMark(fd, kind) == 1; }
bool IsMarkedOrBeingMarked(int fd, const QString& kind) { return ReadMark(fd, kind) >= 0; }

bool MadeByTheProgram(int fd, const QString& kind, FolderContents holds) {
    const int mark = ReadMark(fd, kind);
    if (mark == 1) return true;
    // No mark, or one cut off: only what the kind's folders hold, or nothing.
    QList<QByteArray> names;
    if (!detail::NamesIn(fd, &names)) return false;
    for (const QByteArray& n : names) {
        struct stat st {};
        if (!detail::StatAt(fd, n, &st)) continue;  // gone meanwhile
        const bool folder = S_ISDIR(st.st_mode);
        if (n == kWorkMark ? mark != 0 : !(folder || S_ISREG(st.st_mode)) || !holds || !holds(QFile::decodeName(n), folder))
            return false;
    }
    return true;
}

HeldFolder::~HeldFolder() = default;

int HeldFolder::Make(int parent, const std::function<QByteArray()>& name, const QString& kind, Naming naming) {
    *this = HeldFolder();
    const bool once = naming != Naming::Fresh;
    int number = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray made = name();
        if (::mkdirat(parent, made.constData(), 0700) != 0) {
            number = errno;
            if (number != EEXIST || once) return number;
            continue;
        }
        Fd fd = detail::OpenDirAt(parent, made);
        if (!fd.ok() && errno == ENOENT) {
            // A clean-up took it between the two steps (it is not held
            // before it is open): another name.
            number = EEXIST;
            if (once) return number;
            continue;
        }
        if (!fd.ok()) {
            // Not this job's to use: it goes at once.
            number = errno;
            ::unlinkat(parent, made.constData(), AT_REMOVEDIR);
            return number;
        }
        // A clean-up that took it between the two steps: another name.
        // Where the file system holds nothing, a folder made by mkdir under
        // a name of its own is this job's alone; a fixed name is no one's.
        int cause = 0;
        const Holding hold = TakeHold(fd.get(), &cause);
        if (hold == Holding::ByAnother || !detail::IsStill(parent, made, fd.get())) {
            number = EEXIST;
            if (once) return number;
            continue;
        }
        if (hold == Holding::NotHere && naming == Naming::Fixed) {
            ::unlinkat(parent, made.constData(), AT_REMOVEDIR);
            return cause;
        }
        // Marked before anything goes in; a folder that cannot be marked
        // goes at once.
        number = MarkFolder(fd.get(), kind);
        if (number != 0) {
            detail::RemoveTreeAt(parent, made, fd.get());
            return number;
        }
        parent_ = Fd(::dup(parent));
        if (!parent_.ok()) {
            number = errno;
            detail::RemoveTreeAt(parent, made, fd.get());
            return number;
        }
        fd_ = std::move(fd);
        name_ = made;
        return 0;
    }
    return number;
}

int HeldFolder::Take(int parent, const QByteArray& name, Rule rule) {
    *this = HeldFolder();
    std::unique_ptr<Holder> hold;
    switch (rule) {
        case Rule::Own:
        case Rule::OwnOrUnheld:
            hold = std::make_unique<Holder>(parent, name, Holder::Own);
            break;
        case Rule::Leftover:
            hold = std::make_unique<Holder>(parent, name, Holder::Leftover);
            break;
        case Rule::Settling:
            hold = std::make_unique<Holder>(parent, name, Holder::Own);
            if (!hold->Holds() && hold->Failure() != EWOULDBLOCK && hold->Failure() != ENOENT)
                hold = std::make_unique<Holder>(parent, name, Holder::Leftover);
            break;
    }
    int failure = hold->Failure();
    if (failure == ENOLCK && rule == Rule::OwnOrUnheld) {
        hold.reset();
        failure = 0;
    }
    // What a running job holds, or may (a young leftover where the lock
    // cannot tell), is another's now, whatever the hold said.
    if (failure != 0 && failure != ENOENT && (rule == Rule::Leftover || rule == Rule::Settling)) failure = EWOULDBLOCK;
    Fd fd = detail::OpenDirAt(parent, name);
    if (!fd.ok()) return errno;
    // Its name is another folder now than the one opened: another job's
    // work at this moment, as one that holds it.
    if (!detail::IsStill(parent, name, fd.get())) return EWOULDBLOCK;
    parent_ = Fd(::dup(parent));
    name_ = name;
    fd_ = std::move(fd);
    if (failure != 0) return failure;
    hold_ = std::move(hold);
    return 0;
}

bool HeldFolder::Remove(bool confirm, const char* last) {
    if (!fd_.ok()) return false;
    const bool gone = detail::RemoveTreeAt(parent_.get(), name_, fd_.get(), last) && (!confirm || ::fsync(parent_.get()) == 0);
    *this = HeldFolder();
    return gone;
}

}  // namespace fs
