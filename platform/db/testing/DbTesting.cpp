/*
 * Helpers that bring a table file into the states that another program or a sudden end of the
 * process leaves, and that read back what came of it. Most open a plain SQLite connection through
 * OpenRaw for one call and close it before returning or throwing; OtherProgram and SecondWriter
 * keep theirs in the object. ExitAt and KillAt put a forwarding VFS in front of the default one,
 * so they must run before the connections they are to affect are opened. Their settings are
 * variables shared by the whole process.
 */
#include "platform/db/testing/DbTesting.h"

#include <sqlite3.h>
#include <csignal>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

#include "platform/db/TableFile.h"

namespace db::testing {

namespace {

// Opens an existing file only: without SQLITE_OPEN_CREATE a missing path throws instead of making
// an empty database. The caller closes the connection.
sqlite3* OpenRaw(const QString& path) {
    sqlite3* conn = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and that one must be
        // closed as well.
        sqlite3_close(conn);
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    return conn;
}

// ---- A VFS that forwards to the default one and dies at a chosen point.

struct CrashFile {
    // Must stay the first member: SQLite knows the object as a sqlite3_file*, and the callbacks
    // cast that pointer back to CrashFile*.
    sqlite3_file base;
    sqlite3_file* real;
    // The flags given at opening, by which XSync tells a table from a super-journal.
    int flags;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs crashVfs;
sqlite3_io_methods crashMethods;
CrashPoint crashPoint = CrashPoint::TableSynced;
int crashAfter = 0;
int seen = 0;
bool killed = false;  // SIGKILL rather than an exit

// Ends the process at the chosen occurrence of the chosen point; other points do not advance the
// counter. With crashAfter 2 the first occurrence passes and the second does not return. Neither
// SIGKILL nor _exit runs destructors or exit handlers, so no connection gets to roll back or tidy
// its files.
void Count(CrashPoint p) {
    if (p != crashPoint || ++seen != crashAfter) return;
    if (killed) ::raise(SIGKILL);
    _exit(kCrashExitCode);
}

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CrashFile*>(f)->real; }

int XClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int XRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int XWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); }
int XTruncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
// Counts after the real sync has succeeded, so at the crash the file's content has already been
// handed to the disk. Syncs of an ordinary rollback journal match neither flag and are not
// counted.
int XSync(sqlite3_file* f, int flags) {
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    const int opened = reinterpret_cast<CrashFile*>(f)->flags;
    if (rc == SQLITE_OK && (opened & SQLITE_OPEN_MAIN_DB)) Count(CrashPoint::TableSynced);
    if (rc == SQLITE_OK && (opened & SQLITE_OPEN_SUPER_JOURNAL)) Count(CrashPoint::SuperJournalSynced);
    return rc;
}
int XFileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int XLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int XUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int XCheckReserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int XFileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int XSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int XDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

int XOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* cf = reinterpret_cast<CrashFile*>(f);
    // The real VFS's file object lives directly behind this struct, in the same block SQLite
    // allocated; ExitAt enlarges szOsFile to make room for it.
    cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
    cf->flags = flags;
    const int rc = realVfs->xOpen(realVfs, name, cf->real, flags, outFlags);
    // SQLite calls xClose after a failed open if pMethods is set, so it is set exactly when the
    // real file has methods to forward to.
    cf->base.pMethods = cf->real->pMethods ? &crashMethods : nullptr;
    return rc;
}

int XDelete(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    const QString n = QString::fromUtf8(name);
    // In the rollback journal's delete mode, removing this file is what commits the transaction,
    // so a crash here comes just after the commit.
    if (rc == SQLITE_OK && n.endsWith(QStringLiteral("-journal"))) Count(CrashPoint::JournalDeleted);
    return rc;
}

}  // namespace

OtherProgram::OtherProgram(const QString& path, Hold hold) : conn_(OpenRaw(path)) {
    // BEGIN alone takes no lock, so Reading also runs a SELECT, whose shared lock lasts until the
    // transaction ends; this needs a table named data. BEGIN IMMEDIATE takes the reserved lock,
    // which still lets readers in, and BEGIN EXCLUSIVE keeps them out too in rollback-journal
    // mode.
    const char* sql = hold == Reading   ? "BEGIN; SELECT count(*) FROM data;"
                      : hold == Writing ? "BEGIN IMMEDIATE;"
                                        : "BEGIN EXCLUSIVE;";
    if (sqlite3_exec(conn_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(conn_);
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here, after its message was copied.
        sqlite3_close(conn_);
        throw std::runtime_error("cannot hold " + path.toStdString() + ": " + msg);
    }
}

OtherProgram::~OtherProgram() { Release(); }

void OtherProgram::Release() {
    // Makes a second call harmless, as when the destructor follows an explicit Release.
    if (!conn_) return;
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(conn_);
    conn_ = nullptr;
}

SecondWriter::SecondWriter(const QString& path) : conn_(OpenRaw(path)) {
    sqlite3_busy_timeout(conn_, 0);
}

SecondWriter::~SecondWriter() { sqlite3_close(conn_); }

// Runs one statement with its values bound in order, and returns false when another connection's
// lock stops the step. A statement that yields a row throws, because anything but SQLITE_DONE
// counts as an error.
bool SecondWriter::Write(const QString& sql, const QVariantList& values) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(text.toStdString() + ": " + sqlite3_errmsg(conn_));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since t is gone before the statement
            // runs.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
    }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // The low byte is the primary result code, so extended codes such as SQLITE_BUSY_SNAPSHOT
    // count as busy too.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
    if (rc != SQLITE_DONE) throw std::runtime_error(text.toStdString() + ": " + sqlite3_errmsg(conn_));
    return true;
}

long long SecondWriter::LastRowid() const { return sqlite3_last_insert_rowid(conn_); }

void RunSql(const QString& path, const char* sql) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_busy_timeout(conn, 5000);
    const int rc = sqlite3_exec(conn, sql, nullptr, nullptr, nullptr);
    const std::string msg = sqlite3_errmsg(conn);
    sqlite3_close(conn);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + (": " + msg));
}

QString RunSqlInOtherProcess(const QString& path, const QString& sql) { return RunSqlInOtherProcess(path, QStringList{sql}); }

// Hands each line to the sqlite3 command-line shell as an argument of its own, run in order, and
// returns its output followed by its errors, trimmed. A shell that cannot be started gives the
// same answer as one that runs past 30 seconds.
QString RunSqlInOtherProcess(const QString& path, const QStringList& lines) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), QStringList{QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), path} + lines);
    if (!shell.waitForFinished(30000)) return QStringLiteral("sqlite3 did not finish");
    return (QString::fromUtf8(shell.readAllStandardOutput()) + QString::fromUtf8(shell.readAllStandardError())).trimmed();
}

// Puts back the page count (offset 28) and the change counter it is valid for (offset 92) from an
// earlier header, leaving the change counter at 24 as it is. If a write raised that from 7 to 8,
// offset 92 says 7 again, and SQLite then takes the page count from the file's size.
void KeepHeaderCountsOf(const QString& path, const QByteArray& before) {
    QFile f(path);
    if (before.size() < 100 || !f.open(QIODevice::ReadWrite) || !f.seek(28) || f.write(before.mid(28, 4)) != 4 || !f.seek(92) ||
        f.write(before.mid(92, 4)) != 4)
        throw std::runtime_error("the header of " + path.toStdString() + " could not be written");
}

// Gives the result as text, with columns joined by '|' and rows by line breaks; a NULL column
// becomes empty text.
QString Rows(const QString& path, const char* sql) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_busy_timeout(conn, 5000);
    sqlite3_stmt* st = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(conn, sql, -1, &st, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(conn);
        sqlite3_close(conn);
        throw std::runtime_error(sql + (": " + msg));
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows << columns.join('|');
    }
    sqlite3_finalize(st);
    sqlite3_close(conn);
    return rows.join('\n');
}

namespace {

// Doubles single quotes so the text can stand inside an SQL string literal: a = 'x' becomes a =
// ''x''.
QString Quoted(const char* text) { return QString::fromUtf8(text).replace('\'', QStringLiteral("''")); }

// SQLite's own way to change a stored statement in place: `update` (an
// UPDATE of sqlite_schema) runs with the schema writable and the schema's
// version raised, so every connection reads it again. Rows and index
// entries already there are not checked.
void EditSchema(const QString& path, const QString& update) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_busy_timeout(conn, 5000);
    // In defensive mode SQLite would refuse writes to sqlite_schema even with writable_schema on.
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    int version = 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn, "PRAGMA schema_version", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray sql = QStringLiteral("BEGIN; PRAGMA writable_schema=ON; %1; PRAGMA schema_version=%2; "
                                          "PRAGMA writable_schema=OFF; COMMIT;")
                               .arg(update)
                               .arg(version + 1)
                               .toUtf8();
    const int rc = sqlite3_exec(conn, sql.constData(), nullptr, nullptr, nullptr);
    const int changed = sqlite3_total_changes(conn);
    const std::string msg = sqlite3_errmsg(conn);
    sqlite3_close(conn);
    // Exactly one schema row must have changed; an update that matches no table or index is
    // reported as an error.
    if (rc != SQLITE_OK || changed != 1) throw std::runtime_error(sql.toStdString() + ": " + msg);
}

}  // namespace

// Cuts the closing parenthesis off the stored statement and appends the constraint with a new one:
// CREATE TABLE data(a) becomes CREATE TABLE data(a, CONSTRAINT c CHECK (a > 0)). The stored
// statement must therefore end in that parenthesis.
void AddCheck(const QString& path, const char* name, const char* condition) {
    EditSchema(path, QStringLiteral("UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || "
                                    "', CONSTRAINT %1 CHECK (%2))' WHERE type = 'table' AND name = 'data'")
                         .arg(QString::fromUtf8(name), Quoted(condition)));
}

void RewriteSchema(const QString& path, const char* name, const char* from, const char* to) {
    EditSchema(path, QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, '%1', '%2') WHERE name = '%3'")
                         .arg(Quoted(from), Quoted(to), Quoted(name)));
}

// Builds a file's first page whose table b-tree root has no cells, just a pointer to `child`. The
// size must be at least 112 bytes, as the child pointer fills bytes 108 to 111.
QByteArray InteriorFirstPage(qint64 size, quint32 pageCount, quint32 child) {
    QByteArray b(size, '\0');
    const auto be32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    b.replace(0, 16, QByteArray("SQLite format 3\0", 16));  // the magic, with its nul
    b[16] = 0x10;                                           // page size 4096, big-endian
    b[18] = 1;                                              // write and read version: rollback journal
    b[19] = 1;
    b[21] = 64;  // the payload fractions, fixed by the format
    b[22] = 32;
    b[23] = 32;
    be32(24, 1);          // change counter
    be32(28, pageCount);  // pages in the file
    be32(44, 4);          // schema format
    be32(56, 1);          // UTF-8
    be32(92, 1);          // the change counter the page count is valid for
    be32(96, 3045000);    // the engine's version that wrote it
    // Page 1's b-tree header, after the file header: an interior table page
    // (5), no free block, no cells, its cell content from the page's end,
    // no fragments, and the right-most child.
    b[100] = 5;
    // High byte of the two-byte content offset: 0x1000 is 4096, the end of the page.
    b[105] = 0x10;
    be32(108, child);
    return b;
}

bool TryWrite(const QString& path, const char* sql) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_busy_timeout(conn, 0);
    const int rc = sqlite3_exec(conn, sql, nullptr, nullptr, nullptr);
    const std::string msg = sqlite3_errmsg(conn);
    // A failed statement can leave a BEGIN from `sql` open. The message is copied first, because
    // the ROLLBACK would replace it.
    if (!sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(conn);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
    if (rc != SQLITE_OK) throw std::runtime_error(sql + (": " + msg));
    return true;
}

// Returns "ok" for a sound file, else the problems found, one per line; an engine error is added
// as text rather than thrown.
QString IntegrityCheck(const QString& path) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_stmt* st = nullptr;
    QStringList found;
    if (sqlite3_prepare_v2(conn, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        found << QString::fromUtf8(sqlite3_errmsg(conn));
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (rc != SQLITE_DONE) found << QString::fromUtf8(sqlite3_errmsg(conn));
    }
    sqlite3_finalize(st);
    sqlite3_close(conn);
    return found.join('\n');
}

namespace {

// Returns the first column of the first row, or -1 when the statement fails or gives no row.
long long OneNumber(const QString& path, const char* sql) {
    sqlite3* conn = OpenRaw(path);
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(conn, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(conn);
    return n;
}

}  // namespace

// Builds the bytes of a rollback journal that holds no page records and, unless `super` is empty,
// ends by naming that super-journal. Returns nothing if the table cannot be opened or is shorter
// than its 100-byte header.
QByteArray JournalNaming(const QString& table, const QByteArray& super) {
    const auto append32 = [](QByteArray* bytes, quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes->append(char((v >> shift) & 0xff));
    };
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = file.read(100);
    if (head.size() < 100) return {};
    const quint32 raw = (quint32(quint8(head[16])) << 8) | quint8(head[17]);
    // A size of 65536 does not fit in the header's two bytes, so the format stores it as 1; bytes
    // 0x10 0x00 give 4096.
    const quint32 pageSize = raw == 1 ? 65536 : raw;
    const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    QByteArray j = magic;
    append32(&j, 0);                                // page records
    append32(&j, 0x2f1e3d4c);                       // checksum seed
    append32(&j, quint32(file.size() / pageSize));  // pages of the file before the commit
    append32(&j, 512);                              // sector size
    append32(&j, pageSize);                         // page size
    j.append(QByteArray(512 - j.size(), '\0'));     // the header fills a sector
    if (super.isEmpty()) return j;
    // This is the page holding SQLite's lock bytes at 1 GiB, which never stores data, so its
    // number marks the record as no ordinary page; with 4096-byte pages it is 262145.
    append32(&j, quint32(0x40000000 / pageSize + 1));  // the super-journal record's page
    j += super;
    append32(&j, quint32(super.size()));
    quint32 sum = 0;
    // Bytes are added as signed values: 0xC3 adds -61, wrapping modulo 2^32.
    for (const char c : super) sum += quint32(qint32(static_cast<signed char>(c)));
    append32(&j, sum);
    j += magic;
    return j;
}

long long RowCount(const QString& path) { return OneNumber(path, "SELECT count(*) FROM data"); }

int DataRootPage(const QString& path) {
    return int(OneNumber(path, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'data'"));
}

// Registers the crash VFS as the default for connections opened from now on. Call it once per
// process: afterwards sqlite3_vfs_find(nullptr) returns crashVfs itself, which cannot serve as its
// own real VFS.
void ExitAt(CrashPoint point, int n) {
    realVfs = sqlite3_vfs_find(nullptr);
    crashVfs = *realVfs;
    crashVfs.zName = "vx_crash";
    crashVfs.szOsFile = int(sizeof(CrashFile)) + realVfs->szOsFile;
    crashVfs.xOpen = XOpen;
    crashVfs.xDelete = XDelete;
    crashVfs.pNext = nullptr;
    // Version 1 of the method table has no shared-memory or mapping calls, so SQLite leaves the
    // null entries alone.
    crashMethods = sqlite3_io_methods{1,        XClose,    XRead,           XWrite,       XTruncate,
                                      XSync,    XFileSize, XLock,           XUnlock,      XCheckReserved,
                                      XFileControl, XSectorSize, XDeviceCharacteristics, nullptr, nullptr,
                                      nullptr,  nullptr,   nullptr,         nullptr};
    crashPoint = point;
    crashAfter = n;
    seen = 0;
    killed = false;
    sqlite3_vfs_register(&crashVfs, 1);
}

void KillAt(CrashPoint point, int n) {
    ExitAt(point, n);
    // Set after ExitAt, which resets it to false.
    killed = true;
}

void RowWriter::UpdateRows(TableFile& file, const std::vector<qint64>& rowids, const QStringList& columns,
                           const QVariantList& values) {
    file.UpdateRows(rowids, columns, values);
}

WriteBeforeRowWrites::WriteBeforeRowWrites(const QString& path, const QString& sql) {
    RowWrites::ObserveWrite([this, path, sql] {
        if (ran_) return;
        // Set before the other process runs, so its statement goes in once, ahead of the first
        // observed write only.
        ran_ = true;
        said_ = RunSqlInOtherProcess(path, sql);
    });
}

// The observer captures this object, so it must be removed before the object is gone.
WriteBeforeRowWrites::~WriteBeforeRowWrites() { RowWrites::ObserveWrite({}); }

// Returns the message of the DbError that f throws, or an empty string if it throws nothing;
// exceptions of other types pass through.
QString Refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.Message();
    }
    return {};
}

}  // namespace db::testing
