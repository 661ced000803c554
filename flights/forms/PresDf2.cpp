/*
 * Shows the pigeons in an upper grid and race results in a lower one, with filters on date and on
 * the marked order. Both grids hang on shared tables of the data module, but only while the dialog
 * is visible: showEvent connects them and hideEvent lets go. The date boxes do not feed the filter
 * directly; leaving a date panel checks the text, stores it in the owner table and keeps it in
 * startTekst_ or eindTekst_, from which ZetFilter builds the filter. The flag vullen_ is raised
 * while code fills the widgets, so that their change signals do not start a filter or column
 * rebuild. SetModus must be called before showing, as mode 37 makes the report and closes the
 * dialog by itself.
 */
#include "flights/forms/PresDf2.h"

#include <QApplication>
#include <QShowEvent>
#include <QHideEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "core/forms/RadioGroup.h"
#include "core/Schema.h"
#include "flights/PresVlu2Logica.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmPresDf2* fmPresDf2 = nullptr;

namespace {

// Settings key for the level tab last clicked, stored as a zero-based index.
const char* kNiv = "PrestatiesPerDuif_Niv";

// Builds the name of a per-level field: Niv("Prijs", 3) gives "Prijs(3)". Levels count from 1.
QString Niv(const char* veld, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(veld)).arg(n); }

// Gives an invalid date for text that is not a real day in this form: "31-02-1999" and an empty
// text both fail isValid.
QDate AlsDatum(const QString& t) { return QDate::fromString(t, QStringLiteral("dd-MM-yyyy")); }

}  // namespace

TfmPresDf2::TfmPresDf2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresDf2"));
    setWindowTitle(QStringLiteral("Prestaties per duif"));
    core::KoppelHelp(this, core::help::PrestatiesPerDuif);
    setWindowState(Qt::WindowMaximized);

    Panel3 = ui::Named<QWidget>(this, QStringLiteral("Panel3"));
    DBGrid1 = new ui::DBGrid(Panel3);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->Model().SetColumns({{"DuifRingTot", "Ringnummer"},
                                 {"Land", "Land"},
                                 {"Geslacht", "Geslacht"},
                                 {"Kleur", "Kleur"},
                                 {"DuifcodesTot", "Duifcodes"},
                                 {"VaderTot", "Vader"},
                                 {"MoederTot", "Moeder"}});
    auto* p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->addWidget(DBGrid1);

    btZoekRing = ui::Knop(this, "btZoekRing", QStringLiteral("Zoek ring"));
    btBestePrests = ui::Knop(this, "btBestePrests", QStringLiteral("Beste prestaties"));
    bbRapport = ui::Knop(this, "bbRapport", QStringLiteral("Afdrukken"));
    bbGrafiek3 = ui::Knop(this, "bbGrafiek3", QStringLiteral("Diagram"));
    bbHelp = ui::Knop(this, "bbHelp", QStringLiteral("&Help"));
    bbHelp->setVisible(false);
    btOpKlassering = ui::Knop(this, "btOpKlassering", QStringLiteral("Op klassering"));
    btOpKlassering->setVisible(false);
    btOpKlassering->setEnabled(false);

    gbDatumSelectie = ui::Named<QGroupBox>(this, QStringLiteral("gbDatumSelectie"), QStringLiteral("Datumselectie"));
    chkDatumSelectie = ui::Named<QCheckBox>(gbDatumSelectie, QStringLiteral("chkDatumSelectie"));
    pnStartDatum = new TDatumPaneel(gbDatumSelectie, QStringLiteral("pnStartDatum"), QStringLiteral("edStart"), 28, 46);
    // The panel creates the day, month and year boxes; these members only point at them, so the
    // signals can be connected below.
    edStartDD = pnStartDatum->DD;
    edStartMM = pnStartDatum->MM;
    edStartJJ = pnStartDatum->JJ;
    pnEindDatum = new TDatumPaneel(gbDatumSelectie, QStringLiteral("pnEindDatum"), QStringLiteral("edEnd"), 28, 46);
    edEndDD = pnEindDatum->DD;
    edEndMM = pnEindDatum->MM;
    edEndJJ = pnEindDatum->JJ;
    auto* datum = new QHBoxLayout(gbDatumSelectie);
    datum->addWidget(chkDatumSelectie);
    datum->addWidget(new QLabel(QStringLiteral("Vanaf"), gbDatumSelectie));
    datum->addWidget(pnStartDatum);
    datum->addWidget(new QLabel(QStringLiteral("t/m"), gbDatumSelectie));
    datum->addWidget(pnEindDatum);

    gbGetekenden = ui::Named<QGroupBox>(this, QStringLiteral("gbGetekenden"), QStringLiteral("Selectie op getekende"));
    chkGetekenden = ui::Named<QCheckBox>(gbGetekenden, QStringLiteral("chkGetekenden"), QStringLiteral("Duif bij eerste"));
    edAantalGetekenden = ui::Named<QLineEdit>(gbGetekenden, QStringLiteral("edAantalGetekenden"));
    edAantalGetekenden->setFixedWidth(46);
    auto* get = new QHBoxLayout(gbGetekenden);
    get->addWidget(chkGetekenden);
    get->addWidget(edAantalGetekenden);
    get->addWidget(new QLabel(QStringLiteral("getekenden"), gbGetekenden));

    // Never visible: it is bound to the ring field so that its textChanged signals a move to
    // another pigeon, which updates the diagram button.
    dbDuifRing = new ui::DBEdit(this);
    dbDuifRing->setObjectName(QStringLiteral("dbDuifRing"));
    dbDuifRing->SetDataField(QStringLiteral("DuifRing"));
    dbDuifRing->setVisible(false);

    tabNiveau = ui::Named<QTabBar>(this, QStringLiteral("tabNiveau"));
    tabNiveau->setExpanding(false);
    // The tabs start without a caption, one per level; VulNiveauTabs supplies the names from the
    // owner table.
    for (int n = 0; n < core::kNiveaus; ++n) tabNiveau->addTab(QString());
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));

    // Fires once, right after control returns to the event loop. showEvent uses it in mode 37 to
    // close the dialog after the showing is done, not in the middle of it.
    Timer1 = ui::Named<QTimer>(this, QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);

    auto* knoppen = new QHBoxLayout;
    for (QPushButton* b : {btZoekRing, btBestePrests, bbRapport, bbGrafiek3, btOpKlassering, bbHelp}) knoppen->addWidget(b);
    knoppen->addWidget(gbDatumSelectie);
    knoppen->addWidget(gbGetekenden);
    knoppen->addStretch();
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addWidget(Panel3);
    hoofd->addLayout(knoppen);
    hoofd->addWidget(tabNiveau);
    hoofd->addWidget(DBGrid2, 1);
    // Mode 2 is the starting state and gives the tall pigeon grid; a caller can choose another
    // mode before showing the dialog.
    SetModus(2);
    VulNiveauTabs();

    connect(btZoekRing, &QPushButton::clicked, this, [this] { ui::Guard([this] { btZoekRingClick(); }); });
    // The three report buttons call hooks that are set elsewhere; while a hook is empty, its
    // button does nothing.
    connect(btBestePrests, &QPushButton::clicked, this, [] {
        if (ToonBestePrestaties) ui::Guard(ToonBestePrestaties);
    });
    connect(bbRapport, &QPushButton::clicked, this, [] {
        if (ToonAfdrukken) ui::Guard(ToonAfdrukken);
    });
    connect(bbGrafiek3, &QPushButton::clicked, this, [] {
        if (MaakRapport) ui::Guard(MaakRapport);
    });
    for (QCheckBox* c : {chkDatumSelectie, chkGetekenden})
        connect(c, &QCheckBox::clicked, this, [this] { ui::Guard([this] { ZetFilter(); }); });
    for (QLineEdit* e : {edStartJJ, edEndJJ, edAantalGetekenden})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Text set by code, or set while the dialog is hidden, must not start the filter; only
            // typing in the visible dialog does.
            if (!vullen_ && isVisible()) ui::Guard([this] { ZetFilter(); });
        });
    connect(tabNiveau, &QTabBar::currentChanged, this, [this] {
        if (!vullen_) ZetNiveauKolommen();
    });
    // Saving hangs on the click and not on currentChanged, so restoring the tab in showEvent does
    // not write the setting. A click beside the tabs gives index -1 and is ignored.
    connect(tabNiveau, &QTabBar::tabBarClicked, this, [this](int index) {
        if (TSettingsFile* s = core::Instellingen(); s && index >= 0) s->WriteInteger(kNiv, index);
    });
    connect(dbDuifRing, &QLineEdit::textChanged, this, [this] { ToonDiagramKnop(); });
    // Closes through reject, so a caller that runs the dialog modally gets the rejected result in
    // mode 37.
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        reject();
    });
}

TfmPresDf2::~TfmPresDf2() {
    // The children outlive this body; their signals must not reach it.
    for (QObject* k : findChildren<QObject*>()) k->disconnect(this);
    focus_.Stop();
    // The global is cleared only if it still refers to this dialog, so that destroying an older
    // instance leaves a newer one reachable.
    if (fmPresDf2 == this) fmPresDf2 = nullptr;
}

void TfmPresDf2::SetModus(int modus) {
    modus_ = modus;
    // Modes 3, 6 and 37 shrink the pigeon grid to a strip of 42 pixels; other modes give it 103,
    // which leaves less room for the results.
    Panel3->setFixedHeight(modus == 3 || modus == 6 || modus == 37 ? 42 : 103);
}

void TfmPresDf2::VulNiveauTabs() {
    // The constructor comes through here too, possibly before the data module exists or the owner
    // table is open; the captions are then blank until showEvent calls again.
    db::Dataset* eig = core::DM ? &core::DM->tbEigenaar : nullptr;
    vullen_ = true;
    // Levels count from 1 and tabs from 0: field PrestNiv1 names tab 0.
    for (int n = 1; n <= core::kNiveaus; ++n)
        tabNiveau->setTabText(n - 1,
                              eig && eig->Active() ? eig->FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString() : QString());
    vullen_ = false;
    ZetNiveauKolommen();
}

void TfmPresDf2::ZetNiveauKolommen() {
    // Tab index 1 is level 2, so the grid then shows Prijs(2), AantalDuiven(2) and Punten(2). The
    // full column list is set again at each change, since the field names themselves differ per
    // level; one points column also depends on the edition.
    const int n = tabNiveau->currentIndex() + 1;
    const Edition e = core::CurrentEdition();
    DBGrid2->Model().SetColumns({{"Vluchtdatum", "Vluchtdatum", 62},
                                 {"Vluchtcode", "Vluchtcode", 50},
                                 {"Losplaats", "Losplaats", 90},
                                 {"Afstand", "Afstand", 64},
                                 {"Snelheid", "Snelheid", 64},
                                 {"Opmerking", "Opmerking", 150},
                                 {"Getekende", "Get", 38},
                                 {Niv("Prijs", n), "Prijs", 41},
                                 {Niv("AantalDuiven", n), "Aantal d.", 46},
                                 {Niv("Punten", n), "Punten", 70},
                                 {flights::PresPuntenVeld(e, n), flights::PresPuntenTitel(e), 70},
                                 {"Windrichting", "Windrichting", 38},
                                 {"Windomschrijving", "Windomschrijving", 64},
                                 {"Temperatuur", "Temperatuur", 38},
                                 {"Weer", "Weer", 64}});
}

void TfmPresDf2::ZetFilter() {
    // An empty count box becomes 0 and not an error. The flag keeps this setText from calling
    // ZetFilter again through textChanged.
    if (chkGetekenden->isChecked() && edAantalGetekenden->text().isEmpty()) {
        vullen_ = true;
        edAantalGetekenden->setText(QStringLiteral("0"));
        vullen_ = false;
    }
    bool goed = true;
    // The box is read only when its check box is on, so leftover text does no harm while it is
    // off. Blanks around the number are allowed: " 5 " counts as 5.
    const int aantal = chkGetekenden->isChecked() ? edAantalGetekenden->text().trimmed().toInt(&goed) : 0;
    // Thrown before the filter is touched, so after a text such as "abc" the previous filter stays
    // in force; the Guard around the caller deals with the exception.
    if (!goed)
        throw std::runtime_error(
            QStringLiteral("'%1' is geen geldige integerwaarde").arg(edAantalGetekenden->text()).toStdString());
    db::Dataset& ps = core::DM->tbPrestatsD;
    // The dates come from the texts kept by showEvent and PanelVerlaten, not from the boxes, so a
    // date that is half typed does not reach the filter.
    ps.SetFilter(flights::PrestatieFilter(chkDatumSelectie->isChecked(), AlsDatum(startTekst_), AlsDatum(eindTekst_),
                                          chkGetekenden->isChecked(), aantal));
    ps.SetFiltered(true);
    // The filter can be set on a closed table; the refresh is needed only when rows are on
    // display. The diagram button follows last, as it depends on the rows that remain.
    if (ps.Active()) ps.Refresh();
    ToonDiagramKnop();
}

void TfmPresDf2::ToonDiagramKnop() {
    db::Dataset& ps = core::DM->tbPrestatsD;
    bbGrafiek3->setEnabled(ps.Active() && !ps.IsEmpty());
}

void TfmPresDf2::btZoekRingClick() {
    if (!fmZoekRing) return;
    core::TDM& dm = *core::DM;
    // The owner's code is passed along when the owner table is open, otherwise an empty text. Only
    // "none found" is reported; leaving the search without a choice ends silently.
    const auto u = TfmZoekRing::Kies(0, dm.tbEigenaar.Active() ? dm.tbEigenaar.FieldByName("VliegDfCode").AsString() : QString());
    if (u == TfmZoekRing::Uitkomst::Geen) ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
    if (u != TfmZoekRing::Uitkomst::Gekozen) return;
    // Moves the shared pigeon table to the record found. The upper grid and the hidden ring box
    // are bound to that table and follow it.
    dm.tbDuiven.GotoCurrent(dm.tbZoekRing);
}

void TfmPresDf2::VulDatumEdits(bool start) {
    db::Dataset& eig = core::DM->tbEigenaar;
    const QDate d = eig.FieldByName(start ? "PrestStartDatum" : "PrestEindDatum").AsDate();
    // Filling the year box would otherwise run ZetFilter through its textChanged signal.
    vullen_ = true;
    (start ? pnStartDatum : pnEindDatum)->SetDatum(d, TDatumPaneel::Opmaak::Kaal);
    vullen_ = false;
}

void TfmPresDf2::PanelBinnen(bool start) {
    (start ? startBinnen_ : eindBinnen_) = (start ? pnStartDatum : pnEindDatum)->Tekst();
}

void TfmPresDf2::PanelVerlaten(bool start) {
    QString t = (start ? pnStartDatum : pnEindDatum)->Tekst();
    if (!AlsDatum(t).isValid()) t.clear();  // the invalid-date answer counts as empty
    db::Dataset& eig = core::DM->tbEigenaar;
    const char* veld = start ? "PrestStartDatum" : "PrestEindDatum";
    QString& binnen = start ? startBinnen_ : eindBinnen_;
    if (t.isEmpty()) {
        // An empty or impossible date is not stored: the boxes get the date from the owner table
        // back, and the filter uses that same date.
        VulDatumEdits(start);
        (start ? startTekst_ : eindTekst_) = eig.FieldByName(veld).AsDate().toString(QStringLiteral("dd-MM-yyyy"));
    } else {
        // Writes to the owner table only when the text differs from that at entry. The entry text
        // is then brought up to date, so a second leave without changes does not write again.
        if (t != binnen) {
            eig.Edit();
            eig.FieldByName(veld).SetAsDate(AlsDatum(t));
            eig.Post();
            binnen = t;
        }
        (start ? startTekst_ : eindTekst_) = t;
    }
    // Runs in every case, also for an unchanged date, so the filter always matches the texts just
    // set.
    ZetFilter();
}

void TfmPresDf2::FocusVeranderd(const ui::FocusWissel& w) {
    // One focus change can leave one panel and enter the other, so both are examined. Their entry
    // texts are kept apart, which makes the order of the two harmless.
    for (bool start : {true, false}) {
        QWidget* paneel = start ? pnStartDatum : pnEindDatum;
        if (w.Verlaat(paneel)) ui::Guard([this, start] { PanelVerlaten(start); });
        if (w.Betreedt(paneel)) PanelBinnen(start);
    }
}

void TfmPresDf2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, such as restoring a minimised window. The
    // dialog was already set up then, and running this again would overwrite dates being typed.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        DBGrid1->SetDataSource(&dm.dsDuiven);
        DBGrid2->SetDataSource(&dm.dsPrestatsD);
        dbDuifRing->SetDataSource(&dm.dsDuiven);
        // Stops a close still pending from an earlier showing, which would otherwise shut the
        // dialog at once.
        Timer1->stop();
        db::Dataset& eig = dm.tbEigenaar;
        if (eig.Active() && !eig.IsEmpty()) {
            // Missing dates are filled in and stored, 01-01-1900 for the start and 01-01-2000 for
            // the end, so the texts and boxes below start from real dates.
            for (auto [veld, standaard] : {std::pair{"PrestStartDatum", QDate(1900, 1, 1)}, std::pair{"PrestEindDatum", QDate(2000, 1, 1)}}) {
                if (eig.FieldByName(veld).IsNull()) {
                    eig.Edit();
                    eig.FieldByName(veld).SetAsDate(standaard);
                    eig.Post();
                }
            }
            startTekst_ = eig.FieldByName("PrestStartDatum").AsDate().toString(QStringLiteral("dd-MM-yyyy"));
            eindTekst_ = eig.FieldByName("PrestEindDatum").AsDate().toString(QStringLiteral("dd-MM-yyyy"));
            VulDatumEdits(true);
            VulDatumEdits(false);
        }
        // The owner table may have been opened or changed since the constructor ran, so the
        // captions are read again.
        VulNiveauTabs();
        if (TSettingsFile* s = core::Instellingen()) {
            const int i = s->ReadInteger(kNiv);
            // A stored index outside the present number of levels is ignored, and the current tab
            // stays.
            if (i >= 0 && i < core::kNiveaus) tabNiveau->setCurrentIndex(i);
        }
        ZetNiveauKolommen();
        ToonDiagramKnop();
        // Focus is followed only after the boxes are filled, so PanelVerlaten cannot run on panels
        // without their dates.
        focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
        if (modus_ == 37) {
            db::Dataset& ps = dm.tbPrestatsD;
            if (!ps.Active() || ps.IsEmpty()) ui::ShowMessage(QStringLiteral("Geen prestaties gevonden"));
            else if (MaakRapport) MaakRapport();
            // The closing is left to the timer, so this showEvent can finish first. It follows
            // both outcomes, the message and the report.
            Timer1->start();
        }
    });
}

void TfmPresDf2::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Minimising also hides the window, but spontaneously; the grids then stay connected. A real
    // hide stops the focus following and releases the data sources, so the hidden dialog no longer
    // reacts to the shared tables.
    if (e->spontaneous()) return;
    focus_.Stop();
    DBGrid1->SetDataSource(nullptr);
    DBGrid2->SetDataSource(nullptr);
    dbDuifRing->SetDataSource(nullptr);
}
