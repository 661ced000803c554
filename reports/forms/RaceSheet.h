#pragma once

// The race entry sheet of the English edition: the choice between a new
// sheet of the current flight and the last one, and the sheet itself with
// its marks, prices, total and print.

#include <QDialog>

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QLineEdit;
class QPushButton;

namespace ui {
class DBGrid;
}

class TfmRaceSheet : public QDialog {
    Q_OBJECT
public:
    explicit TfmRaceSheet(QWidget* parent = nullptr);
    ~TfmRaceSheet() override;

    // Unpacks a missing table from the empty-table archive; false (after
    // saying why) when that fails.
    bool ControleerTabellen();
    // The sheet of the current flight of the flights table, made anew.
    bool NieuwSheet();
    void Bereken();
    void bbAfdrukkenClick();

    db::Dataset tbSheet{"tbSheet"};
    db::Dataset tbRaceBdr{"tbRaceBdr"};
    db::DataSource dsSheet{&tbSheet};
    db::DataSource dsRaceBdr{&tbRaceBdr};

    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::DBGrid* DBGrid6;
    QLineEdit* edTotaalBedrag;
    QPushButton* bbBereken;
    QPushButton* bbAfdrukken;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void Open();
    float totaal_ = 0;
};

class TfmRSheetKeuze : public QDialog {
    Q_OBJECT
public:
    explicit TfmRSheetKeuze(QWidget* parent = nullptr);
    ~TfmRSheetKeuze() override;

    QPushButton* bbNew;
    QPushButton* bbOpenLast;
};

namespace reports {
// "Race Sheet": the choice, then the sheet.
void ToonRaceSheet();
}

extern TfmRaceSheet* fmRaceSheet;
extern TfmRSheetKeuze* fmRSheetKeuze;
