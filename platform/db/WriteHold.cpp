#include "platform/db/WriteHold.h"
#include "platform/db/Connection.h"
#include "platform/db/EngineFile.h"
#include "platform/db/Errors.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/Cause.h"
#include "platform/fs/PathText.h"
#include "platform/fs/PlainFile.h"

namespace db {

namespace {

// SQLite's lock bytes on every file it opens: the pending byte at 1 GiB,
// the reserved byte after it, then the 510 bytes of the shared locks.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kLockBytes = 2 + 510;

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY; }

bool SameFile(const QString& path, dev_t dev, ino_t ino) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

QString NotHeld(const QString& path, const QString& cause) {
    return QStringLiteral("Tabel %1 kan niet worden vastgehouden: %2").arg(fs::Shown(path), cause);
}

// A journal that SQLite would play back into the file: one whose header is
// filled in (a journal is written with it zeroed, and filled in only before
// the file itself is written). Read as every file beside a table is: no
// link followed, no waiting for a FIFO.
bool HotJournalBeside(const QString& path) {
    const QByteArray first = fs::PlainFile(path + QStringLiteral("-journal")).ReadAt(0, 1);
    return !first.isEmpty() && first[0] != 0;
}

// Why a journal beside the file, one the engine would play back, cannot be
// read by this program (naming the journal); empty where it can, or where
// there is none. What is no regular file there (a FIFO, a link, a folder) is
// none the engine plays back: it is said, never opened to wait on.
QString UnreadableJournal(const QString& path) {
    const QString journal = path + QStringLiteral("-journal");
    const fs::PlainFile file(journal);
    if (file.IsOpen() || file.Failure() == ENOENT) return {};
    if (file.Failure() == ELOOP || file.Failure() == EISDIR || file.Failure() == ENODEV || file.Failure() == ENXIO)
        return QStringLiteral("naast het bestand staat %1, %2; verwijder of hernoem het")
            .arg(fs::Shown(journal), file.FailureText());
    return QStringLiteral("een onafgemaakte wijziging ernaast (%1) kan niet worden gelezen: %2").arg(fs::Shown(journal), file.FailureText());
}

}  // namespace

TableWriteHold::TableWriteHold(const QString& path, Waits waits) : path_(path) {
    detail::WriterWait wait;
    Hold(waits == Waits::ForWriters ? &wait : nullptr);
}

TableWriteHold::TableWriteHold(const QString& path, detail::WriterWait* wait) : path_(path) { Hold(wait); }

void TableWriteHold::Hold(detail::WriterWait* wachten) {
    const QString& path = path_;
    if (!QFileInfo(path).isFile()) return;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }
    int rc = SQLITE_OK;
    conn_ = Connect(path, Access::ReadWrite, Wait::Never, &rc);
    file_ = detail::MainFile(conn_);
    const auto refuse = [&](const QString& why) {
        error_ = why;
        if (inTransaction_) sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction_ = false;
        sqlite3_close(conn_);
        conn_ = nullptr;
        file_ = nullptr;
    };
    if (!file_) {
        refuse(NotHeld(path, ConnectCause(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc)));
        return;
    }
    if (sqlite3_db_readonly(conn_, "main") == 1) {
        // The system lets this program read the file, not write it.
        sqlite3_close(conn_);
        conn_ = nullptr;
        file_ = nullptr;
        HoldReadOnly(wachten);
        return;
    }

    // The engine settles the file and takes its exclusive lock, as a writer
    // of SQLite does: a shared lock (a killed writer's journal played back,
    // the first page read), the reserved lock, then the exclusive one.
    // Refused the reserved lock (another writer has it) it lets go of all
    // between tries, so as not to stand in that writer's way to its commit;
    // refused the exclusive one it keeps the pending lock, so no new reader
    // comes in while the last ones finish.
    if (wachten) sqlite3_busy_handler(conn_, detail::WriterWait::Handler, wachten);
    bool keptInWal = false;  // another connection kept the file open in WAL mode
    for (int keer = 0; keer < 2; ++keer) {
        rc = sqlite3_exec(conn_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(conn_);
        if (rc != SQLITE_OK) break;
        inTransaction_ = true;
        // A file a tool left in WAL mode goes back to the rollback journal
        // first (its WAL lock holds no writer of the file itself).
        char head[20] = {};
        QString why;
        if (keer > 0 || Size(&why) < qint64(sizeof head) || !ReadAt(0, head, sizeof head, &why) ||
            !detail::SaysWal(head, sizeof head))
            break;
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction_ = false;
        if (IsBusy(detail::LeaveWal(conn_, wachten))) {
            rc = SQLITE_BUSY;
            keptInWal = true;
            break;
        }
    }
    if (inTransaction_) {
        sqlite3_busy_handler(conn_, nullptr, nullptr);
        return;
    }
    if ((rc & 0xff) != SQLITE_NOTADB && (rc & 0xff) != SQLITE_CORRUPT) {
        sqlite3_busy_handler(conn_, nullptr, nullptr);
        busy_ = keptInWal || IsBusy(rc);
        if (keptInWal) refuse(WalLockMessage(path));
        else if (IsBusy(rc)) refuse(LockMessage(path));
        else if (const QString journal = UnreadableJournal(path); !journal.isEmpty()) refuse(NotHeld(path, journal));
        else refuse(NotHeld(path, ConnectCause(rc)));
        return;
    }

    // A file the engine cannot read as a table: the same locks, taken by
    // hand without reading it.
    const sqlite3_io_methods* io = file_->pMethods;
    int level = SQLITE_LOCK_NONE;
    for (;;) {
        if (level == SQLITE_LOCK_NONE) {
            rc = io->xLock(file_, SQLITE_LOCK_SHARED);
            if (rc == SQLITE_OK) level = SQLITE_LOCK_SHARED;
        }
        if (level == SQLITE_LOCK_SHARED) {
            rc = io->xLock(file_, SQLITE_LOCK_RESERVED);
            if (rc == SQLITE_OK) {
                level = SQLITE_LOCK_RESERVED;
            } else {
                io->xUnlock(file_, SQLITE_LOCK_NONE);
                level = SQLITE_LOCK_NONE;
            }
        }
        if (level == SQLITE_LOCK_RESERVED) {
            rc = io->xLock(file_, SQLITE_LOCK_EXCLUSIVE);
            if (rc == SQLITE_OK) break;
        }
        if (!IsBusy(rc) || !wachten || !wachten->Again()) break;
    }
    sqlite3_busy_handler(conn_, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    io->xUnlock(file_, SQLITE_LOCK_NONE);
    busy_ = IsBusy(rc);
    refuse(IsBusy(rc) ? LockMessage(path) : NotHeld(path, ConnectCause(rc)));
}

void TableWriteHold::HoldReadOnly(detail::WriterWait* wachten) {
    // Read locks on the bytes every writer of SQLite must lock to write:
    // the pending and reserved bytes and the shared range. No writer can
    // begin or commit while they are held; readers still read. Locks of the
    // descriptor itself (open file description locks), so that no other
    // descriptor of this process, closed, takes them away.
    // The file the engine found under the name (a link followed, as the
    // engine follows one), but only a regular one, and never waited on.
    fs::PlainFile file(path_, fs::PlainFile::Links::Followed);
    fd_ = file.Release();
    if (fd_ < 0) {
        error_ = NotHeld(path_, file.FailureText());
        return;
    }
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPendingByte;
    lock.l_len = kLockBytes;
    int oorzaak = 0;
    while (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
        oorzaak = errno;
        if ((oorzaak != EAGAIN && oorzaak != EACCES) || !wachten || !wachten->Again()) break;
        oorzaak = 0;
    }
    QString why;
    if (oorzaak == EAGAIN || oorzaak == EACCES) {
        busy_ = true;
        why = LockMessage(path_);
    } else if (oorzaak != 0) {
        why = NotHeld(path_, fs::Cause(oorzaak));
    } else if (HotJournalBeside(path_)) {
        // A killed writer's change that only a writer can play back.
        why = NotHeld(path_, QStringLiteral("het bestand is alleen-lezen, en een onafgemaakte wijziging ernaast (%1) kan "
                                            "daardoor niet worden teruggedraaid")
                                 .arg(fs::Shown(path_ + QStringLiteral("-journal"))));
    } else {
        char head[20] = {};
        const qint64 size = Size(&why);
        if (size >= qint64(sizeof head) && ReadAt(0, head, sizeof head, &why) && detail::SaysWal(head, sizeof head))
            why = NotHeld(path_, QStringLiteral("het bestand is alleen-lezen en wordt met een logboek (WAL) bijgehouden"));
    }
    if (why.isEmpty()) return;
    error_ = why;
    ::close(fd_);
    fd_ = -1;
}

TableWriteHold::~TableWriteHold() {
    if (fd_ >= 0) ::close(fd_);
    if (!conn_) return;
    if (inTransaction_)
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    else
        file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    sqlite3_close(conn_);
}

std::vector<std::shared_ptr<TableWriteHold>> HoldTogether(const QStringList& paths, QString* why) {
    std::vector<std::shared_ptr<TableWriteHold>> held(size_t(paths.size()));
    QStringList errors(paths.size());
    const qsizetype failed = detail::TakeTogether(
        paths.size(),
        [&](qsizetype i, detail::WriterWait* wait) {
            auto h = std::make_shared<TableWriteHold>(paths[i], wait);
            errors[i] = h->Error();
            if (errors[i].isEmpty()) {
                held[size_t(i)] = std::move(h);
                return detail::Taken::Yes;
            }
            return h->Busy() && !wait ? detail::Taken::Busy : detail::Taken::Failed;
        },
        [&] {
            for (auto& h : held) h.reset();
        });
    if (failed < 0) return held;
    *why = errors[failed];
    return {};
}

bool TableWriteHold::IsOf(const QString& path) const { return Holds() && SameFile(path, dev_, ino_); }

qint64 TableWriteHold::Size(QString* why) const {
    if (conn_) return detail::EngineSize(file_, path_, why);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) return st.st_size;
    *why = detail::ReadFailure(path_, fd_ >= 0 ? fs::Cause(errno, fs::Doing::Reading) : error_);
    return -1;
}

bool TableWriteHold::ReadAt(qint64 offset, char* into, qint64 n, QString* why) const {
    if (conn_) return detail::EngineRead(file_, path_, offset, into, n, why);
    for (qint64 done = 0; done < n;) {
        const ssize_t r = fd_ >= 0 ? ::pread(fd_, into + done, size_t(n - done), off_t(offset + done)) : -1;
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            *why = detail::ReadFailure(path_, fd_ < 0 ? error_ : fs::Cause(r < 0 ? errno : EIO, fs::Doing::Reading));
            return false;
        }
        done += r;
    }
    return true;
}

bool ReadHeldHead(const TableWriteHold& hold, qint64 n, QByteArray* head, qint64* size, QString* why) {
    head->clear();
    *size = -1;
    int rc = SQLITE_OK;
    sqlite3* conn = hold.Holds() ? Connect(hold.Path(), Access::Held, Wait::Never, &rc) : nullptr;
    sqlite3_file* file = detail::MainFile(conn);
    bool ok = false;
    if (!file) {
        *why = detail::ReadFailure(hold.Path(), hold.Holds() ? ConnectCause(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc) : hold.Error());
    } else if ((*size = detail::EngineSize(file, hold.Path(), why)) >= 0) {
        head->resize(std::min(n, *size));
        ok = detail::EngineRead(file, hold.Path(), 0, head->data(), head->size(), why);
        if (!ok) head->clear();
    }
    sqlite3_close(conn);
    return ok;
}

}  // namespace db
