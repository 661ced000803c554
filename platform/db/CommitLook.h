#pragma once

// The file system every connection of the table layer opens its files
// through: SQLite's own, with these added. At the end of a commit, once the
// commit is whole and before the engine lets go of its lock (no other
// program can have written then), the header of each table file the commit
// wrote and the file's size are noted; the layer asks for them afterwards
// (TableFile's look at its commit). Every file the engine opens is judged
// as the one file it opened: a regular one, opened without blocking, a
// journal's or log's not through a link; what is refused beside a table is
// noted for the layer's message. A super-journal is opened, read and
// removed only under the rules below. Inside the table layer only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/stat.h>

#include "platform/db/Errors.h"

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

// What the file system refused to open beside a file a connection has open
// (its journal or its log), since it was last asked: the file refused and
// why. Nothing where it refused nothing, or opened that file since.
struct Refused {
    QString table;  // the file the connection has open
    QString path;   // the file beside it that was refused
    InTheWay why = InTheWay::Nothing;
};
Refused RefusedBeside(sqlite3* conn);

// ---- Super-journals -------------------------------------------------------
// A commit over several files (the files attached to one connection) first
// writes a super-journal beside its main file, "<main file>-mj" and nine
// hexadecimal digits, holding the names of the journals of its files; each
// journal names it at its end. The engine, playing a journal back, opens the
// super-journal it names, reads it whole, opens each journal it names and
// removes it once none names it; the start's clean-up removes those a killed
// commit left. Both keep to the rules below: a super-journal is one of its
// table's own folder, under a name the engine gives one, of at most
// kSuperJournalMost bytes, naming only journals of tables in that folder.
// The program's own commits keep to this: a commit that goes through a
// super-journal joins files of one folder only (AttachedFiles::Begin refuses
// others), so a commit killed halfway always leaves journals the next open
// plays back.

// Some files of a commit over at most all the tables one program opens.
constexpr qint64 kSuperJournalMost = 64 * 1024;

// Whether `fileName` (no folder) is a name the engine gives a super-journal.
bool SuperJournalName(const QString& fileName);

// The super-journal a rollback journal names at its end, as the engine
// reads it: read with `readAt` from a journal of `size` bytes, or from the
// file `journal` (opened as fs::PlainFile opens one). Empty when it names
// none.
QByteArray SuperJournalNamedIn(qint64 size, const std::function<QByteArray(qint64 offset, qint64 n)>& readAt);
QByteArray SuperJournalNamedIn(const QString& journal);

// How far a table named by a super-journal is looked at: by its name only
// (lstat: a regular file or nothing), or its first bytes too (opened and
// read). Only a caller that holds no lock of any table opens one: closing a
// descriptor of a file ends every lock this process holds on it.
enum class Look { Name, Header };

// Whether `table`, in the folder `folder` (by its device and inode), may be
// a table a super-journal of that folder names: it lies there (not below,
// not elsewhere), and under its name is nothing, or a regular file (looked
// at with Look::Header: one that is empty or begins as every table does).
bool TableBeside(const QString& table, const struct stat& folder, Look look);

// A super-journal of the engine's making as found: the file (by its device
// and inode) and the journals it names.
struct SuperJournal {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    QStringList journals;
};

// The super-journal under `path`, read from the file itself, never through
// a link: a plain file of at most kSuperJournalMost bytes under a
// super-journal's name that holds the absolute names of rollback journals,
// each ended by a NUL, each of a table in its own folder (TableBeside).
// Nothing for any other file: one that names a file elsewhere is no matter
// of this folder's, and nothing it names is opened.
std::optional<SuperJournal> ReadSuperJournal(const QString& path, Look look);

}  // namespace db::detail
