/*
 * Lists the birds of one loft: lists::SelecteerOpDad takes the loft typed in edDad and fills
 * tbDuifSel from the pigeon table, and the grid shows the result. Typing, the select button and
 * showing the window all make that table anew, with the grid detached before and attached again
 * after. BewerkDuif and Stamboom look up the grid's bird through ZoekGeselecteerde before they
 * open their form.
 */
#include "lists/forms/DfSelDadVorm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/HulpfunctiesDb.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/hoofmenu.h"
#include "lists/forms/DsLayout.h"
#include "lists/forms/LijstVormHulp.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/StamOnd2.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Vorm.h"

TfmDfSelDad* fmDfSelDad = nullptr;

TfmDfSelDad::TfmDfSelDad(QWidget* parent) : TKolomLijstVorm(parent) {
    setObjectName(QStringLiteral("fmDfSelDad"));
    setWindowTitle(QStringLiteral("Lijst per hok"));
    resize(1000, 680);
    core::KoppelHelp(this, core::help::LijstPerHok);
    edDad = ui::Edit(this, QStringLiteral("edDad"), 2, 36);
    btStartSelectie = ui::Knop(this, QStringLiteral("btStartSelectie"), QStringLiteral("Selecteer"));
    bbDuifgegevens = ui::Knop(this, QStringLiteral("bbDuifgegevens"), QStringLiteral("Duifgegevens"));
    auto* boven = new QHBoxLayout;
    boven->addWidget(ui::Label(this, QStringLiteral("Dad"), QStringLiteral("lbDad")));
    boven->addWidget(edDad);
    boven->addWidget(btStartSelectie);
    boven->addWidget(GroupBox2);
    boven->addWidget(bbLijstLayout);
    boven->addWidget(gbLijstNaar);
    boven->addWidget(bbDuifgegevens);
    boven->addWidget(bbStamboom);
    boven->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);

    // Typing the loft: two characters select at once, anything else empties the list.
    connect(edDad, &QLineEdit::textEdited, this, [this](const QString& t) { ui::Guard([this, t] { DadGewijzigd(t); }); });
    // ZetUitvoer runs after Selecteer has returned, so an exception in the selection leaves the
    // output controls as they were.
    lists::BijKlik(btStartSelectie, this, [this] {
        Selecteer();
        ZetUitvoer(true);
    });
    lists::BijKlik(bbDuifgegevens, this, [this] { BewerkDuif(); });
    lists::BijKlik(bbStamboom, this, [this] { Stamboom(); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { BewerkDuif(); }); });
}

void TfmDfSelDad::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (fmHoofdScherm) setFont(fmHoofdScherm->font());
    ui::Guard([this] {
        // The grid lets go of dsDuifSel before the table under it is replaced; the per-bird
        // buttons stay off until a selection finds something.
        DBGrid1->SetDataSource(nullptr);
        core::RecreateDuifSel();
        DBGrid1->SetDataSource(&core::DM->dsDuifSel);
        ZetPerDuif(false);
        ZetUitvoer(false);
    });
}

void TfmDfSelDad::ZetPerDuif(bool aan) {
    bbDuifgegevens->setEnabled(aan);
    bbStamboom->setEnabled(aan);
}

void TfmDfSelDad::LeegLijst() {
    core::TDM& dm = *core::DM;
    DBGrid1->SetDataSource(nullptr);
    core::RecreateDuifSel();
    dm.tbDuifSel.Open();
    DBGrid1->SetDataSource(&dm.dsDuifSel);
}

void TfmDfSelDad::DadGewijzigd(const QString& tekst) {
    const QString groot = tekst.toUpper();
    if (groot != tekst) {
        const int plek = edDad->cursorPosition();
        // setText moves the cursor to the end, hence the saved position. It does not emit
        // textEdited, so this handler is not entered again.
        edDad->setText(groot);
        edDad->setCursorPosition(plek);
    }
    // Selecteer reads edDad itself, so the capitals must be in the field by now. Typing "a"
    // empties the list, "ab" becomes "AB" and selects, and wiping one character empties the list
    // again.
    if (groot.size() == 2) {
        Selecteer();
        ZetUitvoer(true);
        return;
    }
    LeegLijst();
    lbAantalGevonden->clear();
    ZetPerDuif(false);
}

void TfmDfSelDad::Selecteer() {
    core::TDM& dm = *core::DM;
    lbAantalGevonden->clear();
    // Painted at once, because the selection below holds up the event loop and the old number
    // would stay on screen until it ends.
    lbAantalGevonden->repaint();
    DBGrid1->SetDataSource(nullptr);
    core::RecreateDuifSel();
    dm.tbDuifSel.Open();
    int aantal = 0;
    {
        ui::Zandloper zandloper;
        aantal = lists::SelecteerOpDad(dm.tbDuiven, dm.tbDuifSel, edDad->text());
    }
    lbAantalGevonden->setText(QString::number(aantal));
    DBGrid1->SetDataSource(&dm.dsDuifSel);
    dm.tbDuifSel.First();
    // Zero hits leave the pigeon form and pedigree buttons disabled.
    ZetPerDuif(aantal > 0);
}

lists::KolomLijstTitels TfmDfSelDad::Titels() const {
    lists::KolomLijstTitels t;
    t.titel1 = QStringLiteral("Lijst per hok");
    t.titel2 = QStringLiteral("Dad") + QStringLiteral(": ") + edDad->text();
    t.titel3 = fmDfSelLayout ? fmDfSelLayout->GetKoptekst() : QString();
    t.dadOpschrift = QStringLiteral("Dad/baknummer");
    t.aantal = lbAantalGevonden->text();
    return t;
}

void TfmDfSelDad::BewerkDuif() {
    // A failed lookup throws here, while Stamboom returns silently in the same case.
    if (!ZoekGeselecteerde()) throw std::runtime_error("Duif kan niet worden bewerkt");
    if (!fmStamOnd2) return;
    fmStamOnd2->SetModeBewerken();
    ui::ShowModal(fmStamOnd2);
}

void TfmDfSelDad::Stamboom() {
    if (!ZoekGeselecteerde() || !FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Duivenlijst);
    ui::ShowModal(FrmSchermStam);
}
