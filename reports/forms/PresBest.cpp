/*
 * Shows the best results of the current bird in a grid and prints them or saves them as text. Each
 * time the dialog is shown it takes the level names and the ring number, has the shared table
 * tbBestPres filled and then binds the grid to it; hiding unbinds the grid again. The settings
 * button changes the choice through fmGebruiker and fills the table anew. Printing and saving
 * share one routine that reads the same table, so they give what the last fill left there.
 */
#include "reports/forms/PresBest.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Help.h"
#include "core/forms/PrintIns.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/BestePrestaties.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmPresBeste* fmPresBeste = nullptr;

TfmPresBeste::TfmPresBeste(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresBeste"));
    setWindowTitle(QStringLiteral("Beste prestaties per duif"));
    core::KoppelHelp(this, 1855);
    resize(900, 500);

    Label1 = ui::Label(this, QStringLiteral("Ringnummer"), QStringLiteral("Label1"));
    lbRingnr = ui::Label(this, QString(), QStringLiteral("lbRingnr"));
    QFont vet = lbRingnr->font();
    vet.setBold(true);
    lbRingnr->setFont(vet);
    lbRingnr->setStyleSheet(QStringLiteral("color: blue"));
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("&Help"));
    BitBtn1->setVisible(false);
    bbAfdrukken = ui::Knop(this, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbInstellingen = ui::Knop(this, QStringLiteral("bbInstellingen"), QStringLiteral("&Instellingen"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    // The edition changes the heading of this column and nothing else: the grid shows the field
    // KlasseringsPerc under either name.
    const bool coeff = reports::MetCoefficient(core::CurrentEdition());
    DBGrid1->Model().SetColumns({{"Vluchtdatum", "Vluchtdatum", 70},
                                 {"Vluchtcode", "Vluchtcode", 60},
                                 {"Losplaats", "Losplaats", 120},
                                 {"Afstand", "Afstand", 70},
                                 {"Prijs", "Prijs", 40},
                                 {"AantalDuiven", "Aantal d.", 55},
                                 {"Getekende", "Get", 35},
                                 {"Snelheid", "Snelheid", 70},
                                 {"KlasseringsPerc", coeff ? QString::fromUtf8("Co\u00ebff.") : QStringLiteral("Klasseringsperc."), 90},
                                 {"BesteNiv", "Beste niv", 70}});

    auto* kop = new QHBoxLayout;
    kop->addWidget(Label1);
    kop->addWidget(lbRingnr);
    kop->addStretch();
    for (QPushButton* b : {bbInstellingen, bbAfdrukken, BitBtn1}) kop->addWidget(b);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(kop);
    hoofd->addWidget(DBGrid1, 1);

    connect(bbInstellingen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbInstellingenClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
}

TfmPresBeste::~TfmPresBeste() {
    // The global is cleared when it points at this dialog, so destroying another instance leaves
    // it as it is.
    if (fmPresBeste == this) fmPresBeste = nullptr;
}

void TfmPresBeste::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        // The names must be taken before VulBestPres runs, because that copies nivNaam_ into the
        // choice it hands to the report.
        nivNaam_ = reports::NiveauNamen(dm.tbEigenaar);
        db::Dataset& d = dm.tbDuiven;
        // With a closed or empty pigeon table the label is emptied, so the ring number of an
        // earlier show does not stay behind.
        lbRingnr->setText(d.Active() && !d.IsEmpty()
                              ? core::RingToText(d.FieldByName("DuifOrgan").AsString(), d.FieldByName("DuifJaar").AsString(),
                                                 d.FieldByName("DuifRing").AsString())
                              : QString());
        VulBestPres();
        DBGrid1->SetDataSource(&dm.dsBestPres);
    });
}

// The table belongs to the shared data module and outlives the dialog, so the grid lets go of it
// on hiding. A spontaneous hide, such as minimising, keeps it bound, as showEvent would not bind
// it again.
void TfmPresBeste::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (!e->spontaneous()) DBGrid1->SetDataSource(nullptr);
}

void TfmPresBeste::VulBestPres() {
    core::TDM& dm = *core::DM;
    reports::BestePrestatiesKeuze keuze;
    keuze.namen = nivNaam_;
    keuze.editie = core::CurrentEdition();
    // Levels count from 1 to 16 and index the array directly, so entry 0 is not set here. Without
    // fmGebruiker every level is passed as not ticked.
    for (int n = 1; n <= 16; ++n) keuze.niveaus[size_t(n)] = fmGebruiker && fmGebruiker->IsNiveauGeselecteerd(n);
    // Both this object and the hourglass last until the function ends, so they cover the whole
    // fill and are released even when it throws.
    reports::BronUit uit(dm.dsBestPres);
    ui::Zandloper zandloper;
    reports::VulBestPres(dm.tbDuiven, dm.tbPrestatsD, dm.tbVluchten, dm.tbEigenaar, dm.tbBestPres, keuze);
}

void TfmPresBeste::bbInstellingenClick() {
    if (fmGebruiker) {
        if (fmGebruiker->PageControl1 && fmGebruiker->tsPrestatiegegevens)
            fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsPrestatiegegevens);
        ui::ShowModal(fmGebruiker);
    }
    // The table is refilled however the settings dialog was closed, because VulBestPres reads the
    // ticks from the form itself.
    VulBestPres();
}

void TfmPresBeste::DrukBestePrestaties(bool naarBestand) {
    core::TDM& dm = *core::DM;
    core::TPagina pagina(0, 10, 9, 1);
    reports::BronUit uit(dm.dsBestPres);
    // The pointer chooses the target: regels_ collects the lines for a file, null means the
    // printer.
    reports::DrukBestePrestaties(pagina, dm.tbDuiven, dm.tbBestPres, core::CurrentEdition(), naarBestand ? &regels_ : nullptr);
}

void TfmPresBeste::NaarBestand() {
    // The report has to run first, since BewaarRegels saves what it left in regels_.
    DrukBestePrestaties(true);
    reports::BewaarRegels(this, regels_);
}

void TfmPresBeste::bbAfdrukkenClick() {
    reports::AfdrukkenOfBewaren(14, [this] { NaarBestand(); }, [this] { DrukBestePrestaties(false); });
}
