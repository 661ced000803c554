#include "platform/fs/PlainFile.h"
#include "platform/fs/Cause.h"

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

PlainFile::PlainFile(const QString& path, Links links) : followed_(links == Links::Followed) {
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

bool PlainFile::ReadEach(qint64 most, const std::function<bool(const char*, qint64)>& sink) {
    if (fd_ < 0) return false;
    if (size_ > most) {
        failure_ = EFBIG;
        return false;
    }
    // Pieces of up to 1 MiB; no larger than the file (and its byte more).
    QByteArray block(qsizetype(std::min<qint64>(qint64(1) << 20, std::min(size_, most) + 1)), Qt::Uninitialized);
    for (qint64 at = 0;;) {
        // A byte past the bound tells a file that grew beyond it.
        const qint64 want = std::min<qint64>(block.size(), most + 1 - at);
        const ssize_t got = ::pread(fd_, block.data(), size_t(want), off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failure_ = errno;
            return false;
        }
        if (got == 0) return true;
        at += got;
        if (at > most) {
            failure_ = EFBIG;
            return false;
        }
        if (!sink(block.constData(), got)) return false;
    }
}

QString PlainFile::FailureText() const {
    switch (failure_) {
        case ELOOP:
            if (followed_) break;
            return QStringLiteral("een koppeling, die niet wordt gevolgd");
        case EISDIR: return QStringLiteral("een map, geen bestand");
        case ENODEV:
        case ENXIO: return QStringLiteral("geen gewoon bestand");
        case ENOENT: return QStringLiteral("het bestand bestaat niet");
        default: break;
    }
    return Cause(failure_, Doing::Reading);
}

int PlainFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace fs
