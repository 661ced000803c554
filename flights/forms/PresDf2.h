#pragma once

// "Prestaties per duif": birds above, the current bird's results below at
// one level, narrowed to a date range and to the first n nominated birds.

#include <QDialog>
#include <functional>

#include "core/forms/DatumPaneel.h"
#include "platform/ui/Vorm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTimer;

namespace ui {
class DBGrid;
class DBEdit;
}  // namespace ui

class TfmPresDf2 : public QDialog {
    Q_OBJECT
public:
    explicit TfmPresDf2(QWidget* parent = nullptr);
    ~TfmPresDf2() override;

    // 3, 6 and 37: the low bird panel (one bird); 37 draws the report and
    // closes again. Anything else: the tall panel.
    void SetModus(int modus);
    int Modus() const { return modus_; }

    void VulNiveauTabs();
    void ZetNiveauKolommen();
    void ZetFilter();
    void btZoekRingClick();
    void ToonDiagramKnop();

    // What this window opens that lives elsewhere: the best results, the
    // printed results and the drawn report of the bird. Empty until those
    // are in the program.
    static inline std::function<void()> ToonBestePrestaties;
    static inline std::function<void()> ToonAfdrukken;
    static inline std::function<void()> MaakRapport;

    QWidget* Panel3;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QTabBar* tabNiveau;
    QPushButton* btZoekRing;
    QPushButton* btBestePrests;
    QPushButton* bbRapport;
    QPushButton* bbGrafiek3;
    QPushButton* bbHelp;
    QPushButton* btOpKlassering;
    QGroupBox* gbDatumSelectie;
    QCheckBox* chkDatumSelectie;
    TDatumPaneel* pnStartDatum;
    QLineEdit* edStartDD;
    QLineEdit* edStartMM;
    QLineEdit* edStartJJ;
    TDatumPaneel* pnEindDatum;
    QLineEdit* edEndDD;
    QLineEdit* edEndMM;
    QLineEdit* edEndJJ;
    QGroupBox* gbGetekenden;
    QCheckBox* chkGetekenden;
    QLineEdit* edAantalGetekenden;
    ui::DBEdit* dbDuifRing;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void VulDatumEdits(bool start);
    void PanelBinnen(bool start);
    void PanelVerlaten(bool start);
    void FocusVeranderd(const ui::FocusWissel& w);
    int modus_ = 2;
    QString startTekst_, eindTekst_;
    QString startBinnen_, eindBinnen_;
    bool vullen_ = false;
    ui::FocusVolger focus_;
};

extern TfmPresDf2* fmPresDf2;
