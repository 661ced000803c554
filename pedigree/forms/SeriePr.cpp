/*
 * Lets the user build a list of birds and prints their pedigree cards as one series. Birds enter
 * tbPrintList through a ring range with filters or one by one through the ring search, and the
 * grid shows that table through dsPrintList. The print menu is the shared options form; after a
 * confirmation DrukSerie walks the list, moves tbDuiven to each bird and lets the pedigree screen
 * draw the page. The dialog therefore depends on the data module, the options form and the
 * pedigree screen, and gives the options form its hidden buttons back when it closes.
 */
#include "pedigree/forms/SeriePr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/SerieStamkaarten.h"
#include "pedigree/StamkaartLayout.h"
#include "pedigree/forms/AfdrukBronnen.h"
#include "pedigree/forms/DuifcodeLijst.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/ZoekRingTekst.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {

constexpr int kHelpSerie = 1719;
const QString kTitel = QStringLiteral("Serie stamkaarten afdrukken");


}  // namespace

// Only builds and connects the widgets. No table is touched here; that waits for FormActivate,
// when the dialog is shown.
TfmSerieStambomen::TfmSerieStambomen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSerieStambomen"));
    setWindowTitle(kTitel);

    edStartSerieOrgan = ui::Edit(this, QStringLiteral("edStartSerieOrgan"), 5, 60);
    edStartSerieJaar = ui::Edit(this, QStringLiteral("edStartSerieJaar"), 4, 50);
    edStartSerieRing = ui::Edit(this, QStringLiteral("edStartSerieRing"), 7, 80);
    bbZoekRing1 = ui::Knop(this, QStringLiteral("bbZoekRing1"), QStringLiteral("..."), QStringLiteral("Zoeken ringnummer"));
    edEndSerieOrgan = ui::Edit(this, QStringLiteral("edEndSerieOrgan"), 5, 60);
    edEndSerieJaar = ui::Edit(this, QStringLiteral("edEndSerieJaar"), 4, 50);
    edEndSerieRing = ui::Edit(this, QStringLiteral("edEndSerieRing"), 7, 80);
    bbZoekRing2 = ui::Knop(this, QStringLiteral("bbZoekRing2"), QStringLiteral("..."), QStringLiteral("Zoeken ringnummer"));
    for (QPushButton* zoek : {bbZoekRing1, bbZoekRing2}) zoek->setFixedWidth(30);
    cbDuifcode = ui::Named<QComboBox>(this, QStringLiteral("cbDuifcode"));
    rgDad = new TRadioGroup(QStringLiteral("rgDad"), QStringLiteral("Dad"), this);
    rgDad->SetItems({QStringLiteral("Alle"), QString()});
    // Item 0 selects birds of every loft. Item 1 makes SelecteerSerie use the text of edDad as a
    // filter.
    rgDad->SetItemIndex(0);
    edDad = ui::Edit(this, QStringLiteral("edDad"), 2, 40);
    bbSelecteren = ui::Knop(this, QStringLiteral("bbSelecteren"), QStringLiteral("Selecteren"),
                            QStringLiteral("Selectie toevoegen aan afdruklijst"));
    Label4 = ui::Label(this, QStringLiteral("Afdruklijst"), QStringLiteral("Label4"));
    bbAfdrukmenu = ui::Knop(this, QStringLiteral("bbAfdrukmenu"), QStringLiteral("Afdrukmenu"));
    bbNieuweLijst = ui::Knop(this, QStringLiteral("bbNieuweLijst"), QStringLiteral("Schoonmaken afdruklijst"));
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Duif toevoegen"),
                           QStringLiteral("Duif toevoegen aan afdruklijst"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Duif verwijderen"),
                             QStringLiteral("Duif verwijderen van afdruklijst"));
    bbHelp = ui::Knop(this, QStringLiteral("bbHelp"), QStringLiteral("&Help"));
    bbHelp->hide();
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* bereik = new QGridLayout;
    bereik->addWidget(ui::Label(this, QStringLiteral("van ringnummer")), 0, 0);
    bereik->addWidget(edStartSerieOrgan, 0, 1);
    bereik->addWidget(edStartSerieJaar, 0, 2);
    bereik->addWidget(edStartSerieRing, 0, 3);
    bereik->addWidget(bbZoekRing1, 0, 4);
    bereik->addWidget(ui::Label(this, QStringLiteral("t/m ringnummer")), 1, 0);
    bereik->addWidget(edEndSerieOrgan, 1, 1);
    bereik->addWidget(edEndSerieJaar, 1, 2);
    bereik->addWidget(edEndSerieRing, 1, 3);
    bereik->addWidget(bbZoekRing2, 1, 4);
    bereik->addWidget(ui::Label(this, QStringLiteral("Duifcode")), 2, 0);
    bereik->addWidget(cbDuifcode, 2, 1, 1, 4);
    auto* hok = new QHBoxLayout;
    hok->addWidget(rgDad);
    hok->addWidget(edDad);
    hok->addStretch();
    auto* links = new QVBoxLayout;
    links->addLayout(bereik);
    links->addLayout(hok);
    links->addWidget(bbSelecteren);
    links->addStretch();
    auto* knoppen = new QVBoxLayout;
    for (QPushButton* b : {bbAfdrukmenu, bbNieuweLijst, bbToevoegen, bbVerwijderen, bbHelp}) knoppen->addWidget(b);
    knoppen->addStretch();
    auto* lijst = new QVBoxLayout;
    lijst->addWidget(Label4);
    lijst->addWidget(DBGrid1, 1);
    auto* midden = new QHBoxLayout;
    midden->addLayout(links);
    midden->addLayout(lijst, 1);
    midden->addLayout(knoppen);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(midden, 1);
    hoofd->addWidget(StatusBar1);
    resize(760, 420);

    // The pairs chain the six ring fields in typing order, from the first ring to the last, and
    // end at the code box.
    const std::pair<QLineEdit*, QWidget*> volgende[] = {
        {edStartSerieOrgan, edStartSerieJaar}, {edStartSerieJaar, edStartSerieRing}, {edStartSerieRing, edEndSerieOrgan},
        {edEndSerieOrgan, edEndSerieJaar},     {edEndSerieJaar, edEndSerieRing},     {edEndSerieRing, cbDuifcode}};
    for (const auto& [edit, naar] : volgende) ui::VolgendBijVol(edit, naar);
    // editingFinished comes on Enter or loss of focus, so the year is not rewritten while it is
    // being typed. Setting the text from code does not raise the signal again.
    for (QLineEdit* jaar : {edStartSerieJaar, edEndSerieJaar})
        connect(jaar, &QLineEdit::editingFinished, this, [jaar] { jaar->setText(core::NormalizeJaar(jaar->text())); });
    edDad->installEventFilter(this);

    connect(bbZoekRing1, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(false); }); });
    connect(bbZoekRing2, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(true); }); });
    connect(bbSelecteren, &QPushButton::clicked, this, [this] { ui::Guard([this] { SelecteerSerie(); }); });
    connect(bbToevoegen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbToevoegenClick(); }); });
    connect(bbVerwijderen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbVerwijderenClick(); }); });
    connect(bbNieuweLijst, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbNieuweLijstClick(); }); });
    connect(bbAfdrukmenu, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukmenuClick(); }); });
    core::KoppelHelp(this, kHelpSerie);
}

// Entering the loft field selects the loft option, since a loft typed while "Alle" is selected
// would not be used as a filter. The event is passed on, so the field still gets its focus.
bool TfmSerieStambomen::eventFilter(QObject* o, QEvent* e) {
    if (o == edDad && e->type() == QEvent::FocusIn) rgDad->SetItemIndex(1);
    return QDialog::eventFilter(o, e);
}

void TfmSerieStambomen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not set up the list again.
    if (!e->spontaneous()) ui::Guard([this] { FormActivate(); });
}

// Runs each time the program shows the dialog. The list's file is made first if it does not exist,
// because the table is opened right after; a list that is already there keeps its birds.
void TfmSerieStambomen::FormActivate() {
    if (!core::DM) return;
    core::TDM& dm = *core::DM;
    pedigree::VulDuifcodeLijst(cbDuifcode, true);
    if (!QFileInfo::exists(dm.tbPrintList.FilePath())) dm.CreatePrintList();
    if (!dm.tbPrintList.Active()) dm.tbPrintList.Open();
    dm.dsPrintList.SetEnabled(true);
    // No columns yet means the grid has not been bound. The test keeps a second showing from
    // adding the ring column twice.
    if (DBGrid1->Model().columnCount() == 0) {
        DBGrid1->SetDataSource(&dm.dsPrintList);
        DBGrid1->AddColumn(QStringLiteral("DuifRingTot"), QStringLiteral("Ringnummers"));
    }
    ToonAantal();
}

// Called after each change of the list, so that the count and the delete button agree with it. A
// closed table counts as 0 birds, which disables the button.
void TfmSerieStambomen::ToonAantal() {
    db::Dataset& lijst = core::DM->tbPrintList;
    const int n = lijst.Active() ? lijst.RecordCount() : 0;
    StatusBar1->showMessage(QStringLiteral("Aantal duiven: %1").arg(n));
    bbVerwijderen->setEnabled(n > 0);
}

// eind chooses between the last and the first ring of the range. Only when the search finds no
// bird are year and ring cleared; the organ stays, ready for another try.
void TfmSerieStambomen::bbZoekRingClick(bool eind) {
    QLineEdit* jaar = eind ? edEndSerieJaar : edStartSerieJaar;
    QLineEdit* ring = eind ? edEndSerieRing : edStartSerieRing;
    if (TfmZoekRing::KiesVoorEdits(eind ? edEndSerieOrgan : edStartSerieOrgan, jaar, ring) ==
        TfmZoekRing::Uitkomst::Geen) {
        jaar->clear();
        ring->clear();
    }
}

// Copies the fields as they stand into a SerieBereik and leaves the selection itself to the
// pedigree function of the same name.
void TfmSerieStambomen::SelecteerSerie() {
    core::TDM& dm = *core::DM;
    pedigree::SerieBereik b;
    b.startOrgan = edStartSerieOrgan->text();
    b.startJaar = edStartSerieJaar->text();
    b.startRing = edStartSerieRing->text();
    b.eindOrgan = edEndSerieOrgan->text();
    b.eindJaar = edEndSerieJaar->text();
    b.eindRing = edEndSerieRing->text();
    b.code = pedigree::GekozenDuifcode(cbDuifcode);
    b.opHok = rgDad->ItemIndex() == 1;
    b.hok = edDad->text();
    ui::Zandloper zandloper;
    // Switches both data sources on again however the method is left, also by an exception. It is
    // created before they are switched off, so there is no moment at which a throw would leave the
    // grid dead.
    struct Aan {
        core::TDM& dm;
        ~Aan() {
            dm.dsPrintList.SetEnabled(true);
            dm.dsZoekRing.SetEnabled(true);
        }
    } aan{dm};
    dm.dsZoekRing.SetEnabled(false);
    dm.dsPrintList.SetEnabled(false);
    // Both sources are off during the selection, so the grid does not have to follow each record.
    // The status bar is the only sign of progress, and it is repainted directly because no event
    // loop runs in the meantime.
    pedigree::SelecteerSerie(dm.tbZoekRing, dm.tbPrintList, b, [this](int n) {
        StatusBar1->showMessage(QStringLiteral("Aantal duiven: %1").arg(n));
        StatusBar1->repaint();
    });
    // The list goes back to its first bird while the source is still off; the grid is switched on
    // when the method ends.
    dm.tbPrintList.First();
    ToonAantal();
}

// The chosen bird is the record on which the search leaves tbZoekRing. The list is refreshed and
// counted after all three outcomes, also after cancelling.
void TfmSerieStambomen::bbToevoegenClick() {
    if (!fmZoekRing || !core::DM) return;
    core::TDM& dm = *core::DM;
    switch (TfmZoekRing::Kies(0, QStringLiteral("*"), TfmZoekRing::ModePrintList)) {
    case TfmZoekRing::Uitkomst::Geen: ui::ShowMessage(QStringLiteral("Geen duiven gevonden")); break;
    case TfmZoekRing::Uitkomst::Gekozen: pigeons::VoegToeAanPrintList(dm.tbZoekRing, dm.tbPrintList); break;
    case TfmZoekRing::Uitkomst::Geannuleerd: break;
    }
    dm.tbPrintList.CheckBrowseMode();
    dm.tbPrintList.Refresh();
    ToonAantal();
}

void TfmSerieStambomen::bbVerwijderenClick() {
    db::Dataset& lijst = core::DM->tbPrintList;
    // Delete needs a current record, so a closed or empty list is left alone.
    if (lijst.Active() && !lijst.IsEmpty()) lijst.Delete();
    ToonAantal();
}

// Makes the whole table anew instead of deleting bird by bird, and then opens it again for the
// grid.
void TfmSerieStambomen::bbNieuweLijstClick() {
    core::TDM& dm = *core::DM;
    dm.CreatePrintList();
    dm.tbPrintList.Open();
    dm.dsPrintList.SetEnabled(true);
    ToonAantal();
}

// Uses the same options form as the other print menus. Its preview and file buttons are hidden
// because a series goes only to the printer, and they stay hidden until done shows them again.
void TfmSerieStambomen::bbAfdrukmenuClick() {
    if (!FmPrintStOptions || !FrmSchermStam || !core::DM) return;
    TFmPrintStOptions& o = *FmPrintStOptions;
    o.ToonAlsAfdrukmenu(true);
    o.bbPreview->hide();
    o.bbPrintToFile->hide();
    const int keuze = ui::ShowModal(&o);
    // The answer 22 is still handled, with a message and without printing. Any answer other than
    // 20 ends here too, but silently.
    if (keuze == 22) {
        ui::MessageBox(QStringLiteral("Een serie stamkaarten kan niet naar een bestand worden afgedrukt.") +
                           QStringLiteral("\r\r") + QStringLiteral("Er is niets afgedrukt."),
                       kTitel, ui::Icon::None, ui::BtnOk, this);
        return;
    }
    if (keuze != 20) return;
    FrmSchermStam->SetAantalPosities(pedigree::AantalPosities(o.GetStamLayout()));
    FrmSchermStam->SetStartDuif();
    // The argument is true only if the user wants notes, either of all birds or on the half page.
    // The object lives to the end of the method and so covers the whole of DrukSerie.
    pedigree::AfdrukBronnen bronnen(o.cbNotitiesAlleDuiven->isChecked() || o.rbHalfBladNotities->isChecked());
    const int n = core::DM->tbPrintList.RecordCount();
    // The count serves two messages. With 0 birds it is only reported; with 12 the question reads
    // "Aantal gevonden: 12" followed by "Afdrukken?", and only Yes prints.
    const QString aantal = QStringLiteral("Aantal gevonden") + QStringLiteral(": ") + QString::number(n);
    if (n == 0) {
        ui::MessageBox(aantal, kTitel, ui::Icon::None, ui::BtnOk, this);
        return;
    }
    if (ui::MessageBox(aantal + QStringLiteral("\r\r") + QStringLiteral("Afdrukken") + QStringLiteral("?"), kTitel,
                       ui::Icon::Question, ui::BtnYes | ui::BtnNo, this) == ui::mrYes)
        DrukSerie();
}

// Prints one card per bird that still exists, all in one job. tbDuiven is moved along and is left
// on the last bird found.
void TfmSerieStambomen::DrukSerie() {
    core::TDM& dm = *core::DM;
    TFrmSchermStam& scherm = *FrmSchermStam;
    db::Dataset& lijst = dm.tbPrintList;
    if (!lijst.Active()) lijst.Open();
    dm.dsPrintList.SetEnabled(true);
    // Without a main window the program counts as printing by itself, the same rule the pedigree
    // screen follows.
    const bool zelf = !fmHoofdScherm || fmHoofdScherm->IsNTPlatform();
    const int totaal = lijst.RecordCount();
    ui::Zandloper zandloper;
    // The job begins with the first bird that is found: a list of birds
    // that are all gone prints no empty page.
    bool begonnen = false;
    try {
        int rij = 0;
        for (lijst.First(); !lijst.Eof(); lijst.Next()) {
            StatusBar1->showMessage(QStringLiteral("Afdrukken %1 / %2").arg(++rij).arg(totaal));
            // Lets the status bar repaint during the run. User input is held back, so a click
            // cannot close the dialog or start a second run halfway.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // A year that is no number is searched as null and not as 0: "2019" gives 2019, while
            // "abc" gives an empty QVariant. The key order is year, organ, ring.
            bool isJaar = false;
            const int jaar = lijst.FieldByName(QStringLiteral("DuifJaar")).AsString().toInt(&isJaar);
            if (!dm.tbDuiven.FindKey({isJaar ? QVariant(jaar) : QVariant(),
                                      lijst.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                                      lijst.FieldByName(QStringLiteral("DuifRing")).AsString()}))
                continue;
            // The photos belong to the bird tbDuiven now stands on, so they are resolved again for
            // each one, after the search and before the drawing.
            FmPrintStOptions->ResolveFoto1();
            FmPrintStOptions->ResolveFoto2();
            FmPrintStOptions->ResolveFoto3();
            if (!zelf) {
                scherm.PrintViaStafdruk();
                continue;
            }
            // The page break comes before a card and not after it, so the job does not end on a
            // blank page. With four birds of which the first is gone, the second opens the job and
            // the third and fourth each start a new page, while the counter still runs to 4 / 4.
            if (begonnen) {
                scherm.PrintVolgendePagina();
            } else {
                scherm.BeginPrintJob();
                begonnen = true;
            }
            scherm.PrintStamkaartPagina();
        }
    } catch (...) {
        // One failing card drops the whole job. There is nothing to abort if no bird was found yet
        // or if the hand-off file is used, as begonnen is then still false.
        if (begonnen) scherm.AbortPrintJob();
        throw;
    }
    if (begonnen) scherm.EndPrintJob();
    ToonAantal();
}

// Accepting, rejecting and closing a QDialog all pass through here, which makes it the place to
// show the two buttons again for the next user of the options form.
void TfmSerieStambomen::done(int result) {
    if (FmPrintStOptions) {
        FmPrintStOptions->bbPreview->show();
        FmPrintStOptions->bbPrintToFile->show();
    }
    QDialog::done(result);
}
