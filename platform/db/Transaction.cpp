#include "platform/db/Transaction.h"

#include <sqlite3.h>

#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/fs/PathText.h"

namespace db {

namespace {

int Run(sqlite3* conn, const QString& sql) { return sqlite3_exec(conn, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

QString FolderOf(const char* path) {
    const QString p = QFile::decodeName(path ? path : "");
    return p.left(p.lastIndexOf(u'/'));
}

std::function<void()>& CommitObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace

// ---- AttachedFiles -----------------------------------------------------------

std::shared_ptr<AttachedFiles> AttachedFiles::Begin(const std::vector<std::shared_ptr<TableFile>>& files) {
    if (files.size() > size_t(kMaxFiles))
        throw DbError(GeneralError, QStringLiteral("Te veel tabellen in één bewerking (%1, ten hoogste %2)").arg(files.size()).arg(kMaxFiles));
    for (const auto& f : files)
        if (f->InTransaction() || f->group_)
            throw DbError(GeneralError, QStringLiteral("Tabel %1 is al in een andere bewerking").arg(f->Path()), f->Path());

    std::shared_ptr<AttachedFiles> g(new AttachedFiles());
    // The main database carries the super journal, so it must be a durable
    // file: take the first one that is not a scratch table.
    g->files_ = files;
    std::stable_partition(g->files_.begin(), g->files_.end(), [](const auto& f) { return !f->Scratch(); });
    TableFile& main = *g->files_.front();

    int rc = SQLITE_OK;
    sqlite3* conn = Connect(main.Path(), Access::ReadWrite, Wait::ForLocks, &rc);
    auto fail = [&](const TableFile& f, int code, const QString& what) {
        const QString detail = conn ? QString::fromUtf8(sqlite3_errmsg(conn)) : ConnectCause(code);
        if (conn) sqlite3_close_v2(conn);
        f.FailWith(code, what, detail);
    };
    if (!conn) fail(main, rc, QStringLiteral("kan niet geopend worden"));
    // Its waits are a write's: they let go of the reads this program keeps first.
    g->wait_ = LockWait{BusyTimeout(),
                        [](void*, int tries) {
                            if (tries == 0) TableFile::LetReadsGoFor({});
                            return true;
                        },
                        nullptr};
    WaitForLocks(conn, &g->wait_);
    for (size_t i = 1; i < g->files_.size(); ++i) {
        const TableFile& f = *g->files_[i];
        // mode=rw: a file that went missing is not made anew.
        const QByteArray uri = (QUrl::fromLocalFile(f.Path()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw")).toUtf8();
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteIdent(QStringLiteral("vx%1").arg(i))).toUtf8();
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(conn, sql.constData(), -1, &st, nullptr);
        if (r == SQLITE_OK) {
            sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
            r = sqlite3_step(st);
            if (r == SQLITE_DONE) r = SQLITE_OK;
            else r = sqlite3_extended_errcode(conn);
        }
        sqlite3_finalize(st);
        if (r != SQLITE_OK) fail(f, r, QStringLiteral("kan niet gekoppeld worden"));
    }
    try {
        for (size_t i = 0; i < g->files_.size(); ++i) {
            TableFile& f = *g->files_[i];
            const QString schema = i == 0 ? QStringLiteral("main") : QStringLiteral("vx%1").arg(i);
            f.ApplyJournalMode(conn, schema);
            if (sqlite3_db_readonly(conn, schema.toUtf8().constData()) == 1)
                f.FailWith(SQLITE_READONLY, QStringLiteral("kan niet bijgewerkt worden"), QStringLiteral("alleen-lezen"));
        }
        KeepToOneFolder(conn, g->files_);
    } catch (...) {
        sqlite3_close_v2(conn);
        throw;
    }
    // Every file's write lock now, before anything is written.
    if (Run(conn, QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(conn);
        const QString detail = QString::fromUtf8(sqlite3_errmsg(conn));
        sqlite3_close_v2(conn);
        ReportFailure(g->files_, code, detail);
    }
    // Nobody else can commit to the files now: let each take in what other
    // programs wrote before, so that afterwards only our own writes are new.
    try {
        for (const auto& f : g->files_) f->Sync();
    } catch (...) {
        Run(conn, QStringLiteral("ROLLBACK"));
        sqlite3_close_v2(conn);
        throw;
    }
    for (size_t i = 0; i < g->files_.size(); ++i) {
        g->files_[i]->Join(g.get(), conn, SchemaOf(i));
        g->files_[i]->NoteLockedHeader(conn, SchemaOf(i).toUtf8().constData());
    }
    g->conn_ = conn;
    sqlite3_commit_hook(conn, &AttachedFiles::CommitHook, g.get());
    return g;
}

// A commit over two or more durable files goes through a super-journal
// beside the main file, and the journal of every file of the commit (a
// scratch table's too) names it at its end. The engine's file layer plays a
// journal back only where its super-journal lies in the journal's own
// folder (see the super-journal rule in CommitLook.h): a commit over files
// of two folders killed halfway would leave a journal that no open may play
// back, and its table could not be opened again. So such a commit keeps to
// one folder, as the engine names the files (sqlite3_db_filename: the
// names it gives their journals and the super-journal). A scratch table
// (synchronous OFF) does not count for the super-journal: with one durable
// file the engine commits each file on its own, and then the files may lie
// in different folders (a work table of the start folder with a table of
// the data location).
void AttachedFiles::KeepToOneFolder(sqlite3* conn, const std::vector<std::shared_ptr<TableFile>>& files) {
    if (std::count_if(files.begin(), files.end(), [](const auto& f) { return !f->Scratch(); }) < 2) return;
    const QString folder = FolderOf(sqlite3_db_filename(conn, "main"));
    for (size_t i = 1; i < files.size(); ++i) {
        if (FolderOf(sqlite3_db_filename(conn, SchemaOf(i).toUtf8().constData())) == folder) continue;
        throw DbError(GeneralError,
                      QStringLiteral("Tabellen %1 en %2 liggen in verschillende mappen; zij kunnen niet in één bewerking "
                                     "samen opgeslagen worden")
                          .arg(fs::Shown(files.front()->Path()), fs::Shown(files[i]->Path())),
                      files[i]->Path());
    }
}

AttachedFiles::~AttachedFiles() {
    try {
        if (conn_) Rollback();
    } catch (...) {
        // The files are back on their own connections; a failed look at one
        // shows at its next use.
    }
}

int AttachedFiles::CommitHook(void* arg) {
    AttachedFiles* g = static_cast<AttachedFiles*>(arg);
    try {
        for (size_t i = 0; i < g->files_.size(); ++i) {
            const QByteArray schema = SchemaOf(i).toUtf8();
            if (sqlite3_txn_state(g->conn_, schema.constData()) != SQLITE_TXN_WRITE) continue;
            if (!g->files_[i]->ChangedBeforeCommit(g->conn_, schema.constData())) continue;
            g->refusedBy_ = int(i);
            return 1;
        }
    } catch (...) {
        return 1;  // not looked at: not written
    }
    return 0;
}

void AttachedFiles::Commit() {
    if (!conn_) throw DbError(GeneralError, QStringLiteral("De bewerking is afgebroken; er is niets opgeslagen"));
    TakeVersions();
    refusedBy_ = -1;
    if (Run(conn_, QStringLiteral("COMMIT")) != SQLITE_OK) {
        const int rc = sqlite3_extended_errcode(conn_);
        const QString detail = QString::fromUtf8(sqlite3_errmsg(conn_));
        // Refused because a file lost its name to another or was copied
        // over: the message names that table as replaced.
        if (rc == SQLITE_CONSTRAINT_COMMITHOOK && refusedBy_ >= 0) {
            const auto files = files_;
            // What the files' next look finds (a table of another layout)
            // is said at their next use; this is the commit's refusal.
            try {
                Rollback();
            } catch (const DbError&) {
            }
            files[size_t(refusedBy_)]->FailWith(rc, {}, detail);
        }
        FailLocked(rc, detail);
    }
    // Committed; a file that lost its name or was copied over while the
    // commit wrote it does not have the change under its name.
    std::vector<bool> lost(files_.size(), false);
    QStringList gone, kept;
    for (size_t i = 0; i < files_.size(); ++i) {
        lost[i] = files_[i]->LostAtCommit(conn_, SchemaOf(i).toUtf8().constData());
        (lost[i] ? gone : kept) << files_[i]->Path();
    }
    if (CommitObserver()) CommitObserver()();
    if (gone.isEmpty()) return Close(true);
    try {
        Close(true, lost);
    } catch (const DbError&) {
    }
    throw DbError(GeneralError, LostMessage(gone, kept), gone.front());
}

QString AttachedFiles::LostMessage(const QStringList& gone, const QStringList& kept) {
    QString said = gone.size() == 1 ? TableFile::ReplacedError(gone.front()).Message()
                                    : QStringLiteral("Tabellen %1 zijn vervangen door een ander programma; de wijziging is daarin niet opgeslagen")
                                          .arg(gone.join(QStringLiteral(", ")));
    if (!kept.isEmpty())
        said += QStringLiteral(". In %1 is zij wel opgeslagen, zodat de wijziging maar ten dele is bewaard: bekijk de "
                               "gegevens zoals ze nu zijn en voer in wat ontbreekt.")
                    .arg(kept.join(QStringLiteral(", ")));
    return said;
}

void AttachedFiles::ObserveCommit(std::function<void()> observer) { CommitObserver() = std::move(observer); }

void AttachedFiles::Rollback() {
    if (!conn_) return;
    TakeVersions();
    if (!sqlite3_get_autocommit(conn_)) Run(conn_, QStringLiteral("ROLLBACK"));
    Close(false);
}

// The data version of each file as this connection sees it, while it still
// holds their write locks: this connection's own commit or rollback leaves
// it as it is, so only another program's commit afterwards moves it.
void AttachedFiles::TakeVersions() {
    versions_.clear();
    for (size_t i = 0; i < files_.size(); ++i) versions_.push_back(DataVersion(conn_, i));
}

int64_t AttachedFiles::DataVersion(sqlite3* conn, size_t file) {
    const QByteArray sql = QStringLiteral("PRAGMA %1.data_version").arg(QuoteIdent(SchemaOf(file))).toUtf8();
    sqlite3_stmt* st = nullptr;
    int64_t v = -1;
    if (sqlite3_prepare_v2(conn, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

QString AttachedFiles::SchemaOf(size_t file) { return file == 0 ? QStringLiteral("main") : QStringLiteral("vx%1").arg(file); }

void AttachedFiles::Close(bool committed, const std::vector<bool>& lost) {
    const auto files = files_;  // a file's Leave may drop the last other reference to this group
    sqlite3* conn = conn_;
    conn_ = nullptr;
    const auto close = qScopeGuard([conn] { sqlite3_close_v2(conn); });
    // Each file first takes its own connection's data version anew, then
    // this connection tells whether another program committed to it since
    // the transaction ended: that write is then seen, not taken for the
    // state this program left.
    // Every file leaves, also when the look of one fails: none stays on the
    // connection that closes.
    std::exception_ptr failed;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& f = files[i];
        try {
            f->Leave(committed && !(i < lost.size() && lost[i]));
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const int64_t now = DataVersion(conn, i);
        if (i >= versions_.size() || versions_[i] < 0 || now < 0 || now != versions_[i]) files[i]->NoteOtherWrite();
    }
    if (failed) std::rethrow_exception(failed);
}

// Rolls everything back and reports.
[[noreturn]] void AttachedFiles::FailLocked(int rc, const QString& detail) {
    const auto files = files_;
    Rollback();
    ReportFailure(files, rc, detail);
}

// For a lock the message names the file that another program holds.
[[noreturn]] void AttachedFiles::ReportFailure(const std::vector<std::shared_ptr<TableFile>>& files, int rc,
                                               const QString& detail) {
    if (IsLock(rc)) {
        for (const auto& f : files)
            if (f->LockedByOther()) f->FailWith(rc, {}, detail);
    }
    files.front()->FailWith(rc, QStringLiteral("kan niet opgeslagen worden"), detail);
}

// ---- Transaction ---------------------------------------------------------------

Transaction::Transaction(std::initializer_list<Dataset*> datasets) {
    for (Dataset* ds : datasets) {
        auto f = ds->SharedFile();
        if (!f) throw DbError(GeneralError, QStringLiteral("%1: tabel is niet geopend").arg(ds->Name()));
        if (std::find(files_.begin(), files_.end(), f) == files_.end()) files_.push_back(f);
    }
    AttachedFiles* outer = files_.empty() ? nullptr : files_.front()->group_;
    const bool joinsOuter = outer && std::all_of(files_.begin(), files_.end(), [&](const auto& f) { return f->group_ == outer; });
    if (files_.size() > 1 && !joinsOuter) {
        group_ = AttachedFiles::Begin(files_);
        return;
    }
    // One file, or files all inside an outer shared transaction: nest.
    size_t begun = 0;
    try {
        for (auto& f : files_) {
            f->Begin();
            ++begun;
        }
    } catch (...) {
        for (size_t i = 0; i < begun; ++i) files_[i]->Rollback();
        throw;
    }
}

Transaction::~Transaction() {
    if (done_) return;
    if (group_) {
        group_->Rollback();
        return;
    }
    for (auto& f : files_) f->Rollback();
}

void Transaction::Commit() {
    if (group_) {
        group_->Commit();
    } else {
        for (auto& f : files_) f->Commit();
    }
    done_ = true;
}

}  // namespace db
