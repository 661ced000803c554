/*
 * Shows the records of a dataset in a table and lets cells be edited in place, with the dataset's
 * cursor as the current row. The dataset's events reach DataGridModel, which resets itself or
 * refreshes one row and then signals the view; DBGrid answers by moving its selection to the
 * cursor. Clicks, keys and the wheel go the other way: they move the dataset, and the selection
 * follows. CellDelegate tracks the open editor, so that its text is written before the cursor
 * leaves its record. During an insert the model has one row more than the dataset, and DataPos()
 * converts.
 */
#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "platform/db/Dataset.h"
#include "platform/text/EditMask.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

namespace ui {

namespace {
// The number of cached rows at which Row() begins to evict before it adds another.
constexpr size_t kCacheRows = 512;
constexpr int kMeasuredRows = 64;  // rows measured for a column's width

// Takes null, so callers can pass the result of a field lookup unchecked. A mask on a field that
// is not text is ignored.
bool Masked(const db::Field* f) { return f && !f->editMask.isEmpty() && db::IsTextType(f->DataType()); }

bool IsDateType(db::FieldType t) {
    return t == db::FieldType::Date || t == db::FieldType::Time || t == db::FieldType::DateTime;
}
}  // namespace

// The cell editor: a masked field is typed through its mask; the open editor
// is written into its record before the dataset posts. Enter writes the
// cell and moves on to the next row, as Down does.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(DataGridModel* model, DBGrid* grid) : QStyledItemDelegate(grid), model_(model), grid_(grid) {}

    // Only a line edit gets a mask or a length limit; another kind of editor is left as the base
    // class makes it. The mask takes precedence over the field's size.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const db::Field* f = model_->FieldAt(index.column());
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (Masked(f)) line->setInputMask(text::EditMask(f->editMask).ToQtInputMask());
            else if (f && f->DataType() == db::FieldType::Text && f->Size() > 0) line->setMaxLength(f->Size());
            // The first keystroke puts the record in edit mode, so that saving writes the cell.
            const QPersistentModelIndex cell(index);
            // textEdited fires for the user's typing, not for text set by the program, so filling
            // the editor does not start an edit. The persistent index follows its cell and turns
            // invalid when the model is reset, which keeps a late keystroke from editing another
            // row.
            connect(line, &QLineEdit::textEdited, line, [this, cell] {
                if (cell.isValid()) model_->BeginEdit(cell.row());
            });
        }
        open_ = editor;
        openRow_ = index.row();
        return editor;
    }
    // The view lets go of an editor (the cell was left or the rows were
    // made anew): it is no longer the open one.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // The view may let go of an earlier editor after a new one has opened; only the open one
        // clears the pointer.
        if (editor == open_) open_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    // What the user typed stays while the record changes state or fields
    // around it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Leaving a modified line alone matters because BeginEdit() makes the dataset send events,
        // and a dataChanged for this row has the view fill its editor again.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // Under an input mask QLineEdit::text() leaves the blanks out, while displayText() keeps every
    // position of the mask. The full form goes to setData(), which turns it into the field's value
    // with MaskedValue().
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->inputMask().isEmpty()) {
            model->setData(index, line->displayText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    QWidget* Open() const { return open_; }
    // The row is that of the moment the editor opened, or -1 when none is open.
    int OpenRow() const { return open_ ? openRow_ : -1; }
    // Runs on the dataset's UpdateData event. The commitData signal makes the view call
    // setModelData() at once, so the value is in the record when this returns.
    void CommitOpenEditor() {
        if (open_) emit commitData(open_);
    }

protected:
    // Enter is taken here, before the base class would commit and close the editor itself:
    // DBGrid::MoveBy() writes the cell, closes it and moves the cursor. Returning true ends the
    // handling of the key.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && object == open_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                grid_->MoveBy(1);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGridModel* model_;
    DBGrid* grid_;
    // A QPointer, so it becomes null by itself when the editor is deleted. Both fields are mutable
    // because Qt declares createEditor() and destroyEditor() const.
    mutable QPointer<QWidget> open_;
    mutable int openRow_ = -1;
};

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The source holds a callback into this object, so it must be withdrawn first. After a Detach
// event src_ is null and there is nothing to withdraw.
DataGridModel::~DataGridModel() {
    if (src_) src_->Unlisten(listen_);
}

db::Dataset* DataGridModel::DataSet() const { return src_ ? src_->DataSet() : nullptr; }

// The old source is left before the new one is stored, since listen_ belongs to the source that
// gave it. A null source is allowed and leaves an empty grid.
void DataGridModel::SetDataSource(db::DataSource* src) {
    if (src_) src_->Unlisten(listen_);
    src_ = src;
    listen_ = src_ ? src_->Listen([this](db::DataEvent e, db::Field*) { OnEvent(e); }) : 0;
    Reset();
}

// visibleCols_ maps a section of the view to an index in cols_: with the second of three columns
// hidden it holds {0, 2}, so section 1 shows cols_[2]. ColumnsChanged comes after the reset, when
// the view already has its new sections and can size them. An empty list makes the model show the
// dataset's own fields.
void DataGridModel::SetColumns(std::vector<GridColumn> cols) {
    beginResetModel();
    cols_ = std::move(cols);
    visibleCols_.clear();
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].visible) visibleCols_.push_back(int(i));
    endResetModel();
    emit ColumnsChanged();
}

// Goes through SetColumns() so that the visible map is rebuilt and the view is told; each added
// column therefore costs a model reset.
void DataGridModel::AddColumn(const QString& field, const QString& title, int width) {
    auto cols = cols_;
    cols.push_back({field, title, width, true});
    SetColumns(cols);
}

// Takes the row count and insert position from the dataset anew and drops the cached rows. rows_
// changes only here, between the begin and end calls, because Qt views rely on the count staying
// put otherwise. CurrentRowChanged waits until after the reset, so its receivers can index the new
// rows.
void DataGridModel::Reset() {
    beginResetModel();
    readErrorShown_ = false;
    cache_.clear();
    order_.clear();
    db::Dataset* ds = DataSet();
    const bool inserting = ds && ds->Active() && ds->State() == db::DsState::Insert;
    // The upper bound is ViewSize() itself, not one less, so that a new record can stand after the
    // last row. In an empty view it becomes row 0.
    insertRow_ = inserting ? std::clamp(ds->CurrentPos(), 0, ds->ViewSize()) : -1;
    rows_ = ds ? ds->ViewSize() + (inserting ? 1 : 0) : 0;
    endResetModel();
    if (ds && ds->Active()) emit CurrentRowChanged(CurrentRow());
}

// A row of the view, not a dataset position; -1 without an active dataset.
int DataGridModel::CurrentRow() const {
    db::Dataset* ds = DataSet();
    if (!ds || !ds->Active()) return -1;
    return insertRow_ >= 0 ? insertRow_ : ds->CurrentPos();
}

// Turns a row of the view into a zero-based dataset position. With insertRow_ at 2, row 1 stays 1,
// row 2 gives -1 because the new record has no stored row, and row 3 gives 2.
int DataGridModel::DataPos(int row) const {
    if (insertRow_ < 0 || row < insertRow_) return row;
    return row == insertRow_ ? -1 : row - 1;
}

void DataGridModel::OnEvent(db::DataEvent e) {
    switch (e) {
        case db::DataEvent::Detach:
            // The source is going away, so it is forgotten without Unlisten().
            src_ = nullptr;
            listen_ = 0;
            Reset();
            break;
        case db::DataEvent::DataSetChange: Reset(); break;
        case db::DataEvent::UpdateData: emit UpdateData(); break;
        case db::DataEvent::RecordChange:
        case db::DataEvent::StateChange:
        case db::DataEvent::FieldChange: {
            db::Dataset* ds = DataSet();
            // Entering or leaving the insert state adds or removes a row.
            const bool inserting = ds && ds->Active() && ds->State() == db::DsState::Insert;
            const int n = ds ? ds->ViewSize() + (inserting ? 1 : 0) : 0;
            // The count alone is not enough: posting an insert can turn 10 stored rows plus the
            // new one into 11 stored rows, the same total, while the extra row is gone.
            if (n != rows_ || inserting != (insertRow_ >= 0)) {
                Reset();
                break;
            }
            if (ds) {
                const int r = CurrentRow();
                // The stored copy of the current record may be out of date, so the next paint
                // reads it again.
                cache_.erase(ds->CurrentPos());
                // Entering edit mode changes no value.
                if (r >= 0 && !cols_.empty() && e != db::DataEvent::StateChange)
                    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
                emit CurrentRowChanged(r);
            }
            break;
        }
        default: break;
    }
}

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (!cols_.empty()) return int(visibleCols_.size());
    db::Dataset* ds = DataSet();
    return ds ? ds->FieldCount() : 0;
}

// Returns the stored values of a view row, from the cache or read from the dataset; null for the
// row being inserted and for a row that cannot be read. The pointer leads into the cache, so use
// it before another row is read or the model is reset.
const std::vector<QVariant>* DataGridModel::Row(int row) const {
    row = DataPos(row);
    if (row < 0) return nullptr;
    auto it = cache_.find(row);
    if (it != cache_.end()) return &it->second;
    db::Dataset* ds = DataSet();
    if (!ds) return nullptr;
    std::vector<QVariant> values;
    bool ok = false;
    try {
        ok = ds->ReadRowAt(row, values);
    } catch (const db::DbError& e) {
        // A row that cannot be read (a locked or damaged file) stays empty
        // and the user is told, once until the grid is filled again; the
        // message waits until painting is over.
        if (!readErrorShown_) {
            readErrorShown_ = true;
            // The exception is copied into the call because e ends with the catch block. With the
            // model as context, Qt drops the call if the model is destroyed first.
            QMetaObject::invokeMethod(const_cast<DataGridModel*>(this), [err = e] { ShowException(err); }, Qt::QueuedConnection);
        }
        return nullptr;
    }
    if (!ok) return nullptr;
    if (cache_.size() >= kCacheRows) {
        cache_.erase(order_.front());
        order_.pop_front();
    }
    order_.push_back(row);
    return &cache_.emplace(row, std::move(values)).first->second;
}

// Text comes from the field's buffer for the record in edit or insert, else from Row(). Both ways
// apply the same mask or field formatting, so a cell does not change its look when editing starts.
QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    db::Dataset* ds = DataSet();
    if (!ds || !index.isValid()) return {};
    // The record being edited or inserted shows its buffer, not the stored row.
    const bool current = insertRow_ >= 0 ? index.row() == insertRow_
                                         : index.row() == ds->CurrentPos() && ds->State() != db::DsState::Browse;
    // A configured column may name a field the dataset lacks; f is then null and the cell stays
    // empty.
    db::Field* f = nullptr;
    if (!cols_.empty()) f = ds->FindField(cols_[size_t(visibleCols_[size_t(index.column())])].field);
    else if (index.column() < ds->FieldCount()) f = &ds->FieldAt(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (!f) return {};
        if (current) return Masked(f) ? MaskedText(f->editMask, f->AsString()) : f->DisplayText();
        const auto* row = Row(index.row());
        if (!row) return {};
        // Row() holds whole records, so the value is found by the field's place in the record, not
        // by the column of the grid.
        const QVariant& value = (*row)[size_t(f->bufferIndex)];
        return Masked(f) ? MaskedText(f->editMask, value.toString()) : f->TextOf(value);
    }
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && rowColors_) {
        // The colour function gets the stored values, also while the record is being edited; a row
        // being inserted has none and keeps the standard colours.
        const auto* row = Row(index.row());
        if (!row) return {};
        const auto colors = rowColors_(*row);
        const QColor& c = role == Qt::ForegroundRole ? colors.first : colors.second;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && f &&
        (f->alignment == db::Alignment::Right || f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Int16 || f->DataType() == db::FieldType::Int32))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// The title is the first that is not empty of the column's own title, the field's display label
// and the field name.
QVariant DataGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
    db::Dataset* ds = DataSet();
    if (!cols_.empty()) {
        const GridColumn& c = cols_[size_t(visibleCols_[size_t(section)])];
        if (!c.title.isEmpty()) return c.title;
        db::Field* f = ds ? ds->FindField(c.field) : nullptr;
        return f && !f->displayLabel.isEmpty() ? f->displayLabel : c.field;
    }
    if (ds && section < ds->FieldCount()) {
        const db::Field& f = ds->FieldAt(section);
        return f.displayLabel.isEmpty() ? f.FieldName() : f.displayLabel;
    }
    return {};
}

// Finds the field behind a section of the view, counting visible columns only. An invalid index
// has column -1 and gives null, which setData() relies on.
db::Field* DataGridModel::FieldAt(int column) const {
    db::Dataset* ds = DataSet();
    if (!ds || column < 0) return nullptr;
    if (!cols_.empty())
        return column < int(visibleCols_.size()) ? ds->FindField(cols_[size_t(visibleCols_[size_t(column)])].field)
                                                 : nullptr;
    return column < ds->FieldCount() ? &ds->FieldAt(column) : nullptr;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!editable_ || !index.isValid()) return f;
    const db::Field* field = FieldAt(index.column());
    const bool alleenLezen = !cols_.empty() && cols_[size_t(visibleCols_[size_t(index.column())])].readOnly;
    // The grid, the column and the field must all allow editing; a calculated field has no value
    // of its own to type in.
    if (field && !field->IsCalculated() && !alleenLezen) f |= Qt::ItemIsEditable;
    return f;
}

// The record must be current and in edit mode before the value is set, since a field writes to the
// dataset's current record. No dataChanged is sent here: OnEvent() sends it when the dataset
// reports the change.
bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    db::Dataset* ds = DataSet();
    db::Field* field = FieldAt(index.column());
    if (role != Qt::EditRole || !editable_ || !ds || !ds->Active() || !field || field->IsCalculated()) return false;
    if (!BeginEdit(index.row())) return false;
    bool ok = false;
    Guard([&] {
        field->SetAsString(Masked(field) ? MaskedValue(field->editMask, value.toString()) : value.toString());
        ok = true;
    });
    return ok;
}

// Makes the row the dataset's current record and puts it in edit mode if it was only being
// browsed. ok is set as the last step, so whatever stops the steps earlier leaves the result
// false.
bool DataGridModel::BeginEdit(int row) {
    db::Dataset* ds = DataSet();
    if (!editable_ || !ds || !ds->Active()) return false;
    bool ok = false;
    Guard([&] {
        if (row != CurrentRow()) {
            const int pos = DataPos(row);
            if (pos < 0) return;
            // SetRecNo() counts from 1 and positions from 0. The position is checked afterwards
            // because the move may not have ended there, and the edit must not begin on another
            // record.
            ds->SetRecNo(pos + 1);
            if (ds->CurrentPos() != pos) return;
        }
        if (ds->State() == db::DsState::Browse) ds->Edit();
        ok = true;
    });
    return ok;
}

// ---- DBGrid ----------------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DataGridModel(this)), delegate_(new CellDelegate(model_, this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    connect(model_, &DataGridModel::UpdateData, this, [this] { delegate_->CommitOpenEditor(); });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only until SetEditable() is called.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    connect(model_, &DataGridModel::CurrentRowChanged, this, [this](int) { FollowCursor(); });
    // After an ordinary reset the widths the user dragged are kept; only new columns or a new
    // source bring the configured widths back.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(false); });
    connect(model_, &DataGridModel::ColumnsChanged, this, [this] { ApplyWidths(true); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) {
        db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
        // moving_ keeps a click that arrives during the move, for instance while a message is
        // open, from starting a second one.
        if (!ds || !ds->Active() || moving_) return;
        moving_ = true;
        Guard([&] {
            const int pos = model_->DataPos(idx.row());
            // Position -1 is the row being inserted, which cannot be moved to by number.
            if (idx.row() != model_->CurrentRow() && pos >= 0) ds->SetRecNo(pos + 1);
        });
        moving_ = false;
        // The view has already selected the clicked row, so the selection is set back to the
        // cursor in case the move did not succeed.
        FollowCursor();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit RecordDoubleClicked(); });
}

// Editing needs a single current cell, so selection goes by cell; a read-only grid selects whole
// rows.
void DBGrid::SetEditable(bool editable) {
    model_->SetEditable(editable);
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
}

void DBGrid::SetDataSource(db::DataSource* src) {
    model_->SetDataSource(src);
    ApplyWidths(true);
    // Called here as well because Reset() sends no CurrentRowChanged without an active dataset,
    // and the old selection would stay.
    FollowCursor();
}

void DBGrid::AddColumn(const QString& field, const QString& title, int width) { model_->AddColumn(field, title, width); }

// A column takes its set width, or keeps the width it has; either way it
// grows to show its title and its values (a date column a whole date) in the
// grid's font.
void DBGrid::ApplyWidths(bool configured) {
    const auto& cols = model_->Columns();
    const int n = model_->columnCount();
    int section = 0;
    // i runs over the configured columns, hidden ones included, and section over the visible ones.
    // Without configured columns only section ends the loop.
    for (size_t i = 0; section < n && (cols.empty() || i < cols.size()); ++i) {
        if (!cols.empty() && !cols[i].visible) continue;
        const int set = !cols.empty() && cols[i].width > 0 ? cols[i].width : 0;
        // With a set width of 80 and a column dragged to 120, configured gives 80 and otherwise
        // 120 stays. If the contents need 95, the first case ends at 95.
        const int base = set > 0 && (configured || columnWidth(section) < set) ? set : columnWidth(section);
        setColumnWidth(section, std::max(base, FittingWidth(section)));
        ++section;
    }
}

void DBGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) ApplyWidths(false);
}

// Gives the width for the title, a sample date and the first rows in the grid's current font.
// Without a field only the title counts.
int DBGrid::FittingWidth(int section) const {
    const QFontMetrics fm(font());
    // Room on both sides of the text plus 4 pixels: a style margin of 2 gives 2 * (2 + 1) + 4 =
    // 10.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    int width = horizontalHeader()->sectionSizeHint(section);
    db::Field* f = model_->FieldAt(section);
    if (!f) return width;
    if (IsDateType(f->DataType())) {
        // Each part of the sample has its full number of digits, so the column fits whole dates
        // even when no rows are loaded.
        const QString sample = f->TextOf(QVariant(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 58))));
        width = std::max(width, fm.horizontalAdvance(sample) + margin);
    }
    // Measuring reads the rows through data(), so the limit keeps a large dataset from being read
    // whole at each reset.
    const int rows = std::min(model_->rowCount(), kMeasuredRows);
    for (int r = 0; r < rows; ++r)
        width = std::max(width, fm.horizontalAdvance(model_->data(model_->index(r, section), Qt::DisplayRole).toString()) + margin);
    return width;
}

// Brings the selection to the dataset's cursor and never moves the dataset itself. It runs after
// each CurrentRowChanged, so it must be cheap and must not start a move.
void DBGrid::FollowCursor() {
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    const int row = model_->CurrentRow();
    if (!ds || !ds->Active() || row < 0) {
        clearSelection();
        return;
    }
    // The cursor can be ahead of the row count until the model has been reset; that reset calls
    // this again.
    if (row >= model_->rowCount()) return;
    // The cursor went elsewhere while a cell was open (what was typed there
    // has been written before its record was left): the cell closes.
    if (delegate_->OpenRow() >= 0 && delegate_->OpenRow() != row) CloseCell(false);
    // The column stays where it was; without a current cell it is -1 and becomes 0.
    const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
    // The signals are blocked to the end of the method so that the view does not treat this as a
    // move by the user. It then does not hear of the new selection either, hence the explicit
    // update of the viewport.
    const QSignalBlocker block(selectionModel());
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    viewport()->update();
}

// Returns whether a cell was open. With write false the typed text is dropped.
bool DBGrid::CloseCell(bool write) {
    QWidget* editor = delegate_->Open();
    if (!editor) return false;
    // A cell opened and left untouched writes nothing (its record stays as it was).
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (write && (!line || line->isModified())) commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DBGrid::MoveBy(int step) {
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    // The cell being typed is written into its own record before the
    // cursor leaves that record (which posts it).
    CloseCell(true);
    // The selection is not touched here: the dataset's event leads to FollowCursor().
    Guard([&] { ds->MoveBy(step); });
}

void DBGrid::wheelEvent(QWheelEvent* e) {
    // One notch of the wheel moves the cursor one record.
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    // Qt counts 120 units to a notch, and fine wheels send less at a time. Three steps of 50 give
    // 50, 100 and 150: the third moves one record and leaves 30. Turning away from the user is
    // positive and moves up, hence the minus sign.
    wheelRemainder_ += e->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0) MoveBy(-notches);
    e->accept();
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return QTableView::keyPressEvent(e);
    // One row less than fits, so that a row stays in sight: 300 pixels with rows of 20 gives 14.
    // The inner limit avoids dividing by zero when there are no rows, the outer one makes a low
    // grid still move by one.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    int step = 0;
    switch (e->key()) {
        case Qt::Key_Down: step = 1; break;
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_PageDown: step = page; break;
        case Qt::Key_PageUp: step = -page; break;
        case Qt::Key_Home:
        case Qt::Key_End:
            // Home and End without Ctrl stay with the view; with Ctrl they go to the first or last
            // record.
            if (!(e->modifiers() & Qt::ControlModifier)) return QTableView::keyPressEvent(e);
            // As in MoveBy(), the open cell is written before its record is left.
            CloseCell(true);
            Guard([&] { e->key() == Qt::Key_Home ? ds->First() : ds->Last(); });
            return;
        // Other keys go to the view, which also opens the editor on a keystroke when the grid is
        // editable.
        default: return QTableView::keyPressEvent(e);
    }
    MoveBy(step);
}

}  // namespace ui
