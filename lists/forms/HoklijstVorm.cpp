/*
 * Builds the loft-list window and keeps its data in step with the owner's codes. Each showing
 * binds the owner fields and calls VulHoklijst, which refills the work table dm.tbHoklst and takes
 * two more results from the same run: the bird records in ExportRegels and the birds without a sex
 * in ZonderGeslacht. Printing reads the table and ZonderGeslacht, exporting reads ExportRegels, so
 * both depend on an earlier fill. Closing empties the two members but does not touch the table.
 */
#include "lists/forms/HoklijstVorm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/PrintSettings.h"
#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/hoofmenu.h"
#include "lists/Hoklijst.h"
#include "lists/forms/LijstVormHulp.h"
#include "platform/db/Dataset.h"
#include "platform/print/Printer.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Vorm.h"

TfmHoklijst* fmHoklijst = nullptr;

namespace {

QLabel* Kop(QWidget* ouder, const QString& naam, const QString& tekst) {
    QLabel* l = ui::Label(ouder, tekst, naam);
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; font-size: 16px"));
    return l;
}

}  // namespace

// Reads no table: the code edits get their data source in showEvent, and the grid and navigator
// get theirs at the end of VulHoklijst.
TfmHoklijst::TfmHoklijst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmHoklijst"));
    setWindowTitle(QStringLiteral("Hoklijst"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    resize(900, 650);
    setWindowState(Qt::WindowMaximized);
    core::KoppelHelp(this, core::help::Hoklijst);

    auto* Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    DBNavigator1 = ui::Named<ui::DBNavigator>(Panel1, QStringLiteral("DBNavigator1"));
    ui::DBEdit* edits[3];
    // The group makes the three edits and hands them back through the array; the members must be
    // set from it, because showEvent binds the edits through them.
    GroupBox1 = lists::HokCodesGroep(Panel1, edits);
    DBEdit1 = edits[0];
    DBEdit2 = edits[1];
    DBEdit3 = edits[2];
    bbInstellingen = ui::Knop(Panel1, QStringLiteral("bbInstellingen"), QStringLiteral("&Instellingen"));
    bbPrinten = ui::Knop(Panel1, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    bbExporteren = ui::Knop(Panel1, QStringLiteral("bbExporteren"), QStringLiteral("Exporteren"));
    auto* boven = new QHBoxLayout(Panel1);
    boven->addWidget(DBNavigator1);
    boven->addWidget(GroupBox1);
    boven->addWidget(bbInstellingen);
    boven->addWidget(bbPrinten);
    boven->addWidget(bbExporteren);
    boven->addStretch();

    Panel2 = Kop(this, QStringLiteral("Panel2"), QStringLiteral("Doffers"));
    Panel3 = Kop(this, QStringLiteral("Panel3"), QStringLiteral("Duivinnen"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setFixedWidth(600);
    // The Do columns and the Du columns take 40 + 100 + 122 = 262 each and RecNr between them 44,
    // together 568 of the fixed width of 600. The field names must match those of the work table.
    DBGrid1->Model().SetColumns({{"DoLand", "Land", 40},
                                 {"DoTotaal", "Ringnummer", 100},
                                 {"DoKleur", "Kleur", 122},
                                 {"RecNr", "Nr.", 44},
                                 {"DuLand", "Land", 40},
                                 {"DuTotaal", "Ringnummer", 100},
                                 {"DuKleur", "Kleur", 122}});
    Panel4 = Kop(this, QStringLiteral("Panel4"), QStringLiteral("Geslacht onbekend"));
    sgGeslachtOnbekend = ui::Named<QTableWidget>(this, QStringLiteral("sgGeslachtOnbekend"));
    sgGeslachtOnbekend->setColumnCount(3);
    sgGeslachtOnbekend->setHorizontalHeaderLabels({QStringLiteral("Land"), QStringLiteral("Ringnummer"), QStringLiteral("Kleur")});
    sgGeslachtOnbekend->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgGeslachtOnbekend->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgGeslachtOnbekend->verticalHeader()->hide();
    sgGeslachtOnbekend->setFixedWidth(600);
    // Takes the row height of the grid, so that the rows of both lists look alike; the three
    // column widths below repeat those of one half of the grid.
    sgGeslachtOnbekend->verticalHeader()->setDefaultSectionSize(DBGrid1->verticalHeader()->defaultSectionSize());
    sgGeslachtOnbekend->setColumnWidth(0, 40);
    sgGeslachtOnbekend->setColumnWidth(1, 100);
    sgGeslachtOnbekend->setColumnWidth(2, 122);
    Panel4->hide();
    sgGeslachtOnbekend->hide();
    auto* koppen = new QHBoxLayout;
    koppen->addWidget(Panel2, 1);
    koppen->addWidget(Panel3, 1);
    auto* links = new QVBoxLayout;
    links->addLayout(koppen);
    // The stretch of 3 against 1 for the table below gives the grid three quarters of the shared
    // height; while that table is hidden the grid gets it all.
    links->addWidget(DBGrid1, 3);
    links->addWidget(Panel4);
    links->addWidget(sgGeslachtOnbekend, 1);
    auto* onder = new QHBoxLayout;
    onder->addLayout(links);
    onder->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(Panel1);
    vorm->addLayout(onder, 1);

    lists::BijKlik(bbInstellingen, this, [this] { bbInstellingenClick(); });
    lists::BijKlik(bbPrinten, this, [this] {
        if (lists::PrintDialoog(26)) PrintHoklijst();
    });
    lists::BijKlik(bbExporteren, this, [this] { ExporteerHoklijst(); });
}

// Fills the list on each showing by the program itself, so that changes in the pigeon file or the
// codes since the last closing are picked up.
void TfmHoklijst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored; refilling then would rebuild the table and repeat the message in the middle of a
    // session.
    if (e->spontaneous()) return;
    core::TDM& dm = *core::DM;
    for (ui::DBEdit* d : {DBEdit1, DBEdit2, DBEdit3}) d->SetDataSource(&dm.dsEigenaar);
    // Under the guard an error in the fill is shown here, and the window still opens.
    ui::Guard([this] { VulHoklijst(); });
    bbPrinten->setFocus();
}

// Runs for each way the dialog ends. ToonZonderGeslacht must follow the emptying, as it takes its
// rows and visibility from ZonderGeslacht.
void TfmHoklijst::done(int r) {
    ExportRegels = QStringList();
    ZonderGeslacht = std::vector<lists::HokDuif>();
    ToonZonderGeslacht();
    QDialog::done(r);
}

void TfmHoklijst::VulHoklijst() {
    core::TDM& dm = *core::DM;
    // Remembers the codes this fill is made with; bbInstellingenClick compares against them to see
    // whether a new fill is needed.
    DadCodes = lists::HokCodes(dm.tbEigenaar);
    ExportRegels.clear();
    lists::HoklijstUitkomst u;
    {
        // The table is made anew: no control follows it meanwhile.
        ui::Zandloper zandloper;
        DBGrid1->SetDataSource(nullptr);
        DBNavigator1->SetDataSource(nullptr);
        // Binds the grid and navigator again in a destructor, so they come back also when the fill
        // throws. It runs at the end of this block, before the message box below can appear.
        struct Terug {
            TfmHoklijst* v;
            ~Terug() {
                v->DBNavigator1->SetDataSource(&core::DM->dsHoklst);
                v->DBGrid1->SetDataSource(&core::DM->dsHoklst);
            }
        } terug{this};
        // One pass gives the table rows, the export records and the birds apart, so the three
        // agree with each other.
        u = lists::VulHoklijst(dm.tbDuiven, DadCodes, dm.tbHoklst, lists::Lidnummer());
    }
    ExportRegels = u.duifRegels;
    ZonderGeslacht = std::move(u.zonderGeslacht);
    ToonZonderGeslacht();
    // With each bird of known sex there is nothing to report, and the window opens without a
    // message.
    if (ZonderGeslacht.empty()) return;
    // Such a bird is on the list all the same, apart; the owner may give it its sex.
    const size_t getoond = 20;
    QString tekst = QStringLiteral("Duiven zonder geslacht M of V staan apart op de hoklijst onder \"Geslacht onbekend\":");
    // Names at most 20 rings to keep the message box on the screen: 20 birds give 20 lines, 25
    // birds give 20 lines and a closing "...".
    for (size_t i = 0; i < ZonderGeslacht.size() && i < getoond; ++i) tekst += QStringLiteral("\r") + ZonderGeslacht[i].ring;
    if (ZonderGeslacht.size() > getoond) tekst += QStringLiteral("\r...");
    ui::ShowMessage(tekst);
}

// Makes the table equal to ZonderGeslacht, so call it after each change of that vector. An empty
// vector gives zero rows and hides the heading and the table.
void TfmHoklijst::ToonZonderGeslacht() {
    sgGeslachtOnbekend->setRowCount(int(ZonderGeslacht.size()));
    for (int r = 0; r < int(ZonderGeslacht.size()); ++r) {
        const lists::HokDuif& d = ZonderGeslacht[size_t(r)];
        int k = 0;
        // The order land, ring, colour follows the headings set in the constructor. The table owns
        // the items and deletes the old one when a cell is set again.
        for (const QString& t : {d.land, d.ring, d.kleur}) sgGeslachtOnbekend->setItem(r, k++, new QTableWidgetItem(t));
    }
    Panel4->setVisible(!ZonderGeslacht.empty());
    sgGeslachtOnbekend->setVisible(!ZonderGeslacht.empty());
}

// Opens the user settings on the loft-list page and refills only when the codes differ afterwards
// from those of the last fill; closing the settings without changing them leaves the list alone.
void TfmHoklijst::bbInstellingenClick() {
    if (!fmGebruiker) return;
    core::TDM& dm = *core::DM;
    const QString vorige = DadCodes;
    fmGebruiker->PageControl1->setCurrentWidget(fmGebruiker->tsHoklijstgegevens);
    ui::ShowModal(fmGebruiker);
    if (lists::HokCodes(dm.tbEigenaar) != vorige) VulHoklijst();
}

// Prints the work table as the last fill left it, with the birds without a sex handed over
// separately. The owner's name, member number and print preferences are read now, so changes to
// them need no refill.
void TfmHoklijst::PrintHoklijst() {
    core::TDM& dm = *core::DM;
    lists::HoklijstDruk druk;
    druk.eigenaarNaam = lists::EigenaarNaam();
    druk.lidnummer = lists::Lidnummer();
    druk.printFont = core::UserPrintPreferences().GetPrintFont();
    druk.tussenlijnen = core::UserPrintPreferences().GetTussenlijnen();
    ui::Zandloper zandloper;
    lists::PrintHoklijst(print::Printer(), dm.tbHoklst, dm.tbEigenaar, druk, ZonderGeslacht);
}

// Writes the owner record, made at this moment, followed by the bird records of the last fill. The
// same member number serves the suggested file name and the owner record.
void TfmHoklijst::ExporteerHoklijst() {
    const QString lid = lists::Lidnummer();
    const QString naam = ui::GetSaveFileName(this, QStringLiteral("Opslaan als ..."), lists::ExportNaam(lid), QString());
    // An empty name means the dialog was cancelled: nothing is written and no message follows.
    if (!naam.isEmpty()) {
        bool gelukt = false;
        {
            ui::Zandloper zandloper;
            // The owner record as the owner settings stand now.
            const QStringList regels =
                QStringList{lists::MaakEigenaarRegel(core::DM->tbEigenaar, lists::EigenaarNaam(), lid)} + ExportRegels;
            gelukt = core::SaveTextLines(naam, regels);
            // The start folder is restored before the message, which waits for the user; the call
            // at the end also covers a cancelled dialog.
            lists::HerstelStartmap();
        }
        ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
    }
    lists::HerstelStartmap();
}
