#pragma once

// A cursor over one table file: its own index, range, filter, position and
// state. Several datasets may work on one file; each sees the others' posts
// after a refresh or a new lookup.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Filter.h"
#include "platform/db/Schema.h"

namespace db {

class TableFile;
class Stmt;
class RecordReader;
class RowEdit;

enum class DsState { Inactive, Browse, Edit, Insert, SetKey, CalcFields };
enum class DataAction { Fail, Abort, Retry };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class Dataset {
public:
    explicit Dataset(const QString& name = {});
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& Name() const { return name_; }

    // ---- Configuration (before Open unless said otherwise)
    void SetDatabaseName(const QString& folder);  // "" = the current folder
    const QString& DatabaseName() const { return folder_; }
    void SetTableName(const QString& fileName);
    const QString& TableName() const { return tableName_; }
    // The stored fields this dataset declares (default: all fields of the file).
    void SetFieldNames(const QStringList& names);
    // A persistent stored field: declared before the dataset opens, so it can
    // carry its presentation and be reached by name while the dataset is
    // closed. Opening checks that the file holds it with the same type. Its
    // own range rule (when set) holds instead of the file's; it is required
    // when either says so.
    Field& AddField(const FieldDef& def);
    Field& AddCalcField(const QString& name, FieldType type, int size = 0);
    Field& AddLookupField(const QString& name, FieldType type, int size, Dataset* lookupDs,
                          const QString& keyFields, const QString& lookupKeyFields, const QString& resultField);
    // Index by name ("" = primary, or physical order when the file has no key),
    // or by a list of fields "A;B". May be switched while open.
    void SetIndexName(const QString& name);
    const QString& IndexName() const { return indexName_; }
    void SetIndexFieldNames(const QString& fields);
    QStringList IndexFields() const;
    // Master/detail: the detail shows the records whose first index fields
    // equal the master's `masterFields` ("A;B").
    void SetMasterSource(DataSource* master, const QString& masterFields);
    DataSource* MasterSource() const { return master_; }
    void SetReadOnly(bool ro) { readOnly_ = ro; }

    // ---- Opening
    virtual void Open();
    virtual void Close();
    void SetActive(bool on) { on ? Open() : Close(); }
    bool Active() const { return state_ != DsState::Inactive; }
    QString FilePath() const;
    virtual const TableDef& FileDef() const;  // the declaration in the file
    bool HasFieldInFile(const QString& name) const;

    // ---- Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { Settle(); return eof_; }
    bool Bof() const { Settle(); return bof_; }
    bool IsEmpty();
    int RecordCount();         // after filter and range
    int RecNo() const;         // 1-based position, 0 when none
    void SetRecNo(int recNo);
    void Refresh();

    using Bookmark = qint64;
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark b);
    void GotoBookmark(Bookmark b);
    // Positions this dataset on the current record of `other` (same file).
    bool GotoCurrent(Dataset& other);

    // ---- Keys, ranges, searching (current index)
    bool FindKey(const QVariantList& values);
    void FindNearest(const QVariantList& values);
    void SetKey();             // key fields are then set through the fields
    void EditKey();
    bool GotoKey();
    void GotoNearest();
    void SetRange(const QVariantList& start, const QVariantList& end);
    void CancelRange();
    bool Locate(const QString& fields, const QVariantList& values, LocateOptions opts = {});
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

    // ---- Filters
    void SetFilter(const Filter& f);
    const Filter& GetFilter() const { return filter_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }
    // A filter of the program's own code, evaluated per record (slower).
    std::function<bool(Dataset&)> OnFilterRecord;

    // ---- Editing
    DsState State() const { return state_; }
    bool Editing() const { return state_ == DsState::Edit || state_ == DsState::Insert; }
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    void CheckBrowseMode();
    void UpdateRecord();  // asks bound controls to write their pending edits

    // ---- Fields
    Field& FieldByName(const QString& name);
    Field* FindField(const QString& name) const { return FindField(QStringView(name)); }
    Field* FindField(QStringView name) const;
    // A name written in the code: found without making a text of it.
    Field& FieldByName(const char* name) { return FieldByName(QUtf8StringView(name)); }
    Field& FieldByName(QLatin1StringView name);
    Field& FieldByName(QUtf8StringView name);
    Field* FindField(const char* name) const { return FindField(QUtf8StringView(name)); }
    Field* FindField(QLatin1StringView name) const;
    Field* FindField(QUtf8StringView name) const;
    int FieldCount() const { return int(fields_.size()); }
    Field& FieldAt(int i) const { return *fields_[size_t(i)]; }
    QVariantList FieldValues(const QString& names);  // "A;B"

    // ---- Events
    std::function<void(Dataset&)> BeforeOpen, BeforePost, AfterPost, OnCalcFields, AfterScroll, AfterOpen, BeforeClose,
        OnNewRecord, BeforeInsert, AfterInsert, BeforeEdit, BeforeDelete, AfterDelete, AfterCancel;
    std::function<void(Dataset&, const DbError&, DataAction&)> OnPostError;

    // ---- Controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- Random access for grids (does not move the cursor)
    int ViewSize();
    // Values of all fields (stored, calculated, lookup) of the record at `pos`.
    bool ReadRowAt(int pos, std::vector<QVariant>& values);
    int CurrentPos() const { Settle(); return pos_; }

    // ---- Used by fields and data sources
    const QVariant& BufferValue(int index) const;
    void SetFieldValue(Field& f, const QVariant& typed);
    void AttachSource(DataSource* s);
    void DetachSource(DataSource* s);
    void Notify(DataEvent e, Field* f = nullptr);
    TableFile* File() const { return file_.get(); }
    // The reader whose record the fields show now; none while they show the cursor's.
    const RecordReader* Reading() const;
    std::shared_ptr<TableFile> SharedFile() const { return file_; }

protected:
    friend class RecordReader;
    // Where the records come from (a table file here; queries override).
    virtual void OpenSource();
    virtual void CloseSource();
    virtual void LoadView(std::vector<qint64>& rowids);
    virtual bool FetchStored(qint64 rowid, std::vector<QVariant>& buf);
    virtual bool SourceStale();
    virtual void Freshen();
    void OpenCommon();
    const QStringList& MasterFieldNames() const { return masterFields_; }
    // The master's values of the link fields, as this detail is to use them.
    QVariantList MasterFieldValues() const;
    // Brings a cursor that put work off up to date: a detail whose master
    // moved, or a view that has not yet placed the rows this cursor added.
    void Settle() const {
        if (masterPending_ || placePending_) const_cast<Dataset*>(this)->SettleNow();
    }

    std::vector<std::unique_ptr<Field>> fields_;
    int storedCount_ = 0;
    std::vector<QVariant>* active_ = nullptr;  // the buffer fields read
    std::vector<QVariant> cur_;
    std::vector<qint64> view_;
    int pos_ = -1;
    bool bof_ = true, eof_ = true;
    DsState state_ = DsState::Inactive;

private:
    struct OrderCol { QString column; FieldType type; bool desc; bool nocase; };
    void BindFieldsToFile();
    void AssignBufferIndexes();
    std::vector<QVariant> BlankRecord() const;
    const std::vector<OrderCol>& OrderColumns() const { return order_; }
    void MakeOrderSql();
    void WhereChanged() { whereValid_ = false; }
    void BuildWhere(QString& where, QVariantList& params);
    void AddFilterSql(const Filter& f, QString& sql, QVariantList& params) const;
    void RebuildView();
    void LoadCheckedView(std::vector<qint64>& rowids);
    bool ApplyChanges(uint64_t upTo = UINT64_MAX);
    bool Qualifies(qint64 rowid);
    int PlaceInView(qint64 rowid);
    bool StillInPlace(int p);
    std::vector<QVariant> OrderKeyOf(qint64 rowid);
    int CompareKeys(const std::vector<QVariant>& a, qint64 ra, const std::vector<QVariant>& b, qint64 rb) const;
    void FollowBlock();
    void SettleNow();
    void SettleMaster();
    void SettlePlacing();
    bool RefreshForMaster();
    void MakeWhereSql();
    void ShowView(int p);
    void ShowFirst();
    bool ShownOrderKey(std::vector<QVariant>& key) const;
    bool FollowLeftRecord();
    bool CatchUp();
    void ShowFollowed();
    int PosOf(qint64 rowid);
    void InvalidatePosMap() {
        posValid_ = false;
        posLookups_ = 0;
    }
    bool LoadCurrent(bool inOrder = false);
    // Rows read at once when reading in order; a walk that reads on past
    // the end of its block gets longer blocks, so it pays fewer statements.
    static constexpr int kBlock = 64;
    static constexpr int kLongBlock = 256;
    std::vector<QVariant> SpareRecord();
    void Recycle(std::vector<QVariant>&& record);
    // The stored values of the record at pos: from the block read last while
    // the file is unchanged, else a new block when newBlock, else that record alone.
    bool FetchAt(int pos, std::vector<QVariant>& buf, bool newBlock, bool consume);
    void ReadStored(const Stmt& s, int firstColumn, std::vector<QVariant>& buf) const;
    QString StoredColumns() const;
    void MoveToPos(int p);
    bool PlaceAt(int p);  // positions and reads; false when the view is empty
    bool GoToFirstOf(const QStringList& fields, const QVariantList& values, LocateOptions opts);
    void Moved();         // tells the controls and runs AfterScroll
    void SetEmptyPosition();
    QVariantList TakeKeyBuffer();
    void CalcFields(std::vector<QVariant>& buf);
    bool PassesCallbackFilter(qint64 rowid);
    void WriteRecord();
    void CheckActive() const;  // and settles
    void CheckOpen() const;
    void MasterChanged();
    QVariantList MasterValues() const;
    QVariant KeyValue(const QString& field, const QVariant& v) const;
    static QVariant KeyValueOf(const FieldDef& fd, const QVariant& v);
    struct CandidateRead;
    const CandidateRead& CandidateSql(const QStringList& fields, LocateOptions opts, int limit, bool withRow);
    Stmt ReadCandidates(const QStringList& fields, const QVariantList& values, LocateOptions opts, int limit, bool withRow);
    QList<qint64> Candidates(const QStringList& fields, const QVariantList& values, LocateOptions opts, int limit);
    bool GoToFirstWhilePlacing(const QStringList& fields, const QVariantList& values, LocateOptions opts);
    RowEdit& Editor();
    void BeginEdit(qint64 rowid, bool fresh);
    bool ReadForEdit(qint64 rowid, std::vector<QVariant>& buf, QVariantList& stored);
    bool KeepsItsPlace() const;
    void NoteEditKey();
    bool DeferPlacing() const;
    void PlaceLater(bool keepsPlace, uint64_t genBefore);
    bool PlacePosted();
    [[noreturn]] void NoSuchField(const QString& field) const;

    QString name_;
    QString folder_, tableName_;
    QStringList declared_;
    std::shared_ptr<TableFile> file_;
    QString indexName_, indexFieldNames_;
    IndexDef index_;
    DataSource* master_ = nullptr;
    int masterListen_ = 0;
    QStringList masterFields_;
    bool readOnly_ = false;
    bool hasRange_ = false;
    QVariantList rangeStart_, rangeEnd_;
    Filter filter_;
    bool filtered_ = false;
    uint64_t viewGen_ = 0;
    std::unordered_map<qint64, int> posMap_;
    bool posValid_ = false;
    int posLookups_ = 0;
    bool modified_ = false;
    qint64 currentRowid_ = -1;
    int savedPos_ = -1;
    std::vector<QVariant> keyBuf_;
    DsState keyPrevState_ = DsState::Browse;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    std::vector<DataSource*> sources_;
    std::unordered_map<const Field*, FieldDef> persistent_;
    // The buffer whose calculated fields wait for a read: the current record's, or a reader's.
    std::vector<QVariant>* calcPending_ = nullptr;
    RecordReader* reader_ = nullptr;  // reading forward into the fields
    mutable NameIndex byName_;  // built on first use after the fields change
    // The fields found last, by where their name's characters lie: a
    // calculation asks for the same few names, from the same texts, for
    // every record. A slot is only taken when the name still matches.
    struct NameSlot {
        const void* data = nullptr;
        qsizetype size = -1;
        int index = -1;
    };
    static constexpr size_t kNameSlots = 64;
    mutable std::array<NameSlot, kNameSlots> nameSlots_{};
    static size_t NameSlotOf(const void* data) {
        const auto p = reinterpret_cast<std::uintptr_t>(data);
        return size_t((p >> 3) ^ (p >> 9)) % kNameSlots;
    }
    Field* FindFieldIndexed(QStringView name, const void* key) const;
    QString storedColumns_;
    QStringList storedNames_;  // the names of the stored fields, as every post writes them
    std::vector<FieldType> storedTypes_;
    std::vector<std::vector<size_t>> lookupGroups_;
    // The rows of the block read last, by rowid; a row taken by a walk
    // leaves its place empty.
    struct BlockRow {
        qint64 rowid;
        std::vector<QVariant> values;
        bool taken = false;
    };
    std::vector<BlockRow> block_;
    BlockRow* FindInBlock(qint64 rowid);
    void ClearBlock();
    std::vector<std::vector<QVariant>> spare_;  // record buffers to reuse
    uint64_t blockGen_ = 0;
    int blockEnd_ = -1;  // the position after the block read last

    // SQL of this cursor, made again when its index, range, filter or master changes.
    std::vector<OrderCol> order_;
    QString orderBy_, orderKeySql_, fetchSql_, blockSql_, longBlockSql_;
    bool whereValid_ = false;
    QString whereSql_, loadViewSql_, qualifiesSql_;
    QVariantList whereParams_;  // of the range and the filter; the master's values come first
    struct CandidateRead { QString sql; std::vector<FieldDef> keys; std::vector<bool> partial; };
    // The order key of the record being edited, as it was read (empty: not known).
    std::vector<QVariant> editKey_;
    QHash<QString, CandidateRead> candidateSql_;  // by fields and options
    struct LookupRead { QString sql; std::vector<FieldType> types; };
    QHash<QString, LookupRead> lookupSql_;  // by the result fields asked for

    // A detail whose master moved waits with its new view until it is read.
    bool masterPending_ = false;
    bool masterSnapshot_ = false;     // the master's values below hold
    QVariantList pendingMaster_;
    const QVariantList* masterOverride_ = nullptr;
    // Rows this cursor added in a transaction wait to be placed in the view.
    bool placePending_ = false;
    uint64_t placeUpTo_ = 0;
    qint64 savedRowid_ = -1;
    // The file's generation at which the current record was read (0: not
    // known); it is read again when the file changed since.
    uint64_t curGen_ = 0;
    // The edit of the record shown: it knows the record again, and checks
    // before the post that no other program changed it (see RowEdit).
    std::unique_ptr<RowEdit> edit_;
};

// Keeps the data controls of a dataset still while a walk moves its cursor;
// they follow again when the guard goes, also after an error.
class ControlsDisabledGuard {
public:
    explicit ControlsDisabledGuard(Dataset& ds) : ds_(ds) { ds_.DisableControls(); }
    ~ControlsDisabledGuard() { ds_.EnableControls(); }
    ControlsDisabledGuard(const ControlsDisabledGuard&) = delete;
    ControlsDisabledGuard& operator=(const ControlsDisabledGuard&) = delete;

private:
    Dataset& ds_;
};

}  // namespace db

#include "platform/db/Transaction.h"
