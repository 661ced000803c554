#include "platform/fs/Below.h"

#include <dirent.h>
#include <fcntl.h>

namespace fs::detail {

Fd OpenDirAt(int at, const QByteArray& name) {
    return Fd(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool StatAt(int at, const QByteArray& name, struct stat* st) {
    return at >= 0 && ::fstatat(at, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsStill(int at, const QByteArray& name, int fd) {
    struct stat named {}, open {};
    return StatAt(at, name, &named) && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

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

bool EmptyBelow(int dir, int depth, const QList<QByteArray>& last) {
    QList<QByteArray> names;
    if (!NamesIn(dir, &names)) return false;
    // Those named to go last do, in their order.
    for (const QByteArray& l : last)
        if (names.removeAll(l) > 0) names << l;
    bool all = true;
    for (const QByteArray& n : names) {
        // A file, or a link (whatever it leads to), goes by its own name.
        if (::unlinkat(dir, n.constData(), 0) == 0 || errno == ENOENT) continue;
        const Fd sub = depth < 64 ? OpenDirAt(dir, n) : Fd();
        // Emptied, its name goes; where a link was put under that name
        // meanwhile, the link goes as a link.
        all = sub.ok() && IsStill(dir, n, sub.get()) && EmptyBelow(sub.get(), depth + 1) &&
              (::unlinkat(dir, n.constData(), AT_REMOVEDIR) == 0 || (errno == ENOTDIR && ::unlinkat(dir, n.constData(), 0) == 0)) &&
              all;
    }
    return all;
}

bool RemoveTreeAt(int parent, const QByteArray& name, int fd, const QList<QByteArray>& last) {
    return EmptyBelow(fd, 0, last) && IsStill(parent, name, fd) && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
}

}  // namespace fs::detail
