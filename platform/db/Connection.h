#pragma once

// Every connection of the table layer is opened here, and set up the same
// way: nothing stored in a file runs (no triggers, views or functions the
// schema names), writes that could damage a file are refused, results come
// with their extended codes, a lock is waited for as long as the busy
// time-out says, and the functions the layer's SQL uses are there.
//
// A commit is refused, and rolled back, when a file it writes no longer has
// its name: another program renamed or moved another file onto that name
// (or removed it) while the transaction was open. The commit would go into
// a file nobody opens again. It is looked at while the transaction holds the
// file's write lock, just before the commit, and the statement then fails
// with SQLITE_CONSTRAINT_COMMITHOOK. The table layer's own connections
// look further, at the commit and once it returned (TableFile).

#include <QString>
#include <chrono>

struct sqlite3;

namespace db {

// How a connection reaches its file.
enum class Access {
    ReadWrite,  // an existing file, for reading and writing (read-only when the system allows no more)
    ReadOnly,   // an existing file, for reading
    Create,     // for reading and writing; the file is made when missing
    Memory,     // no file: a database in memory (the path is not used)
    // An existing file a hold of this program keeps every writer out of
    // (TableWriteHold), for reading by another thread than the hold's: the
    // connection takes no lock of its own, reads the file by a handle of
    // its own, and lets the hold's locks stay when it closes.
    Held,
};

// Whether a lock held by another connection is waited for (the busy
// time-out), or answered at once (a probe that must not hold the user up).
enum class Wait { ForLocks, Never };

// Opens `path` and sets the connection up. The connection, or nullptr with
// nothing left open; the engine's result code in *rc either way when asked.
// Names that SQLite reads as URIs ("file:...?mode=ro") work in ATTACH on it.
sqlite3* Connect(const QString& path, Access access, Wait wait = Wait::ForLocks, int* rc = nullptr);

// The same for a file of a file system of the layer's own (`vfs`, which its
// owner has registered), by the name that file system knows it by.
sqlite3* ConnectThrough(const char* vfs, const QByteArray& name, Access access, int* rc = nullptr);

// The cause of a failed open or statement in a few Dutch words, for the
// messages, in the words of EngineFailureText ("de schijf is vol").
QString ConnectCause(int rc);

// The set-up Connect gives, for a connection made otherwise.
void ConfigureConnection(sqlite3* db);

// True when the file the connection has open as `schema` ("main", or an
// attached file's name) no longer has the name it was opened by. One look
// at the name.
bool HasMoved(sqlite3* db, const char* schema);

// Busy time-out of every connection opened from now on (default 5000 ms).
int BusyTimeout();
void SetBusyTimeout(int ms);

// How long a wait for another program's lock pauses before it tries again.
inline constexpr std::chrono::milliseconds kLockRetry{2};

// Sets the connection to wait for a lock held elsewhere for `ms` (0: not
// at all), trying again every kLockRetry, as every connection Connect
// makes waits for the busy time-out.
void WaitForLocks(sqlite3* db, int ms);

// The same wait with a say of its own at each try again: `again(arg,
// tries)` (tries counted from 0 for each wait) does what the waiter does
// before it waits, and false ends the wait at once: the statement is
// refused as locked.
struct LockWait {
    int ms = 0;
    bool (*again)(void* arg, int tries) = nullptr;
    void* arg = nullptr;
};
// `wait` must stay while the connection waits so.
void WaitForLocks(sqlite3* db, const LockWait* wait);

}  // namespace db
