/*
 * Runs the diary window: month grid and filter choices on the left, entries and editors in the
 * middle, the birds of the current entry on the right. Changes of date, month or filter end in
 * ToonMaand, which saves a pending edit, rebuilds the filter and redraws the grid. Data events on
 * dsDiary lead to Gewijzigd, which updates the controls that are not bound to the table. Work done
 * through the second cursors tbDiary4 and tbDiaryPg2 is followed by Herlees, which makes the
 * visible tables read again.
 */
#include "diary/forms/DagboekVenster.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/Diensten.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "breeding/forms/KweekVormHulp.h"
#include "core/forms/Preview.h"
#include "diary/Kalender.h"
#include "diary/forms/CatOnd.h"
#include "diary/forms/DagbSel.h"
#include "diary/forms/DagbVerpl.h"
#include "diary/forms/MaandRooster.h"
#include "diary/forms/RijkeTekst.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/Printer.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmDagboek* fmDagboek = nullptr;

namespace {

// These shortcuts go straight through core::DM, so they may be used only while the data module
// exists.
db::Dataset& Diary() { return core::DM->tbDiary; }
db::Dataset& DiaryPg() { return core::DM->tbDiaryPg; }

// f is copied into the connection and runs long after this call, so it must not capture locals by
// reference. The lambda also drops the checked flag of the signal, so f needs no parameter.
template <class F>
void Klik(QPushButton* knop, QObject* context, F f) {
    QObject::connect(knop, &QPushButton::clicked, context, [f] { ui::Guard(f); });
}

template <class F>
void Kies(QAction* actie, QObject* context, F f) {
    QObject::connect(actie, &QAction::triggered, context, [f] { ui::Guard(f); });
}

}  // namespace

// Builds the controls without data, since the tables may still be closed; OpenTabellen binds them
// later. The editors and bird buttons start disabled until there is a current entry.
TfmDagboek::TfmDagboek(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDagboek"));
    setWindowTitle(QStringLiteral("Dagboek"));

    // ---- Left: the month grid and the choices
    lbDatum = ui::Label(this, QStringLiteral("Datum"), QStringLiteral("lbDatum"));
    edDagboekDatum = ui::Edit(this, QStringLiteral("edDagboekDatum"), 10, 110);
    edDagboekDatum->setReadOnly(true);
    edDagboekDatum->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; font-weight: bold; }"));
    StringGrid1 = new TMaandRooster(this, QStringLiteral("StringGrid1"));
    bbVandaag = ui::Knop(this, QStringLiteral("bbVandaag"), QStringLiteral("Vandaag"));
    keuze = new TMaandKeuze(this, true);
    auto* gbWeergave = ui::Groep(this, QStringLiteral("gbWeergave"), QStringLiteral("Weergave"));
    cbDagSelectie = ui::Named<QComboBox>(gbWeergave, QStringLiteral("cbDagSelectie"));
    // ToonMaand casts the index to diary::Periode, so the order of these items must follow that
    // enumeration.
    cbDagSelectie->addItems({QStringLiteral("Dag"), QStringLiteral("Week"), QStringLiteral("Maand")});
    cbStatusSelectie = ui::Named<QComboBox>(gbWeergave, QStringLiteral("cbStatusSelectie"));
    // Indexes 0 and 1 match the Status values that dbrgStatus writes; 2 asks for every status.
    cbStatusSelectie->addItems({QStringLiteral("Openstaand"), QStringLiteral("Voltooid"), QStringLiteral("Alle")});
    cbCategorieFilter = ui::Named<QComboBox>(gbWeergave, QStringLiteral("cbCategorieFilter"));
    auto* weergave = new QGridLayout(gbWeergave);
    weergave->addWidget(ui::Label(gbWeergave, QStringLiteral("Periode"), QStringLiteral("lbPeriode")), 0, 0);
    weergave->addWidget(cbDagSelectie, 0, 1);
    weergave->addWidget(ui::Label(gbWeergave, QStringLiteral("Status"), QStringLiteral("lbStatus")), 1, 0);
    weergave->addWidget(cbStatusSelectie, 1, 1);
    weergave->addWidget(ui::Label(gbWeergave, QStringLiteral("Categorie"), QStringLiteral("lbCategorie")), 2, 0);
    weergave->addWidget(cbCategorieFilter, 2, 1);
    auto* links = new QVBoxLayout;
    auto* datumRij = new QHBoxLayout;
    datumRij->addWidget(lbDatum);
    datumRij->addWidget(edDagboekDatum);
    links->addLayout(datumRij);
    links->addWidget(StringGrid1);
    links->addWidget(bbVandaag);
    links->addWidget(keuze);
    links->addWidget(gbWeergave);
    bbMaandOverzicht = ui::Knop(this, QStringLiteral("bbMaandOverzicht"), QStringLiteral("Maand kalender"));
    bbWeekKalender = ui::Knop(this, QStringLiteral("bbWeekKalender"), QStringLiteral("Week kalender"));
    links->addWidget(bbMaandOverzicht);
    links->addWidget(bbWeekKalender);
    links->addStretch();

    // ---- Middle: the entries and the editors
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Toevoegen"), QStringLiteral("Handeling toevoegen"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Verwijderen"), QStringLiteral("Handeling verwijderen"));
    bbOpslaan = ui::Knop(this, QStringLiteral("bbOpslaan"), QStringLiteral("Opslaan"), QStringLiteral("Handeling opslaan"));
    DBGrid2 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid2"));
    DBGrid2->AddColumn(QStringLiteral("DagboekDatum"), QStringLiteral("Datum"));
    DBGrid2->AddColumn(QStringLiteral("Handeling"), QStringLiteral("Handeling"), 250);
    DBGrid2->AddColumn(QStringLiteral("StatusDisp"), QStringLiteral("Status"));
    DBGrid2->setStyleSheet(QStringLiteral("QTableView { background: rgb(216, 228, 248); }"));
    dbeHandeling = ui::Named<ui::DBEdit>(this, QStringLiteral("dbeHandeling"));
    dbeHandeling->setMaxLength(50);
    dbeHandeling->setStyleSheet(QStringLiteral("QLineEdit { color: blue; font-weight: bold; }"));
    cbCategorie = ui::Named<QComboBox>(this, QStringLiteral("cbCategorie"));
    dbrgStatus = new TRadioGroup(QStringLiteral("dbrgStatus"), QStringLiteral("Status"), this);
    dbrgStatus->SetItems({QStringLiteral("Openstaand"), QStringLiteral("Voltooid")});
    richedOmschrijving = ui::Named<TRijkeEdit>(this, QStringLiteral("richedOmschrijving"));
    richedOmschrijving->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* midden = new QVBoxLayout;
    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {bbToevoegen, bbVerwijderen, bbOpslaan}) knoppen->addWidget(b);
    knoppen->addStretch();
    midden->addLayout(knoppen);
    midden->addWidget(DBGrid2, 2);
    auto* editors = new QGridLayout;
    editors->addWidget(ui::Label(this, QStringLiteral("Handeling"), QStringLiteral("lbHandeling")), 0, 0);
    editors->addWidget(dbeHandeling, 0, 1);
    editors->addWidget(ui::Label(this, QStringLiteral("Categorie"), QStringLiteral("lbCategorie2")), 1, 0);
    editors->addWidget(cbCategorie, 1, 1);
    editors->addWidget(dbrgStatus, 2, 1);
    editors->addWidget(ui::Label(this, QStringLiteral("Omschrijving"), QStringLiteral("lbOmschrijving")), 3, 0, Qt::AlignTop);
    editors->addWidget(richedOmschrijving, 3, 1);
    midden->addLayout(editors, 3);

    // ---- Right: the birds of the entry
    bbDuifToevoegen = ui::Knop(this, QStringLiteral("bbDuifToevoegen"), QStringLiteral("+"), QStringLiteral("Duif aan selectie toevoegen"));
    bbDuifVerwijderen = ui::Knop(this, QStringLiteral("bbDuifVerwijderen"), QStringLiteral("-"), QStringLiteral("Duif verwijderen uit selectie"));
    bbVerwijderAlleDuiven = ui::Knop(this, QStringLiteral("bbVerwijderAlleDuiven"), QStringLiteral("Selectie leegmaken"));
    bbSelectieToevoegen = ui::Knop(this, QStringLiteral("bbSelectieToevoegen"), QStringLiteral("Selectie toevoegen"));
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("DuifRingTot"), QStringLiteral("Duiven"));
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { background: rgb(255, 252, 193); }"));
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(ui::Label(this, QStringLiteral("Duiven"), QStringLiteral("lbDuiven")));
    auto* duifKnoppen = new QHBoxLayout;
    duifKnoppen->addWidget(bbDuifToevoegen);
    duifKnoppen->addWidget(bbDuifVerwijderen);
    rechts->addLayout(duifKnoppen);
    rechts->addWidget(DBGrid1, 1);
    rechts->addWidget(bbVerwijderAlleDuiven);
    rechts->addWidget(bbSelectieToevoegen);

    // ---- Menu, popup menu and status bar
    auto* menuBalk = new QMenuBar(this);
    mnBewerken = menuBalk->addMenu(QStringLiteral("Bewerken"));
    mnBewerken->setObjectName(QStringLiteral("mnBewerken"));
    mnHandelingVerplaatsen = mnBewerken->addAction(QStringLiteral("Handeling verplaatsen"));
    mnHandelingVerplaatsen->setObjectName(QStringLiteral("mnHandelingVerplaatsen"));
    mnHandelingCopieren = mnBewerken->addAction(QStringLiteral("Handeling copi\u00ebren"));
    mnHandelingCopieren->setObjectName(QStringLiteral("mnHandelingCopieren"));
    pmHandelingVerplaatsen = new QAction(QStringLiteral("Handeling verplaatsen"), DBGrid2);
    pmHandelingVerplaatsen->setObjectName(QStringLiteral("pmHandelingVerplaatsen"));
    pmHandelingCopieren = new QAction(QStringLiteral("Handeling copi\u00ebren"), DBGrid2);
    pmHandelingCopieren->setObjectName(QStringLiteral("pmHandelingCopieren"));
    DBGrid2->addAction(pmHandelingVerplaatsen);
    DBGrid2->addAction(pmHandelingCopieren);
    // With this policy Qt builds the popup menu from the grid's own actions. They are separate
    // objects from those in the menu bar, so both pairs have to be connected and enabled.
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* vorm = new QVBoxLayout(this);
    vorm->setMenuBar(menuBalk);
    auto* kolommen = new QHBoxLayout;
    kolommen->addLayout(links);
    kolommen->addLayout(midden, 1);
    kolommen->addLayout(rechts);
    vorm->addLayout(kolommen, 1);
    vorm->addWidget(StatusBar1);
    resize(1000, 640);

    // ---- Bindings and handlers
    omschrijvingLink_ = std::make_unique<TRijkeTekstLink>(richedOmschrijving);
    // The grid gives only a day number. Year and month come from keuze, which GaNaarDatum sets to
    // the month it shows.
    connect(StringGrid1, &TMaandRooster::DagGekozen, this,
            [this](int dag) { ui::Guard([&] { GaNaarDatum(QDate(keuze->Jaar(), keuze->Maand(), dag)); }); });
    // keuze already stands on the new month here, so ToonMaand is called directly and the
    // remembered day is kept as far as the month allows.
    connect(keuze, &TMaandKeuze::Tonen, this, [this](int j, int m) { ToonMaand(j, m); });
    Klik(bbVandaag, this, [this] { GaNaarDatum(Clock::Today()); });
    // activated fires only when the user picks an item, so the setCurrentIndex calls in this class
    // do not start another filter pass.
    for (QComboBox* c : {cbDagSelectie, cbStatusSelectie, cbCategorieFilter})
        connect(c, &QComboBox::activated, this, [this] { ui::Guard([this] { ToonMaand(kalenderJaar_, kalenderMaand_); }); });
    Klik(bbMaandOverzicht, this, [this] { KalenderVoorbeeld(0); });
    Klik(bbWeekKalender, this, [this] { KalenderVoorbeeld(1); });
    Klik(bbToevoegen, this, [this] { NieuweHandeling(); });
    Klik(bbOpslaan, this, [this] { Opslaan(); });
    Klik(bbVerwijderen, this, [this] { Verwijderen(); });
    connect(cbCategorie, &QComboBox::activated, this, [this](int i) { ui::Guard([&] { CategorieGekozen(i); }); });
    connect(dbrgStatus, &TRadioGroup::Clicked, this, [this](int i) {
        ui::Guard([&] {
            db::Dataset& d = Diary();
            if (laden_ || !d.Active() || !Huidige().Geldig()) return;
            // The new status goes into the record buffer only. Opslaan, ToonMaand or FormClose
            // posts it later.
            if (!d.Editing()) d.Edit();
            d.FieldByName(QStringLiteral("Status")).SetAsInteger(i);
        });
    });
    Klik(bbDuifToevoegen, this, [this] { DuifToevoegen(); });
    Klik(bbDuifVerwijderen, this, [this] { DuifVerwijderen(); });
    Klik(bbVerwijderAlleDuiven, this, [this] { AlleDuivenVerwijderen(); });
    Klik(bbSelectieToevoegen, this, [this] { SelectieToevoegen(); });
    for (QAction* a : {mnHandelingVerplaatsen, pmHandelingVerplaatsen}) Kies(a, this, [this] { HandelingVerplaatsen(); });
    for (QAction* a : {mnHandelingCopieren, pmHandelingCopieren}) Kies(a, this, [this] { HandelingCopieren(); });
    if (core::DM)
        luister_ = core::DM->dsDiary.Listen([this](db::DataEvent e, db::Field*) {
            // After a detach the handle no longer counts, and clearing it makes the destructor
            // skip Unlisten.
            if (e == db::DataEvent::Detach) luister_ = 0;
            if (e == db::DataEvent::UpdateData || e == db::DataEvent::Detach) return;
            ui::Guard([this] { Gewijzigd(); });
        });
    core::KoppelHelp(this, 2040);
    SetBewerkbaar(false);
}

TfmDagboek::~TfmDagboek() {
    // The listener holds a pointer to this form, so it has to be removed before the form goes. The
    // handle is 0 when the data module did not exist at construction or the source has detached.
    if (core::DM && luister_) core::DM->dsDiary.Unlisten(luister_);
}

// ---- Opening and closing -----------------------------------------------------------------

void TfmDagboek::OpenTabellen() {
    core::TDM& dm = *core::DM;
    // Tables that are already open are left alone, so repeated calls do not disturb their cursors.
    for (db::Dataset* ds : {&dm.tbDiary, &dm.tbDiaryPg, &dm.tbDiary4, &dm.tbDiaryPg2, &dm.tbDiaryCat})
        if (!ds->Active()) ds->Open();
    // The source of DBGrid2 stands for the whole set of bindings: they are made together, the
    // first time, after the tables are open.
    if (DBGrid2->Model().DataSource() != &dm.dsDiary) {
        DBGrid2->SetDataSource(&dm.dsDiary);
        DBGrid1->SetDataSource(&dm.dsDiaryPg);
        dbeHandeling->SetDataSource(&dm.dsDiary);
        dbeHandeling->SetDataField(QStringLiteral("Handeling"));
        omschrijvingLink_->SetDataSource(&dm.dsDiary);
        omschrijvingLink_->SetDataField(QStringLiteral("Omschrijving"));
    }
}

// Brings the window to a date and status and, when asked, to one entry and one bird. Number 0
// searches for no entry and lands on the first one; an empty ring leaves the bird list where it
// is.
void TfmDagboek::ShowHandeling(int nr, int duifJaar, const QDate& datum, const QString& duifOrgan,
                               const QString& duifRing, int statusIndex) {
    OpenTabellen();
    // Remembered because FormActivate sets the box once more when the window is shown.
    statusKeuze_ = statusIndex;
    cbStatusSelectie->setCurrentIndex(statusIndex);
    // Refilling puts the category filter back to all categories. It has to come before
    // GaNaarDatum, which reads that choice for the filter; an earlier category could otherwise
    // keep the wanted entry out of the list.
    VulCategorieen();
    GaNaarDatum(datum.isValid() ? datum : Clock::Today());
    db::Dataset& d = Diary();
    // The search comes after GaNaarDatum, because the filter set there decides which entries the
    // list holds.
    const bool gevonden = nr != 0 && d.Locate(QStringLiteral("DagboekDatum;DagVolgnummer"), {datum, nr});
    if (!gevonden) d.First();
    if (gevonden && !duifRing.isEmpty()) {
        if (!DiaryPg().Locate(QStringLiteral("DuifJaar;DuifOrgan;DuifRing"), {duifJaar, duifOrgan, duifRing}))
            DiaryPg().First();
    }
    Gewijzigd();
}

void TfmDagboek::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show by the window system, such as a restore, is skipped; it would put the category box
    // back to all categories while the list stayed filtered.
    if (!e->spontaneous()) ui::Guard([this] { FormActivate(); });
}

// Does not filter the list itself. ShowHandeling has done that just before, and this brings the
// status and category boxes in line with it.
void TfmDagboek::FormActivate() {
    if (!core::DM) return;
    OpenTabellen();
    cbStatusSelectie->setCurrentIndex(statusKeuze_);
    VulCategorieen();
    ControleerBewerkbaar();
}

void TfmDagboek::done(int r) {
    // QDialog ends OK, Escape and the close button in done, so the closing work runs whichever way
    // the window is left.
    ui::Guard([this] { FormClose(); });
    QDialog::done(r);
}

void TfmDagboek::FormClose() {
    if (!core::DM) return;
    db::Dataset& d = Diary();
    // A pending edit is saved on closing, not dropped.
    if (d.Active() && d.Editing()) d.Post();
    if (d.Active()) {
        // tbDiary belongs to the shared data module, so the window takes its filter off again.
        // ToonMaand sets a new one at the next opening.
        d.SetFilter(db::Filter());
        d.SetFiltered(false);
    }
    DBGrid2->setFocus();
    // The service filters tbDiary5 again, the table behind the open entries in the main window,
    // now that entries may have changed. It may not be installed, hence the test.
    if (auto& filter = core::GetDiensten().setFilterOpenstaand) filter();
}

// ---- The month and the list ---------------------------------------------------------------

void TfmDagboek::GaNaarDatum(const QDate& d) {
    // An invalid date leaves the window where it is.
    if (!d.isValid()) return;
    kalenderJaar_ = d.year();
    kalenderMaand_ = d.month();
    kalenderDag_ = d.day();
    // keuze must follow, because a click in the grid builds its date from the year and month
    // there.
    keuze->Zet(kalenderJaar_, kalenderMaand_);
    ToonMaand(kalenderJaar_, kalenderMaand_);
}

// Cuts the remembered day to the length of the month and stores the result, which is why it is not
// const. From 31 March a step to April gives 30, and going on to May keeps 30.
QDate TfmDagboek::GetDatum() {
    kalenderDag_ = std::min(kalenderDag_, diary::AantalDagen(kalenderJaar_, kalenderMaand_));
    return QDate(kalenderJaar_, kalenderMaand_, kalenderDag_);
}

// The one place that builds filter_. It takes the choices from the boxes as they stand, so code
// that changes a box must call this to make the list follow.
void TfmDagboek::ToonMaand(int jaar, int maand) {
    OpenTabellen();
    db::Dataset& d = Diary();
    // A pending edit is saved before the list changes under it.
    if (d.Editing()) d.Post();
    // These are stored before GetDatum is called, which reads them to fit the day to the new
    // month.
    kalenderJaar_ = jaar;
    kalenderMaand_ = maand;
    const QDate dag = GetDatum();
    diary::Keuze k;
    k.status = cbStatusSelectie->currentIndex();
    // The chosen category's key as stored, whatever rule made it.
    k.categorieSleutel = cbCategorieFilter->currentIndex() > 0 ? cbCategorieFilter->currentData().toString() : QString();
    // A combo box without a selection gives -1, which max turns into 0, the first period.
    k.periode = diary::Periode(std::max(0, cbDagSelectie->currentIndex()));
    k.dag = dag;
    k.jaar = jaar;
    k.maand = maand;
    // Kept as a member because the calendars use its basis and weekBegin later. They therefore
    // show the choices of the last call here.
    filter_ = diary::BouwFilter(k);
    edDagboekDatum->setText(dag.toString(QStringLiteral("dd/MM/yyyy")));
    d.SetFilter(filter_.filter);
    d.SetFiltered(true);
    // The marks are gathered through tbDiary4, so the cursor of the visible list stays where it
    // is. They use filter_.basis with the year and month, not the filter of the list itself.
    StringGrid1->SetMarkering(diary::MarkeerDagen(core::DM->tbDiary4, filter_.basis, jaar, maand));
    StringGrid1->SetGekozenDag(kalenderDag_);
    StringGrid1->VulKalender(jaar, maand);
    Gewijzigd();
}

const std::array<bool, 32>& TfmDagboek::DagMarkering() const { return StringGrid1->Markering(); }

diary::Sleutel TfmDagboek::Huidige() const {
    if (!core::DM) return {};
    db::Dataset& d = core::DM->tbDiary;
    // A record being inserted has a key even when the list is still empty, so the insert state is
    // tested before IsEmpty. Without an entry the result is an empty key.
    if (!d.Active() || (d.State() != db::DsState::Insert && d.IsEmpty())) return {};
    return {d.FieldByName(QStringLiteral("DagboekDatum")).AsDate(), d.FieldByName(QStringLiteral("DagVolgnummer")).AsInteger()};
}

// Runs on nearly every data event. The status is reloaded each time, since it can change within
// one entry; the bird count and the enabling follow only when another entry has become current.
void TfmDagboek::Gewijzigd() {
    LaadStatus();
    const diary::Sleutel s = Huidige();
    if (s == laatste_) return;
    // Stored before the calls below, so an event for the same entry that arrives meanwhile stops
    // at the test above.
    laatste_ = s;
    ToonAantalDuiven();
    ControleerBewerkbaar();
}

void TfmDagboek::LaadStatus() {
    // While laden_ is set the Clicked handler ignores the change, so merely showing a record does
    // not put it into edit mode.
    laden_ = true;
    const diary::Sleutel s = Huidige();
    // Only the value 1 shows as Voltooid. Other values, and the absence of an entry, show as
    // Openstaand.
    dbrgStatus->SetItemIndex(s.Geldig() && Diary().FieldByName(QStringLiteral("Status")).AsInteger() == 1 ? 1 : 0);
    laden_ = false;
}

void TfmDagboek::ControleerBewerkbaar() { SetBewerkbaar(Huidige().Geldig()); }

// Switches everything that needs a current entry. Toevoegen, Opslaan and Verwijderen stay enabled,
// because they test the state of the table themselves.
void TfmDagboek::SetBewerkbaar(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{dbeHandeling, cbCategorie, dbrgStatus, richedOmschrijving,
                                                      bbSelectieToevoegen, bbVerwijderAlleDuiven, bbDuifToevoegen,
                                                      bbDuifVerwijderen})
        w->setEnabled(on);
    for (QAction* a : {mnHandelingVerplaatsen, mnHandelingCopieren, pmHandelingVerplaatsen, pmHandelingCopieren})
        a->setEnabled(on);
    // cbCategorie is not bound to the table, so a change of entry reaches it through this call.
    ToonCategorie();
}

void TfmDagboek::ToonAantalDuiven() {
    const bool geldig = Huidige().Geldig();
    // DiaryPg() is reached only with a valid key, which Huidige() never gives without a data
    // module.
    StatusBar1->showMessage(QString::number(geldig && DiaryPg().Active() ? DiaryPg().RecordCount() : 0));
}

// Makes the visible tables read again after work through other cursors and returns to the given
// entry. An empty key skips the search.
void TfmDagboek::Herlees(const diary::Sleutel& op) {
    db::Dataset& d = Diary();
    d.Refresh();
    if (op.Geldig()) d.Locate(QStringLiteral("DagboekDatum;DagVolgnummer"), {op.datum, op.nr});
    DiaryPg().Refresh();
    DiaryPg().First();
    // Forgetting the last key makes Gewijzigd do its full work for the current entry. The key may
    // be the same as before while the number of birds has changed.
    laatste_ = {};
    Gewijzigd();
}

// ---- Entries ------------------------------------------------------------------------------

void TfmDagboek::NieuweHandeling() {
    OpenTabellen();
    db::Dataset& d = Diary();
    const QDate dag = GetDatum();
    // Only an edit is posted here. An insert already under way is kept and gets its key below,
    // together with whatever was typed into it.
    if (d.State() == db::DsState::Edit) d.Post();
    // The number belongs to the date on which the grid stands; the two together form the key of
    // the entry.
    const int n = diary::VolgendVolgnummer(core::DM->tbDiary4, core::DM->tbDiaryPg2, dag);
    if (d.State() != db::DsState::Insert) d.Insert();
    d.FieldByName(QStringLiteral("DagboekDatum")).SetAsDate(dag);
    d.FieldByName(QStringLiteral("DagVolgnummer")).SetAsInteger(n);
    d.FieldByName(QStringLiteral("Status")).SetAsInteger(0);
    // Posted at once, because Herlees below finds the entry by its stored key.
    d.Post();
    // Every status shows, so the new entry is in the list at once.
    cbStatusSelectie->setCurrentIndex(2);
    // Setting the box from code does not fire activated, so the filter has to be rebuilt by this
    // call.
    ToonMaand(kalenderJaar_, kalenderMaand_);
    // The new filter may leave the cursor on another entry; this moves it to the new one.
    Herlees({dag, n});
    SetBewerkbaar(true);
    dbeHandeling->setFocus();
}

void TfmDagboek::Opslaan() {
    db::Dataset& d = Diary();
    // Without a pending edit or insert nothing happens, so the bird, move and copy actions can
    // call this first to have the entry stored before other cursors work on its key.
    if (d.Active() && d.Editing()) d.Post();
}

void TfmDagboek::Verwijderen() {
    OpenTabellen();
    db::Dataset& d = Diary();
    // An entry that was not stored yet is dropped without a question, as there is nothing to
    // delete.
    if (d.State() == db::DsState::Insert) {
        d.Cancel();
        return;
    }
    if (d.IsEmpty()) return;
    // The key is taken before the question, so the deletion and the return to the date do not
    // depend on where the cursor ends up.
    const diary::Sleutel s = Huidige();
    const QString tekst = QLatin1Char('"') + d.FieldByName(QStringLiteral("Handeling")).AsString() +
                          QStringLiteral("\"\r\rHandeling verwijderen");
    if (ui::MessageBox(tekst, QStringLiteral("Handeling verwijderen"), ui::Icon::None, ui::BtnYes | ui::BtnNo) == ui::mrYes) {
        // Pending changes to an entry about to disappear are dropped, not posted.
        if (d.Editing()) d.Cancel();
        // Birds and entry are removed within one transaction that ends at Commit. The birds go
        // first, so none of them refers to an entry that is already gone.
        db::Transaction t({&d, &core::DM->tbDiaryPg2});
        diary::VerwijderAlleDuiven(core::DM->tbDiaryPg2, s);
        // Looked up by key once more, so that Delete cannot hit another entry if the cursor has
        // moved.
        if (d.Locate(QStringLiteral("DagboekDatum;DagVolgnummer"), {s.datum, s.nr})) d.Delete();
        t.Commit();
    }
    // This also runs after No, and ToonMaand then saves an edit that was still pending.
    GaNaarDatum(s.datum);
    Herlees({});
}

// ---- Categories ---------------------------------------------------------------------------

void TfmDagboek::VulCategorieen() {
    // The signals of both boxes stay off until the end of the method, so no change is reported
    // while they are half filled.
    const QSignalBlocker a(cbCategorie), b(cbCategorieFilter);
    cbCategorie->clear();
    cbCategorieFilter->clear();
    categorieSleutels_.clear();
    cbCategorie->addItems({QStringLiteral(" "), QStringLiteral("<Nieuwe categorie>")});
    // categorieSleutels_ runs parallel to cbCategorie: two fixed rows, then the stored categories
    // from index 2. Adding a row to one means adding it to the other. The filter box has a single
    // fixed row and carries its keys as item data instead.
    categorieSleutels_ << QStringLiteral(" ") << QStringLiteral("<Nieuwe categorie>");
    cbCategorieFilter->addItem(QStringLiteral("Alle categorie\u00ebn"));
    if (core::DM) {
        db::Dataset& cat = core::DM->tbDiaryCat;
        if (!cat.Active()) cat.Open();
        for (cat.First(); !cat.Eof(); cat.Next()) {
            const QString naam = cat.FieldByName(QStringLiteral("CategorieWeergave")).AsString();
            const QString sleutel = cat.FieldByName(QStringLiteral("CategorieSleutel")).AsString();
            cbCategorie->addItem(naam);
            categorieSleutels_ << sleutel;
            cbCategorieFilter->addItem(naam, sleutel);
        }
    }
    // The filter box goes back to all categories at every refill; the list follows at the next
    // ToonMaand.
    cbCategorieFilter->setCurrentIndex(0);
    ToonCategorie();
}

void TfmDagboek::ToonCategorie() {
    const QSignalBlocker blok(cbCategorie);
    int index = 0;
    if (Huidige().Geldig()) {
        const QString sleutel = Diary().FieldByName(QStringLiteral("CategorieSleutel")).AsString();
        const int i = categorieSleutels_.indexOf(sleutel);
        // A key that is not in the list shows as the blank row 0, just as no entry does. The
        // record itself is not changed by this.
        if (i >= 0) index = i;
    }
    cbCategorie->setCurrentIndex(index);
}

void TfmDagboek::CategorieGekozen(int index) {
    db::Dataset& d = Diary();
    if (!Huidige().Geldig() || index < 0 || index >= categorieSleutels_.size()) return;
    // Row 1 asks for a new category. A cancelled question or a name that exists already leaves the
    // entry as it was.
    if (index == 1) {
        QString naam;
        if (VraagCategorie(0, naam)) {
            const auto uitkomst = diary::CategorieToevoegen(core::DM->tbDiaryCat, naam);
            if (uitkomst == diary::CategorieUitkomst::Bestaat) MeldCategorieBestaat();
            if (uitkomst == diary::CategorieUitkomst::Gedaan) {
                // The list is refilled before the new key is set, so that ToonCategorie below
                // finds its row.
                VulCategorieen();
                if (!d.Editing()) d.Edit();
                d.FieldByName(QStringLiteral("CategorieSleutel")).SetAsString(diary::CategorieSleutel(naam));
            }
        }
        // Whatever the outcome, the box must leave the row for a new category and show the key in
        // the record again.
        ToonCategorie();
        return;
    }
    if (!d.Editing()) d.Edit();
    // For row 0 the stored key is a single space, the text kept for it in categorieSleutels_.
    d.FieldByName(QStringLiteral("CategorieSleutel")).SetAsString(categorieSleutels_[index]);
}

// ---- Birds --------------------------------------------------------------------------------

void TfmDagboek::DuifToevoegen() {
    const diary::Sleutel s = Huidige();
    if (!s.Geldig()) return;
    // The entry is stored before a bird is attached to its key.
    Opslaan();
    diary::Duif duif;
    // Without an installed search this counts as cancelled. The local keuze hides the month
    // chooser of the same name within this method.
    const int keuze = ZoekDuif ? ZoekDuif(duif) : -1;
    if (keuze == 0) ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
    if (keuze == 1) diary::VoegDuifToe(core::DM->tbDiaryPg2, s, duif);
    // Runs after cancelling as well; the key taken at the start brings the list back to the same
    // entry.
    Herlees(s);
}

void TfmDagboek::DuifVerwijderen() {
    db::Dataset& pg = DiaryPg();
    if (!Huidige().Geldig() || pg.IsEmpty()) return;
    const QString ring = core::RingToText(pg.FieldByName(QStringLiteral("DuifOrgan")).AsString(),
                                          pg.FieldByName(QStringLiteral("DuifJaar")).AsString(),
                                          pg.FieldByName(QStringLiteral("DuifRing")).AsString());
    if (ui::MessageBox(ring + QStringLiteral("\r\rDuif verwijderen uit selectie"), QStringLiteral("Duif verwijderen uit selectie"),
                       ui::Icon::None, ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    // This deletes from the visible table itself, so no Herlees is needed. The entry keeps its
    // key, which means Gewijzigd would not count again; the number is therefore updated by hand.
    pg.Delete();
    ToonAantalDuiven();
}

void TfmDagboek::AlleDuivenVerwijderen() {
    const diary::Sleutel s = Huidige();
    if (!s.Geldig()) return;
    const QString vraag = QStringLiteral("Alle duiven voor deze handeling verwijderen");
    // Asked before Opslaan, so that No leaves a pending edit untouched.
    if (ui::MessageBox(vraag, vraag, ui::Icon::None, ui::BtnYes | ui::BtnNo) != ui::mrYes) return;
    Opslaan();
    diary::VerwijderAlleDuiven(core::DM->tbDiaryPg2, s);
    Herlees(s);
}

void TfmDagboek::SelectieToevoegen() {
    const diary::Sleutel s = Huidige();
    if (!s.Geldig() || !fmDagboekDuifSelectie) return;
    // Cancelling returns before Opslaan, so a pending edit stays pending.
    if (ui::ShowModal(fmDagboekDuifSelectie) != ui::mrOk) return;
    Opslaan();
    {
        ui::Zandloper zandloper;
        // The dialog is closed by now but still exists with its choices, so Criteria() can read
        // them from its controls.
        diary::SelectieToevoegen(core::DM->tbDuifCtr, core::DM->tbDiaryPg2, s, fmDagboekDuifSelectie->Criteria());
    }
    Herlees(s);
}

// ---- Moving and copying ---------------------------------------------------------------------

void TfmDagboek::HandelingVerplaatsen() {
    // Taken before the date dialog and the save, so the entry to move stays known even if the
    // cursor shifts.
    const diary::Sleutel s = Huidige();
    if (!s.Geldig() || !fmDagboekVerplaatsen) return;
    fmDagboekVerplaatsen->SetTekst(QStringLiteral("Verplaatsen naar "));
    fmDagboekVerplaatsen->SetDatum(s.datum);
    // Cancel stores nothing; OK saves the pending edits with the entry.
    if (ui::ShowModal(fmDagboekVerplaatsen) != ui::mrOk) return;
    Opslaan();
    const QDate naar = fmDagboekVerplaatsen->GetDatum();
    // The moved entry has a new date in its key, so the list has to look for the returned key and
    // not for s.
    const diary::Sleutel nieuw = diary::Verplaats(core::DM->tbDiary4, core::DM->tbDiaryPg2, s, naar);
    // The target date is shown first, so that the filter fits it before Herlees searches the list.
    GaNaarDatum(naar);
    Herlees(nieuw);
}

// Follows the same course as moving, with diary::Copieer doing the work, and ends on the key that
// call returns.
void TfmDagboek::HandelingCopieren() {
    const diary::Sleutel s = Huidige();
    if (!s.Geldig() || !fmDagboekVerplaatsen) return;
    fmDagboekVerplaatsen->SetTekst(QStringLiteral("Copi\u00ebren naar "));
    fmDagboekVerplaatsen->SetDatum(s.datum);
    // Cancel stores nothing; OK saves the pending edits with the entry.
    if (ui::ShowModal(fmDagboekVerplaatsen) != ui::mrOk) return;
    Opslaan();
    const QDate naar = fmDagboekVerplaatsen->GetDatum();
    const diary::Sleutel kopie = diary::Copieer(core::DM->tbDiary4, core::DM->tbDiaryPg2, s, naar);
    GaNaarDatum(naar);
    Herlees(kopie);
}

// ---- Calendars --------------------------------------------------------------------------------

void TfmDagboek::TekenKalender(print::Canvas& c, int soort) {
    ui::Zandloper zandloper;
    db::Dataset& d4 = core::DM->tbDiary4;
    // Kind 0 is the month calendar, any other value the week calendar. The canvas can be the
    // preview picture or the printer, so both get the same drawing.
    if (soort == 0) {
        diary::TekenMaandKalender(c, kalenderJaar_, kalenderMaand_,
                                  diary::MaandHandelingen(d4, filter_.basis, kalenderJaar_, kalenderMaand_));
        return;
    }
    std::array<QStringList, 7> week;
    // Seven days counted from weekBegin: with 3 March as the start, i = 0 gives 3 March and i = 6
    // gives 9 March.
    for (int i = 0; i < 7; ++i) week[size_t(i)] = diary::DagHandelingen(d4, filter_.basis, filter_.weekBegin.addDays(i));
    diary::TekenWeekKalender(c, filter_.weekBegin, week);
}

void TfmDagboek::KalenderVoorbeeld(int soort) {
    // weekBegin is filled by the filter from ToonMaand. Without a valid one neither calendar is
    // drawn.
    if (!fmPreview || !filter_.weekBegin.isValid()) return;
    fmPreview->NewPicture(1083, 754);
    {
        // The inner block ends the canvas before the picture is put on the screen.
        print::ImageCanvas c(fmPreview->Picture());
        TekenKalender(c, soort);
    }
    fmPreview->SetMode(8);
    // Leaving the preview any other way than by printing stops here, and the print dialog gives a
    // second chance to cancel.
    if (ui::ShowModal(fmPreview) != TfmPreview::mrAfdrukken) return;
    if (!breeding::PrintDialoog(8)) return;
    KalenderAfdrukken(soort);
}

void TfmDagboek::KalenderAfdrukken(int soort) {
    print::Canvas& c = print::Printer();
    // Set before BeginDoc, because it determines the page on which the document starts.
    c.SetOrientation(print::Orientation::Landscape);
    c.BeginDoc(QStringLiteral("Veldrinax Calendar"));
    try {
        TekenKalender(c, soort);
    } catch (...) {
        // A document that has begun needs an end on this path too. After the abort the original
        // exception goes on to the ui::Guard around the button click.
        c.Abort();
        throw;
    }
    c.EndDoc();
}
