#include "platform/db/Reader.h"

#include <algorithm>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

namespace db {

// ---- Reader -----------------------------------------------------------------------

Reader::Reader(std::shared_ptr<TableFile> file, const QString& sql, const QVariantList& params)
    : file_(std::move(file)), stmt_(file_->ReadOwn(sql)) {
    stmt_.BindAll(params);
}

bool Reader::Next() {
    if (done_) return false;
    if (stmt_.Step()) return true;
    // The last row read: the file's lock goes now, not when the reader does.
    done_ = true;
    stmt_.Reset();
    return false;
}

// ---- RecordReader ---------------------------------------------------------------------

namespace {

quint64 NextReaderSerial() {
    static quint64 serial = 0;
    return ++serial;
}

}  // namespace

RecordReader::RecordReader(Dataset& ds, const QStringList& fields, Order order) : ds_(ds), serial_(NextReaderSerial()) {
    if (ds_.Editing())
        throw DbError(GeneralError, QStringLiteral("%1 wordt bewerkt").arg(ds_.Name().isEmpty() ? ds_.TableName() : ds_.Name()));
    if (ds_.reader_) throw DbError(GeneralError, QStringLiteral("%1 wordt al gelezen").arg(ds_.Name()));
    auto* query = dynamic_cast<Query*>(&ds_);
    if (ds_.Active()) {
        ds_.Settle();
    } else {
        // A closed dataset: its file (or a query's connection), fields and
        // index for this read only.
        ds_.OpenSource();
        opened_ = true;
    }
    try {
        if (opened_) {
            ds_.BindFieldsToFile();
            ds_.OpenCommon();
        }
        if (!ds_.file_ && !query) throw DbError(GeneralError, QStringLiteral("%1: geen tabel om te lezen").arg(ds_.Name()));
        for (const QString& name : fields) {
            const Field* f = ds_.FindField(name);
            if (!f || f->Kind() != FieldKind::Data) ds_.NoSuchField(name);
        }
        auto wanted = [&](const Field& f) { return fields.isEmpty() || fields.contains(f.FieldName(), Qt::CaseInsensitive); };
        columns_.assign(size_t(ds_.storedCount_), -1);
        if (query) {
            // The query's own statement: each field reads the column of its name.
            const std::vector<FieldDef>& result = query->resultDef_.fields;
            for (int i = 0; i < ds_.storedCount_; ++i) {
                const Field& f = *ds_.fields_[size_t(i)];
                const FieldDef* d = query->resultDef_.Field(f.FieldName());
                if (wanted(f) && d) columns_[size_t(i)] = int(d - result.data());
            }
            numbered_ = true;
            if (std::optional<Stmt> s = query->Rows()) rows_.emplace(std::move(*s));
        } else {
            QStringList columns = {QStringLiteral("rowid")};
            for (int i = 0; i < ds_.storedCount_; ++i) {
                const Field& f = *ds_.fields_[size_t(i)];
                if (!wanted(f)) continue;
                columns_[size_t(i)] = int(columns.size());
                columns << QuoteIdent(f.FieldName());
            }
            QString where;
            QVariantList params;
            ds_.BuildWhere(where, params);
            const QString sql = QStringLiteral("SELECT %1 FROM data%2 WHERE %3 ORDER BY %4")
                                    .arg(columns.join(u','), order == Order::View ? OrderIndexHint() : QString(), where,
                                         order == Order::View ? ds_.orderBy_ : QStringLiteral("rowid"));
            rows_.emplace(ds_.file_, sql, params);
        }
    } catch (...) {
        if (opened_) ds_.CloseSource();
        throw;
    }
    buf_ = ds_.BlankRecord();
    filled_.assign(columns_.size(), 1);
    saved_ = ds_.active_;
}

RecordReader::~RecordReader() { Restore(); }

// The rows of a walk come through the index of its order, where the file has
// it: they then need no sorting, and the index's own columns narrow them
// before a row is read. Left to itself, SQLite takes a range of another
// index for a condition such as a period, which for a walk over most of a
// large table means reading every row out of order and sorting them all.
QString RecordReader::OrderIndexHint() const {
    const TableDef& def = ds_.FileDef();
    const IndexDef& index = ds_.index_;
    auto same = [](const QStringList& a, const QStringList& b) {
        if (a.size() != b.size()) return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
        return true;
    };
    QString name;
    if (!def.primaryKey.isEmpty() && !index.descending && !index.caseInsensitive && same(index.fields, def.primaryKey))
        name = QStringLiteral("vx_primary");
    else if (!index.name.isEmpty() && def.Index(index.name))
        name = QStringLiteral("vx_ix_") + index.name;
    if (name.isEmpty()) return {};
    Reader there(ds_.file_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?")
                                .arg(QuoteIdent(ds_.file_->SchemaName())),
                 {name});
    return there.Next() ? QStringLiteral(" INDEXED BY ") + QuoteIdent(name) : QString();
}

void RecordReader::Restore() noexcept {
    if (ds_.reader_ == this) ds_.reader_ = nullptr;
    if (ds_.active_ == &buf_) ds_.active_ = saved_;
    if (ds_.calcPending_ == &buf_) ds_.calcPending_ = nullptr;
    rows_.reset();
    if (opened_) {
        opened_ = false;
        ds_.CloseSource();
    }
}

bool RecordReader::Next() {
    for (;;) {
        if (!rows_ || !rows_->Next()) {
            Restore();
            rowid_ = -1;
            return false;
        }
        rowid_ = numbered_ ? ++counted_ : rows_->Int64(0);
        // The fields read take their values from this row when first read.
        for (size_t i = 0; i < columns_.size(); ++i) filled_[i] = columns_[i] < 0;
        ds_.active_ = &buf_;
        ds_.reader_ = this;
        if (size_t(ds_.storedCount_) != ds_.fields_.size() || ds_.OnCalcFields) ds_.calcPending_ = &buf_;
        if (!(ds_.filtered_ && ds_.OnFilterRecord) || ds_.OnFilterRecord(ds_)) return true;
    }
}

void RecordReader::FillNow(int index) {
    filled_[size_t(index)] = 1;
    const int column = columns_[size_t(index)];
    if (column < 0) return;
    rows_->ReadFieldValue(column, ds_.fields_[size_t(index)]->DataType(), buf_[size_t(index)]);
}

RecordReader::Stored RecordReader::Look(const Field& f, QByteArrayView* utf8) const {
    const int i = f.bufferIndex;
    if (rowid_ < 0 || i < 0 || i >= int(columns_.size()) || ds_.fields_[size_t(i)].get() != &f) return Stored::Other;
    const int column = columns_[size_t(i)];
    if (column < 0) return Stored::Blank;  // not read
    if (filled_[size_t(i)]) return f.IsNull() ? Stored::Blank : Stored::Other;
    switch (rows_->Look(column, utf8)) {
        case Stmt::Kind::Null: return Stored::Blank;
        case Stmt::Kind::Other: return Stored::Other;
        case Stmt::Kind::Text: break;
    }
    if (!utf8->isEmpty()) return Stored::Text;
    return IsTextType(f.DataType()) ? Stored::Blank : Stored::Other;
}

int RecordReader::ColumnOf(const Field& f) const {
    const int i = f.bufferIndex;
    if (!rows_ || i < 0 || i >= int(columns_.size()) || ds_.fields_[size_t(i)].get() != &f) return -1;
    return columns_[size_t(i)];
}

}  // namespace db
