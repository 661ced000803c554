/*
 * Lists the top ten prizes of the loft for a chosen level, sex, pigeon code and period, with a
 * count for each place. The select button checks the criteria and fills the work table
 * tbTempKopPrijs; after that the count grid and the tabs choose which place of it the list shows.
 * A listener on the table's data source keeps the side pane, with a pedigree card or a graph, on
 * the bird of the current row. The choices are read from the settings when the window is shown and
 * written when it is hidden, which also closes the work table, so each new show needs a new
 * selection before anything can be printed.
 */
#include "reports/forms/PresLfh.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/HulpfunctiesDb.h"
#include "core/Pagina.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/forms/SchermStamStart.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmPresLiefhebberOverzicht* fmPresLiefhebberOverzicht = nullptr;

namespace {

// Gives null when the main window does not exist; showEvent then falls back on the first entries
// and hideEvent saves nothing.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

}  // namespace

TfmPresLiefhebberOverzicht::TfmPresLiefhebberOverzicht(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresLiefhebberOverzicht"));
    setWindowTitle(QStringLiteral("Kopprijzen hok"));
    setWindowState(Qt::WindowMaximized);
    tbTempKopPrijs.SetTableName(QStringLiteral("~tmpKopPr.DB"));

    Splitter1 = ui::Named<QSplitter>(this, QStringLiteral("Splitter1"), Qt::Horizontal);
    Panel1 = ui::Named<QWidget>(Splitter1, QStringLiteral("Panel1"));
    Panel4 = ui::Named<QWidget>(Splitter1, QStringLiteral("Panel4"));
    Panel2 = ui::Named<QWidget>(Panel1, QStringLiteral("Panel2"));

    gbNiveau = ui::Groep(Panel2, QStringLiteral("gbNiveau"), QStringLiteral("Niveau"));
    cbNiv = ui::Named<QComboBox>(gbNiveau, QStringLiteral("cbNiv"));
    cbNiv->setMinimumWidth(110);
    (new QHBoxLayout(gbNiveau))->addWidget(cbNiv);
    cbGeslacht = ui::Named<QComboBox>(Panel2, QStringLiteral("cbGeslacht"));
    cbGeslacht->addItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    cbSelCo1 = ui::Named<QComboBox>(Panel2, QStringLiteral("cbSelCo1"));
    cbSelCo1->setMinimumWidth(160);
    gbDatumSelectie = ui::Groep(Panel2, QStringLiteral("gbDatumSelectie"), QStringLiteral("Datumselectie"));
    pnStartDatum = new reports::DatumPaneel(gbDatumSelectie, QStringLiteral("pnStartDatum"), QStringLiteral("edStart"), "PrestStartDatum");
    pnEindDatum = new reports::DatumPaneel(gbDatumSelectie, QStringLiteral("pnEindDatum"), QStringLiteral("edEnd"), "PrestEindDatum");
    auto* datum = new QHBoxLayout(gbDatumSelectie);
    datum->addWidget(ui::Label(gbDatumSelectie, QStringLiteral("Vanaf"), QStringLiteral("Label1")));
    datum->addWidget(pnStartDatum);
    datum->addWidget(ui::Label(gbDatumSelectie, QStringLiteral("t/m"), QStringLiteral("Label2")));
    datum->addWidget(pnEindDatum);
    bbSelecteer = ui::Knop(Panel2, QStringLiteral("bbSelecteer"), QStringLiteral("Selecteer"));

    // Row 0 holds the heading and rows 1 to 10 the places, so a row number is also the place and
    // the index into the counters.
    StringGrid1 = ui::Named<QTableWidget>(Panel2, QStringLiteral("StringGrid1"), 11, 2);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int k = 0; k < 2; ++k) StringGrid1->setColumnWidth(k, 90);
    StringGrid1->verticalHeader()->setMinimumSectionSize(15);
    StringGrid1->verticalHeader()->setDefaultSectionSize(15);
    for (int r = 0; r < 11; ++r) StringGrid1->setRowHeight(r, 15);
    // Two columns of 90 plus 4 make 184, and eleven rows of 15 plus 4 make 169. The scroll bars
    // are off, so this size must change along with the rows or columns.
    StringGrid1->setFixedSize(184, 11 * 15 + 4);
    StringGrid1->setFont(QFont(QStringLiteral("Liberation Mono"), 7));
    StringGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Aantal prijzen")));
    for (int r = 1; r <= 10; ++r) {
        StringGrid1->setItem(r, 0, new QTableWidgetItem(reports::PlaatsRij(r)));
        // Each count cell needs its item from the start, because bbSelecteerClick writes through
        // item(p, 1) without testing for null.
        StringGrid1->setItem(r, 1, new QTableWidgetItem(QString()));
    }

    rgExtraDisplay = new TRadioGroup(QStringLiteral("rgExtraDisplay"), QStringLiteral("Extra scherm"), Panel2);
    rgExtraDisplay->SetItems({QStringLiteral("Uit"), QStringLiteral("Stamboom"), QStringLiteral("&Prestaties")});
    rgExtraDisplay->SetItemIndex(0);
    DBEdit1 = ui::Named<ui::DBEdit>(Panel2, QStringLiteral("DBEdit1"));
    DBEdit1->SetDataField(QStringLiteral("DuifRingTot"));
    DBEdit1->setVisible(false);
    bbAfdrukmenu = ui::Knop(Panel2, QStringLiteral("bbAfdrukmenu"), QStringLiteral("Stamboom opties"));
    bbAfdrukken = ui::Knop(Panel2, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    // Printing stays off until a selection has filled the work table.
    bbAfdrukken->setEnabled(false);

    auto* criteria = new QGridLayout(Panel2);
    criteria->addWidget(gbNiveau, 0, 0);
    criteria->addWidget(ui::Label(Panel2, QStringLiteral("Geslacht"), QStringLiteral("Label10")), 1, 0);
    criteria->addWidget(cbGeslacht, 2, 0);
    criteria->addWidget(ui::Label(Panel2, QStringLiteral("Duifcode"), QStringLiteral("Label11")), 3, 0);
    criteria->addWidget(cbSelCo1, 4, 0);
    criteria->addWidget(gbDatumSelectie, 0, 1, 2, 1);
    criteria->addWidget(bbSelecteer, 2, 1);
    criteria->addWidget(StringGrid1, 0, 2, 5, 1);
    criteria->addWidget(rgExtraDisplay, 0, 3, 3, 1);
    criteria->addWidget(bbAfdrukmenu, 3, 3);
    criteria->addWidget(bbAfdrukken, 4, 3);
    criteria->setColumnStretch(4, 1);

    TabControl1 = ui::Named<QTabBar>(Panel1, QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    // Tab index 0 is place 1; GetoondePlaats and TabControl1Change add the 1 back.
    for (int p = 1; p <= 10; ++p) TabControl1->addTab(QStringLiteral("Prijs ") + QString::number(p));
    DBGrid1 = ui::Named<ui::DBGrid>(Panel1, QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->Model().SetColumns({{"Prijs", "Prijs", 30},
                                 {"DuifRingTot", "Ringnummer", 94},
                                 {"Geslacht", "G", 16},
                                 {"Duifnaam", "Duifnaam", 120},
                                 {"VaderRingTot", "Vader", 94},
                                 {"MoederRingTot", "Moeder", 94},
                                 {"Vluchtcode", "Vluchtcode", 58},
                                 {"Vluchtdatum", "Vluchtdatum", 64},
                                 {"Losplaats", "Losplaats", 120},
                                 {"Windrichting", "Windrichting", 30},
                                 {"AantalDuiven", "Aantal", 40}});
    auto* links = new QVBoxLayout(Panel1);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(Panel2);
    links->addWidget(TabControl1);
    links->addWidget(DBGrid1, 1);

    ScrollBox1 = ui::Named<QScrollArea>(Panel4, QStringLiteral("ScrollBox1"));
    Image1 = ui::Named<QLabel>(ScrollBox1, QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1);
    auto* rechts = new QVBoxLayout(Panel4);
    rechts->setContentsMargins(0, 0, 0, 0);
    rechts->addWidget(ScrollBox1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(Splitter1);
    // This can run only once Image1 exists, as it puts the blank picture into that label.
    WisExtraDisplay();

    connect(bbSelecteer, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbSelecteerClick(); }); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this](int rij, int) { ui::Guard([this, rij] { StringGrid1SelectCell(rij); }); });
    // tabBarClicked comes from the mouse and not from setCurrentIndex, so code that moves the tab
    // has to call ToonPlaats itself, and the place is not set twice.
    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int i) { ui::Guard([this, i] { TabControl1Change(i); }); });
    // The pane follows the current row (a bound edit loads without telling).
    dsTempKopPrijs.Listen([this](db::DataEvent e, db::Field*) {
        // While a selection runs, bezig_ holds these events back; otherwise the pane could be
        // redrawn for rows of a half-filled table.
        if (!bezig_ && (e == db::DataEvent::RecordChange || e == db::DataEvent::DataSetChange))
            ui::Guard([this] { ToonExtraDisplay(); });
    });
    connect(rgExtraDisplay, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { ToonExtraDisplay(); }); });
    connect(bbAfdrukmenu, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukmenuClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
}

TfmPresLiefhebberOverzicht::~TfmPresLiefhebberOverzicht() {
    // The child widgets are deleted by the base class, after this body has run. Their signals, the
    // focus tracking and the data sources are cut first, so that nothing calls back into a form
    // that is already partly gone.
    for (QObject* k : findChildren<QObject*>()) k->disconnect(this);
    focus_.Stop();
    DBGrid1->SetDataSource(nullptr);
    DBEdit1->SetDataSource(nullptr);
    if (fmPresLiefhebberOverzicht == this) fmPresLiefhebberOverzicht = nullptr;
}

int TfmPresLiefhebberOverzicht::GetoondePlaats() const { return TabControl1->currentIndex() + 1; }

// Rebuilds the list on each show, starting with the entry for all codes, which is the only one
// when the code table is closed. The code comes first in each text because bbSelecteerClick reads
// it back from there. The table is left on its first record, not on the one it had before.
void TfmPresLiefhebberOverzicht::VulDuifcodes() {
    core::TDM& dm = *core::DM;
    cbSelCo1->clear();
    cbSelCo1->addItem(QStringLiteral("* - Alle duifcodes"));
    db::Dataset& codes = dm.tbDuifCods;
    if (!codes.Active()) return;
    reports::BronUit uit(dm.dsDuifCods);
    for (codes.First(); !codes.Eof(); codes.Next())
        cbSelCo1->addItem(codes.FieldByName("DuifCode").AsString() + QStringLiteral(" - ") +
                          codes.FieldByName("Omschrijving").AsString());
    codes.First();
}

void TfmPresLiefhebberOverzicht::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        DBEdit1->SetDataSource(&dsTempKopPrijs);
        DBGrid1->SetDataSource(&dsTempKopPrijs);
        // The lists must be filled before the saved indexes are applied, because the checks below
        // compare those with the number of entries.
        VulDuifcodes();
        const auto namen = reports::NiveauNamen(dm.tbEigenaar);
        cbNiv->clear();
        for (int n = 1; n <= 16; ++n) cbNiv->addItem(namen[size_t(n)]);
        pnStartDatum->ToonOpgeslagen();
        pnEindDatum->ToonOpgeslagen();
        // The choices of the last time; a code beyond its list chooses none
        // (every code), a level beyond its list the first level, so that the
        // selection and its print always name the level they count.
        if (TSettingsFile* s = Instellingen()) {
            const int niveau = s->ReadInteger(QStringLiteral("Kopprijzen_Niv"));
            cbNiv->setCurrentIndex(niveau >= 0 && niveau < cbNiv->count() ? niveau : 0);
            const int code = s->ReadInteger(QStringLiteral("Kopprijzen_Duifcode"));
            cbSelCo1->setCurrentIndex(code < cbSelCo1->count() ? code : -1);
            const int geslacht = s->ReadInteger(QStringLiteral("Kopprijzen_Geslacht"));
            cbGeslacht->setCurrentIndex(geslacht < 3 ? geslacht : 0);
            rgExtraDisplay->SetItemIndex(s->ReadInteger(QStringLiteral("Kopprijzen_ExtraDisplay")));
            // The left part gets at least 20 and the right part at least 1. With a width of 1200,
            // a saved 300 gives 300 and 900, a saved 0 gives 20 and 1180, and a saved 1500 gives
            // 1500 and 1.
            const int links = std::max(s->ReadInteger(QStringLiteral("Kopprijzen_Split")), 20);
            Splitter1->setSizes({links, std::max(width() - links, 1)});
        } else {
            cbNiv->setCurrentIndex(0);
            cbSelCo1->setCurrentIndex(0);
        }
        // Tracking starts last, when both date panels already hold their saved dates.
        focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
    });
}

void TfmPresLiefhebberOverzicht::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Minimising also hides the window, but spontaneously; the selection and the bindings then
    // stay as they are.
    if (e->spontaneous()) return;
    focus_.Stop();
    DBEdit1->SetDataSource(nullptr);
    DBGrid1->SetDataSource(nullptr);
    // The work table is closed below, so there is nothing left to print until the next selection.
    bbAfdrukken->setEnabled(false);
    if (TSettingsFile* s = Instellingen()) {
        s->WriteInteger(QStringLiteral("Kopprijzen_Niv"), cbNiv->currentIndex());
        s->WriteInteger(QStringLiteral("Kopprijzen_Duifcode"), cbSelCo1->currentIndex());
        s->WriteInteger(QStringLiteral("Kopprijzen_ExtraDisplay"), rgExtraDisplay->ItemIndex());
        s->WriteInteger(QStringLiteral("Kopprijzen_Geslacht"), cbGeslacht->currentIndex());
        s->WriteInteger(QStringLiteral("Kopprijzen_Split"), Panel1->width());
    }
    // The grid and the edit were unbound above, before their table closes.
    tbTempKopPrijs.Close();
}

// One focus change can concern both panels: going from the start date to the end date runs
// Verlaten on the first and Binnen on the second within the same call.
void TfmPresLiefhebberOverzicht::FocusVeranderd(const ui::FocusWissel& w) {
    for (reports::DatumPaneel* p : {pnStartDatum, pnEindDatum}) {
        if (w.Verlaat(p)) ui::Guard([p] { p->Verlaten(); });
        if (w.Betreedt(p)) p->Binnen();
    }
}

void TfmPresLiefhebberOverzicht::bbSelecteerClick() {
    core::TDM& dm = *core::DM;
    reports::KopprijzenKeuze keuze;
    // A combo box without a choice gives -1, which counts as the first level: -1 and 0 both become
    // 1, and index 4 becomes 5.
    keuze.niveau = std::max(cbNiv->currentIndex(), 0) + 1;
    keuze.van = pnStartDatum->Datum();
    keuze.tot = pnEindDatum->Datum();
    // The check comes before anything is cleared, so after an invalid date the previous selection,
    // its counts and the pane are still there.
    if (!keuze.van.isValid() || !keuze.tot.isValid()) {
        ui::ShowMessage(QStringLiteral("Ongeldige datum"));
        return;
    }
    keuze.geslacht = std::max(cbGeslacht->currentIndex(), 0);
    // The code is the first character of the entry, so "B - Blauw" gives "B". The first entry, or
    // no choice at all, gives an empty code, which stands for all codes.
    keuze.code = cbSelCo1->currentIndex() > 0 ? cbSelCo1->currentText().left(1) : QString();
    WisExtraDisplay();
    reports::KopprijsTellers tellers{};
    {
        bezig_ = true;
        // Resets bezig_ on leaving the block, also when the selection throws. It is declared
        // before the other scope objects and therefore destroyed after them, so events raised
        // while those are released are still held back.
        struct Klaar {
            bool& bezig;
            ~Klaar() { bezig = false; }
        } klaar{bezig_};
        reports::BronUit uitWerk(dsTempKopPrijs);
        reports::BronUit uitVlucht(dm.dsVluchten);
        reports::BronUit uitDuif(dm.dsDuiven);
        ui::Zandloper zandloper;
        tellers = reports::SelecteerKopprijzen(dm.tbPrest, dm.tbVluchten, dm.tbDuiven, tbTempKopPrijs, keuze);
        // The name is kept as it was at the selection, so choosing another level afterwards does
        // not change the heading of the print.
        niveauNaam_ = cbNiv->currentText();
        for (int p = 1; p <= 10; ++p) StringGrid1->item(p, 1)->setText(reports::TelCel(tellers[size_t(p)]));
        StringGrid1->setCurrentCell(1, 1);
        TabControl1->setCurrentIndex(0);
        // Moving the tab by code does not run TabControl1Change, so place 1 is set on the table
        // here.
        reports::ToonPlaats(tbTempKopPrijs, 1);
    }
    // The listener was silent during the block, so the pane is brought up to date once, now that
    // bezig_ is false again.
    ToonExtraDisplay();
    bbAfdrukken->setEnabled(true);
}

// Row 3 of the grid selects tab index 2 and place 3. The heading row is ignored, and so is any
// click while the work table is closed, as it is before the first selection.
void TfmPresLiefhebberOverzicht::StringGrid1SelectCell(int rij) {
    if (rij < 1 || rij > 10 || !tbTempKopPrijs.Active()) return;
    TabControl1->setCurrentIndex(rij - 1);
    reports::ToonPlaats(tbTempKopPrijs, rij);
}

void TfmPresLiefhebberOverzicht::TabControl1Change(int index) {
    // A click on the bar beside the tabs arrives as -1.
    if (index < 0 || !tbTempKopPrijs.Active()) return;
    reports::ToonPlaats(tbTempKopPrijs, index + 1);
}

void TfmPresLiefhebberOverzicht::ToonBeeld() { Image1->setPixmap(QPixmap::fromImage(beeld_)); Image1->adjustSize(); }

void TfmPresLiefhebberOverzicht::WisExtraDisplay() {
    // A new image is made each time, so the pane returns to this size whatever was drawn in beeld_
    // before.
    beeld_ = QImage(816, 1172, QImage::Format_RGB32);
    beeld_.fill(Qt::white);
    ToonBeeld();
}

// Runs after a selection, on a change of row, on a click in the radio group and after the pedigree
// options. It tests all its conditions afresh, so callers need not check whether there is a row to
// show.
void TfmPresLiefhebberOverzicht::ToonExtraDisplay() {
    // The pedigree card or the results graph of the bird on the current
    // row; without that bird, or with "Uit", a white pane.
    const int keuze = rgExtraDisplay->ItemIndex();
    if ((keuze != 1 && !(keuze == 2 && TekenGrafiek)) || !tbTempKopPrijs.Active() || tbTempKopPrijs.IsEmpty()) {
        WisExtraDisplay();
        return;
    }
    db::Dataset& w = tbTempKopPrijs;
    // Neither drawing call below is given the bird, just the image and, for the graph, the level.
    // The lookup must therefore succeed first, or the pane is blanked.
    if (!core::FindDuif(w.FieldByName("DuifOrgan").AsString(), w.FieldByName("DuifJaar").AsString(),
                        w.FieldByName("DuifRing").AsString()) ||
        (keuze == 1 && !FrmSchermStam)) {
        WisExtraDisplay();
        return;
    }
    if (keuze == 2) { TekenGrafiek(beeld_, cbNiv->currentIndex() + 1); ToonBeeld(); return; }
    pedigree::TekenStamkaartKaart(beeld_);
    ToonBeeld();
}

// The options form also has buttons for printing, previewing and saving. They are hidden here and
// OK is shown, as the form serves just to set how the card in the pane is drawn.
void TfmPresLiefhebberOverzicht::bbAfdrukmenuClick() {
    if (!FmPrintStOptions) return;
    FmPrintStOptions->bbPrintToFile->setVisible(false);
    FmPrintStOptions->bbPreview->setVisible(false);
    FmPrintStOptions->bbAfdrukken->setVisible(false);
    FmPrintStOptions->bbOK->setVisible(true);
    // A photo box standing on index 5 is put back to its first entry before the form opens; other
    // choices are kept.
    for (QComboBox* f : {FmPrintStOptions->cbFoto1, FmPrintStOptions->cbFoto2, FmPrintStOptions->cbFoto3})
        if (f && f->currentIndex() == 5) f->setCurrentIndex(0);
    ui::ShowModal(FmPrintStOptions);
    // The pane is redrawn whatever way the form was closed.
    ToonExtraDisplay();
}

// Prints the place whose tab is current, not all ten. The lines go to regels_ for a file; a null
// pointer sends them to the printer.
void TfmPresLiefhebberOverzicht::DrukKopprijzen(bool naarBestand) {
    core::TPagina pagina(0, 10, 8, 1);
    reports::BronUit uit(dsTempKopPrijs);
    reports::DrukKopprijzen(pagina, tbTempKopPrijs, GetoondePlaats(), pnStartDatum->Tekst(), pnEindDatum->Tekst(), niveauNaam_,
                            naarBestand ? &regels_ : nullptr);
}

void TfmPresLiefhebberOverzicht::NaarBestand() {
    // The list must be made before BewaarRegels, which saves the lines it put in regels_.
    DrukKopprijzen(true);
    reports::BewaarRegels(this, regels_);
}

void TfmPresLiefhebberOverzicht::bbAfdrukkenClick() {
    // Both routes are passed as callbacks, so no list is made until AfdrukkenOfBewaren calls one
    // of them.
    reports::AfdrukkenOfBewaren(39, [this] { NaarBestand(); }, [this] { DrukKopprijzen(false); });
}
