#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace ui {

namespace {
constexpr size_t kCacheRows = 512;
}

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DataGridModel::~DataGridModel() {
    if (src_) src_->Unlisten(listen_);
}

db::Dataset* DataGridModel::DataSet() const { return src_ ? src_->DataSet() : nullptr; }

void DataGridModel::SetDataSource(db::DataSource* src) {
    if (src_) src_->Unlisten(listen_);
    src_ = src;
    listen_ = src_ ? src_->Listen([this](db::DataEvent e, db::Field*) { OnEvent(e); }) : 0;
    Reset();
}

void DataGridModel::SetColumns(std::vector<GridColumn> cols) {
    beginResetModel();
    cols_ = std::move(cols);
    visibleCols_.clear();
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].visible) visibleCols_.push_back(int(i));
    endResetModel();
}

void DataGridModel::AddColumn(const QString& field, const QString& title, int width) {
    auto cols = cols_;
    cols.push_back({field, title, width, true});
    SetColumns(cols);
}

void DataGridModel::Reset() {
    beginResetModel();
    readErrorShown_ = false;
    cache_.clear();
    order_.clear();
    db::Dataset* ds = DataSet();
    rows_ = ds ? ds->ViewSize() : 0;
    endResetModel();
    if (ds && ds->Active()) emit CurrentRowChanged(ds->CurrentPos());
}

void DataGridModel::OnEvent(db::DataEvent e) {
    switch (e) {
        case db::DataEvent::Detach:
            src_ = nullptr;
            listen_ = 0;
            Reset();
            break;
        case db::DataEvent::DataSetChange: Reset(); break;
        case db::DataEvent::RecordChange:
        case db::DataEvent::StateChange:
        case db::DataEvent::FieldChange: {
            db::Dataset* ds = DataSet();
            const int n = ds ? ds->ViewSize() : 0;
            if (n != rows_) {
                Reset();
                break;
            }
            if (ds) {
                const int p = ds->CurrentPos();
                cache_.erase(p);
                if (p >= 0 && !cols_.empty()) emit dataChanged(index(p, 0), index(p, columnCount() - 1));
                emit CurrentRowChanged(p);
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

const std::vector<QVariant>* DataGridModel::Row(int row) const {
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

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    db::Dataset* ds = DataSet();
    if (!ds || !index.isValid()) return {};
    // The record being edited shows its buffer, not the stored row.
    const bool current = index.row() == ds->CurrentPos() && ds->State() != db::DsState::Browse;
    db::Field* f = nullptr;
    if (!cols_.empty()) f = ds->FindField(cols_[size_t(visibleCols_[size_t(index.column())])].field);
    else if (index.column() < ds->FieldCount()) f = &ds->FieldAt(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (!f) return {};
        if (current) return f->DisplayText();
        const auto* row = Row(index.row());
        return row ? f->TextOf((*row)[size_t(f->bufferIndex)]) : QVariant();
    }
    if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && rowColors_) {
        const auto* row = Row(index.row());
        if (!row) return {};
        const auto colors = rowColors_(*row);
        const QColor& c = role == Qt::ForegroundRole ? colors.first : colors.second;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && f &&
        (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Int16 || f->DataType() == db::FieldType::Int32))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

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
    if (field && !field->IsCalculated()) f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    db::Dataset* ds = DataSet();
    db::Field* field = FieldAt(index.column());
    if (role != Qt::EditRole || !editable_ || !ds || !ds->Active() || !field || field->IsCalculated()) return false;
    bool ok = false;
    Guard([&] {
        if (ds->CurrentPos() != index.row()) ds->SetRecNo(index.row() + 1);
        if (ds->CurrentPos() != index.row()) return;
        if (ds->State() == db::DsState::Browse) ds->Edit();
        field->SetAsString(value.toString());
        ok = true;
    });
    return ok;
}

// ---- DBGrid ----------------------------------------------------------------------------

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    connect(model_, &DataGridModel::CurrentRowChanged, this, [this](int) { FollowCursor(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& idx) {
        db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
        if (!ds || !ds->Active() || moving_) return;
        moving_ = true;
        Guard([&] {
            if (ds->CurrentPos() != idx.row()) ds->SetRecNo(idx.row() + 1);
        });
        moving_ = false;
        FollowCursor();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit RecordDoubleClicked(); });
}

void DBGrid::SetEditable(bool editable) {
    model_->SetEditable(editable);
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
}

void DBGrid::SetDataSource(db::DataSource* src) {
    model_->SetDataSource(src);
    FollowCursor();
}

void DBGrid::AddColumn(const QString& field, const QString& title, int width) {
    model_->AddColumn(field, title, width);
    ApplyWidths();
}

void DBGrid::ApplyWidths() {
    const auto& cols = model_->Columns();
    int section = 0;
    for (const auto& c : cols) {
        if (!c.visible) continue;
        if (c.width > 0) setColumnWidth(section, c.width);
        ++section;
    }
}

void DBGrid::FollowCursor() {
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->CurrentPos() < 0) {
        clearSelection();
        return;
    }
    const int row = ds->CurrentPos();
    if (row >= model_->rowCount()) return;
    const QModelIndex idx = model_->index(row, std::max(0, currentIndex().column()));
    const QSignalBlocker block(selectionModel());
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
    viewport()->update();
}

void DBGrid::wheelEvent(QWheelEvent* e) {
    // One notch of the wheel moves the cursor one record.
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    wheelRemainder_ += e->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0) Guard([&] { ds->MoveBy(-notches); });
    e->accept();
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
    db::Dataset* ds = model_->DataSource() ? model_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return QTableView::keyPressEvent(e);
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    int step = 0;
    switch (e->key()) {
        case Qt::Key_Down: step = 1; break;
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_PageDown: step = page; break;
        case Qt::Key_PageUp: step = -page; break;
        case Qt::Key_Home:
            if (e->modifiers() & Qt::ControlModifier) Guard([&] { ds->First(); });
            else QTableView::keyPressEvent(e);
            return;
        case Qt::Key_End:
            if (e->modifiers() & Qt::ControlModifier) Guard([&] { ds->Last(); });
            else QTableView::keyPressEvent(e);
            return;
        default: return QTableView::keyPressEvent(e);
    }
    Guard([&] { ds->MoveBy(step); });
}

}  // namespace ui
