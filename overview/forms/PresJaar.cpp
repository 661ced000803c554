/*
 * Runs the year overview window, where the user picks a year, marks flights and sets filters to
 * build a result list that can be searched, printed and drawn. VulVluchten loads the year's
 * flights, StartSelectie checks how many are marked, and MaakOverzicht fills tbTmpLst and
 * tbGrafiek and keeps the column layout in overzicht_. The list, the diagrams and the bird sheet
 * read those tables, so they need a finished build. Changing the year, the marks, the level or the
 * code closes the results through SluitResultaten. A small second dialog asks which ring number to
 * search for.
 */
#include "overview/forms/PresJaar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Pagina.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/Preview.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "pedigree/forms/SchermStam.h"
#include "overview/forms/GrafInst.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmPresJaaroverzicht* fmPresJaaroverzicht = nullptr;
TfmZoekInJaarPrest* fmZoekInJaarPrest = nullptr;

namespace {

// The settings belong to the main window. Without it this gives null, and the callers then skip
// loading or saving.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

Edition Editie() { return fmHoofdScherm ? fmHoofdScherm->GetEdition() : Edition::NL; }

// The year is stored as text; the other three hold the index of the chosen entry, not its name.
const QString kJaar = QStringLiteral("Jaaroverzicht_Jaar");
const QString kNiv = QStringLiteral("Jaaroverzicht_Niv");
const QString kDuifcode = QStringLiteral("Jaaroverzicht_Duifcode");
const QString kWeergave = QStringLiteral("Jaaroverzicht_Weergave");

}  // namespace

// Builds the widgets, names the work tables and makes the connections. The lists and the flights
// are filled in showEvent, each time the window is opened.
TfmPresJaaroverzicht::TfmPresJaaroverzicht(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresJaaroverzicht"));
    setWindowTitle(QStringLiteral("Jaaroverzicht"));
    setWindowState(Qt::WindowMaximized);
    overview::MeldWerktabellen();
    core::KoppelHelp(this, core::help::Jaaroverzicht);
    tbTmpVluchten.SetTableName(overview::kTmpVlu);
    tbTmpLst.SetTableName(overview::kTmpLst);
    // A second cursor on the same table as tbTmpLst, so that a search can walk the rows without
    // moving the grid.
    tbTmpLst2.SetTableName(overview::kTmpLst);
    tbGrafiek.SetTableName(overview::kGrafiek);

    // Left: the year, the quick selection and the flights of the year.
    auto* links = ui::Named<QWidget>(this, QStringLiteral("pnLinks"));
    edJaar = ui::Edit(links, QStringLiteral("edJaar"), 4, 50);
    bbJaarEerder = ui::Knop(links, QStringLiteral("bbJaarEerder"), QStringLiteral("<"));
    bbJaarLater = ui::Knop(links, QStringLiteral("bbJaarLater"), QStringLiteral(">"));
    for (QPushButton* b : {bbJaarEerder, bbJaarLater}) b->setFixedWidth(28);
    gbSnelSelecteren = ui::Groep(links, QStringLiteral("gbSnelSelecteren"), QStringLiteral("Snel selecteren"));
    cbSelectie = ui::Named<QComboBox>(gbSnelSelecteren, QStringLiteral("cbSelectie"));
    bbSelect = ui::Knop(gbSnelSelecteren, QStringLiteral("bbSelect"), QStringLiteral("Aan"));
    bbUnselect = ui::Knop(gbSnelSelecteren, QStringLiteral("bbUnselect"), QStringLiteral("Uit"));
    auto* snel = new QHBoxLayout(gbSnelSelecteren);
    snel->addWidget(cbSelectie);
    snel->addWidget(bbSelect);
    snel->addWidget(bbUnselect);
    DBGrid1 = ui::Named<ui::DBGrid>(links, QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this policy Qt delivers a right click as a ContextMenu event, which eventFilter turns
    // into a toggle of the flight.
    DBGrid1->setContextMenuPolicy(Qt::DefaultContextMenu);
    DBGrid1->Model().SetColumns({{"Sel", "", 10},
                                 {"Vluchtcode", "Vluchtcode", 25},
                                 {"VluchtdatumKort", "Datum", 40},
                                 {"Losplaats", "Losplaats", 100},
                                 {"Windrichting", "", 25}});
    auto* jaarRij = new QHBoxLayout;
    jaarRij->addWidget(ui::Label(links, QStringLiteral("Jaar"), QStringLiteral("lbJaar")));
    jaarRij->addWidget(bbJaarEerder);
    jaarRij->addWidget(edJaar);
    jaarRij->addWidget(bbJaarLater);
    jaarRij->addStretch(1);
    auto* linksLayout = new QVBoxLayout(links);
    linksLayout->setContentsMargins(0, 0, 0, 0);
    linksLayout->addLayout(jaarRij);
    linksLayout->addWidget(gbSnelSelecteren);
    linksLayout->addWidget(DBGrid1, 1);
    links->setMinimumWidth(260);

    // Right: the choices, the print group and the results.
    auto* rechts = ui::Named<QWidget>(this, QStringLiteral("pnRechts"));
    cbVeldrinaxNiv = ui::Named<QComboBox>(rechts, QStringLiteral("cbVeldrinaxNiv"));
    cbDuifcode = ui::Named<QComboBox>(rechts, QStringLiteral("cbDuifcode"));
    cbDuifcode->setMinimumWidth(150);
    lbGetekende = ui::Label(rechts, QStringLiteral("Afgegeven"), QStringLiteral("lbGetekende"));
    cbGetekende = ui::Named<QComboBox>(rechts, QStringLiteral("cbGetekende"));
    cbGetekende->addItems({QStringLiteral("Alle duiven"), QStringLiteral("Afgegeven 1"), QStringLiteral("Afgegeven 1-2"),
                           QStringLiteral("Afgegeven 1-2-3"), QStringLiteral("Afgegeven 1-2-3-4")});
    // The "Afgegeven" filter and the third view, "Coëfficiënt", exist in the Belgian editions
    // only, so a view index of 2 is not valid elsewhere.
    const bool belgisch = IsBelgian(Editie());
    lbGetekende->setVisible(belgisch);
    cbGetekende->setVisible(belgisch);
    rgWeergave = new TRadioGroup(QStringLiteral("rgWeergave"), QStringLiteral("Weergave"), rechts);
    QStringList weergaven{QStringLiteral("Prijs"), QStringLiteral("Punten")};
    if (belgisch) weergaven << QStringLiteral("Coëfficiënt");
    rgWeergave->SetItems(weergaven);
    rgWeergave->SetItemIndex(0);
    rgSortering = new TRadioGroup(QStringLiteral("rgSortering"), QStringLiteral("Sortering"), rechts);
    rgSortering->SetItems({QStringLiteral("Koppel"), QStringLiteral("Prijzen")});
    rgSortering->SetItemIndex(1);
    // Sorting by pair can be chosen only while cbPerKoppel is ticked; until then the group rests
    // on item 1.
    rgSortering->setEnabled(false);
    rgGeslacht = new TRadioGroup(QStringLiteral("rgGeslacht"), QStringLiteral("Geslacht"), rechts);
    rgGeslacht->SetItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    rgGeslacht->SetItemIndex(0);
    cbPerKoppel = ui::Named<QCheckBox>(rechts, QStringLiteral("cbPerKoppel"));
    cbPerKoppel->setText(QStringLiteral("Per koppel"));
    bbStartSelectie = ui::Knop(rechts, QStringLiteral("bbStartSelectie"), QStringLiteral("Start selectie"));
    bbStartSelectie->setEnabled(false);
    gbAfdrukken = ui::Groep(rechts, QStringLiteral("gbAfdrukken"), QStringLiteral("Afdrukken"));
    cbLetterGrootte = ui::Named<QComboBox>(gbAfdrukken, QStringLiteral("cbLetterGrootte"));
    cbLetterGrootte->addItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    cbLetterGrootte->setCurrentIndex(0);
    lbMaxVlu = ui::Named<QLabel>(gbAfdrukken, QStringLiteral("lbMaxVlu"));
    bbAfdrukken = ui::Knop(gbAfdrukken, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbAfdrukken->setEnabled(false);
    auto* afdruk = new QGridLayout(gbAfdrukken);
    afdruk->addWidget(ui::Label(gbAfdrukken, QStringLiteral("Lettergrootte"), QStringLiteral("lbLetterGrootte")), 0, 0);
    afdruk->addWidget(cbLetterGrootte, 0, 1);
    afdruk->addWidget(ui::Label(gbAfdrukken, QStringLiteral("Maximum aantal vluchten"), QStringLiteral("lbMaxVluTitel")), 1, 0, 1, 2);
    afdruk->addWidget(lbMaxVlu, 2, 1);
    afdruk->addWidget(bbAfdrukken, 3, 0, 1, 2);

    auto* keuzes = new QGridLayout;
    keuzes->addWidget(ui::Label(rechts, QStringLiteral("Niveau"), QStringLiteral("lbNiveau")), 0, 0);
    keuzes->addWidget(cbVeldrinaxNiv, 1, 0);
    keuzes->addWidget(ui::Label(rechts, QStringLiteral("Duifcode"), QStringLiteral("lbDuifcode")), 2, 0);
    keuzes->addWidget(cbDuifcode, 3, 0);
    keuzes->addWidget(lbGetekende, 4, 0);
    keuzes->addWidget(cbGetekende, 5, 0);
    keuzes->addWidget(rgWeergave, 0, 1, 4, 1);
    keuzes->addWidget(cbPerKoppel, 4, 1);
    keuzes->addWidget(bbStartSelectie, 5, 1);
    keuzes->addWidget(rgSortering, 0, 2, 3, 1);
    keuzes->addWidget(rgGeslacht, 3, 2, 3, 1);
    keuzes->addWidget(gbAfdrukken, 0, 3, 6, 1);
    keuzes->setColumnStretch(4, 1);
    DBGrid2 = ui::Named<ui::DBGrid>(rechts, QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* rechtsLayout = new QVBoxLayout(rechts);
    rechtsLayout->setContentsMargins(0, 0, 0, 0);
    rechtsLayout->addLayout(keuzes);
    rechtsLayout->addWidget(DBGrid2, 1);

    // Bottom: the row's pedigree and the search; the status bar.
    bbStamboom = ui::Knop(this, QStringLiteral("bbStamboom"), QStringLiteral("Stamboom"));
    bbZoeken = ui::Knop(this, QStringLiteral("bbZoeken"), QStringLiteral("Zoeken"));
    gbGrafiek = ui::Groep(this, QStringLiteral("gbGrafiek"), QStringLiteral("Grafiek"));
    bbGrafiek = ui::Knop(gbGrafiek, QStringLiteral("bbGrafiek"), QStringLiteral("Grafiek"));
    bbInstellingen = ui::Knop(gbGrafiek, QStringLiteral("bbInstellingen"), QStringLiteral("Instellingen"));
    auto* grafiek = new QHBoxLayout(gbGrafiek);
    grafiek->addWidget(bbGrafiek);
    grafiek->addWidget(bbInstellingen);
    bbGrafiek2 = ui::Knop(this, QStringLiteral("bbGrafiek2"), QStringLiteral("Diagram"));
    bbGrafiek3 = ui::Knop(this, QStringLiteral("bbGrafiek3"), QStringLiteral("Diagram2"));
    bbGrafiek4 = ui::Knop(this, QStringLiteral("bbGrafiek4"), QStringLiteral("Diagram3"));
    lbStatus1 = ui::Named<QLabel>(this, QStringLiteral("lbStatus1"));
    lbStatus2 = ui::Named<QLabel>(this, QStringLiteral("lbStatus2"));
    lbStatus1->setFrameShape(QFrame::Panel);
    lbStatus2->setFrameShape(QFrame::Panel);
    lbStatus2->setMinimumWidth(160);
    auto* onder = new QHBoxLayout;
    onder->addWidget(bbStamboom);
    onder->addWidget(bbZoeken);
    onder->addWidget(gbGrafiek);
    onder->addWidget(bbGrafiek2);
    onder->addWidget(bbGrafiek3);
    onder->addWidget(bbGrafiek4);
    onder->addStretch(1);
    auto* status = new QHBoxLayout;
    status->addWidget(lbStatus1, 1);
    status->addWidget(lbStatus2);
    auto* midden = new QHBoxLayout;
    midden->addWidget(links);
    midden->addWidget(rechts, 1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(midden, 1);
    hoofd->addLayout(onder);
    hoofd->addLayout(status);

    edJaar->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // Reacts to typing only, as setText from code also raises textChanged. The fourth character
    // moves the focus to the grid, and the FocusOut that follows makes eventFilter call
    // edJaarExit, which loads the year.
    connect(edJaar, &QLineEdit::textChanged, this, [this] {
        if (edJaar->hasFocus() && edJaar->text().size() == 4) DBGrid1->setFocus();
    });
    connect(bbJaarEerder, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            edJaar->setText(core::PrevJaarText(edJaar->text()));
            VulVluchten();
        });
    });
    connect(bbJaarLater, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            edJaar->setText(core::NextJaarText(edJaar->text()));
            VulVluchten();
        });
    });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { DBGrid1DblClick(); }); });
    connect(bbSelect, &QPushButton::clicked, this, [this] { ui::Guard([this] { SnelSelecteren(true); }); });
    connect(bbUnselect, &QPushButton::clicked, this, [this] { ui::Guard([this] { SnelSelecteren(false); }); });
    connect(bbStartSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { StartSelectie(); }); });
    connect(rgWeergave, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { rgWeergaveClick(true); }); });
    // A change of sorting or sex rebuilds at once, but only while actief_ is set, so not while
    // showEvent is still filling the window or after it was hidden.
    for (TRadioGroup* g : {rgSortering, rgGeslacht})
        connect(g, &TRadioGroup::Clicked, this, [this] {
            if (actief_) ui::Guard([this] { StartSelectie(); });
        });
    connect(cbPerKoppel, &QCheckBox::clicked, this, [this] {
        ui::Guard([this] {
            rgSortering->setEnabled(cbPerKoppel->isChecked());
            // Without pairs only the order by result remains, so the sorting returns to item 1
            // before the rebuild.
            if (!cbPerKoppel->isChecked()) rgSortering->SetItemIndex(1);
            // The print limit depends on the pair mode as well as on the font size.
            ToonMaxVluchten();
            if (actief_) StartSelectie();
        });
    });
    // activated is raised by a user's choice and not by setCurrentIndex, so filling the boxes in
    // showEvent does not come here. The results are cleared rather than rebuilt; the user starts
    // the new selection.
    for (QComboBox* c : {cbVeldrinaxNiv, cbDuifcode, cbGetekende})
        connect(c, &QComboBox::activated, this, [this] { ui::Guard([this] { WisResultaten(); }); });
    connect(cbLetterGrootte, &QComboBox::currentIndexChanged, this, [this] { ToonMaxVluchten(); });
    connect(bbStamboom, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStamboomClick(); }); });
    connect(bbZoeken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekenClick(); }); });
    const std::pair<QPushButton*, overview::DiagramSoort> diagrammen[] = {{bbGrafiek2, overview::DiagramSoort::Vierkant},
                                                                          {bbGrafiek3, overview::DiagramSoort::Seizoen},
                                                                          {bbGrafiek4, overview::DiagramSoort::Vlucht}};
    // Each button carries its own kind of diagram, captured by value because the array is gone
    // once the constructor returns.
    for (const auto& [knop, soort] : diagrammen)
        connect(knop, &QPushButton::clicked, this, [this, soort] { ui::Guard([this, soort] { PreviewDiagram(soort); }); });
    connect(bbGrafiek, &QPushButton::clicked, this, [this] { ui::Guard([this] { PreviewGrafiek(); }); });
    // The button's state stands for "there are results", so a double click opens the sheet under
    // the same condition as the button.
    connect(DBGrid2, &ui::DBGrid::RecordDoubleClicked, this, [this] {
        if (bbGrafiek->isEnabled()) ui::Guard([this] { PreviewGrafiek(); });
    });
    connect(bbInstellingen, &QPushButton::clicked, this, [] {
        if (fmGrafiekInstellingen) ui::Guard([] { ui::ShowModal(fmGrafiekInstellingen); });
    });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    ZetKnoppen();
    ToonMaxVluchten();
}

TfmPresJaaroverzicht::~TfmPresJaaroverzicht() {
    // Qt deletes the child widgets in the base class destructor, after this body and the members
    // are gone. Cutting their signals first keeps a late signal from running a handler on a
    // half-destroyed window.
    for (QObject* k : findChildren<QObject*>()) k->disconnect(this);
    // The grids also live on until the base class destructor, so they let go of their data sources
    // here.
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
    if (fmPresJaaroverzicht == this) fmPresJaaroverzicht = nullptr;
}

bool TfmPresJaaroverzicht::eventFilter(QObject* o, QEvent* e) {
    // However the year field loses the focus, the year is normalised and its flights are loaded
    // again.
    if (o == edJaar && e->type() == QEvent::FocusOut) ui::Guard([this] { edJaarExit(); });
    if (o == DBGrid1 && e->type() == QEvent::ContextMenu) {
        // A right click toggles the flight like a double click.
        ui::Guard([this] { DBGrid1DblClick(); });
        // The event counts as handled, so no further context menu processing follows.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Fills the lists, puts back the stored choices and loads the flights, in that order: an index can
// be set only once its list is filled, and the year must be known before VulVluchten runs.
void TfmPresJaaroverzicht::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a real opening refills the window. A restore by the window system would otherwise throw
    // away the results on screen.
    if (e->spontaneous()) return;
    // Off during the filling, so that a changed radio button does not start a build halfway.
    actief_ = false;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        if (fmHoofdScherm) setFont(fmHoofdScherm->font());
        const auto namen = reports::NiveauNamen(dm.tbEigenaar);
        // Remembered because clear() drops the index to -1.
        const int niv = cbVeldrinaxNiv->currentIndex();
        cbVeldrinaxNiv->clear();
        // Entry i holds level i + 1, which MaakOverzicht relies on when it turns the index back
        // into a level.
        for (int n = 1; n <= 16; ++n) cbVeldrinaxNiv->addItem(namen[size_t(n)]);
        cbVeldrinaxNiv->setCurrentIndex(niv >= 0 ? niv : 0);
        const int code = cbDuifcode->currentIndex();
        cbDuifcode->clear();
        // Entry 0 stands for all codes. The entries after it must begin with the code, since
        // MaakOverzicht takes the first character of the text.
        cbDuifcode->addItem(QStringLiteral("* - Alle duifcodes"));
        if (dm.tbDuifCods.Active()) {
            reports::BronUit uit(dm.dsDuifCods);
            db::Dataset& c = dm.tbDuifCods;
            for (c.First(); !c.Eof(); c.Next())
                cbDuifcode->addItem(c.FieldByName("DuifCode").AsString() + QStringLiteral(" - ") +
                                    c.FieldByName("Omschrijving").AsString());
            c.First();
        }
        cbDuifcode->setCurrentIndex(code >= 0 && code < cbDuifcode->count() ? code : 0);
        // MaakOverzicht writes these settings, so the choices of the last build take the place of
        // the positions remembered above.
        if (TSettingsFile* s = Instellingen()) {
            edJaar->setText(s->ReadString(kJaar));
            const int n = s->ReadInteger(kNiv);
            if (n < cbVeldrinaxNiv->count()) cbVeldrinaxNiv->setCurrentIndex(n);
            const int c = s->ReadInteger(kDuifcode);
            // An index past the end, for instance after the code list became shorter, is skipped
            // and the position set above stays.
            if (c < cbDuifcode->count()) cbDuifcode->setCurrentIndex(c);
            const int w = s->ReadInteger(kWeergave);
            // Item gives null for a button that is not there, such as a stored 2 in an edition
            // without "Coëfficiënt".
            if (rgWeergave->Item(w) && w != rgWeergave->ItemIndex()) {
                rgWeergave->SetItemIndex(w);
                // Only adapts the caption of the sorting; no build, since the flights are not
                // loaded yet.
                rgWeergaveClick(false);
            }
        }
        // With no year stored the current one is used, because VulVluchten rejects an empty year.
        if (edJaar->text().trimmed().isEmpty()) edJaar->setText(core::GetHuidigJaar());
        VulVluchten();
        ToonMaxVluchten();
        ZetKnoppen();
    });
    actief_ = true;
}

// Closing the window releases the work tables. The grid is detached before the flight table under
// it closes, and the results go first through SluitResultaten.
void TfmPresJaaroverzicht::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    actief_ = false;
    SluitResultaten();
    DBGrid1->SetDataSource(nullptr);
    tbTmpVluchten.Close();
    tbGrafiek.Close();
}

// Brings the window back to the state without results: both cursors closed, the grid without
// source and columns, and printing off. It is also called when nothing has been built yet, as on
// the first opening.
void TfmPresJaaroverzicht::SluitResultaten() {
    tbTmpLst2.Close();
    DBGrid2->SetDataSource(nullptr);
    DBGrid2->Model().SetColumns({});
    tbTmpLst.Close();
    bbAfdrukken->setEnabled(false);
    // Comes last, since it reads from tbTmpLst whether there are results.
    ZetKnoppen();
}

void TfmPresJaaroverzicht::WisResultaten() { SluitResultaten(); }

// Searching and drawing need at least one row, so an open but empty table also switches these
// buttons off. bbAfdrukken is not among them: SluitResultaten and MaakOverzicht switch it.
void TfmPresJaaroverzicht::ZetKnoppen() {
    const bool gevuld = tbTmpLst.Active() && !tbTmpLst.IsEmpty();
    for (QPushButton* b : {bbZoeken, bbGrafiek, bbGrafiek2, bbGrafiek3, bbGrafiek4}) b->setEnabled(gevuld);
}

void TfmPresJaaroverzicht::edJaarExit() {
    edJaar->setText(core::NormalizeJaar(edJaar->text()));
    VulVluchten();
}

// Loads the flights of the year in the field. The old results go first, as they belong to the
// previous flights.
void TfmPresJaaroverzicht::VulVluchten() {
    SluitResultaten();
    // The grid is detached while its table is refilled, and stays empty if the year turns out to
    // be invalid.
    DBGrid1->SetDataSource(nullptr);
    bool ok = false;
    const int jaar = edJaar->text().trimmed().toInt(&ok);
    // A text such as "20x5" does not convert. The flight table is then closed before the error is
    // thrown, so that no flights of an earlier year stay open under the wrong year.
    if (!ok) {
        tbTmpVluchten.Close();
        throw overview::OverzichtFout(QStringLiteral("Onjuiste waarde voor jaar"));
    }
    ui::Zandloper zandloper;
    // Besides filling the table, the call returns the entries for the quick selection box.
    const QStringList letters = overview::VulVluchten(core::DM->tbVluchten, tbTmpVluchten, jaar);
    DBGrid1->SetDataSource(&dsTmpVluchten);
    cbSelectie->clear();
    cbSelectie->addItems(letters);
    cbSelectie->setCurrentIndex(0);
    bbStartSelectie->setEnabled(true);
    TelVluchten();
}

// Counts the marked flights and refreshes the status bar with the same number, so a caller that
// checks a limit also brings the display up to date.
int TfmPresJaaroverzicht::TelVluchten() {
    const int n = overview::TelVluchten(tbTmpVluchten);
    lbStatus1->setText(QStringLiteral("Aantal vluchten geselecteerd: ") + QString::number(n));
    return n;
}

void TfmPresJaaroverzicht::DBGrid1DblClick() {
    if (!tbTmpVluchten.Active() || tbTmpVluchten.IsEmpty()) return;
    overview::WisselMarkering(tbTmpVluchten);
    // The results were built from the old marks, so they are cleared and the new count is shown.
    WisResultaten();
    TelVluchten();
}

void TfmPresJaaroverzicht::SnelSelecteren(bool aan) {
    WisResultaten();
    overview::SnelSelecteren(tbTmpVluchten, cbSelectie->currentText(), aan);
    TelVluchten();
}

// Names the second sorting after the chosen view: view 1 turns it into "Punten". showEvent passes
// false to change the caption without a build.
void TfmPresJaaroverzicht::rgWeergaveClick(bool bouwen) {
    static const QString tweede[] = {QStringLiteral("Prijzen"), QStringLiteral("Punten"), QStringLiteral("Coëff.")};
    const int w = rgWeergave->ItemIndex();
    // Keeps the index inside the three captions; no selection gives -1 and leaves the caption
    // alone.
    if (w >= 0 && w <= 2)
        if (QRadioButton* b = rgSortering->Item(1)) b->setText(tweede[w]);
    if (bouwen && actief_) StartSelectie();
}

void TfmPresJaaroverzicht::StartSelectie() {
    // This is the limit for building the overview. Printing has its own limit, which depends on
    // the font and is checked in DrukLijst.
    if (TelVluchten() > overview::kMaxVluchten) {
        ui::ShowMessage(QStringLiteral("Maximum aantal vluchten ") + QString::number(overview::kMaxVluchten));
        return;
    }
    MaakOverzicht();
}

// DrukLijst reads the limit back from this label, so the label must hold the bare number without
// any other text.
void TfmPresJaaroverzicht::ToonMaxVluchten() {
    lbMaxVlu->setText(QString::number(overview::MaxVluchten(cbLetterGrootte->currentIndex(), cbPerKoppel->isChecked())));
}

// Turns the choices on screen into an OverzichtKeuze, lets overview::MaakOverzicht fill the result
// tables and then sets up the grid from the column layout it returns. On failure the window stays
// without results.
void TfmPresJaaroverzicht::MaakOverzicht() {
    core::TDM& dm = *core::DM;
    // The choices are stored at each build, before it runs, so they are kept even if it fails.
    if (TSettingsFile* s = Instellingen()) {
        s->WriteString(kJaar, edJaar->text());
        s->WriteInteger(kNiv, cbVeldrinaxNiv->currentIndex());
        s->WriteInteger(kDuifcode, cbDuifcode->currentIndex());
        s->WriteInteger(kWeergave, rgWeergave->ItemIndex());
    }
    // The result tables must be closed, and the grid detached, before they are filled again.
    SluitResultaten();
    overview::OverzichtKeuze keuze;
    // List index 0 is level 1.
    keuze.niveau = cbVeldrinaxNiv->currentIndex() + 1;
    keuze.weergave = std::max(rgWeergave->ItemIndex(), 0);
    // Takes the code from the front of the entry: "3 - abc" gives "3". Entry 0 gives an empty
    // text, which stands for all codes.
    keuze.code = cbDuifcode->currentIndex() > 0 ? cbDuifcode->currentText().left(1) : QString();
    // Outside the Belgian editions the box is hidden, so 0 is passed whatever its index.
    keuze.getekende = IsBelgian(Editie()) ? std::max(cbGetekende->currentIndex(), 0) : 0;
    keuze.geslacht = std::max(rgGeslacht->ItemIndex(), 0);
    keuze.perKoppel = cbPerKoppel->isChecked();
    keuze.engels = Editie() == Edition::EN;
    // False only for a pair overview sorted by "Koppel"; a list of single birds is always put in
    // order of result.
    const bool rangorde = !keuze.perKoppel || rgSortering->ItemIndex() != 0;
    lbStatus2->setText(QStringLiteral("Aantal duiven: 0"));
    {
        ui::Zandloper zandloper;
        // These three stay in place until the end of the block, so for the whole build, including
        // the handling of an error.
        reports::BronUit uitVlucht(dsTmpVluchten);
        reports::BronUit uitPrest(dm.dsPrest);
        reports::BronUit uitDuif(dm.dsDuiven);
        try {
            overzicht_ = overview::MaakOverzicht(tbTmpVluchten, dm.tbPrest, dm.tbDuiven, tbTmpLst, tbGrafiek, keuze, rangorde,
                                                 [this](int n) {
                                                     lbStatus2->setText(QStringLiteral("Aantal duiven: ") + QString::number(n));
                                                     // The build keeps the event loop waiting, so the new
                                                     // count has to be painted here to be seen while it
                                                     // runs.
                                                     lbStatus2->repaint();
                                                 });
        } catch (...) {
            // After a failure the flight table goes back to its first row and the buttons follow
            // the state of tbTmpLst. Printing is still off from SluitResultaten, and the error
            // goes on to the caller.
            tbTmpVluchten.First();
            ZetKnoppen();
            throw;
        }
    }
    // The columns differ per build, as each chosen flight can add its own. They are set before the
    // data source is attached below, so the grid starts with the right layout.
    std::vector<ui::GridColumn> kolommen;
    for (const auto& [veld, titel] : overzicht_.GridKolommen()) kolommen.push_back({veld, titel, 0, true});
    DBGrid2->Model().SetColumns(kolommen);
    // Numbers line up on the right. A flight column is looked up with a test, because FindField
    // gives null when the table has no such field; the two totals after this loop are fetched
    // without one and so must exist.
    for (const overview::VluchtKolom& k : overzicht_.kolommen)
        if (db::Field* f = tbTmpLst.FindField(k.veld)) f->alignment = db::Alignment::Right;
    for (const char* v : {"Totaal", "PrKm"}) tbTmpLst.FieldByName(QLatin1String(v)).alignment = db::Alignment::Right;
    DBGrid2->SetDataSource(&dsTmpLst);
    tbTmpLst.First();
    tbTmpVluchten.First();
    // Printing is allowed after every completed build, even one without birds, unlike the buttons
    // set by ZetKnoppen.
    bbAfdrukken->setEnabled(true);
    ZetKnoppen();
}

void TfmPresJaaroverzicht::bbStamboomClick() {
    if (!tbTmpLst.Active() || tbTmpLst.IsEmpty()) return;
    const QString ring = tbTmpLst.FieldByName("DuifRing").AsString();
    // A bird is identified by its organisation, year and ring together. The pedigree window is not
    // given a ring below, so the bird has to be found first; a row without a ring is reported as
    // not found.
    if (ring.isEmpty() || !core::FindDuif(tbTmpLst.FieldByName("DuifOrgan").AsString(),
                                          tbTmpLst.FieldByName("DuifJaar").AsString(), ring)) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    if (!FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Lijst);
    ui::ShowModal(FrmSchermStam);
}

// Looks for the typed ring digits with the second cursor and moves the grid to each hit, until the
// user stops or no further hit is found.
void TfmPresJaaroverzicht::bbZoekenClick() {
    if (!tbTmpLst.Active() || tbTmpLst.IsEmpty() || !fmZoekInJaarPrest) return;
    const bool perPaar = overzicht_.perKoppel;
    tbTmpLst2.Close();
    // With the same index the second cursor walks in the order shown in the grid. It is closed
    // first and reopened, so that it also sees the rows of the latest build.
    tbTmpLst2.SetIndexName(tbTmpLst.IndexName());
    tbTmpLst2.Open();
    fmZoekInJaarPrest->SetOudersZoeken(perPaar);
    if (ui::ShowModal(fmZoekInJaarPrest) != ui::mrOk) return;
    const QString s = fmZoekInJaarPrest->edVerkortRingnummer->text();
    if (s.isEmpty()) return;
    // Parents can be searched only in a pair overview, and only when the second option is chosen.
    const bool ouders = perPaar && fmZoekInJaarPrest->rgZoekenNaar->ItemIndex() == 1;
    // begin is true in the first round only, which starts the search at the beginning; later
    // rounds go on from where tbTmpLst2 stands.
    for (bool begin = true;; begin = false) {
        if (!overview::ZoekVolgende(tbTmpLst2, s, ouders, begin)) {
            ui::ShowMessage(QStringLiteral("Niet gevonden"));
            return;
        }
        // The grid shows tbTmpLst, so the hit becomes visible only when that cursor follows the
        // searching one.
        tbTmpLst.GotoCurrent(tbTmpLst2);
        if (ui::MessageBox(QStringLiteral("Zoek volgende?"), QStringLiteral("Zoeken"), ui::Icon::Question,
                           ui::BtnYes | ui::BtnNo) != ui::mrYes)
            return;
        // Yes on the last row: the walk has nothing left to examine.
        if (tbTmpLst2.RecNo() >= tbTmpLst2.RecordCount()) return;
    }
}

// Sends the list to the printer, or with naarBestand collects its lines in regels_ for BewaarTekst
// to save.
void TfmPresJaaroverzicht::DrukLijst(bool naarBestand) {
    if (!tbTmpLst.Active()) return;
    const int gekozen = TelVluchten();
    // The number of flights that fits depends on the paper and the font, so a text file is not
    // held to it. With 30 in the label, the marked count is tested against 30.
    if (!naarBestand) {
        const QString fout = overview::PrintLimietFout(gekozen, lbMaxVlu->text().toInt());
        if (!fout.isEmpty()) throw overview::OverzichtFout(fout);
    }
    // The number of columns comes from the same layout as the grid, so paper and screen agree.
    core::TPagina pagina(1, int(overzicht_.GridKolommen().size()), overview::LijstLetterGrootte(cbLetterGrootte->currentIndex()), 3);
    reports::BronUit uit(dsTmpLst);
    overview::DrukLijst(pagina, tbTmpLst, overzicht_, edJaar->text(), naarBestand ? &regels_ : nullptr);
}

void TfmPresJaaroverzicht::BewaarTekst() {
    // Must come first, because it fills the lines that are saved next.
    DrukLijst(true);
    reports::BewaarRegels(this, regels_);
}

void TfmPresJaaroverzicht::bbAfdrukkenClick() {
    if (!fmPrinterInstellingen) return;
    // Prepares the shared print dialog before it is shown; the other callers of that dialog pass
    // their own number.
    fmPrinterInstellingen->Setup(18);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    if (fmPrinterInstellingen->AfdrukkenNaarBestand()) {
        BewaarTekst();
        return;
    }
    ui::Zandloper zandloper;
    DrukLijst(false);
}

QStringList TfmPresJaaroverzicht::EigenaarBlok() const {
    return overview::EigenaarBlok(core::DM->tbEigenaar, fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString());
}

// Collects the diagram from the three work tables and adds the heading texts from the window. The
// result is complete in itself, so PreviewDiagram can page through it and print it without reading
// the tables again.
overview::Diagram TfmPresJaaroverzicht::MaakDiagram(overview::DiagramSoort soort) {
    overview::Diagram d = overview::MaakDiagram(soort, tbTmpLst, tbTmpVluchten, tbGrafiek);
    d.jaar = edJaar->text();
    d.niveauNaam = cbVeldrinaxNiv->currentText();
    d.eigenaar = EigenaarBlok();
    return d;
}

void TfmPresJaaroverzicht::PreviewDiagram(overview::DiagramSoort soort) {
    if (!fmPreview || !tbTmpLst.Active()) return;
    const overview::Diagram d = MaakDiagram(soort);
    fmPreview->SetMode(35);
    int blad = 1;
    int keuze = 0;
    // Each request for another page closes the preview with its own result, after which the loop
    // draws that page and opens the preview again. With three pages, page 1 offers only "next",
    // page 2 both buttons and page 3 only "previous".
    for (;;) {
        {
            ui::Zandloper zandloper;
            // A fresh picture per page, so nothing of the previous page shows through. The canvas
            // is gone again before the preview opens.
            fmPreview->NewPicture(754, 1083);
            print::ImageCanvas canvas(fmPreview->Picture());
            overview::TekenDiagramBlad(canvas, d, blad, 754, 1083);
        }
        fmPreview->bbVolgendeBlad->setVisible(blad < d.AantalBladen());
        fmPreview->bbVorigeBlad->setVisible(blad > 1);
        keuze = ui::ShowModal(fmPreview);
        // The preview is shared with windows that show a single page and do not touch these
        // buttons, so they are hidden again after each showing.
        fmPreview->bbVolgendeBlad->setVisible(false);
        fmPreview->bbVorigeBlad->setVisible(false);
        // The page number is tested again here, so blad stays between 1 and the number of pages.
        if (keuze == TfmPreview::mrVolgendeBlad && blad < d.AantalBladen()) ++blad;
        else if (keuze == TfmPreview::mrVorigeBlad && blad > 1) --blad;
        else break;
    }
    if (keuze != TfmPreview::mrAfdrukken || !fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(34);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    ui::Zandloper zandloper;
    // Gets the whole diagram and not the page last shown.
    overview::DrukDiagram(d);
}

// Gathers everything for the sheet of the bird on the current row of tbTmpLst: the owner with
// telephone numbers, its results and the diary dates per lane. The caller must make sure there is
// a row.
overview::DuifBlad TfmPresJaaroverzicht::MaakBlad() {
    core::TDM& dm = *core::DM;
    overview::DuifBlad b;
    b.ring = tbTmpLst.FieldByName("Ringnummer").AsString();
    b.jaar = edJaar->text();
    b.niveauNaam = cbVeldrinaxNiv->currentText();
    b.eigenaar = EigenaarBlok();
    db::Dataset& e = dm.tbEigenaar;
    if (e.Active() && !e.IsEmpty()) {
        const QString tel1 = e.FieldByName("Telefoonnr1").AsString(), tel2 = e.FieldByName("Telefoonnr2").AsString();
        const QString fax = e.FieldByName("Faxnr").AsString();
        // The second telephone number appears only below a first one, indented by five spaces; the
        // fax line stands on its own.
        if (!tel1.isEmpty()) {
            b.eigenaar << QStringLiteral("Tel.: ") + tel1;
            if (!tel2.isEmpty()) b.eigenaar << QString(5, u' ') + tel2;
        }
        if (!fax.isEmpty()) b.eigenaar << QStringLiteral("Fax: ") + fax;
    }
    // The results are found by the ring number as the list shows it, whereas the diary below is
    // searched by organisation, ring and year separately.
    b.rijen = overview::BladRijen(tbGrafiek, b.ring);
    // Without the settings dialog the sheet keeps its default line colour and its lanes stay
    // unfilled.
    if (fmGrafiekInstellingen) {
        b.lijnKleur = fmGrafiekInstellingen->LijnKleur();
        const QString ring = tbTmpLst.FieldByName("DuifRing").AsString();
        for (int k = 0; k < 3; ++k) {
            const QString cat = fmGrafiekInstellingen->Categorie(k);
            // A list without a choice leaves its lane empty and the others do not move up: with
            // only the third category chosen, just lanen[2] is filled.
            if (cat.isEmpty()) continue;
            b.lanen[size_t(k)].titel = cat;
            b.lanen[size_t(k)].data =
                overview::DagboekData(dm.tbDiaryPg3, dm.tbDiary3, b.jaar.toInt(), tbTmpLst.FieldByName("DuifOrgan").AsString(), ring,
                                      tbTmpLst.FieldByName("DuifJaar").AsInteger(), cat, fmGrafiekInstellingen->CategorieSleutel(k));
        }
    }
    return b;
}

void TfmPresJaaroverzicht::PreviewGrafiek() {
    if (!fmPreview || !tbTmpLst.Active() || tbTmpLst.IsEmpty()) return;
    // Built once and used for both preview and print, so the paper shows the same bird as the
    // screen.
    const overview::DuifBlad b = MaakBlad();
    {
        ui::Zandloper zandloper;
        // A landscape page: the width and height of the diagram pages swapped.
        fmPreview->NewPicture(1083, 754);
        print::ImageCanvas canvas(fmPreview->Picture());
        overview::TekenBlad(canvas, b, 1083, 754);
    }
    fmPreview->SetMode(18);
    if (ui::ShowModal(fmPreview) != TfmPreview::mrAfdrukken || !fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(34);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    ui::Zandloper zandloper;
    print::Canvas& p = print::Printer();
    // Set before the document begins, since the page width and height read below depend on it.
    p.SetOrientation(print::Orientation::Landscape);
    p.BeginDoc(QStringLiteral("Veldrinax"));
    try {
        overview::TekenBlad(p, b, p.PageWidth(), p.PageHeight());
    } catch (...) {
        // A drawing that fails halfway is cancelled rather than printed in part, and the error
        // goes on to the caller.
        p.Abort();
        throw;
    }
    p.EndDoc();
}

// ---- Zoeken ringnummer ------------------------------------------------

TfmZoekInJaarPrest::TfmZoekInJaarPrest(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoekInJaarPrest"));
    setWindowTitle(QStringLiteral("Zoeken ringnummer"));
    edVerkortRingnummer = ui::Edit(this, QStringLiteral("edVerkortRingnummer"), 3, 50);
    rgZoekenNaar = new TRadioGroup(QStringLiteral("rgZoekenNaar"), QStringLiteral("Zoeken"), this);
    rgZoekenNaar->SetItems({QStringLiteral("Duif"), QStringLiteral("Vader / Moeder")});
    rgZoekenNaar->SetItemIndex(0);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    auto* l = new QGridLayout(this);
    l->addWidget(ui::Label(this, QStringLiteral("Verkort ringnummer"), QStringLiteral("lbVerkortRingnummer")), 0, 0);
    l->addWidget(edVerkortRingnummer, 0, 1);
    l->addWidget(rgZoekenNaar, 1, 0, 1, 2);
    l->addWidget(bbOK, 2, 1);
    connect(bbOK, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
    // Typing the third character accepts the dialog without a press on OK. Text set from code is
    // ignored, as the field must have the focus.
    connect(edVerkortRingnummer, &QLineEdit::textChanged, this, [this] {
        if (edVerkortRingnummer->hasFocus() && edVerkortRingnummer->text().size() == 3) done(ui::mrOk);
    });
}

// Offers the choice between bird and parents for a pair overview only. When it is hidden it also
// returns to "Duif", so that an earlier choice does not linger unseen.
void TfmZoekInJaarPrest::SetOudersZoeken(bool ouders) {
    rgZoekenNaar->setVisible(ouders);
    if (!ouders) rgZoekenNaar->SetItemIndex(0);
}

void TfmZoekInJaarPrest::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A number that is half typed survives a minimise and restore.
    if (e->spontaneous()) return;
    // Cleared on opening and not on closing, because bbZoekenClick reads the text after the dialog
    // has closed.
    edVerkortRingnummer->clear();
    edVerkortRingnummer->setFocus();
}
