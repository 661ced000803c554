/*
 * Declares the window as a dialog whose widgets are public members, with one method behind each
 * button. Criteria gathers the state of the widgets for both the search and the printing, and the
 * results live in the data module's table, not in this class.
 */
#pragma once

// "Zoeken beste duiven": ranks the loft's birds over a period at one level
// by classification percentage, prize percentage or points, with optional
// further criteria; prints or saves the ranking and opens the pedigree of a
// ranked bird.

#include <QDialog>
#include <QStringList>
#include <array>

#include "platform/ui/Vorm.h"
#include "reports/BesteDuiven.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TRadioGroup;

namespace ui {
class DBGrid;
}
namespace reports {
class DatumPaneel;
}

class TfmPrBstDf : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrBstDf(QWidget* parent = nullptr);
    ~TfmPrBstDf() override;

    void ZoekBesteDuiven();
    void ZetCriteriaKleuren();
    void gbSorteringClick();
    void bbUitgebreidClick();
    // Offers the two routes that end in DrukBesteDuiven: straight to print, or through NaarBestand
    // to a file.
    void bbAfdrukkenClick();
    void bbStamboomClick();
    void DrukBesteDuiven(bool naarBestand);
    void NaarBestand();

    // The criteria as the window shows them.
    reports::BesteDuivenCriteria Criteria() const;
    bool UitgebreidTonen() const { return uitgebreid_; }
    const QStringList& Regels() const { return regels_; }

    QGroupBox* gbDatumSelectie;
    // The panels own the six date edits declared below them.
    reports::DatumPaneel* pnStartDatum;
    reports::DatumPaneel* pnEindDatum;
    QLineEdit *edStartDD, *edStartMM, *edStartJJ, *edEndDD, *edEndMM, *edEndJJ;
    QGroupBox* gbNiveau;
    QComboBox* cbNiv;
    QGroupBox* gbVluchtsoort;
    QLineEdit* edVluchtsoort;
    QGroupBox* gbDeelname;
    QLineEdit* edMinVluchten;
    TRadioGroup* gbSortering;
    QPushButton* bbUitgebreid;
    QPushButton* bbSelecteer;
    QPushButton* bbAfdrukken;
    QPushButton* bbStamboom;
    QGroupBox* gbOverigeCriteria;
    QCheckBox* chkAfstand;
    QLineEdit *edAfstand1, *edAfstand2;
    QCheckBox* chkTemperatuur;
    QLineEdit *edTemp1, *edTemp2;
    QCheckBox* chkWindrichting;
    // Position i belongs to entry i of reports::kWindrichtingen.
    std::array<QCheckBox*, 9> cbWindrichting{};
    QCheckBox* chkGetekenden;
    QLineEdit* edAantalGetekenden;
    QComboBox* cbGeslacht;
    QComboBox* cbSelCo1;
    ui::DBGrid* DBGrid1;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void VulNiveaus();
    void VulDuifcodes();
    void Status(const QString& tekst);
    // leegMag: whether an empty field passes as well as a whole number.
    void ControleerGetal(QLineEdit* edit, const QString& melding, bool leegMag);
    void FocusVeranderd(const ui::FocusWissel& w);

    // Survives hiding the window, so a next show opens with the same group of criteria.
    bool uitgebreid_ = false;
    // The last ranking made as text, filled by DrukBesteDuiven(true).
    QStringList regels_;
    // Runs from show to hide; its callback uses this form, so the destructor stops it too.
    ui::FocusVolger focus_;
};

extern TfmPrBstDf* fmPrBstDf;
