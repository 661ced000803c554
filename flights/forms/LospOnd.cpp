/*
 * Lets the user maintain the release points straight in the shared table tbLosplts, shown in an
 * editable grid. The edition chosen at start-up decides which coordinate columns, sort buttons and
 * menu appear. Button clicks run through ui::Guard to the member functions, which act on the
 * current record of the table, so the grid, the navigator and the buttons all work on one cursor.
 * The same table feeds the distance list, for paper or text file, and the map address, and takes
 * in the rows of an imported file. showEvent has to open the tables before the grid and the loft
 * labels can show anything.
 */
#include "flights/forms/LospOnd.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Pagina.h"
#include "core/Settings.h"
#include "core/TekstBestand.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "flights/LospOndLogica.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "platform/db/Dataset.h"
#include "platform/fs/PathText.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/HelpContexten.h"
#include "platform/ui/Vorm.h"

TfmLosplaatsen* fmLosplaatsen = nullptr;

const char* const TfmLosplaatsen::KaartAdresSleutel = "LospKaartAdres";

namespace {

void StartmapTerug() {
    if (fmHoofdScherm) fmHoofdScherm->RestoreStartFolder();
}

// This is the data module's own table, not a private cursor: its position, index and edit state
// are shared with the other users of tbLosplts.
db::Dataset& Losplts() { return core::DM->tbLosplts; }

}  // namespace

TfmLosplaatsen::TfmLosplaatsen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLosplaatsen"));
    setWindowTitle(QStringLiteral("Losplaatsen"));
    core::KoppelHelp(this, core::help::Losplaatsen);
    // Settles the layout once, at construction: the grid columns and whether the sort box is
    // visible. The loft labels ask for the edition again each time they are filled.
    const bool coord = flights::IsCoordinatenEditie(core::CurrentEdition());

    auto* menu = new QMenuBar(this);
    QMenu* bestand = menu->addMenu(QStringLiteral("&Bestand"));
    mnVerwijderenAlle = bestand->addAction(QStringLiteral("Verwijderen alle losplaatsen"));
    mnVerwijderenAlle->setObjectName(QStringLiteral("mnVerwijderenAlle"));
    mnImporteren = bestand->addAction(QStringLiteral("Importeren losplaatsen"));
    mnImporteren->setObjectName(QStringLiteral("mnImporteren"));
    // Hides the whole menu outside the Dutch edition. The two actions still exist and are
    // connected, so the member pointers are valid in every edition.
    bestand->menuAction()->setVisible(core::CurrentEdition() == Edition::NL);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    if (coord)
        DBGrid1->Model().SetColumns({{"Losplaats", "Losplaats", 170}, {"YPosNeg", "+/-", 30}, {"YBreedte", "Latitude", 90},
                                     {"XPosNeg", "+/-", 30}, {"XLengte", "Longitude", 90}, {"Afstand", "Afstand", 110}});
    else
        DBGrid1->Model().SetColumns({{"Losplaats", "Losplaats", 170}, {"XCoord", "Longitude", 90},
                                     {"YCoord", "Latitude", 90}, {"Afstand", "Afstand", 110}});
    DBGrid1->SetEditable(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    gbDadCoord = ui::Named<QGroupBox>(this, QStringLiteral("gbDadCoord"), QString::fromUtf8("Hokco\u00f6rdinaten"));
    auto label = [this](const char* naam, const QString& tekst) {
        auto* l = ui::Named<QLabel>(gbDadCoord, QString::fromLatin1(naam), tekst);
        return l;
    };
    lbX = label("lbX", QStringLiteral("X:"));
    lbY = label("lbY", QStringLiteral("Y:"));
    lbHokBreedte = label("lbHokBreedte", {});
    lbHokLengte = label("lbHokLengte", {});
    lbHokTeken = label("lbHokTeken", {});
    auto* hok = new QGridLayout(gbDadCoord);
    hok->addWidget(lbX, 0, 0);
    hok->addWidget(lbHokBreedte, 0, 1);
    hok->addWidget(lbY, 1, 0);
    hok->addWidget(lbHokLengte, 1, 1);
    hok->addWidget(lbHokTeken, 1, 2);

    gbSortering = ui::Named<QGroupBox>(this, QStringLiteral("gbSortering"), QStringLiteral("Sortering"));
    using ui::Knop;
    bbSortLosplaats = Knop(gbSortering, "bbSortLosplaats", "Losplaats");
    bbSortLatitude = Knop(gbSortering, "bbSortLatitude", "Latitude");
    auto* sort = new QHBoxLayout(gbSortering);
    sort->addWidget(bbSortLosplaats);
    sort->addWidget(bbSortLatitude);
    // The sort box belongs to the editions with the XCoord and YCoord columns; its second button
    // sorts on the index OpYCoord.
    gbSortering->setVisible(!coord);

    bbVerwijderen = Knop(this, "bbVerwijderen", "Verwijderen");
    bbToevoegen = Knop(this, "bbToevoegen", "Toevoegen");
    bbOpslaan = Knop(this, "bbOpslaan", "Opslaan");
    bbAnnuleren = Knop(this, "bbAnnuleren", "Annuleren");
    bbOK = Knop(this, "bbOK", "OK");
    bbOK->setDefault(true);
    bbAfdrukken = Knop(this, "bbAfdrukken", "Afdrukken");
    bbGoogleMaps = Knop(this, "bbGoogleMaps", "Google maps");

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gbDadCoord);
    rechts->addWidget(gbSortering);
    for (QPushButton* b : {bbToevoegen, bbOpslaan, bbVerwijderen, bbAfdrukken, bbGoogleMaps}) rechts->addWidget(b);
    rechts->addStretch();
    rechts->addWidget(bbOK);
    rechts->addWidget(bbAnnuleren);
    auto* links = new QVBoxLayout;
    auto* nav = new QHBoxLayout;
    nav->addWidget(DBNavigator1);
    nav->addStretch();
    links->addLayout(nav);
    links->addWidget(DBGrid1, 1);
    auto* vorm = new QHBoxLayout(this);
    vorm->setMenuBar(menu);
    vorm->addLayout(links, 1);
    vorm->addLayout(rechts);
    resize(720, 460);

    // Ties a button to a member function and runs it inside ui::Guard, so that an exception from
    // the database code does not escape into Qt's event loop. The member pointer f is captured by
    // value, as the lambda outlives this call.
    auto verbind = [this](QPushButton* b, void (TfmLosplaatsen::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::Guard([this, f] { (this->*f)(); }); });
    };
    verbind(bbToevoegen, &TfmLosplaatsen::bbToevoegenClick);
    verbind(bbOpslaan, &TfmLosplaatsen::bbOpslaanClick);
    verbind(bbOK, &TfmLosplaatsen::bbOKClick);
    verbind(bbAnnuleren, &TfmLosplaatsen::bbAnnulerenClick);
    verbind(bbVerwijderen, &TfmLosplaatsen::bbVerwijderenClick);
    verbind(bbAfdrukken, &TfmLosplaatsen::bbAfdrukkenClick);
    verbind(bbGoogleMaps, &TfmLosplaatsen::bbGoogleMapsClick);
    // An empty index name selects the primary index, which is ordered by the release point's name.
    connect(bbSortLosplaats, &QPushButton::clicked, this, [this] { ui::Guard([this] { Sorteer({}); }); });
    connect(bbSortLatitude, &QPushButton::clicked, this, [this] { ui::Guard([this] { Sorteer("OpYCoord"); }); });
    connect(mnVerwijderenAlle, &QAction::triggered, this, [this] { ui::Guard([this] { VerwijderenAlleClick(); }); });
    connect(mnImporteren, &QAction::triggered, this, [this] { ui::Guard([this] { ImporterenClick(); }); });
}

void TfmLosplaatsen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        db::Dataset& lp = Losplts();
        // Closed and opened again so that each showing starts from a fresh read of the table.
        lp.Close();
        lp.Open();
        // Opened only when closed, so that a table in use elsewhere is left as it is.
        // ToonHokCoordinaten needs it for the loft's coordinates.
        if (!core::DM->tbEigenaar.Active()) core::DM->tbEigenaar.Open();
        DBGrid1->SetDataSource(&core::DM->dsLosplts);
        DBNavigator1->SetDataSource(&core::DM->dsLosplts);
        DBGrid1->FollowCursor();
        ToonHokCoordinaten();
    });
}

// Refills the loft labels at each repaint, so changed owner data shows up without closing the
// window.
void TfmLosplaatsen::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    ToonHokCoordinaten();
}

void TfmLosplaatsen::ToonHokCoordinaten() {
    db::Dataset& eig = core::DM->tbEigenaar;
    // A repaint can arrive while the owner table is closed; the labels then keep their present
    // text.
    if (!eig.Active()) return;
    auto veld = [&eig](const char* naam) { return eig.FieldByName(naam).AsString(); };
    // Coordinates show through their edit mask, as the grid shows them.
    auto coord = [&eig](const char* naam) {
        const db::Field& f = eig.FieldByName(naam);
        return ui::MaskedText(f.editMask, f.AsString());
    };
    if (flights::IsCoordinatenEditie(core::CurrentEdition())) {
        // The coordinate editions show masked latitude and longitude, which need no X and Y
        // captions. The labels are shared by both branches, so each branch sets or clears
        // lbHokTeken as well; otherwise a sign could be left standing.
        lbX->clear();
        lbY->clear();
        lbHokBreedte->setText(coord("YBreedte"));
        lbHokLengte->setText(coord("XLengte"));
        lbHokTeken->setText(veld("XPosNeg"));
    } else {
        lbHokBreedte->setText(veld("Xcoord"));
        lbHokLengte->setText(veld("Ycoord"));
        lbHokTeken->clear();
    }
}

void TfmLosplaatsen::bbToevoegenClick() {
    Losplts().Insert();
    // The new row is typed in place, starting with its name.
    auto& model = DBGrid1->Model();
    // Insert has to come first, as CurrentRow must point at the new row. Column 0 is the name in
    // both column layouts of the constructor; moving that column would start the edit in the wrong
    // cell.
    const QModelIndex naam = model.index(model.CurrentRow(), 0);
    DBGrid1->setFocus();
    DBGrid1->setCurrentIndex(naam);
    DBGrid1->edit(naam);
}

void TfmLosplaatsen::bbOpslaanClick() { flights::PostIndienNodig(Losplts()); }

// Posts the pending row before closing. If the post throws, accept is not reached and the window
// stays open with the input.
void TfmLosplaatsen::bbOKClick() {
    bbOpslaanClick();
    accept();
}

void TfmLosplaatsen::bbAnnulerenClick() {
    // Deals with the row still being typed before the window closes. Closing with reject does not
    // by itself bring back rows that were deleted or stored earlier.
    flights::AnnuleerIndienNodig(Losplts());
    reject();
}

void TfmLosplaatsen::bbVerwijderenClick() {
    db::Dataset& lp = Losplts();
    // A row that was never stored is simply dropped, without the question asked for a stored one.
    if (lp.State() == db::DsState::Insert) {
        lp.Cancel();
        return;
    }
    if (lp.IsEmpty()) return;
    // Read before the question is put, as the message box names the release point that is about to
    // go.
    const QString naam = lp.FieldByName("Losplaats").AsString();
    if (ui::MessageBox(QStringLiteral("Deze losplaats verwijderen?"), QStringLiteral("Losplaats ") + naam,
                       ui::Icon::Question, ui::BtnYes | ui::BtnNo, this) == ui::mrYes)
        lp.Delete();
}

// The index is switched while the table is closed, then the grid is told to follow the cursor of
// the reopened table. The chosen index stays on the shared table afterwards, so code that looks up
// by name must set the primary index itself, as AfstandVanLosplaats does.
void TfmLosplaatsen::Sorteer(const QString& index) {
    db::Dataset& lp = Losplts();
    lp.Close();
    lp.SetIndexName(index);
    lp.Open();
    DBGrid1->FollowCursor();
}

void TfmLosplaatsen::VerwijderenAlleClick() {
    if (ui::MessageBox(QStringLiteral("Alle losplaatsen verwijderen?"), QStringLiteral("Verwijderen alle losplaatsen"),
                       ui::Icon::Question, ui::BtnYes | ui::BtnNo, this) != ui::mrYes)
        return;
    db::Dataset& lp = Losplts();
    // A half-typed row or edit is given up first, so that the loop below starts from a table in
    // browse state.
    if (lp.State() != db::DsState::Browse) lp.Cancel();
    db::Transaction tx({&lp});
    // Going to the last row again after each deletion makes IsEmpty the only end condition; an
    // empty table passes straight to the commit. All deletions share one transaction.
    for (lp.Last(); !lp.IsEmpty(); lp.Last()) lp.Delete();
    tx.Commit();
}

// Runs one list builder for both outputs. Only for text does it receive lijst_ to fill; for
// printing it gets a null pointer, and lijst_ keeps whatever an earlier text run left in it.
void TfmLosplaatsen::MaakLijst(bool alsTekst) {
    core::TPagina pagina(0, 4, 9, 1);
    flights::MaakAfstandenLijst(pagina, Losplts(), core::DM->tbEigenaar, core::CurrentEdition(),
                                alsTekst ? &lijst_ : nullptr);
}

void TfmLosplaatsen::BewaarAlsTekst() {
    // The list is built before the name is asked, so the save below only has to write lijst_.
    MaakLijst(true);
    const QString naam = ui::GetSaveFileName(this, QStringLiteral("Opslaan als ..."), QString(), QString());
    if (naam.isEmpty()) {
        // The start folder is restored on the cancelled path as well as after saving, since the
        // file dialog may have changed the current folder.
        StartmapTerug();
        return;
    }
    bool gelukt = false;
    {
        // The inner block ends the hourglass before the message appears. The extension is added to
        // the name as given: "lijst" is saved as "lijst.txt".
        ui::Zandloper zandloper;
        gelukt = core::SaveTextLines(naam + QStringLiteral(".txt"), lijst_);
        StartmapTerug();
    }
    ui::ShowMessage(gelukt ? QStringLiteral("Gereed") : QStringLiteral("Fout bij opslaan"));
}

void TfmLosplaatsen::bbAfdrukkenClick() {
    // Without the printer settings form there is nothing to ask, so the button does nothing. A
    // dialog closed other than with OK also ends here, before any list is made.
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(10);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    // The answer in the settings dialog picks the route: a text file through BewaarAlsTekst, which
    // asks for the name, or the printer directly.
    if (fmPrinterInstellingen->AfdrukkenNaarBestand()) {
        BewaarAlsTekst();
        return;
    }
    ui::Zandloper zandloper;
    MaakLijst(false);
}

void TfmLosplaatsen::bbGoogleMapsClick() {
    db::Dataset& lp = Losplts();
    if (lp.IsEmpty()) return;
    const QString y = lp.FieldByName("YBreedte").AsString();
    const QString x = lp.FieldByName("XLengte").AsString();
    // Coordinates are checked before an address is built from them, so a bad or empty pair ends in
    // a message and not in a browser window.
    if (!flights::KaartCoordinatenGeldig(y, x)) {
        ui::MessageBox(QString::fromUtf8("Ongeldige co\u00f6rdinaten"), ui::AppTitle(), ui::Icon::Stop, ui::BtnOk, this);
        return;
    }
    // Stays empty when there is no main window, settings file or key. An empty text fails the
    // scheme test below, so those cases end up with the standard base too.
    QString basis;
    if (fmHoofdScherm && fmHoofdScherm->SettingsFile())
        basis = fmHoofdScherm->SettingsFile()->ReadString(QLatin1String(KaartAdresSleutel)).trimmed();
    // Only a web address is handed to the desktop.
    if (!basis.startsWith(QLatin1String("https://")) && !basis.startsWith(QLatin1String("http://")))
        basis = flights::StandaardKaartBasis();
    while (basis.endsWith('/')) basis.chop(1);
    // The base has lost its trailing slashes by now, so KaartAdres can rely on a base without one.
    const QString adres =
        flights::KaartAdres(basis, y, x, lp.FieldByName("XPosNeg").AsString(), core::CurrentEdition());
    if (shell::OpenDocument(adres) == shell::OpenResult::NotFound)
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden\r\r") + adres);
}

void TfmLosplaatsen::ImporterenClick() {
    const QString bestand = ui::GetOpenFileName(this, QString(), QString(), QStringLiteral("LP (*.LP *.lp)"));
    if (!bestand.isEmpty()) {
        // Any answer other than Yes, closing the box included, means that existing data is not to
        // be overwritten.
        const bool overschrijven = ui::MessageBox(QStringLiteral("Bestaande gegevens overschrijven?"),
                                                  QStringLiteral("Overschrijven gegevens?"), ui::Icon::Question,
                                                  ui::BtnYes | ui::BtnNo, this) == ui::mrYes;
        StartmapTerug();
        LeesLPBestand(bestand, overschrijven);
    }
    // Also covers a cancelled file dialog, and restores the folder once more after the import.
    StartmapTerug();
}

void TfmLosplaatsen::LeesLPBestand(const QString& bestand, bool overschrijven) {
    QFile f(bestand);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::ShowMessage(QStringLiteral("Bestand niet gevonden\r\r") + fs::Shown(bestand));
        return;
    }
    // The whole file is read and parsed before the table is touched, so a file with an error is
    // reported and changes nothing.
    const flights::LPInhoud inhoud = flights::LeesLP(f.readAll());
    if (!inhoud.fout.isEmpty()) {
        ui::ShowMessage(inhoud.fout);
        return;
    }
    flights::ImporteerLP(Losplts(), inhoud.losplaatsen, overschrijven);
    // The import moved or added rows in the shared table; the grid is brought back to the current
    // one before the final message.
    DBGrid1->FollowCursor();
    ui::ShowMessage(QStringLiteral("Importeren losplaatsen voltooid"));
}
