#pragma once

// A grid over a data source: one row per record of the dataset's view, the
// current record selected. Clicking a row or turning the wheel moves the
// dataset's cursor.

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
    int width = 0;   // pixels; 0: from the field's width
    bool visible = true;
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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The record values at a row (cached).
    const std::vector<QVariant>* Row(int row) const;
    void Reset();

signals:
    void CurrentRowChanged(int row);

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
    db::Field* FieldAt(int column) const;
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
    // then not selected as a whole.
    void SetEditable(bool editable);

signals:
    void RecordDoubleClicked();

protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ApplyWidths();
    DataGridModel* model_;
    bool moving_ = false;
    int wheelRemainder_ = 0;
};

}  // namespace ui
