#pragma once

// Work below a held descriptor: folders opened below one another, never
// through a link, and names taken and removed in the folder the descriptor
// holds, never by a path that another process may have made a link since.
// Every removal of a folder tree in the program goes through RemoveTreeAt:
// a held folder's through its owner (HeldFolder::RemoveAt), which syncs its
// parent after it.

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs::detail {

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
    // The descriptor, no longer closed by this object.
    int Release() { return std::exchange(fd_, -1); }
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

// The folder of that name below `at`, never through a link.
Fd OpenDirAt(int at, const QByteArray& name);

bool StatAt(int at, const QByteArray& name, struct stat* st);
inline bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
// Whether the name in the folder is the open file or folder now.
bool IsStill(int at, const QByteArray& name, int fd);

// The names in an open folder but "." and "..", read through a descriptor of
// its own; false when it cannot be read.
bool NamesIn(int dir, QList<QByteArray>* names);
bool IsEmptyDir(int dir);
// Removes everything in the open folder: a link goes as a link, a folder is
// opened below this one (never through a link) and emptied first; the names
// in `last` go last, in that order. False when something stayed.
bool EmptyBelow(int dir, int depth = 0, const QList<QByteArray>& last = {});
// Removes the folder `name` of the open folder `parent`, open as `fd`:
// everything in it (EmptyBelow, `last` last), then the folder itself while
// that name is still this folder. False when something stayed.
bool RemoveTreeAt(int parent, const QByteArray& name, int fd, const QList<QByteArray>& last = {});

}  // namespace fs::detail
