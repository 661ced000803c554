#include "platform/db/Dataset.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/db/TableFile.h"

namespace db {

namespace {

const QVariant& NullValue() {
    static const QVariant v;
    return v;
}

int Rank(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    const int t = v.typeId();
    if (t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int) return 1;
    return 2;
}

QString FoldAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
    return r;
}

int CompareStored(const QVariant& a, const QVariant& b, bool nocase) {
    const int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text compares as the table file orders it: by code point, or with
    // ASCII letters folded for case-insensitive indexes.
    const QString x = nocase ? FoldAscii(a.toString()) : a.toString();
    const QString y = nocase ? FoldAscii(b.toString()) : b.toString();
    const int c = QString::compare(x, y, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QStringList SplitNames(const QString& s) {
    QStringList out;
    for (const auto& p : s.split(';', Qt::SkipEmptyParts)) out << p.trimmed();
    return out;
}

}  // namespace

Dataset::Dataset(const QString& name) : name_(name) { active_ = &cur_; }

Dataset::~Dataset() {
    try {
        if (Active()) {
            state_ = DsState::Browse;  // drop a pending edit without posting
            Close();
        }
    } catch (...) {
    }
    if (master_) master_->Unlisten(masterListen_);
    for (DataSource* s : std::vector<DataSource*>(sources_)) s->SetDataSet(nullptr);
}

void Dataset::CheckOpen() const {
    if (state_ == DsState::Inactive)
        throw DbError(GeneralError, QStringLiteral("%1: tabel is niet geopend").arg(name_.isEmpty() ? tableName_ : name_));
}

void Dataset::CheckActive() const {
    CheckOpen();
    Settle();
}

void Dataset::NoSuchField(const QString& field) const {
    FieldNotFound(field, name_.isEmpty() ? FileDef().fileName : name_, FilePath());
}

// ---- Configuration ---------------------------------------------------------------

void Dataset::SetDatabaseName(const QString& folder) {
    if (folder == folder_) return;
    if (Active()) throw DbError(GeneralError, QStringLiteral("%1: kan niet bij een geopende tabel").arg(name_));
    folder_ = folder;
}

void Dataset::SetTableName(const QString& fileName) {
    if (fileName == tableName_) return;
    if (Active()) throw DbError(GeneralError, QStringLiteral("%1: kan niet bij een geopende tabel").arg(name_));
    tableName_ = fileName;
}

void Dataset::SetFieldNames(const QStringList& names) { declared_ = names; }

Field& Dataset::AddField(const FieldDef& def) {
    if (Active()) throw DbError(GeneralError, QStringLiteral("%1: kan niet bij een geopende tabel").arg(name_));
    for (const auto& existing : fields_)
        if (existing->FieldName().compare(def.name, Qt::CaseInsensitive) == 0)
            throw DbError(GeneralError, QStringLiteral("%1: veld '%2' bestaat al").arg(name_, def.name));
    auto f = std::make_unique<Field>(this, def.name, def.type, def.size, FieldKind::Data);
    f->required = def.required;
    f->minValue = def.minValue;
    f->maxValue = def.maxValue;
    Field& ref = *f;
    persistent_.emplace(f.get(), def);
    // Stored fields come before calculated and lookup fields.
    auto it = std::find_if(fields_.begin(), fields_.end(), [](const auto& x) { return x->Kind() != FieldKind::Data; });
    fields_.insert(it, std::move(f));
    declared_ << def.name;
    AssignBufferIndexes();
    return ref;
}

Field& Dataset::AddCalcField(const QString& name, FieldType type, int size) {
    fields_.push_back(std::make_unique<Field>(this, name, type, size, FieldKind::Calculated));
    AssignBufferIndexes();
    return *fields_.back();
}

Field& Dataset::AddLookupField(const QString& name, FieldType type, int size, Dataset* lookupDs, const QString& keyFields,
                               const QString& lookupKeyFields, const QString& resultField) {
    fields_.push_back(std::make_unique<Field>(this, name, type, size, FieldKind::Lookup));
    Field& f = *fields_.back();
    f.lookupDataSet = lookupDs;
    f.keyFields = keyFields;
    f.lookupKeyFields = lookupKeyFields;
    f.lookupResultField = resultField;
    AssignBufferIndexes();
    return f;
}

void Dataset::SetIndexName(const QString& name) {
    indexName_ = name;
    indexFieldNames_.clear();
    if (!Active()) return;
    CheckBrowseMode();
    Settle();
    const qint64 keep = currentRowid_;
    OpenCommon();
    RebuildView();
    ShowView(PosOf(keep));
}

void Dataset::SetIndexFieldNames(const QString& fields) {
    const QString keepName = fields;
    SetIndexName(QString());
    indexFieldNames_ = keepName;
    if (!Active()) return;
    const qint64 keep = currentRowid_;
    OpenCommon();
    RebuildView();
    ShowView(PosOf(keep));
}

QStringList Dataset::IndexFields() const { return index_.fields; }

void Dataset::SetMasterSource(DataSource* master, const QString& masterFields) {
    if (master_) master_->Unlisten(masterListen_);
    master_ = master;
    masterFields_ = SplitNames(masterFields);
    masterListen_ = 0;
    WhereChanged();
    if (master_) {
        masterListen_ = master_->Listen([this](DataEvent e, Field* f) {
            if (e == DataEvent::Detach) {
                master_ = nullptr;
                return;
            }
            if (e == DataEvent::RecordChange || e == DataEvent::DataSetChange ||
                (e == DataEvent::FieldChange && f && masterFields_.contains(f->FieldName(), Qt::CaseInsensitive)))
                MasterChanged();
        });
    }
    if (Active()) MasterChanged();
}

// ---- Opening ------------------------------------------------------------------

void Dataset::OpenSource() {
    if (tableName_.isEmpty()) throw DbError(GeneralError, QStringLiteral("%1: geen tabelnaam").arg(name_));
    file_ = TableFile::Open(folder_, tableName_);
}

void Dataset::CloseSource() { file_.reset(); }

QString Dataset::FilePath() const { return file_ ? file_->Path() : TableFile::ResolvePath(folder_, tableName_); }

const TableDef& Dataset::FileDef() const {
    static const TableDef empty;
    return file_ ? file_->Def() : empty;
}

bool Dataset::HasFieldInFile(const QString& name) const { return FileDef().Field(name) != nullptr; }

void Dataset::BindFieldsToFile() {
    const TableDef& def = FileDef();
    QStringList names = declared_;
    if (names.isEmpty())
        for (const auto& f : def.fields) names << f.name;
    // Check everything first, so a file that does not fit leaves the fields as they were.
    auto findData = [&](const QString& name) -> Field* {
        for (const auto& f : fields_)
            if (f->Kind() == FieldKind::Data && f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
        return nullptr;
    };
    for (const auto& n : names) {
        const FieldDef* fd = def.Field(n);
        if (!fd) FieldNotFound(n, FilePath(), FilePath());
        const Field* f = findData(fd->name);
        if (f && persistent_.count(f) && f->DataType() != fd->type)
            throw DbError(NotATable, QStringLiteral("Veld '%1' heeft een ander type in %2").arg(fd->name, FilePath()),
                          FilePath());
    }
    for (const auto& [f, own] : persistent_)
        if (!names.contains(f->FieldName(), Qt::CaseInsensitive))
            throw DbError(GeneralError, QStringLiteral("%1: veld '%2' is niet gedeclareerd").arg(name_, f->FieldName()));

    std::vector<std::unique_ptr<Field>> data, others;
    for (auto& f : fields_) (f->Kind() == FieldKind::Data ? data : others).push_back(std::move(f));
    std::vector<std::unique_ptr<Field>> bound;
    for (const auto& n : names) {
        const FieldDef* fd = def.Field(n);
        auto it = std::find_if(data.begin(), data.end(), [&](const auto& f) {
            return f && f->FieldName().compare(fd->name, Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<Field> f;
        if (it != data.end() && persistent_.count(it->get())) {
            // A persistent field stays the object its users hold.
            f = std::move(*it);
            const FieldDef& own = persistent_.at(f.get());
            f->required = own.required || fd->required;
            f->minValue = own.minValue.isNull() ? fd->minValue : own.minValue;
            f->maxValue = own.maxValue.isNull() ? fd->maxValue : own.maxValue;
        } else {
            if (it != data.end() && (*it)->DataType() == fd->type) f = std::move(*it);
            else f = std::make_unique<Field>(this, fd->name, fd->type, fd->size, FieldKind::Data);
            f->required = fd->required;
            f->minValue = fd->minValue;
            f->maxValue = fd->maxValue;
        }
        bound.push_back(std::move(f));
    }
    storedCount_ = int(bound.size());
    for (auto& f : others) bound.push_back(std::move(f));
    fields_ = std::move(bound);
    AssignBufferIndexes();
    storedColumns_ = StoredColumns();
    lookupSql_.clear();
    fetchSql_ = QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(storedColumns_);
    {
        constexpr int kBlock = 64;
        QString marks = QStringLiteral("?");
        for (int i = 1; i < kBlock; ++i) marks += QStringLiteral(",?");
        blockSql_ = QStringLiteral("SELECT rowid,%1 FROM data WHERE rowid IN (%2)").arg(storedColumns_, marks);
    }
    storedTypes_.clear();
    for (int i = 0; i < storedCount_; ++i) storedTypes_.push_back(fields_[size_t(i)]->DataType());
}

void Dataset::AssignBufferIndexes() {
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->bufferIndex = int(i);
    byName_.clear();
    lookupGroups_.clear();
    block_.clear();
    if (Active()) {
        cur_ = BlankRecord();
    } else {
        // A closed dataset only needs room for every field (declaring is cheap).
        cur_.assign(fields_.size(), QVariant());
    }
}

std::vector<QVariant> Dataset::BlankRecord() const {
    std::vector<QVariant> r(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i)
        if (IsTextType(fields_[i]->DataType())) r[i] = QString();
    return r;
}

void Dataset::OpenCommon() {
    // Resolve the current index.
    const TableDef& def = FileDef();
    index_ = IndexDef();
    if (!indexFieldNames_.isEmpty()) {
        index_.fields = SplitNames(indexFieldNames_);
        for (const auto& i : def.indexes)
            if (i.fields == index_.fields) index_ = i;
    } else if (indexName_.isEmpty()) {
        index_ = def.primaryKey.isEmpty() ? IndexDef() : def.PrimaryIndex();
    } else {
        const IndexDef* i = def.Index(indexName_);
        if (!i) throw DbError(GeneralError, QStringLiteral("Index '%1' niet gevonden in %2").arg(indexName_, def.fileName), FilePath());
        index_ = *i;
    }
    for (const auto& f : index_.fields)
        if (!def.Field(f)) FieldNotFound(f, def.fileName, FilePath());
    MakeOrderSql();
}

void Dataset::MakeOrderSql() {
    const TableDef& def = FileDef();
    order_.clear();
    QStringList parts, names;
    for (const auto& name : index_.fields) {
        const FieldDef* f = def.Field(name);
        order_.push_back({f->name, f->type, index_.descending, index_.caseInsensitive && IsTextType(f->type)});
        const OrderCol& c = order_.back();
        parts << QuoteIdent(c.column) + (c.nocase ? QStringLiteral(" COLLATE NOCASE") : QString()) +
                     (c.desc ? QStringLiteral(" DESC") : QString());
        names << QuoteIdent(c.column);
    }
    parts << QStringLiteral("rowid");
    orderBy_ = parts.join(',');
    orderKeySql_ = names.isEmpty() ? QString() : QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(names.join(','));
    WhereChanged();
}

void Dataset::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    OpenSource();
    try {
        BindFieldsToFile();
        OpenCommon();
        state_ = DsState::Browse;
        modified_ = false;
        active_ = &cur_;
        masterPending_ = placePending_ = false;
        RebuildView();
        if (view_.empty()) SetEmptyPosition(); else {
            pos_ = 0;
            if (!LoadCurrent()) SetEmptyPosition();
            bof_ = true;
            eof_ = view_.empty();
        }
    } catch (...) {
        state_ = DsState::Inactive;
        CloseSource();
        throw;
    }
    if (AfterOpen) AfterOpen(*this);
    Notify(DataEvent::DataSetChange);
}

void Dataset::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    state_ = DsState::Inactive;
    modified_ = false;
    masterPending_ = placePending_ = false;
    view_.clear();
    posMap_.clear();
    posValid_ = false;
    pos_ = -1;
    currentRowid_ = -1;
    bof_ = eof_ = true;
    active_ = &cur_;
    cur_ = BlankRecord();
    CloseSource();
    Notify(DataEvent::DataSetChange);
}

// ---- The view -------------------------------------------------------------------

QVariant Dataset::KeyValue(const QString& field, const QVariant& v) const {
    const FieldDef* fd = FileDef().Field(field);
    if (!fd) NoSuchField(field);
    Field tmp(nullptr, fd->name, fd->type, fd->size, FieldKind::Data);
    return ToStorage(fd->type, tmp.Convert(v));
}

QVariantList Dataset::MasterFieldValues() const {
    if (masterOverride_) return *masterOverride_;
    QVariantList out;
    Dataset* m = master_ ? master_->DataSet() : nullptr;
    for (const auto& name : masterFields_) {
        QVariant v;
        if (m && m->Active())
            if (Field* f = m->FindField(name)) v = f->Value();
        out << v;
    }
    return out;
}

QVariantList Dataset::MasterValues() const {
    QVariantList out;
    const QVariantList values = MasterFieldValues();
    for (int i = 0; i < masterFields_.size() && i < index_.fields.size(); ++i) out << KeyValue(index_.fields[i], values.value(i));
    return out;
}

void Dataset::BuildWhere(QString& where, QVariantList& params) {
    if (!whereValid_) {
        MakeWhereSql();
        whereValid_ = true;
    }
    where = whereSql_;
    if (master_) params << MasterValues();
    params << whereParams_;
}

// The conditions of the master link, the range and the filter; the values of
// the range and the filter are kept with them, the master's are read per use.
void Dataset::MakeWhereSql() {
    QStringList conds;
    QVariantList params;
    const auto& cols = OrderColumns();
    auto colExpr = [&](size_t i) { return QuoteIdent(cols[i].column); };
    auto collate = [&](size_t i) { return cols[i].nocase ? QStringLiteral(" COLLATE NOCASE") : QString(); };
    if (master_) {
        for (int i = 0; i < masterFields_.size() && i < int(cols.size()); ++i)
            conds << colExpr(size_t(i)) + QStringLiteral(" IS ?") + collate(size_t(i));
    }
    if (hasRange_) {
        for (int i = 0; i < rangeStart_.size() && i < int(cols.size()); ++i) {
            const QVariant lo = rangeStart_[i];
            const QVariant hi = i < rangeEnd_.size() ? rangeEnd_[i] : QVariant();
            if (CompareStored(lo, hi, cols[size_t(i)].nocase) == 0) {
                conds << colExpr(size_t(i)) + QStringLiteral(" IS ?") + collate(size_t(i));
                params << lo;
                continue;
            }
            // In a descending index the range starts at the high end.
            const QVariant& first = cols[size_t(i)].desc ? hi : lo;
            const QVariant& last = cols[size_t(i)].desc ? lo : hi;
            if (!first.isNull()) {
                conds << colExpr(size_t(i)) + QStringLiteral(" >= ?") + collate(size_t(i));
                params << first;
            }
            if (last.isNull()) {
                if (Rank(first) != 2) conds << colExpr(size_t(i)) + QStringLiteral(" IS NULL");
            } else {
                conds << colExpr(size_t(i)) + QStringLiteral(" <= ?") + collate(size_t(i));
                params << last;
            }
        }
    }
    if (filtered_ && !filter_.IsTrue()) {
        QString f;
        AddFilterSql(filter_, f, params);
        conds << f;
    }
    whereSql_ = conds.isEmpty() ? QStringLiteral("1") : conds.join(QStringLiteral(" AND "));
    whereParams_ = params;
    loadViewSql_ = QStringLiteral("SELECT rowid FROM data WHERE %1 ORDER BY %2").arg(whereSql_, orderBy_);
    qualifiesSql_ = QStringLiteral("SELECT 1 FROM data WHERE rowid=? AND (%1)").arg(whereSql_);
    candidateSql_.clear();
}

void Dataset::AddFilterSql(const Filter& f, QString& sql, QVariantList& params) const {
    using Op = Filter::Op;
    switch (f.op()) {
        case Op::True: sql += QStringLiteral("1"); return;
        case Op::And:
        case Op::Or: {
            if (f.parts().empty()) {
                sql += f.op() == Op::And ? QStringLiteral("1") : QStringLiteral("0");
                return;
            }
            sql += '(';
            bool first = true;
            for (const auto& p : f.parts()) {
                if (!first) sql += f.op() == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
                first = false;
                AddFilterSql(p, sql, params);
            }
            sql += ')';
            return;
        }
        case Op::Not:
            sql += QStringLiteral("NOT (");
            AddFilterSql(f.parts().front(), sql, params);
            sql += ')';
            return;
        default: break;
    }
    const FieldDef* fd = FileDef().Field(f.field());
    if (!fd) NoSuchField(f.field());
    const QString col = QuoteIdent(fd->name);
    const bool text = IsTextType(fd->type);
    auto value = [&](const QVariant& v) {
        if (text) {
            // Filters compare the whole text typed, not cut to the field's width.
            QString s = v.toString();
            while (!s.isEmpty() && s.back() == ' ') s.chop(1);
            return QVariant(s);
        }
        return KeyValue(fd->name, v);
    };
    switch (f.op()) {
        case Op::Eq: sql += col + QStringLiteral(" IS ?"); params << value(f.value()); break;
        case Op::Ne: sql += col + QStringLiteral(" IS NOT ?"); params << value(f.value()); break;
        case Op::Lt: sql += col + QStringLiteral(" < ?"); params << value(f.value()); break;
        case Op::Le: sql += col + QStringLiteral(" <= ?"); params << value(f.value()); break;
        case Op::Gt: sql += col + QStringLiteral(" > ?"); params << value(f.value()); break;
        case Op::Ge: sql += col + QStringLiteral(" >= ?"); params << value(f.value()); break;
        case Op::Blank: sql += text ? col + QStringLiteral(" = ''") : col + QStringLiteral(" IS NULL"); break;
        case Op::NotBlank: sql += text ? col + QStringLiteral(" <> ''") : col + QStringLiteral(" IS NOT NULL"); break;
        case Op::Contains:
            sql += f.nocase() ? QStringLiteral("instr(vx_fold(%1), vx_fold(?)) > 0").arg(col)
                              : QStringLiteral("instr(%1, ?) > 0").arg(col);
            params << f.value().toString();
            break;
        case Op::StartsWith:
            sql += f.nocase() ? QStringLiteral("substr(vx_fold(%1), 1, length(vx_fold(?))) = vx_fold(?)").arg(col)
                              : QStringLiteral("substr(%1, 1, length(?)) = ?").arg(col);
            params << f.value().toString() << f.value().toString();
            break;
        case Op::In: {
            QStringList marks;
            for (const auto& v : f.value().toList()) {
                marks << QStringLiteral("?");
                params << value(v);
            }
            sql += marks.isEmpty() ? QStringLiteral("0") : col + QStringLiteral(" IN (") + marks.join(',') + ')';
            break;
        }
        default: sql += QStringLiteral("1");
    }
}

void Dataset::LoadView(std::vector<qint64>& rowids) {
    QString where;
    QVariantList params;
    BuildWhere(where, params);
    Stmt s = file_->Read(loadViewSql_);
    s.BindAll(params);
    while (s.Step()) rowids.push_back(s.Int64(0));
}

bool Dataset::SourceStale() {
    file_->Sync();
    return viewGen_ != file_->Generation();
}

void Dataset::Freshen() {
    if (!SourceStale()) return;
    // Placing the changed rows reads a few rows each: under one lock.
    ReadScope scope;
    if (!ApplyChanges()) RebuildView();
}

void Dataset::RebuildView() {
    ReadScope scope;  // the file's state and its rows under one lock
    if (file_) file_->Sync();
    std::vector<qint64> rows;
    rows.reserve(view_.size());
    LoadView(rows);
    if (filtered_ && OnFilterRecord) {
        std::vector<qint64> kept;
        kept.reserve(rows.size());
        for (qint64 r : rows)
            if (PassesCallbackFilter(r)) kept.push_back(r);
        rows.swap(kept);
    }
    view_.swap(rows);
    viewGen_ = file_ ? file_->Generation() : viewGen_ + 1;
    InvalidatePosMap();
    // Keep the cursor on its record where it is still there.
    if (currentRowid_ >= 0) {
        const int p = PosOf(currentRowid_);
        if (p >= 0) pos_ = p;
    }
    if (pos_ >= int(view_.size())) pos_ = int(view_.size()) - 1;
    if (pos_ < 0 && !view_.empty()) pos_ = 0;
}

bool Dataset::PassesCallbackFilter(qint64 rowid) {
    if (!OnFilterRecord) return true;
    std::vector<QVariant> buf = BlankRecord();
    if (!FetchStored(rowid, buf)) return false;
    CalcFields(buf);
    std::vector<QVariant>* saved = active_;
    active_ = &buf;
    bool ok = false;
    try {
        ok = OnFilterRecord(*this);
    } catch (...) {
        active_ = saved;
        throw;
    }
    active_ = saved;
    return ok;
}

bool Dataset::Qualifies(qint64 rowid) {
    QString where;
    QVariantList params;
    BuildWhere(where, params);
    Stmt s = file_->Read(qualifiesSql_);
    s.Bind(1, rowid);
    for (int i = 0; i < params.size(); ++i) s.Bind(i + 2, params[i]);
    const bool there = s.Step();
    if (!there) return false;
    return !(filtered_ && OnFilterRecord) || PassesCallbackFilter(rowid);
}

std::vector<QVariant> Dataset::OrderKeyOf(qint64 rowid) {
    const auto& cols = OrderColumns();
    std::vector<QVariant> key;
    if (cols.empty()) return key;
    Stmt s = file_->Read(orderKeySql_);
    s.Bind(1, rowid);
    if (s.Step())
        for (size_t i = 0; i < cols.size(); ++i) key.push_back(s.Column(int(i)));
    else
        key.resize(cols.size());
    return key;
}

int Dataset::CompareKeys(const std::vector<QVariant>& a, qint64 ra, const std::vector<QVariant>& b, qint64 rb) const {
    const auto& cols = OrderColumns();
    const size_t n = std::min({a.size(), b.size(), cols.size()});
    for (size_t i = 0; i < n; ++i) {
        int c = CompareStored(a[i], b[i], cols[i].nocase);
        if (cols[i].desc) c = -c;
        if (c != 0) return c;
    }
    if (ra < 0 || rb < 0) return 0;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

int Dataset::PlaceInView(qint64 rowid) {
    const std::vector<QVariant> key = OrderKeyOf(rowid);
    size_t lo = 0, hi = view_.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (CompareKeys(OrderKeyOf(view_[mid]), view_[mid], key, rowid) < 0) lo = mid + 1;
        else hi = mid;
    }
    view_.insert(view_.begin() + long(lo), rowid);
    InvalidatePosMap();
    return int(lo);
}

// True when the row at p still sorts between its neighbours.
bool Dataset::StillInPlace(int p) {
    if (OrderColumns().empty()) return true;
    const qint64 r = view_[size_t(p)];
    const std::vector<QVariant> key = OrderKeyOf(r);
    if (p > 0 && CompareKeys(OrderKeyOf(view_[size_t(p - 1)]), view_[size_t(p - 1)], key, r) > 0) return false;
    if (p + 1 < int(view_.size()) && CompareKeys(key, r, OrderKeyOf(view_[size_t(p + 1)]), view_[size_t(p + 1)]) > 0) return false;
    return true;
}

bool Dataset::ApplyChanges(uint64_t upTo) {
    std::vector<TableFile::Change> changes;
    if (!file_ || !file_->ChangesSince(viewGen_, &changes)) return false;
    changes.erase(std::remove_if(changes.begin(), changes.end(), [upTo](const auto& c) { return c.gen > upTo; }), changes.end());
    if (changes.size() > 64) return false;
    int currentAt = -1;
    for (const auto& c : changes) {
        // A new row cannot be in the view yet (its rowid may be an old one's).
        const int p = c.op == ChangeOp::Insert ? -1 : PosOf(c.rowid);
        // A changed row whose order key stayed keeps its place.
        if (p >= 0 && c.op == ChangeOp::Update && Qualifies(c.rowid) && StillInPlace(p)) {
            if (c.rowid == currentRowid_) currentAt = p;
            continue;
        }
        if (p >= 0) {
            view_.erase(view_.begin() + p);
            InvalidatePosMap();
            if (pos_ > p) --pos_;
            if (currentAt > p) --currentAt;
            if (currentAt == p) currentAt = -1;
        }
        if (c.op != ChangeOp::Delete && Qualifies(c.rowid)) {
            const int at = PlaceInView(c.rowid);
            if (currentAt >= at) ++currentAt;
            if (c.rowid == currentRowid_) currentAt = at;
        }
    }
    viewGen_ = std::min(upTo, file_->Generation());
    if (currentAt >= 0) {
        pos_ = currentAt;
    } else if (currentRowid_ >= 0) {
        const int p = PosOf(currentRowid_);
        if (p >= 0) pos_ = p;
    }
    if (pos_ >= int(view_.size())) pos_ = int(view_.size()) - 1;
    return true;
}

int Dataset::PosOf(qint64 rowid) {
    if (rowid < 0) return -1;
    if (pos_ >= 0 && pos_ < int(view_.size()) && view_[size_t(pos_)] == rowid) return pos_;
    if (!posValid_ && ++posLookups_ <= 2) {
        // A few lookups after a change: a scan is cheaper than a new map.
        const auto it = std::find(view_.begin(), view_.end(), rowid);
        return it == view_.end() ? -1 : int(it - view_.begin());
    }
    if (!posValid_) {
        posMap_.clear();
        posMap_.reserve(view_.size());
        for (size_t i = 0; i < view_.size(); ++i) posMap_.emplace(view_[i], int(i));
        posValid_ = true;
    }
    auto it = posMap_.find(rowid);
    return it == posMap_.end() ? -1 : it->second;
}

QString Dataset::StoredColumns() const {
    QStringList names;
    for (int i = 0; i < storedCount_; ++i) names << QuoteIdent(fields_[size_t(i)]->FieldName());
    return names.isEmpty() ? QStringLiteral("NULL") : names.join(',');
}

void Dataset::ReadStored(const Stmt& s, int firstColumn, std::vector<QVariant>& buf) const {
    for (int i = 0; i < storedCount_; ++i) {
        const FieldType t = storedTypes_[size_t(i)];
        QVariant v = s.Column(firstColumn + i);
        if (IsTextType(t))
            buf[size_t(i)] = v.isNull() ? QVariant(QString()) : std::move(v);
        else
            buf[size_t(i)] = FromStorage(t, v);
    }
}

bool Dataset::FetchStored(qint64 rowid, std::vector<QVariant>& buf) {
    Stmt s = file_->Read(fetchSql_);
    s.Bind(1, rowid);
    if (!s.Step()) return false;
    buf.resize(fields_.size());
    ReadStored(s, 0, buf);
    for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
    return true;
}

// Reading in order fetches the rows of the view in blocks: one statement for
// a block of rows, kept until the file changes.
bool Dataset::FetchAt(int pos, std::vector<QVariant>& buf, bool newBlock, bool consume) {
    const qint64 rowid = view_[size_t(pos)];
    if (!file_) return FetchStored(rowid, buf);
    FollowBlock();
    auto it = block_.find(rowid);
    if (it == block_.end()) {
        if (!newBlock) return FetchStored(rowid, buf);
        constexpr int kBlock = 64;
        block_.clear();
        Stmt s = file_->Read(blockSql_);
        const int start = pos / kBlock * kBlock;
        for (int i = 0; i < kBlock; ++i)
            s.Bind(i + 1, start + i < int(view_.size()) ? view_[size_t(start + i)] : qint64(-1));
        while (s.Step()) {
            std::vector<QVariant> row(static_cast<size_t>(storedCount_));
            ReadStored(s, 1, row);
            block_.emplace(s.Int64(0), std::move(row));
        }
        it = block_.find(rowid);
        if (it == block_.end()) return false;
    }
    if (consume) {
        // Read in order, a record is taken once.
        buf = std::move(it->second);
        block_.erase(it);
    } else {
        buf.assign(it->second.begin(), it->second.end());
    }
    buf.resize(fields_.size());
    for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
    return true;
}

// The block follows the writes to the file: a changed row is read again on
// its own, a deleted one dropped; it is thrown away only when the changes
// are no longer known (another program wrote, or very many writes).
void Dataset::FollowBlock() {
    const uint64_t gen = file_->Generation();
    if (blockGen_ == gen) return;
    std::vector<TableFile::Change> changes;
    if (block_.empty() || !file_->ChangesSince(blockGen_, &changes) || changes.size() > 64) {
        block_.clear();
    } else {
        for (const auto& c : changes) {
            auto it = block_.find(c.rowid);
            if (it == block_.end()) continue;
            std::vector<QVariant> row;
            if (c.op == ChangeOp::Update && FetchStored(c.rowid, row)) {
                row.resize(size_t(storedCount_));
                it->second = std::move(row);
            } else {
                block_.erase(it);
            }
        }
    }
    blockGen_ = gen;
}

bool Dataset::LoadCurrent(bool inOrder) {
    if (pos_ < 0 || pos_ >= int(view_.size())) return false;
    const qint64 rowid = view_[size_t(pos_)];
    std::vector<QVariant> buf;  // FetchAt fills every place
    if (!FetchAt(pos_, buf, inOrder, inOrder)) return false;
    CalcFields(buf);
    cur_.swap(buf);
    calcPending_ = false;
    currentRowid_ = rowid;
    return true;
}

void Dataset::SetEmptyPosition() {
    pos_ = -1;
    currentRowid_ = -1;
    cur_ = BlankRecord();
    bof_ = eof_ = true;
}

void Dataset::MoveToPos(int p) {
    if (PlaceAt(p)) Moved();
    else Notify(DataEvent::RecordChange);
}

bool Dataset::PlaceAt(int p) {
    if (view_.empty()) {
        SetEmptyPosition();
        return false;
    }
    // A step to the next or previous record reads on in blocks.
    const int target = std::clamp(p, 0, int(view_.size()) - 1);
    const bool inOrder = pos_ >= 0 && std::abs(target - pos_) == 1;
    pos_ = target;
    if (!LoadCurrent(inOrder)) {
        // The record went away under us: reread the view and take the nearest.
        RebuildView();
        if (view_.empty()) {
            SetEmptyPosition();
            return false;
        }
        pos_ = std::clamp(p, 0, int(view_.size()) - 1);
        if (!LoadCurrent()) SetEmptyPosition();
    }
    return true;
}

void Dataset::Moved() {
    bof_ = eof_ = false;
    Notify(DataEvent::RecordChange);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::CalcFields(std::vector<QVariant>& buf) {
    if (&buf == &cur_) calcPending_ = false;
    if (size_t(storedCount_) == fields_.size() && !OnCalcFields) return;
    std::vector<QVariant>* savedBuf = active_;
    const DsState savedState = state_;
    active_ = &buf;
    state_ = DsState::CalcFields;
    for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
    try {
        // Lookup fields first, so the calculation can use them; one search
        // per lookup dataset and key for all fields it fills.
        if (lookupGroups_.empty())
            for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) {
                const Field& f = *fields_[i];
                if (f.Kind() != FieldKind::Lookup || !f.lookupDataSet) continue;
                auto same = [&](const std::vector<size_t>& g) {
                    const Field& o = *fields_[g.front()];
                    return o.lookupDataSet == f.lookupDataSet && o.keyFields == f.keyFields && o.lookupKeyFields == f.lookupKeyFields;
                };
                auto g = std::find_if(lookupGroups_.begin(), lookupGroups_.end(), same);
                if (g == lookupGroups_.end()) lookupGroups_.push_back({i});
                else g->push_back(i);
            }
        for (const auto& group : lookupGroups_) {
            const Field& first = *fields_[group.front()];
            if (!first.lookupDataSet->Active()) continue;
            QVariantList keys;
            for (const auto& k : SplitNames(first.keyFields)) {
                Field* kf = FindField(k);
                keys << (kf ? kf->Value() : QVariant());
            }
            QStringList results;
            for (size_t i : group) results << fields_[i]->lookupResultField;
            const QVariant v = first.lookupDataSet->Lookup(first.lookupKeyFields, keys, results.join(';'));
            if (v.isNull()) continue;
            const QVariantList values = group.size() == 1 ? QVariantList{v} : v.toList();
            for (size_t j = 0; j < group.size() && j < size_t(values.size()); ++j) {
                Field& f = *fields_[group[j]];
                buf[group[j]] = values[qsizetype(j)].isNull() ? QVariant() : f.Convert(values[qsizetype(j)]);
            }
        }
        if (OnCalcFields) OnCalcFields(*this);
    } catch (const ConversionError&) {
        // A value that does not convert leaves the calculated fields blank;
        // any other failure (a locked or damaged file) is reported.
    } catch (...) {
        active_ = savedBuf;
        state_ = savedState;
        throw;
    }
    active_ = savedBuf;
    state_ = savedState;
}

// ---- Navigation ---------------------------------------------------------------------

void Dataset::First() {
    CheckActive();
    CheckBrowseMode();
    bool placed = false;
    {
        ReadScope scope;
        Freshen();
        placed = PlaceAt(0);
    }
    if (placed) Moved();
    else Notify(DataEvent::RecordChange);
    bof_ = true;
    if (view_.empty()) eof_ = true;
}

void Dataset::Last() {
    CheckActive();
    CheckBrowseMode();
    Freshen();
    MoveToPos(int(view_.size()) - 1);
    eof_ = true;
    if (view_.empty()) bof_ = true;
}

void Dataset::Next() {
    CheckActive();
    CheckBrowseMode();
    if (pos_ >= 0 && pos_ + 1 < int(view_.size())) {
        MoveToPos(pos_ + 1);
    } else {
        eof_ = true;
    }
}

void Dataset::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (pos_ > 0) {
        MoveToPos(pos_ - 1);
    } else {
        bof_ = true;
    }
}

int Dataset::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (view_.empty() || distance == 0) return 0;
    const int target = std::clamp(pos_ + distance, 0, int(view_.size()) - 1);
    const int moved = target - pos_;
    if (moved != 0) MoveToPos(target);
    if (pos_ + distance >= int(view_.size())) eof_ = true;
    if (pos_ + distance < 0 || (distance < 0 && moved > distance)) bof_ = true;
    return moved;
}

bool Dataset::IsEmpty() { return RecordCount() == 0; }

int Dataset::RecordCount() {
    CheckActive();
    Freshen();
    return int(view_.size());
}

int Dataset::RecNo() const {
    if (state_ == DsState::Insert) return 0;
    Settle();
    return pos_ + 1;
}

void Dataset::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    MoveToPos(recNo - 1);
}

void Dataset::Refresh() {
    CheckActive();
    CheckBrowseMode();
    RebuildView();
    if (view_.empty()) SetEmptyPosition();
    else if (!LoadCurrent()) MoveToPos(pos_);
    Notify(DataEvent::DataSetChange);
}

Dataset::Bookmark Dataset::GetBookmark() const {
    Settle();
    return currentRowid_;
}

bool Dataset::BookmarkValid(Bookmark b) {
    CheckActive();
    Freshen();
    return PosOf(b) >= 0;
}

void Dataset::GotoBookmark(Bookmark b) {
    CheckActive();
    CheckBrowseMode();
    Freshen();
    int p = PosOf(b);
    if (p < 0) {
        RebuildView();
        p = PosOf(b);
    }
    if (p < 0) throw DbError(GeneralError, QStringLiteral("Record niet gevonden in %1").arg(FileDef().fileName));
    MoveToPos(p);
}

bool Dataset::GotoCurrent(Dataset& other) {
    CheckActive();
    other.Settle();
    if (!other.Active() || other.currentRowid_ < 0 || other.FilePath() != FilePath()) return false;
    CheckBrowseMode();
    Freshen();
    int p = PosOf(other.currentRowid_);
    if (p < 0) {
        RebuildView();
        p = PosOf(other.currentRowid_);
    }
    if (p < 0) return false;
    MoveToPos(p);
    return true;
}

// ---- Keys --------------------------------------------------------------------------

QList<qint64> Dataset::Candidates(const QStringList& fields, const QVariantList& values, LocateOptions opts, int limit) {
    if (!file_) throw DbError(GeneralError, QStringLiteral("%1: zoeken is hier niet mogelijk").arg(name_));
    QString where;
    QVariantList params;
    BuildWhere(where, params);
    // The statement for these fields and options is made once per where clause.
    QString cacheKey = fields.join(';');
    cacheKey += QStringLiteral("|%1%2|%3").arg(int(opts.caseInsensitive)).arg(int(opts.partialKey)).arg(limit);
    auto cached = candidateSql_.constFind(cacheKey);
    QStringList conds;
    const auto& order = OrderColumns();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef* fd = FileDef().Field(fields[i]);
        if (!fd) NoSuchField(fields[i]);
        const bool text = IsTextType(fd->type);
        const QVariant v = KeyValue(fd->name, values.value(i));
        const bool partial = text && opts.partialKey && i == fields.size() - 1;
        params << v;
        if (partial) params << v;
        if (cached != candidateSql_.constEnd()) continue;
        const QString col = QuoteIdent(fd->name);
        const bool idxNocase = i < int(order.size()) && order[size_t(i)].column == fd->name && order[size_t(i)].nocase;
        const bool nocase = text && (opts.caseInsensitive || idxNocase);
        if (partial) {
            conds << (nocase ? QStringLiteral("substr(vx_fold(%1), 1, length(vx_fold(?))) = vx_fold(?)").arg(col)
                             : QStringLiteral("substr(%1, 1, length(?)) = ?").arg(col));
        } else if (nocase) {
            conds << QStringLiteral("vx_fold(%1) = vx_fold(?)").arg(col);
        } else {
            conds << col + QStringLiteral(" IS ?");
        }
    }
    if (cached == candidateSql_.constEnd())
        cached = candidateSql_.insert(
            cacheKey, QStringLiteral("SELECT rowid FROM data WHERE (%1)%2%3 ORDER BY %4 LIMIT %5")
                          .arg(where, conds.isEmpty() ? QString() : QStringLiteral(" AND "), conds.join(QStringLiteral(" AND ")), orderBy_)
                          .arg(limit));
    Stmt s = file_->Read(*cached);
    s.BindAll(params);
    QList<qint64> out;
    while (s.Step()) out << s.Int64(0);
    return out;
}

bool Dataset::FindKey(const QVariantList& values) {
    CheckActive();
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    if (values.size() > fields.size() || fields.isEmpty())
        throw DbError(GeneralError, QStringLiteral("%1: te veel sleutelwaarden").arg(FileDef().fileName));
    return GoToFirstOf(fields.mid(0, int(values.size())), values, {});
}

bool Dataset::GoToFirstOf(const QStringList& fields, const QVariantList& values, LocateOptions opts) {
    bool placed = false;
    {
        ReadScope scope;  // the search and the read of the record under one lock
        const QList<qint64> cands = Candidates(fields, values, opts, 64);
        int p = -1;
        for (qint64 r : cands) {
            p = PosOf(r);
            if (p < 0 && SourceStale()) {
                Freshen();
                p = PosOf(r);
            }
            if (p >= 0) break;
        }
        if (p < 0) return false;
        placed = PlaceAt(p);
    }
    if (placed) Moved();
    else Notify(DataEvent::RecordChange);
    return true;
}

void Dataset::FindNearest(const QVariantList& values) {
    CheckActive();
    CheckBrowseMode();
    ReadScope scope;
    Freshen();
    const QStringList fields = IndexFields();
    std::vector<QVariant> key;
    for (int i = 0; i < values.size() && i < fields.size(); ++i) key.push_back(KeyValue(fields[i], values[i]));
    size_t lo = 0, hi = view_.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        std::vector<QVariant> k = OrderKeyOf(view_[mid]);
        k.resize(key.size());
        if (CompareKeys(k, -1, key, -1) < 0) lo = mid + 1;
        else hi = mid;
    }
    if (lo >= view_.size()) {
        MoveToPos(int(view_.size()) - 1);
        eof_ = true;
    } else {
        MoveToPos(int(lo));
    }
}

void Dataset::SetKey() {
    CheckActive();
    CheckBrowseMode();
    keyBuf_ = BlankRecord();
    active_ = &keyBuf_;
    state_ = DsState::SetKey;
}

void Dataset::EditKey() {
    CheckActive();
    CheckBrowseMode();
    if (keyBuf_.size() != fields_.size()) keyBuf_ = BlankRecord();
    active_ = &keyBuf_;
    state_ = DsState::SetKey;
}

QVariantList Dataset::TakeKeyBuffer() {
    // The key typed in set-key state, for every field of the current index.
    QVariantList values;
    for (const auto& f : IndexFields()) {
        Field* fld = FindField(f);
        values << (fld ? keyBuf_[size_t(fld->bufferIndex)] : QVariant());
    }
    active_ = &cur_;
    state_ = DsState::Browse;
    return values;
}

bool Dataset::GotoKey() { return FindKey(TakeKeyBuffer()); }

void Dataset::GotoNearest() { FindNearest(TakeKeyBuffer()); }

void Dataset::SetRange(const QVariantList& start, const QVariantList& end) {
    CheckActive();
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    rangeStart_.clear();
    rangeEnd_.clear();
    for (int i = 0; i < start.size() && i < fields.size(); ++i) rangeStart_ << KeyValue(fields[i], start[i]);
    for (int i = 0; i < end.size() && i < fields.size(); ++i) rangeEnd_ << KeyValue(fields[i], end[i]);
    hasRange_ = true;
    WhereChanged();
    ShowFirst();
}

void Dataset::CancelRange() {
    CheckActive();
    CheckBrowseMode();
    hasRange_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
    WhereChanged();
    RebuildView();
    ShowView(pos_);
}

bool Dataset::Locate(const QString& fields, const QVariantList& values, LocateOptions opts) {
    CheckActive();
    CheckBrowseMode();
    return GoToFirstOf(SplitNames(fields), values, opts);
}

QVariant Dataset::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
    CheckActive();
    ReadScope scope;
    const QList<qint64> cands = Candidates(SplitNames(keyFields), values, {}, 1);
    if (cands.isEmpty()) return {};
    auto read = lookupSql_.constFind(resultFields);
    if (read == lookupSql_.constEnd()) {
        LookupRead r;
        QStringList cols;
        for (const auto& n : SplitNames(resultFields)) {
            const FieldDef* fd = FileDef().Field(n);
            if (!fd) NoSuchField(n);
            cols << QuoteIdent(fd->name);
            r.types.push_back(fd->type);
        }
        r.sql = QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(cols.join(','));
        read = lookupSql_.insert(resultFields, r);
    }
    const std::vector<FieldType>& types = read->types;
    Stmt s = file_->Read(read->sql);
    s.Bind(1, cands.front());
    if (!s.Step()) return {};
    if (types.size() == 1) return FromStorage(types[0], s.Column(0));
    QVariantList out;
    for (size_t i = 0; i < types.size(); ++i) out << FromStorage(types[i], s.Column(int(i)));
    return out;
}

// ---- Filters ------------------------------------------------------------------------

void Dataset::SetFilter(const Filter& f) {
    filter_ = f;
    WhereChanged();
    if (Active() && filtered_) {
        CheckBrowseMode();
        Settle();
        ShowFirst();
    }
}

void Dataset::SetFiltered(bool on) {
    if (filtered_ == on && !(on && Active())) return;
    filtered_ = on;
    WhereChanged();
    if (Active()) {
        CheckBrowseMode();
        Settle();
        ShowFirst();
    }
}

// ---- Repositioning --------------------------------------------------------------------

// After the view was made anew: the record at p (the first when p is no
// place in it), and the controls shown the new set of records.
void Dataset::ShowView(int p) {
    if (view_.empty()) SetEmptyPosition();
    else MoveToPos(p >= 0 ? p : 0);
    Notify(DataEvent::DataSetChange);
}

// A new range or filter: the view made anew from its first record.
void Dataset::ShowFirst() {
    RebuildView();
    if (view_.empty()) SetEmptyPosition(); else MoveToPos(0);
    bof_ = true;
    Notify(DataEvent::DataSetChange);
}

// ---- Editing --------------------------------------------------------------------------

void Dataset::CheckBrowseMode() {
    CheckActive();
    if (state_ == DsState::SetKey) {
        active_ = &cur_;
        state_ = DsState::Browse;
        return;
    }
    if (Editing()) {
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    }
}

void Dataset::UpdateRecord() {
    if (Editing()) Notify(DataEvent::UpdateData);
}

void Dataset::Insert() {
    CheckOpen();
    if (readOnly_) throw DbError(GeneralError, QStringLiteral("%1 is alleen-lezen").arg(FileDef().fileName));
    if (state_ != DsState::Browse) CheckBrowseMode();
    SettleMaster();
    if (BeforeInsert) BeforeInsert(*this);
    // While added rows wait to be placed, the cursor's place is known by its record.
    savedPos_ = placePending_ ? -1 : pos_;
    savedRowid_ = currentRowid_;
    cur_ = BlankRecord();
    currentRowid_ = -1;
    state_ = DsState::Insert;
    // A new record of a detail belongs to the master's current record.
    if (Dataset* m = master_ ? master_->DataSet() : nullptr; m && m->Active() && master_->Enabled()) {
        for (int i = 0; i < masterFields_.size() && i < index_.fields.size(); ++i) {
            Field* mf = m->FindField(masterFields_[i]);
            Field* f = FindField(index_.fields[i]);
            if (mf && f && !f->IsCalculated()) cur_[size_t(f->bufferIndex)] = f->Convert(mf->Value());
        }
    }
    CalcFields(cur_);
    if (OnNewRecord) OnNewRecord(*this);
    modified_ = false;
    Notify(DataEvent::StateChange);
    Notify(DataEvent::RecordChange);
    if (AfterInsert) AfterInsert(*this);
}

void Dataset::Append() { Insert(); }

void Dataset::Edit() {
    CheckActive();
    if (Editing()) return;
    if (readOnly_) throw DbError(GeneralError, QStringLiteral("%1 is alleen-lezen").arg(FileDef().fileName));
    if (state_ == DsState::SetKey) CheckBrowseMode();
    if (pos_ < 0) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    if (!LoadCurrent())
        throw DbError(GeneralError, QStringLiteral("Record is gewijzigd of verwijderd door een andere gebruiker (%1)").arg(FileDef().fileName));
    state_ = DsState::Edit;
    modified_ = false;
    Notify(DataEvent::StateChange);
}

void Dataset::WriteRecord() {
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < storedCount_; ++i) {
        const Field& f = *fields_[size_t(i)];
        const QVariant& v = cur_[size_t(i)];
        const bool blank = v.isNull() || !v.isValid() || (IsTextType(f.DataType()) && v.toString().isEmpty());
        if (f.required && blank)
            throw DbError(RequiredError, QStringLiteral("Veld '%1' moet een waarde hebben").arg(f.FieldName()), FilePath());
        if (!blank && !f.minValue.isNull() && v.toDouble() < f.minValue.toDouble())
            throw DbError(MinValueError,
                          QStringLiteral("Waarde van veld '%1' is kleiner dan %2").arg(f.FieldName(), f.minValue.toString()), FilePath());
        if (!blank && !f.maxValue.isNull() && v.toDouble() > f.maxValue.toDouble())
            throw DbError(MaxValueError,
                          QStringLiteral("Waarde van veld '%1' is groter dan %2").arg(f.FieldName(), f.maxValue.toString()), FilePath());
        cols << f.FieldName();
        values << ToStorage(f.DataType(), v);
    }
    if (state_ == DsState::Insert) {
        currentRowid_ = file_->Insert(cols, values);
    } else {
        file_->Update(currentRowid_, cols, values);
    }
}

void Dataset::Post() {
    CheckOpen();
    if (!Editing()) return;
    if (state_ == DsState::Edit) Settle();
    UpdateRecord();
    if (BeforePost) BeforePost(*this);
    if (state_ != DsState::Edit && state_ != DsState::Insert) Abort();
    for (;;) {
        try {
            WriteRecord();
            break;
        } catch (const DbError& e) {
            DataAction action = DataAction::Fail;
            if (OnPostError) OnPostError(*this, e, action);
            if (action == DataAction::Retry) continue;
            if (action == DataAction::Abort) Abort();
            throw;
        }
    }
    state_ = DsState::Browse;
    modified_ = false;
    if (DeferPlacing()) {
        // A row added in a transaction is placed in the view when the view
        // is used next, so a long run of added rows costs the same per row.
        placePending_ = true;
        placeUpTo_ = file_->Generation();
        std::vector<QVariant> buf;
        if (!FetchStored(currentRowid_, buf))
            throw DbError(GeneralError, QStringLiteral("Record niet gevonden in %1").arg(FileDef().fileName));
        CalcFields(buf);
        cur_.swap(buf);
        calcPending_ = false;
        bof_ = eof_ = false;
        Notify(DataEvent::StateChange);
        Notify(DataEvent::RecordChange);
        if (AfterPost) AfterPost(*this);
        return;
    }
    Settle();
    Freshen();
    int p = PosOf(currentRowid_);
    if (p < 0) {
        // Posted outside this cursor's range or filter: stay nearby.
        p = std::clamp(pos_, 0, std::max(0, int(view_.size()) - 1));
        pos_ = view_.empty() ? -1 : p;
        if (pos_ >= 0) LoadCurrent(); else SetEmptyPosition();
    } else {
        pos_ = p;
        LoadCurrent();
        bof_ = eof_ = false;
    }
    Notify(DataEvent::StateChange);
    Notify(DataEvent::RecordChange);
    if (AfterPost) AfterPost(*this);
}

void Dataset::Cancel() {
    CheckOpen();
    if (state_ == DsState::Insert) {
        state_ = DsState::Browse;
        modified_ = false;
        if (savedPos_ < 0 && placePending_) {
            // Back to the record that was current before the insert.
            currentRowid_ = savedRowid_;
            Settle();
            savedPos_ = pos_;
        }
        Settle();
        pos_ = std::min(savedPos_, int(view_.size()) - 1);
        if (pos_ >= 0 && LoadCurrent()) {
            bof_ = eof_ = false;
        } else {
            SetEmptyPosition();
            if (!view_.empty()) MoveToPos(0);
        }
    } else if (state_ == DsState::Edit) {
        state_ = DsState::Browse;
        modified_ = false;
        Settle();
        if (!LoadCurrent()) MoveToPos(pos_);
    } else {
        return;
    }
    Notify(DataEvent::StateChange);
    Notify(DataEvent::RecordChange);
    if (AfterCancel) AfterCancel(*this);
}

void Dataset::Delete() {
    CheckOpen();
    if (state_ == DsState::Insert) {
        Cancel();
        return;
    }
    if (state_ == DsState::Edit) Cancel();
    Settle();
    if (readOnly_) throw DbError(GeneralError, QStringLiteral("%1 is alleen-lezen").arg(FileDef().fileName));
    if (pos_ < 0 || currentRowid_ < 0)
        throw DbError(GeneralError, QStringLiteral("Kan deze bewerking niet uitvoeren op een lege tabel (%1)").arg(FileDef().fileName));
    if (BeforeDelete) BeforeDelete(*this);
    const int p = pos_;
    file_->Delete(currentRowid_);
    currentRowid_ = -1;
    Freshen();
    if (view_.empty()) {
        SetEmptyPosition();
        Notify(DataEvent::DataSetChange);
    } else {
        // The cursor stands on the record after the deleted one.
        pos_ = std::min(p, int(view_.size()) - 1);
        MoveToPos(pos_);
        Notify(DataEvent::DataSetChange);
    }
    if (AfterDelete) AfterDelete(*this);
}

// ---- Fields --------------------------------------------------------------------------

Field* Dataset::FindField(const QString& name) const {
    if (byName_.empty() && !fields_.empty()) {
        byName_.reserve(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) byName_.emplace(fields_[i]->FieldName(), int(i));
    }
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : fields_[size_t(it->second)].get();
}

Field& Dataset::FieldByName(const QString& name) {
    Field* f = FindField(name);
    if (!f) FieldNotFound(name, name_.isEmpty() ? tableName_ : name_, FilePath());
    return *f;
}

QVariantList Dataset::FieldValues(const QString& names) {
    QVariantList out;
    for (const auto& n : SplitNames(names)) out << FieldByName(n).Value();
    return out;
}

const QVariant& Dataset::BufferValue(int index) const {
    if (masterPending_) const_cast<Dataset*>(this)->SettleMaster();
    if (!active_ || index < 0 || size_t(index) >= active_->size()) return NullValue();
    if (calcPending_ && active_ == &cur_ && index >= storedCount_) {
        // Calculated fields of a record being typed are worked out when read.
        auto* self = const_cast<Dataset*>(this);
        self->calcPending_ = false;
        self->CalcFields(self->cur_);
    }
    return (*active_)[size_t(index)];
}

void Dataset::SetFieldValue(Field& f, const QVariant& typed) {
    const size_t idx = size_t(f.bufferIndex);
    if (state_ == DsState::CalcFields || state_ == DsState::SetKey) {
        if (active_ && idx < active_->size()) (*active_)[idx] = typed;
        return;
    }
    if (f.IsCalculated()) {
        if (idx < cur_.size()) cur_[idx] = typed;
        return;
    }
    if (state_ != DsState::Edit && state_ != DsState::Insert)
        throw DbError(GeneralError, QStringLiteral("%1 is niet in bewerk- of invoegmodus").arg(name_.isEmpty() ? tableName_ : name_));
    if (f.readOnly) throw DbError(GeneralError, QStringLiteral("Veld '%1' kan niet gewijzigd worden").arg(f.FieldName()));
    cur_[idx] = typed;
    modified_ = true;
    if (size_t(storedCount_) != fields_.size()) calcPending_ = true;
    if (f.OnChange) f.OnChange(f);
    Notify(DataEvent::FieldChange, &f);
}

// ---- Controls ------------------------------------------------------------------------

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls() {
    if (disableCount_ > 0 && --disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        Notify(DataEvent::DataSetChange);
    }
}

void Dataset::AttachSource(DataSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Dataset::DetachSource(DataSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }

void Dataset::Notify(DataEvent e, Field* f) {
    if (disableCount_ > 0 && e != DataEvent::UpdateData) {
        pendingChange_ = true;
        return;
    }
    for (DataSource* s : std::vector<DataSource*>(sources_)) s->Notify(e, f);
}

void Dataset::MasterChanged() {
    if (!Active()) return;
    if (Editing()) CheckBrowseMode();
    if (!AfterScroll) {
        // The new view waits until something reads this detail: its fields,
        // its position, a control that shows it. It will use the master's
        // values of now; a master that is itself waiting gives them then.
        Dataset* m = master_ ? master_->DataSet() : nullptr;
        masterSnapshot_ = !(m && m->masterPending_);
        if (masterSnapshot_) {
            masterOverride_ = nullptr;
            pendingMaster_ = MasterFieldValues();
        }
        masterPending_ = true;
        Notify(DataEvent::RecordChange);
        Notify(DataEvent::DataSetChange);
        return;
    }
    masterPending_ = false;
    if (RefreshForMaster()) Moved();
    else if (!view_.empty()) Notify(DataEvent::RecordChange);
    bof_ = true;
    Notify(DataEvent::DataSetChange);
}

bool Dataset::RefreshForMaster() {
    ReadScope scope;
    RebuildView();
    if (view_.empty()) {
        SetEmptyPosition();
        return false;
    }
    return PlaceAt(0);
}

void Dataset::SettleMaster() {
    if (!masterPending_) return;
    masterPending_ = false;
    if (!Active()) return;
    masterOverride_ = masterSnapshot_ ? &pendingMaster_ : nullptr;
    try {
        if (RefreshForMaster()) bof_ = eof_ = false;
    } catch (...) {
        masterOverride_ = nullptr;
        throw;
    }
    masterOverride_ = nullptr;
    bof_ = true;
}

void Dataset::SettlePlacing() {
    if (!placePending_) return;
    placePending_ = false;
    if (!Active() || !file_) return;
    ReadScope scope;
    if (!ApplyChanges(placeUpTo_)) RebuildView();
    const int p = PosOf(currentRowid_);
    if (p >= 0) pos_ = p;
    else if (view_.empty()) SetEmptyPosition();
    else {
        // The added row went again (a rollback): the nearest record.
        pos_ = std::clamp(pos_, 0, int(view_.size()) - 1);
        if (!LoadCurrent()) SetEmptyPosition();
    }
}

void Dataset::SettleNow() {
    SettleMaster();
    SettlePlacing();
}

bool Dataset::DeferPlacing() const {
    if (!file_ || !file_->InTransaction() || (filtered_ && OnFilterRecord) || currentRowid_ < 0) return false;
    // Only where every row of the file belongs in the view.
    return whereValid_ && whereSql_ == QLatin1String("1");
}

// ---- Grids ----------------------------------------------------------------------------

int Dataset::ViewSize() {
    Settle();
    return Active() ? int(view_.size()) : 0;
}

bool Dataset::ReadRowAt(int pos, std::vector<QVariant>& values) {
    Settle();
    if (!Active() || pos < 0 || pos >= int(view_.size())) return false;
    if (pos == pos_ && state_ == DsState::Browse && currentRowid_ == view_[size_t(pos)]) {
        values = cur_;
        return true;
    }
    ReadScope scope;  // the row and its lookups under one lock per file
    std::vector<QVariant> buf = BlankRecord();
    if (!FetchAt(pos, buf, true, false)) return false;
    CalcFields(buf);
    values.swap(buf);
    return true;
}

}  // namespace db
