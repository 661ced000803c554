/*
 * Maintains the flights table, one record at a time. Most fields are data controls bound to
 * dsVluchten, but the key, date and code, sits in plain edits: ToonSleutel copies it from the
 * record to the screen, and leaving the key box looks up or starts the flight typed there. While
 * the form is visible it listens to the data source, so that the key follows the record when the
 * navigator or a button moves it. Buttons run under ui::Guard, so a failed save stops the steps
 * that follow it.
 */
#include "flights/forms/VluOnd.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/Schema.h"
#include "flights/VluOndLogica.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/HelpContexten.h"
#include "platform/ui/Vorm.h"

TfmVluOnd* fmVluOnd = nullptr;

namespace {

// Fetched from core::DM on each call rather than stored. It is the shared table, so moving or
// editing it here also affects other code that uses it.
db::Dataset& Vluchten() { return core::DM->tbVluchten; }

}  // namespace

TfmVluOnd::TfmVluOnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmVluOnd"));
    setWindowTitle(QStringLiteral("Onderhoud vluchten"));
    core::KoppelHelp(this, core::help::Vluchten);
    db::DataSource* ds = &core::DM->dsVluchten;

    gbVlucht = ui::Named<QGroupBox>(this, QStringLiteral("gbVlucht"), QStringLiteral("Vlucht"));
    pnStartDatum = new TDatumPaneel(gbVlucht, QStringLiteral("pnStartDatum"), QStringLiteral("edVlucht"), 30, 50);
    // Shortcuts to the edits inside the date panel, which creates them itself.
    edVluchtDD = pnStartDatum->DD;
    edVluchtMM = pnStartDatum->MM;
    edVluchtJJ = pnStartDatum->JJ;
    meVluchtcode = ui::Edit(gbVlucht, "meVluchtcode", 3, 50);
    bbZoekVlucht = ui::Named<QPushButton>(gbVlucht, QStringLiteral("bbZoekVlucht"), QStringLiteral("..."));
    bbZoekVlucht->setToolTip(QStringLiteral("Zoeken vlucht"));
    // In a dialog, push buttons are auto-default and may take over the Enter key. This one is
    // excluded, so that Enter does not open the search.
    bbZoekVlucht->setAutoDefault(false);
    bbZoekVlucht->setFixedWidth(28);
    auto* vlucht = new QGridLayout(gbVlucht);
    vlucht->addWidget(new QLabel(QStringLiteral("Vluchtdatum"), gbVlucht), 0, 0);
    vlucht->addWidget(pnStartDatum, 0, 1);
    vlucht->addWidget(new QLabel(QStringLiteral("Vluchtcode"), gbVlucht), 1, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(meVluchtcode);
    code->addWidget(bbZoekVlucht);
    code->addStretch();
    vlucht->addLayout(code, 1, 1);

    auto bewerk = [this, ds](const char* naam, const char* veld) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QString::fromLatin1(naam));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(veld));
        return e;
    };
    QWidget* losplaats = nullptr;
    // Depending on the edition, the release place is a list or a plain edit. Just one of the two
    // is created, so code that uses dbcLosplaats must first test whether it exists. Both get the
    // same object name, so a search by name works in either case.
    if (LosplaatsLijst()) {
        dbcLosplaats = new ui::DBComboBox(this);
        dbcLosplaats->SetDataSource(ds);
        dbcLosplaats->SetDataField(QStringLiteral("Losplaats"));
        losplaats = dbcLosplaats;
    } else {
        edLosplaats = bewerk("dbcLosplaats", "Losplaats");
        losplaats = edLosplaats;
    }
    losplaats->setObjectName(QStringLiteral("dbcLosplaats"));
    edAfstand = bewerk("edAfstand", "Afstand");
    dbcWindrichting = new ui::DBComboBox(this);
    dbcWindrichting->setObjectName(QStringLiteral("dbcWindrichting"));
    dbcWindrichting->setEditable(false);
    dbcWindrichting->addItems(flights::Windrichtingen());
    dbcWindrichting->SetDataSource(ds);
    dbcWindrichting->SetDataField(QStringLiteral("Windrichting"));
    edWindomschrijving = bewerk("edWindomschrijving", "Windomschrijving");
    edTemp = bewerk("edTemp", "Temperatuur");
    edWeer = bewerk("edWeer", "Weer");
    auto* gegevens = new QFormLayout;
    gegevens->addRow(QStringLiteral("Losplaats"), losplaats);
    gegevens->addRow(QStringLiteral("Afstand"), edAfstand);
    gegevens->addRow(QStringLiteral("Windrichting"), dbcWindrichting);
    gegevens->addRow(QStringLiteral("Windomschrijving"), edWindomschrijving);
    gegevens->addRow(QStringLiteral("Temp."), edTemp);
    gegevens->addRow(QStringLiteral("Weer"), edWeer);

    gbAantalDuiven = ui::Named<QGroupBox>(this, QStringLiteral("gbAantalDuiven"), QStringLiteral("Aantal duiven"));
    auto* aantal = new QGridLayout(gbAantalDuiven);
    for (int n = 1; n <= core::kNiveaus; ++n) {
        // The label has no text yet; paintEvent supplies the level names. Labels and edits are
        // appended in level order, so index n - 1 belongs to level n.
        auto* l = ui::Named<QLabel>(gbAantalDuiven, QStringLiteral("lbPrestNiv%1").arg(n));
        l->setMinimumWidth(70);
        auto* e = new ui::DBEdit(gbAantalDuiven);
        e->setObjectName(QStringLiteral("edAantalDuiven%1").arg(n));
        e->SetDataSource(ds);
        e->SetDataField(QStringLiteral("AantalDuiven(%1)").arg(n));
        e->setFixedWidth(60);
        // Eight levels fill one pair of columns, label and edit, before the next pair starts.
        // Level 8 gives row 7, columns 0 and 1; level 9 gives (9 - 1) / 8 * 2 = 2, so row 0,
        // columns 2 and 3. The integer division must come before the multiplication.
        const int kolom = (n - 1) / 8 * 2, rij = (n - 1) % 8;
        aantal->addWidget(l, rij, kolom);
        aantal->addWidget(e, rij, kolom + 1);
        lbPrestNiv << l;
        edAantalDuiven << e;
    }

    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(ds);
    auto knop = [this](const char* naam, const char* tekst) { return ui::Knop(this, naam, tekst); };
    bbToevoegen = knop("bbToevoegen", "Toevoegen");
    bbOpslaan = knop("bbOpslaan", "Opslaan");
    bbVerwijderen = knop("bbVerwijderen", "Verwijderen");
    bbNotities = knop("bbNotities", "Notities");
    bbHernoemVlucht = knop("bbHernoemVlucht", "Hernoem vlucht");
    bbOK = knop("bbOK", "OK");
    bbOK->setDefault(true);
    bbAnnuleren = knop("bbAnnuleren", "Annuleren");

    auto* links = new QVBoxLayout;
    links->addWidget(gbVlucht);
    links->addLayout(gegevens);
    links->addStretch();
    auto* midden = new QHBoxLayout;
    midden->addLayout(links, 1);
    midden->addWidget(gbAantalDuiven);
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(DBNavigator1);
    for (QPushButton* b : {bbToevoegen, bbOpslaan, bbVerwijderen, bbNotities, bbHernoemVlucht}) knoppen->addWidget(b);
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(midden, 1);
    vorm->addLayout(knoppen);

    // Connects a button to a member function through Guard, so that an exception from the database
    // is dealt with there and does not escape into Qt's signal handling.
    auto verbind = [this](QPushButton* b, void (TfmVluOnd::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::Guard([this, f] { (this->*f)(); }); });
    };
    verbind(bbToevoegen, &TfmVluOnd::bbToevoegenClick);
    verbind(bbOpslaan, &TfmVluOnd::bbOpslaanClick);
    verbind(bbVerwijderen, &TfmVluOnd::bbVerwijderenClick);
    verbind(bbNotities, &TfmVluOnd::bbNotitiesClick);
    verbind(bbHernoemVlucht, &TfmVluOnd::bbHernoemVluchtClick);
    verbind(bbZoekVlucht, &TfmVluOnd::bbZoekVluchtClick);
    verbind(bbOK, &TfmVluOnd::bbOKClick);
    verbind(bbAnnuleren, &TfmVluOnd::bbAnnulerenClick);
    if (dbcLosplaats)
        connect(dbcLosplaats, &QComboBox::currentTextChanged, this, [this] {
            // Filling the list also changes the current text. Without this test, a refill could
            // overwrite the distance of the flight being edited.
            if (!vullen_ && !dbcLosplaats->signalsBlocked()) ui::Guard([this] { LosplaatsGewijzigd(); });
        });
    // Leaving the date panel or the key box concerns a group of edits, so focus changes are
    // followed for the form as a whole instead of for each edit.
    focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
}

// Normally hideEvent has already ended the listening; this covers a form destroyed while it is
// still registered. The data module may be gone by then, so it is tested first.
TfmVluOnd::~TfmVluOnd() {
    if (luister_ && core::DM) core::DM->dsVluchten.Unlisten(luister_);
}

// The Dutch, Belgian and German editions choose from the table of release places; the other
// editions type the name freely.
bool TfmVluOnd::LosplaatsLijst() {
    const Edition e = core::CurrentEdition();
    return e == Edition::NL || IsBelgian(e) || e == Edition::DE;
}

void TfmVluOnd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A luister_ of 0 means not listening, so a second show event without a hide in between does
    // not register twice.
    if (!luister_)
        luister_ = core::DM->dsVluchten.Listen([this](db::DataEvent ev, db::Field*) {
            // The key edits are not bound to the data, so these events have to refresh them:
            // another record, a reloaded table, or a change of state such as a cancelled insert.
            if (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange ||
                ev == db::DataEvent::StateChange)
                ToonSleutel();
        });
    // The table must be open before ToonSleutel, which does nothing on a closed one. The focus
    // goes to the day last, as the first part of the key to type.
    ui::Guard([this] {
        if (!Vluchten().Active()) Vluchten().Open();
        ToonSleutel();
        VulLosplaatsen();
        edVluchtDD->setFocus();
    });
}

// Stops the refreshes while the form is hidden. Setting luister_ back to 0 lets the next show
// register again and keeps the destructor from doing this twice.
void TfmVluOnd::hideEvent(QHideEvent* e) {
    if (luister_) core::DM->dsVluchten.Unlisten(luister_);
    luister_ = 0;
    QDialog::hideEvent(e);
}

// Sets the level names at every repaint, so a name changed elsewhere shows up without a separate
// signal to this form.
void TfmVluOnd::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    flights::ToonNiveauNamen(lbPrestNiv);
}

// Overwrites whatever is typed in the key edits with the key of the current record, so call it
// after the typed key has been used.
void TfmVluOnd::ToonSleutel() {
    db::Dataset& vl = Vluchten();
    if (!vl.Active()) return;
    pnStartDatum->SetDatum(vl.FieldByName("Vluchtdatum").AsDate());
    meVluchtcode->setText(vl.FieldByName("Vluchtcode").AsString());
}

// Clearing the list would also wipe the place shown for the current flight, so the text is saved
// first and put back after filling. The blocked signals and vullen_ keep these steps from counting
// as a choice by the user, and the data source is switched off while the cursor runs through the
// table.
void TfmVluOnd::VulLosplaatsen() {
    if (!dbcLosplaats) return;
    db::Dataset& lp = core::DM->tbLosplts;
    if (!lp.Active()) lp.Open();
    vullen_ = true;
    const QSignalBlocker blok(dbcLosplaats);
    const QString tekst = dbcLosplaats->currentText();
    dbcLosplaats->clear();
    core::DM->dsLosplts.SetEnabled(false);
    for (lp.First(); !lp.Eof(); lp.Next()) dbcLosplaats->addItem(lp.FieldByName("Losplaats").AsString());
    core::DM->dsLosplts.SetEnabled(true);
    dbcLosplaats->setEditText(tekst);
    vullen_ = false;
}

// Takes over the distance that goes with the chosen place. The text also changes when merely
// browsing to another flight, so nothing is written unless the record is being edited. A place
// without a known distance leaves the field as it is.
void TfmVluOnd::LosplaatsGewijzigd() {
    db::Dataset& vl = Vluchten();
    if (!vl.Editing()) return;
    const std::optional<double> km = flights::AfstandVanLosplaats(dbcLosplaats->currentText());
    if (km) vl.FieldByName("Afstand").SetAsFloat(*km);
}

void TfmVluOnd::FocusVeranderd(const ui::FocusWissel& w) {
    // The year edit completed its year as the focus left it.
    if (w.Verlaat(pnStartDatum)) {
        bool goed = true;
        ui::Guard([this, &goed] { goed = DatumVerlaten(); });
        // With a wrong date the focus is already back on the day, so the flight must not be looked
        // up. The date check therefore comes before the check on leaving the whole key box.
        if (!goed) return;
    }
    // The lookup runs when the focus moves to another control of this form, not when it goes to
    // another window.
    if (w.Verlaat(gbVlucht) && w.NaarBinnen(this))
        ui::Guard([this] { VluchtVerlaten(); });
}

// DatumPanelToText reports a wrong date with the text "-1". The focus then returns to the day, and
// false tells FocusVeranderd to stop.
bool TfmVluOnd::DatumVerlaten() {
    if (core::DatumPanelToText(edVluchtDD->text(), edVluchtMM->text(), edVluchtJJ->text()) == QLatin1String("-1")) {
        edVluchtDD->setFocus();
        return false;
    }
    return true;
}

void TfmVluOnd::VluchtVerlaten() {
    const QString dd = edVluchtDD->text(), mm = edVluchtMM->text(), jj = edVluchtJJ->text();
    if (dd.trimmed().isEmpty() && mm.trimmed().isEmpty() && jj.trimmed().isEmpty()) return;  // no date, no lookup
    const QDate datum = core::DatumPanelToDate(dd, mm, jj);
    // Two kinds of wrong date are caught: one that QDate itself rejects, and the special value the
    // helper functions use for an invalid date.
    if (!datum.isValid() || datum == core::OngeldigeDatum()) return;
    flights::ZoekOfStartVlucht(datum, meVluchtcode->text().trimmed());
    // The table may now be on another record or in a new one, so the key is shown again from the
    // table.
    ToonSleutel();
}

void TfmVluOnd::bbToevoegenClick() {
    db::Dataset& vl = Vluchten();
    // Pressing the button twice would otherwise start an insert on top of an empty one. A new
    // record that does hold changes is not cancelled here.
    if (vl.State() == db::DsState::Insert && !vl.Modified()) vl.Cancel();
    vl.Insert();
    ToonSleutel();
    edVluchtDD->setFocus();
}

void TfmVluOnd::bbOpslaanClick() { flights::PostIndienNodig(Vluchten()); }

void TfmVluOnd::bbOKClick() {
    // Saving comes before closing: if it throws, accept is not reached and the form stays open
    // with the input.
    bbOpslaanClick();
    accept();
}

void TfmVluOnd::bbAnnulerenClick() {
    flights::AnnuleerIndienNodig(Vluchten());
    reject();
}

void TfmVluOnd::bbVerwijderenClick() {
    db::Dataset& vl = Vluchten();
    // A table without records can still hold a new flight that is being entered, so an empty table
    // alone is no reason to stop.
    if (vl.IsEmpty() && vl.State() != db::DsState::Insert) return;
    const QString kop = QStringLiteral("Vlucht ") +
                        flights::VluchtOmschrijving(vl.FieldByName("Vluchtcode").AsString(),
                                                    vl.FieldByName("Losplaats").AsString(),
                                                    vl.FieldByName("Vluchtdatum").AsDate());
    if (ui::MessageBox(QStringLiteral("Deze vlucht met bijbehorende prestaties verwijderen?"), kop, ui::Icon::Question,
                       ui::BtnYes | ui::BtnNo, this) != ui::mrYes)
        return;
    // The hourglass lasts until the end of the method. It is created after the question, so it
    // does not show while the user is still deciding.
    ui::Zandloper zandloper;
    flights::VerwijderVlucht();
    ToonSleutel();
}

void TfmVluOnd::bbNotitiesClick() {
    // The notes form is created elsewhere; as long as it does not exist, the button does nothing.
    if (fmVluNotities) ui::ShowModal(fmVluNotities);
}

void TfmVluOnd::bbHernoemVluchtClick() {
    db::Dataset& vl = Vluchten();
    if (!fmHernoemVlucht || vl.IsEmpty()) return;
    if (vl.State() == db::DsState::Insert) return;  // a flight not stored has nothing to rename
    // Pending changes are stored before LaadVlucht, so the rename form starts from the saved
    // flight. If saving fails, the exception skips the rename altogether.
    bbOpslaanClick();
    fmHernoemVlucht->LaadVlucht();
    ui::ShowModal(fmHernoemVlucht);
    // The rename can change the key itself, so the edits are filled again once the form closes.
    ToonSleutel();
}

// The search may move the shared table to another flight. The key is shown again whatever the
// outcome, which changes nothing if the record stayed the same.
void TfmVluOnd::bbZoekVluchtClick() {
    flights::KiesVlucht();
    ToonSleutel();
}
