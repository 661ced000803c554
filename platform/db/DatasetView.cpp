// The view of a cursor: the rows its index, range, filter and master give,
// in order, made with SQL kept per cursor and kept up with the file's changes.
#include "platform/db/Dataset.h"

#include <algorithm>

#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

namespace db {

// ---- The view -------------------------------------------------------------------

QVariant Dataset::KeyValue(const QString& field, const QVariant& v) const {
    const FieldDef* fd = FileDef().Field(field);
    if (!fd) NoSuchField(field);
    return KeyValueOf(*fd, v);
}

QVariant Dataset::KeyValueOf(const FieldDef& fd, const QVariant& v) {
    const Field tmp(nullptr, fd.name, fd.type, fd.size, FieldKind::Data);
    return ToStorage(fd.type, tmp.Convert(v));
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
        // A range runs from its start to its end in the index's order, both
        // included. A blank key is the lowest value: the first keys of an
        // ascending index, the last of a descending one. A field that the
        // start or the end leaves out is open at that end.
        const qsizetype n = std::min(std::max(rangeStart_.size(), rangeEnd_.size()), qsizetype(cols.size()));
        for (qsizetype i = 0; i < n; ++i) {
            const size_t c = size_t(i);
            const bool hasStart = i < rangeStart_.size(), hasEnd = i < rangeEnd_.size();
            const QVariant lo = hasStart ? rangeStart_[i] : QVariant();
            const QVariant hi = hasEnd ? rangeEnd_[i] : QVariant();
            if (hasStart && hasEnd && CompareStored(lo, hi, cols[c].nocase) == 0) {
                conds << colExpr(c) + QStringLiteral(" IS ?") + collate(c);
                params << lo;
                continue;
            }
            // In a descending index the range starts at the high end.
            const bool desc = cols[c].desc;
            const bool hasLower = desc ? hasEnd : hasStart, hasUpper = desc ? hasStart : hasEnd;
            const QVariant& lower = desc ? hi : lo;
            const QVariant& upper = desc ? lo : hi;
            const bool fromBlanks = !hasLower || lower.isNull();
            if (!fromBlanks) {
                conds << colExpr(c) + QStringLiteral(" >= ?") + collate(c);
                params << lower;
            }
            if (!hasUpper) continue;
            if (upper.isNull()) {
                conds << colExpr(c) + QStringLiteral(" IS NULL");
            } else {
                const QString below = colExpr(c) + QStringLiteral(" <= ?") + collate(c);
                conds << (fromBlanks ? QStringLiteral("(%1 OR %2 IS NULL)").arg(below, colExpr(c)) : below);
                params << upper;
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
    // A cursor that stood on no record, its view empty, stands on the first
    // record the view now has.
    if ((currentRowid_ < 0 || pos_ < 0) && state_ == DsState::Browse && !view_.empty()) {
        pos_ = std::clamp(pos_, 0, int(view_.size()) - 1);
        if (!LoadCurrent()) SetEmptyPosition();
        else {
            bof_ = pos_ == 0;
            eof_ = false;
        }
    }
}

void Dataset::RebuildView() {
    ReadScope scope;  // the file's state and its rows under one lock
    if (file_) file_->Sync();
    std::vector<qint64> rows;
    rows.reserve(view_.size());
    if (filtered_ && OnFilterRecord && file_) {
        LoadCheckedView(rows);
    } else {
        LoadView(rows);
    }
    if (filtered_ && OnFilterRecord && !file_) {
        // Rows that come from elsewhere (a query's result) are at hand one by one.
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

// The view of a cursor with a filter of the program's own: the rows and
// their stored values come in one statement, and the filter decides on each
// row as it is read, through the fields. Calculated and lookup fields are
// worked out only for a row whose filter reads one of them.
void Dataset::LoadCheckedView(std::vector<qint64>& rowids) {
    QString where;
    QVariantList params;
    BuildWhere(where, params);
    // A statement of its own: the filter may read this file through other cursors.
    Stmt s = file_->ReadOwn(QStringLiteral("SELECT rowid,%1 FROM data WHERE %2 ORDER BY %3").arg(storedColumns_, where, orderBy_));
    s.BindAll(params);
    std::vector<QVariant> buf = BlankRecord();
    const bool calculated = size_t(storedCount_) != fields_.size() || OnCalcFields;
    std::vector<QVariant>* savedActive = active_;
    std::vector<QVariant>* savedPending = calcPending_;
    auto restore = [&] {
        active_ = savedActive;
        calcPending_ = savedPending;
    };
    try {
        while (s.Step()) {
            ReadStored(s, 1, buf);
            for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
            active_ = &buf;
            calcPending_ = calculated ? &buf : savedPending;
            if (OnFilterRecord(*this)) rowids.push_back(s.Int64(0));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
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

// Brings the view up to the file through the changes made since it was
// read (up to generation `upTo`); false when they are no longer known or
// too many, and the view is to be read anew. Every changed row leaves the
// view first, so that the rows that stay sort by what the file holds; then
// each changed row that still belongs is placed by a search over a sorted
// view. A lone change that left the row's order key as it was keeps its place.
bool Dataset::ApplyChanges(uint64_t upTo) {
    std::vector<TableFile::Change> changes;
    if (!file_ || !file_->ChangesSince(viewGen_, &changes)) return false;
    // A read below that begins a new read lock may take in another program's
    // writes: those are left for the next look, which reads the view anew.
    upTo = std::min(upTo, file_->Generation());
    changes.erase(std::remove_if(changes.begin(), changes.end(), [upTo](const auto& c) { return c.gen > upTo; }), changes.end());
    if (changes.size() > 64) return false;
    // The changed rows, each once; a row first added since cannot be in the
    // view yet (its rowid may be an old one's), one deleted last is gone.
    struct Changed { qint64 rowid; bool added; bool gone; };
    std::vector<Changed> rows;
    rows.reserve(changes.size());
    for (const auto& c : changes) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Changed& r) { return r.rowid == c.rowid; });
        if (it == rows.end()) it = rows.insert(rows.end(), {c.rowid, c.op == ChangeOp::Insert, false});
        it->gone = c.op == ChangeOp::Delete;
    }
    bool settled = false;
    if (rows.size() == 1 && !rows.front().added && !rows.front().gone) {
        const int p = PosOf(rows.front().rowid);
        settled = p >= 0 && Qualifies(rows.front().rowid) && StillInPlace(p);
    }
    if (!settled) {
        for (const Changed& r : rows) {
            const int p = r.added ? -1 : PosOf(r.rowid);
            if (p < 0) continue;
            view_.erase(view_.begin() + p);
            InvalidatePosMap();
            if (pos_ > p) --pos_;
        }
        for (const Changed& r : rows)
            if (!r.gone && Qualifies(r.rowid)) PlaceInView(r.rowid);
    }
    viewGen_ = std::min(upTo, file_->Generation());
    const bool currentGone = std::any_of(rows.begin(), rows.end(), [&](const Changed& r) { return r.gone && r.rowid == currentRowid_; });
    if (const int p = currentGone ? -1 : PosOf(currentRowid_); p >= 0) pos_ = p;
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

// ---- A record that left the view ------------------------------------------------------

// The order key of the record in the buffer, as the file stores it; false
// when a field of the order is not among this cursor's stored fields.
bool Dataset::ShownOrderKey(std::vector<QVariant>& key) const {
    key.clear();
    for (const OrderCol& c : OrderColumns()) {
        const Field* f = FindField(c.column);
        if (!f || f->Kind() != FieldKind::Data) return false;
        key.push_back(ToStorage(f->DataType(), cur_[size_t(f->bufferIndex)]));
    }
    return true;
}

// After the view caught up with the file: a cursor whose record is no longer
// in it (deleted, or changed out of the range or filter, by another cursor
// or another program) stands on the record that followed it in the view's
// order, or on the last one with Eof when none did, or on none when the view
// is empty; what it shows, its bookmark, its place and the record an edit
// changes are then that record. True when it moved; the caller shows it.
bool Dataset::FollowLeftRecord() {
    // Not while a record is edited, or read for its calculated fields.
    if ((state_ != DsState::Browse && state_ != DsState::SetKey) || currentRowid_ < 0 || PosOf(currentRowid_) >= 0) return false;
    if (view_.empty()) {
        SetEmptyPosition();
        return true;
    }
    // Without the order key, the place the record had.
    int p = std::clamp(pos_, 0, int(view_.size()) - 1);
    const qint64 left = currentRowid_;
    std::vector<QVariant> key;
    if (file_ && ShownOrderKey(key)) {
        size_t lo = 0, hi = view_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (CompareKeys(OrderKeyOf(view_[mid]), view_[mid], key, left) < 0) lo = mid + 1;
            else hi = mid;
        }
        p = int(lo);
    }
    const bool past = p >= int(view_.size());
    if (PlaceAt(past ? int(view_.size()) - 1 : p)) {
        bof_ = false;
        eof_ = past;
    }
    return true;
}

// Brings the view up to the file for a look that does not itself move the
// cursor (a count, a search that finds nothing); true when the cursor's
// record had left the view and the cursor moved, which ShowFollowed then shows.
bool Dataset::CatchUp() {
    Freshen();
    return FollowLeftRecord();
}

void Dataset::ShowFollowed() {
    Notify(DataEvent::RecordChange);
    if (pos_ >= 0 && AfterScroll) AfterScroll(*this);
}

// ---- Rows added in a transaction -------------------------------------------------------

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
        else {
            bof_ = pos_ == 0;
            eof_ = false;
        }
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

}  // namespace db
