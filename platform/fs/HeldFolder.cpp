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

void (*heldObserver)(testing::HeldStep, int, const QByteArray&) = nullptr;

void Observe(testing::HeldStep step, int parent, const QByteArray& name) {
    if (heldObserver) heldObserver(step, parent, name);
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

bool Holder::HoldsTheOpen(int fd) const {
    struct stat held {}, open {};
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::fstat(fd, &open) == 0 && detail::SameFile(held, open);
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

int HeldFolder::MakeBelow(int parent, const QByteArray& name, mode_t mode, Fd* made) {
    if (::mkdirat(parent, name.constData(), mode) != 0) return errno;
    Observe(testing::HeldStep::Made, parent, name);
    Fd fd = detail::OpenDirAt(parent, name);
    if (!fd.ok()) {
        const int cause = errno;
        // Taken between the two steps (it is not held before it is open),
        // or a link or a file put in its place: not this maker's.
        if (cause == ENOENT || cause == ELOOP || cause == ENOTDIR) return EAGAIN;
        // Made, but not this maker's to use: it goes at once (only while
        // it is an empty folder).
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
        return cause;
    }
    Observe(testing::HeldStep::Opened, parent, name);
    if (!detail::IsStill(parent, name, fd.get())) return EAGAIN;
    *made = std::move(fd);
    return 0;
}

int HeldFolder::Make(int parent, const std::function<QByteArray()>& name, const QString& kind, Naming naming) {
    *this = HeldFolder();
    const bool once = naming != Naming::Fresh;
    int number = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray made = name();
        Fd fd;
        number = MakeBelow(parent, made, 0700, &fd);
        // A clean-up took it, or something else stands there now: another
        // name (what stands there is left as it is).
        if (number == EAGAIN) number = EEXIST;
        if (number == EEXIST && !once) continue;
        if (number != 0) return number;
        // A clean-up that took it between the steps: another name. Where
        // the file system holds nothing, a folder made by mkdir under a name
        // of its own is this job's alone; a fixed name is no one's.
        int cause = 0;
        const Holding hold = TakeHold(fd.get(), &cause);
        if (hold == Holding::ByAnother || !detail::IsStill(parent, made, fd.get())) {
            number = EEXIST;
            if (once) return number;
            continue;
        }
        if (hold == Holding::NotHere && naming == Naming::Fixed) {
            detail::RemoveTreeAt(parent, made, fd.get());
            return cause;
        }
        // Marked before anything goes in; a folder that cannot be marked
        // goes at once.
        Observe(testing::HeldStep::Marking, parent, made);
        number = MarkFolder(fd.get(), kind);
        if (number == 0) {
            parent_ = Fd(::dup(parent));
            if (!parent_.ok()) number = errno;
        }
        if (number != 0) {
            detail::RemoveTreeAt(parent, made, fd.get());
            *this = HeldFolder();
            return number;
        }
        fd_ = std::move(fd);
        name_ = made;
        heldByFd_ = hold == Holding::Taken;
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
    Observe(testing::HeldStep::Opened, parent, name);
    Fd fd = detail::OpenDirAt(parent, name);
    if (!fd.ok()) return errno;
    // Its name is another folder now than the one opened, or than the one
    // held: another job's work at this moment, as one that holds it.
    if (!detail::IsStill(parent, name, fd.get()) || (hold->Holds() && !hold->HoldsTheOpen(fd.get()))) return EWOULDBLOCK;
    parent_ = Fd(::dup(parent));
    name_ = name;
    fd_ = std::move(fd);
    if (failure != 0) return failure;
    hold_ = std::move(hold);
    return 0;
}

bool HeldFolder::HoldsNothingYet(const QString& kind) const {
    QList<QByteArray> names;
    if (!fd_.ok() || !detail::NamesIn(fd_.get(), &names)) return false;
    return names.isEmpty() || (!kind.isEmpty() && names == QList<QByteArray>{kWorkMark} && ReadMark(fd_.get(), kind) >= 0);
}

int HeldFolder::Adopt(const QString& kind) {
    if (!fd_.ok()) return EBADF;
    if (!HoldsNothingYet(kind)) return ENOTEMPTY;
    if (ReadMark(fd_.get(), kind) == 1) return 0;
    // A mark cut off is written again, whole.
    if (::unlinkat(fd_.get(), kWorkMark, 0) != 0 && errno != ENOENT) return errno;
    Observe(testing::HeldStep::Marking, parent_.get(), name_);
    return MarkFolder(fd_.get(), kind);
}

bool HeldFolder::RemoveAt(int parent, const QByteArray& name, int fd, const char* record) {
    Observe(testing::HeldStep::Removing, parent, name);
    QList<QByteArray> last;
    if (record) last << QByteArray(record);
    last << QByteArray(kWorkMark);
    return detail::RemoveTreeAt(parent, name, fd, last) && ::fsync(parent) == 0;
}

bool HeldFolder::Remove() {
    if (!fd_.ok()) return false;
    const bool gone = RemoveAt(parent_.get(), name_, fd_.get());
    *this = HeldFolder();
    return gone;
}

void HeldFolder::Unhold() {
    hold_.reset();
    if (heldByFd_ && fd_.ok()) ::flock(fd_.get(), LOCK_UN);
    heldByFd_ = false;
}

namespace testing {
void SetHeldFolderObserver(void (*observer)(HeldStep, int, const QByteArray&)) { heldObserver = observer; }
}  // namespace testing

}  // namespace fs
