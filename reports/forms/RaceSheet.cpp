/*
 * Keeps an entry sheet in two tables, one with the birds and their marks and one with priced
 * items, and lets the user edit, total and print it. ToonRaceSheet runs the choice dialog first,
 * where a new sheet is filled from the current flight before the sheet window opens. Showing the
 * window checks and opens the tables, attaches the grids and calculates the total; closing it
 * posts pending edits, detaches the grids and closes the tables. The total last calculated is kept
 * in totaal_, which the printout uses.
 */
#include "reports/forms/RaceSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/PrintSettings.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "platform/db/TableFile.h"
#include "platform/print/Printer.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RaceSheet.h"
#include "reports/RapportHulp.h"

TfmRaceSheet* fmRaceSheet = nullptr;
TfmRSheetKeuze* fmRSheetKeuze = nullptr;

namespace {

// Gives the dataset its table name and the fields the schema lists for that file. The result of
// FindTableDef is used without a test, so the file name must be in the schema. This has to run
// before any FieldByName on the dataset.
void Declareer(db::Dataset& ds, const QString& bestand) {
    ds.SetTableName(bestand);
    for (const db::FieldDef& f : core::FindTableDef(bestand)->fields) ds.AddField(f);
}

}  // namespace

TfmRaceSheet::TfmRaceSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmRaceSheet"));
    setWindowTitle(QStringLiteral("Race Entry Sheet"));
    resize(900, 560);

    // Both tables lie in the start folder (the current folder).
    Declareer(tbSheet, QStringLiteral("Sheet.db"));
    tbSheet.SetIndexName(QStringLiteral("OpTeller"));
    db::Field* ringTot = &tbSheet.AddCalcField(QStringLiteral("DuifRingTot"), db::FieldType::Text, 20);
    db::Field* organ = &tbSheet.FieldByName("DuifOrgan");
    db::Field* jaar = &tbSheet.FieldByName("DuifJaar");
    db::Field* ring = &tbSheet.FieldByName("DuifRing");
    // The field pointers are captured by value, because the locals are gone by the time the
    // handler runs. They stay usable only while the dataset keeps these field objects.
    tbSheet.OnCalcFields = [=](db::Dataset&) {
        ringTot->SetAsString(core::RingToText(organ->AsString(), jaar->AsString(), ring->AsString()));
    };
    // A row without a ring is no bird of the sheet.
    tbSheet.AfterPost = [](db::Dataset& ds) {
        if (reports::ZonderSlotspaties(ds.FieldByName("DuifRing").AsString()).isEmpty()) ds.Delete();
    };
    Declareer(tbRaceBdr, QStringLiteral("RaceStand.db"));
    db::Field* sub = &tbRaceBdr.AddCalcField(QStringLiteral("Subtotaal"), db::FieldType::Float);
    db::Field* aantal = &tbRaceBdr.FieldByName("Aantal");
    db::Field* prijs = &tbRaceBdr.FieldByName("EenheidPrijs");
    // For example, 3 items at 0.25 give a subtotal of 0.75. The field is calculated, so it follows
    // each change of number or price and is not stored.
    tbRaceBdr.OnCalcFields = [=](db::Dataset&) { sub->SetAsFloat(aantal->AsInteger() * prijs->AsFloat()); };
    prijs->displayFormat = QStringLiteral("#0.00");
    prijs->editFormat = QStringLiteral("#0.00");
    sub->displayFormat = QStringLiteral("#0.00");

    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->Model().SetColumns({{"Teller", "No.", 35}, {"DuifRingTot", "Ringnummer", 120}, {"Kleur", "Kleur", 120}, {"Geslacht", "G", 25}});
    DBGrid2 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid2"));
    DBGrid2->Model().SetColumns({{"Nom", "Nom", 35}, {"A", "A", 30}, {"B", "B", 30}, {"C", "C", 30}, {"D", "D", 30}, {"E", "E", 30}});
    DBGrid2->SetEditable(true);
    DBGrid6 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid6"));
    DBGrid6->Model().SetColumns({{"Aantal", "No of", 45, true, true},
                                 {"Item", "Item", 50, true, true},
                                 {"EenheidPrijs", QString::fromUtf8("\u00a3"), 55},
                                 {"Subtotaal", "Sub total", 65, true, true}});
    DBGrid6->SetEditable(true);
    edTotaalBedrag = ui::Edit(this, QStringLiteral("edTotaalBedrag"), 20, 90);
    edTotaalBedrag->setReadOnly(true);
    bbBereken = ui::Knop(this, QStringLiteral("bbBereken"), QStringLiteral("Calculate"));
    bbAfdrukken = ui::Knop(this, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(DBGrid6, 1);
    auto* totaal = new QHBoxLayout;
    totaal->addWidget(ui::Label(this, QStringLiteral("Total")));
    totaal->addWidget(edTotaalBedrag);
    totaal->addStretch();
    rechts->addLayout(totaal);
    rechts->addWidget(bbBereken);
    rechts->addWidget(bbAfdrukken);
    auto* vorm = new QHBoxLayout(this);
    vorm->addWidget(DBGrid1, 3);
    vorm->addWidget(DBGrid2, 2);
    vorm->addLayout(rechts, 2);

    connect(bbBereken, &QPushButton::clicked, this, [this] { ui::Guard([this] { Bereken(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
}

TfmRaceSheet::~TfmRaceSheet() {
    // The data sources are members and are destroyed right after this body, while the grids are
    // child widgets that live on until the base class destructor. Detaching here keeps the grids
    // from pointing at destroyed sources.
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid6}) g->SetDataSource(nullptr);
    if (fmRaceSheet == this) fmRaceSheet = nullptr;
}

// When both files exist this returns at once and leaves open tables open. Otherwise both datasets
// are closed before the unpacking, even if only one file is missing. The folder is taken from
// tbSheet and used for both tables.
bool TfmRaceSheet::ControleerTabellen() {
    QString fout;
    const QString map = tbSheet.DatabaseName();
    const bool ontbreekt = !db::TableFile::Exists(map, tbSheet.TableName()) || !db::TableFile::Exists(map, tbRaceBdr.TableName());
    if (!ontbreekt) return true;
    for (db::Dataset* ds : {&tbSheet, &tbRaceBdr}) ds->Close();
    if (reports::ControleerTabellen(core::EmptFilRes(), map, &fout)) return true;
    ui::MessageBox(fout, ui::AppTitle(), ui::Icon::Stop, ui::BtnOk);
    return false;
}

// Skips a table that is already open, so showEvent can call this again after NieuwSheet has opened
// them.
void TfmRaceSheet::Open() {
    for (db::Dataset* ds : {&tbSheet, &tbRaceBdr})
        if (!ds->Active()) ds->Open();
}

bool TfmRaceSheet::NieuwSheet() {
    if (!ControleerTabellen()) return false;
    Open();
    core::TDM& dm = *core::DM;
    db::Dataset& vl = dm.tbVluchten;
    // Without an open flights table that holds a row, the sheet is made with a null date and an
    // empty flight code.
    const bool opVlucht = vl.Active() && !vl.IsEmpty();
    ui::Zandloper zandloper;
    reports::NieuwSheet(tbSheet, dm.tbPrest, dm.tbDuiven, opVlucht ? vl.FieldByName("Vluchtdatum").AsDate() : QDate(),
                        opVlucht ? vl.FieldByName("Vluchtcode").AsString() : QString());
    return true;
}

void TfmRaceSheet::Bereken() {
    // Kept as well as shown, since bbAfdrukkenClick passes the number and not the text of the
    // edit.
    totaal_ = reports::Bereken(tbSheet, tbRaceBdr);
    edTotaalBedrag->setText(reports::TotaalTekst(totaal_));
}

void TfmRaceSheet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. The tables and grids are then already set up.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        if (!ControleerTabellen()) return;
        Open();
        // The grids get their sources only after the tables are open, and done takes them away
        // again, so each showing starts from a detached state.
        DBGrid1->SetDataSource(&dsSheet);
        DBGrid2->SetDataSource(&dsSheet);
        DBGrid6->SetDataSource(&dsRaceBdr);
        Bereken();
    });
}

// Accepting, rejecting and closing the dialog all end here, so a row still being edited is posted
// whichever way the user leaves.
void TfmRaceSheet::done(int result) {
    ui::Guard([this] {
        for (db::Dataset* ds : {&tbSheet, &tbRaceBdr})
            if (ds->Editing()) ds->Post();
    });
    for (ui::DBGrid* g : {DBGrid1, DBGrid2, DBGrid6}) g->SetDataSource(nullptr);
    for (db::Dataset* ds : {&tbSheet, &tbRaceBdr}) {
        // Drops an edit that the posts above did not complete, so that Close finds no pending row.
        if (ds->Editing()) ds->Cancel();
        ds->Close();
    }
    QDialog::done(result);
}

// Cancelling the print dialog leaves everything as it was. The total is calculated again after OK,
// so the printout matches the rows as they are now and not the last press of bbBereken.
void TfmRaceSheet::bbAfdrukkenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(31);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    Bereken();
    core::TDM& dm = *core::DM;
    const core::OwnerBlock eigenaar = core::CurrentOwnerBlock();
    // The owner's details are always filled in. The date, place of release, distance and club
    // start empty and stay so when their table is closed or has no row.
    reports::SheetKop kop{eigenaar.naam, eigenaar.adres, eigenaar.woonplaats, eigenaar.city, eigenaar.postCode, {}, {}, {}, {}};
    db::Dataset& vl = dm.tbVluchten;
    if (vl.Active() && !vl.IsEmpty()) {
        kop.datum = reports::KorteDatum(vl.FieldByName("Vluchtdatum").AsDate());
        kop.losplaats = vl.FieldByName("Losplaats").AsString();
        kop.afstand = text::FloatToStr(vl.FieldByName("Afstand").AsFloat());
    }
    if (dm.tbEigenaar.Active() && !dm.tbEigenaar.IsEmpty()) kop.club = dm.tbEigenaar.FieldByName("Verenigingsnaam").AsString();
    ui::Zandloper zandloper;
    reports::DrukRaceSheet(print::Printer(), kop, tbSheet, tbRaceBdr, totaal_);
}

TfmRSheetKeuze::TfmRSheetKeuze(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmRSheetKeuze"));
    setWindowTitle(QStringLiteral("Race Sheet"));
    bbNew = ui::Knop(this, QStringLiteral("bbNew"), QStringLiteral("Make new sheet"));
    bbOpenLast = ui::Knop(this, QStringLiteral("bbOpenLast"), QStringLiteral("Open last sheet"));
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(bbNew);
    vorm->addWidget(bbOpenLast);
    connect(bbNew, &QPushButton::clicked, this, [this] {
        bool gemaakt = false;
        // gemaakt stays false when the sheet window does not exist, when a table cannot be
        // unpacked or when NieuwSheet throws. The choice dialog then stays open.
        ui::Guard([&gemaakt] { gemaakt = fmRaceSheet && fmRaceSheet->NieuwSheet(); });
        if (gemaakt) done(ui::mrOk);
    });
    connect(bbOpenLast, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

TfmRSheetKeuze::~TfmRSheetKeuze() {
    if (fmRSheetKeuze == this) fmRSheetKeuze = nullptr;
}

namespace reports {

// The tables are checked here because "Open last sheet" closes the choice without looking at them.
// After a new sheet they are already there and the check returns at once.
void ToonRaceSheet() {
    if (!fmRSheetKeuze || !fmRaceSheet) return;
    if (ui::ShowModal(fmRSheetKeuze) != ui::mrOk) return;
    if (!fmRaceSheet->ControleerTabellen()) return;
    ui::ShowModal(fmRaceSheet);
}

}  // namespace reports
