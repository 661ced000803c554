#include "platform/db/EngineFile.h"
#include "platform/db/Errors.h"
#include "platform/fs/PathText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::detail {

sqlite3_file* MainFile(sqlite3* conn) {
    sqlite3_file* file = nullptr;
    if (!conn || sqlite3_file_control(conn, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) return nullptr;
    return file && file->pMethods ? file : nullptr;
}

qint64 EngineSize(sqlite3_file* file, const QString& path, QString* why) {
    sqlite3_int64 size = 0;
    const int rc = file->pMethods->xFileSize(file, &size);
    if (rc == SQLITE_OK) return size;
    *why = ReadFailure(path, EngineFailureText(rc, {}));
    return -1;
}

bool EngineRead(sqlite3_file* file, const QString& path, qint64 offset, char* into, qint64 n, QString* why) {
    // The engine reads at most an int at a time.
    for (qint64 done = 0; done < n;) {
        const int piece = int(std::min<qint64>(n - done, 1 << 30));
        const int rc = file->pMethods->xRead(file, into + done, piece, offset + done);
        if (rc != SQLITE_OK) {
            // Short: the file ends before its size said, which a held file cannot do.
            *why = ReadFailure(path, EngineFailureText(rc == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR : rc, {}));
            return false;
        }
        done += piece;
    }
    return true;
}

bool SaysWal(const char* head, qint64 n) {
    // Bytes 18 and 19 of SQLite's header: the versions that write and read
    // the file, 2 for WAL.
    static constexpr char kMagic[] = "SQLite format 3";
    return n >= 20 && std::equal(kMagic, kMagic + 16, head) && (head[18] == 2 || head[19] == 2);
}

bool Stream(qint64 size, const std::function<bool(qint64 offset, char* into, qint64 n, QString* why)>& readAt,
            const std::function<bool(const char*, qint64)>& sink, QString* why) {
    static constexpr qint64 kPiece = 256 * 1024;
    std::vector<char> piece(size_t(std::min(size, kPiece)));
    for (qint64 at = 0; at < size;) {
        const qint64 n = std::min(size - at, kPiece);
        if (!readAt(at, piece.data(), n, why)) return false;
        if (!sink(piece.data(), n)) return false;
        at += n;
    }
    return true;
}

namespace {

// SQLite's lock bytes of a file in rollback-journal mode (os_unix.c): the
// pending byte, then the reserved byte, then the range of the shared locks.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// A descriptor of this process open on the file, found among those the
// process has (the engine's own); -1 when there is none. The last one
// found for each file is kept and looked at again first.
int DescriptorOf(quint64 device, quint64 inode) {
    thread_local std::map<std::pair<quint64, quint64>, int> found;
    const auto isTheFile = [&](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && quint64(st.st_dev) == device && quint64(st.st_ino) == inode;
    };
    const auto key = std::make_pair(device, inode);
    if (const auto it = found.find(key); it != found.end() && isTheFile(it->second)) return it->second;
    found.erase(key);
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int fd = -1;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long n = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || n == ::dirfd(dir) || !isTheFile(int(n))) continue;
        fd = int(n);
        break;
    }
    ::closedir(dir);
    if (fd >= 0) found[key] = fd;
    return fd;
}

// The other process whose write lock is in the way of a read lock of
// `length` bytes from `start`; 0 when none is.
qint64 WriteLockOn(int fd, off_t start, off_t length) {
    struct flock asked {};
    asked.l_type = F_RDLCK;
    asked.l_whence = SEEK_SET;
    asked.l_start = start;
    asked.l_len = length;
    if (::fcntl(fd, F_GETLK, &asked) != 0 || asked.l_type != F_WRLCK) return 0;
    return asked.l_pid > 0 ? asked.l_pid : 0;
}

}  // namespace

qint64 WriterKeepingReadersOut(quint64 device, quint64 inode) {
    const int fd = DescriptorOf(device, inode);
    if (fd < 0) return 0;
    const qint64 pending = WriteLockOn(fd, kPendingByte, 1);
    return pending ? pending : WriteLockOn(fd, kSharedFirst, kSharedSize);
}

qint64 WriterWaitingForReaders(quint64 device, quint64 inode) {
    const int fd = DescriptorOf(device, inode);
    return fd < 0 ? 0 : WriteLockOn(fd, kPendingByte, 1);
}

QString ReadFailure(const QString& path, const QString& cause) {
    return QStringLiteral("Tabel %1 kon niet worden gelezen: %2").arg(fs::Shown(path), cause);
}

WriterWait::WriterWait(Waiter waiter) : waiter_(waiter) { since_.start(); }

bool WriterWait::Again() {
    if (!told_) {
        TableStep("waiting");
        if (waiter_ == NotARead) LetReadsGo();
    }
    told_ = true;
    if (since_.elapsed() >= BusyTimeout()) return false;
    std::this_thread::sleep_for(kLockRetry);
    return true;
}

int WriterWait::Handler(void* wait, int) { return static_cast<WriterWait*>(wait)->Again() ? 1 : 0; }

qsizetype TakeTogether(qsizetype n, const std::function<Taken(qsizetype i, WriterWait* wait)>& take,
                       const std::function<void()>& letGo) {
    WriterWait wait;
    // The file a writer kept out at the last try: waited for first, while
    // nothing else is held.
    qsizetype first = -1;
    for (;;) {
        if (first >= 0 && take(first, &wait) != Taken::Yes) {
            letGo();
            return first;
        }
        qsizetype busy = -1;
        for (qsizetype i = 0; i < n && busy < 0; ++i) {
            if (i == first) continue;
            const Taken t = take(i, nullptr);
            if (t == Taken::Failed) {
                letGo();
                return i;
            }
            if (t == Taken::Busy) busy = i;
        }
        if (busy < 0) return -1;
        letGo();
        if (!wait.Again()) return busy;
        first = busy;
    }
}

int LeaveWal(sqlite3* conn, WriterWait* wait, const QString& schema) {
    const QByteArray sql = QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(QuoteIdent(schema)).toUtf8();
    for (;;) {
        int rc = sqlite3_exec(conn, sql.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(conn);
        if ((rc & 0xff) != SQLITE_BUSY || !wait || !wait->Again()) return rc;
    }
}

}  // namespace db::detail
