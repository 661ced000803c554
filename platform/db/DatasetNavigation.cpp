// Moving through the view and reading its records, in blocks when in order.
#include "platform/db/Dataset.h"

#include <algorithm>

#include "platform/db/StoredKeys.h"
#include "platform/db/TableFile.h"

namespace db {

QString Dataset::StoredColumns() const {
    QStringList names;
    for (int i = 0; i < storedCount_; ++i) names << QuoteIdent(fields_[size_t(i)]->FieldName());
    return names.isEmpty() ? QStringLiteral("NULL") : names.join(',');
}

void Dataset::ReadStored(const Stmt& s, int firstColumn, std::vector<QVariant>& buf) const {
    for (int i = 0; i < storedCount_; ++i) s.ReadFieldValue(firstColumn + i, storedTypes_[size_t(i)], buf[size_t(i)]);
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

Dataset::BlockRow* Dataset::FindInBlock(qint64 rowid) {
    const auto it = std::lower_bound(block_.begin(), block_.end(), rowid,
                                     [](const BlockRow& r, qint64 id) { return r.rowid < id; });
    return it == block_.end() || it->rowid != rowid || it->taken ? nullptr : &*it;
}

void Dataset::ClearBlock() {
    for (auto& kept : block_)
        if (!kept.taken) Recycle(std::move(kept.values));
    block_.clear();
}

// Reading in order fetches the rows of the view in blocks: one statement for
// a block of rows, kept until the file changes.
bool Dataset::FetchAt(int pos, std::vector<QVariant>& buf, bool newBlock, bool consume) {
    const qint64 rowid = view_[size_t(pos)];
    if (!file_) return FetchStored(rowid, buf);
    // Rows kept from an earlier read are good while no other program wrote
    // to the file; that is looked at once per read lock, so a walk inside
    // one event stays as fast. (An edit looks at the file itself.)
    file_->SyncInRead();
    FollowBlock();
    BlockRow* row = FindInBlock(rowid);
    if (!row) {
        if (!newBlock) return FetchStored(rowid, buf);
        ClearBlock();
        // Reading on from the end of the last block is a walk: a long block
        // from here. Anywhere else, the short block the position lies in.
        const bool walk = pos == blockEnd_;
        const int rows = walk ? kLongBlock : kBlock;
        const int start = walk ? pos : pos / kBlock * kBlock;
        Stmt s = file_->Read(walk ? longBlockSql_ : blockSql_);
        for (int i = 0; i < rows; ++i)
            s.Bind(i + 1, start + i < int(view_.size()) ? view_[size_t(start + i)] : qint64(-1));
        blockEnd_ = start + rows;
        block_.reserve(size_t(rows));
        while (s.Step()) {
            std::vector<QVariant> values = SpareRecord();
            values.resize(size_t(storedCount_));
            ReadStored(s, 1, values);
            block_.push_back({s.Int64(0), std::move(values)});
        }
        // SQLite gives the rows of a rowid list in rowid order; sorted here
        // should that ever change.
        if (!std::is_sorted(block_.begin(), block_.end(), [](const BlockRow& a, const BlockRow& b) { return a.rowid < b.rowid; }))
            std::sort(block_.begin(), block_.end(), [](const BlockRow& a, const BlockRow& b) { return a.rowid < b.rowid; });
        row = FindInBlock(rowid);
        if (!row) return false;
    }
    if (consume) {
        // Read in order, a record is taken once.
        buf = std::move(row->values);
        row->taken = true;
    } else {
        buf.assign(row->values.begin(), row->values.end());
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
        ClearBlock();
    } else {
        for (const auto& c : changes) {
            BlockRow* kept = FindInBlock(c.rowid);
            if (!kept) continue;
            std::vector<QVariant> row;
            if (c.op == ChangeOp::Update && FetchStored(c.rowid, row)) {
                row.resize(size_t(storedCount_));
                kept->values = std::move(row);
            } else {
                kept->taken = true;
                Recycle(std::move(kept->values));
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
    calcPending_ = nullptr;
    currentRowid_ = rowid;
    curGen_ = file_ ? file_->Generation() : 0;
    Recycle(std::move(buf));
    return true;
}

// Record buffers are reused, with the texts they hold: a walk in order then
// allocates no record and, where the texts fit, no text per record. A whole
// block of them is kept.
std::vector<QVariant> Dataset::SpareRecord() {
    if (spare_.empty()) {
        std::vector<QVariant> row;
        row.reserve(fields_.size());  // room for the calculated fields it gets when taken
        return row;
    }
    std::vector<QVariant> row = std::move(spare_.back());
    spare_.pop_back();
    return row;
}

void Dataset::Recycle(std::vector<QVariant>&& record) {
    if (spare_.size() > size_t(kLongBlock) || record.capacity() < fields_.size()) return;
    spare_.push_back(std::move(record));
}

void Dataset::SetEmptyPosition() {
    pos_ = -1;
    currentRowid_ = -1;
    curGen_ = 0;
    cur_ = BlankRecord();
    if (calcPending_ == &cur_) calcPending_ = nullptr;  // no record: its calculated fields stay blank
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
    const int target = std::clamp(p, 0, int(view_.size()) - 1);
    // The record the cursor is on, read since the file last changed, is not
    // read again inside a transaction (where no other program writes).
    if (target == pos_ && state_ == DsState::Browse && currentRowid_ == view_[size_t(target)] && file_ &&
        curGen_ == file_->Generation() && file_->InTransaction()) {
        CalcFields(cur_);  // other tables a calculation reads may have changed
        return true;
    }
    // A step to the next or previous record reads on in blocks.
    const int from = pos_;
    const bool inOrder = from >= 0 && std::abs(target - from) == 1;
    const qint64 fromRowid = currentRowid_;
    pos_ = target;
    if (!LoadCurrent(inOrder)) {
        // The record went away under us: reread the view and go as far from
        // the record the cursor was on as the move meant to.
        RebuildView();
        if (view_.empty()) {
            SetEmptyPosition();
            return false;
        }
        const int here = from >= 0 && fromRowid >= 0 ? PosOf(fromRowid) : -1;
        pos_ = std::clamp(here >= 0 ? here + (target - from) : p, 0, int(view_.size()) - 1);
        if (!LoadCurrent()) SetEmptyPosition();
    } else if (file_ && file_->OtherWriteGen() > viewGen_) {
        // Reading the record saw another program's writes since the view was
        // made: the view is made anew, so that the record is numbered by its
        // place among the records the file holds now.
        RebuildView();
    }
    return true;
}

void Dataset::Moved() {
    bof_ = eof_ = false;
    Notify(DataEvent::RecordChange);
    if (AfterScroll) AfterScroll(*this);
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

// A move that cannot go on sets Eof (forward) or Bof (backward); any move
// clears the flag of the other end first, as the cursor has left it.
void Dataset::Next() {
    CheckActive();
    CheckBrowseMode();
    if (pos_ >= 0 && pos_ + 1 < int(view_.size())) {
        MoveToPos(pos_ + 1);
    } else if (!eof_) {
        bof_ = false;
        eof_ = true;
    }
}

void Dataset::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (pos_ > 0) {
        MoveToPos(pos_ - 1);
    } else if (!bof_) {
        eof_ = false;
        bof_ = true;
    }
}

// Eof or Bof only when the whole distance could not be gone.
int Dataset::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (view_.empty() || distance == 0) return 0;
    const int from = pos_;
    const int target = std::clamp(from + distance, 0, int(view_.size()) - 1);
    const int moved = target - from;
    if (moved != 0) MoveToPos(target);
    else if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) bof_ = eof_ = false;
    if (from + distance > int(view_.size()) - 1) eof_ = true;
    if (from + distance < 0) bof_ = true;
    return moved;
}

bool Dataset::IsEmpty() { return RecordCount() == 0; }

int Dataset::RecordCount() {
    CheckActive();
    if (CatchUp()) ShowFollowed();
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
    const bool onNone = currentRowid_ < 0;
    RebuildView();
    if (FollowLeftRecord()) {
        ShowFollowed();
    } else if (view_.empty()) {
        SetEmptyPosition();
    } else if (!LoadCurrent()) {
        MoveToPos(pos_);
    } else if (onNone) {
        // A cursor that stood on no record stands on the first one there now.
        bof_ = pos_ == 0;
        eof_ = false;
    }
    Notify(DataEvent::DataSetChange);
}

Dataset::Bookmark Dataset::GetBookmark() const {
    Settle();
    return currentRowid_;
}

bool Dataset::BookmarkValid(Bookmark b) {
    CheckActive();
    if (CatchUp()) ShowFollowed();
    return PosOf(b) >= 0;
}

void Dataset::GotoBookmark(Bookmark b) {
    CheckActive();
    CheckBrowseMode();
    bool followed = CatchUp();
    int p = PosOf(b);
    if (p < 0) {
        RebuildView();
        followed = FollowLeftRecord() || followed;
        p = PosOf(b);
    }
    if (p < 0) {
        if (followed) ShowFollowed();
        throw DbError(GeneralError, QStringLiteral("Record niet gevonden in %1").arg(FileDef().fileName));
    }
    MoveToPos(p);
}

bool Dataset::GotoCurrent(Dataset& other) {
    CheckActive();
    other.Settle();
    if (!other.Active() || other.currentRowid_ < 0 || other.FilePath() != FilePath()) return false;
    CheckBrowseMode();
    bool followed = CatchUp();
    int p = PosOf(other.currentRowid_);
    if (p < 0) {
        RebuildView();
        followed = FollowLeftRecord() || followed;
        p = PosOf(other.currentRowid_);
    }
    if (p < 0) {
        if (followed) ShowFollowed();
        return false;
    }
    MoveToPos(p);
    return true;
}

}  // namespace db
