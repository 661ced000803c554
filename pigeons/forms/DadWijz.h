#pragma once

// Moves every bird of one loft number to another loft.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfmHoknrsWijzigen : public QDialog {
    Q_OBJECT
public:
    explicit TfmHoknrsWijzigen(QWidget* parent = nullptr);

    // The text of status panel 0 (pigeons in the file), 1 (found in the old
    // loft) or 2 (changed).
    QString Panel(int i) const;

    QLineEdit* edDadOud;
    QLineEdit* edDadNieuw;
    QPushButton* bbWijzigHokken;
    QStatusBar* StatusBar1;

private:
    void bbWijzigHokkenClick();
    QLabel* panels_[3];
};

extern TfmHoknrsWijzigen* fmHoknrsWijzigen;
