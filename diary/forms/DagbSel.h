#pragma once

// "Selecteren duiven": the criteria for adding birds of the loft to a diary
// entry (pigeon code, sex, year, loft). The choices stay between uses.

#include <QDialog>

#include "diary/Dagboek.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

class TfmDagboekDuifSelectie : public QDialog {
    Q_OBJECT
public:
    explicit TfmDagboekDuifSelectie(QWidget* parent = nullptr);

    // Refills the code list and completes the year (done on every show).
    void FormActivate();
    // The criteria as chosen; an empty year edit gets the current year and
    // the year is completed when the year choice is the second item.
    diary::DuifCriteria Criteria();

    QComboBox* cbSelCo1;
    TRadioGroup* rgGeslacht;
    TRadioGroup* rgJaar;
    QLineEdit* edJaar;
    TRadioGroup* rgDad;
    QLineEdit* edDad;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TfmDagboekDuifSelectie* fmDagboekDuifSelectie;
