/*
 * Shows and edits the user's data on seven tabs, from two stores: the owner record in tbEigenaar
 * and the settings file. Bound edits work on the record directly, while the ratio, the birth date,
 * the code lists and the longitude sign are put into it by hand when the user leaves or picks
 * them. Record changes wait in edit mode until PostEigenaar posts them or reject() drops them, and
 * done() writes the settings on each way of closing. The flag bezig_ keeps the focus checks from
 * running inside one another. Other forms read print choices from the same controls.
 */
#include "core/forms/Gebruik.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Diensten.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmGebruiker* fmGebruiker = nullptr;

namespace {

constexpr int kHelpContext = core::help::Gebruiker;

// Both helpers look at DM at the moment of the call and give null without a data module. Code that
// goes on to the record therefore tests for null and for Active() first.
db::DataSource* EigenaarBron() { return core::DM ? &core::DM->dsEigenaar : nullptr; }
db::Dataset* Eigenaar() { return core::DM ? &core::DM->tbEigenaar : nullptr; }

}  // namespace

// ---- Creation ---------------------------------------------------------------------------

TfmGebruiker::TfmGebruiker(TSettingsFile& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("fmGebruiker"));
    setWindowTitle(QStringLiteral("Gebruikersgegevens"));
    editieNL_ = settings_.GetEdition() == Edition::NL;

    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("OK"));
    bbOK->setDefault(true);
    bbOpslaan = ui::Knop(this, QStringLiteral("bbOpslaan"), QStringLiteral("Opslaan"));
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    bbHelp = ui::Named<QPushButton>(this, QStringLiteral("bbHelp"), QStringLiteral("&Help"));
    bbHelp->hide();

    PageControl1 = ui::Named<QTabWidget>(this, QStringLiteral("PageControl1"));
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    // The order of these calls is the order of the tabs. All pages have to exist before the lines
    // below that show, hide or fill their controls, and before the focus watcher, which uses
    // pnGeboortedatum.
    BouwPersoonsgegevens();
    BouwHoklijstgegevens();
    BouwPrestatiegegevens();
    BouwKweekgegevens();
    BouwDagboek();
    BouwLettertypes();
    BouwCloud();

    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbOpslaan);
    knoppen->addWidget(bbAnnuleren);
    knoppen->addWidget(bbHelp);
    knoppen->addStretch();
    auto* form = new QVBoxLayout(this);
    form->addLayout(knoppen);
    form->addWidget(PageControl1, 1);
    form->addWidget(StatusBar1);
    setMinimumSize(860, 560);

    // Each handler runs inside ui::Guard, because an exception must not leave a slot and pass
    // through Qt's event loop.
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { OKClick(); }); });
    connect(bbOpslaan, &QPushButton::clicked, this, [this] { ui::Guard([this] { OpslaanClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, [this] { ui::Guard([this] { AnnulerenClick(); }); });
    connect(bbHelp, &QPushButton::clicked, this, [] { ui::Guard([] { core::ToonHelp(kHelpContext); }); });
    focusVolger_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
    core::KoppelHelp(this, kHelpContext);

    // Edition rows.
    lbCity->setVisible(settings_.GetEdition() == Edition::EN);
    dbeCity->setVisible(settings_.GetEdition() == Edition::EN);
    cbNotitificatieNieuwPrestatiebestand->setVisible(editieNL_);

    PageControl1->setCurrentWidget(tsPersoonsgegevens);
    // The controls are filled first, since from the next line on other code can read the print
    // choices from them.
    LaadInstellingen();
    core::SetUserPrintPreferences(this);
}

namespace {
// A static inside a function is made at its first use, so SetOmgeving does not depend on the order
// in which globals are set up. All forms share this one set.
TfmGebruiker::Omgeving& HuidigeOmgeving() {
    static TfmGebruiker::Omgeving omgeving;
    return omgeving;
}
}  // namespace

void TfmGebruiker::SetOmgeving(Omgeving omgeving) { HuidigeOmgeving() = std::move(omgeving); }
const TfmGebruiker::Omgeving& TfmGebruiker::GetOmgeving() { return HuidigeOmgeving(); }

// Takes the settings from the environment, so SetOmgeving has to supply an instellingen that gives
// a settings file before this constructor is used. The other constructor has finished when the
// body starts, so gemaakt receives a complete form.
TfmGebruiker::TfmGebruiker(QWidget* parent) : TfmGebruiker(*HuidigeOmgeving().instellingen(), parent) {
    if (HuidigeOmgeving().gemaakt) HuidigeOmgeving().gemaakt(*this);
    // The owner block of printed page headers: the owner's name and the
    // owner record as they stand when a page is printed.
    core::SetOwnerBlockSource([] {
        // The function captures nothing of the form and asks the environment and the record again
        // at each call, so a changed address appears in the next header that is printed.
        core::OwnerBlock blok;
        const Omgeving& omgeving = HuidigeOmgeving();
        if (omgeving.eigenaarNaam) blok.naam = omgeving.eigenaarNaam();
        if (omgeving.editieEN) blok.engels = omgeving.editieEN();
        db::Dataset* eigenaar = Eigenaar();
        // Without an open owner record only the name and the language are filled; the other fields
        // stay as the block starts them.
        if (eigenaar && eigenaar->Active() && !eigenaar->IsEmpty()) {
            auto veld = [eigenaar](const char* naam) { return eigenaar->FieldByName(QLatin1String(naam)).AsString(); };
            blok.adres = veld("Adres");
            blok.postCode = veld("PostCode");
            blok.woonplaats = veld("Woonplaats");
            blok.city = veld("City");
            blok.telefoonnr1 = veld("Telefoonnr1");
            blok.telefoonnr2 = veld("Telefoonnr2");
            blok.faxnr = veld("Faxnr");
            blok.email = veld("Email");
            blok.extra2 = veld("Extra2");
        }
        return blok;
    });
    // Only this constructor registers the block, so the destructor of a form made with explicit
    // settings leaves the block of another form alone.
    eigenBlok_ = true;
}

TfmGebruiker::~TfmGebruiker() {
    // Compared first, because a later form may have put itself in this place and must stay
    // registered.
    if (&core::UserPrintPreferences() == this) core::SetUserPrintPreferences(nullptr);
    if (eigenBlok_) core::SetOwnerBlockSource({});
    if (fmGebruiker == this) fmGebruiker = nullptr;
}

// The object name is dbe plus the field name, as in dbeCity, and the edit is owned by its parent.
// Choosing another field here therefore also renames the control.
ui::DBEdit* TfmGebruiker::Veld(const QString& veld, QWidget* parent) {
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QStringLiteral("dbe") + veld);
    e->SetDataSource(EigenaarBron());
    e->SetDataField(veld);
    return e;
}

// Makes a list for picking a code by its description, with a DBText that shows the stored code.
// The caller places both in its layout, so display must point to a valid pointer. The list gets
// its items later, in VulCodeLijsten.
QComboBox* TfmGebruiker::CodeLijst(const QString& naam, const QString& veld, QWidget* parent, QWidget** display) {
    auto* lijst = ui::Named<QComboBox>(parent, naam);
    lijst->setMinimumWidth(150);
    auto* toon = new ui::DBText(parent);
    toon->setObjectName(QStringLiteral("dbt") + veld);
    toon->SetDataSource(EigenaarBron());
    toon->SetDataField(veld);
    toon->setFrameShape(QFrame::StyledPanel);
    toon->setMinimumWidth(24);
    *display = toon;
    // activated fires only for a choice by the user, so filling the list or setting its index from
    // code does not write to the record.
    connect(lijst, &QComboBox::activated, this,
            [this, lijst, veld](int item) { ui::Guard([&] { CodeGekozen(lijst, veld, item); }); });
    return lijst;
}

void TfmGebruiker::BouwPersoonsgegevens() {
    tsPersoonsgegevens = new QWidget;
    tsPersoonsgegevens->setObjectName(QStringLiteral("tsPersoonsgegevens"));
    PageControl1->addTab(tsPersoonsgegevens, QStringLiteral("Persoonsgegevens"));
    auto* pagina = new QGridLayout(tsPersoonsgegevens);

    gbIdentiteit = ui::Groep(tsPersoonsgegevens, "gbIdentiteit", QString());
    auto* id = new QGridLayout(gbIdentiteit);
    edLidnr = ui::Edit(gbIdentiteit, "edLidnr", core::kLidnummerLengte);
    // The member number names files: no character a file name cannot hold.
    edLidnr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/\\\\:*?\"<>|]*")), edLidnr));
    edNaam = ui::Edit(gbIdentiteit, "edNaam", core::kEigenaarNaamLengte);
    edKlantnummer = ui::Edit(gbIdentiteit, "edKlantnummer", core::kKlantnummerLengte);
    id->addWidget(ui::Label(gbIdentiteit, QStringLiteral("Lidnummer")), 0, 0);
    id->addWidget(edLidnr, 0, 1);
    id->addWidget(ui::Label(gbIdentiteit, QStringLiteral("Naam")), 1, 0);
    id->addWidget(edNaam, 1, 1);
    id->addWidget(ui::Label(gbIdentiteit, QStringLiteral("Klantnummer")), 2, 0);
    id->addWidget(edKlantnummer, 2, 1);
    id->addWidget(ui::Label(gbIdentiteit, QStringLiteral("Landcode")), 3, 0);
    id->addWidget(Veld(QStringLiteral("Landnaam"), gbIdentiteit), 3, 1);
    pagina->addWidget(gbIdentiteit, 0, 0);

    gbAdres = ui::Groep(tsPersoonsgegevens, "gbAdres", QStringLiteral("Adresgegevens"));
    auto* adres = new QGridLayout(gbAdres);
    // Pairs of caption and field name. The two can differ, as with Postcode and PostCode, and the
    // second has to match the table.
    const std::pair<const char*, const char*> rijen[] = {{"Adres", "Adres"},
                                                         {"Postcode", "PostCode"},
                                                         {"Woonplaats", "Woonplaats"},
                                                         {"Telefoonnr. 1", "Telefoonnr1"},
                                                         {"Telefoonnr. 2", "Telefoonnr2"}};
    // Counts on after the loop: five pairs take rows 0 to 4, City gets row 5 and the extra fields
    // row 6.
    int r = 0;
    for (const auto& [titel, veld] : rijen) {
        adres->addWidget(ui::Label(gbAdres, QString::fromUtf8(titel)), r, 0);
        adres->addWidget(Veld(QLatin1String(veld), gbAdres), r, 1);
        ++r;
    }
    // Made in each edition and shown only for EN by the constructor, so the pointers are valid
    // everywhere.
    lbCity = ui::Label(gbAdres, QStringLiteral("Regio"));
    dbeCity = Veld(QStringLiteral("City"), gbAdres);
    adres->addWidget(lbCity, r, 0);
    adres->addWidget(dbeCity, r, 1);
    ++r;
    gbExtraVelden = ui::Groep(gbAdres, "gbExtraVelden", QStringLiteral("Extra velden"));
    auto* extra = new QVBoxLayout(gbExtraVelden);
    for (const char* veld : {"Email", "Extra2"}) {
        ui::DBEdit* e = Veld(QLatin1String(veld), gbExtraVelden);
        e->SetMaxTyped(36);
        extra->addWidget(e);
    }
    adres->addWidget(gbExtraVelden, r, 0, 1, 2);
    pagina->addWidget(gbAdres, 0, 1, 2, 1);

    gbCoordinaten = ui::Groep(tsPersoonsgegevens, "gbCoordinaten", QStringLiteral("Coördinaten"));
    auto* coord = new QGridLayout(gbCoordinaten);
    dbeYBreedte = Veld(QStringLiteral("YBreedte"), gbCoordinaten);
    dbeXLengte = Veld(QStringLiteral("XLengte"), gbCoordinaten);
    bbPlusMin = ui::Knop(gbCoordinaten, QStringLiteral("bbPlusMin"), QStringLiteral("+/-"));
    bbPlusMin->setFixedWidth(36);
    // The sign lives in its own field XPosNeg, apart from the longitude, and is switched by
    // PlusMinClick.
    dbtXPosNeg = new ui::DBText(gbCoordinaten);
    dbtXPosNeg->setObjectName(QStringLiteral("dbtXPosNeg"));
    dbtXPosNeg->SetDataSource(EigenaarBron());
    dbtXPosNeg->SetDataField(QStringLiteral("XPosNeg"));
    dbtXPosNeg->setFixedWidth(16);
    coord->addWidget(ui::Label(gbCoordinaten, QStringLiteral("Latitude")), 0, 0);
    coord->addWidget(dbeYBreedte, 0, 1, 1, 3);
    coord->addWidget(ui::Label(gbCoordinaten, QStringLiteral("Longitude")), 1, 0);
    coord->addWidget(dbtXPosNeg, 1, 1);
    coord->addWidget(dbeXLengte, 1, 2);
    coord->addWidget(bbPlusMin, 1, 3);
    pagina->addWidget(gbCoordinaten, 1, 0);
    pagina->setRowStretch(2, 1);
    connect(bbPlusMin, &QPushButton::clicked, this, [this] { ui::Guard([this] { PlusMinClick(); }); });
}

void TfmGebruiker::BouwHoklijstgegevens() {
    tsHoklijstgegevens = new QWidget;
    tsHoklijstgegevens->setObjectName(QStringLiteral("tsHoklijstgegevens"));
    PageControl1->addTab(tsHoklijstgegevens, QStringLiteral("Hoklijstgegevens"));
    auto* pagina = new QGridLayout(tsHoklijstgegevens);

    auto* links = new QGridLayout;
    links->addWidget(ui::Label(tsHoklijstgegevens, QStringLiteral("Hoklijst voor het jaar")), 0, 0);
    links->addWidget(Veld(QStringLiteral("HoklijstJaar"), tsHoklijstgegevens), 0, 1);
    links->addWidget(ui::Label(tsHoklijstgegevens, QStringLiteral("Geboortedatum")), 1, 0);
    // These three edits are not bound to the record: FormShow fills them and VerlaatGeboortedatum
    // writes them back when the focus leaves the panel.
    pnGeboortedatum = new TDatumPaneel(tsHoklijstgegevens, QStringLiteral("pnGeboortedatum"), QStringLiteral("edGeboorte"),
                                       32, 52, TDatumPaneel::Scheiding::Streepje);
    edGeboorteDD = pnGeboortedatum->DD;
    edGeboorteMM = pnGeboortedatum->MM;
    edGeboorteJJ = pnGeboortedatum->JJ;
    links->addWidget(pnGeboortedatum, 1, 1);
    int r = 2;
    for (const char* veld : {"Verenigingsnaam", "Verenigingsplaats", "Afdeling"}) {
        links->addWidget(ui::Label(tsHoklijstgegevens, QLatin1String(veld)), r, 0);
        links->addWidget(Veld(QLatin1String(veld), tsHoklijstgegevens), r, 1);
        ++r;
    }
    pagina->addLayout(links, 0, 0);

    gbKlokken = ui::Groep(tsHoklijstgegevens, "gbKlokken", QStringLiteral("Klokgegevens"));
    auto* klok = new QGridLayout(gbKlokken);
    klok->addWidget(ui::Label(gbKlokken, QStringLiteral("Klokmerk")), 0, 0);
    klok->addWidget(ui::Label(gbKlokken, QStringLiteral("Kloknummer")), 0, 1);
    // The numbers 1 to 4 become part of the field names, from Klokmerk1 and Kloknum1 to Klokmerk4
    // and Kloknum4, and also serve as grid rows below the captions in row 0.
    for (int i = 1; i <= 4; ++i) {
        klok->addWidget(Veld(QStringLiteral("Klokmerk%1").arg(i), gbKlokken), i, 0);
        klok->addWidget(Veld(QStringLiteral("Kloknum%1").arg(i), gbKlokken), i, 1);
    }
    pagina->addWidget(gbKlokken, 1, 0);

    gbHokduifcodes = ui::Groep(tsHoklijstgegevens, "gbHokduifcodes", QStringLiteral("Duifcodes voor hoklijst"));
    auto* codes = new QGridLayout(gbHokduifcodes);
    QComboBox** lijsten[] = {&cbDuifcodeDad1, &cbDuifcodeDad2, &cbDuifcodeDad3};
    for (int i = 0; i < 3; ++i) {
        QWidget* toon = nullptr;
        *lijsten[i] = CodeLijst(QStringLiteral("cbDuifcodeDad%1").arg(i + 1), QStringLiteral("DadDfCo%1").arg(i + 1),
                                gbHokduifcodes, &toon);
        codes->addWidget(*lijsten[i], i, 0);
        codes->addWidget(toon, i, 1);
    }
    pagina->addWidget(gbHokduifcodes, 0, 1);

    gbRingenSeries = ui::Groep(tsHoklijstgegevens, "gbRingenSeries", QStringLiteral("Ringenseries jonge duiven"));
    auto* series = new QGridLayout(gbRingenSeries);
    for (int i = 1; i <= 3; ++i) {
        series->addWidget(Veld(QStringLiteral("RingSerie%1A").arg(i), gbRingenSeries), i, 0);
        series->addWidget(ui::Label(gbRingenSeries, QStringLiteral("t/m")), i, 1);
        series->addWidget(Veld(QStringLiteral("RingSerie%1B").arg(i), gbRingenSeries), i, 2);
    }
    pagina->addWidget(gbRingenSeries, 1, 1);
    pagina->setRowStretch(2, 1);

}

void TfmGebruiker::BouwPrestatiegegevens() {
    tsPrestatiegegevens = new QWidget;
    tsPrestatiegegevens->setObjectName(QStringLiteral("tsPrestatiegegevens"));
    PageControl1->addTab(tsPrestatiegegevens, QStringLiteral("Prestatiegegevens"));
    auto* pagina = new QGridLayout(tsPrestatiegegevens);

    gbPrestaties = ui::Groep(tsPrestatiegegevens, "gbPrestaties", QStringLiteral("Naamgevingen prestatieniveaus"));
    auto* niveaus = new QGridLayout(gbPrestaties);
    niveaus->setVerticalSpacing(2);
    for (int n = 1; n <= core::kNiveaus; ++n) {
        // Two blocks of eight rows, each three columns wide: level 8 lands in row 7 of the left
        // block, level 9 in row 0 of the right one. This holds 16 levels; a 17th would fall on the
        // cells of level 9.
        const int kolom = n <= 8 ? 0 : 3;
        const int rij = (n - 1) % 8;
        niveaus->addWidget(ui::Label(gbPrestaties, QStringLiteral("%1.").arg(n)), rij, kolom, Qt::AlignRight);
        dbePrestNiv[size_t(n - 1)] = Veld(QStringLiteral("PrestNiv%1").arg(n), gbPrestaties);
        dbePrestNiv[size_t(n - 1)]->setFixedWidth(90);
        niveaus->addWidget(dbePrestNiv[size_t(n - 1)], rij, kolom + 1);
        chkSelPresNiv[size_t(n - 1)] = ui::Named<QCheckBox>(gbPrestaties, QStringLiteral("chkSelPresNiv%1").arg(n), QString());
        niveaus->addWidget(chkSelPresNiv[size_t(n - 1)], rij, kolom + 2);
    }
    niveaus->setColumnStretch(6, 1);
    pagina->addWidget(gbPrestaties, 0, 0, 1, 2);

    gbPrestatieVoorwaarden = ui::Groep(tsPrestatiegegevens, "gbPrestatieVoorwaarden", QStringLiteral("Selectiecriteria beste prestaties"));
    auto* voorwaarden = new QGridLayout(gbPrestatieVoorwaarden);
    voorwaarden->addWidget(ui::Label(gbPrestatieVoorwaarden, QStringLiteral("Minimum verhoudingsgetal")), 0, 0);
    auto* verhouding = new QHBoxLayout;
    verhouding->addWidget(ui::Label(gbPrestatieVoorwaarden, QStringLiteral("1 : ")));
    // Typed as the n of 1 : n but stored as a percentage in MinPerc, so it cannot be a bound edit.
    // The event filter catches the moment it loses the focus, and dbtMinPerc below shows the
    // percentage that came out.
    edMinPrijsVerh = ui::Edit(gbPrestatieVoorwaarden, "edMinPrijsVerh", 3);
    edMinPrijsVerh->setFixedWidth(48);
    edMinPrijsVerh->installEventFilter(this);
    verhouding->addWidget(edMinPrijsVerh);
    verhouding->addStretch();
    voorwaarden->addLayout(verhouding, 0, 1);
    voorwaarden->addWidget(ui::Label(gbPrestatieVoorwaarden, QStringLiteral("Prestatie percentage")), 1, 0);
    dbtMinPerc = new ui::DBText(gbPrestatieVoorwaarden);
    dbtMinPerc->setObjectName(QStringLiteral("dbtMinPerc"));
    dbtMinPerc->SetDataSource(EigenaarBron());
    dbtMinPerc->SetDataField(QStringLiteral("MinPerc"));
    voorwaarden->addWidget(dbtMinPerc, 1, 1);
    voorwaarden->addWidget(ui::Label(gbPrestatieVoorwaarden, QStringLiteral("Minimum aantal duiven in concours")), 2, 0);
    voorwaarden->addWidget(Veld(QStringLiteral("MinDuifMee"), gbPrestatieVoorwaarden), 2, 1);
    voorwaarden->addWidget(ui::Label(gbPrestatieVoorwaarden, QStringLiteral("Minimum afstand")), 3, 0);
    voorwaarden->addWidget(Veld(QStringLiteral("MinAfstand"), gbPrestatieVoorwaarden), 3, 1);
    pagina->addWidget(gbPrestatieVoorwaarden, 1, 0);

    gbVliegDuifCode = ui::Groep(tsPrestatiegegevens, "gbVliegDuifCode", QStringLiteral("Duifcode voor vliegduiven"));
    auto* vlieg = new QHBoxLayout(gbVliegDuifCode);
    QWidget* toon = nullptr;
    cbDuifcodeVliegduiven = CodeLijst(QStringLiteral("cbDuifcodeVliegduiven"), QStringLiteral("VliegDfCode"), gbVliegDuifCode, &toon);
    vlieg->addWidget(cbDuifcodeVliegduiven);
    vlieg->addWidget(toon);
    pagina->addWidget(gbVliegDuifCode, 1, 1, Qt::AlignTop);

    cbNotitificatieNieuwPrestatiebestand =
        ui::Named<QCheckBox>(tsPrestatiegegevens, QStringLiteral("cbNotitificatieNieuwPrestatiebestand"), QStringLiteral("Automatisch melden als nieuw prestatiebestand beschikbaar is op Veldrinax-Cloud"));
    pagina->addWidget(cbNotitificatieNieuwPrestatiebestand, 2, 0, 1, 2);
    pagina->setRowStretch(3, 1);
}

void TfmGebruiker::BouwKweekgegevens() {
    tsKweekgegevens = new QWidget;
    tsKweekgegevens->setObjectName(QStringLiteral("tsKweekgegevens"));
    PageControl1->addTab(tsKweekgegevens, QStringLiteral("Kweekgegevens"));
    auto* pagina = new QGridLayout(tsKweekgegevens);
    gbKweekDuifCode = ui::Groep(tsKweekgegevens, "gbKweekDuifCode", QStringLiteral("Duifcode voor kweekduiven"));
    auto* kweek = new QHBoxLayout(gbKweekDuifCode);
    QWidget* toon = nullptr;
    cbDuifcodeKweekduiven = CodeLijst(QStringLiteral("cbDuifcodeKweekduiven"), QStringLiteral("KweekDfCode"), gbKweekDuifCode, &toon);
    kweek->addWidget(cbDuifcodeKweekduiven);
    kweek->addWidget(toon);
    pagina->addWidget(gbKweekDuifCode, 0, 0);
    pagina->setColumnStretch(1, 1);
    pagina->setRowStretch(1, 1);
}

void TfmGebruiker::BouwDagboek() {
    tsDagboek = new QWidget;
    tsDagboek->setObjectName(QStringLiteral("tsDagboek"));
    PageControl1->addTab(tsDagboek, QStringLiteral("Hoofdscherm"));
    auto* pagina = new QGridLayout(tsDagboek);
    auto* groep = ui::Groep(tsDagboek, "gbDagboek", QStringLiteral("Dagboekweergave hoofdscherm"));
    auto* dagboek = new QGridLayout(groep);
    chkDagboekOpHoofdscherm = ui::Named<QCheckBox>(groep, QStringLiteral("chkDagboekOpHoofdscherm"), QStringLiteral("Dagboek op hoofdscherm"));
    edDagboekAantalDagenVooruit = ui::Edit(groep, "edDagboekAantalDagenVooruit", 3);
    edDagboekAantalDagenVooruit->setFixedWidth(48);
    dagboek->addWidget(chkDagboekOpHoofdscherm, 0, 0, 1, 2);
    dagboek->addWidget(ui::Label(groep, QStringLiteral("Aantal dagen van te voren")), 1, 0);
    dagboek->addWidget(edDagboekAantalDagenVooruit, 1, 1);
    pagina->addWidget(groep, 0, 0);
    chkStandaardFotoOpHoofdscherm = ui::Named<QCheckBox>(tsDagboek, QStringLiteral("chkStandaardFotoOpHoofdscherm"), QStringLiteral("Weergave standaard foto op hoofdscherm"));
    pagina->addWidget(chkStandaardFotoOpHoofdscherm, 1, 0);
    pagina->setColumnStretch(1, 1);
    pagina->setRowStretch(2, 1);
}

void TfmGebruiker::BouwLettertypes() {
    tsLettertypes = new QWidget;
    tsLettertypes->setObjectName(QStringLiteral("tsLettertypes"));
    PageControl1->addTab(tsLettertypes, QStringLiteral("Lettertypes"));
    auto* pagina = new QGridLayout(tsLettertypes);
    rgLettertype = new TRadioGroup(QStringLiteral("rgLettertype"), QStringLiteral("Standaard lettertype bij afdrukken"), tsLettertypes);
    // The item order is the stored value: 0 is Normaal and 1 is Groot, as GetLettertype and
    // SetLettertype assume.
    rgLettertype->SetItems({QStringLiteral("Normaal"), QStringLiteral("Groot")});
    cbTussenlijnen = ui::Named<QCheckBox>(tsLettertypes, QStringLiteral("cbTussenlijnen"), QStringLiteral("Tussenlijnen in lijsten"));
    pagina->addWidget(rgLettertype, 0, 0);
    pagina->addWidget(cbTussenlijnen, 1, 0);
    pagina->setColumnStretch(1, 1);
    pagina->setRowStretch(2, 1);
    // A click here is written at once; a change copied in by the print
    // dialog (SetLettertype) waits for SaveInstellingen.
    connect(rgLettertype, &TRadioGroup::Clicked, this,
            [this](int index) { settings_.WriteInteger(QStringLiteral("StandaardFont"), index); });
    // clicked is sent for the user's click and not for setChecked, so loading the settings writes
    // nothing here.
    connect(cbTussenlijnen, &QCheckBox::clicked, this, [this](bool on) { settings_.WriteBool(QStringLiteral("Underline"), on); });
}

void TfmGebruiker::BouwCloud() {
    tsCloud = new QWidget;
    tsCloud->setObjectName(QStringLiteral("tsCloud"));
    PageControl1->addTab(tsCloud, QStringLiteral("Cloud"));
    auto* pagina = new QVBoxLayout(tsCloud);

    gbToestemmingPublicatie = ui::Groep(tsCloud, "gbToestemmingPublicatie", QStringLiteral("Gevens openbaar maken op internet"));
    auto* publicatie = new QVBoxLayout(gbToestemmingPublicatie);
    auto* uitleg = ui::Label(gbToestemmingPublicatie, QStringLiteral("U kunt stambomen of prestaties vanuit uw Veldrinax-cloud openbaar maken\n"
                                        "door bijv. het aanklikken van een ringnummer in een online uitslag.\n"
                                        "Dit gebeurt alleen als daarvoor toestemming wordt gegeven in dit scherm. "));
    uitleg->setObjectName(QStringLiteral("memoPublicatie"));
    publicatie->addWidget(uitleg);
    rgGegevensTonenTessarionWebsite = new TRadioGroup(QStringLiteral("rgGegevensTonenTessarionWebsite"),
                                                      QStringLiteral("Gegevens tonen op uitslagenpagina's  Tessarion"),
                                                      gbToestemmingPublicatie);
    rgGegevensTonenTessarionWebsite->SetItems(
        {QStringLiteral("Geen gegevens tonen"), QStringLiteral("Stambomen van duiven tonen"), QStringLiteral("Prestaties van duiven tonen")});
    publicatie->addWidget(rgGegevensTonenTessarionWebsite);
    pagina->addWidget(gbToestemmingPublicatie);

    chkStamboomTonenVanafRerozi =
        ui::Named<QCheckBox>(tsCloud, QStringLiteral("chkStamboomTonenVanafRerozi"), QStringLiteral("Stambomen tonen vanuit Rerozi web"));
    // Hidden from the user, yet still loaded and saved with the rest, so the stored setting is
    // carried along.
    chkStamboomTonenVanafRerozi->hide();

    gbCloudBackup = ui::Groep(tsCloud, "gbCloudBackup", QStringLiteral("Beveiliging naar Veldrinax-Cloud"));
    auto* cloud = new QHBoxLayout(gbCloudBackup);
    // The text around the number is cut at #: Elke goes before the edit and weken after it.
    // value() gives an empty text when a part is lacking, so a text without # does not break the
    // layout.
    const QStringList elke = QStringLiteral("Elke # weken").split(u'#');
    edCloudBackupInterval = ui::Edit(gbCloudBackup, "edCloudBackupInterval", 2);
    edCloudBackupInterval->setFixedWidth(36);
    cloud->addWidget(ui::Label(gbCloudBackup, elke.value(0).trimmed()));
    cloud->addWidget(edCloudBackupInterval);
    cloud->addWidget(ui::Label(gbCloudBackup, elke.value(1).trimmed()));
    cloud->addWidget(ui::Label(gbCloudBackup, QStringLiteral("0 = ") + QStringLiteral("Nooit")));
    cloud->addStretch();
    bbCloudBackupNu = ui::Knop(gbCloudBackup, QStringLiteral("bbCloudBackupNu"), QStringLiteral("Nu beveiligen"));
    cloud->addWidget(bbCloudBackupNu);
    pagina->addWidget(gbCloudBackup);
    pagina->addStretch();
    connect(bbCloudBackupNu, &QPushButton::clicked, this, [this] { ui::Guard([this] { CloudBackupNuClick(); }); });
}

// Copies the stored settings into the controls. FormShow does not call it again, so between two
// showings the controls themselves hold the current state.
void TfmGebruiker::LaadInstellingen() {
    const core::GebruikerInstellingen s = core::LeesGebruikerInstellingen(settings_, editieNL_);
    rgLettertype->SetItemIndex(s.standaardFont);
    rgGegevensTonenTessarionWebsite->SetItemIndex(s.gegevensTonen);
    for (int n = 0; n < core::kNiveaus; ++n) chkSelPresNiv[size_t(n)]->setChecked(s.selPresNiv[size_t(n)]);
    cbNotitificatieNieuwPrestatiebestand->setChecked(s.notificatieNieuwPrestatiebestand);
    chkDagboekOpHoofdscherm->setChecked(s.dagboekOpHoofdscherm);
    chkStandaardFotoOpHoofdscherm->setChecked(s.standaardFotoOpHoofdscherm);
    edDagboekAantalDagenVooruit->setText(s.dagboekAantalDagenVooruit);
    edCloudBackupInterval->setText(s.cloudBackupInterval);
    cbTussenlijnen->setChecked(s.underline);
    chkStamboomTonenVanafRerozi->setChecked(s.stamboomTonenVanafRerozi);
    // Both radio groups' keys exist from the first start on.
    settings_.WriteInteger(QStringLiteral("StandaardFont"), rgLettertype->ItemIndex());
    settings_.WriteInteger(QStringLiteral("GegevensTonenTessarionWebsite"), rgGegevensTonenTessarionWebsite->ItemIndex());
}

// ---- Settings other forms read -----------------------------------------------------------

int TfmGebruiker::GetLettertype() const { return rgLettertype->ItemIndex() == 1 ? 1 : 0; }

// Any index other than 1 counts as 0, so an unexpected value falls back to Normaal.
void TfmGebruiker::SetLettertype(int index) { rgLettertype->SetItemIndex(index == 1 ? 1 : 0); }

bool TfmGebruiker::GetTussenlijnen() const { return cbTussenlijnen->isChecked(); }

void TfmGebruiker::SetTussenlijnen(bool on) {
    cbTussenlijnen->setChecked(on);
    // Written here because setChecked does not send clicked, the signal that saves the user's own
    // clicks.
    settings_.WriteBool(QStringLiteral("Underline"), on);
}

// n counts from 1; a level outside 1 to kNiveaus gives false before the array is touched.
bool TfmGebruiker::IsNiveauGeselecteerd(int n) const {
    return n >= 1 && n <= core::kNiveaus && chkSelPresNiv[size_t(n - 1)]->isChecked();
}

QString TfmGebruiker::DagboekAantalDagenVooruit() const { return edDagboekAantalDagenVooruit->text(); }

// Gathers the controls into one record and writes it in a single call. An exception from a text
// that is not a number goes up to done(), which then keeps the form open.
void TfmGebruiker::SaveInstellingen() {
    core::GebruikerInstellingen s;
    s.standaardFont = GetLettertype();
    // An index below 0, with no choice made, is stored as 0, the item that shows no data.
    s.gegevensTonen = std::max(rgGegevensTonenTessarionWebsite->ItemIndex(), 0);
    for (int n = 0; n < core::kNiveaus; ++n) s.selPresNiv[size_t(n)] = chkSelPresNiv[size_t(n)]->isChecked();
    s.notificatieNieuwPrestatiebestand = cbNotitificatieNieuwPrestatiebestand->isChecked();
    s.dagboekOpHoofdscherm = chkDagboekOpHoofdscherm->isChecked();
    s.standaardFotoOpHoofdscherm = chkStandaardFotoOpHoofdscherm->isChecked();
    s.dagboekAantalDagenVooruit = edDagboekAantalDagenVooruit->text();
    s.cloudBackupInterval = edCloudBackupInterval->text();
    s.underline = cbTussenlijnen->isChecked();
    s.stamboomTonenVanafRerozi = chkStamboomTonenVanafRerozi->isChecked();
    // The empty texts are filled in before a conversion can fail, as typed.
    if (s.dagboekAantalDagenVooruit.isEmpty()) edDagboekAantalDagenVooruit->setText(QStringLiteral("10"));
    if (s.cloudBackupInterval.isEmpty()) edCloudBackupInterval->setText(QStringLiteral("1"));
    core::SchrijfGebruikerInstellingen(settings_, s);
}

// ---- Showing and activation -------------------------------------------------------------

void TfmGebruiker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; loading then would overwrite what the user has typed.
    if (e->spontaneous()) return;
    ui::Guard([this] { FormShow(); });
    // Guarded apart from FormShow, so the code lists are filled even when showing the record
    // fails.
    ui::Guard([this] { FormActivate(); });
}

// Fills the controls that are not bound to the record. Without an open owner table only the
// identity is shown, and the ratio and the birth date stay as they were.
void TfmGebruiker::FormShow() {
    const core::EigenaarIdentiteit id = core::LeesEigenaarIdentiteit(settings_);
    edLidnr->setText(id.lidnummer);
    edNaam->setText(id.naam);
    edKlantnummer->setText(id.klantnummer);

    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return;
    // A percentage above the maximum is brought back and posted first, so the ratio shown below is
    // worked out from a value within range.
    if (!eigenaar->IsEmpty() && eigenaar->FieldByName(QStringLiteral("MinPerc")).AsFloat() > core::kMaxMinPerc) {
        EditEigenaar();
        eigenaar->FieldByName(QStringLiteral("MinPerc")).SetAsFloat(core::kMaxMinPerc);
        PostEigenaar();
    }
    edMinPrijsVerh->setText(QString::number(core::PercNaarPrijsVerhouding(eigenaar->FieldByName(QStringLiteral("MinPerc")).AsFloat())));

    db::Field& geboorte = eigenaar->FieldByName(QStringLiteral("Geboortedatum"));
    pnGeboortedatum->SetDatum(geboorte.IsNull() ? QDate() : geboorte.AsDate());
}

void TfmGebruiker::FormActivate() {
    gbToestemmingPublicatie->setVisible(editieNL_);
    bbCloudBackupNu->setEnabled(true);
    // done() compares with these two values to decide whether the settings have to be uploaded, so
    // they must be taken before the user can change anything.
    publicatieBijActivering_ = rgGegevensTonenTessarionWebsite->ItemIndex();
    reroziBijActivering_ = chkStamboomTonenVanafRerozi->isChecked();
    VulCodeLijsten();
}

// Refills the five lists at each showing, so codes changed in the meantime appear. Without an open
// code table each list has one blank item, which keeps the item numbers and codes_ in step.
void TfmGebruiker::VulCodeLijsten() {
    codes_ = core::DuifcodeKeuze{{QString()}, {QString()}};
    if (core::DM && core::DM->tbDuifCods.Active()) {
        // With the data source off, controls bound to the code table do not follow the reading. It
        // has to go on again on the error path too, before the exception travels further.
        core::DM->dsDuifCods.SetEnabled(false);
        try {
            codes_ = core::LeesDuifcodeKeuze(core::DM->tbDuifCods);
        } catch (...) {
            core::DM->dsDuifCods.SetEnabled(true);
            throw;
        }
        core::DM->dsDuifCods.SetEnabled(true);
    }
    const std::pair<QComboBox*, const char*> lijsten[] = {{cbDuifcodeDad1, "DadDfCo1"},
                                                           {cbDuifcodeDad2, "DadDfCo2"},
                                                           {cbDuifcodeDad3, "DadDfCo3"},
                                                           {cbDuifcodeVliegduiven, "VliegDfCode"},
                                                           {cbDuifcodeKweekduiven, "KweekDfCode"}};
    db::Dataset* eigenaar = Eigenaar();
    const bool record = eigenaar && eigenaar->Active() && !eigenaar->IsEmpty();
    for (const auto& [lijst, veld] : lijsten) {
        const QSignalBlocker stil(lijst);
        lijst->clear();
        lijst->addItems(codes_.omschrijvingen);
        const QString code = record ? eigenaar->FieldByName(QLatin1String(veld)).AsString() : QString();
        lijst->setCurrentIndex(codes_.ItemVan(code));
    }
}

// Puts the picked code into the record and leaves it pending until the record is posted or
// cancelled. The item number is an index into codes_, so the lists must still hold the items of
// the last VulCodeLijsten.
void TfmGebruiker::CodeGekozen(QComboBox* lijst, const QString& veld, int item) {
    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return;
    // The code of the chosen item itself: two codes with the same
    // description stay apart.
    EditEigenaar();
    eigenaar->FieldByName(veld).SetAsString(codes_.CodeVan(item));
    Q_UNUSED(lijst);
}

// ---- The owner record ---------------------------------------------------------------------

void TfmGebruiker::EditEigenaar() {
    // The callers have already tested for null and for an open table; here the pointer is used as
    // it is.
    db::Dataset* eigenaar = Eigenaar();
    // A record already being edited or inserted is left as it is, so changes collect in one edit.
    if (eigenaar->Editing()) return;
    eigenaar->Edit();
}

void TfmGebruiker::PostEigenaar() {
    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return;
    // Nothing is pending then, so a caller may ask for a post without knowing whether anything was
    // changed.
    if (!eigenaar->Editing()) return;
    // A table without its owner record gets the record here.
    if (eigenaar->State() == db::DsState::Insert && eigenaar->FieldByName(QStringLiteral("Key")).AsString().isEmpty())
        eigenaar->FieldByName(QStringLiteral("Key")).SetAsString(QStringLiteral("E1"));
    eigenaar->Post();
}

// Checks the typed ratio and stores it as a percentage. True means the caller can go on, also when
// there is no open owner table to write to; false means the text was refused or the record could
// not be written.
bool TfmGebruiker::VerlaatMinPrijsVerh() {
    const core::VerhoudingInvoer invoer = core::LeesPrijsVerhouding(edMinPrijsVerh->text());
    if (invoer.fout != core::VerhoudingFout::Geen) {
        // The focus is still on its way to another control, so it is called back only after the
        // current event has been handled. Naming the edit as context cancels the call if the edit
        // is destroyed first.
        QTimer::singleShot(0, edMinPrijsVerh, [this] { edMinPrijsVerh->setFocus(Qt::OtherFocusReason); });
        const char* tekst = invoer.fout == core::VerhoudingFout::GeenGetal ? "Onjuiste waarde voor prijsverhouding" : "Ongeldige waarde";
        // Thrown inside the guard so the message takes the same path as other errors; the method
        // itself goes on and returns false.
        ui::Guard([tekst] { throw std::runtime_error(tekst); });
        return false;
    }
    if (invoer.opgehoogd) edMinPrijsVerh->setText(QStringLiteral("1"));
    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return true;
    // Set to true as the last step inside the guard, so it stays false when the edit or the post
    // throws.
    bool ok = false;
    ui::Guard([&] {
        EditEigenaar();
        eigenaar->FieldByName(QStringLiteral("MinPerc")).SetAsFloat(core::PrijsVerhoudingNaarPerc(invoer.n));
        PostEigenaar();
        ok = true;
    });
    return ok;
}

// Writes the typed birth date into the record, called once the focus has left the panel for
// another control of this form. The change stays pending in the record until a post.
void TfmGebruiker::VerlaatGeboortedatum() {
    const QString dd = edGeboorteDD->text(), mm = edGeboorteMM->text(), jj = edGeboorteJJ->text();
    // An impossible date gives -1; the focus goes back to the day and the record keeps its old
    // date.
    if (core::DatumPanelToText(dd, mm, jj) == u"-1") {
        edGeboorteDD->setFocus(Qt::OtherFocusReason);
        return;
    }
    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return;
    db::Field& veld = eigenaar->FieldByName(QStringLiteral("Geboortedatum"));
    const bool leeg = dd.isEmpty() && mm.isEmpty() && jj.isEmpty();
    const QDate datum = leeg ? QDate() : core::DatumPanelToDate(dd, mm, jj);
    const QDate oud = veld.IsNull() ? QDate() : veld.AsDate();
    // Passing through the panel must not put the record into edit mode. A NULL field and an empty
    // panel both give a null QDate and so compare as equal.
    if (datum == oud) return;
    EditEigenaar();
    if (leeg)
        veld.Clear();
    else
        veld.SetAsDate(datum);
}

// The three texts are passed by position as name, member number and customer number. All are
// strings, so a swapped order would still compile.
void TfmGebruiker::BewaarIdentiteit() {
    core::SchrijfEigenaarIdentiteit(settings_, {edNaam->text(), edLidnr->text(), edKlantnummer->text()});
    // The identity is the owner's key to the online service: it is on disk at once.
    if (!settings_.Save()) ui::ShowMessage(settings_.LastError());
}

// ---- Buttons --------------------------------------------------------------------------------

void TfmGebruiker::OKClick() {
    // The order matters: the ratio is checked first, then the record is posted, and accept() comes
    // last. An exception from the post skips the rest, so the form stays open with the changes
    // still in it.
    if (!VerhoudingAfgehandeld()) return;
    PostEigenaar();
    BewaarIdentiteit();
    accept();
}

void TfmGebruiker::OpslaanClick() {
    if (!VerhoudingAfgehandeld()) return;
    PostEigenaar();
    BewaarIdentiteit();
}

void TfmGebruiker::AnnulerenClick() { reject(); }

// Switches the sign between a minus and blank, and leaves the change pending. Any content other
// than a minus becomes a minus.
void TfmGebruiker::PlusMinClick() {
    db::Dataset* eigenaar = Eigenaar();
    if (!eigenaar || !eigenaar->Active()) return;
    EditEigenaar();
    db::Field& teken = eigenaar->FieldByName(QStringLiteral("XPosNeg"));
    teken.SetAsString(teken.AsString() == u"-" ? QString() : QStringLiteral("-"));
    dbeXLengte->setFocus(Qt::OtherFocusReason);
}

void TfmGebruiker::CloudBackupNuClick() {
    if (auto& toon = core::GetDiensten().toonCloudBackup) toon();
    emit CloudBackupGedaan();
}

// ---- Closing ------------------------------------------------------------------------------

void TfmGebruiker::reject() {
    // Esc, "Annuleren" and the close box drop the pending owner changes.
    ui::Guard([] {
        // Must come before QDialog::reject(), which calls done() and may close the form. It is
        // guarded so that an error in Cancel does not stop the closing.
        db::Dataset* eigenaar = Eigenaar();
        if (eigenaar && eigenaar->Active()) eigenaar->Cancel();
    });
    QDialog::reject();
}

// Runs for OK and for each way of cancelling, so check boxes and other settings are saved in both
// cases; Annuleren takes back only the pending owner record.
void TfmGebruiker::done(int result) {
    // Days or weeks that are not numbers keep the form open.
    try {
        SaveInstellingen();
    } catch (const db::AbortError&) {
        return;
    } catch (const std::exception& e) {
        ui::ShowException(e);
        return;
    }
    emit Gesloten();
    const bool publicatie = rgGegevensTonenTessarionWebsite->ItemIndex() != publicatieBijActivering_;
    // Only switching this off counts, not switching it on.
    const bool rerozi = reroziBijActivering_ && !chkStamboomTonenVanafRerozi->isChecked();
    if (publicatie || rerozi) {
        // The upload is guarded and runs before QDialog::done(), so a failure is shown without
        // stopping the close.
        if (auto& upload = core::GetDiensten().uploadInstellingen) ui::Guard([&] { upload(); });
    }
    QDialog::done(result);
}

// ---- Focus ----------------------------------------------------------------------------------

bool TfmGebruiker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reden = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control counts as leaving.
        const bool verlaten = reden != Qt::ActiveWindowFocusReason && reden != Qt::PopupFocusReason;
        // The installed filter serves the ratio edit. The flag stops a second check when the error
        // message or the returned focus moves the focus again.
        if (verlaten && watched == edMinPrijsVerh && !bezig_) {
            bezig_ = true;
            VerlaatMinPrijsVerh();
            bezig_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmGebruiker::FocusVeranderd(const ui::FocusWissel& w) {
    // The message for a bad date and the focus set back to the day move the focus too; without the
    // flag they could start the same check again.
    if (bezig_) return;
    // Moves between day, month and year stay inside the panel and do not count, nor does a switch
    // to another window.
    if (!w.Verlaat(pnGeboortedatum) || !w.NaarBinnen(this)) return;
    bezig_ = true;
    ui::Guard([this] { VerlaatGeboortedatum(); });
    bezig_ = false;
}

// Enter presses the default OK button without moving the focus, so a ratio still being typed has
// not been through eventFilter. It is checked here; with the focus elsewhere, leaving the edit has
// already started the check.
bool TfmGebruiker::VerhoudingAfgehandeld() {
    if (!edMinPrijsVerh->hasFocus()) return true;
    bezig_ = true;
    const bool ok = VerlaatMinPrijsVerh();
    bezig_ = false;
    return ok;
}
