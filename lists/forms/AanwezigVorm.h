#pragma once

// The list of birds present in a breeding year, saved as a text file.

#include <QDialog>
#include <QStringList>

#include "platform/db/Dataset.h"

class QLineEdit;
class QPushButton;

class TfmAanwezigeDuiven : public QDialog {
    Q_OBJECT
public:
    explicit TfmAanwezigeDuiven(QWidget* parent = nullptr);

    void MaakLijst();

    QLineEdit* edKweekJaar;
    QPushButton* bbStartSelectie;
    QStringList TekstLijst;
    // The work table "~DfSel2.DB" in the start folder.
    db::Dataset tbTempSel{"tbTempSel"};

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmAanwezigeDuiven* fmAanwezigeDuiven;
