#include "platform/db/Connection.h"
#include "platform/db/CommitLook.h"
#include "platform/db/Errors.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdint>
#include <thread>

namespace db {

namespace {

int& BusyMs() {
    static int ms = 5000;
    return ms;
}

// Unicode case folding for case-insensitive filters and searches.
void FoldFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray folded = QString::fromUtf8(t, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

int FlagsFor(Access access) {
    // Each connection is used from one thread only.
    const int common = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    switch (access) {
        case Access::ReadWrite: return common | SQLITE_OPEN_READWRITE;
        case Access::ReadOnly: return common | SQLITE_OPEN_READONLY;
        case Access::Create: return common | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        case Access::Memory: return common | SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY;
        case Access::Held: return common | SQLITE_OPEN_READONLY;
    }
    return common | SQLITE_OPEN_READONLY;
}

// Refuses a commit into a file that lost its name (see the header): each
// file the transaction writes to is looked at by its name. The temporary
// database (1) has no name to keep.
int RefuseCommitIntoMovedFile(void* arg) {
    sqlite3* db = static_cast<sqlite3*>(arg);
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
        if (i != 1 && sqlite3_txn_state(db, schema) == SQLITE_TXN_WRITE && HasMoved(db, schema)) return 1;
    return 0;
}

// The layer's busy handler: the lock is tried again every few milliseconds
// (`wait` holds the busy time-out in ms) until that time has passed since
// the statement was first refused. Another program's writer lets go of its
// lock for a moment between its commits; the engine's own handler sleeps
// up to 100 ms between tries and so mostly misses that moment beside a
// writer that commits every few milliseconds.
int TryAgain(void* wait, int tries) {
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) since = now;
    if (now - since >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(wait))) return 0;
    std::this_thread::sleep_for(kLockRetry);
    return 1;
}

int DoThenTryAgain(void* arg, int tries) {
    const LockWait* wait = static_cast<const LockWait*>(arg);
    if (wait->again && !wait->again(wait->arg, tries)) return 0;
    return TryAgain(reinterpret_cast<void*>(std::intptr_t(wait->ms)), tries);
}

}  // namespace

void WaitForLocks(sqlite3* db, const LockWait* wait) {
    if (wait->ms > 0)
        sqlite3_busy_handler(db, DoThenTryAgain, const_cast<LockWait*>(wait));
    else
        sqlite3_busy_handler(db, nullptr, nullptr);
}

void WaitForLocks(sqlite3* db, int ms) {
    if (ms > 0)
        sqlite3_busy_handler(db, TryAgain, reinterpret_cast<void*>(std::intptr_t(ms)));
    else
        sqlite3_busy_handler(db, nullptr, nullptr);
}

bool HasMoved(sqlite3* db, const char* schema) {
    int moved = 0;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

int BusyTimeout() { return BusyMs(); }

void SetBusyTimeout(int ms) { BusyMs() = ms; }

void ConfigureConnection(sqlite3* db) {
    // A table file may come from outside (a backup, a shared data location
    // anyone can write to): nothing stored in it runs. The program makes no
    // triggers or views of its own; the schema is not trusted to call
    // functions, and writes that could corrupt the file are refused.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    WaitForLocks(db, BusyMs());
    sqlite3_create_function_v2(db, "vx_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_commit_hook(db, RefuseCommitIntoMovedFile, db);
}

namespace {

sqlite3* OpenAndSetUp(const QByteArray& name, Access access, Wait wait, const char* vfs, int* rc) {
    sqlite3* db = nullptr;
    int result = sqlite3_open_v2(name.constData(), &db, FlagsFor(access), vfs ? vfs : detail::WatchingVfs());
    if (result != SQLITE_OK) {
        if (db) result = sqlite3_extended_errcode(db);
        sqlite3_close(db);
        db = nullptr;
    } else {
        ConfigureConnection(db);
        if (wait == Wait::Never) WaitForLocks(db, 0);
    }
    if (rc) *rc = result;
    return db;
}

}  // namespace

sqlite3* Connect(const QString& path, Access access, Wait wait, int* rc) {
    // An absolute name: SQLite never takes it for a URI of its own.
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (access == Access::Memory) return OpenAndSetUp(":memory:", access, wait, nullptr, rc);
    // A held file is one no writer changes while it is held: the engine
    // reads it as such (immutable), without a lock. Its handle is the
    // engine's own, which it keeps open past the close while another
    // connection of this process (the hold) has the file locked, so that no
    // close takes those locks away.
    if (access == Access::Held)
        return OpenAndSetUp("file:" + absolute.toPercentEncoding("/") + "?immutable=1", access,
                            wait, nullptr, rc);
    return OpenAndSetUp(absolute, access, wait, nullptr, rc);
}

sqlite3* ConnectThrough(const char* vfs, const QByteArray& name, Access access, int* rc) {
    return OpenAndSetUp(name, access, Wait::ForLocks, vfs, rc);
}

QString ConnectCause(int rc) { return rc == SQLITE_OK ? QString() : EngineFailureText(rc, {}); }

}  // namespace db
