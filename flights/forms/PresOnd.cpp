/*
 * Edits the race results of one flight: the user picks a flight by date and code, picks or adds a
 * bird by ring number, and fills in speed, clocking and prizes per level. The plain edits for
 * flight, ring and clock date are not bound to a field. Listeners on the two data sources copy the
 * current record into them, and the focus handler carries typed text back as a lookup or a field
 * write. The other fields are data-bound and write to the same result record. Listening and the
 * index on clock time last only while the window is shown, so showEvent and hideEvent must stay
 * each other's mirror.
 */
#include "flights/forms/PresOnd.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/Schema.h"
#include "flights/PresOndLogica.h"
#include "flights/forms/VluOndZoek.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/HelpContexten.h"
#include "platform/ui/Vorm.h"

TfmPresOnd* fmPresOnd = nullptr;
// Starts out as an empty function, which is why the button handler tests it before calling.
std::function<void()> TfmPresOnd::ToonRaceSheet;

namespace {

// Both shorthands go through core::DM on each call, so they may only be used while the data module
// exists.
db::Dataset& Vluchten() { return core::DM->tbVluchten; }
db::Dataset& Prestats() { return core::DM->tbPrestats; }

}  // namespace

// Builds and binds the widgets but opens no table and starts no listener; showEvent does that.
// Widgets get a parent here or through a layout, so Qt deletes them with the dialog.
TfmPresOnd::TfmPresOnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresOnd"));
    setWindowTitle(QStringLiteral("Onderhoud prestaties"));
    core::KoppelHelp(this, core::help::Prestaties);
    db::DataSource* dsV = &core::DM->dsVluchten;
    db::DataSource* dsP = &core::DM->dsPrestats;
    const Edition editie = core::CurrentEdition();
    // Chooses the field behind the last results column: PuntenExtra for the Belgian and French
    // editions, PresPunten for the rest.
    const bool extra = IsBelgian(editie) || editie == Edition::FR;
    using ui::Knop;

    // The flight.
    gbVlucht = ui::Named<QGroupBox>(this, QStringLiteral("gbVlucht"), QStringLiteral("Vlucht"));
    pnStartDatum = new TDatumPaneel(gbVlucht, QStringLiteral("pnStartDatum"), QStringLiteral("edVlucht"), 30, 50);
    // These pointers alias the panel's own edits. Text set through them is the panel's text, and
    // the panel owns them.
    edVluchtDD = pnStartDatum->DD;
    edVluchtMM = pnStartDatum->MM;
    edVluchtJJ = pnStartDatum->JJ;
    meVluchtcode = ui::Edit(gbVlucht, "meVluchtcode", 3, 50);
    bbZoekVlucht = Knop(gbVlucht, "bbZoekVlucht", "...");
    bbZoekVlucht->setToolTip(QStringLiteral("Zoeken vlucht"));
    bbZoekVlucht->setFixedWidth(28);
    DBText1 = new ui::DBText(gbVlucht);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->SetDataSource(dsV);
    DBText1->SetDataField(QStringLiteral("Losplaats"));
    DBNavigator1 = new ui::DBNavigator(gbVlucht);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(dsV);
    auto* vl = new QGridLayout(gbVlucht);
    vl->addWidget(new QLabel(QStringLiteral("Vluchtdatum"), gbVlucht), 0, 0);
    vl->addWidget(pnStartDatum, 0, 1);
    vl->addWidget(new QLabel(QStringLiteral("Vluchtcode"), gbVlucht), 1, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(meVluchtcode);
    code->addWidget(bbZoekVlucht);
    code->addWidget(DBText1, 1);
    vl->addLayout(code, 1, 1);
    vl->addWidget(DBNavigator1, 2, 1);

    // The bird.
    gbRingnr = ui::Named<QGroupBox>(this, QStringLiteral("gbRingnr"), QStringLiteral("Ringnummer"));
    edDuifOrgan = ui::Edit(gbRingnr, "edDuifOrgan", 5, 60);
    edDuifJaar = ui::Edit(gbRingnr, "edDuifJaar", 4, 50);
    edDuifRing = ui::Edit(gbRingnr, "edDuifRing", 7, 80);
    bbZoekRing = Knop(gbRingnr, "bbZoekRing", "...");
    bbZoekRing->setToolTip(QStringLiteral("Zoeken ringnummer"));
    bbToevoegen = Knop(gbRingnr, "bbToevoegen", "+");
    bbToevoegen->setToolTip(QStringLiteral("Toevoegen"));
    bbVerwijderen = Knop(gbRingnr, "bbVerwijderen", "-");
    bbVerwijderen->setToolTip(QStringLiteral("Verwijderen"));
    auto* ring = new QHBoxLayout(gbRingnr);
    for (QWidget* w : std::initializer_list<QWidget*>{edDuifOrgan, edDuifJaar, edDuifRing, bbZoekRing, bbToevoegen,
                                                      bbVerwijderen}) {
        // Only the three buttons pass the cast and become narrow; the edits keep the width they
        // were made with.
        if (auto* b = qobject_cast<QPushButton*>(w)) b->setFixedWidth(28);
        ring->addWidget(w);
    }
    ring->addStretch();

    // Makes one edit bound to a field of the given source. A width of 0 leaves the sizing to the
    // layout.
    auto bewerk = [](QWidget* ouder, db::DataSource* ds, const QString& naam, const QString& veld, int breedte) {
        auto* e = new ui::DBEdit(ouder);
        e->setObjectName(naam);
        e->SetDataSource(ds);
        e->SetDataField(veld);
        if (breedte) e->setFixedWidth(breedte);
        return e;
    };
    edSnelheid = bewerk(this, dsP, "edSnelheid", "Snelheid", 100);
    dbcOpmerking = new ui::DBComboBox(this);
    dbcOpmerking->setObjectName(QStringLiteral("dbcOpmerking"));
    dbcOpmerking->SetDataSource(dsP);
    dbcOpmerking->SetDataField(QStringLiteral("Opmerking"));
    dbeGet = bewerk(this, dsP, "dbeGet", "Getekende", 60);
    auto* gegevens = new QFormLayout;
    gegevens->addRow(QStringLiteral("Snelheid"), edSnelheid);
    gegevens->addRow(QStringLiteral("Opmerking"), dbcOpmerking);
    gegevens->addRow(QStringLiteral("Getekende"), dbeGet);

    // The clocking.
    gbConstatering = ui::Named<QGroupBox>(this, QStringLiteral("gbConstatering"), QStringLiteral("Constatering"));
    pnKloktijdDatum =
        new TDatumPaneel(gbConstatering, QStringLiteral("pnKloktijdDatum"), QStringLiteral("edKloktijd"), 30, 50);
    edKloktijdDD = pnKloktijdDatum->DD;
    edKloktijdMM = pnKloktijdDatum->MM;
    edKloktijdJJ = pnKloktijdDatum->JJ;
    dbeKlokuur = bewerk(gbConstatering, dsP, "dbeKlokuur", "KloktijdUur", 30);
    dbeKlokmin = bewerk(gbConstatering, dsP, "dbeKlokmin", "KloktijdMin", 30);
    dbeKloksec = bewerk(gbConstatering, dsP, "dbeKloksec", "KloktijdSec", 30);
    auto* klok = new QFormLayout(gbConstatering);
    klok->addRow(QStringLiteral("Klokdatum"), pnKloktijdDatum);
    auto* tijd = new QHBoxLayout;
    for (QWidget* w : {dbeKlokuur, dbeKlokmin, dbeKloksec}) tijd->addWidget(w);
    tijd->addStretch();
    klok->addRow(QStringLiteral("Kloktijd"), tijd);

    // The levels.
    gbResultaten = ui::Named<QGroupBox>(this, QStringLiteral("gbResultaten"), QStringLiteral("Resultaten"));
    auto* res = new QGridLayout(gbResultaten);
    res->setVerticalSpacing(1);
    const QStringList koppen{QStringLiteral("Prijs"), QStringLiteral("Punten"), QStringLiteral("Aantal d."),
                             IsBelgian(editie) ? QString::fromUtf8("Co\u00ebff.") : QStringLiteral("Prest.p.")};
    for (int k = 0; k < 4; ++k) res->addWidget(new QLabel(koppen[k], gbResultaten), 0, k + 1);
    // Level n sits in grid row n, because row 0 holds the headings. Field names such as Prijs(1)
    // count from 1 as well, while the widget lists filled below count from 0.
    for (int n = 1; n <= core::kNiveaus; ++n) {
        auto* l = ui::Named<QLabel>(gbResultaten, QStringLiteral("lbPrestNiv%1").arg(n));
        l->setMinimumWidth(70);
        // The object names of the prize edits jump after level 8: level 8 is DBEdit8, level 9 is
        // DBEdit25. Code that finds these widgets by name depends on this.
        const int nr = n <= 8 ? n : n + 16;
        ui::DBEdit* prijs = bewerk(gbResultaten, dsP, QStringLiteral("DBEdit%1").arg(nr),
                                   QStringLiteral("Prijs(%1)").arg(n), 50);
        ui::DBEdit* punten = bewerk(gbResultaten, dsP, QStringLiteral("dbePunten%1").arg(n),
                                    QStringLiteral("Punten(%1)").arg(n), 70);
        // The number of birds belongs to the flight, not to the result, so this edit is bound to
        // the flight source. It is read-only and skipped by the Tab key, which keeps entry of a
        // result from changing the flight.
        ui::DBEdit* aantal = bewerk(gbResultaten, dsV, QStringLiteral("dbeAantal%1").arg(n),
                                    QStringLiteral("AantalDuiven(%1)").arg(n), 60);
        aantal->setReadOnly(true);
        aantal->setFocusPolicy(Qt::NoFocus);
        ui::DBEdit* pres = bewerk(gbResultaten, dsP, QStringLiteral("dbePresPunten%1").arg(n),
                                  QString::fromLatin1(extra ? "PuntenExtra(%1)" : "PresPunten(%1)").arg(n), extra ? 70 : 40);
        res->addWidget(l, n, 0);
        res->addWidget(prijs, n, 1);
        res->addWidget(punten, n, 2);
        res->addWidget(aantal, n, 3);
        res->addWidget(pres, n, 4);
        // Each list gets one entry per pass, so index n - 1 means level n in all five.
        // FocusVeranderd relies on this to turn a prize edit back into its level.
        lbPrestNiv << l;
        dbePrijs << prijs;
        dbePunten << punten;
        dbeAantal << aantal;
        dbePresPunten << pres;
    }

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Model().SetColumns({{"DuifRingTot", "Duiven", 140}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setFixedWidth(170);
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    bbOK = Knop(this, "bbOK", "OK");
    // Enter in the dialog presses this button, which posts the record and closes the window.
    bbOK->setDefault(true);
    bbAnnuleren = Knop(this, "bbAnnuleren", "Annuleren");
    bbOpslaan = Knop(this, "bbOpslaan", "Opslaan");
    bbRaceSheet = Knop(this, "bbRaceSheet", "Race Sheet");
    bbRaceSheet->setVisible(editie == Edition::EN);

    auto* links = new QVBoxLayout;
    links->addWidget(gbVlucht);
    links->addWidget(gbRingnr);
    links->addLayout(gegevens);
    links->addWidget(gbConstatering);
    links->addStretch();
    auto* midden = new QHBoxLayout;
    midden->addLayout(links);
    midden->addWidget(gbResultaten);
    midden->addWidget(DBGrid1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(bbRaceSheet);
    knoppen->addStretch();
    for (QPushButton* b : {bbOpslaan, bbOK, bbAnnuleren}) knoppen->addWidget(b);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(midden, 1);
    vorm->addLayout(knoppen);
    vorm->addWidget(StatusBar1);

    // The inner lambda keeps its own copy of f, since the parameter is gone by the time the button
    // is clicked.
    auto klik = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f] { ui::Guard(f); });
    };
    klik(bbZoekVlucht, [this] { bbZoekVluchtClick(); });
    klik(bbZoekRing, [this] { bbZoekRingClick(); });
    klik(bbToevoegen, [this] { bbToevoegenClick(); });
    klik(bbVerwijderen, [this] { bbVerwijderenClick(); });
    klik(bbRaceSheet, [] {
        if (ToonRaceSheet) ToonRaceSheet();
    });
    klik(bbOpslaan, [] { flights::PostIndienNodig(Prestats()); });
    // The post comes before accept(), so an exception from the post skips the closing and the
    // entry stays on screen.
    klik(bbOK, [this] {
        flights::PostIndienNodig(Prestats());
        accept();
    });
    // Drops only the pending edit of the current result; records posted earlier in this session
    // stay.
    klik(bbAnnuleren, [this] {
        flights::AnnuleerIndienNodig(Prestats());
        reject();
    });
    // The counts 5, 4 and 7 repeat the ones given to ui::Edit for the ring parts above; change
    // them together.
    ui::VolgendBijVol(edDuifOrgan, edDuifJaar, 5);
    ui::VolgendBijVol(edDuifJaar, edDuifRing, 4);
    ui::VolgendBijVol(edDuifRing, edSnelheid, 7);
    ui::VolgendBijVol(dbeKlokuur, dbeKlokmin, 2);
    ui::VolgendBijVol(dbeKlokmin, dbeKloksec, 2);
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

// The data module may already be gone when the form is destroyed, hence the test. The handles are
// only non-zero here if hideEvent has not run since the last show.
TfmPresOnd::~TfmPresOnd() {
    if (core::DM) {
        if (luisterVlucht_) core::DM->dsVluchten.Unlisten(luisterVlucht_);
        if (luisterPrest_) core::DM->dsPrestats.Unlisten(luisterPrest_);
    }
}

void TfmPresOnd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        // A non-zero handle means the listener is already in place. Without this test a second
        // show event would register it twice and lose the first handle.
        if (!luisterVlucht_)
            luisterVlucht_ = core::DM->dsVluchten.Listen([this](db::DataEvent ev, db::Field*) {
                if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) ToonVlucht();
            });
        if (!luisterPrest_)
            luisterPrest_ = core::DM->dsPrestats.Listen([this](db::DataEvent ev, db::Field*) {
                if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange) {
                    ToonRing();
                    ToonStatus();
                    ToonKloktijdDatum();
                }
            });
        if (!Vluchten().Active()) Vluchten().Open();
        if (!Prestats().Active()) Prestats().Open();
        // Sorts the results by clock time while this window is up; hideEvent sets PerVlu again for
        // the other users of the shared table.
        Prestats().SetIndexName(QStringLiteral("OpKloktijd"));
        DBGrid1->SetDataSource(&core::DM->dsPrestats);
        // Fills the edits by hand, because tables that were already open on the right record need
        // not send an event.
        ToonVlucht();
        ToonRing();
        ToonKloktijdDatum();
        ToonStatus();
    });
}

// Stops listening before the index changes, so that the switch does not refresh a window that is
// going away. Zeroing the handles lets the next showEvent register again and keeps the destructor
// from unlistening twice.
void TfmPresOnd::hideEvent(QHideEvent* e) {
    if (luisterVlucht_) core::DM->dsVluchten.Unlisten(luisterVlucht_);
    if (luisterPrest_) core::DM->dsPrestats.Unlisten(luisterPrest_);
    luisterVlucht_ = luisterPrest_ = 0;
    ui::Guard([] {
        if (Prestats().Active()) Prestats().SetIndexName(QStringLiteral("PerVlu"));
    });
    QDialog::hideEvent(e);
}

// Setting the level names at each paint picks up changed names without a listener for them.
void TfmPresOnd::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    flights::ToonNiveauNamen(lbPrestNiv);
}

void TfmPresOnd::ToonVlucht() {
    if (!Vluchten().Active()) return;
    pnStartDatum->SetDatum(Vluchten().FieldByName("Vluchtdatum").AsDate());
    meVluchtcode->setText(Vluchten().FieldByName("Vluchtcode").AsString());
}

// Overwrites whatever is typed in the three ring edits, on every record change. Code that moves
// the dataset must copy the typed text first, as ZoekPrestatie does.
void TfmPresOnd::ToonRing() {
    db::Dataset& ps = Prestats();
    if (!ps.Active()) return;
    edDuifOrgan->setText(ps.FieldByName("DuifOrgan").AsString());
    edDuifJaar->setText(ps.FieldByName("DuifJaar").AsString());
    edDuifRing->setText(ps.FieldByName("DuifRing").AsString());
}

void TfmPresOnd::ToonStatus() {
    if (Prestats().Active()) StatusBar1->showMessage(QString::number(Prestats().RecordCount()));
}

void TfmPresOnd::ToonKloktijdDatum() {
    if (!Prestats().Active()) return;
    pnKloktijdDatum->SetDatum(Prestats().FieldByName("KloktijdDatum").AsDate());
}

// findText returns -1 when no item matches, so index 0 counts as found.
bool TfmPresOnd::OpmerkingInLijst() const { return dbcOpmerking->findText(dbcOpmerking->currentText()) >= 0; }

// Finds or starts the result for the typed ring. The texts are copied first, because moving the
// dataset runs ToonRing, which replaces them. When the call returns false the copies are put back,
// so the user still sees what was typed.
void TfmPresOnd::ZoekPrestatie() {
    const QString organ = edDuifOrgan->text(), jaar = edDuifJaar->text(), ring = edDuifRing->text();
    if (!flights::ZoekOfStartPrestatie(organ, jaar, ring)) {
        edDuifOrgan->setText(organ);
        edDuifJaar->setText(jaar);
        edDuifRing->setText(ring);
    }
    DBGrid1->FollowCursor();
    ToonStatus();
}

// Does the work of leaving a field or group in one place. The order matters: the year and the
// flight date are handled wherever the focus goes, the rest only when it stays within this window.
void TfmPresOnd::FocusVeranderd(const ui::FocusWissel& w) {
    // The date panels completed their years as the focus left them.
    if (w.van == edDuifJaar) edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text()));
    // "-1" is the panel's text for an impossible date. Focus returns to the day and the early
    // return skips the flight lookup, which would otherwise run on that date.
    if (w.Verlaat(pnStartDatum) && pnStartDatum->Tekst() == QLatin1String("-1")) {
        edVluchtDD->setFocus();
        return;
    }
    // Switching to another window must not trigger lookups or write to the record, so everything
    // below is skipped then.
    if (!w.NaarBinnen(this)) return;
    if (w.Verlaat(gbVlucht)) ui::Guard([this] { VluchtVerlaten(); });
    // The search, add and delete buttons are inside the ring group, so going to them does not
    // count as leaving it and a half-typed ring is not looked up.
    if (w.Verlaat(gbRingnr)) ui::Guard([this] { ZoekPrestatie(); });
    // On entering the clock date from elsewhere, an empty panel is offered the flight date: a
    // flight on 12-06 gives clock date 12-06. Moving between day, month and year does not refill
    // it. Nothing is stored until the panel is left.
    if (!w.Verlaat(pnKloktijdDatum) && w.Betreedt(pnKloktijdDatum) &&
        pnKloktijdDatum->Leeg()) {
        edKloktijdDD->setText(edVluchtDD->text());
        edKloktijdMM->setText(edVluchtMM->text());
        edKloktijdJJ->setText(edVluchtJJ->text());
    }
    if (w.Verlaat(pnKloktijdDatum)) ui::Guard([this] { KlokdatumVerlaten(); });
    if (w.van == dbeKlokuur) KlokdeelVerlaten(dbeKlokuur, 23);
    if (w.van == dbeKlokmin) KlokdeelVerlaten(dbeKlokmin, 59);
    if (w.van == dbeKloksec) KlokdeelVerlaten(dbeKloksec, 59);
    if (w.van == dbeGet)
        ui::Guard([] {
            db::Dataset& ps = Prestats();
            db::Field& get = ps.FieldByName("Getekende");
            // A negative nomination becomes null, so -1 is wiped while 0 and an already empty
            // field stay as they are. The dataset must be in edit state before the field can be
            // cleared.
            if (!get.IsNull() && get.AsInteger() < 0) {
                if (!ps.Editing()) ps.Edit();
                get.Clear();
            }
        });
    // A new remark joins the drop-down so it can be picked for the next bird. It is added to this
    // widget's list only, and the lookup prevents duplicates.
    if (w.van == dbcOpmerking && !dbcOpmerking->currentText().isEmpty() && !OpmerkingInLijst())
        dbcOpmerking->addItem(dbcOpmerking->currentText());
    // The cast gives null for any other kind of widget, and null is not in the list, so indexOf
    // returns -1 and nothing happens.
    const int prijs = dbePrijs.indexOf(qobject_cast<ui::DBEdit*>(w.van));
    if (prijs >= 0)
        ui::Guard([this, prijs] {
            // The typed prize has to reach the field before PrijsVerlaten works with the record.
            // List index 8 is passed on as level 9.
            dbePrijs[prijs]->UpdateField();
            flights::PrijsVerlaten(prijs + 1);
        });
}

// Moves to the flight with the typed date and code. If there is none, ToonVlucht puts the current
// flight back in the edits, so the screen does not show a flight that is not selected.
void TfmPresOnd::VluchtVerlaten() {
    const QDate datum = core::DatumPanelToDate(edVluchtDD->text(), edVluchtMM->text(), edVluchtJJ->text());
    if (datum == core::OngeldigeDatum()) return;
    if (!Vluchten().FindKey({datum, meVluchtcode->text().trimmed()})) {
        ui::ShowMessage(QStringLiteral("Vlucht niet gevonden"));
        ToonVlucht();
        edVluchtDD->setFocus();
    }
}

// Writes the clock date from the loose edits to the record. An impossible date sends the focus
// back and writes nothing.
void TfmPresOnd::KlokdatumVerlaten() {
    const QString dd = edKloktijdDD->text(), mm = edKloktijdMM->text(), jj = edKloktijdJJ->text();
    if (core::DatumPanelToText(dd, mm, jj) == QLatin1String("-1")) {
        edKloktijdDD->setFocus();
        return;
    }
    db::Dataset& ps = Prestats();
    // An empty table without a started insert has no record to take the date; a started insert
    // counts as editing and goes on.
    if (ps.IsEmpty() && !ps.Editing()) return;
    if (!ps.Editing()) ps.Edit();
    const QDate d = core::DatumPanelToDate(dd, mm, jj);
    // A date that QDate calls invalid clears the field, so an old clock date does not survive.
    if (d.isValid()) ps.FieldByName("KloktijdDatum").SetAsDate(d);
    else ps.FieldByName("KloktijdDatum").Clear();
}

// Replaces a clock part that KlokdeelGeldig rejects with 00. The field name comes from the edit's
// own link, so one method serves hours, minutes and seconds, with 23 or 59 as max.
void TfmPresOnd::KlokdeelVerlaten(ui::DBEdit* e, int max) {
    if (flights::KlokdeelGeldig(e->text().trimmed(), max)) return;
    ui::Guard([e] {
        db::Dataset& ps = Prestats();
        if (!ps.Editing()) ps.Edit();
        ps.FieldByName(e->Link().DataField()).SetAsString(QStringLiteral("00"));
    });
}

void TfmPresOnd::bbZoekVluchtClick() {
    flights::KiesVlucht();
    ToonVlucht();
}

void TfmPresOnd::bbToevoegenClick() {
    db::Dataset& ps = Prestats();
    // An insert in which nothing was entered is cancelled rather than posted, so pressing + twice
    // leaves no blank result. Any other pending change is posted before the new record starts.
    if (ps.State() == db::DsState::Insert && !ps.Modified()) ps.Cancel();
    else flights::PostIndienNodig(ps);
    ps.Insert();
    ToonRing();
    ToonStatus();
    edDuifOrgan->setFocus();
}

void TfmPresOnd::bbVerwijderenClick() {
    db::Dataset& ps = Prestats();
    // A started insert can be removed even when the table is still empty.
    if (ps.IsEmpty() && ps.State() != db::DsState::Insert) return;
    const QString kop = QStringLiteral("Prestatie: ") +
                        core::RingToText(ps.FieldByName("DuifOrgan").AsString(), ps.FieldByName("DuifJaar").AsString(),
                                         ps.FieldByName("DuifRing").AsString());
    if (ui::MessageBox(QStringLiteral("Prestatie verwijderen?"), kop, ui::Icon::Question, ui::BtnYes | ui::BtnNo,
                       this) != ui::mrYes)
        return;
    // A record still being inserted is not in the table yet, so it is cancelled; calling Delete is
    // for stored ones.
    if (ps.State() == db::DsState::Insert) ps.Cancel();
    else ps.Delete();
    ToonStatus();
}

void TfmPresOnd::bbZoekRingClick() {
    db::Dataset& eig = core::DM->tbEigenaar;
    // With the owner table closed, an empty code is passed instead of reading a field from it.
    const auto u = TfmZoekRing::Kies(0, eig.Active() ? eig.FieldByName("VliegDfCode").AsString() : QString(),
                                     TfmZoekRing::ModeAllesOvernemen);
    if (u == TfmZoekRing::Uitkomst::Geen) ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
    // Also ends the case where no birds were found, after its message.
    if (u != TfmZoekRing::Uitkomst::Gekozen) return;
    db::Dataset& zr = core::DM->tbZoekRing;
    // Goes through the edits because ZoekPrestatie reads the ring from there, so a chosen bird
    // takes the same path as a typed one.
    auto neem = [this, &zr] {
        edDuifOrgan->setText(zr.FieldByName("DuifOrgan").AsString());
        edDuifJaar->setText(zr.FieldByName("DuifJaar").AsString());
        edDuifRing->setText(zr.FieldByName("DuifRing").AsString());
        ZoekPrestatie();
    };
    // Choice 1 takes just the current row, and its result is not posted here, so the user can fill
    // it in.
    if (fmZoekRing->GetKeuze() == 1) {
        neem();
        return;
    }
    // Otherwise each row of the search result is taken in turn. No further bird follows the last
    // one, so its record is posted after the loop.
    for (zr.First(); !zr.Eof(); zr.Next()) neem();
    flights::PostIndienNodig(Prestats());
}
