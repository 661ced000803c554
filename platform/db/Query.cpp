/*
 * Gives the result of an SQL query over several table files as a read-only dataset. OpenSource
 * attaches the files to an in-memory connection, LoadView runs the query and copies its whole
 * result into rows_, and FetchStored serves records from that copy. The tables, the SQL and the
 * result fields must be set before opening. The files' generation numbers, noted at each load, let
 * SourceStale tell whether the copy is out of date.
 */
#include "platform/db/Query.h"

#include <sqlite3.h>

#include <QUrl>

#include "platform/db/Connection.h"
#include "platform/db/TableFile.h"
#include "platform/fs/PathText.h"

namespace db {

Query::Query(const QString& name) : Dataset(name) { SetReadOnly(true); }

// An exception leaving a destructor would end the program, so it is swallowed. CloseSource sets
// conn_ to null, so the close below acts only on a connection that is still open.
Query::~Query() {
    try {
        Close();
    } catch (...) {
    }
    if (conn_) sqlite3_close(conn_);
}

void Query::SetTables(const std::vector<std::pair<QString, QString>>& aliasAndFile) { tables_ = aliasAndFile; }
void Query::SetSql(const QString& sql) { sql_ = sql; }

// The fields describe the columns of the SELECT by position: the first field takes the first
// column, whatever the SQL calls it.
void Query::SetResultFields(const std::vector<FieldDef>& fields) {
    resultDef_ = TableDef();
    resultDef_.fileName = Name();
    resultDef_.fields = fields;
}

// On an open query the new values take effect at once through a refresh; otherwise they wait for
// the next load.
void Query::SetParams(const QVariantList& params) {
    params_ = params;
    if (Active()) Refresh();
}

// conn_ and files_ are set only after every table is attached, so a failure on the way leaves the
// members as they were.
void Query::OpenSource() {
    if (sql_.isEmpty() || resultDef_.fields.empty())
        throw DbError(GeneralError, QStringLiteral("%1: geen query").arg(Name()));
    // Each file must be a table of this system; holding it also keeps it
    // from being replaced while the query reads it.
    std::vector<std::shared_ptr<TableFile>> files;
    for (const auto& [alias, file] : tables_) files.push_back(TableFile::Open(DatabaseName(), file));
    int rc = SQLITE_OK;
    sqlite3* conn = Connect({}, Access::Memory, Wait::ForLocks, &rc);
    // Throws in every case. The message is composed before the close, because the engine's error
    // text belongs to the connection.
    auto fail = [&](const QString& what) {
        const QString msg = conn ? EngineFailureText(sqlite3_extended_errcode(conn), QString::fromUtf8(sqlite3_errmsg(conn))) : ConnectCause(rc);
        if (conn) sqlite3_close(conn);
        throw DbError(GeneralError, QStringLiteral("%1: %2 (%3)").arg(Name(), what, msg));
    };
    if (!conn) fail(QStringLiteral("kan niet geopend worden"));
    for (size_t i = 0; i < tables_.size(); ++i) {
        // The encoding keeps characters with a meaning in a URI part of the path: a "?" in a file
        // name becomes %3F and does not start the options. The path is bound as a value below,
        // while the alias is an identifier and has to be quoted into the SQL.
        const QByteArray uri = (QUrl::fromLocalFile(files[i]->Path()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")).toUtf8();
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(QuoteIdent(tables_[i].first)).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(conn, sql.constData(), -1, &st, nullptr) != SQLITE_OK) fail(QStringLiteral("kan tabel niet koppelen"));
        sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        // Finalized before fail can run, since sqlite3_close refuses a connection that still has
        // statements.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) fail(QStringLiteral("kan %1 niet koppelen").arg(fs::Shown(files[i]->Path())));
    }
    conn_ = conn;
    files_ = std::move(files);
}

void Query::CloseSource() {
    rows_.clear();
    gens_.clear();
    files_.clear();
    if (conn_) sqlite3_close(conn_);
    conn_ = nullptr;
}

// With a master source the values come from its fields, in the order of their names, and params_
// is not used. A field the master lacks gives null, which keeps the later values at their own
// positions.
QVariantList Query::BoundValues() const {
    if (!MasterSource()) return params_;
    QVariantList out;
    Dataset* m = MasterSource()->DataSet();
    const QVariantList values = MasterFieldValues();
    for (int i = 0; i < MasterFieldNames().size(); ++i) {
        Field* f = m && m->Active() ? m->FindField(MasterFieldNames()[i]) : nullptr;
        out << (f ? ToStorage(f->DataType(), values.value(i)) : QVariant());
    }
    return out;
}

std::vector<uint64_t> Query::Generations() const {
    std::vector<uint64_t> g;
    for (const auto& f : files_) g.push_back(f->Generation());
    return g;
}

// Without an active master a detail query has no rows, and nullopt says so without running the
// SQL.
std::optional<Stmt> Query::Rows() {
    if (MasterSource() && !(MasterSource()->DataSet() && MasterSource()->DataSet()->Active())) return std::nullopt;
    QString sql = sql_;
    // The braces mark the whole alias, so {k} is not mistaken for part of {kl}; each becomes the
    // data table of the file attached under that alias.
    for (const auto& [alias, file] : tables_) sql.replace('{' + alias + '}', QuoteIdent(alias) + QStringLiteral(".data"));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(conn_, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw DbError(GeneralError, QStringLiteral("%1: %2").arg(Name(), EngineFailureText(sqlite3_extended_errcode(conn_), QString::fromUtf8(sqlite3_errmsg(conn_)))));
    }
    std::optional<Stmt> s(std::in_place, conn_, st, Name(), true);
    s->BindAll(BoundValues());
    return s;
}

void Query::LoadView(std::vector<qint64>& rowids) {
    rows_.clear();
    // The generations are noted before the rows are read: a change made during the read then shows
    // as stale, where noting them afterwards could hide it.
    for (const auto& f : files_) f->Sync();
    gens_ = Generations();
    std::optional<Stmt> rows = Rows();
    if (!rows) return;
    Stmt& s = *rows;
    const int n = int(resultDef_.fields.size());
    while (s.Step()) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        // A field without a column stays null, and columns beyond the fields are ignored.
        for (int i = 0; i < n && i < s.ColumnCount(); ++i) row[size_t(i)] = s.Column(i);
        rows_.push_back(std::move(row));
    }
    rowids.reserve(rows_.size());
    // A rowid here is the position in rows_ plus one, not a rowid of a table, and it holds only
    // until the next load.
    for (size_t i = 0; i < rows_.size(); ++i) rowids.push_back(qint64(i) + 1);
}

bool Query::FetchStored(qint64 rowid, std::vector<QVariant>& buf) {
    if (rowid < 1 || size_t(rowid) > rows_.size()) return false;
    const auto& row = rows_[size_t(rowid - 1)];
    buf.resize(size_t(FieldCount()));
    for (int i = 0; i < storedCount_; ++i) {
        const Field& f = FieldAt(i);
        const FieldDef* d = resultDef_.Field(f.FieldName());
        // The dataset's fields may stand in another order than the result's, so the column is
        // looked up by name; the pointer difference is its position. A name not found falls back
        // on the field's own position.
        const size_t col = d ? size_t(d - resultDef_.fields.data()) : size_t(i);
        buf[size_t(i)] = FromStorage(f.DataType(), col < row.size() ? row[col] : QVariant());
    }
    // Fields after the stored ones have no column in the result and start as null.
    for (size_t i = size_t(storedCount_); i < buf.size(); ++i) buf[i] = QVariant();
    return true;
}

// Sync comes first so that the comparison sees the current generations. The lists are in the order
// of files_, so a change in one file is enough.
bool Query::SourceStale() {
    for (const auto& f : files_) f->Sync();
    return Generations() != gens_;
}

}  // namespace db
