/*
 * Shows the birds that match the owner's loft-list codes and prints them. Open reads the codes,
 * filters the form's own cursor on the pigeon table and attaches the grid; ToonAantal and VulLijst
 * work on that cursor, so they follow Open both on showing and after the settings form. Printing
 * uses the lines that VulLijst put in Lijst, on the page that Pagina picks by edition and Modus.
 */
#include "lists/forms/EntLijstVorm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/PrintSettings.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/hoofmenu.h"
#include "lists/DfSel.h"
#include "lists/Hoklijst.h"
#include "lists/forms/LijstVormHulp.h"
#include "platform/print/Printer.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Vorm.h"

TfmEntingsLijst* fmEntingsLijst = nullptr;

TfmEntingsLijst::TfmEntingsLijst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmEntingsLijst"));
    setWindowTitle(QStringLiteral("Entingslijst"));
    resize(520, 600);
    core::KoppelHelp(this, core::help::Entingslijst);

    auto* Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    ui::DBEdit* edits[3];
    GroupBox1 = lists::HokCodesGroep(Panel1, edits);
    DBEdit1 = edits[0];
    DBEdit2 = edits[1];
    DBEdit3 = edits[2];
    bbInstellingen = ui::Knop(Panel1, QStringLiteral("bbInstellingen"), QStringLiteral("&Instellingen"));
    bbPrinten = ui::Knop(Panel1, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    auto* boven = new QHBoxLayout(Panel1);
    boven->addWidget(GroupBox1);
    boven->addWidget(bbInstellingen);
    boven->addWidget(bbPrinten);
    boven->addStretch();

    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->Model().SetColumns({{"DuifRingTot", "Ringnummer", 160}});
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(Panel1);
    vorm->addWidget(DBGrid1, 1);
    vorm->addWidget(StatusBar1);

    // The pigeon file through a cursor of the form: the birds of the
    // loft-list codes (its filter is set when it opens), with the ring
    // column of the list.
    tbEntDuiven.SetTableName(QStringLiteral("Duiven.db"));
    tbEntDuiven.SetReadOnly(true);
    tbEntDuiven.AddCalcField(QStringLiteral("DuifRingTot"), db::FieldType::Text, 20);
    // Puts the ring column together from five fields of the same record; the column is calculated
    // and has no field of its own in "Duiven.db".
    tbEntDuiven.OnCalcFields = [](db::Dataset& d) {
        auto v = [&d](const char* n) { return d.FieldByName(QLatin1String(n)).AsString(); };
        d.FieldByName(QStringLiteral("DuifRingTot"))
            .SetAsString(lists::EntRingTot(v("Land"), v("DuifOrgan"), v("DuifJaar"), v("DuifRing"), v("Geslacht")));
    };
    // Stays disabled until Open has a filtered cursor to show.
    dsEntDuiven.SetEnabled(false);

    lists::BijKlik(bbInstellingen, this, [this] { bbInstellingenClick(); });
    lists::BijKlik(bbPrinten, this, [this] {
        if (lists::PrintDialoog(32)) PrintLijst();
    });
}

TfmEntingsLijst::~TfmEntingsLijst() {
    // The child widgets are deleted by the base class destructor, after the members of this class
    // are gone, so the grid has to drop dsEntDuiven here.
    DBGrid1->SetDataSource(nullptr);
    for (ui::DBEdit* d : {DBEdit1, DBEdit2, DBEdit3}) d->SetDataSource(nullptr);
}

lists::EntPagina TfmEntingsLijst::Pagina() const {
    // Without a main window the edition comes from core::CurrentEdition.
    return lists::KiesEntPagina(fmHoofdScherm ? fmHoofdScherm->GetEdition() : core::CurrentEdition(), Modus);
}

void TfmEntingsLijst::Open() {
    core::TDM& dm = *core::DM;
    // Kept for VulLijst, so that the filter and the lines are made from the same codes.
    hokCodes_ = lists::HokCodes(dm.tbEigenaar);
    // The birds of the data location, where the pigeon file lies.
    tbEntDuiven.Close();
    // Open also runs while the cursor is in use, after the settings form, hence the Close first.
    // Location and filter are set before it opens again, so the rows it delivers are filtered from
    // the start.
    tbEntDuiven.SetDatabaseName(dm.tbDuiven.DatabaseName());
    // The engine finds the birds of the codes.
    tbEntDuiven.SetFilter(lists::HokCodesFilter(hokCodes_));
    tbEntDuiven.SetFiltered(true);
    tbEntDuiven.Open();
    dsEntDuiven.SetEnabled(true);
    DBGrid1->SetDataSource(&dsEntDuiven);
}

void TfmEntingsLijst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    const bool belgisch = fmHoofdScherm && fmHoofdScherm->IsEditieBE();
    // "Hoklijst" needs both the Belgian edition and Modus 1; other combinations keep
    // "Entingslijst".
    setWindowTitle(belgisch && Modus == 1 ? QStringLiteral("Hoklijst") : QStringLiteral("Entingslijst"));
    for (ui::DBEdit* d : {DBEdit1, DBEdit2, DBEdit3}) d->SetDataSource(&core::DM->dsEigenaar);
    ui::Guard([this] {
        // The count and the lines are taken from the cursor, so Open has to come first.
        Open();
        ToonAantal();
        VulLijst();
    });
}

void TfmEntingsLijst::ToonAantal() {
    StatusBar1->showMessage(QStringLiteral("Aantal gevonden") + QStringLiteral(": ") +
                            QString::number(tbEntDuiven.Active() ? tbEntDuiven.RecordCount() : 0));
}

void TfmEntingsLijst::VulLijst() {
    ui::Zandloper zandloper;
    Lijst = lists::VulEntLijst(tbEntDuiven, hokCodes_);
}

void TfmEntingsLijst::bbInstellingenClick() {
    // Without the settings form the codes cannot have been changed here, so the list stays as it
    // is.
    if (!fmGebruiker) return;
    fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsHoklijstgegevens);
    ui::ShowModal(fmGebruiker);
    // The filter sees the codes as they are now.
    Open();
    ToonAantal();
    VulLijst();
}

void TfmEntingsLijst::PrintLijst() {
    core::TDM& dm = *core::DM;
    lists::EntGegevens g;
    g.eigenaarNaam = lists::EigenaarNaam();
    lists::LeesEigenaar(dm.tbEigenaar, g);
    // The count is read from the cursor at the time of printing and is 0 when it is closed, while
    // the printed lines come from Lijst.
    g.aantal = tbEntDuiven.Active() ? tbEntDuiven.RecordCount() : 0;
    g.printFont = core::UserPrintPreferences().GetPrintFont();
    g.tussenlijnen = core::UserPrintPreferences().GetTussenlijnen();
    ui::Zandloper zandloper;
    lists::PrintEntingsLijst(print::Printer(), Lijst, Pagina(), g);
}

// accept, reject and the window's close button all end here. The grid lets go of the data before
// the cursor closes, and the next show builds cursor, grid and lines again through Open and
// VulLijst.
void TfmEntingsLijst::done(int r) {
    // The lines are made anew at every showing.
    Lijst = std::vector<lists::EntRegel>();  // "= {}" would keep the capacity
    DBGrid1->SetDataSource(nullptr);
    tbEntDuiven.Close();
    dsEntDuiven.SetEnabled(false);
    QDialog::done(r);
}
