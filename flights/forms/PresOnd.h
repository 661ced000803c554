#pragma once

// The result-entry window: choose a flight, type or search a ring, and
// edit that bird's result of the flight: speed, remark, nomination, clock
// date and time and, per result level, prize, points and performance
// points (the coefficient in the Belgian editions).

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "platform/ui/Vorm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class DBText;
}  // namespace ui

class TDatumPaneel;

class TfmPresOnd : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresOnd(QWidget* parent = nullptr);
    ~TfmPresOnd() override;

    void ZoekPrestatie();
    void ToonKloktijdDatum();
    bool OpmerkingInLijst() const;
    void bbZoekRingClick();
    void bbToevoegenClick();
    void bbVerwijderenClick();
    void bbZoekVluchtClick();

    // "Race Sheet" (English edition) opens the race entry sheet through
    // this hook; it stays empty until that sheet is in the program.
    static std::function<void()> ToonRaceSheet;

    QGroupBox* gbVlucht;
    TDatumPaneel* pnStartDatum;
    QLineEdit* edVluchtDD;
    QLineEdit* edVluchtMM;
    QLineEdit* edVluchtJJ;
    QLineEdit* meVluchtcode;
    ui::DBText* DBText1;
    ui::DBNavigator* DBNavigator1;
    QPushButton* bbZoekVlucht;
    QGroupBox* gbRingnr;
    QLineEdit* edDuifOrgan;
    QLineEdit* edDuifJaar;
    QLineEdit* edDuifRing;
    QPushButton* bbZoekRing;
    QPushButton* bbToevoegen;
    QPushButton* bbVerwijderen;
    ui::DBEdit* edSnelheid;
    ui::DBComboBox* dbcOpmerking;
    ui::DBEdit* dbeGet;
    QGroupBox* gbConstatering;
    TDatumPaneel* pnKloktijdDatum;
    QLineEdit* edKloktijdDD;
    QLineEdit* edKloktijdMM;
    QLineEdit* edKloktijdJJ;
    ui::DBEdit* dbeKlokuur;
    ui::DBEdit* dbeKlokmin;
    ui::DBEdit* dbeKloksec;
    QGroupBox* gbResultaten;
    QList<QLabel*> lbPrestNiv;        // levels 1 to 16
    QList<ui::DBEdit*> dbePrijs;      // DBEdit1..8, DBEdit25..32
    QList<ui::DBEdit*> dbePunten;
    QList<ui::DBEdit*> dbeAantal;
    QList<ui::DBEdit*> dbePresPunten;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;
    QPushButton* bbOK;
    QPushButton* bbAnnuleren;
    QPushButton* bbOpslaan;
    QPushButton* bbRaceSheet;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ToonVlucht();
    void ToonRing();
    void ToonStatus();
    void FocusVeranderd(const ui::FocusWissel& w);
    void VluchtVerlaten();
    void KlokdatumVerlaten();
    void KlokdeelVerlaten(ui::DBEdit* e, int max);
    ui::FocusVolger focus_;
    int luisterVlucht_ = 0, luisterPrest_ = 0;
};

extern TfmPresOnd* fmPresOnd;
