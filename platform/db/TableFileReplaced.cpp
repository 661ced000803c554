// A table file that another program replaced or removed under its name
// while it is open here (see TableFile::ReplacedMessage in the header).

#include "platform/db/TableFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>

#include "platform/db/CommitLook.h"
#include "platform/db/Connection.h"
#include "platform/db/EngineFile.h"
#include "platform/db/SchemaJudge.h"
#include "platform/fs/PathText.h"

namespace db {

namespace {

bool SameLayout(const TableDef& a, const TableDef& b) {
    const auto sameField = [](const FieldDef& x, const FieldDef& y) {
        return x.name.compare(y.name, Qt::CaseInsensitive) == 0 && x.type == y.type && x.size == y.size &&
               x.required == y.required && x.minValue == y.minValue && x.maxValue == y.maxValue;
    };
    const auto sameIndex = [](const IndexDef& x, const IndexDef& y) {
        return x.name.compare(y.name, Qt::CaseInsensitive) == 0 && x.fields == y.fields && x.descending == y.descending &&
               x.caseInsensitive == y.caseInsensitive && x.unique == y.unique;
    };
    return std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(), sameField) &&
           a.primaryKey == b.primaryKey &&
           std::equal(a.indexes.begin(), a.indexes.end(), b.indexes.begin(), b.indexes.end(), sameIndex);
}

// The bytes of the header that every commit moves, left out of the first
// page as it is compared: the change counter, the page count and the free
// list (24-39: the engine compares these itself at each lock, and reads the
// file anew when they moved), and the counter and engine version of the
// last write (92-99).
void LeaveOutCounters(QByteArray& page) {
    for (qsizetype i = 24; i < 40 && i < page.size(); ++i) page[i] = 0;
    for (qsizetype i = 92; i < 100 && i < page.size(); ++i) page[i] = 0;
}

// The page size a header gives (bytes 16-17, big-endian, 1 for 65536), or 0
// where it gives none the engine knows.
int PageSizeOf(QByteArrayView header) {
    if (header.size() < 18) return 0;
    const int v = (int(uchar(header[16])) << 8) | int(uchar(header[17]));
    const int size = v == 1 ? 65536 : v;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 0;
}

// The first `size` bytes of the file the connection has open as `schema`,
// read from the file itself, past the engine's cache, into `into` (kept
// from one read to the next, so that a read allocates nothing); what lies
// past the file's end reads as zeros. Empty when the file cannot be read.
void ReadRaw(sqlite3* conn, const char* schema, int size, QByteArray& into) {
    sqlite3_file* file = nullptr;
    into.resize(size);
    if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods) {
        into.clear();
        return;
    }
    const int rc = file->pMethods->xRead(file, into.data(), size, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) into.clear();
}

// The same with the counters every commit moves left out.
void ReadStart(sqlite3* conn, const char* schema, int size, QByteArray& into) {
    ReadRaw(conn, schema, size, into);
    LeaveOutCounters(into);
}

// True when `now` is the first page `judged` with the file turned to WAL
// mode (the versions that write and read it, bytes 18 and 19, say 2): the
// same file and content, kept another way.
bool OnlyTurnedToWal(const QByteArray& now, const QByteArray& judged) {
    if (now.size() != judged.size() || !detail::SaysWal(now.constData(), now.size())) return false;
    return std::equal(now.begin(), now.begin() + 18, judged.begin()) && std::equal(now.begin() + 20, now.end(), judged.begin() + 20);
}

// Those counters of a header, as one run of bytes.
QByteArray CountersOf(const QByteArray& header) {
    return header.size() < 100 ? QByteArray() : header.mid(24, 16) + header.mid(92, 8);
}

// A number of the header, big-endian from byte `at`.
quint32 HeaderNumber(const QByteArray& header, int at) {
    return (quint32(uchar(header[at])) << 24) | (quint32(uchar(header[at + 1])) << 16) | (quint32(uchar(header[at + 2])) << 8) |
           quint32(uchar(header[at + 3]));
}

// How many pages the connection has written to its files in the middle of
// a transaction, its cache being full: a page written so may carry new
// counters before the commit.
int SpilledPages(sqlite3* conn) {
    int now = 0, highest = 0;
    return sqlite3_db_status(conn, SQLITE_DBSTATUS_CACHE_SPILL, &now, &highest, 0) == SQLITE_OK ? now : -1;
}

}  // namespace

QString TableFile::ReplacedMessage(const QString& path) {
    return QStringLiteral("Tabel %1 is vervangen door een ander programma; de wijziging is niet opgeslagen").arg(fs::Shown(path));
}

DbError TableFile::ReplacedError(const QString& path) {
    if (std::optional<DbError> refusal = OpenRefusal(path)) return *refusal;
    return DbError(GeneralError, ReplacedMessage(path), path);
}

namespace {

std::function<void()>& LookObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace

void TableFile::ObserveLooks(std::function<void()> observer) { LookObserver() = std::move(observer); }

TableFile::Retired::~Retired() {
    for (sqlite3_stmt* st : stmts) sqlite3_finalize(st);
    if (conn) sqlite3_close_v2(conn);
}

bool TableFile::Retired::Busy() const {
    return std::any_of(stmts.begin(), stmts.end(), [](sqlite3_stmt* st) { return sqlite3_stmt_busy(st) != 0; });
}

void TableFile::NoteIdentity() {
    nativePath_ = QFile::encodeName(path_);
    // The name's file, taken after SQLite opened it: SQLite then tells
    // whether its own file still has the name (should the name have changed
    // hands in between, the first lock opens the file that has it now).
    struct stat st {};
    if (::stat(nativePath_.constData(), &st) != 0) return;
    if (HasMoved(own_, "main")) return;
    fileId_ = {quint64(st.st_dev), quint64(st.st_ino)};
}

void TableFile::NoteFirstPage() {
    QByteArray header;
    ReadStart(own_, "main", 100, header);
    firstPageSize_ = std::max(100, PageSizeOf(header));
    firstPage_.clear();
    ReadStart(own_, "main", firstPageSize_, firstPage_);
}

void TableFile::TakeOwnFirstPage() {
    if (!ownSql_ || txDepth_ > 0) return;
    ownSql_ = false;
    NoteFirstPage();
}

TableFile::Under TableFile::LookAtName() {
    struct stat st {};
    const FileId now = ::stat(nativePath_.constData(), &st) == 0 ? FileId{quint64(st.st_dev), quint64(st.st_ino)} : FileId{};
    if (now == fileId_ && now != FileId{}) {
        QByteArray& page = pageNow_;
        ReadStart(own_, "main", firstPageSize_, page);
        if (page == firstPage_) {
            if (LookObserver()) LookObserver()();
            return Under::Same;
        }
        // Copied over in place by a table found unfit before: said again, without opening it anew.
        if (refusedKnown_ && now == refusedId_ && page == refusedPage_) throw DbError(NotATable, refusal_, path_);
        return Under::ChangedInPlace;
    }
    // A file under the name that was found unfit before: said again, without opening it anew.
    if (refusedKnown_ && now == refusedId_) throw DbError(now == FileId{} ? TableNotFound : NotATable, refusal_, path_);
    return Under::Replaced;
}

TableFile::Under TableFile::LookAtCommit(sqlite3* conn, const char* schema) {
    struct stat st {};
    const FileId now = ::stat(nativePath_.constData(), &st) == 0 ? FileId{quint64(st.st_dev), quint64(st.st_ino)} : FileId{};
    // The connection's own file by the name (a connection of a transaction
    // over several files attaches the file by its name anew), and the one
    // opened here.
    if (now == FileId{} || now != fileId_ || HasMoved(conn, schema)) return Under::Replaced;
    if (ownSql_) return Under::Same;
    ReadStart(conn, schema, firstPageSize_, pageNow_);
    // Turned to WAL mode by another program in the moment before the
    // commit took its lock: the commit goes into the log, and the file is
    // taken back to the rollback journal after it (see EnsureCommitted).
    return pageNow_ == firstPage_ || OnlyTurnedToWal(pageNow_, firstPage_) ? Under::Same : Under::ChangedInPlace;
}

void TableFile::NoteLockedHeader(sqlite3* conn, const char* schema) {
    QByteArray header;
    ReadRaw(conn, schema, 100, header);
    lockedHeader_ = CountersOf(header);
    lockedConn_ = conn;
    counterToWrite_.reset();
    lockedSpills_ = SpilledPages(conn);
}

bool TableFile::ChangedBeforeCommit(sqlite3* conn, const char* schema) {
    NoteCounterToWrite(conn, schema);
    if (LookAtCommit(conn, schema) != Under::Same) return true;
    // Under the write lock no other program commits: the counters are as
    // the transaction found them, unless this connection wrote pages out.
    if (lockedHeader_.isEmpty() || lockedConn_ != conn || lockedSpills_ < 0 || SpilledPages(conn) != lockedSpills_) return false;
    QByteArray header;
    ReadRaw(conn, schema, 100, header);
    return CountersOf(header) != lockedHeader_;
}

void TableFile::NoteCounterToWrite(sqlite3* conn, const char* schema) {
    counterToWrite_.reset();
    detail::ForgetCommitLook(conn, schema);
    // A commit writes the file only where the transaction changed a page,
    // and then it has its journal open.
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_JOURNAL_POINTER, &journal) != SQLITE_OK || !journal || !journal->pMethods)
        return;
    QByteArray header;
    ReadRaw(conn, schema, 100, header);
    // The engine counts on from the change counter it last read or wrote,
    // which under the write lock is the one on the file. A commit into the
    // log of a file in WAL mode leaves the file's header as it is.
    if (header.size() == 100 && !detail::SaysWal(header.constData(), header.size())) counterToWrite_ = HeaderNumber(header, 24) + 1;
}

bool TableFile::CountersBehindCommit(sqlite3* conn, const char* schema) {
    const std::optional<quint32> written = std::exchange(counterToWrite_, std::nullopt);
    const detail::CommitLook look = detail::LookAtLastCommit(conn, schema);
    if (!written) return false;
    // The header and size as the commit's end saw them, while it still
    // held its lock: no other program's commit can have come between, so
    // any counter but its own is that of a file put over it. A connection
    // of another file system looks now, after the lock went: a later
    // counter may then be another program's later commit.
    QByteArray header = look.header;
    sqlite3_int64 size = look.size;
    if (!look.seen) {
        ReadRaw(conn, schema, 100, header);
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
            file->pMethods->xFileSize(file, &size) != SQLITE_OK)
            return true;
    }
    if (header.size() < 100) return true;
    const quint32 counter = HeaderNumber(header, 24);
    if (counter != *written) return look.seen || qint32(counter - *written) < 0;
    // The header this commit wrote: the file holds every page it counts.
    return size < sqlite3_int64(HeaderNumber(header, 28)) * PageSizeOf(header);
}

int TableFile::CommitHook(void* arg) {
    TableFile* f = static_cast<TableFile*>(arg);
    try {
        return f->ChangedBeforeCommit(f->own_, "main") ? 1 : 0;
    } catch (...) {
        return 1;  // not looked at: not written
    }
}

void TableFile::WatchCommits() { sqlite3_commit_hook(own_, &TableFile::CommitHook, this); }

std::optional<DbError> TableFile::OpenRefusal(const QString& path) {
    // A connection of its own that never waits: the file may be held by
    // the very transaction that met it.
    sqlite3* conn = Connect(path, Access::ReadOnly, Wait::Never);
    if (!conn) return std::nullopt;
    const SchemaVerdict v = JudgeSchema(conn, {});
    sqlite3_close(conn);
    if (v.kind == SchemaVerdict::Sound || v.kind == SchemaVerdict::Locked) return std::nullopt;
    return RefusalOf(v, path);
}

void TableFile::CheckBeforeWrite() {
    if (txDepth_ > 0 || group_) return;
    if (const Under under = LookAtName(); under != Under::Same) FollowReplacement(under, true);
}

bool TableFile::LeaveToolsWal(bool atOnce) {
    QByteArray head;
    ReadRaw(own_, "main", 20, head);
    if (!detail::SaysWal(head.constData(), head.size())) return true;
    // The engine took this connection into WAL mode with the file at its
    // last lock, and a connection in WAL mode keeps every other one from
    // taking the file back to the rollback journal, this program's next
    // connection to it included: this one takes it back itself, outside any
    // transaction. A tool that still keeps the file in WAL mode is waited
    // for as a writer is.
    if (readTx_) EndRead();
    if (txDepth_ > 0 && !sqlite3_get_autocommit(own_)) sqlite3_exec(own_, "ROLLBACK", nullptr, nullptr, nullptr);
    versionKnown_ = false;
    detail::WriterWait wait;
    // The change writes the header's versions: the file's own content,
    // which the look of the commit hook would take for another program's.
    sqlite3_commit_hook(own_, nullptr, nullptr);
    const int rc = detail::LeaveWal(own_, atOnce ? nullptr : &wait);
    WatchCommits();
    if (rc == SQLITE_OK) return true;
    if (atOnce) return false;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(LockError, WalLockMessage(path_), path_);
    // A read of this program still under way on the file (the engine lets
    // no connection change the mode while one of its statements reads).
    throw DbError(LockError,
                  QStringLiteral("Tabel %1 is door een ander programma in WAL-modus gezet (met een logboek naast het bestand) en "
                                 "kan pas worden teruggezet als het lezen ervan hier klaar is; probeer het opnieuw")
                      .arg(fs::Shown(path_)),
                  path_);
}

void TableFile::FollowReplacement(Under under, bool writeComing) {
    if (group_) return;
    // A file copied over in place is read anew as after another program's
    // write: an edit under way is checked against its row when it is posted.
    const bool inPlace = under == Under::ChangedInPlace;
    // A row being edited was read from the old file: whatever comes first
    // (its post, a transaction it is to be posted in, another read) says
    // that the change cannot be saved, until the edit is given up.
    if (!inPlace && held_.AnyActive()) throw DbError(GeneralError, ReplacedMessage(path_), path_);
    const bool reading = readTx_;
    const bool writing = txDepth_ > 0;
    if (inPlace) LeaveToolsWal();
    // The file that has the name now, opened and judged as Open does.
    std::unique_ptr<TableFile> fresh;
    try {
        fresh = Load(path_);
        fresh->EndRead();
    } catch (const DbError&) {
        struct stat st {};
        if (::stat(nativePath_.constData(), &st) != 0) {
            refusedKnown_ = true;
            refusedId_ = {};
            refusal_ = QStringLiteral("Tabel %1 is verwijderd door een ander programma").arg(fs::Shown(path_));
            throw DbError(TableNotFound, refusal_, path_);
        }
        throw;  // a lock, or a file that is no table of this system: its own message
    }
    // A file being opened has no layout judged yet: its first lock found the
    // file changed since the connection opened it (turned to WAL mode by a
    // tool in between, or another file put under the name), and the file
    // under the name is the one it opens, judged as Open judges it.
    const bool judged = !def_.fields.empty();
    if (judged && !SameLayout(fresh->def_, def_)) {
        refusedKnown_ = true;
        refusedId_ = fresh->fileId_;
        refusedPage_ = fresh->firstPage_;
        refusal_ = QStringLiteral("Tabel %1 is door een ander programma vervangen door een tabel van een andere opbouw; "
                                  "sluit de tabel en open haar opnieuw")
                       .arg(fs::Shown(path_));
        throw DbError(NotATable, refusal_, path_);
    }

    // Off the old file, under the lock held before, and onto the new one.
    if (readTx_) EndRead();
    if (writing && !sqlite3_get_autocommit(own_)) sqlite3_exec(own_, "ROLLBACK", nullptr, nullptr, nullptr);
    ForgetRecent();
    Retired old;
    old.conn = own_;
    for (auto& [sql, st] : stmts_) old.stmts.push_back(st);
    stmts_ = std::move(fresh->stmts_);
    fresh->stmts_.clear();
    fresh->ForgetRecent();
    own_ = conn_ = std::exchange(fresh->own_, nullptr);
    fresh->conn_ = nullptr;
    WatchCommits();
    WaitAsTheLayerWaits();
    fileId_ = fresh->fileId_;
    firstPage_ = fresh->firstPage_;
    firstPageSize_ = fresh->firstPageSize_;
    refusedKnown_ = false;
    if (fresh->scratch_ != scratch_) ApplyJournalMode(own_, QStringLiteral("main"));
    fresh.reset();
    // A statement of the old file still being stepped reads on there until it is done.
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [](const Retired& r) { return !r.Busy(); }), retired_.end());
    if (old.Busy()) retired_.push_back(std::move(old));

    // What the cursors hold is of the old file: as after another program's write.
    dataVersion_ = -1;
    versionKnown_ = false;
    holdPages_ = false;
    NoteOtherWrite();
    if (writing) {
        const int rc = sqlite3_exec(own_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(own_), QStringLiteral("kan niet bijgewerkt worden"));
    } else if (reading) {
        BeginRead();
    }
    if (!versionKnown_) CheckVersion();
    // A write outside a transaction was meant for the old file.
    if (writeComing && !inPlace) throw DbError(GeneralError, ReplacedMessage(path_), path_);
}

}  // namespace db
