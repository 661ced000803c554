#include "platform/fs/PlainFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; a
// regular file reads as it always does.
constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

}  // namespace

PlainFile::PlainFile(const QString& path, Links links) {
    fd_ = ::open(QFile::encodeName(path).constData(), kFlags | (links == Links::Followed ? 0 : O_NOFOLLOW));
    Judge();
}

PlainFile::PlainFile(int dir, const QByteArray& name) {
    fd_ = ::openat(dir, name.constData(), kFlags | O_NOFOLLOW);
    Judge();
}

PlainFile::~PlainFile() {
    if (fd_ >= 0) ::close(fd_);
}

void PlainFile::Judge() {
    if (fd_ < 0) {
        failure_ = errno;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        size_ = st.st_size;
        return;
    }
    failure_ = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    ::close(fd_);
    fd_ = -1;
}

QByteArray PlainFile::ReadAt(qint64 offset, qint64 n) const {
    if (fd_ < 0 || offset < 0 || n <= 0) return {};
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {};
        if (got == 0) break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

bool PlainFile::ReadAll(qint64 most, QByteArray* bytes) {
    if (fd_ < 0) return false;
    if (size_ > most) {
        failure_ = EFBIG;
        return false;
    }
    // A byte more than it had: a file that grew meanwhile is read no further
    // than the bound.
    QByteArray read = ReadAt(0, std::min(size_, most) + 1);
    if (read.size() > most) {
        failure_ = EFBIG;
        return false;
    }
    if (read.isEmpty() && size_ > 0) {
        failure_ = EIO;
        return false;
    }
    *bytes = std::move(read);
    return true;
}

}  // namespace fs
