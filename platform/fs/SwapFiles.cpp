/*
 * Gives the swap its file operations, done by name below a folder's descriptor, so that a path
 * resolved once is not looked up again for each step. OpenReal and OpenParent walk to a folder;
 * the other helpers then take that descriptor and a leaf name. DigestAt and CopyAt both draw a
 * plain file's bytes from ReadAt, which also sees to it that a file listed in Kept stays open
 * after the read. Failures come back as an errno value, as words from Cause, or as false or empty,
 * depending on the helper.
 */
#include "platform/fs/SwapFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

#include "platform/fs/Cause.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/Replace.h"
#include "platform/fs/SwapPlan.h"

namespace fs::detail {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Walks down from the root one name at a time, each folder opened below the one before. Repeated
// slashes are skipped and "/" alone gives the root itself; a relative path is refused with ENOENT.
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

// For "Fotos/2024/x.jpg" it opens "Fotos", then "2024" below it, and sets *leaf to "x.jpg". An
// empty place or a negative descriptor gives ENOENT and leaves *leaf as it was.
Fd OpenParent(int at, const QString& place, QByteArray* leaf, bool make) {
    QStringList pieces = place.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || at < 0) {
        errno = ENOENT;
        return Fd();
    }
    *leaf = Native(pieces.takeLast());
    // A duplicate, so that closing the result never closes the caller's `at`, also where the place
    // has no folder in it.
    Fd dir(::dup(at));
    for (const QString& p : pieces) {
        if (!dir.ok()) break;
        if (make && ::mkdirat(dir.get(), Native(p).constData(), 0700) != 0 && errno != EEXIST) return Fd();
        dir = OpenDirAt(dir.get(), Native(p));
    }
    return dir;
}

bool ExistsAt(int at, const QByteArray& name) {
    struct stat st {};
    return StatAt(at, name, &st);
}

// Replaces a small file whole: a reader finds the old bytes or the new ones under `name`, never a
// part.
QString WriteAt(int dir, const char* name, const QByteArray& bytes, IfUnconfirmed unconfirmed) {
    const QByteArray fresh = QByteArray(".") + name + ".nieuw";
    ::unlinkat(dir, fresh.constData(), 0);
    // O_EXCL makes the open fail if the name was taken again after the unlink, instead of writing
    // into a file found there.
    Fd fd(::openat(dir, fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) return Cause(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Cause(n < 0 ? errno : EIO);
        done += n;
    }
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file.
    if (::fsync(fd.get()) != 0 || ::renameat(dir, fresh.constData(), dir, name) != 0) return Cause(errno);
    // The rename itself lasts only once the folder is synced. If that fails an error is returned
    // either way, but the new file stays under its name unless the caller chose Goes. The cause is
    // saved first, as unlinkat may overwrite errno.
    if (::fsync(dir) != 0) {
        const int cause = errno;
        if (unconfirmed == IfUnconfirmed::Goes) ::unlinkat(dir, name, 0);
        return Cause(cause);
    }
    return {};
}

bool ReadSmall(int at, const char* name, QByteArray* bytes) {
    const PlainFile file(at, QByteArray(name));
    if (!file.IsOpen()) return false;
    // Too large still counts as read: the caller gets one byte more than the limit, and so can
    // tell it from a file that could not be opened.
    if (file.Size() > kMaxPlanBytes) {
        *bytes = QByteArray(kMaxPlanBytes + 1, ' ');
        return true;
    }
    // As large as it is (and a byte more, should it have grown meanwhile):
    // a buffer of the largest plan for every mark read would be written
    // through for nothing.
    *bytes = file.ReadAt(0, file.Size() + 1);
    return true;
}

// Files are remembered by device and inode, so one is recognised under any of its hard links. A
// path that cannot be looked up adds nothing.
void Kept::Holding(const QString& path) {
    struct stat st {};
    if (::stat(Native(path).constData(), &st) == 0) held.emplace_back(st.st_dev, st.st_ino);
}

bool Kept::Keeps(int fd) const {
    struct stat st {};
    if (held.empty() || ::fstat(fd, &st) != 0) return false;
    return std::find(held.begin(), held.end(), std::make_pair(st.st_dev, st.st_ino)) != held.end();
}

// ---- Content ----------------------------------------------------------------------------

bool ReadAt(int at, const QByteArray& name, Kept* kept, const std::function<bool(const char*, qint64)>& sink) {
    // Judged and read as one file: what stands under the name when it is
    // opened (never waiting on a FIFO), a link read as its text.
    PlainFile file(at, name);
    // A link's content is "->" followed by its target, which keeps its digest apart from that of a
    // plain file holding just the target's text.
    if (file.Failure() == ELOOP) {
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(at, name.constData(), text.data(), size_t(text.size()));
        if (n < 0) return false;
        return sink("->", 2) && sink(text.constData(), n);
    }
    if (!file.IsOpen()) {
        errno = file.Failure() == ENODEV || file.Failure() == ENXIO ? EISDIR : file.Failure();
        return false;
    }
    const bool read = file.ReadEach(kMostOfALoftFile, sink);
    const int failure = file.Failure();
    // Kept open while the holds are (a close would let go of this process's
    // locks on the file), or closed as this returns.
    if (kept->Keeps(file.Descriptor())) kept->fds.push_back(Fd(file.Release()));
    if (!read && failure != 0) errno = failure;
    return read;
}

// An empty result means the read failed, and must not be compared as if it were a digest.
QByteArray DigestAt(int at, const QByteArray& name, Kept* kept) {
    ContentDigest d;
    if (!ReadAt(at, name, kept, [&](const char* b, qint64 n) { d.Add(b, n); return true; })) return {};
    return d.Result();
}

// Returns 0 or an errno value. The target name must be free, and a link is made anew, not
// followed. The digest is taken in the same pass as the copy and set only on success.
int CopyAt(int fromAt, const QByteArray& from, int toAt, const QByteArray& to, Kept* kept, QByteArray* digest) {
    struct stat st {};
    if (!StatAt(fromAt, from, &st)) return errno;
    ContentDigest d;
    if (S_ISLNK(st.st_mode)) {
        QByteArray text(4096, Qt::Uninitialized);
        const ssize_t n = ::readlinkat(fromAt, from.constData(), text.data(), size_t(text.size()) - 1);
        if (n < 0) return errno;
        text.truncate(n);
        if (::symlinkat(text.constData(), toAt, to.constData()) != 0) return errno;
        // Fed the same way as ReadAt feeds a link, so this digest equals the one DigestAt gives
        // for it.
        if (digest) {
            d.Add("->", 2);
            d.Add(text.constData(), text.size());
            *digest = d.Result();
        }
        return 0;
    }
    Fd out(::openat(toAt, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) return errno;
    int failure = 0;
    const bool read = ReadAt(fromAt, from, kept, [&](const char* b, qint64 n) {
        if (digest) d.Add(b, n);
        // A write may take less than asked: of 10 bytes it may take 4, and the next round then
        // offers the 6 from b + 4.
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
    // A write error noted in the sink goes before whatever errno the stopped read left.
    if (!read && failure == 0) failure = errno ? errno : EIO;
    // The copy has the rights of the file it copies (the mode it was made
    // with is this process's own until the copy is whole).
    if (failure == 0) failure = GiveRights(out.get(), st.st_mode & 07777);
    if (failure == 0 && ::fsync(out.get()) != 0) failure = errno;
    // A failed copy is taken away, so that no partial file stands under the name and a new try is
    // not refused by O_EXCL.
    if (failure != 0) {
        ::unlinkat(toAt, to.constData(), 0);
        return failure;
    }
    if (digest) *digest = d.Result();
    return 0;
}

// A link is left alone and counts as success, since fchmodat without flags would change the rights
// of the file it points to.
int SetRightsAt(int at, const QByteArray& leaf, mode_t mode) {
    struct stat st {};
    if (!StatAt(at, leaf, &st)) return errno;
    if (S_ISLNK(st.st_mode) || ::fchmodat(at, leaf.constData(), mode, 0) == 0) return 0;
    return KeepsNoRights(errno) ? 0 : errno;
}

// Making first and looking after leaves no gap between a check and the mkdir. A folder already
// there is success; anything else under the name gives ENOTDIR.
int MakeFolderAt(int at, const QByteArray& leaf) {
    if (::mkdirat(at, leaf.constData(), 0777) == 0) return 0;
    struct stat st {};
    if (errno != EEXIST) return errno;
    return StatAt(at, leaf, &st) && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Tells, from the errno of a failed link, the causes where a copy can serve instead, such as EXDEV
// (another file system) or EMLINK (the file has its most links). Other causes, a full disk
// (ENOSPC) for one, give false.
bool NoHardLinks(int cause) {
    return cause == EPERM || cause == EMLINK || cause == ENOTSUP || cause == EOPNOTSUPP || cause == EXDEV || cause == ENOSYS ||
           cause == EACCES;
}

}  // namespace fs::detail
