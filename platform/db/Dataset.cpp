/*
 * Opens a table file, binds fields to its columns, and serves the values of one record at a time
 * to fields, controls and detail datasets. Opening goes from the file's definition to the fields,
 * the sort order, the view and the first record. Values are read and written through active_,
 * which is normally cur_ but points to another buffer while a reader or a calculation works on a
 * different record. Costly work is put off and done on reading: calculated fields (calcPending_),
 * lookups in a table still closed, and a detail's new view after its master moved
 * (masterPending_). Code that bypasses BufferValue must settle these itself.
 */
#include "platform/db/Dataset.h"

#include <QFileInfo>
#include <algorithm>

#include "platform/db/Reader.h"
#include "platform/db/RowEdit.h"
#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

namespace db {

namespace {

const QVariant& NullValue() {
    static const QVariant v;
    return v;
}

// What a lookup field holds while its lookup table is closed: it is worked
// out when it is read once the table is open, and reads as empty before.
struct LookupWaits {};

QVariant WaitingLookup() { return QVariant::fromValue(LookupWaits{}); }

bool Waits(const QVariant& v) { return v.metaType() == QMetaType::fromType<LookupWaits>(); }

using LookupGroups = std::vector<std::vector<size_t>>;
using Fields = std::vector<std::unique_ptr<Field>>;

// Whether a lookup of the record was left for a table that is open now.
bool LookupTableOpened(const LookupGroups& groups, const Fields& fields, const std::vector<QVariant>& buf) {
    // The first field of a group speaks for the whole group, because CalcFields leaves the waiting
    // mark in all fields of a group together.
    for (const auto& group : groups)
        if (group.front() < buf.size() && Waits(buf[group.front()]) && fields[group.front()]->lookupDataSet->Active())
            return true;
    return false;
}

// The record's values as they are handed out: a lookup still left reads as empty.
void BlankWaitingLookups(const LookupGroups& groups, std::vector<QVariant>& buf) {
    for (const auto& group : groups)
        for (size_t i : group)
            if (i < buf.size() && Waits(buf[i])) buf[i] = QVariant();
}

}  // namespace


Dataset::Dataset(const QString& name) : name_(name) { active_ = &cur_; }

Dataset::~Dataset() {
    // Close runs handlers and listeners, which may throw; nothing may leave a destructor, so it
    // ends here.
    try {
        if (Active()) {
            state_ = DsState::Browse;  // drop a pending edit without posting
            Close();
        }
    } catch (...) {
    }
    // master_ is already null when the source went first and sent Detach, so a destroyed source is
    // not called.
    if (master_) master_->Unlisten(masterListen_);
    // The loop runs over a copy, because SetDataSet(nullptr) calls DetachSource, which erases from
    // sources_.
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
    // The same folder is accepted on an open table too; only a real change is refused.
    if (folder == folder_) return;
    if (Active()) throw DbError(GeneralError, QStringLiteral("%1: kan niet bij een geopende tabel").arg(name_));
    folder_ = folder;
}

void Dataset::SetTableName(const QString& fileName) {
    if (fileName == tableName_) return;
    if (Active()) throw DbError(GeneralError, QStringLiteral("%1: kan niet bij een geopende tabel").arg(name_));
    tableName_ = fileName;
}

// Replaces the whole list, including names AddField put on it. A non-empty list that lacks a field
// made by AddField makes the next Open throw; an empty list binds every field of the file.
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
    // The definition is kept beside the field, because binding overwrites the field's limits with
    // a mix of these and the file's, and a later binding must start from the original ones.
    persistent_.emplace(f.get(), def);
    // Stored fields come before calculated and lookup fields.
    auto it = std::find_if(fields_.begin(), fields_.end(), [](const auto& x) { return x->Kind() != FieldKind::Data; });
    fields_.insert(it, std::move(f));
    // Once a name is declared, the file's other fields are no longer bound by themselves: after
    // one AddField, Open binds that field alone unless more names are declared.
    declared_ << def.name;
    AssignBufferIndexes();
    return ref;
}

Field& Dataset::AddCalcField(const QString& name, FieldType type, int size) {
    fields_.push_back(std::make_unique<Field>(this, name, type, size, FieldKind::Calculated));
    AssignBufferIndexes();
    return *fields_.back();
}

// keyFields are names in this dataset; lookupKeyFields and resultField are names in lookupDs.
// CalcFields searches the second list with the values of the first.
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

// A closed dataset only stores the name, and OpenCommon looks it up at opening. An open one is
// sorted again at once, and the current record is found back by its rowid, since its position
// changes with the order.
void Dataset::SetIndexName(const QString& name) {
    indexName_ = name;
    // OpenCommon prefers a list of fields to an index name, so a list left here would hide the new
    // name.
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
    // The copy is needed because SetIndexName clears indexFieldNames_, which the caller's
    // reference may be.
    const QString keepName = fields;
    // This call also ends an edit and settles what was put off, so currentRowid_ below is the
    // record to return to.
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
                // The source is being destroyed; with master_ null, neither the destructor nor
                // SetMasterSource calls Unlisten on it.
                master_ = nullptr;
                return;
            }
            // A changed field in the master counts only when it is one of the linking fields;
            // changes of state and UpdateData leave the detail alone.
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

// A closed dataset gives the path its folder and table name lead to, so messages can name the file
// before it is open.
QString Dataset::FilePath() const { return file_ ? file_->Path() : TableFile::ResolvePath(folder_, tableName_); }

// While closed this gives an empty definition, so a search in it finds nothing and callers need no
// check first.
const TableDef& Dataset::FileDef() const {
    static const TableDef empty;
    return file_ ? file_->Def() : empty;
}

bool Dataset::HasFieldInFile(const QString& name) const { return FileDef().Field(name) != nullptr; }

// Puts the stored fields first, in the declared order or else the file's, and the calculated and
// lookup fields after them. Other methods rely on this: an index below storedCount_ is a column of
// the file, the rest is worked out.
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
        // Only a field made by AddField is refused for a different type, as its users hold the
        // object; a field from an earlier binding is simply replaced further down.
        if (f && persistent_.count(f) && f->DataType() != fd->type)
            throw DbError(NotATable, QStringLiteral("Veld '%1' heeft een ander type in %2").arg(fd->name, FilePath()),
                          FilePath());
    }
    for (const auto& [f, own] : persistent_)
        if (!names.contains(f->FieldName(), Qt::CaseInsensitive))
            throw DbError(GeneralError, QStringLiteral("%1: veld '%2' is niet gedeclareerd").arg(name_, f->FieldName()));

    std::vector<std::unique_ptr<Field>> data, others;
    // From here the entries of fields_ are moved out until the new list takes their place, which
    // is why every check comes before this line.
    for (auto& f : fields_) (f->Kind() == FieldKind::Data ? data : others).push_back(std::move(f));
    std::vector<std::unique_ptr<Field>> bound;
    for (const auto& n : names) {
        const FieldDef* fd = def.Field(n);
        auto it = std::find_if(data.begin(), data.end(), [&](const auto& f) {
            // Entries already moved to bound are null, hence the test on f. A name declared twice
            // therefore gets a second field object.
            return f && f->FieldName().compare(fd->name, Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<Field> f;
        if (it != data.end() && persistent_.count(it->get())) {
            // A persistent field stays the object its users hold.
            f = std::move(*it);
            const FieldDef& own = persistent_.at(f.get());
            // A value is required when either side says so, while a limit set on the field goes
            // before the file's: with a minimum of 1 here and 0 in the file, 1 holds.
            f->required = own.required || fd->required;
            f->minValue = own.minValue.isNull() ? fd->minValue : own.minValue;
            f->maxValue = own.maxValue.isNull() ? fd->maxValue : own.maxValue;
        } else {
            // With an unchanged type the object is used again, so pointers to it survive closing
            // and opening; with another type the old object is destroyed when this method ends.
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
    storedNames_.clear();
    for (int i = 0; i < storedCount_; ++i) storedNames_ << fields_[size_t(i)]->FieldName();
    lookupSql_.clear();
    fetchSql_ = QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(storedColumns_);
    // Makes the query for a fixed number of rows, one mark each: blockSql(3) ends in "rowid IN
    // (?,?,?)".
    auto blockSql = [this](int rows) {
        QString marks = QStringLiteral("?");
        for (int i = 1; i < rows; ++i) marks += QStringLiteral(",?");
        return QStringLiteral("SELECT rowid,%1 FROM data WHERE rowid IN (%2)").arg(storedColumns_, marks);
    };
    blockSql_ = blockSql(kBlock);
    longBlockSql_ = blockSql(kLongBlock);
    storedTypes_.clear();
    for (int i = 0; i < storedCount_; ++i) storedTypes_.push_back(fields_[size_t(i)]->DataType());
    edit_.reset();  // made again for these fields
}

void Dataset::AssignBufferIndexes() {
    // A field's place in fields_ is also its place in every record buffer. Whatever was built on
    // the old places (name search, lookup groups, fetched blocks, spare buffers) is thrown away
    // here, so each change to fields_ must end with this call.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->bufferIndex = int(i);
    byName_.clear();
    nameSlots_.fill(NameSlot{});
    lookupGroups_.clear();
    block_.clear();
    blockEnd_ = -1;
    spare_.clear();  // sized for the fields as they were
    if (calcPending_ == &cur_) calcPending_ = nullptr;
    if (Active()) {
        cur_ = BlankRecord();
    } else {
        // A closed dataset only needs room for every field (declaring is cheap).
        cur_.assign(fields_.size(), QVariant());
    }
}

// Text fields start as an empty string and the others as null, so a blank record has the right
// size and never gives a null text.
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
    // A list of fields goes before an index name, and that before the primary key. A file without
    // a primary key leaves index_ empty, and its records come in rowid order.
    if (!indexFieldNames_.isEmpty()) {
        index_.fields = SplitNames(indexFieldNames_);
        // A list that equals an index's fields, in spelling and order, takes over that index with
        // its direction and case setting.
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

// Turns index_ into the sort text. A descending, case-insensitive index on a text field NAAM and a
// number NR gives NAAM COLLATE NOCASE DESC,NR DESC,rowid with the names quoted; the collation is
// added to text columns only.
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
    // With rowid last no two records compare equal, so those with the same key keep a fixed order
    // between rebuilds.
    parts << QStringLiteral("rowid");
    orderBy_ = parts.join(',');
    // Empty when no index field is set, since there is no key to read then.
    orderKeySql_ = names.isEmpty() ? QString() : QStringLiteral("SELECT %1 FROM data WHERE rowid=?").arg(names.join(','));
    WhereChanged();
}

void Dataset::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    {
        ReadScope scope;  // the file's declaration, its rows and the first record under one lock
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
            // The dataset is put back to closed before the error goes on, so a failed Open can
            // simply be tried again.
            state_ = DsState::Inactive;
            CloseSource();
            throw;
        }
    }
    // The handler and the listeners run after the scope has ended, so however long they take they
    // do not stretch the lock taken for opening.
    if (AfterOpen) AfterOpen(*this);
    Notify(DataEvent::DataSetChange);
}

void Dataset::Close() {
    if (!Active()) return;
    // Called while the record and the file are still there, so the handler can read them.
    if (BeforeClose) BeforeClose(*this);
    state_ = DsState::Inactive;
    modified_ = false;
    masterPending_ = placePending_ = false;
    view_.clear();
    posMap_.clear();
    posValid_ = false;
    pos_ = -1;
    currentRowid_ = -1;
    edit_.reset();  // an edit in hand is dropped
    bof_ = eof_ = true;
    active_ = &cur_;
    // Blank but still sized for all fields, so a field read after closing gives an empty value.
    cur_ = BlankRecord();
    if (calcPending_ == &cur_) calcPending_ = nullptr;
    CloseSource();
    Notify(DataEvent::DataSetChange);
}


// Works out the lookup and calculated fields of buf by making it the active record for a while, so
// key fields and OnCalcFields read and write buf through the usual field calls. The CalcFields
// state lets SetFieldValue write without an edit and stops BufferValue from starting the
// calculation again.
void Dataset::CalcFields(std::vector<QVariant>& buf) {
    // Cleared before anything is read, or the first calculated field read below would start this
    // method anew.
    if (&buf == calcPending_) calcPending_ = nullptr;
    if (size_t(storedCount_) == fields_.size() && !OnCalcFields) return;
    std::vector<QVariant>* savedBuf = active_;
    const DsState savedState = state_;
    active_ = &buf;
    state_ = DsState::CalcFields;
    // Old results are wiped first, since a lookup that finds nothing skips its fields and would
    // leave the previous record's values.
    for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) buf[i] = QVariant();
    try {
        // Lookup fields first, so the calculation can use them; one search
        // per lookup dataset and key for all fields it fills.
        if (lookupGroups_.empty())
            for (size_t i = size_t(storedCount_); i < fields_.size(); ++i) {
                const Field& f = *fields_[i];
                if (f.Kind() != FieldKind::Lookup || !f.lookupDataSet) continue;
                // Fields that search the same dataset by the same keys share a group. The groups
                // are made once and kept until AssignBufferIndexes clears them.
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
            if (!first.lookupDataSet->Active()) {
                // The mark makes BufferValue calculate the record again once the lookup table is
                // open; a plain null could not be told from a search without result.
                for (size_t i : group) buf[i] = WaitingLookup();
                continue;
            }
            QVariantList keys;
            for (const auto& k : SplitNames(first.keyFields)) {
                Field* kf = FindField(k);
                keys << (kf ? kf->Value() : QVariant());
            }
            QStringList results;
            for (size_t i : group) results << fields_[i]->lookupResultField;
            const QVariant v = first.lookupDataSet->Lookup(first.lookupKeyFields, keys, results.join(';'));
            if (v.isNull()) continue;
            // One result field comes back as the bare value, several as a list in the order asked.
            // Two fields with results NAAM and PLAATS ask for "NAAM;PLAATS" and take items 0 and
            // 1.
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
    // Reached after a ConversionError as well; values filled in before it stay in buf.
    active_ = savedBuf;
    state_ = savedState;
}

// ---- Fields --------------------------------------------------------------------------

Field* Dataset::FindField(QStringView name) const { return FindFieldIndexed(name, name.data()); }

// key is where the caller's name lies: the same text asked again finds its
// slot without hashing the name.
Field* Dataset::FindFieldIndexed(QStringView name, const void* key) const {
    NameSlot& slot = nameSlots_[NameSlotOf(key)];
    // The address alone proves nothing, as another text may lie there by now, so the length and
    // finally the name itself are compared before the slot is believed.
    if (slot.data == key && slot.size == name.size() && size_t(slot.index) < fields_.size()) {
        Field* f = fields_[size_t(slot.index)].get();
        if (NameEqual{}(f->FieldName(), name)) return f;
    }
    // Built at the first search after the fields changed, so declaring many fields costs no
    // hashing.
    if (byName_.empty() && !fields_.empty()) {
        byName_.reserve(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) byName_.emplace(fields_[i]->FieldName(), int(i));
    }
    const auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    slot = {key, name.size(), it->second};
    return fields_[size_t(it->second)].get();
}

namespace {

// A name of one-byte characters as a view of 16-bit ones, in a buffer on
// the stack; false when the name does not fit or is not plain ASCII.
template <typename Byte>
bool AsciiView(const Byte* data, qsizetype n, char16_t (&buf)[64], QStringView* out) {
    // Longer names and names with other characters are still found: the callers then convert to a
    // QString and search with that.
    if (n > 64) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x80) return false;
        buf[i] = c;
    }
    *out = QStringView(buf, n);
    return true;
}

}  // namespace

Field* Dataset::FindField(QLatin1StringView name) const {
    char16_t buf[64];
    QStringView view;
    // The key is the caller's address and not that of buf, which is reused on the stack for
    // different names and would make the slots useless.
    return AsciiView(name.data(), name.size(), buf, &view) ? FindFieldIndexed(view, name.data()) : FindField(QString(name));
}

Field* Dataset::FindField(QUtf8StringView name) const {
    char16_t buf[64];
    QStringView view;
    return AsciiView(name.data(), name.size(), buf, &view) ? FindFieldIndexed(view, name.data()) : FindField(name.toString());
}

Field& Dataset::FieldByName(const QString& name) {
    Field* f = FindField(name);
    if (!f) FieldNotFound(name, name_.isEmpty() ? tableName_ : name_, FilePath());
    return *f;
}

Field& Dataset::FieldByName(QLatin1StringView name) {
    Field* f = FindField(name);
    if (!f) FieldNotFound(QString(name), name_.isEmpty() ? tableName_ : name_, FilePath());
    return *f;
}

Field& Dataset::FieldByName(QUtf8StringView name) {
    Field* f = FindField(name);
    if (!f) FieldNotFound(name.toString(), name_.isEmpty() ? tableName_ : name_, FilePath());
    return *f;
}

QVariantList Dataset::FieldValues(const QString& names) {
    QVariantList out;
    for (const auto& n : SplitNames(names)) out << FieldByName(n).Value();
    return out;
}

// A reader counts only while its buffer is the active one; during a calculation on another buffer
// this gives nullptr.
const RecordReader* Dataset::Reading() const { return reader_ && active_ == &reader_->buf_ ? reader_ : nullptr; }

// The order of the steps matters. A waiting master change comes first because it may replace the
// record, then the reader supplies a stored column, and only then are calculated fields worked out
// from them.
const QVariant& Dataset::BufferValue(int index) const {
    if (masterPending_) const_cast<Dataset*>(this)->SettleMaster();
    if (!active_ || index < 0 || size_t(index) >= active_->size()) return NullValue();
    if (reader_ && index < storedCount_ && active_ == &reader_->buf_) reader_->Fill(index);
    if (calcPending_ && active_ == calcPending_ && index >= storedCount_) {
        // Calculated fields of a record being typed, or of the record a
        // reader is on, are worked out when read.
        auto* self = const_cast<Dataset*>(this);
        self->calcPending_ = nullptr;
        self->CalcFields(*self->active_);
    }
    if (index < storedCount_) return (*active_)[size_t(index)];
    // A lookup left while its table was closed, and what was calculated
    // from it, are worked out again now that the table is open.
    if (state_ != DsState::CalcFields && LookupTableOpened(lookupGroups_, fields_, *active_)) {
        // Calculates the whole record again, not just this field, since other fields may build on
        // the lookup. During a calculation this is skipped, or it would call itself without end.
        auto* self = const_cast<Dataset*>(this);
        self->CalcFields(*self->active_);
    }
    const QVariant& v = (*active_)[size_t(index)];
    return Waits(v) ? NullValue() : v;
}

void Dataset::SetFieldValue(Field& f, const QVariant& typed) {
    const size_t idx = size_t(f.bufferIndex);
    if (state_ == DsState::CalcFields || state_ == DsState::SetKey) {
        // Calculations and search keys write straight to the active buffer: no edit is needed,
        // modified_ stays as it was and nobody is notified.
        if (active_ && idx < active_->size()) (*active_)[idx] = typed;
        // Marked as filled, because this value now stands in place of the one in the file.
        if (reader_ && active_ == &reader_->buf_ && idx < reader_->filled_.size()) reader_->filled_[idx] = 1;
        return;
    }
    if (f.IsCalculated()) {
        // A value set by hand stays: what was put off is worked out first.
        if (calcPending_ == &cur_) CalcFields(cur_);
        if (idx < cur_.size()) cur_[idx] = typed;
        return;
    }
    if (state_ != DsState::Edit && state_ != DsState::Insert)
        throw DbError(GeneralError, QStringLiteral("%1 is niet in bewerk- of invoegmodus").arg(name_.isEmpty() ? tableName_ : name_));
    if (f.readOnly) throw DbError(GeneralError, QStringLiteral("Veld '%1' kan niet gewijzigd worden").arg(f.FieldName()));
    cur_[idx] = typed;
    modified_ = true;
    // Calculated fields are only marked stale here, so several changes in a row cost one
    // calculation. The mark comes before OnChange, so a handler that reads such a field already
    // gets the new result.
    if (size_t(storedCount_) != fields_.size()) calcPending_ = &cur_;
    if (f.OnChange) f.OnChange(f);
    Notify(DataEvent::FieldChange, &f);
}

// ---- Controls ------------------------------------------------------------------------

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls() {
    // Calls nest, and an extra one does nothing. After two DisableControls and any number of
    // events, the second EnableControls sends a single DataSetChange.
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
    // UpdateData passes even while controls are disabled, since they must hand over their pending
    // edits before a post.
    if (disableCount_ > 0 && e != DataEvent::UpdateData) {
        pendingChange_ = true;
        return;
    }
    // A listener may attach or detach sources while it is called, so the loop runs over a copy.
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
        // A master that is itself waiting does not have its new values yet; without a snapshot,
        // SettleMaster rebuilds the view with no override.
        masterSnapshot_ = !(m && m->masterPending_);
        if (masterSnapshot_) {
            masterOverride_ = nullptr;
            pendingMaster_ = MasterFieldValues();
        }
        // Set before the events, so a control that reads a field on hearing them gets the new view
        // through SettleMaster.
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

// Rebuilds the view and goes to its first record; false means there is no record to stand on.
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
    // Dropped before the rebuild, because a field read during it comes through BufferValue and
    // would enter here again.
    masterPending_ = false;
    if (!Active()) return;
    // The stored master values apply to this rebuild alone, and are let go on success and on
    // failure alike.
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

// ---- Grids ----------------------------------------------------------------------------

int Dataset::ViewSize() {
    Settle();
    return Active() ? int(view_.size()) : 0;
}

// Gives a row for display without moving the current record. False means there is no such row to
// read, and values is then left as it was.
bool Dataset::ReadRowAt(int pos, std::vector<QVariant>& values) {
    Settle();
    if (!Active() || pos < 0 || pos >= int(view_.size())) return false;
    // cur_ serves only in browse state and when it really holds this row; during an edit it may
    // contain typed values, so the row is fetched instead.
    if (pos == pos_ && state_ == DsState::Browse && currentRowid_ == view_[size_t(pos)]) {
        if (calcPending_ == &cur_ || LookupTableOpened(lookupGroups_, fields_, cur_)) CalcFields(cur_);
        values = cur_;
        // Only the copy is blanked; cur_ keeps its waiting marks, so its lookups are still worked
        // out once their table opens.
        BlankWaitingLookups(lookupGroups_, values);
        return true;
    }
    ReadScope scope;  // the row and its lookups under one lock per file
    std::vector<QVariant> buf = BlankRecord();
    if (!FetchAt(pos, buf, true, false)) return false;
    CalcFields(buf);
    BlankWaitingLookups(lookupGroups_, buf);
    values.swap(buf);
    return true;
}

}  // namespace db
