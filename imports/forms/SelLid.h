#pragma once

// TfmSelLid: the pick list of the breeders of a DV results file. Made at
// start; its caller fills ListBox1 and shows it modally.

#include <QDialog>

class QListWidget;
class QPushButton;
class QWidget;

class TfmSelLid : public QDialog {
    Q_OBJECT
public:
    explicit TfmSelLid(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QWidget* Panel1;
    QPushButton* BitBtn1;
};

extern TfmSelLid* fmSelLid;
