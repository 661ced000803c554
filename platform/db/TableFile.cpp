#include "platform/db/TableFile.h"
#include "platform/db/CommitLook.h"
#include "platform/db/Connection.h"
#include "platform/db/EngineFile.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/Transaction.h"

#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <chrono>
#include <thread>

#include "platform/db/TablePaths.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

std::map<QString, QRegularExpression>& ScratchNames() {
    static std::map<QString, QRegularExpression> names;  // by pattern
    return names;
}

int& ReadDepth() {
    static int depth = 0;
    return depth;
}

// Counts the outermost read scopes, so a file knows whether its read began in the scope at work.
uint64_t& ScopeSerial() {
    static uint64_t serial = 0;
    return serial;
}

// The scope at work had reads let go by a wait that was not a read, and
// the table whose lock was waited for (empty: not known).
bool& ScopeLost() {
    static bool lost = false;
    return lost;
}
QString& ScopeLostTo() {
    static QString locked;
    return locked;
}

std::vector<TableFile*>& Readers() {
    static std::vector<TableFile*> readers;
    return readers;
}

// How long a read transaction kept open for the reads of one event may go
// on before the next read gives the file free for a moment.
constexpr auto kLingerLimit = std::chrono::milliseconds(20);

// True while the program handles an event of its running event loop in
// the thread of the application: a read may then stay open, as the loop
// ends it before it waits for the next event.
bool LingerAllowed() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    QThread* thread = QThread::currentThread();
    if (thread != app->thread() || thread->loopLevel() == 0) return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread);
    if (!dispatcher) return false;
    static QPointer<QAbstractEventDispatcher> hooked;
    if (hooked != dispatcher) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { TableFile::EndReads(); });
        hooked = dispatcher;
    }
    return true;
}

std::map<QString, std::weak_ptr<TableFile>>& Registry() {
    static std::map<QString, std::weak_ptr<TableFile>> registry;
    return registry;
}

QString FolderOf(const QString& folder) {
    return folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath();
}

int ExecRaw(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// A failure that a statement of the layer's own meets where the file
// under it is no longer the table it was prepared for: the engine no
// longer finds the table (an empty file holds none).
bool MetAnotherFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_SCHEMA: return true;
        default: return false;
    }
}

bool IsLockCode(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// True when the header of the file the connection has open as `schema`
// says it is kept in WAL mode. Read through the engine's own handle of it:
// another descriptor of this process, closed, would take away every lock
// this process holds on the file (a hold's among them).
bool KeptInWal(sqlite3* conn, const QString& schema) {
    sqlite3_file* file = nullptr;
    char head[20] = {};
    return sqlite3_file_control(conn, schema.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
           file->pMethods && file->pMethods->xRead(file, head, sizeof head, 0) == SQLITE_OK && detail::SaysWal(head, sizeof head);
}

int ErrorCodeFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CONSTRAINT:
            if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return KeyViolation;
            if (rc == SQLITE_CONSTRAINT_NOTNULL) return RequiredError;
            return GeneralError;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return LockError;
        case SQLITE_NOTADB: return NotATable;
        case SQLITE_CORRUPT: return TableCorrupt;
        case SQLITE_CANTOPEN: return TableNotFound;
        default: return GeneralError;
    }
}

}  // namespace

// ---- Stmt ---------------------------------------------------------------

struct Stmt::TextArena {
    static constexpr size_t kChunk = 4096;
    std::vector<std::unique_ptr<char[]>> chunks;
    std::vector<std::unique_ptr<char[]>> large;  // texts longer than a chunk
    size_t chunk = 0, used = 0;                  // the chunk being filled, and how far

    char* Take(size_t n) {
        if (n > kChunk) {
            large.push_back(std::unique_ptr<char[]>(new char[n]));
            return large.back().get();
        }
        if (chunks.empty()) chunks.push_back(std::unique_ptr<char[]>(new char[kChunk]));
        if (used + n > kChunk) {
            ++chunk;
            used = 0;
            if (chunk == chunks.size()) chunks.push_back(std::unique_ptr<char[]>(new char[kChunk]));
        }
        char* p = chunks[chunk].get() + used;
        used += n;
        return p;
    }
    void Clear() {
        large.clear();
        if (chunks.size() > 4) chunks.resize(4);
        chunk = used = 0;
    }
};

std::vector<std::unique_ptr<Stmt::TextArena>>& Stmt::ArenaPool() {
    thread_local std::vector<std::unique_ptr<TextArena>> pool;
    return pool;
}

void Stmt::ArenaBack::operator()(TextArena* a) const noexcept {
    auto& pool = ArenaPool();
    if (pool.size() < 16) {
        a->Clear();
        pool.emplace_back(a);
    } else {
        delete a;
    }
}

char* Stmt::KeepRoom(qsizetype n) {
    if (!texts_) {
        auto& pool = ArenaPool();
        if (pool.empty()) {
            texts_.reset(new TextArena);
        } else {
            texts_.reset(pool.back().release());
            pool.pop_back();
        }
    }
    return texts_->Take(size_t(n));
}

Stmt::~Stmt() {
    if (st_ && owned_) {
        sqlite3_finalize(st_);
    } else if (st_) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
}

void Stmt::Bind(int index, const QVariant& v) {
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(st_, index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool: sqlite3_bind_int64(st_, index, v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: sqlite3_bind_double(st_, index, v.toDouble()); break;
        case QMetaType::QString: {
            // A text of plain ASCII goes in without a UTF-8 copy of its own.
            const QString& t = *static_cast<const QString*>(v.constData());
            const qsizetype n = t.size();
            const ushort* c = t.utf16();
            qsizetype i = 0;
            while (i < n && c[i] < 0x80) ++i;
            if (i == n) {
                char* kept = KeepRoom(n);
                for (qsizetype k = 0; k < n; ++k) kept[k] = char(c[k]);
                sqlite3_bind_text(st_, index, kept, int(n), SQLITE_STATIC);
                break;
            }
            const QByteArray u = t.toUtf8();
            char* kept = KeepRoom(u.size());
            std::memcpy(kept, u.constData(), size_t(u.size()));
            sqlite3_bind_text(st_, index, kept, int(u.size()), SQLITE_STATIC);
            break;
        }
        default: {
            const QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(st_, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        }
    }
}

void Stmt::BindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) Bind(i + 1, values[i]);
}

bool Stmt::Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const int ext = sqlite3_extended_errcode(db_);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(st_);
    const int code = ErrorCodeFor(ext);
    if (code == LockError) throw DbError(code, LockMessage(file_), file_);
    // A write into a file that lost its name (a commit refused for it, see Connection.h).
    if (ext == SQLITE_READONLY_DBMOVED || ext == SQLITE_CONSTRAINT_COMMITHOOK) throw TableFile::ReplacedError(file_);
    // The engine met a file that is no longer the table (cut to nothing or
    // copied over as the statement began): said as Open says it. Where the
    // file under the name is a sound table again (the copy over it done) or
    // held by its writer, what the statement met was a copy under way, or
    // damage: said so, not in the engine's words.
    if ((MetAnotherFile(ext) || (ext & 0xff) == SQLITE_CORRUPT || (ext & 0xff) == SQLITE_NOTADB) && TableFile::IsOpen(file_)) {
        detail::TableStep("met another file");
        if (std::optional<DbError> refusal = TableFile::OpenRefusal(file_)) throw *refusal;
        const QString unsaved = sqlite3_stmt_readonly(st_) ? QString() : QStringLiteral("; de wijziging is niet opgeslagen");
        throw DbError(TableCorrupt, QStringLiteral("Tabel %1 is vervangen door een ander programma of beschadigd%2").arg(fs::Shown(file_), unsaved),
                      file_);
    }
    throw DbError(code, QStringLiteral("Fout in tabel %1: %2").arg(QFileInfo(file_).fileName(), EngineFailureText(ext, msg)), file_);
}

namespace {

// The accessors below take a column's value once and read it with the
// value routines: one call into the engine per column instead of one per
// question asked of it.

QByteArrayView TextOf(sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? QByteArrayView(t, sqlite3_value_bytes(v)) : QByteArrayView();
}

// A column's value in storage form, its SQLite type known.
QVariant ValueOfType(sqlite3_value* v, int type) {
    switch (type) {
        case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
        case SQLITE_NULL: return QVariant();
        default: {
            const QByteArrayView t = TextOf(v);
            return QVariant(t.isEmpty() ? QString() : QString::fromUtf8(t));
        }
    }
}

}  // namespace

QVariant Stmt::FieldValue(int i, FieldType t) const {
    sqlite3_value* v = sqlite3_column_value(st_, i);
    const int type = sqlite3_value_type(v);
    switch (type) {
        case SQLITE_NULL: return IsTextType(t) ? QVariant(QString()) : QVariant();
        case SQLITE_INTEGER:
            // The common typed values straight from the number, as FromStorage makes them.
            if (t == FieldType::Int16 || t == FieldType::Int32) return QVariant(int(sqlite3_value_int64(v)));
            if (t == FieldType::Logical) return QVariant(sqlite3_value_int64(v) != 0);
            break;
        case SQLITE_FLOAT:
            if (t == FieldType::Float) return QVariant(sqlite3_value_double(v));
            break;
        default: break;
    }
    return IsTextType(t) ? ValueOfType(v, type) : FromStorage(t, ValueOfType(v, type));
}

namespace {

bool Ascii(QByteArrayView b) {
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

void Stmt::ReadFieldValue(int i, FieldType t, QVariant& into) const {
    if (!IsTextType(t) || into.typeId() != QMetaType::QString) {
        into = FieldValue(i, t);
        return;
    }
    sqlite3_value* v = sqlite3_column_value(st_, i);
    const int type = sqlite3_value_type(v);
    if (type != SQLITE_TEXT && type != SQLITE_NULL) {
        into = FieldValue(i, t);
        return;
    }
    QString& s = *static_cast<QString*>(into.data());
    const QByteArrayView b = type == SQLITE_TEXT ? TextOf(v) : QByteArrayView();
    if (b.isEmpty()) {
        s = QString();  // as FieldValue gives it: no text
    } else if (s.isDetached() && s.capacity() >= b.size() && Ascii(b)) {
        s.resize(b.size());
        QChar* d = s.data();
        for (qsizetype k = 0; k < b.size(); ++k) d[k] = QChar(ushort(static_cast<unsigned char>(b[k])));
    } else {
        s = QString::fromUtf8(b);
    }
}

void Stmt::Reset() {
    if (st_) sqlite3_reset(st_);
}

int Stmt::ColumnCount() const { return sqlite3_column_count(st_); }

QVariant Stmt::Column(int i) const {
    sqlite3_value* v = sqlite3_column_value(st_, i);
    return ValueOfType(v, sqlite3_value_type(v));
}

qint64 Stmt::Int64(int i) const { return sqlite3_value_int64(sqlite3_column_value(st_, i)); }
double Stmt::Double(int i) const { return sqlite3_value_double(sqlite3_column_value(st_, i)); }
QByteArrayView Stmt::Text(int i) const { return TextOf(sqlite3_column_value(st_, i)); }

Stmt::Kind Stmt::KindOf(int i) const { return Look(i, nullptr); }

Stmt::Kind Stmt::Look(int i, QByteArrayView* text) const {
    sqlite3_value* v = sqlite3_column_value(st_, i);
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return Kind::Null;
        case SQLITE_TEXT:
            if (text) *text = TextOf(v);
            return Kind::Text;
        default: return Kind::Other;
    }
}

RawValue Stmt::Raw(int i) const {
    sqlite3_value* v = sqlite3_column_value(st_, i);
    RawValue r;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
            r.type = RawValue::Integer;
            r.integer = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            r.type = RawValue::Real;
            r.real = sqlite3_value_double(v);
            break;
        case SQLITE_BLOB:
            r.type = RawValue::Text;
            r.text = QByteArrayView(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
            break;
        default:
            r.type = RawValue::Text;
            r.text = TextOf(v);
    }
    return r;
}

bool Stmt::IsNull(int i) const { return sqlite3_value_type(sqlite3_column_value(st_, i)) == SQLITE_NULL; }

// ---- ReadScope ------------------------------------------------------------

ReadScope::ReadScope() : uncaught_(std::uncaught_exceptions()) {
    if (ReadDepth()++ > 0) return;
    ++ScopeSerial();
    ScopeLost() = false;
    ScopeLostTo().clear();
}

ReadScope::~ReadScope() {
    if (--ReadDepth() > 0) return;
    // Kept for the next reads of this event, unless an error leaves the scope.
    if (std::uncaught_exceptions() <= uncaught_ && LingerAllowed()) return;
    TableFile::EndReads();
}

void TableFile::EndReads() {
    const std::vector<TableFile*> open = Readers();
    for (TableFile* f : open) f->EndRead();
}

void TableFile::LetReadsGoFor(const QString& locked, const TableFile* waiting) {
    const std::vector<TableFile*> open = Readers();
    for (TableFile* f : open) {
        if (f == waiting) continue;
        if (ReadDepth() > 0 && f->readScope_ == ScopeSerial() && !ScopeLost()) {
            ScopeLost() = true;
            ScopeLostTo() = locked;
        }
        f->EndRead();
    }
}

void TableFile::RefuseReadOfALostScope() const {
    if (ReadDepth() == 0 || !ScopeLost()) return;
    const QString locked = ScopeLostTo().isEmpty() ? path_ : ScopeLostTo();
    throw DbError(LockError, LockMessage(locked), locked);
}

bool TableFile::ReadableNow() const {
    if (ReadDepth() > 0 && ScopeLost()) return false;
    return group_ || !KeptInWal(own_, QStringLiteral("main"));
}

bool TableFile::OwnWait(void* file, int tries) {
    TableFile* f = static_cast<TableFile*>(file);
    if (f->writing_ || f->txDepth_ > 0) {
        if (tries == 0) {
            detail::TableStep("waiting");
            LetReadsGoFor(f->path_, f);
        }
        return true;
    }
    return !f->WriterWaitsForOtherReads();
}

bool TableFile::WriterWaitsForOtherReads() const {
    const std::vector<TableFile*>& readers = Readers();
    if (std::none_of(readers.begin(), readers.end(), [this](const TableFile* r) { return r != this; })) return false;
    const qint64 writer = detail::WriterKeepingReadersOut(fileId_.device, fileId_.inode);
    if (writer == 0) return false;
    for (const TableFile* r : readers) {
        // A read transaction holds its lock once its first statement has read.
        if (r == this || sqlite3_txn_state(r->conn_, "main") != SQLITE_TXN_READ) continue;
        if (detail::WriterWaitingForReaders(r->fileId_.device, r->fileId_.inode) == writer) return true;
    }
    return false;
}

void TableFile::WaitAsTheLayerWaits() {
    lockWait_ = LockWait{BusyTimeout(), &TableFile::OwnWait, this};
    WaitForLocks(own_, &lockWait_);
}

// ---- TableFile ------------------------------------------------------------

TableFile::TableFile(const QString& path) : path_(path) {}

TableFile::~TableFile() {
    EndRead();
    ForgetRecent();
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    for (auto& [sql, st] : ownStmts_) sqlite3_finalize(st);
    if (own_) sqlite3_close(own_);
    auto& reg = Registry();
    auto it = reg.find(path_);
    if (it != reg.end() && it->second.expired()) reg.erase(it);
}

QString TableFile::DisplayName() const { return QFileInfo(path_).fileName(); }

void TableFile::SetBusyTimeout(int ms) { db::SetBusyTimeout(ms); }

void TableFile::AddScratchNames(const QStringList& patterns) {
    for (const auto& p : patterns)
        ScratchNames().try_emplace(p.toCaseFolded(), QRegularExpression::fromWildcard(p, Qt::CaseInsensitive));
    for (auto& [path, weak] : Registry())
        if (auto tf = weak.lock(); tf && !tf->scratch_ && IsScratchName(path) && !tf->InTransaction()) tf->SetScratch(true);
}

bool TableFile::IsScratchName(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    for (const auto& [pattern, re] : ScratchNames())
        if (re.match(name).hasMatch()) return true;
    return false;
}

bool TableFile::IsWritable(const QString& folder, const QString& fileName) {
    const QFileInfo file(ResolvePath(folder, fileName));
    const QFileInfo dir(file.absolutePath());
    return file.isFile() && file.isWritable() && dir.isWritable();
}

bool TableFile::Writable() const {
    if (sqlite3_db_readonly(own_, "main") != 0) return false;
    return QFileInfo(QFileInfo(path_).absolutePath()).isWritable();
}

void TableFile::SetScratch(bool on) {
    if (on == scratch_) return;
    if (InTransaction() || group_)
        throw DbError(GeneralError, QStringLiteral("Tabel %1: wisselen van soort tijdens een transactie").arg(fs::Shown(path_)), path_);
    EndRead();
    scratch_ = on;
    ApplyJournalMode(own_, QStringLiteral("main"));
}

void TableFile::ApplyJournalMode(sqlite3* conn, const QString& schema) {
    // A file a tool left in WAL mode goes back to the rollback journal. The
    // engine refuses that at once while the tool still has the file open:
    // it is waited for as a writer is, and named when it stays. A file in
    // rollback mode stays so: its wait is a read's.
    detail::WriterWait wait(KeptInWal(conn, schema) ? detail::WriterWait::NotARead : detail::WriterWait::ARead);
    const int r = detail::LeaveWal(conn, &wait, schema);
    if (r != SQLITE_OK) {
        if (IsLockCode(r) && KeptInWal(conn, schema)) throw DbError(LockError, WalLockMessage(path_), path_);
        Fail(r, QStringLiteral("is geen geldige tabel"));
    }
    ExecRaw(conn, QStringLiteral("PRAGMA %1.synchronous=%2").arg(QuoteIdent(schema), scratch_ ? QStringLiteral("OFF") : QStringLiteral("FULL")));
}

QString TableFile::ResolvePath(const QString& folder, const QString& fileName) { return TablePaths().Resolve(folder, fileName); }

QString TablePaths::Resolve(const QString& folder, const QString& fileName) {
    const QString dir = FolderOf(folder);
    // A name with folders of its own is taken relative to the folder as it stands.
    const QFileInfo direct(QDir(dir).filePath(fileName));
    if (direct.exists()) return direct.absoluteFilePath();
    const QDir d(direct.absolutePath());
    auto names = listed_.find(d.path());
    if (names == listed_.end()) names = listed_.emplace(d.path(), fs::FolderNames(d.path())).first;
    const QString found = names->second.Find(direct.fileName());
    if (!found.isEmpty()) return d.filePath(found);
    return direct.absoluteFilePath();
}

bool TableFile::Exists(const QString& folder, const QString& fileName) {
    return QFileInfo::exists(ResolvePath(folder, fileName));
}

bool TableFile::IsOpen(const QString& path) {
    auto& reg = Registry();
    auto it = reg.find(path);
    return it != reg.end() && !it->second.expired();
}

std::shared_ptr<TableFile> TableFile::Open(const QString& folder, const QString& fileName) {
    const QString path = ResolvePath(folder, fileName);
    auto& reg = Registry();
    auto it = reg.find(path);
    if (it != reg.end())
        if (auto sp = it->second.lock()) return sp;
    if (!QFileInfo(path).isFile())
        throw DbError(TableNotFound, QStringLiteral("Tabel niet gevonden: %1").arg(fs::Shown(path)), path);
    std::shared_ptr<TableFile> tf = Load(path);
    reg[path] = tf;
    return tf;
}

std::unique_ptr<TableFile> TableFile::Load(const QString& path) {
    std::unique_ptr<TableFile> tf(new TableFile(path));
    tf->OpenConnection();
    detail::TableStep("opened");
    // The declaration and the file's state read under one lock: beside a
    // writer that commits every few milliseconds each lock of its own is a
    // wait of its own.
    ReadScope scope;
    tf->BeginRead();
    tf->LoadDef();
    return tf;
}

void TableFile::OpenConnection() {
    int rc = SQLITE_OK;
    own_ = Connect(path_, Access::ReadWrite, Wait::ForLocks, &rc);
    conn_ = own_;
    if (!own_) FailWith(rc, QStringLiteral("kan niet geopend worden"), ConnectCause(rc));
    WatchCommits();
    WaitAsTheLayerWaits();
    NoteIdentity();
    scratch_ = IsScratchName(path_);
    ApplyJournalMode(own_, QStringLiteral("main"));
    NoteFirstPage();
}

[[noreturn]] void TableFile::Fail(int rc, const QString& what) const {
    FailWith(rc, what, conn_ ? QString::fromUtf8(sqlite3_errmsg(conn_)) : QString());
}

[[noreturn]] void TableFile::FailWith(int rc, const QString& what, const QString& detail) const {
    // A file beside a table the engine's file system would not use: named,
    // with what to do, whatever the engine made of it.
    if (const detail::Refused refused = detail::RefusedBeside(conn_ ? conn_ : own_); refused.why != InTheWay::Nothing)
        throw DbError(FileInTheWay,
                      QStringLiteral("Tabel %1 kan niet geopend worden: %2").arg(fs::Shown(refused.table), InTheWayCause(refused.path, refused.why)),
                      refused.table);
    const int code = ErrorCodeFor(rc);
    if (MetAnotherFile(rc) && own_)
        if (std::optional<DbError> refusal = OpenRefusal(path_)) throw *refusal;
    QString msg;
    if (code == NotATable)
        msg = QStringLiteral("Geen geldige tabel: %1").arg(fs::Shown(path_));
    else if (code == TableCorrupt)
        msg = QStringLiteral("Tabel beschadigd: %1").arg(fs::Shown(path_));
    else if (code == LockError)
        msg = LockMessage(path_);
    else if (rc == SQLITE_READONLY_DBMOVED || rc == SQLITE_CONSTRAINT_COMMITHOOK)
        throw ReplacedError(path_);
    else
        msg = QStringLiteral("Tabel %1 %2: %3").arg(fs::Shown(path_), what, EngineFailureText(rc, detail));
    throw DbError(code, msg, path_);
}

void TableFile::LoadDef() {
    // The file's own declaration, read once, and its SQL judged against it:
    // a column of another type, a conflict clause or an index of another
    // kind would change what is stored behind the layer's back.
    def_ = TableDef();
    TableDef declared;
    const SchemaVerdict v = JudgeSchema(own_, {}, &declared);
    if (v.kind != SchemaVerdict::Sound) throw RefusalOf(v, path_);
    def_ = std::move(declared);
    def_.fileName = QFileInfo(path_).fileName();
    Sync();
}

DbError TableFile::RefusalOf(const SchemaVerdict& v, const QString& path) {
    switch (v.kind) {
        case SchemaVerdict::Locked: return DbError(LockError, LockMessage(path), path);
        case SchemaVerdict::MissingColumn:
            return DbError(TableCorrupt, QStringLiteral("Tabel beschadigd: %1 (%2)").arg(fs::Shown(path), v.reason), path);
        default: return DbError(NotATable, QStringLiteral("Geen geldige tabel: %1 (%2)").arg(fs::Shown(path), v.reason), path);
    }
}

Stmt TableFile::Prepare(const QString& sql) {
    Recent& slot = recent_[(reinterpret_cast<quintptr>(sql.constData()) >> 4) % recent_.size()];
    if (slot.st && slot.sql.constData() == sql.constData() && slot.sql.size() == sql.size())
        return Stmt(conn_, slot.st, path_);
    auto it = stmts_.find(sql);
    if (it == stmts_.end()) {
        const std::string text = (group_ ? QualifyDataTable(sql, schema_) : sql).toStdString();
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(conn_, text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) Fail(rc, QStringLiteral("kan niet gelezen worden"));
        it = stmts_.emplace(sql, st).first;
    }
    if (!sql.isNull()) slot = Recent{sql, it->second};
    return Stmt(conn_, it->second, path_);
}

// BEGIN and COMMIT of the read transactions, prepared once per connection.
int TableFile::RunControl(const QString& sql) {
    auto it = stmts_.find(sql);
    if (it == stmts_.end()) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v3(conn_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return rc;
        }
        it = stmts_.emplace(sql, st).first;
    }
    const int rc = sqlite3_step(it->second);
    sqlite3_reset(it->second);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void TableFile::BeginRead() {
    if (txDepth_ > 0) return;
    const bool scoped = ReadDepth() > 0;
    const uint64_t scope = scoped ? ScopeSerial() : 0;
    if (readTx_) {
        // A scope reads one state of the file throughout: its lock is held
        // until the scope ends (or a wait that is not a read lets it go).
        if (scoped && readScope_ == scope) return;
        // A read kept from before goes on for a short while, then lets go
        // for a moment; one left from an event loop that ended goes.
        if ((scoped || LingerAllowed()) && std::chrono::steady_clock::now() - readSince_ < kLingerLimit) {
            readScope_ = scope;
            return;
        }
        EndRead();
    }
    if ((scoped || LingerAllowed()) && RunControl(QStringLiteral("BEGIN")) == SQLITE_OK) {
        readTx_ = true;
        readSince_ = std::chrono::steady_clock::now();
        readScope_ = scope;
        Readers().push_back(this);
        // What other programs wrote since the last read, seen once for the
        // whole transaction: rows kept from before are then known good or dropped.
        CheckVersion();
    }
}

Stmt TableFile::Read(const QString& sql) {
    RefuseReadOfALostScope();
    BeginRead();
    return Prepare(sql);
}

Stmt TableFile::ReadOwn(const QString& sql) {
    RefuseReadOfALostScope();
    BeginRead();
    const std::string text = (group_ ? QualifyDataTable(sql, schema_) : sql).toStdString();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(conn_, text.c_str(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(rc, QStringLiteral("kan niet gelezen worden"));
    }
    return Stmt(conn_, st, path_, true);
}

void TableFile::EndRead() {
    if (!readTx_) return;
    readTx_ = false;
    versionKnown_ = false;
    auto& r = Readers();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (RunControl(QStringLiteral("COMMIT")) != SQLITE_OK) ExecRaw(conn_, QStringLiteral("ROLLBACK"));
}

void TableFile::Exec(const QString& sql) {
    const Writing writing(this);
    EndRead();
    CheckBeforeWrite();
    // The SQL may change the declarations on the first page: once it is
    // saved or not, that page is taken as this program's own.
    ownSql_ = true;
    const int rc = ExecRaw(conn_, group_ ? QualifyDataTable(sql, schema_) : sql);
    if (rc != SQLITE_OK) {
        const int ext = sqlite3_extended_errcode(conn_);
        TakeOwnFirstPage();
        Fail(ext, QStringLiteral("kan niet bijgewerkt worden"));
    }
    EnsureCommitted();
}

// A write outside a transaction is saved before it returns. Should the
// connection still be inside a transaction, that is committed now, or
// rolled back and reported when it cannot be.
void TableFile::EnsureCommitted() {
    if (txDepth_ > 0) return;
    // Committed by the statement itself, or now.
    if (sqlite3_get_autocommit(conn_) || ExecRaw(conn_, QStringLiteral("COMMIT")) == SQLITE_OK) {
        const bool lost = LostAtCommit(conn_, "main");
        ReleaseHeldPages();
        TakeOwnFirstPage();
        if (lost) {
            InvalidateAll();
            throw ReplacedError(path_);
        }
        // Saved into the log of a file another program turned to WAL mode
        // as the write took its lock: the file goes back to the rollback
        // journal now, unless that program still keeps it in WAL mode (the
        // next lock then takes it back, or says why not).
        if (!group_) LeaveToolsWal(true);
        return;
    }
    const int rc = sqlite3_extended_errcode(conn_);
    const QString detail = QString::fromUtf8(sqlite3_errmsg(conn_));
    if (!sqlite3_get_autocommit(conn_)) ExecRaw(conn_, QStringLiteral("ROLLBACK"));
    ReleaseHeldPages();
    TakeOwnFirstPage();
    InvalidateAll();
    FailWith(rc, QStringLiteral("kan niet opgeslagen worden"), detail);
}

qint64 TableFile::Insert(const QStringList& columns, const QVariantList& values) {
    const Writing writing(this);
    EndRead();
    CheckBeforeWrite();
    // Rows added one after another name the same columns: their SQL is made once.
    if (columns != insertColumns_ || insertSql_.isEmpty()) {
        QStringList cols, marks;
        for (const auto& c : columns) {
            cols << QuoteIdent(c);
            marks << QStringLiteral("?");
        }
        insertSql_ = columns.isEmpty() ? QStringLiteral("INSERT INTO data DEFAULT VALUES")
                                       : QStringLiteral("INSERT INTO data (%1) VALUES (%2)").arg(cols.join(','), marks.join(','));
        insertColumns_ = columns;
    }
    Stmt s = Prepare(insertSql_);
    s.BindAll(values);
    s.Step();
    const qint64 rowid = sqlite3_last_insert_rowid(conn_);
    Note(rowid, ChangeOp::Insert);
    EnsureCommitted();
    return rowid;
}

void TableFile::Update(qint64 rowid, const QStringList& columns, const QVariantList& values) {
    const Writing writing(this);
    EndRead();
    CheckBeforeWrite();
    if (columns.isEmpty()) return;
    WriteRow(rowid, columns, values);
    EnsureCommitted();
}

// Writes the row and tells the rows held for edits; the number of rows changed.
int TableFile::WriteRow(qint64 rowid, const QStringList& columns, const QVariantList& values) {
    // Rows changed one after another name the same columns: their SQL is made once.
    if (columns != updateColumns_ || updateSql_.isEmpty()) {
        QStringList sets;
        for (const auto& c : columns) sets << QuoteIdent(c) + QStringLiteral("=?");
        updateSql_ = QStringLiteral("UPDATE data SET %1 WHERE rowid=?").arg(sets.join(','));
        updateColumns_ = columns;
    }
    Stmt s = Prepare(updateSql_);
    s.BindAll(values);
    s.Bind(int(values.size()) + 1, rowid);
    s.Step();
    const int changed = sqlite3_changes(conn_);
    Note(rowid, ChangeOp::Update);
    held_.Wrote(rowid, columns, values);
    return changed;
}

void TableFile::UpdateRows(const std::vector<qint64>& rowids, const QStringList& columns, const QVariantList& values) {
    const Writing writing(this);
    EndRead();
    CheckBeforeWrite();
    if (columns.isEmpty() || rowids.empty()) return;
    // The pages of a large change stay in memory until the commit writes
    // them, rather than being spilled to the file halfway (which costs an
    // extra sync of the journal).
    if (rowids.size() > 1000) HoldPagesUntilCommit();
    // Should the change fail outside a transaction, the cache goes back all the same.
    struct Terug {
        TableFile* f;
        ~Terug() {
            if (f->txDepth_ == 0) f->ReleaseHeldPages();
        }
    } terug{this};
    QStringList sets;
    for (const auto& c : columns) sets << QuoteIdent(c) + QStringLiteral("=?");
    // The rows go in as one bound list of numbers.
    Stmt s = Prepare(QStringLiteral("UPDATE data SET %1 WHERE rowid IN (SELECT value FROM json_each(?))").arg(sets.join(',')));
    QByteArray lijst = "[";
    for (size_t i = 0; i < rowids.size(); ++i) {
        if (i) lijst += ',';
        lijst += QByteArray::number(rowids[i]);
    }
    lijst += ']';
    s.BindAll(values);
    s.Bind(int(values.size()) + 1, QString::fromLatin1(lijst));
    s.Step();
    for (qint64 rowid : rowids) Note(rowid, ChangeOp::Update);
    held_.Wrote(rowids, columns, values);
    EnsureCommitted();
}

void TableFile::Delete(qint64 rowid) {
    const Writing writing(this);
    EndRead();
    CheckBeforeWrite();
    Stmt s = Prepare(QStringLiteral("DELETE FROM data WHERE rowid=?"));
    s.Bind(1, rowid);
    s.Step();
    Note(rowid, ChangeOp::Delete);
    held_.Deleted(rowid, gen_);
    EnsureCommitted();
}

void TableFile::DeleteAll() {
    Exec(QStringLiteral("DELETE FROM data"));
    InvalidateAll();
    held_.DeletedAll(gen_);
}

void TableFile::HoldPagesUntilCommit() {
    // A scratch table spills its pages without a sync: the usual cache does.
    if (holdPages_ || scratch_) return;
    EndRead();
    const QString sql = QStringLiteral("PRAGMA %1.cache_size=-32768").arg(QuoteIdent(schema_));
    // Only a help for speed: should the engine refuse it, the write goes on with the usual cache.
    holdPages_ = ExecRaw(conn_, sql) == SQLITE_OK;
}

void TableFile::ReleaseHeldPages() {
    if (!holdPages_ || txDepth_ > 0) return;
    holdPages_ = false;
    // SQLite's own default (about 2 MB); the pages above it are freed now.
    ExecRaw(conn_, QStringLiteral("PRAGMA %1.cache_size=-2000").arg(QuoteIdent(schema_)));
}

void TableFile::Begin() {
    if (txDepth_ == 0) {
        const Writing writing(this);
        EndRead();
        const int rc = ExecRaw(conn_, QStringLiteral("BEGIN IMMEDIATE"));
        if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(conn_), QStringLiteral("kan niet bijgewerkt worden"));
        ++txDepth_;
        // Nobody else commits now: what other programs wrote before is taken in here.
        try {
            CheckVersion();
        } catch (...) {
            Rollback();
            throw;
        }
        // On the file that has the name now: its counters stay until the commit.
        NoteLockedHeader(conn_, "main");
        held_.TransactionBegan(gen_);
        return;
    }
    ++txDepth_;
}

void TableFile::Commit() {
    if (txDepth_ == 0) return;
    // Inside a transaction over several files only that commits (AttachedFiles).
    if (txDepth_ > 1 || group_) {
        if (txDepth_ > 1) --txDepth_;
        return;
    }
    if (ExecRaw(conn_, QStringLiteral("COMMIT")) != SQLITE_OK) {
        // A commit that fails (a reader holds the file, the disk is full)
        // leaves the transaction open: roll it back, so the file is free again
        // and no later write lands in a transaction that is never committed.
        const int rc = sqlite3_extended_errcode(conn_);
        const QString detail = QString::fromUtf8(sqlite3_errmsg(conn_));
        if (!sqlite3_get_autocommit(conn_)) ExecRaw(conn_, QStringLiteral("ROLLBACK"));
        txDepth_ = 0;
        versionKnown_ = false;
        ForgetLockedHeader();
        ReleaseHeldPages();
        TakeOwnFirstPage();
        InvalidateAll();
        held_.TransactionEnded(false);
        FailWith(rc, QStringLiteral("kan niet opgeslagen worden"), detail);
    }
    txDepth_ = 0;
    versionKnown_ = false;
    ForgetLockedHeader();
    // Gone into a file that lost the name, or was copied over, while it was
    // being written: not in the table under the name.
    const bool lost = LostAtCommit(conn_, "main");
    ReleaseHeldPages();
    TakeOwnFirstPage();
    held_.TransactionEnded(!lost);
    if (lost) {
        InvalidateAll();
        throw ReplacedError(path_);
    }
    SyncAtEnd();
}

void TableFile::Rollback() {
    if (txDepth_ == 0) return;
    if (group_) {
        group_->Rollback();  // the files of a shared transaction go back together
        return;
    }
    txDepth_ = 0;
    versionKnown_ = false;
    ForgetLockedHeader();
    if (!sqlite3_get_autocommit(conn_)) ExecRaw(conn_, QStringLiteral("ROLLBACK"));
    ReleaseHeldPages();
    TakeOwnFirstPage();
    InvalidateAll();
    held_.TransactionEnded(false);
}

void TableFile::Join(AttachedFiles* group, sqlite3* conn, const QString& schema) {
    EndRead();
    ForgetRecent();
    ownStmts_ = std::move(stmts_);
    stmts_.clear();
    group_ = group;
    conn_ = conn;
    schema_ = schema;
    txDepth_ = 1;
    held_.TransactionBegan(gen_);
}

void TableFile::Leave(bool committed) {
    ForgetRecent();
    for (auto& [sql, st] : stmts_) sqlite3_finalize(st);
    stmts_ = std::move(ownStmts_);
    ownStmts_.clear();
    group_ = nullptr;
    conn_ = own_;
    schema_ = QStringLiteral("main");
    txDepth_ = 0;
    versionKnown_ = false;
    ForgetLockedHeader();
    holdPages_ = false;  // raised on the shared connection, which closes with its pages
    TakeOwnFirstPage();
    if (!committed) InvalidateAll();
    held_.TransactionEnded(committed);
    // The shared connection's commit moved the data version of our own
    // connection; the change log already holds those writes. Whether another
    // program committed in the moment before this new look, the shared
    // connection tells (AttachedFiles::Close).
    dataVersion_ = -1;
    SyncAtEnd();
}

// True when another connection holds a lock on the file that keeps a
// writer out. Probes with the own connection, without waiting.
bool TableFile::LockedByOther() {
    if (group_ || txDepth_ > 0) return false;
    EndRead();
    WaitForLocks(own_, 0);
    const int rc = ExecRaw(own_, QStringLiteral("BEGIN EXCLUSIVE"));
    if (rc == SQLITE_OK) ExecRaw(own_, QStringLiteral("ROLLBACK"));
    WaitAsTheLayerWaits();
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

void TableFile::Note(qint64 rowid, ChangeOp op) {
    ++gen_;
    log_.push_back({gen_, rowid, op});
    while (log_.size() > 512) {
        logFloor_ = log_.front().gen;
        log_.pop_front();
    }
    // Our own write moves the data version of other connections, not ours.
}

void TableFile::InvalidateAll() {
    ++gen_;
    logFloor_ = gen_;
    log_.clear();
}

void TableFile::Sync() {
    // Under a lock that was looked at, or in a shared transaction, nobody else writes.
    if (group_ || versionKnown_) return;
    BeginRead();
    if (!versionKnown_) CheckVersion();
}

void TableFile::SyncInRead() {
    if (group_ || versionKnown_) return;
    BeginRead();  // a read transaction it begins looks at the file
}

void TableFile::SyncAtEnd() {
    try {
        if (LeaveToolsWal(true)) {
            Sync();
            return;
        }
    } catch (const DbError&) {
    }
    dataVersion_ = -1;
    versionKnown_ = false;
    NoteOtherWrite();
}

void TableFile::CheckVersion() {
    int64_t v = 0;
    {
        Stmt s = Prepare(QStringLiteral("PRAGMA data_version"));
        if (!s.Step()) return;
        v = s.Int64(0);
    }
    // The file under the name, and its first page, looked at anew.
    if (const Under under = LookAtName(); under != Under::Same) return FollowReplacement(under);
    if (dataVersion_ != -1 && v != dataVersion_) NoteOtherWrite();
    dataVersion_ = v;
    // Under a lock the version holds until the transaction ends.
    versionKnown_ = readTx_ || txDepth_ > 0;
}

void TableFile::NoteOtherWrite() {
    InvalidateAll();
    ++otherWrites_;
    otherGen_ = gen_;
}

bool TableFile::ChangesSince(uint64_t since, std::vector<Change>* out) const {
    if (since < logFloor_) return false;
    // The log is in the order of the generations: the changes after `since` are its tail.
    const auto first = std::upper_bound(log_.begin(), log_.end(), since, [](uint64_t g, const Change& c) { return g < c.gen; });
    out->insert(out->end(), first, log_.end());
    return true;
}

// ---- File operations --------------------------------------------------------

namespace {

// What SQLite keeps beside a table file while it writes to it: the rollback
// journal, or the write-ahead log and its index.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

void RemoveCompanions(const QString& path) {
    for (const char* suffix : kCompanions) QFile::remove(path + QLatin1String(suffix));
}

std::function<void(const char*)>& StepObserver() {
    static std::function<void(const char*)> observer;
    return observer;
}

void Step(const char* name) {
    if (StepObserver()) StepObserver()(name);
}

}  // namespace

void detail::TableStep(const char* name) { Step(name); }

void detail::LetReadsGo() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) TableFile::LetReadsGoFor({});
}

namespace {

// A table file that is about to be replaced, removed or moved, held the
// way SQLite holds a file it writes to. Opening it lets SQLite settle what
// a killed writer left: a hot rollback journal is played back into this
// file, the one it was written for (and a super-journal it names is
// removed once no other journal names it), and a write-ahead log is taken
// into the file as it is set to a rollback journal. Under the exclusive
// lock that follows no other program can begin a write, so what still lies
// beside the file under those names belongs to no transaction and goes:
// nothing is left that could be played onto whatever takes the name next.
// A table another program is writing to is refused (the lock message).
class HeldTable {
public:
    // Fate of the content: Goes (replaced or removed: should SQLite fail to
    // settle it, its journal goes with it anyway, as it can no longer make
    // anything whole) or Moves (renamed: it must be settled, else nothing
    // is done).
    enum Fate { Goes, Moves };

    HeldTable(const QString& path, Fate fate) {
        const QFileInfo info(path);
        if (info.isFile() && info.size() > 0) {
            int rc = SQLITE_OK;
            bool keptInWal = false;  // another connection kept the file open in WAL mode
            conn_ = Connect(path, Access::ReadWrite, Wait::ForLocks, &rc);
            if (conn_) {
                // A read first: SQLite looks for a journal or log of the
                // file only when it reads it.
                rc = ExecRaw(conn_, QStringLiteral("PRAGMA schema_version"));
                detail::WriterWait wait;
                if (rc == SQLITE_OK && IsLockCode(rc = detail::LeaveWal(conn_, &wait))) keptInWal = true;
                if (rc == SQLITE_OK) rc = ExecRaw(conn_, QStringLiteral("BEGIN EXCLUSIVE"));
            }
            if (rc != SQLITE_OK) {
                sqlite3_close(conn_);
                conn_ = nullptr;
                if (IsLockCode(rc)) throw DbError(LockError, keptInWal ? WalLockMessage(path) : LockMessage(path), path);
                // A file that is no database at all had its journal tried
                // before its header was read, and one this program may only
                // read had none (that would have failed the read): nothing
                // is left to play back.
                if (fate == Moves && (rc & 0xff) != SQLITE_NOTADB && rc != SQLITE_READONLY)
                    throw DbError(ErrorCodeFor(rc), QStringLiteral("Tabel kan niet hernoemd worden: %1").arg(fs::Shown(path)), path);
            }
        }
        RemoveCompanions(path);
        Step("held");
    }
    ~HeldTable() {
        // Nothing was written: the rollback touches no journal, also when
        // the file has been renamed or removed meanwhile.
        if (!conn_) return;
        ExecRaw(conn_, QStringLiteral("ROLLBACK"));
        sqlite3_close(conn_);
    }
    HeldTable(const HeldTable&) = delete;
    HeldTable& operator=(const HeldTable&) = delete;

private:
    sqlite3* conn_ = nullptr;
};

void RefuseOpen(const QString& path) {
    if (TableFile::IsOpen(path)) throw DbError(LockError, QStringLiteral("Tabel is in gebruik: %1").arg(fs::Shown(path)), path);
}

// True when no connection holds a write lock on the file (a missing file
// included). Opening it lets SQLite play a hot journal back first.
bool FreeOfWriters(const QString& path) {
    if (!QFileInfo(path).isFile()) return true;
    int rc = SQLITE_OK;
    sqlite3* conn = Connect(path, Access::ReadWrite, Wait::Never, &rc);
    if (conn) {
        rc = ExecRaw(conn, QStringLiteral("BEGIN IMMEDIATE"));
        if (rc == SQLITE_OK) ExecRaw(conn, QStringLiteral("ROLLBACK"));
    }
    sqlite3_close(conn);
    return !IsLockCode(rc);
}

bool SamePath(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// A journal SQLite would play back into its file: one whose first byte is
// set (a journal is written with its header zeroed, and the header filled
// in only before the file itself is written) beside a file with pages.
bool LooksHot(const QString& journal) {
    const QByteArray first = fs::PlainFile(journal).ReadAt(0, 1);
    return !first.isEmpty() && first[0] != 0 && QFileInfo(journal.chopped(8)).size() > 0;
}

using detail::Look;
using detail::SuperJournal;

// True when the write lock of the table file could be taken, waiting a
// while for another program's writer (a save takes milliseconds; the start
// does not wait the whole busy time for each table): no one was writing to
// it then. Opening it lets SQLite play a hot journal back first.
bool WriteLockTaken(const QString& path) {
    if (!fs::PlainFile(path).IsOpen()) return false;
    int rc = SQLITE_OK;
    sqlite3* conn = Connect(path, Access::ReadWrite, Wait::Never, &rc);
    if (conn) {
        WaitForLocks(conn, std::min(BusyTimeout(), 1000));
        rc = ExecRaw(conn, QStringLiteral("BEGIN IMMEDIATE"));
        if (rc == SQLITE_OK) ExecRaw(conn, QStringLiteral("ROLLBACK"));
    }
    sqlite3_close(conn);
    return conn && rc == SQLITE_OK;
}

// A super-journal lists the journals of the files of its commit, which
// holds the write lock of every one of those files from before it makes
// the super-journal until it has removed it. So once the write lock of one
// of them was taken after the super-journal was found, its commit is over
// (done, or its program killed): then it is needed only while a hot journal
// names it, of one of its files or of the folder (that file must still roll
// back as one with the others; SQLite removes the super-journal itself once
// it played the last one back), or where the folder of one of its journals
// is not there to be looked at. A journal that names it without being hot
// was cut short before its file was written: SQLite never plays it. A
// commit none of whose files is there any more has nothing to play back.
bool SuperJournalNeeded(const SuperJournal& super, const std::map<QString, bool>& taken, const QStringList& folderJournals) {
    bool over = true, locked = false;
    for (const QString& journal : super.journals) {
        const QString table = journal.chopped(8);
        if (!QFileInfo(QFileInfo(journal).absolutePath()).isDir()) return true;
        if (QFileInfo::exists(table) || QFileInfo::exists(journal)) over = false;
        const auto it = taken.find(table);
        locked = locked || (it != taken.end() && it->second);
    }
    if (!over && !locked) return true;
    QStringList journals = super.journals + folderJournals;
    journals.removeDuplicates();
    for (const QString& journal : journals) {
        const QByteArray named = detail::SuperJournalNamedIn(journal);
        if (!named.isEmpty() && SamePath(QFile::decodeName(named), super.path) && LooksHot(journal)) return true;
    }
    return false;
}

}  // namespace

void TableFile::ObserveSteps(std::function<void(const char* step)> observer) { StepObserver() = std::move(observer); }

// A kill at any moment of Create, Remove or Rename leaves the old table or
// the new one, whole, with no journal beside it that is not its own:
// - before a table is held: the table and what a killed writer left beside
//   it are as they were; the next open plays its journal back into it;
// - while SQLite settles it: SQLite's own playback, which a kill does not
//   harm (the journal stays until it is done);
// - after it is settled, before the file is replaced, moved or removed: the
//   old table, whole, without a journal (a stale one is gone before the
//   rename; the lock keeps others from making a new one);
// - after that: the new table, whole, and no journal under its name.
// A new table is whole on the disk before it takes the name; a renamed
// one is the old table, settled. The new table is built as a work file of
// its own (CreateWorkName), held (flock) from the moment it is made until it
// has taken the name, so that the start clean-up of another program leaves
// it alone and two programs that make the same table each build their own.
// SQLite opens the work file by its name beside the hold: its locks are
// POSIX record locks, which a flock neither takes nor blocks. (A network
// file system that makes a flock from a POSIX lock drops the hold when any
// descriptor of the file closes, such as SQLite's at its close; there the
// moment before the rename is unheld, as it always was.) The work file of a
// killed Create is no longer held and goes at the next start
// (RemoveLeftovers).

const fs::TempName& TableFile::CreateWorkName() {
    static const fs::TempName kind("%1.XXXXXXXX.tmp-create");
    return kind;
}

namespace {

struct TableNames {
    std::mutex lock;
    std::vector<QStringList (*)()> owners;
    QSet<QString> names;  // case folded; of the owners asked so far
    size_t asked = 0;
};

TableNames& KnownTableNames() {
    static TableNames known;
    return known;
}

// A name that ends in `tail` (in that case) after a known table's name.
fs::WorkName::Takes Beside(const char* tail) {
    const QString t = QString::fromLatin1(tail);
    return [t](const QString& name, Qt::CaseSensitivity cs) {
        return name.size() > t.size() && name.endsWith(t, cs) && IsKnownTable(name.chopped(t.size()));
    };
}

}  // namespace

KnownTables::KnownTables(QStringList (*names)()) {
    TableNames& known = KnownTableNames();
    const std::lock_guard<std::mutex> hold(known.lock);
    known.owners.push_back(names);
}

bool IsKnownTable(const QString& fileName) {
    TableNames& known = KnownTableNames();
    const std::lock_guard<std::mutex> hold(known.lock);
    for (; known.asked < known.owners.size(); ++known.asked)
        for (const QString& name : known.owners[known.asked]()) known.names.insert(name.toCaseFolded());
    return known.names.contains(fileName.toCaseFolded());
}

// On the program's list of work names, with what SQLite keeps beside it, and
// the one name of the builds before (only a known table's, as
// RemoveLeftovers takes it).
[[maybe_unused]] const fs::KnownWorkName kCreateWorkName(TableFile::CreateWorkName(), {"-journal", "-wal", "-shm"}),
    kEarlierCreateWorkName("%1.tmp-create", Beside(".tmp-create"), {"-journal", "-wal", "-shm"});
// What SQLite keeps beside a table the program opens: a journal beside its
// table is played into it at its next open. And a super-journal no journal
// names goes at the start (RemoveLeftovers).
[[maybe_unused]] const fs::KnownWorkName kBesideTables[] = {
    fs::KnownWorkName("%1-journal", Beside("-journal")), fs::KnownWorkName("%1-wal", Beside("-wal")),
    fs::KnownWorkName("%1-shm", Beside("-shm")),
    fs::KnownWorkName("%1-mjXXXXXXXXX", QRegularExpression(QStringLiteral("[^/]+-mj[0-9A-F]{9}")))};

void TableFile::Create(const QString& folder, const TableDef& def) {
    const QString old = ResolvePath(folder, def.fileName);
    RefuseOpen(old);
    const QString target = QDir(FolderOf(folder)).filePath(def.fileName);
    RefuseOpen(target);
    QString tmp, why;
    const int hold = fs::MakeHeldFile(QFileInfo(target).absolutePath(), CreateWorkName(), QFileInfo(target).fileName(), &tmp, &why);
    if (hold < 0) throw DbError(GeneralError, QStringLiteral("Tabel %1 kan niet gemaakt worden: %2").arg(fs::Shown(target), why), target);
    // The hold ends last, once SQLite has let go of the file: closing a
    // descriptor of a file ends every POSIX lock this process has on it.
    struct LetGo {
        int fd;
        ~LetGo() { ::close(fd); }
    } letGo{hold};
    // The name is new: no journal under it may be played into the new table.
    RemoveCompanions(tmp);
    Step("made");
    int rc = SQLITE_OK;
    sqlite3* db = Connect(tmp, Access::ReadWrite, Wait::ForLocks, &rc);
    auto fail = [&](const QString& why) {
        if (db) sqlite3_close(db);
        QFile::remove(tmp);
        RemoveCompanions(tmp);
        throw DbError(GeneralError, QStringLiteral("Tabel %1 kan niet gemaakt worden: %2").arg(fs::Shown(target), why), target);
    };
    if (!db) fail(ConnectCause(rc));
    const auto failInEngine = [&] { fail(EngineFailureText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)))); };
    QStringList sql;
    sql << QStringLiteral("PRAGMA journal_mode=DELETE")
        << (IsScratchName(def.fileName) ? QStringLiteral("PRAGMA synchronous=OFF") : QStringLiteral("PRAGMA synchronous=FULL"))
        << QStringLiteral("BEGIN")
        << CreateDataSql(def)
        << FieldsTableSql() << IndexesTableSql();
    for (const auto& s : sql)
        if (ExecRaw(db, s) != SQLITE_OK) failInEngine();
    auto bindV = [](sqlite3_stmt* st, int i, const QVariant& v) {
        if (v.isNull()) sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i, v.toDouble());
        else sqlite3_bind_int64(st, i, v.toLongLong());
    };
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO vx_fields VALUES (?,?,?,?,?,?,?)", -1, &st, nullptr);
    int pos = 0;
    for (const auto& f : def.fields) {
        const QByteArray name = f.name.toUtf8();
        sqlite3_bind_int(st, 1, pos++);
        sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, FieldTypeName(f.type), -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 4, f.size);
        sqlite3_bind_int(st, 5, f.required ? 1 : 0);
        bindV(st, 6, f.minValue);
        bindV(st, 7, f.maxValue);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO vx_indexes VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
    auto addIndex = [&](const IndexDef& i, bool primary) {
        const QByteArray name = i.name.toUtf8(), fields = i.fields.join(';').toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, fields.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i.descending);
        sqlite3_bind_int(st, 4, i.caseInsensitive);
        sqlite3_bind_int(st, 5, i.unique || primary);
        sqlite3_bind_int(st, 6, primary);
        sqlite3_step(st);
        sqlite3_reset(st);
        if (ExecRaw(db, CreateIndexSql(def, i, primary)) != SQLITE_OK) failInEngine();
    };
    if (!def.primaryKey.isEmpty()) addIndex(def.PrimaryIndex(), true);
    for (const auto& i : def.indexes) addIndex(i, false);
    sqlite3_finalize(st);
    if (ExecRaw(db, QStringLiteral("COMMIT")) != SQLITE_OK) failInEngine();
    sqlite3_close(db);
    db = nullptr;
    Step("built");
    try {
        const bool otherSpelling = QFileInfo(old).absoluteFilePath() != QFileInfo(target).absoluteFilePath() && QFileInfo::exists(old);
        HeldTable held(target, HeldTable::Goes);
        std::optional<HeldTable> spelled;
        if (otherSpelling) spelled.emplace(old, HeldTable::Goes);
        const auto durability = IsScratchName(def.fileName) ? fs::Durability::WorkFile : fs::Durability::Durable;
        QString cause;
        if (!fs::ReplaceWith(tmp, target, durability, &cause)) fail(QStringLiteral("hernoemen mislukt (%1)").arg(cause));
        Step("moved");
        // A table under another spelling of the name goes once the new one is in place.
        if (otherSpelling && !QFile::remove(old)) fail(QStringLiteral("oude tabel kan niet verwijderd worden"));
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
}

void TableFile::Empty(const QString& folder, const QString& fileName) {
    auto tf = Open(folder, fileName);
    tf->DeleteAll();
}

void TableFile::Remove(const QString& folder, const QString& fileName) {
    const QString path = ResolvePath(folder, fileName);
    RefuseOpen(path);
    // Held first, so that the journal goes only once it is settled into
    // this table, and only its own (the resolved name's).
    HeldTable held(path, HeldTable::Goes);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DbError(GeneralError, QStringLiteral("Tabel kan niet verwijderd worden: %1").arg(fs::Shown(path)), path);
    Step("moved");
}

void TableFile::Rename(const QString& folder, const QString& fileName, const QString& newName) {
    const QString path = ResolvePath(folder, fileName);
    RefuseOpen(path);
    if (!QFileInfo(path).isFile()) throw DbError(GeneralError, QStringLiteral("Tabel kan niet hernoemd worden: %1").arg(fs::Shown(path)), path);
    const QString target = QDir(QFileInfo(path).absolutePath()).filePath(newName);
    RefuseOpen(target);
    // A table already under the new name is replaced in one step; one under
    // another spelling of it goes afterwards, unless it is this table itself
    // (a new spelling of its own name).
    const QString existing = ResolvePath(QFileInfo(path).absolutePath(), newName);
    const bool otherSpelling = existing != target && existing != path && QFileInfo::exists(existing);
    if (otherSpelling) RefuseOpen(existing);
    HeldTable source(path, HeldTable::Moves);
    std::optional<HeldTable> replaced, spelled;
    if (target != path) replaced.emplace(target, HeldTable::Goes);
    if (otherSpelling) spelled.emplace(existing, HeldTable::Goes);
    const auto durability = IsScratchName(newName) ? fs::Durability::WorkFile : fs::Durability::Durable;
    if (!fs::ReplaceWith(path, target, durability))
        throw DbError(GeneralError, QStringLiteral("Tabel kan niet hernoemd worden: %1").arg(fs::Shown(path)), path);
    Step("moved");
    if (otherSpelling) QFile::remove(existing);
}

namespace {

// The name of the file SQLite keeps `name` beside (a journal, a log), or
// `name` itself.
QString CompanionOf(const QString& name) {
    for (const char* c : kCompanions)
        if (name.endsWith(QLatin1String(c))) return name.chopped(qsizetype(std::strlen(c)));
    return name;
}

}  // namespace

void TableFile::RemoveLeftovers(const QString& folder, const QStringList& tables) {
    const QDir dir(FolderOf(folder));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The work files of Create, with what SQLite kept beside them: each
    // goes only while this clean-up holds it itself, so a Create at work
    // (which holds its own) keeps it. What SQLite kept beside one that is
    // gone goes as well: nothing can play it into a file of that name.
    QStringList work;
    for (const QString& name : names)
        if (CreateWorkName().Recognises(CompanionOf(name))) work << dir.filePath(CompanionOf(name));
    work.removeDuplicates();
    for (const QString& tmp : work) {
        const fs::Holder held(tmp, fs::Holder::Leftover);
        if (held.Holds()) QFile::remove(tmp);
        if (!QFileInfo::exists(tmp)) RemoveCompanions(tmp);
    }
    // Earlier builds made the work file under the one name "<table>.tmp-create",
    // held only by SQLite's lock while it was written to: only a table's
    // name of those given (in any case: the table's file may be named so);
    // a user's "brief.txt.tmp-create" stays.
    const QString kTmp = QStringLiteral(".tmp-create");
    QStringList tmps;
    for (const QString& name : names) {
        const QString base = CompanionOf(name);
        if (base.endsWith(kTmp) && tables.contains(base.chopped(kTmp.size()), Qt::CaseInsensitive)) tmps << dir.filePath(base);
    }
    tmps.removeDuplicates();
    for (const QString& tmp : tmps) {
        // A Create of another program at work holds its new table.
        if (!FreeOfWriters(tmp)) continue;
        QFile::remove(tmp);
        RemoveCompanions(tmp);
    }
    // The super-journals first (detail::ReadSuperJournal: nothing is opened
    // yet, so the tables they name are looked at whole); then the write lock
    // of each table they name is taken once (see SuperJournalNeeded).
    std::vector<SuperJournal> supers;
    QStringList folderJournals;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.endsWith(QLatin1String("-journal"))) folderJournals << dir.filePath(name);
        if (!detail::SuperJournalName(name)) continue;
        if (std::optional<SuperJournal> super = detail::ReadSuperJournal(dir.filePath(name), Look::Header))
            supers.push_back(std::move(*super));
    }
    std::map<QString, bool> taken;
    for (const SuperJournal& super : supers)
        for (const QString& journal : super.journals)
            if (!taken.count(journal.chopped(8))) taken[journal.chopped(8)] = WriteLockTaken(journal.chopped(8));
    for (const SuperJournal& super : supers) {
        if (SuperJournalNeeded(super, taken, folderJournals)) continue;
        // Still the file judged: not another one, or a link, put in its place meanwhile.
        const QByteArray native = QFile::encodeName(super.path);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == super.device && st.st_ino == super.inode)
            ::unlink(native.constData());
    }
}

TableDef TableFile::ReadDef(const QString& folder, const QString& fileName) {
    return Open(folder, fileName)->Def();
}

bool TableFile::FieldExists(const QString& folder, const QString& fileName, const QString& field) {
    return ReadDef(folder, fileName).Field(field) != nullptr;
}

// ---- Value conversion ------------------------------------------------------

QVariant ToStorage(FieldType t, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return IsTextType(t) ? QVariant(QString()) : QVariant();
    switch (t) {
        case FieldType::Text:
        case FieldType::Memo: return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
        case FieldType::Int16:
        case FieldType::Int32: return QVariant(v.toLongLong());
        case FieldType::Logical: return QVariant(qint64(v.toBool() ? 1 : 0));
        case FieldType::Float: return QVariant(v.toDouble());
        case FieldType::Date: return v.toDate().toString(Qt::ISODate);
        case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        case FieldType::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    return v;
}

QVariant FromStorage(FieldType t, const QVariant& s) {
    if (s.isNull()) return IsTextType(t) ? QVariant(QString()) : QVariant();
    switch (t) {
        case FieldType::Text:
        case FieldType::Memo: return s.typeId() == QMetaType::QString ? s : QVariant(s.toString());
        case FieldType::Int16:
        case FieldType::Int32: return QVariant(int(s.toLongLong()));
        case FieldType::Logical: return QVariant(s.toLongLong() != 0);
        case FieldType::Float: return QVariant(s.toDouble());
        case FieldType::Date: {
            const QString t = s.toString();
            QDate d;
            // The stored form "yyyy-mm-dd" read straight; anything else as an ISO date.
            auto cijfers = [&t](int from, int n) {
                int v = 0;
                for (int i = from; i < from + n; ++i) {
                    const char16_t c = t[i].unicode();
                    if (c < u'0' || c > u'9') return -1;
                    v = v * 10 + (c - u'0');
                }
                return v;
            };
            const int y = t.size() >= 10 && t[4] == u'-' && t[7] == u'-' ? cijfers(0, 4) : -1;
            const int m = y >= 0 ? cijfers(5, 2) : -1, dag = m >= 0 ? cijfers(8, 2) : -1;
            if (dag >= 0) d = QDate(y, m, dag);
            else d = QDate::fromString(t.left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case FieldType::Time: {
            QTime tm = QTime::fromString(s.toString(), QStringLiteral("HH:mm:ss.zzz"));
            if (!tm.isValid()) tm = QTime::fromString(s.toString(), Qt::ISODate);
            return tm.isValid() ? QVariant(tm) : QVariant();
        }
        case FieldType::DateTime: {
            QDateTime dt = QDateTime::fromString(s.toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            if (!dt.isValid()) dt = QDateTime::fromString(s.toString(), Qt::ISODate);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    return s;
}

}  // namespace db
