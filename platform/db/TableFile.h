#pragma once

// One table file on disk: an SQLite file that holds the rows of one table
// in the table "data" and its own declaration (fields and indexes). All
// datasets of one file in this process share one TableFile.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/RowEdit.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlText.h"
#include "platform/fs/TempName.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// A prepared statement, reset when the wrapper goes; one of its own
// (`owned`) is finalized instead.
class Stmt {
public:
    Stmt(sqlite3* db, sqlite3_stmt* st, const QString& file, bool owned = false)
        : db_(db), st_(st), file_(file), owned_(owned) {}
    Stmt(Stmt&& o) noexcept : db_(o.db_), st_(o.st_), file_(o.file_), owned_(o.owned_), texts_(std::move(o.texts_)) {
        o.st_ = nullptr;
    }
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    void Bind(int index, const QVariant& v);  // 1-based; values in storage form
    void BindAll(const QVariantList& values);
    bool Step();                               // true while a row is there
    void Reset();                              // ends the read; binds stay
    int ColumnCount() const;
    QVariant Column(int i) const;              // storage form: null, qint64, double, QString
    // The value a record buffer holds for a stored field of type `t`: a
    // text field's stored value as it is (empty text for none), any other
    // field's typed value (FromStorage).
    QVariant FieldValue(int i, FieldType t) const;
    // The same value put in `into`; a text goes into the text `into` holds
    // when no one else shares it, so that reading row after row into one
    // buffer does not allocate a text per field per row.
    void ReadFieldValue(int i, FieldType t, QVariant& into) const;
    qint64 Int64(int i) const;
    double Double(int i) const;
    bool IsNull(int i) const;
    // What the column holds: no value, a text, or another value.
    enum class Kind { Null, Text, Other };
    Kind KindOf(int i) const;
    // A text value as SQLite holds it (UTF-8), valid until the next step;
    // for a column that holds a text.
    QByteArrayView Text(int i) const;
    // What the column holds and, for a text, the text as Text gives it.
    Kind Look(int i, QByteArrayView* text) const;
    // The column's value as the engine holds it, valid until the next step.
    RawValue Raw(int i) const;

private:
    // The texts bound in this use, copied once into memory of our own that
    // lives until the statement lets go of them (SQLite then need not copy
    // each one into a buffer of its own); taken from a pool of the thread,
    // so that a run of binds allocates nothing.
    struct TextArena;
    struct ArenaBack {
        void operator()(TextArena* a) const noexcept;
    };
    char* KeepRoom(qsizetype n);
    static std::vector<std::unique_ptr<TextArena>>& ArenaPool();

    sqlite3* db_;
    sqlite3_stmt* st_;
    QString file_;
    bool owned_ = false;
    std::unique_ptr<TextArena, ArenaBack> texts_;  // let go after the destructor cleared the binds
};

enum class ChangeOp { Insert, Update, Delete };

// Groups reads under one lock per file. While a ReadScope lives, the
// reading statements of a file (TableFile::Read) share one read
// transaction, which ends with the outermost scope, before the file is
// written, and always when an error leaves the scope. Scopes are meant for
// short reading work, never around a wait for the user: another program
// cannot commit to a file while it is being read.
//
// While the program handles an event of its running event loop, a read
// transaction also stays open past its statement or scope, so the reads of
// one event (a lookup per row, a refresh with its details) share one lock.
// It ends before the event loop waits again, after a short while of reading
// outside a scope (so a long run of reads lets other programs commit in
// between), before the file is written, and at TableFile::EndReads. While
// the locks of a scope or an event are held no other connection can commit
// to those files, so what they read together is one state of them all.
//
// A read that has to wait for another program's lock (a commit under way)
// keeps the reads before it: they hold that state. Where the writer it
// waits for waits in turn for one of them (a transaction over two files,
// in its commit, holding the one the read waits for), neither could go on:
// the read is then refused at once, naming the lock, and the reads before
// it stay until the scope or the event ends, so the writer goes on then.
// What is not a read waits otherwise: a save, a transaction, a commit over
// several files, a hold of a table and a backup's read of committed bytes
// first let go of every read this program keeps (SQLite's own rule for a
// reader that wants to write): else the writer could wait for one of them.
// The event's next read takes its lock anew and sees what was written
// meanwhile; a scope whose reads went so refuses its further reads,
// naming the lock that was waited for, for they would be of another state.
// A save that waited so is saved and said so all the same: placing a
// cursor on its row, which would read, waits for the cursor's next use.
class ReadScope {
public:
    ReadScope();
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    int uncaught_;
};

class AttachedFiles;
class BatchMove;
struct SchemaVerdict;
namespace testing {
struct RowWriter;
}

class TableFile {
public:
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // Opens (or shares) the table file `fileName` in `folder` ("" = the current
    // folder). Throws DbError naming the file when it is missing, not a table
    // of this system, or damaged.
    static std::shared_ptr<TableFile> Open(const QString& folder, const QString& fileName);

    // File operations on closed tables. Create, Remove and Rename first let
    // SQLite settle what a killed writer left beside a table they replace,
    // remove or move (its journal goes back into that table), and hold the
    // table meanwhile: a table another program is writing to is refused
    // with the lock message. Killed at any moment they leave the old table
    // or the new one, whole, and no journal beside a table that is not its own.
    static QString ResolvePath(const QString& folder, const QString& fileName);  // case-insensitive
    static bool Exists(const QString& folder, const QString& fileName);
    static void Create(const QString& folder, const TableDef& def);  // replaces an old file
    static void Empty(const QString& folder, const QString& fileName);
    static void Remove(const QString& folder, const QString& fileName);
    static void Rename(const QString& folder, const QString& fileName, const QString& newName);
    // The work file a Create builds the new table in, beside the table (%1
    // is the table's file name), held until it has taken the table's name.
    static const fs::TempName& CreateWorkName();  // "%1.XXXXXXXX.tmp-create"
    // Removes from `folder` what killed runs of this layer leave and nothing
    // else needs: tables a Create did not finish (of CreateWorkName, and
    // "<table>.tmp-create" of earlier builds for the file names of `tables`,
    // with their journals) and
    // super-journals of commits over several files (SQLite's own, by their
    // content, never a link) whose commit is over and that no hot journal
    // names any more. Left alone while another program may still be at work
    // on them. For the start, before the tables are opened.
    static void RemoveLeftovers(const QString& folder, const QStringList& tables = {});
    // Tests only: called at each step of Create, Remove and Rename ("made":
    // the work file of Create is made and held; "built": the new table is
    // whole beside the old one; "held": a table is settled and held;
    // "moved": the file is replaced, renamed or gone), as a wait for another
    // program begins ("waiting"), as a statement met a file that is no
    // longer the table ("met another file"), and as a table file is opened,
    // its first page looked at, before its first lock ("opened"); an empty
    // function to stop.
    static void ObserveSteps(std::function<void(const char* step)> observer);
    static TableDef ReadDef(const QString& folder, const QString& fileName);
    static bool FieldExists(const QString& folder, const QString& fileName, const QString& field);
    static bool IsOpen(const QString& path);
    // True when the file can be saved to: it opens for writing and its folder
    // takes the rollback journal. Cheap; for the check at start.
    static bool IsWritable(const QString& folder, const QString& fileName);

    // Scratch tables are work tables the program fills and makes anew: their
    // writes skip the durable sync (synchronous OFF), so filling them costs
    // no disk flush per row. Their rollback journal stays on disk, so a killed
    // program still leaves them whole; only a power loss may cost one.
    // File names (wildcards * and ? allowed, case-insensitive) that open as
    // scratch from now on, in every folder; also applies to files of those
    // names that are open already.
    static void AddScratchNames(const QStringList& patterns);
    static bool IsScratchName(const QString& fileName);
    // Busy time-out of every connection opened from now on (default 5000 ms).
    static void SetBusyTimeout(int ms);
    // Ends every read transaction of this process: before another connection
    // of this process writes to a table file that may be open here.
    static void EndReads();
    // The same for a wait of what is not a read (see ReadScope), `waiting`'s
    // own read left alone: a scope whose reads go so refuses its further
    // reads, naming `locked`, the table whose lock is waited for (where it
    // is not known, the table it reads).
    static void LetReadsGoFor(const QString& locked, const TableFile* waiting = nullptr);

    const QString& Path() const { return path_; }
    QString DisplayName() const;
    const TableDef& Def() const { return def_; }
    // True when this file opened for writing and its folder takes a journal.
    bool Writable() const;
    // Switches this open file to scratch mode or back to durable writes.
    // Not while it is inside a transaction.
    void SetScratch(bool on);
    bool Scratch() const { return scratch_; }

    // SQL names this file's table `data` (and may use its other tables by
    // name). While the file takes part in a transaction over several files,
    // `data` is qualified with the file's schema on the shared connection.
    Stmt Prepare(const QString& sql);
    // A reading statement: inside a ReadScope it joins the file's read transaction.
    Stmt Read(const QString& sql);
    // A reading statement of its own, not shared with any other reader, for
    // a read that steps through many rows (see db::Reader).
    Stmt ReadOwn(const QString& sql);
    void EndRead();
    void Exec(const QString& sql);

    // Writes; values are in storage form and match `columns`. A row already
    // there is written by a cursor's edit (RowEdit) or, for many rows that a
    // walk read, by RowWrites: each checks that the row is still the one read.
    qint64 Insert(const QStringList& columns, const QVariantList& values);
    void DeleteAll();

    // Transactions (nestable; only the outermost commits).
    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const { return txDepth_ > 0; }
    // For a write of many rows: its pages stay in memory until the commit
    // writes them, rather than being spilled to the file halfway (which
    // costs an extra sync of the journal). When the transaction ends (or the
    // write outside one is saved) the file is back at SQLite's usual cache,
    // so it does not keep those pages for as long as the program runs. A
    // scratch table writes its pages out halfway without a sync, so it keeps
    // the usual cache throughout.
    void HoldPagesUntilCommit();
    // The schema of this file on the connection in use: "main", or the name
    // it is attached under during a transaction over several files.
    const QString& SchemaName() const { return schema_; }

    // Change tracking for the cursors: a generation that grows with every
    // write, and the recent changes so cursors can follow without rereading.
    uint64_t Generation() const { return gen_; }
    // Notices writes by other connections and processes. Inside a read or
    // write transaction the file is looked at once, when it starts: no one
    // else commits while it lasts, so later calls cost nothing.
    void Sync();
    // The same only where a read lock can be held for it (inside a read
    // scope or an event; see ReadScope), so that it costs one look per lock.
    // Outside, nothing is looked at: for rows a cursor keeps between reads.
    void SyncInRead();
    // True when the file can be read now at once: a read scope whose reads
    // a save's wait let go would refuse the read, and a file a tool keeps in
    // WAL mode would first be waited for to take it back. What only follows
    // a save (placing a cursor on its row) is then left to a later read.
    bool ReadableNow() const;
    // How many times Sync found that another connection had written, and
    // the generation at which it last did (0: never).
    uint64_t OtherWrites() const { return otherWrites_; }
    uint64_t OtherWriteGen() const { return otherGen_; }
    struct Change { uint64_t gen; qint64 rowid; ChangeOp op; };
    // The changes after `since`, or false when they are no longer known.
    bool ChangesSince(uint64_t since, std::vector<Change>* out) const;
    void InvalidateAll();

    // The rows that cursors of this program are editing (see RowEdit), and
    // what this program deleted lately.
    HeldRows& Held() { return held_; }
    const HeldRows& Held() const { return held_; }

    [[noreturn]] void Fail(int rc, const QString& what) const;

    // Another program may put another file under this table's name (make
    // the table anew, rename another table onto it) or remove it. Each time
    // a lock is taken (a read transaction, a write) the file under the name
    // is compared with the one open here, by its device and inode: one look
    // at the name per lock. When it is another file, this one is opened in
    // its place, as after another program's write (InvalidateAll); a change
    // that was pending (a row being edited, or a write that met the new
    // file) is refused, naming the table as replaced, and nothing is ever
    // written into the file that lost the name: a commit looks at the name
    // once more while it holds the write lock (see Connection.h) and is
    // refused when the name changed hands meanwhile. While a row read from
    // the old file is being edited, every use of the table says so, until
    // the edit is given up; the next lock then opens the new file. A table
    // of another layout, or none, is named in Dutch at every use until the
    // table is opened anew.
    //
    // Another program may also copy another table over this one in place
    // (the same file, new content). The engine sees that only by the
    // counters in the file's header; where those are the same, it would
    // write on from what it keeps of the old content. So each lock also
    // reads the file's first page (its header and the tables' declarations)
    // from the file itself, past the engine's cache, and compares it with
    // the one judged when the file was opened, leaving out the counters that
    // every commit moves. When it differs the file is opened anew and judged
    // as Open judges: a table of another layout is refused as above; one of
    // the same layout is taken as after another program's write (an edit
    // under way is then checked as RowEdit checks it). A copy whose first
    // page and counters are those of the table it replaces cannot be told
    // from it.
    //
    // A commit looks at the file it goes into twice: while it holds the
    // write lock, before anything is written (the file under the name and
    // its first page, as at each lock; inside a transaction, where nobody
    // else commits, the counters of the header as well, as they were when
    // the transaction took the lock), and once more when the commit has
    // returned. Where the name changed hands or the file was copied over
    // meanwhile, the change is not reported saved: the first look refuses
    // the commit and nothing is written; the second comes too late to stop
    // it and says that the change is not in the table under the name. The
    // second look also reads the header's change counter and page count
    // from the file itself: a copy from before the commit, put over the file
    // while the commit wrote or synced it, leaves an older counter (or a
    // header that counts more pages than the file holds). A copy that lands
    // while the commit writes its pages, and whose header the commit then
    // writes over, cannot be told from the change.
    //
    // The message of a change refused because the table was replaced.
    static QString ReplacedMessage(const QString& path);
    // What Open says of the file under `path` now, where it opens no table
    // of this system (an empty file, another kind of file); nothing where
    // it does, or where another program holds it.
    static std::optional<DbError> OpenRefusal(const QString& path);
    // The error of a change refused because the table under `path` was
    // replaced: Open's refusal where the name now holds no table of this
    // system, else ReplacedMessage.
    static DbError ReplacedError(const QString& path);
    // Tests only: called after each look at the file under the name that
    // found it as it was (at a lock, before a write outside a transaction);
    // an empty function to stop.
    static void ObserveLooks(std::function<void()> observer);

private:
    friend class AttachedFiles;
    friend class Transaction;
    // The writes by row number: only for those that checked the row first.
    friend class RowEdit;
    friend class RowWrites;
    friend class BatchMove;
    friend struct testing::RowWriter;
    void Update(qint64 rowid, const QStringList& columns, const QVariantList& values);
    // The same values written to many rows, set-wise.
    void UpdateRows(const std::vector<qint64>& rowids, const QStringList& columns, const QVariantList& values);
    void Delete(qint64 rowid);
    TableFile(const QString& path);
    // The file opened and judged, not yet shared.
    static std::unique_ptr<TableFile> Load(const QString& path);
    void OpenConnection();
    void ApplyJournalMode(sqlite3* conn, const QString& schema);
    [[noreturn]] void FailWith(int rc, const QString& what, const QString& detail) const;
    void EnsureCommitted();
    // Back to the usual cache after HoldPagesUntilCommit, once no transaction is open.
    void ReleaseHeldPages();
    int RunControl(const QString& sql);
    void BeginRead();
    bool LockedByOther();
    // Moves the reads and writes to `conn`, where the file is attached as `schema`.
    void Join(AttachedFiles* group, sqlite3* conn, const QString& schema);
    // Back to the own connection, after the shared transaction committed or
    // not. The data version of the own connection is taken anew.
    void Leave(bool committed);
    // Another program wrote: what is kept of the file is no longer known good.
    void NoteOtherWrite();
    // Sync once a transaction ended, saved or not: what that look finds is
    // no part of the transaction's answer. Where it cannot be made now (a
    // tool keeps the file in WAL mode, whose taking back would wait; a
    // lock), what is kept of the file is taken as changed by another
    // program, and the next lock looks again.
    void SyncAtEnd();
    void LoadDef();
    // Open's refusal of a file its judge found no sound table of this system.
    static DbError RefusalOf(const SchemaVerdict& verdict, const QString& path);
    void Note(qint64 rowid, ChangeOp op);
    void CheckVersion();
    // The identity of the file the connection has open, looked at by the name.
    void NoteIdentity();
    // The first page of the file the connection has open, as it is now.
    void NoteFirstPage();
    // What the name holds, against the file open here: the same file as it
    // was (one stat and one read of the first page), the same file with
    // another first page, or another file (or none).
    enum class Under { Same, ChangedInPlace, Replaced };
    Under LookAtName();
    // Opens the file that now has the name in place of the one open here,
    // under the same lock (read or write) as before, and looks at its
    // version. Throws the refusal where a change would meet a new file,
    // and says in Dutch when the name holds a table of another layout, or none.
    void FollowReplacement(Under under, bool writeComing = false);
    // Where another program turned the file open here to WAL mode: takes it
    // back to the rollback journal on the own connection, ending its read
    // or transaction first. Throws, naming WAL mode, where that cannot be
    // done now; `atOnce`: tries once, without waiting for another program
    // that keeps the file in WAL mode, and says false where it stays so.
    bool LeaveToolsWal(bool atOnce = false);
    // After this program's own SQL (Exec), once it is saved or not: the
    // first page it may have changed is taken as this program's.
    void TakeOwnFirstPage();
    // Before a write outside a transaction.
    void CheckBeforeWrite();
    // The look of a commit at the file it goes into on `conn`, where it is
    // `schema` (see ReplacedMessage): the file under the name is still the
    // one the connection has open and the one opened here, with the first
    // page judged (unless this program's own SQL may have changed it).
    Under LookAtCommit(sqlite3* conn, const char* schema);
    // The same while the commit holds the write lock, before it writes:
    // with the header's counters as the transaction found them, where it
    // noted them and nothing of it was written to the file yet.
    bool ChangedBeforeCommit(sqlite3* conn, const char* schema);
    // Notes the header's counters once the transaction holds the write lock.
    void NoteLockedHeader(sqlite3* conn, const char* schema);
    // At the commit hook: the change counter the commit is to write into
    // the file's header, where it writes the file at all.
    void NoteCounterToWrite(sqlite3* conn, const char* schema);
    // Once the commit returned: true when the file's header, read past the
    // engine's cache, is not the one the commit wrote nor a later one (a
    // copy of the table from before the commit put over it while the commit
    // wrote it), or counts more pages than the file holds.
    bool CountersBehindCommit(sqlite3* conn, const char* schema);
    // Once the commit returned: true when it went into a file that is not
    // the one under the name, or the file under the name was copied over
    // while the commit wrote it. The change is then taken as not saved.
    bool LostAtCommit(sqlite3* conn, const char* schema) {
        const bool behind = CountersBehindCommit(conn, schema);
        return LookAtCommit(conn, schema) != Under::Same || behind;
    }
    // The commit hook of the own connection.
    static int CommitHook(void* file);
    void WatchCommits();
    // The own connection's wait for another program's lock: a write's lets
    // go of the other files' reads first; a read's keeps them, and ends
    // where the writer it waits for waits for one of them (see ReadScope).
    void WaitAsTheLayerWaits();
    static bool OwnWait(void* file, int tries);
    // True when the writer that keeps this file's read out waits for a
    // read this program keeps on another file.
    bool WriterWaitsForOtherReads() const;
    // The refusal of a read in a scope whose reads a wait let go.
    void RefuseReadOfALostScope() const;
    LockWait lockWait_;
    // While it lives, the own connection's waits are those of a write.
    struct Writing {
        TableFile* f;
        bool was;
        explicit Writing(TableFile* file) : f(file), was(file->writing_) { f->writing_ = true; }
        ~Writing() { f->writing_ = was; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
    };
    bool writing_ = false;
    // A transaction's end, saved or not: what it kept for its commit goes.
    void ForgetLockedHeader() { lockedHeader_.clear(); }
    int WriteRow(qint64 rowid, const QStringList& columns, const QVariantList& values);

    QString path_;
    sqlite3* own_ = nullptr;   // this file's own connection
    sqlite3* conn_ = nullptr;  // the connection in use: own_, or that of a transaction over several files
    QString schema_ = QStringLiteral("main");
    AttachedFiles* group_ = nullptr;
    bool scratch_ = false;
    TableDef def_;  // without fields until the file is judged (LoadDef)
    // Statements by their SQL text, kept as given (no conversion per use).
    std::unordered_map<QString, sqlite3_stmt*> stmts_;          // prepared on conn_
    QStringList insertColumns_;
    QString insertSql_;
    QStringList updateColumns_;
    QString updateSql_;
    std::unordered_map<QString, sqlite3_stmt*> ownStmts_;       // of own_, kept while joined
    uint64_t gen_ = 1;
    uint64_t logFloor_ = 1;  // changes at or below this generation are not in the log
    std::deque<Change> log_;
    int64_t dataVersion_ = -1;
    bool versionKnown_ = false;  // dataVersion_ holds for the transaction that is open
    uint64_t otherWrites_ = 0;
    uint64_t otherGen_ = 0;
    HeldRows held_;
    int txDepth_ = 0;
    bool holdPages_ = false;  // the cache is raised until the transaction ends
    bool readTx_ = false;
    std::chrono::steady_clock::time_point readSince_;
    uint64_t readScope_ = 0;  // the outermost read scope the read serves (0: none)
    // The statements used last, by the address of their SQL text: a cursor
    // passes the same text each time, so most statements are found without
    // hashing it. A slot holds its text, so the address stays that text's.
    struct Recent { QString sql; sqlite3_stmt* st = nullptr; };
    std::array<Recent, 16> recent_;
    void ForgetRecent() { recent_.fill(Recent{}); }
    // A file by its device and inode; none (0, 0) for a name that holds no file.
    struct FileId {
        quint64 device = 0, inode = 0;
        bool operator==(const FileId&) const = default;
    };
    QByteArray nativePath_;  // path_ as the system takes it
    FileId fileId_;          // the file the connection has open
    // Its first page as judged (the bytes every commit moves left out), and
    // the page size it was read with.
    QByteArray firstPage_;
    int firstPageSize_ = 0;
    QByteArray pageNow_;     // the first page as last read, its room kept for the next read
    // The header's counters when the open transaction took the write lock,
    // the connection it holds it on and how many pages that connection had
    // spilled to its files then (empty: not noted).
    QByteArray lockedHeader_;
    sqlite3* lockedConn_ = nullptr;
    int lockedSpills_ = 0;
    // The change counter the commit under way writes (none: it writes nothing, or no commit is under way).
    std::optional<quint32> counterToWrite_;
    bool ownSql_ = false;    // Exec ran since the first page was taken
    FileId refusedId_;       // a file under the name that cannot take this one's place
    QByteArray refusedPage_;  // its first page, where it is the file open here changed in place
    bool refusedKnown_ = false;
    QString refusal_;
    // A connection to a file that lost its name, kept while one of its
    // statements is still being stepped.
    struct Retired {
        sqlite3* conn = nullptr;
        std::vector<sqlite3_stmt*> stmts;
        Retired() = default;
        Retired(Retired&& o) noexcept : conn(std::exchange(o.conn, nullptr)), stmts(std::move(o.stmts)) {}
        Retired& operator=(Retired&& o) noexcept {
            std::swap(conn, o.conn);
            std::swap(stmts, o.stmts);
            return *this;
        }
        ~Retired();
        bool Busy() const;
    };
    std::vector<Retired> retired_;
};

// Storage form of a typed value and back.
QVariant ToStorage(FieldType t, const QVariant& typed);
QVariant FromStorage(FieldType t, const QVariant& stored);

// The tables the program opens by their names, made known by their owner
// (the schema catalogue) as the program loads; `names` is asked once, when
// first needed. SQLite's files beside such a table ("<table>-journal",
// "-wal", "-shm") and the work file of an earlier build's Create
// ("<table>.tmp-create") are on the program's list of work names
// (fs::KnownWorkName), so that no archive unpacks one beside its table;
// beside any other name ("Reis-journal") they are the user's.
struct KnownTables {
    explicit KnownTables(QStringList (*names)());
};
// Whether the name is, in any case, one of those tables'.
bool IsKnownTable(const QString& fileName);

}  // namespace db
