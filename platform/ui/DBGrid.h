#pragma once

// A grid over a data source: one row per record of the dataset's view, the
// current record selected. A record being inserted is a row of its own at
// the cursor's place, where the user types it. Clicking a row or turning the
// wheel moves the dataset's cursor. Fields with an edit mask show and take
// their text through the mask; a column is at least as wide as its title and
// its values.

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSource.h"

namespace db {
class Dataset;
class Field;
}

namespace ui {

struct GridColumn {
    QString field;
    QString title;   // empty: the field's display label or name
    int width = 0;   // pixels; 0: the default; widened to fit title and values
    bool visible = true;
    bool readOnly = false;  // an editable grid takes no typing in this column
};

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    void SetDataSource(db::DataSource* src);
    db::DataSource* DataSource() const { return src_; }
    void SetColumns(std::vector<GridColumn> cols);
    const std::vector<GridColumn>& Columns() const { return cols_; }
    void AddColumn(const QString& field, const QString& title = {}, int width = 0);

    // Row colours: foreground and background of a record (invalid: default).
    using RowColors = std::function<std::pair<QColor, QColor>(const std::vector<QVariant>& values)>;
    void SetRowColors(RowColors f) { rowColors_ = std::move(f); }
    // An editable grid writes a typed cell into its record: the cursor goes
    // to that record, which enters edit mode; leaving the record posts it.
    void SetEditable(bool editable) { editable_ = editable; }
    bool Editable() const { return editable_; }

    // The user starts typing in a cell of the row: the cursor goes to its
    // record, which enters edit mode. False when that fails.
    bool BeginEdit(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The record values at a row (cached); null for the row being inserted.
    const std::vector<QVariant>* Row(int row) const;
    void Reset();
    // The row of the dataset's current record (the inserted one while
    // inserting), -1 when none; the dataset position shown at a row, -1 for
    // the inserted record.
    int CurrentRow() const;
    int DataPos(int row) const;
    db::Field* FieldAt(int column) const;

signals:
    void CurrentRowChanged(int row);
    // The dataset is about to post: an open cell editor writes its text.
    void UpdateData();
    void ColumnsChanged();

private:
    void OnEvent(db::DataEvent e);
    db::Dataset* DataSet() const;
    db::DataSource* src_ = nullptr;
    int listen_ = 0;
    mutable bool readErrorShown_ = false;
    std::vector<GridColumn> cols_;
    std::vector<int> visibleCols_;
    RowColors rowColors_;
    bool editable_ = false;
    int insertRow_ = -1;  // the row of the record being inserted
    mutable std::unordered_map<int, std::vector<QVariant>> cache_;
    mutable std::list<int> order_;
    int rows_ = 0;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    DataGridModel& Model() { return *model_; }
    void SetDataSource(db::DataSource* src);
    void AddColumn(const QString& field, const QString& title = {}, int width = 0);
    // Selects the dataset's current record.
    void FollowCursor();
    // Cells take typed values (see DataGridModel::SetEditable); rows are
    // then not selected as a whole. Typing a cell and pressing Down, Up or
    // Enter (next row) writes the cell into its record and moves on; Tab
    // goes to the next cell.
    void SetEditable(bool editable);
    // Moves the cursor by step records, writing an open cell first.
    void MoveBy(int step);

signals:
    void RecordDoubleClicked();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Closes the open cell editor, writing what it holds into its record
    // first when write is true; false when none was open.
    bool CloseCell(bool write);
    void ApplyWidths(bool configured);
    int FittingWidth(int section) const;
    DataGridModel* model_;
    class CellDelegate* delegate_;
    bool moving_ = false;
    int wheelRemainder_ = 0;
};

}  // namespace ui
