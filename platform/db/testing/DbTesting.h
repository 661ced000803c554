#pragma once

// Helpers for tests of the table layer and its callers: another program
// holding a table file, SQLite's own checks of a file, and a process that
// dies at a chosen moment of a commit.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

struct sqlite3;

namespace db {
class TableFile;
}

namespace db::testing {

// Writes of rows by row number with no look at what they hold, as the
// layer makes them once it checked: for tests that set rows up or write
// set-wise without a walk.
struct RowWriter {
    static void UpdateRows(TableFile& file, const std::vector<qint64>& rowids, const QStringList& columns,
                           const QVariantList& values);
};

// Another program holding the file: a connection of its own with a read
// transaction open (readers keep writers from committing), a write lock
// (BEGIN IMMEDIATE: keeps other writers from starting) or the lock of a
// commit under way (BEGIN EXCLUSIVE: keeps readers out as well).
class OtherProgram {
public:
    enum Hold { Reading, Writing, Committing };
    OtherProgram(const QString& path, Hold hold);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void Release();

private:
    sqlite3* conn_ = nullptr;
};

// Another workstation's program writing to the file: a connection of its
// own, kept open, that never waits for a lock.
class SecondWriter {
public:
    explicit SecondWriter(const QString& path);
    ~SecondWriter();
    SecondWriter(const SecondWriter&) = delete;
    SecondWriter& operator=(const SecondWriter&) = delete;
    // Runs one statement with `values` bound (numbers, texts, none); false
    // when a lock held elsewhere keeps it out. Throws on any other failure.
    bool Write(const QString& sql, const QVariantList& values = {});
    long long LastRowid() const;

private:
    sqlite3* conn_ = nullptr;
};

// Another workstation's program that runs `sql` on the file, in another
// process, in the moment a db::RowWrites of this process is about to write:
// between a walk's read of the rows and its write. Once; stops with the object.
class WriteBeforeRowWrites {
public:
    WriteBeforeRowWrites(const QString& path, const QString& sql);
    ~WriteBeforeRowWrites();
    WriteBeforeRowWrites(const WriteBeforeRowWrites&) = delete;
    WriteBeforeRowWrites& operator=(const WriteBeforeRowWrites&) = delete;
    bool Ran() const { return ran_; }
    // What the other process said: "" when its write went well.
    const QString& Said() const { return said_; }

private:
    bool ran_ = false;
    QString said_;
};

// What `f` says when the table layer refuses it (DbError); "" when it goes through.
QString Refusal(const std::function<void()>& f);

// Runs SQL on the file through a connection of its own, as another program would.
void RunSql(const QString& path, const char* sql);
// The same in another process (SQLite's own shell); "" when it went well,
// else what the shell said.
QString RunSqlInOtherProcess(const QString& path, const QString& sql);
// The same for each of `lines` in turn, the shell's commands (".filectrl
// chunk_size 1048576") among them, in one run of the shell.
QString RunSqlInOtherProcess(const QString& path, const QStringList& lines);
// Makes the file's header say what an SQLite older than 3.7.0 leaves when
// it writes to a file a newer one wrote before: it counts its commits (the
// change counter at offset 24) but keeps neither the page count (28) nor
// the counter that count was kept for (92), which stay as they were in
// `before`, the file's first 100 bytes as the newer engine left them.
void KeepHeaderCountsOf(const QString& path, const QByteArray& before);
// What a query on the file gives, read through a connection of its own:
// one line per row, the columns joined by '|' (no value: "").
QString Rows(const QString& path, const char* sql);
// Gives the file's table a CHECK constraint `name`: from then on every row
// written must meet `condition` (SQL over the table's columns). A rule in
// the table's own declaration, as another program could have made it.
void AddCheck(const QString& path, const char* name, const char* condition);
// Changes the statement that made the object `name` (the table "data", an
// index) in place, as a hand with another program could: `from` replaced by
// `to` in its stored text. The rows and index entries stay as they were.
void RewriteSchema(const QString& path, const char* name, const char* from, const char* to);
// A table file of `size` bytes made from SQLite's file format by hand: its
// 100-byte header with 4096-byte pages and `pageCount` pages, page 1 an
// interior table page without cells whose right child is page `child`, and
// zeros after it.
QByteArray InteriorFirstPage(qint64 size, quint32 pageCount, quint32 child);
// The same without waiting for a lock: false when a lock held elsewhere
// keeps the write out (the write is then not made).
bool TryWrite(const QString& path, const char* sql);
// "ok" when PRAGMA integrity_check finds the file sound, else its findings.
QString IntegrityCheck(const QString& path);
// The rows of the file's table, counted by a connection of its own.
long long RowCount(const QString& path);

// A rollback journal of the table `table` as the engine writes one in a
// commit over several files: its header (no page to put back, the file's
// size as it is), then the record naming the commit's super-journal `super`
// at its end (none when empty).
QByteArray JournalNaming(const QString& table, const QByteArray& super);
// The number of the first page of the file's table "data" (1-based; pages are 4096 bytes).
int DataRootPage(const QString& path);

// Where a process is made to die during a commit.
enum class CrashPoint {
    TableSynced,     // right after the n-th table file's pages reached the disk
    JournalDeleted,  // right after the n-th rollback journal was removed (a single file's commit point)
    SuperJournalSynced,  // right after the super-journal of a commit over several files reached the disk,
                         // before any journal names it
};
constexpr int kCrashExitCode = 86;
// From now on, every connection opened in this process ends the process
// with kCrashExitCode at that point. Meant for a forked child.
void ExitAt(CrashPoint point, int n);
// The same, but the process is killed there (SIGKILL), as a user or the
// system kills a program.
void KillAt(CrashPoint point, int n);

}  // namespace db::testing
