#pragma once

// A navigator over a data source: buttons that move the dataset to its
// first, prior, next and last record. A button is disabled where it cannot
// move (first and prior at the beginning, next and last at the end).

#include <QToolButton>
#include <QWidget>

#include "platform/db/DataSource.h"

namespace ui {

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Knop { First, Prior, Next, Last };

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    void SetDataSource(db::DataSource* src);
    db::DataSource* DataSource() const { return src_; }
    QToolButton* Button(Knop k) const { return buttons_[k]; }
    // Presses a button as the user does.
    void Click(Knop k);

private:
    void UpdateButtons();
    db::DataSource* src_ = nullptr;
    int listen_ = 0;
    QToolButton* buttons_[4];
};

}  // namespace ui
