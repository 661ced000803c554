#include "platform/db/Committed.h"
#include "platform/db/Connection.h"
#include "platform/db/EngineFile.h"
#include "platform/db/Errors.h"
#include "platform/db/WriteHold.h"

#include <sqlite3.h>

#include <algorithm>

namespace db {

namespace {

bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Begins a read transaction and has the engine take the shared lock and
// read the first page: "PRAGMA user_version" reads the header without
// reading the schema, so a file whose schema is damaged still gets this far.
int BeginRead(sqlite3* conn) {
    int rc = sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlite3_extended_errcode(conn);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(conn, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(conn);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// The engine's shared lock taken by hand on a file it cannot read as a
// table, a writer waited for with `wait` (not at all without it).
int LockShared(sqlite3_file* file, detail::WriterWait* wait) {
    for (;;) {
        const int rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
        if (!IsLock(rc) || !wait || !wait->Again()) return rc;
    }
}

}  // namespace

CommittedBytes::CommittedBytes(const QString& path) : path_(path) {}

CommittedBytes::CommittedBytes(const TableWriteHold& hold) : path_(hold.Path()), hold_(&hold) {}

CommittedBytes::~CommittedBytes() { End(); }

bool CommittedBytes::Begin() {
    detail::WriterWait wait;
    return TryBegin(&wait) == Try::Begun;
}

CommittedBytes::Try CommittedBytes::TryBegin(detail::WriterWait* wait) {
    LetGo();
    error_.clear();
    at_ = 0;
    if (hold_) {
        if (!hold_->Holds()) {
            error_ = hold_->Error().isEmpty() ? detail::ReadFailure(path_, EngineFailureText(SQLITE_CANTOPEN, {})) : hold_->Error();
            return Try::Failed;
        }
        size_ = hold_->Size(&error_);
        return size_ >= 0 ? Try::Begun : Try::Failed;
    }
    const Try begun = BeginOwn(wait);
    if (begun == Try::Busy) LetGo();
    if (begun == Try::Failed) End();
    return begun;
}

CommittedBytes::Try CommittedBytes::BeginOwn(detail::WriterWait* wait) {
    if (!conn_) {
        int rc = SQLITE_OK;
        conn_ = Connect(path_, Access::ReadWrite, Wait::ForLocks, &rc);
        file_ = detail::MainFile(conn_);
        if (!file_) {
            error_ = detail::ReadFailure(path_, ConnectCause(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc));
            return Try::Failed;
        }
    }
    // The engine's own waits go through `wait`; without it, none.
    sqlite3_busy_handler(conn_, wait ? detail::WriterWait::Handler : nullptr, wait);
    const Try begun = Settle(wait);
    sqlite3_busy_handler(conn_, nullptr, nullptr);
    return begun;
}

CommittedBytes::Try CommittedBytes::Settle(detail::WriterWait* wait) {
    // A writer that keeps the file out: Busy to a caller that does not
    // wait, else (its wait is over) failed; the message says it either way.
    const auto keptOut = [&](const QString& message) {
        error_ = message;
        return wait ? Try::Failed : Try::Busy;
    };
    int rc = SQLITE_OK;
    // Twice at most: a file in WAL mode is brought back to the rollback
    // journal once; one that stays so is copied as it is, for the judge.
    for (int keer = 0; keer < 2; ++keer) {
        rc = BeginRead(conn_);
        if (IsLock(rc)) return keptOut(LockMessage(path_));
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
            // No table the engine can read: no writer of SQLite writes it
            // either; copied under the shared lock all the same.
            rc = LockShared(file_, wait);
            if (IsLock(rc)) return keptOut(LockMessage(path_));
            if (rc != SQLITE_OK) {
                error_ = detail::ReadFailure(path_, EngineFailureText(rc, {}));
                return Try::Failed;
            }
            rawShared_ = true;
            break;
        }
        if (rc == SQLITE_READONLY_ROLLBACK) {
            error_ = detail::ReadFailure(
                path_, QStringLiteral("een onafgemaakte wijziging van een ander programma kan niet worden teruggedraaid: %1")
                           .arg(EngineFailureText(rc, {})));
            return Try::Failed;
        }
        if (rc != SQLITE_OK) {
            error_ = detail::ReadFailure(path_, EngineFailureText(rc, {}));
            return Try::Failed;
        }
        inTransaction_ = true;
        char head[20] = {};
        const qint64 size = detail::EngineSize(file_, path_, &error_);
        if (size < 0) return Try::Failed;
        if (keer > 0 || size < qint64(sizeof head)) break;
        if (!detail::EngineRead(file_, path_, 0, head, sizeof head, &error_)) return Try::Failed;
        if (!detail::SaysWal(head, sizeof head)) break;
        sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction_ = false;
        // The change out of WAL mode needs the file to itself: another
        // connection that has it open is waited for as any writer is (not at
        // all by a caller that does not wait).
        if (IsLock(detail::LeaveWal(conn_, wait))) return keptOut(WalLockMessage(path_));
    }
    size_ = detail::EngineSize(file_, path_, &error_);
    return size_ >= 0 ? Try::Begun : Try::Failed;
}

qint64 CommittedBytes::Read(char* into, qint64 n) {
    if (size_ < 0) {
        if (error_.isEmpty()) error_ = detail::ReadFailure(path_, EngineFailureText(SQLITE_MISUSE, {}));
        return -1;
    }
    n = std::min(n, size_ - at_);
    if (n <= 0) return 0;
    const bool read = hold_ ? hold_->ReadAt(at_, into, n, &error_) : detail::EngineRead(file_, path_, at_, into, n, &error_);
    if (!read) return -1;
    at_ += n;
    return n;
}

void CommittedBytes::LetGo() {
    if (inTransaction_) sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rawShared_) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    inTransaction_ = rawShared_ = false;
    size_ = -1;
}

void CommittedBytes::End() {
    LetGo();
    if (conn_) sqlite3_close(conn_);
    conn_ = nullptr;
    file_ = nullptr;
}

bool BeginTogether(const std::vector<CommittedBytes*>& files, QString* why) {
    using Try = CommittedBytes::Try;
    const qsizetype failed = detail::TakeTogether(
        qsizetype(files.size()),
        [&](qsizetype i, detail::WriterWait* wait) {
            switch (files[size_t(i)]->TryBegin(wait)) {
                case Try::Begun: return detail::Taken::Yes;
                case Try::Busy: return detail::Taken::Busy;
                default: return detail::Taken::Failed;
            }
        },
        [&] {
            for (CommittedBytes* f : files) f->LetGo();
        });
    if (failed >= 0) {
        *why = files[size_t(failed)]->Error();
        for (CommittedBytes* f : files) f->End();
        return false;
    }
    detail::TableStep("locked together");
    return true;
}

void EndTogether(const std::vector<CommittedBytes*>& files) {
    for (CommittedBytes* f : files) f->End();
    detail::TableStep("let go");
}

}  // namespace db
