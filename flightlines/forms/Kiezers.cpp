/*
 * Lets the user pick a release point or an arrival place from a grid that follows the typed text.
 * The base window holds the shared behaviour; the two derived windows supply the data source, the
 * edit dialog and the delete question. Showing the window opens the table, attaches the grid and
 * clears the search text, after which each change of the text goes to ZoekOpNaam. The choice is
 * not stored anywhere: it is the table's current row, which the getters read and turn into a
 * position for the main window's edition.
 */
#include "flightlines/forms/Kiezers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "flightlines/DatMod.h"
#include "flightlines/forms/Onderhoud.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace flightlines {

TfmLosplaatsen* fmLosplaatsen = nullptr;
TfmZoekPlaats* fmZoekPlaats = nullptr;

namespace {

// Falls back to NL while there is no main window, so the getters and Bewerker() still have an
// edition to go by.
VlEditie HuidigeEditie() { return fmVluchtLijnen ? fmVluchtLijnen->Editie() : VlEditie::NL; }

}  // namespace

// naamVeld is both the caption of the search box and the field ZoekOpNaam searches, so it has to
// be a field name of the table. Bron() is pure virtual and cannot be called while this base part
// is being built, which is why the table and the grid's source wait for the first show.
KiesVenster::KiesVenster(QWidget* parent, const QString& naam, const QString& titel, const QString& naamVeld, int maxLengte)
    : QDialog(parent), naamVeld_(naamVeld) {
    setObjectName(naam);
    setWindowTitle(titel);
    Label1 = ui::Label(this, naamVeld, QStringLiteral("Label1"));
    edPlaats = ui::Edit(this, QStringLiteral("edPlaats"), maxLengte, 180);
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QString(), QStringLiteral("Toevoegen"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QString(), QStringLiteral("Verwijderen"));
    bbBewerken = ui::Knop(this, QStringLiteral("bbBewerken"), QString(), QStringLiteral("Bewerken"));
    bbToevoegen->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    bbVerwijderen->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    bbBewerken->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setMinimumSize(260, 300);

    auto* raster = new QGridLayout(this);
    raster->addWidget(Label1, 0, 0);
    raster->addWidget(edPlaats, 0, 1, 1, 3);
    raster->addWidget(bbToevoegen, 1, 1);
    raster->addWidget(bbVerwijderen, 1, 2);
    raster->addWidget(bbBewerken, 1, 3);
    raster->addWidget(DBGrid1, 2, 0, 1, 4);
    raster->addWidget(bbOK, 3, 3);

    // The handlers that reach the table run inside ui::Guard, because Qt does not support
    // exceptions that leave a slot.
    connect(edPlaats, &QLineEdit::textChanged, this, [this] { ui::Guard([this] { edPlaatsChange(); }); });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { DBGrid1DblClick(); }); });
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbToevoegenClick(); }); });
    connect(bbBewerken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbBewerkenClick(); }); });
    connect(bbVerwijderen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbVerwijderenClick(); }); });
    connect(bbOK, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
}

db::Dataset& KiesVenster::Tabel() { return *Bron().DataSet(); }

void KiesVenster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The table opens first here; an error shows and the window stays empty.
    ui::Guard([this] { FormActivate(); });
}

// Runs at each show, so an earlier search never carries over. The table has to be open before the
// search at the end, since edPlaatsChange() does nothing on a closed one.
void KiesVenster::FormActivate() {
    TDM::OpenTabel(Tabel());
    if (!DBGrid1->Model().DataSource()) DBGrid1->SetDataSource(&Bron());
    // Clearing a filled box would fire textChanged and an already empty one would not. With the
    // signals blocked, the explicit call below makes it exactly one search in both cases.
    const bool was = edPlaats->blockSignals(true);
    edPlaats->clear();
    edPlaats->blockSignals(was);
    edPlaatsChange();
    edPlaats->setFocus();
}

void KiesVenster::edPlaatsChange() {
    if (!Tabel().Active()) return;
    ZoekOpNaam(Tabel(), naamVeld_, edPlaats->text());
}

void KiesVenster::DBGrid1DblClick() { done(ui::mrOk); }

// Expects the table to be in insert or edit state already. The edit dialogs are children of the
// main window, not of this one, so the "tekenset" property is handed over at each showing.
void KiesVenster::ToonBewerker() {
    QDialog* d = Bewerker();
    if (!d) return;
    d->setProperty("tekenset", property("tekenset"));
    ui::ShowModal(d);
    // Whatever the dialog did not post is not kept.
    if (Tabel().Editing()) Tabel().Cancel();
}

void KiesVenster::bbToevoegenClick() {
    TDM::OpenTabel(Tabel());
    Tabel().Insert();
    ToonBewerker();
}

void KiesVenster::bbBewerkenClick() {
    TDM::OpenTabel(Tabel());
    // An empty table has no row to edit, so the edit button then starts a new one.
    if (Tabel().IsEmpty())
        Tabel().Insert();
    else
        Tabel().Edit();
    ToonBewerker();
}

QString KiesVenster::GeefX() { return GeefPositie().x; }
QString KiesVenster::GeefY() { return GeefPositie().y; }
QString KiesVenster::GeefLengte() { return GeefPositie().lengte; }
QString KiesVenster::GeefBreedte() { return GeefPositie().breedte; }

// A closed or empty table gives a default Positie instead of a field read without a row. The four
// getters above each work out the whole position for one part, so a caller that needs several
// parts can better ask for it once.
Positie KiesVenster::GeefPositie() {
    if (!Tabel().Active() || Tabel().IsEmpty()) return {};
    return PositieVanRij(Tabel(), HuidigeEditie());
}

// ---- Release points ---------------------------------------------------------

TfmLosplaatsen::TfmLosplaatsen(QWidget* parent)
    : KiesVenster(parent, QStringLiteral("fmLosplaatsen"), QStringLiteral("Losplaatsen"), QStringLiteral("Losplaats"), 20) {
    DBGrid1->Model().SetColumns({{"Losplaats", "Losplaats", 200}});
}

db::DataSource& TfmLosplaatsen::Bron() { return DM->dsLosplaatsen; }

// The dialog is looked up at each call: MaakVensters makes the choosers before the edit dialogs,
// so the pointers are still null when this window is constructed.
QDialog* TfmLosplaatsen::Bewerker() {
    if (IsLengteBreedteEditie(HuidigeEditie())) return fmLosplaatsenOnderhoudDu;
    return fmLosplaatsenOnderhoud;
}

void TfmLosplaatsen::bbVerwijderenClick() {
    TDM::OpenTabel(Tabel());
    const QString naam = Tabel().IsEmpty() ? QString() : Tabel().FieldByName(QStringLiteral("Losplaats")).AsString();
    if (ui::MessageBox(QStringLiteral("Verwijderen?"), naam, ui::Icon::Question, ui::BtnYes | ui::BtnNo, this) == ui::mrYes)
        Tabel().Delete();
}

// ---- Places -----------------------------------------------------------------

TfmZoekPlaats::TfmZoekPlaats(QWidget* parent)
    : KiesVenster(parent, QStringLiteral("fmZoekPlaats"), QStringLiteral("Zoek aankomstplaats"), QStringLiteral("Plaats"), 18) {
    Label1->setText(QStringLiteral("Plaats"));
    DBGrid1->Model().SetColumns({{"Plaats", "Plaats", 150}, {"Postcode", "Postcode", 70}});
}

db::DataSource& TfmZoekPlaats::Bron() { return DM->dsPlaatsen; }

QDialog* TfmZoekPlaats::Bewerker() {
    if (IsLengteBreedteEditie(HuidigeEditie())) return fmPlaatsenOnderhoudDu;
    return fmPlaatsenOnderhoud;
}

void TfmZoekPlaats::bbVerwijderenClick() {
    TDM::OpenTabel(Tabel());
    const QString naam = Tabel().IsEmpty() ? QString() : Tabel().FieldByName(QStringLiteral("Plaats")).AsString();
    if (ui::MessageBox(naam + QStringLiteral("Verwijderen?"), QStringLiteral("Verwijderen"), ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) == ui::mrYes)
        Tabel().Delete();
}

}  // namespace flightlines
