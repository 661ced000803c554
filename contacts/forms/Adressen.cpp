/*
 * The dialogs of the address book, all working on the one address dataset of core::DM. The list
 * dialog puts that dataset in insert or edit state and then opens the edit form, which is bound to
 * the same record and posts or cancels it. The search dialog only collects a text and a mode, and
 * the list does the searching. The print dialog lists what the current selection shows, since the
 * filter stays on until the list closes.
 */
#include "contacts/forms/Adressen.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "breeding/forms/KweekVormHulp.h"
#include "contacts/Adressen.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

// The handlers that open one of these dialogs check its pointer first and do nothing while it is
// null.
TfmAdressen* fmAdressen = nullptr;
TfmAdresOnd* fmAdresOnd = nullptr;
TfmZoekAdres* fmZoekAdres = nullptr;
TfmAdressenAfdrukken* fmAdressenAfdrukken = nullptr;

namespace {

// Follows core::DM without a check, so code that can run before the data module exists must test
// it first, as showEvent and done do.
db::Dataset& Adres() { return core::DM->tbAdressen; }

// Runs f inside ui::Guard, so that an error in it ends there and does not escape into Qt's event
// loop. f is copied into the connection and runs long after this call, so it must not refer to
// local variables; the connection ends when context is destroyed.
template <class F>
void Klik(QPushButton* knop, QObject* context, F f) {
    QObject::connect(knop, &QPushButton::clicked, context, [f] { ui::Guard(f); });
}

}  // namespace

// ---- The list -------------------------------------------------------------------------------

TfmAdressen::TfmAdressen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAdressen"));
    setWindowTitle(QStringLiteral("Adresboek"));
    bbToevoegen = ui::Knop(this, QStringLiteral("bbToevoegen"), QStringLiteral("Toevoegen"));
    bbVerwijderen = ui::Knop(this, QStringLiteral("bbVerwijderen"), QStringLiteral("Verwijderen"));
    bbBewerken = ui::Knop(this, QStringLiteral("bbBewerken"), QStringLiteral("Bewerken"));
    bbAfdrukken = ui::Knop(this, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbZoeken = ui::Knop(this, QStringLiteral("bbZoeken"), QStringLiteral("Zoeken"));
    rgSelectie = new TRadioGroup(QStringLiteral("rgSelectie"), QStringLiteral("Selectie"), this);
    // The order must match the enum contacts::Selectie, because the item index is passed on as the
    // selection: index 4, chosen below, is Alle.
    rgSelectie->SetItems({QStringLiteral("Kopers"), QStringLiteral("Verkopers"), QStringLiteral("Kwekers"),
                          QStringLiteral("Overige"), QStringLiteral("Alle")});
    rgSelectie->SetItemIndex(4);
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    Kolommen();
    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {bbToevoegen, bbVerwijderen, bbBewerken, bbAfdrukken, bbZoeken}) knoppen->addWidget(b);
    knoppen->addStretch();
    auto* boven = new QHBoxLayout;
    boven->addLayout(knoppen, 1);
    boven->addWidget(rgSelectie);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);
    resize(900, 500);
    Klik(bbToevoegen, this, [this] { Toevoegen(); });
    Klik(bbBewerken, this, [this] { Bewerken(); });
    // A double click on a row does the same as the Bewerken button.
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { Bewerken(); }); });
    Klik(bbVerwijderen, this, [this] { Verwijderen(); });
    Klik(bbAfdrukken, this, [] {
        if (fmAdressenAfdrukken) ui::ShowModal(fmAdressenAfdrukken);
    });
    Klik(bbZoeken, this, [this] { Zoeken(); });
    connect(rgSelectie, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { SetSelectie(); }); });
    core::KoppelHelp(this, 2118);
}

void TfmAdressen::Kolommen() {
    // Asked once, while the form is being built: the main form must exist by then for the English
    // columns to appear. Without it the other list is used, which has no City column and puts the
    // postcode before the town.
    const bool engels = fmHoofdScherm && fmHoofdScherm->IsEditieEN();
    using K = std::pair<const char*, const char*>;
    const std::vector<K> kolommen =
        engels ? std::vector<K>{{"Naam", "Naam"}, {"Adres", "Adres"}, {"Plaats", "Woonplaats"}, {"City", "Regio"},
                                {"Postcode", "Postcode"}, {"Land", "Land"}, {"Tel", "Tel."}, {"Fax", "Fax"},
                                {"Mobiel", "Mobiel"}, {"Geslacht", "Geslacht"}, {"Email", "Email"}}
               : std::vector<K>{{"Naam", "Naam"}, {"Adres", "Adres"}, {"Postcode", "Postcode"}, {"Plaats", "Woonplaats"},
                                {"Land", "Land"}, {"Tel", "Tel."}, {"Fax", "Fax"}, {"Mobiel", "Mobiel"},
                                {"Geslacht", "Geslacht"}, {"Email", "Email"}};
    for (const K& k : kolommen) DBGrid1->AddColumn(QString::fromLatin1(k.first), QString::fromLatin1(k.second));
}

void TfmAdressen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Applying the selection again then would throw the user back to the first address.
    if (e->spontaneous() || !core::DM) return;
    ui::Guard([this] {
        if (DBGrid1->Model().DataSource() != &core::DM->dsAdressen) DBGrid1->SetDataSource(&core::DM->dsAdressen);
        // Needed at each opening, because done took the filter off while the radio group kept its
        // choice.
        SetSelectie();
    });
}

// Both accept and reject end in done, so the clean-up here covers each way of closing the dialog.
void TfmAdressen::done(int r) {
    // The selection ends with the list: nobody else sees its filter.
    if (core::DM)
        ui::Guard([] {
            if (!Adres().Active()) return;
            // An edit still under way is settled before the filter changes underneath it.
            Adres().CheckBrowseMode();
            Adres().SetFiltered(false);
        });
    // Outside the guard, so the dialog closes even when the clean-up fails.
    QDialog::done(r);
}

void TfmAdressen::SetSelectie() { contacts::SetSelectie(Adres(), rgSelectie->ItemIndex()); }

// The caller must already have put the dataset in insert or edit state; the form itself only posts
// or cancels.
void TfmAdressen::ToonBewerken(const QString& caption) {
    if (!fmAdresOnd) return;
    fmAdresOnd->setWindowTitle(caption);
    fmAdresOnd->Koppel();
    ui::ShowModal(fmAdresOnd);
    // However the form ended, nothing stays half typed.
    if (Adres().Editing()) Adres().Cancel();
}

void TfmAdressen::Toevoegen() {
    db::Dataset& a = Adres();
    if (!a.Active()) a.Open();
    a.Insert();
    // The three roles start as a definite false, so an address saved without touching the boxes
    // falls under Overige.
    for (const char* v : {"Koper", "Verkoper", "Kweker"}) a.FieldByName(QString::fromLatin1(v)).SetAsBoolean(false);
    ToonBewerken(QStringLiteral("Adres toevoegen"));
}

void TfmAdressen::Bewerken() {
    db::Dataset& a = Adres();
    if (!a.Active()) a.Open();
    // With no record to edit, this turns into adding one, with the same starting values as
    // Toevoegen.
    if (a.IsEmpty()) {
        a.Insert();
        for (const char* v : {"Koper", "Verkoper", "Kweker"}) a.FieldByName(QString::fromLatin1(v)).SetAsBoolean(false);
    } else {
        a.Edit();
    }
    ToonBewerken(QStringLiteral("Adres bewerken"));
}

void TfmAdressen::Verwijderen() {
    db::Dataset& a = Adres();
    if (!a.Active() || a.IsEmpty()) return;
    const QString caption = QLatin1Char('"') + a.FieldByName(QStringLiteral("Naam")).AsString() + QLatin1Char('"');
    // Only an explicit Yes deletes; closing the question any other way leaves the address alone.
    if (ui::MessageBox(QStringLiteral("Verwijderen"), caption, ui::Icon::None, ui::BtnYes | ui::BtnNo) == ui::mrYes) a.Delete();
}

void TfmAdressen::Zoeken() {
    if (!fmZoekAdres || ui::ShowModal(fmZoekAdres) != ui::mrOk) return;
    const QString tekst = fmZoekAdres->GetZoekTekst();
    // ZoekAdres would take an empty text as a match on the first address it tries.
    if (tekst.isEmpty()) return;
    // Mode 1 goes on from the address after the current one, so searching again with the same text
    // steps through the hits. After a miss the cursor is on the first address of the selection.
    if (!contacts::ZoekAdres(Adres(), tekst, fmZoekAdres->GetZoekModus() == 1))
        ui::ShowMessage(QStringLiteral("Niet gevonden"));
}

// ---- The edit form ------------------------------------------------------------------------------

TfmAdresOnd::TfmAdresOnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAdresOnd"));
    // Makes a field that takes at most lengte characters; it gets its data source and column
    // later, in Koppel.
    auto edit = [this](const char* naam, int lengte) {
        auto* e = ui::Named<ui::DBEdit>(this, QString::fromLatin1(naam));
        e->setMaxLength(lengte);
        return e;
    };
    dbeNaam = edit("dbeNaam", 20);
    dbeAdres = edit("dbeAdres", 20);
    dbePostcode = edit("dbePostcode", 10);
    dbePlaats = edit("dbePlaats", 20);
    dbeLand = edit("dbeLand", 20);
    dbeTel = edit("dbeTel", 20);
    dbeFax = edit("dbeFax", 20);
    dbeMobiel = edit("dbeMobiel", 20);
    dbeEmail = edit("dbeEmail", 50);
    dbeCity = edit("dbeCity", 20);
    dbcGeslacht = ui::Named<ui::DBComboBox>(this, QStringLiteral("dbcGeslacht"));
    // Not editable, so the user can only pick one of the three values and not type another.
    dbcGeslacht->setEditable(false);
    dbcGeslacht->addItems({QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("?")});
    dbmAantekeningen = ui::Named<ui::DBMemo>(this, QStringLiteral("dbmAantekeningen"));
    auto* status = ui::Groep(this, QStringLiteral("gbStatus"), QStringLiteral("Status"));
    cbKoper = ui::Named<ui::DBCheckBox>(status, QStringLiteral("cbKoper"));
    cbKoper->setText(QStringLiteral("Koper"));
    cbVerkoper = ui::Named<ui::DBCheckBox>(status, QStringLiteral("cbVerkoper"));
    cbVerkoper->setText(QStringLiteral("Verkoper"));
    cbKweker = ui::Named<ui::DBCheckBox>(status, QStringLiteral("cbKweker"));
    cbKweker->setText(QStringLiteral("Kweker"));
    auto* statusRij = new QVBoxLayout(status);
    for (QWidget* w : {static_cast<QWidget*>(cbKoper), static_cast<QWidget*>(cbVerkoper), static_cast<QWidget*>(cbKweker)})
        statusRij->addWidget(w);
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Naam"), dbeNaam);
    velden->addRow(QStringLiteral("Adres"), dbeAdres);
    velden->addRow(QStringLiteral("Postcode"), dbePostcode);
    velden->addRow(QStringLiteral("Woonplaats"), dbePlaats);
    auto* lbRegio = ui::Label(this, QStringLiteral("Regio"), QStringLiteral("lbRegio"));
    velden->addRow(lbRegio, dbeCity);
    velden->addRow(QStringLiteral("Land"), dbeLand);
    velden->addRow(QStringLiteral("Tel."), dbeTel);
    velden->addRow(QStringLiteral("Fax"), dbeFax);
    velden->addRow(QStringLiteral("Mobiel"), dbeMobiel);
    velden->addRow(QStringLiteral("Email"), dbeEmail);
    velden->addRow(QStringLiteral("Geslacht"), dbcGeslacht);
    velden->addRow(QStringLiteral("Aantekeningen"), dbmAantekeningen);
    const bool engels = fmHoofdScherm && fmHoofdScherm->IsEditieEN();
    // The region field is made in both editions and merely hidden outside the English one, so
    // Koppel can bind it without asking for the edition. Its label has to be hidden along with it,
    // or it would stay behind on an empty row.
    lbRegio->setVisible(engels);
    dbeCity->setVisible(engels);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(status);
    rechts->addStretch();
    rechts->addWidget(bbOK);
    rechts->addWidget(bbAnnuleren);
    auto* vorm = new QHBoxLayout(this);
    vorm->addLayout(velden, 1);
    vorm->addLayout(rechts);
    connect(bbOK, &QPushButton::clicked, this, [this] {
        // A refused post (a name that exists) keeps the form open with the
        // record still being edited.
        bool gepost = false;
        // An error from Post skips the assignment after it and ends in the guard, so gepost tells
        // the two outcomes apart. When nothing is being edited there is nothing to post, and the
        // form simply closes.
        ui::Guard([&] {
            if (Adres().Editing()) Adres().Post();
            gepost = true;
        });
        if (gepost) accept();
    });
    connect(bbAnnuleren, &QPushButton::clicked, this, &TfmAdresOnd::reject);
    core::KoppelHelp(this, 2118);
}

// Binds the controls just before the form is shown instead of in the constructor, so the form can
// be built while core::DM is still null. ToonBewerken calls it at each opening, after the record
// has gone into insert or edit state.
void TfmAdresOnd::Koppel() {
    if (!core::DM) return;
    db::DataSource* bron = &core::DM->dsAdressen;
    const std::pair<ui::DBEdit*, const char*> edits[] = {
        {dbeNaam, "Naam"}, {dbeAdres, "Adres"}, {dbePostcode, "Postcode"}, {dbePlaats, "Plaats"}, {dbeLand, "Land"},
        {dbeTel, "Tel"},   {dbeFax, "Fax"},     {dbeMobiel, "Mobiel"},     {dbeEmail, "Email"},   {dbeCity, "City"}};
    for (const auto& [e, veld] : edits) {
        e->SetDataSource(bron);
        e->SetDataField(QString::fromLatin1(veld));
    }
    dbcGeslacht->SetDataSource(bron);
    dbcGeslacht->SetDataField(QStringLiteral("Geslacht"));
    dbmAantekeningen->SetDataSource(bron);
    dbmAantekeningen->SetDataField(QStringLiteral("Aantekeningen"));
    const std::pair<ui::DBCheckBox*, const char*> vlaggen[] = {{cbKoper, "Koper"}, {cbVerkoper, "Verkoper"}, {cbKweker, "Kweker"}};
    for (const auto& [c, veld] : vlaggen) {
        c->SetDataSource(bron);
        c->SetDataField(QString::fromLatin1(veld));
    }
}

void TfmAdresOnd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only on a real opening: restoring a minimized window must not pull the focus away from the
    // field being typed in.
    if (!e->spontaneous()) dbeNaam->setFocus();
}

// Escape and the window's close button arrive here as well as Annuleren, so each of them drops the
// changes, and after Insert the new record too. The guard keeps a failing Cancel from holding the
// form open.
void TfmAdresOnd::reject() {
    ui::Guard([] {
        if (core::DM && Adres().Editing()) Adres().Cancel();
    });
    QDialog::reject();
}

// ---- Search and print dialogs --------------------------------------------------------------------

TfmZoekAdres::TfmZoekAdres(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmZoekAdres"));
    setWindowTitle(QStringLiteral("Zoek adres"));
    edZoekTekst = ui::Edit(this, QStringLiteral("edZoekTekst"), 50, 200);
    bbZoekEerste = ui::Knop(this, QStringLiteral("bbZoekEerste"), QStringLiteral("Zoek eerste"));
    // Enter in the text field therefore searches from the first address.
    bbZoekEerste->setDefault(true);
    bbZoekVolgende = ui::Knop(this, QStringLiteral("bbZoekVolgende"), QStringLiteral("Zoek volgende"));
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    auto* vorm = new QVBoxLayout(this);
    auto* rij = new QHBoxLayout;
    rij->addWidget(ui::Label(this, QStringLiteral("Zoektekst")));
    rij->addWidget(edZoekTekst);
    vorm->addLayout(rij);
    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {bbZoekEerste, bbZoekVolgende, bbAnnuleren}) knoppen->addWidget(b);
    vorm->addLayout(knoppen);
    // Both search buttons close the dialog with the same result, so modus_ is what tells them
    // apart: 0 starts at the first address, 1 after the current one. It is set before accept, as
    // the list reads it once the dialog has ended.
    connect(bbZoekEerste, &QPushButton::clicked, this, [this] {
        modus_ = 0;
        accept();
    });
    connect(bbZoekVolgende, &QPushButton::clicked, this, [this] {
        modus_ = 1;
        accept();
    });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

// The text exactly as typed, spaces included; ZoekAdres takes care of the letter case.
QString TfmZoekAdres::GetZoekTekst() const { return edZoekTekst->text(); }

TfmAdressenAfdrukken::TfmAdressenAfdrukken(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmAdressenAfdrukken"));
    setWindowTitle(QStringLiteral("Adressenlijst afdrukken"));
    edKopregel1 = ui::Edit(this, QStringLiteral("edKopregel1"), 25, 200);
    edKopregel2 = ui::Edit(this, QStringLiteral("edKopregel2"), 50, 300);
    bbOK = ui::Knop(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Kopregel 1"), edKopregel1);
    velden->addRow(QStringLiteral("Kopregel 2"), edKopregel2);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(velden);
    vorm->addLayout(knoppen);
    connect(bbOK, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            bool naarBestand = false;
            // This return leaves only the guarded function, so accept below still runs and the
            // dialog closes after a cancelled print choice too.
            if (!breeding::PrintDialoog(16, &naarBestand)) return;
            // Both branches walk the same filtered dataset and lay out the same columns; only the
            // destination differs. The walk leaves the list on its first address.
            if (naarBestand)
                breeding::BewaarAlsTekst(this, contacts::AdressenLijstTekst(Adres(), edKopregel1->text(), edKopregel2->text()));
            else
                contacts::PrintAdressenLijst(Adres(), edKopregel1->text(), edKopregel2->text());
        });
        accept();
    });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}
