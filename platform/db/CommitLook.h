#pragma once

// The file system every connection of the table layer opens its files
// through: SQLite's own, with one thing added. At the end of a commit,
// once the commit is whole and before the engine lets go of its lock (no
// other program can have written then), the header of each table file the
// commit wrote and the file's size are noted; the layer asks for them
// afterwards (TableFile's look at its commit). Inside the table layer only.

#include <QByteArray>

struct sqlite3;

namespace db::detail {

// The name of the file system, for sqlite3_open_v2; registered with the
// engine the first time it is asked for.
const char* WatchingVfs();

// What the file the connection has open as `schema` looked like at the
// end of its last commit, under the commit's lock.
struct CommitLook {
    bool seen = false;      // false: no commit of the file ended since ForgetCommitLook
    QByteArray header;      // its first 100 bytes
    qint64 size = -1;       // its size in bytes
};
CommitLook LookAtLastCommit(sqlite3* conn, const char* schema);
// Forgets what was seen, before a commit is begun.
void ForgetCommitLook(sqlite3* conn, const char* schema);

}  // namespace db::detail
