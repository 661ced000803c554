// Searching on keys and fields: key lookups, nearest keys, ranges, Locate and Lookup.
#include "platform/db/Dataset.h"

#include <algorithm>

#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

namespace db {

// ---- Keys --------------------------------------------------------------------------

// The statement that finds the rows with these values in these fields, in
// the cursor's order, and the fields' declarations; made once per where
// clause. With the row: the stored columns come after the rowid.
const Dataset::CandidateRead& Dataset::CandidateSql(const QStringList& fields, LocateOptions opts, int limit, bool withRow) {
    if (!file_) throw DbError(GeneralError, QStringLiteral("%1: zoeken is hier niet mogelijk").arg(name_));
    if (!whereValid_) {
        MakeWhereSql();
        whereValid_ = true;
    }
    QString cacheKey = fields.join(';');
    cacheKey += u'|';
    cacheKey += QChar(u'0' + int(opts.caseInsensitive));
    cacheKey += QChar(u'0' + int(opts.partialKey));
    cacheKey += QChar(u'0' + int(withRow));
    cacheKey += u'|';
    cacheKey += QString::number(limit);
    auto cached = candidateSql_.constFind(cacheKey);
    if (cached != candidateSql_.constEnd()) return *cached;
    CandidateRead read;
    QStringList conds;
    const auto& order = OrderColumns();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef* fd = FileDef().Field(fields[i]);
        if (!fd) NoSuchField(fields[i]);
        const bool text = IsTextType(fd->type);
        const bool partial = text && opts.partialKey && i == fields.size() - 1;
        read.keys.push_back(*fd);
        read.partial.push_back(partial);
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
    read.sql = QStringLiteral("SELECT rowid%1 FROM data WHERE (%2)%3%4 ORDER BY %5 LIMIT %6")
                   .arg(withRow ? QStringLiteral(",") + storedColumns_ : QString(), whereSql_,
                        conds.isEmpty() ? QString() : QStringLiteral(" AND "), conds.join(QStringLiteral(" AND ")), orderBy_)
                   .arg(limit);
    return *candidateSql_.insert(cacheKey, std::move(read));
}

// The statement of CandidateSql with the where clause's values and these values bound.
Stmt Dataset::ReadCandidates(const QStringList& fields, const QVariantList& values, LocateOptions opts, int limit, bool withRow) {
    const CandidateRead& read = CandidateSql(fields, opts, limit, withRow);
    QString where;
    QVariantList params;
    BuildWhere(where, params);
    for (size_t i = 0; i < read.keys.size(); ++i) {
        const QVariant v = KeyValueOf(read.keys[i], values.value(qsizetype(i)));
        params << v;
        if (read.partial[i]) params << v;
    }
    Stmt s = file_->Read(read.sql);
    s.BindAll(params);
    return s;
}

QList<qint64> Dataset::Candidates(const QStringList& fields, const QVariantList& values, LocateOptions opts, int limit) {
    Stmt s = ReadCandidates(fields, values, opts, limit, false);
    QList<qint64> out;
    while (s.Step()) out << s.Int64(0);
    return out;
}

// While rows this cursor added wait to be placed (a bulk post), a search
// finds its record in the file and reads it in the same statement; the
// cursor is then on that record, and its place in the view is found when
// the view is used next. Every row of the file is in such a cursor's view,
// in the statement's order, so the record found is the one the view has first.
bool Dataset::GoToFirstWhilePlacing(const QStringList& fields, const QVariantList& values, LocateOptions opts) {
    bool found = false;
    // The search sees every row of the file, also those other cursors added
    // since: the view that waits is placed up to now, so that it holds the
    // record found.
    placeUpTo_ = file_->Generation();
    {
        ReadScope scope;
        Stmt s = ReadCandidates(fields, values, opts, 1, true);
        if (s.Step()) {
            std::vector<QVariant> buf = SpareRecord();
            buf.resize(fields_.size());
            ReadStored(s, 1, buf);
            for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
            currentRowid_ = s.Int64(0);
            cur_.swap(buf);
            Recycle(std::move(buf));
            calcPending_ = size_t(storedCount_) != fields_.size() || OnCalcFields ? &cur_ : nullptr;
            curGen_ = file_->Generation();
            found = true;
        }
    }
    if (found) Moved();
    return found;
}

bool Dataset::FindKey(const QVariantList& values) {
    CheckOpen();
    SettleMaster();
    if (state_ != DsState::Browse) CheckBrowseMode();
    const QStringList& fields = index_.fields;
    if (values.size() > fields.size() || fields.isEmpty())
        throw DbError(GeneralError, QStringLiteral("%1: te veel sleutelwaarden").arg(FileDef().fileName));
    return GoToFirstOf(values.size() == fields.size() ? fields : fields.mid(0, int(values.size())), values, {});
}

bool Dataset::GoToFirstOf(const QStringList& fields, const QVariantList& values, LocateOptions opts) {
    if (placePending_ && file_->InTransaction()) return GoToFirstWhilePlacing(fields, values, opts);
    Settle();
    bool placed = false, followed = false;
    int p = -1;
    {
        ReadScope scope;  // the search and the read of the record under one lock
        // What another program wrote since is seen, also in rows read ahead.
        followed = CatchUp();
        // The first rows of the file that match, in the view's order; a
        // filter of the program's own code may pass over any number of
        // them, so when the first few are all left out the rest are read too.
        for (const int limit : {64, -1}) {
            const QList<qint64> cands = Candidates(fields, values, opts, limit);
            for (qint64 r : cands) {
                p = PosOf(r);
                if (p < 0 && SourceStale()) {
                    followed = CatchUp() || followed;
                    p = PosOf(r);
                }
                if (p >= 0) break;
            }
            if (p >= 0 || cands.size() < 64) break;
        }
        if (p >= 0) placed = PlaceAt(p);
    }
    if (p < 0) {
        // Not found: the cursor stays, unless its record left the view.
        if (followed) ShowFollowed();
        return false;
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
    if (keyBuf_.size() == fields_.size()) {
        // The key typed last is cleared in place (a search per move costs no new buffer).
        for (size_t i = 0; i < keyBuf_.size(); ++i) {
            QVariant& v = keyBuf_[i];
            if (IsTextType(fields_[i]->DataType())) {
                if (v.typeId() != QMetaType::QString || !v.toString().isNull()) v = QString();
            } else if (v.isValid()) {
                v = QVariant();
            }
        }
    } else {
        keyBuf_ = BlankRecord();
    }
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
    CheckOpen();
    SettleMaster();
    if (state_ != DsState::Browse) CheckBrowseMode();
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

}  // namespace db
