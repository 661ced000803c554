// Editing: insert, edit, post, cancel and delete.
#include "platform/db/Dataset.h"

#include <algorithm>

#include "platform/db/RowEdit.h"
#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

namespace db {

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
    curGen_ = 0;
    state_ = DsState::Insert;
    // A new record of a detail belongs to the master's current record.
    if (Dataset* m = master_ ? master_->DataSet() : nullptr; m && m->Active() && master_->Enabled()) {
        for (int i = 0; i < masterFields_.size() && i < index_.fields.size(); ++i) {
            Field* mf = m->FindField(masterFields_[i]);
            Field* f = FindField(index_.fields[i]);
            if (mf && f && !f->IsCalculated()) cur_[size_t(f->bufferIndex)] = f->Convert(mf->Value());
        }
    }
    // Its calculated and lookup fields are worked out when first read.
    calcPending_ = &cur_;
    if (OnNewRecord) OnNewRecord(*this);
    modified_ = false;
    Notify(DataEvent::StateChange);
    Notify(DataEvent::RecordChange);
    if (AfterInsert) AfterInsert(*this);
}

void Dataset::Append() { Insert(); }

void Dataset::Edit() {
    CheckOpen();
    SettleMaster();
    if (Editing()) return;
    if (readOnly_) throw DbError(GeneralError, QStringLiteral("%1 is alleen-lezen").arg(FileDef().fileName));
    if (state_ == DsState::SetKey) CheckBrowseMode();
    // While added rows wait to be placed the record is known by its rowid, not its place.
    const bool byRow = placePending_ && file_ && file_->InTransaction();
    if (!byRow) Settle();
    if (byRow ? currentRowid_ < 0 : pos_ < 0) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    // The edit starts from what the file holds now, with what other
    // programs wrote since the record was read.
    if (file_) file_->Sync();
    if (file_) {
        // The record read last is not read again while the file stays as it
        // was (in a transaction, where no other program writes).
        const bool fresh = file_->InTransaction() && curGen_ == file_->Generation() && currentRowid_ >= 0 &&
                           (byRow || (pos_ < int(view_.size()) && view_[size_t(pos_)] == currentRowid_));
        BeginEdit(byRow ? currentRowid_ : (pos_ < int(view_.size()) ? view_[size_t(pos_)] : -1), byRow || fresh);
    } else if (!LoadCurrent()) {
        throw RefusalError(Refused::ByOther, FileDef().fileName);
    }
    NoteEditKey();
    state_ = DsState::Edit;
    modified_ = false;
    Notify(DataEvent::StateChange);
}

void Dataset::WriteRecord() {
    QVariantList values;
    values.reserve(storedCount_);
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
        values << ToStorage(f.DataType(), v);
    }
    if (state_ == DsState::Insert) {
        currentRowid_ = file_->Insert(storedNames_, values);
    } else {
        // Written only while the record is as the edit read it: another
        // program's change or delete since is not overwritten or lost unseen.
        // Without the edit's read of this row nothing tells what the row
        // held, so nothing is written.
        const Refused why = edit_ && edit_->Rowid() == currentRowid_ ? edit_->Post(*file_, values) : Refused::ByOther;
        if (why != Refused::No) throw RefusalError(why, FileDef().fileName);
    }
}

namespace {

// A typed value as reading it back from the file gives it.
void AsStored(FieldType t, QVariant& v) {
    switch (t) {
        case FieldType::Text:
        case FieldType::Memo:
            if (v.typeId() != QMetaType::QString) v = v.isNull() ? QString() : v.toString();
            if (static_cast<const QString*>(v.constData())->isEmpty()) v = QString();
            return;
        case FieldType::Int16:
        case FieldType::Int32:
            if (v.typeId() == QMetaType::Int || v.isNull()) return;
            break;
        case FieldType::Float:
            if (v.typeId() == QMetaType::Double || v.isNull()) return;
            break;
        case FieldType::Logical:
            if (v.typeId() == QMetaType::Bool || v.isNull()) return;
            break;
        case FieldType::Date:
            if ((v.typeId() == QMetaType::QDate && v.toDate().isValid()) || v.isNull()) return;
            break;
        default: break;
    }
    v = FromStorage(t, ToStorage(t, v));
}

}  // namespace

// The edit of this cursor's records, made for its stored fields. A record
// is known by its primary key; without one, or when this cursor does not
// read all of its fields, by all the fields it reads.
RowEdit& Dataset::Editor() {
    if (!edit_) {
        std::vector<int> identity;
        for (const QString& key : FileDef().primaryKey) {
            const auto it = std::find_if(storedNames_.begin(), storedNames_.end(),
                                         [&](const QString& n) { return n.compare(key, Qt::CaseInsensitive) == 0; });
            if (it == storedNames_.end()) {
                identity.clear();
                break;
            }
            identity.push_back(int(it - storedNames_.begin()));
        }
        if (identity.empty())
            for (int i = 0; i < storedCount_; ++i) identity.push_back(i);
        edit_ = std::make_unique<RowEdit>(storedNames_, storedTypes_, std::move(identity));
    }
    return *edit_;
}

// Begins the edit of the record at rowid, which the cursor shows, from what
// the file holds now: refused, with the record shown left as it is, when
// the file no longer holds that record there. `fresh`: the record read last
// may be taken as it is while the file did not change since.
void Dataset::BeginEdit(qint64 rowid, bool fresh) {
    RowEdit& edit = Editor();
    const uint64_t shownGen = rowid == currentRowid_ ? curGen_ : 0;
    if (fresh && rowid == currentRowid_ && curGen_ == file_->Generation() && cur_.size() == fields_.size()) {
        QVariantList stored;
        stored.reserve(storedCount_);
        for (int i = 0; i < storedCount_; ++i) stored << ToStorage(storedTypes_[size_t(i)], cur_[size_t(i)]);
        edit.Begin(*file_, rowid, shownGen, cur_, &cur_, std::move(stored));
        CalcFields(cur_);  // as a read would work them out
        calcPending_ = nullptr;
        return;
    }
    std::vector<QVariant> buf(fields_.size());
    QVariantList stored;
    const bool read = rowid >= 0 && ReadForEdit(rowid, buf, stored);
    if (const Refused why = edit.Begin(*file_, rowid, shownGen, cur_, read ? &buf : nullptr, std::move(stored));
        why != Refused::No)
        throw RefusalError(why, FileDef().fileName);
    CalcFields(buf);
    cur_.swap(buf);
    calcPending_ = nullptr;
    currentRowid_ = rowid;
    curGen_ = file_->Generation();
}

// The record as the file holds it now, read for an edit: its values, and
// their stored form, which the post checks the row against.
bool Dataset::ReadForEdit(qint64 rowid, std::vector<QVariant>& buf, QVariantList& stored) {
    Stmt s = file_->Read(fetchSql_);
    s.Bind(1, rowid);
    if (!s.Step()) return false;
    ReadStored(s, 0, buf);
    stored.reserve(storedCount_);
    for (int i = 0; i < storedCount_; ++i) stored << s.Column(i);
    return true;
}

// The order key of the record as it is read for editing.
void Dataset::NoteEditKey() {
    editKey_.clear();
    for (const OrderCol& c : OrderColumns()) {
        const Field* f = FindField(c.column);
        if (!f || f->Kind() != FieldKind::Data) {
            editKey_.clear();
            return;
        }
        editKey_.push_back(ToStorage(f->DataType(), cur_[size_t(f->bufferIndex)]));
    }
}

// True when the record being posted from edit mode keeps its order key, so
// that its place in a view of every row of the file stays where it is.
bool Dataset::KeepsItsPlace() const {
    if (state_ != DsState::Edit || editKey_.size() != OrderColumns().size()) return false;
    for (size_t i = 0; i < editKey_.size(); ++i) {
        const Field* f = FindField(OrderColumns()[i].column);
        const QVariant now = ToStorage(f->DataType(), cur_[size_t(f->bufferIndex)]);
        if (now.typeId() != editKey_[i].typeId() || now != editKey_[i]) return false;
    }
    return true;
}

void Dataset::Post() {
    CheckOpen();
    if (!Editing()) return;
    SettleMaster();
    UpdateRecord();
    if (BeforePost) BeforePost(*this);
    if (state_ != DsState::Edit && state_ != DsState::Insert) Abort();
    const bool keepsPlace = KeepsItsPlace();
    const uint64_t genBefore = file_->Generation();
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
    editKey_.clear();
    if (edit_) edit_->End();
    // The row is in the file: the post is done. Placing the cursor on it
    // reads the file again, and is no part of that answer: where the file
    // cannot be read now (the save's wait let go of the read scope's state,
    // a tool keeps the table in WAL mode) or that read fails, the row is
    // placed at the cursor's next use, which then says why it cannot read.
    if (DeferPlacing()) {
        PlaceLater(keepsPlace, genBefore);
    } else if (!file_->ReadableNow() || !PlacePosted()) {
        PlaceLater(false, genBefore);
    }
    Notify(DataEvent::StateChange);
    Notify(DataEvent::RecordChange);
    if (AfterPost) AfterPost(*this);
}

// The posted record as the file now holds it, from the values just written,
// its place in the view put off until the view is used next.
void Dataset::PlaceLater(bool keepsPlace, uint64_t genBefore) {
    for (int i = 0; i < storedCount_; ++i) AsStored(fields_[size_t(i)]->DataType(), cur_[size_t(i)]);
    calcPending_ = size_t(storedCount_) != fields_.size() || OnCalcFields ? &cur_ : nullptr;
    curGen_ = file_->Generation();
    if (keepsPlace && !placePending_ && viewGen_ == genBefore && file_->Generation() == genBefore + 1 && pos_ >= 0 &&
        pos_ < int(view_.size()) && view_[size_t(pos_)] == currentRowid_) {
        // An edit that left the order key as it was: the row keeps its place.
        viewGen_ = file_->Generation();
    } else {
        // A row added in a transaction is placed in the view when the view
        // is used next, so a long run of added rows costs the same per row;
        // so is a row whose place could not be read after its post.
        placePending_ = true;
        placeUpTo_ = file_->Generation();
    }
    bof_ = eof_ = false;
}

// Places the cursor on the record just posted, read as the file holds it;
// false where a read failed, the view then left to be read anew.
bool Dataset::PlacePosted() {
    try {
        Settle();
        Freshen();
        int p = PosOf(currentRowid_);
        if (p < 0) {
            // Posted outside this cursor's range or filter: stay nearby.
            p = std::clamp(pos_, 0, std::max(0, int(view_.size()) - 1));
            pos_ = view_.empty() ? -1 : p;
            if (pos_ >= 0 && LoadCurrent()) bof_ = eof_ = false;
            else SetEmptyPosition();
        } else {
            pos_ = p;
            LoadCurrent();
            bof_ = eof_ = false;
        }
        return true;
    } catch (const DbError&) {
        viewGen_ = 0;
        return false;
    }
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
        if (edit_) edit_->End();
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
    // Only the record shown goes: not one another program put in its place.
    if (const Refused why = Editor().Delete(*file_, currentRowid_, curGen_, cur_); why != Refused::No)
        throw RefusalError(why, FileDef().fileName);
    // The record is gone from the file: the delete is done. Stepping on to
    // the record after it reads the file again, and is no part of that
    // answer (as after a post): where the file cannot be read now, or that
    // read fails, the cursor stands there from its next use on.
    bool read = file_->ReadableNow();
    if (read) {
        try {
            Freshen();
        } catch (const DbError&) {
            read = false;
        }
    }
    currentRowid_ = -1;
    if (!read) {
        cur_ = BlankRecord();
        curGen_ = 0;
        calcPending_ = nullptr;
        viewGen_ = 0;  // the view is read anew
        placePending_ = true;
        placeUpTo_ = file_->Generation();
        bof_ = eof_ = false;
        Notify(DataEvent::DataSetChange);
    } else if (view_.empty()) {
        SetEmptyPosition();
        Notify(DataEvent::DataSetChange);
    } else {
        // The cursor stands on the record after the deleted one, read with
        // the rows around it, so that a run of deletes reads on in blocks.
        pos_ = std::min(p, int(view_.size()) - 1);
        if (LoadCurrent(true)) Moved();
        else MoveToPos(pos_);
        Notify(DataEvent::DataSetChange);
    }
    if (AfterDelete) AfterDelete(*this);
}

}  // namespace db
