#pragma once

// SeriePr: TfmSerieStambomen, the series of pedigree cards. The user
// collects birds in the print list "~PrtList.db" (by ring range, loft and
// pigeon code, or one by one through the pigeon search), then prints every
// listed bird's card with the same print options in one job.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

namespace ui {
class DBGrid;
}

class TfmSerieStambomen : public QDialog {
    Q_OBJECT
public:
    explicit TfmSerieStambomen(QWidget* parent = nullptr);

    // ---- Handlers ------------------------------------------------------------------------
    void FormActivate();
    void bbZoekRingClick(bool eind);
    void SelecteerSerie();
    void bbToevoegenClick();
    void bbVerwijderenClick();
    void bbNieuweLijstClick();
    void bbAfdrukmenuClick();
    // Prints every bird of the print list that is in the pigeon file.
    void DrukSerie();
    void ToonAantal();

    // ---- Controls ------------------------------------------------------------------------
    QLineEdit *edStartSerieOrgan, *edStartSerieJaar, *edStartSerieRing;
    QLineEdit *edEndSerieOrgan, *edEndSerieJaar, *edEndSerieRing;
    QPushButton *bbZoekRing1, *bbZoekRing2;
    QComboBox* cbDuifcode;
    TRadioGroup* rgDad;
    QLineEdit* edDad;
    QPushButton* bbSelecteren;
    QLabel* Label4;
    QPushButton *bbAfdrukmenu, *bbNieuweLijst, *bbToevoegen, *bbVerwijderen, *bbHelp;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
