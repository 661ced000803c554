/*
 * Builds the search window for the best birds and drives the search, the sorting, the printing and
 * the step to the pedigree. Showing the window fills the lists and connects the grid to
 * dsBestDuif; hiding it disconnects the grid again. A search takes a snapshot of the widgets
 * through Criteria, has it checked, and lets reports::ZoekBesteDuiven fill tbBestDuif. Sorting,
 * printing and the pedigree button then work on that table without searching again. The button
 * handlers run inside ui::Guard, so an error in one of them ends there and not in the event loop.
 */
#include "reports/forms/PrBstDf.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Pagina.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmPrBstDf* fmPrBstDf = nullptr;

namespace {

// In the order of the items of gbSortering, whose item index is used directly as the index here:
// item 1, "Prijspercentage", gives OpPrijsPerc. A new sort order has to be added in both places.
const char* const kIndexen[] = {"OpKlassering", "OpPrijsPerc", "OpPunten"};

// The caption names what the next click does, not the present state: with the extra criteria
// showing it reads "Verkort <<".
QString Uitgebreid(bool aan) { return aan ? QStringLiteral("Verkort <<") : QStringLiteral("Uitgebreid >>"); }

}  // namespace

TfmPrBstDf::TfmPrBstDf(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrBstDf"));
    setWindowTitle(QStringLiteral("Zoeken beste duiven"));
    setWindowState(Qt::WindowMaximized);

    gbDatumSelectie = ui::Groep(this, QStringLiteral("gbDatumSelectie"), QStringLiteral("Datumselectie"));
    pnStartDatum = new reports::DatumPaneel(gbDatumSelectie, QStringLiteral("pnStartDatum"), QStringLiteral("edStart"), "PrestStartDatum");
    pnEindDatum = new reports::DatumPaneel(gbDatumSelectie, QStringLiteral("pnEindDatum"), QStringLiteral("edEnd"), "PrestEindDatum");
    // The six edits belong to the two date panels; these members are just shorter ways to reach
    // them.
    edStartDD = pnStartDatum->dd;
    edStartMM = pnStartDatum->mm;
    edStartJJ = pnStartDatum->jj;
    edEndDD = pnEindDatum->dd;
    edEndMM = pnEindDatum->mm;
    edEndJJ = pnEindDatum->jj;
    auto* datum = new QHBoxLayout(gbDatumSelectie);
    datum->addWidget(ui::Label(gbDatumSelectie, QStringLiteral("Vanaf"), QStringLiteral("Label1")));
    datum->addWidget(pnStartDatum);
    datum->addWidget(ui::Label(gbDatumSelectie, QStringLiteral("t/m"), QStringLiteral("Label2")));
    datum->addWidget(pnEindDatum);

    gbNiveau = ui::Groep(this, QStringLiteral("gbNiveau"), QStringLiteral("Niveau"));
    cbNiv = ui::Named<QComboBox>(gbNiveau, QStringLiteral("cbNiv"));
    cbNiv->setMinimumWidth(110);
    (new QHBoxLayout(gbNiveau))->addWidget(cbNiv);

    gbVluchtsoort = ui::Groep(this, QStringLiteral("gbVluchtsoort"), QStringLiteral("Vluchtsoort"));
    edVluchtsoort = ui::Edit(gbVluchtsoort, QStringLiteral("edVluchtsoort"), 1, 28);
    auto* soort = new QHBoxLayout(gbVluchtsoort);
    soort->addWidget(edVluchtsoort);
    soort->addWidget(ui::Label(gbVluchtsoort, QStringLiteral("Eerste letter vluchtcode"), QStringLiteral("Label5")));

    gbDeelname = ui::Groep(this, QStringLiteral("gbDeelname"), QStringLiteral("Minimum aantal vluchten"));
    edMinVluchten = ui::Edit(gbDeelname, QStringLiteral("edMinVluchten"), 2, 32);
    auto* deel = new QHBoxLayout(gbDeelname);
    deel->addWidget(ui::Label(gbDeelname, QStringLiteral("Minimaal deelgenomen op"), QStringLiteral("Label3")));
    deel->addWidget(edMinVluchten);
    deel->addWidget(ui::Label(gbDeelname, QStringLiteral("vluchten"), QStringLiteral("Label4")));

    gbSortering = new TRadioGroup(QStringLiteral("gbSortering"), QStringLiteral("Sortering"), this);
    gbSortering->SetItems({QStringLiteral("Klasseringsperc."), QStringLiteral("Prijspercentage"), QStringLiteral("Punten")});
    gbSortering->SetItemIndex(0);

    bbUitgebreid = ui::Knop(this, QStringLiteral("bbUitgebreid"), Uitgebreid(false));
    bbSelecteer = ui::Knop(this, QStringLiteral("bbSelecteer"), QStringLiteral("Selecteer"));
    bbAfdrukken = ui::Knop(this, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbStamboom = ui::Knop(this, QStringLiteral("bbStamboom"), QStringLiteral("Stamboom"));

    gbOverigeCriteria = ui::Groep(this, QStringLiteral("gbOverigeCriteria"), QStringLiteral("Overige criteria"));
    auto* ov = new QGridLayout(gbOverigeCriteria);
    chkAfstand = ui::Named<QCheckBox>(gbOverigeCriteria, QStringLiteral("chkAfstand"), QStringLiteral("Afstand"));
    edAfstand1 = ui::Edit(gbOverigeCriteria, QStringLiteral("edAfstand1"), 4, 46);
    edAfstand2 = ui::Edit(gbOverigeCriteria, QStringLiteral("edAfstand2"), 4, 46);
    edAfstand1->setText(QStringLiteral("0"));
    edAfstand2->setText(QStringLiteral("1500"));
    ov->addWidget(chkAfstand, 0, 0);
    ov->addWidget(edAfstand1, 0, 1);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("t/m"), QStringLiteral("Label6")), 0, 2);
    ov->addWidget(edAfstand2, 0, 3);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("Km"), QStringLiteral("Label8")), 0, 4);
    chkTemperatuur = ui::Named<QCheckBox>(gbOverigeCriteria, QStringLiteral("chkTemperatuur"), QStringLiteral("Temperatuur"));
    edTemp1 = ui::Edit(gbOverigeCriteria, QStringLiteral("edTemp1"), 2, 32);
    edTemp2 = ui::Edit(gbOverigeCriteria, QStringLiteral("edTemp2"), 2, 32);
    edTemp1->setText(QStringLiteral("0"));
    edTemp2->setText(QStringLiteral("35"));
    ov->addWidget(chkTemperatuur, 1, 0);
    ov->addWidget(edTemp1, 1, 1);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("t/m"), QStringLiteral("Label7")), 1, 2);
    ov->addWidget(edTemp2, 1, 3);
    chkWindrichting = ui::Named<QCheckBox>(gbOverigeCriteria, QStringLiteral("chkWindrichting"), QStringLiteral("Windrichting"));
    ov->addWidget(chkWindrichting, 2, 0);
    auto* wind = new QHBoxLayout;
    for (int i = 0; i < 9; ++i) {
        // The boxes stand in the order of reports::kWindrichtingen. Criteria copies them by
        // position, so the order has to stay equal to that array.
        const QString r = QLatin1String(reports::kWindrichtingen[i]);
        cbWindrichting[size_t(i)] = ui::Named<QCheckBox>(gbOverigeCriteria, QStringLiteral("cbWindrichting_") + r, r);
        wind->addWidget(cbWindrichting[size_t(i)]);
    }
    ov->addLayout(wind, 2, 1, 1, 5);
    chkGetekenden = ui::Named<QCheckBox>(gbOverigeCriteria, QStringLiteral("chkGetekenden"), QStringLiteral("Duif bij eerste"));
    edAantalGetekenden = ui::Edit(gbOverigeCriteria, QStringLiteral("edAantalGetekenden"), 4, 46);
    ov->addWidget(chkGetekenden, 3, 0);
    ov->addWidget(edAantalGetekenden, 3, 1);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("getekenden"), QStringLiteral("Label9")), 3, 2, 1, 3);
    cbGeslacht = ui::Named<QComboBox>(gbOverigeCriteria, QStringLiteral("cbGeslacht"));
    cbGeslacht->addItems({QStringLiteral("Alle"), QStringLiteral("Doffers"), QStringLiteral("Duivinnen")});
    cbGeslacht->setCurrentIndex(0);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("Geslacht"), QStringLiteral("Label10")), 4, 0);
    ov->addWidget(cbGeslacht, 4, 1, 1, 3);
    cbSelCo1 = ui::Named<QComboBox>(gbOverigeCriteria, QStringLiteral("cbSelCo1"));
    cbSelCo1->setMinimumWidth(160);
    ov->addWidget(ui::Label(gbOverigeCriteria, QStringLiteral("Duifcode"), QStringLiteral("Label11")), 5, 0);
    ov->addWidget(cbSelCo1, 5, 1, 1, 4);
    // Matches uitgebreid_, which starts as false, and the caption given to bbUitgebreid above.
    gbOverigeCriteria->setVisible(false);

    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    // The first name of each column is a field of the table behind dsBestDuif; that source is
    // connected in showEvent.
    DBGrid1->Model().SetColumns({{"DuifRingTot", "Ringnummer", 110},
                                 {"DuifNaam", "Duifnaam", 140},
                                 {"Geslacht", "G", 20},
                                 {"AantalVlucht", "Aantal vluchten", 90},
                                 {"AantalPrijs", "Aantal prijzen", 90},
                                 {"KlasseringsPerc", "Klasseringsperc.", 100},
                                 {"Punten", "Punten", 80},
                                 {"PrijsPerc", "Prijsperc.", 80}});
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* links = new QVBoxLayout;
    links->addWidget(gbDatumSelectie);
    auto* rij = new QHBoxLayout;
    rij->addWidget(gbNiveau);
    rij->addWidget(gbVluchtsoort);
    links->addLayout(rij);
    links->addWidget(gbDeelname);
    auto* knoppen = new QVBoxLayout;
    for (QPushButton* b : {bbSelecteer, bbUitgebreid, bbAfdrukken, bbStamboom}) knoppen->addWidget(b);
    knoppen->addStretch();
    auto* boven = new QHBoxLayout;
    boven->addLayout(links);
    boven->addWidget(gbSortering);
    boven->addWidget(gbOverigeCriteria);
    boven->addLayout(knoppen);
    boven->addStretch();
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addWidget(DBGrid1, 1);
    hoofd->addWidget(StatusBar1);

    connect(bbSelecteer, &QPushButton::clicked, this, [this] { ui::Guard([this] { ZoekBesteDuiven(); }); });
    connect(bbUitgebreid, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbUitgebreidClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    connect(bbStamboom, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStamboomClick(); }); });
    connect(gbSortering, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { gbSorteringClick(); }); });
    for (QCheckBox* c : {chkAfstand, chkTemperatuur, chkWindrichting, chkGetekenden})
        connect(c, &QCheckBox::toggled, this, [this] { ZetCriteriaKleuren(); });
    // editingFinished comes on Enter and on losing the focus, so a number is checked when the user
    // is done with it and not at each key. Just the number of basketed birds may stay empty.
    connect(edMinVluchten, &QLineEdit::editingFinished, this,
            [this] { ControleerGetal(edMinVluchten, QStringLiteral("Geen geldige waarde"), false); });
    for (QLineEdit* e : {edAfstand1, edAfstand2})
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { ControleerGetal(e, QStringLiteral("Geen geldige waarde voor afstand"), false); });
    for (QLineEdit* e : {edTemp1, edTemp2})
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { ControleerGetal(e, QStringLiteral("Geen geldige waarde voor temperatuur"), false); });
    connect(edAantalGetekenden, &QLineEdit::editingFinished, this,
            [this] { ControleerGetal(edAantalGetekenden, QStringLiteral("Ongeldig aantal getekenden"), true); });
    ZetCriteriaKleuren();
}

TfmPrBstDf::~TfmPrBstDf() {
    // The child widgets are deleted after this destructor, when the members of the form are
    // already gone. A signal sent during that teardown, such as editingFinished on a loss of
    // focus, would otherwise still run a lambda that uses them.
    for (QObject* k : findChildren<QObject*>()) k->disconnect(this);
    focus_.Stop();
    // Another instance may have taken the global pointer, which is then left as it is.
    if (fmPrBstDf == this) fmPrBstDf = nullptr;
}

void TfmPrBstDf::ControleerGetal(QLineEdit* edit, const QString& melding, bool leegMag) {
    // A field also loses its focus when the window is being hidden; no message should come up
    // then.
    if (!isVisible()) return;
    const QString t = edit->text().trimmed();
    bool goed = false;
    t.toInt(&goed);
    // "12" passes, "12a" does not, and an empty text passes only with leegMag.
    if (goed || (leegMag && t.isEmpty())) return;
    // The minimum number of flights falls back to 0; the other fields keep the wrong text so that
    // the user can correct it.
    if (edit == edMinVluchten) edit->setText(QStringLiteral("0"));
    edit->setFocus();
    // Thrown and caught on the spot, so that the message takes the same route as the errors of the
    // button handlers.
    ui::Guard([&] { throw std::runtime_error(melding.toStdString()); });
}

void TfmPrBstDf::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window that is merely restored by the window system keeps its contents; the filling below
    // is for a real show.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        // Has to come before ToonOpgeslagen: the panels show the stored period, so an empty one
        // must be filled first.
        reports::VulLegePeriode(dm.tbEigenaar);
        pnStartDatum->ToonOpgeslagen();
        pnEindDatum->ToonOpgeslagen();
        // These defaults are set only in empty fields, so what the user typed earlier stays when
        // the window is shown again.
        if (edMinVluchten->text().isEmpty()) edMinVluchten->setText(QStringLiteral("1"));
        if (edVluchtsoort->text().isEmpty()) edVluchtsoort->setText(QStringLiteral("*"));
        gbOverigeCriteria->setVisible(uitgebreid_);
        VulNiveaus();
        VulDuifcodes();
        ZetCriteriaKleuren();
        DBGrid1->SetDataSource(&dm.dsBestDuif);
        focus_.Volg(this, [this](const ui::FocusWissel& w) { FocusVeranderd(w); });
    });
}

void TfmPrBstDf::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Minimising gives a spontaneous hide, after which the grid has to stay connected, since
    // showEvent skips the matching show as well.
    if (e->spontaneous()) return;
    focus_.Stop();
    DBGrid1->SetDataSource(nullptr);
}

void TfmPrBstDf::FocusVeranderd(const ui::FocusWissel& w) {
    for (reports::DatumPaneel* p : {pnStartDatum, pnEindDatum}) {
        // One change of focus can leave one panel and enter the other, so both questions are put
        // for both panels. Leaving may fail on the date typed, hence the guard around it.
        if (w.Verlaat(p)) ui::Guard([p] { p->Verlaten(); });
        if (w.Betreedt(p)) p->Binnen();
    }
}

void TfmPrBstDf::VulNiveaus() {
    // The level the user chose stays chosen when the names are read again.
    const int gekozen = std::max(cbNiv->currentIndex(), 0);
    const auto namen = reports::NiveauNamen(core::DM->tbEigenaar);
    cbNiv->clear();
    // Name n lands on index n - 1, which Criteria turns back into level n; entry 0 of the names is
    // not used.
    for (int n = 1; n <= 16; ++n) cbNiv->addItem(namen[size_t(n)]);
    cbNiv->setCurrentIndex(gekozen);
}

void TfmPrBstDf::VulDuifcodes() {
    // Read before the list is cleared. An item begins with its code, and left(1) takes that code
    // back out, here and in Criteria, so a code has to be one character long. Item 0 stands for
    // all codes and gives an empty text.
    const QString gekozen = cbSelCo1->currentIndex() > 0 ? cbSelCo1->currentText().left(1) : QString();
    core::TDM& dm = *core::DM;
    cbSelCo1->clear();
    cbSelCo1->addItem(QStringLiteral("* - Alle duifcodes"));
    db::Dataset& codes = dm.tbDuifCods;
    if (codes.Active()) {
        // Lives until the end of the block, so it covers the whole walk through the codes and the
        // return to the first one.
        reports::BronUit uit(dm.dsDuifCods);
        for (codes.First(); !codes.Eof(); codes.Next()) {
            const QString code = codes.FieldByName("DuifCode").AsString();
            cbSelCo1->addItem(code + QStringLiteral(" - ") + codes.FieldByName("Omschrijving").AsString());
            // The item just added is the last one, hence count() - 1. A code that has gone from
            // the table finds no match, and the list stays on item 0.
            if (!gekozen.isEmpty() && code == gekozen) cbSelCo1->setCurrentIndex(cbSelCo1->count() - 1);
        }
        codes.First();
    }
    if (cbSelCo1->currentIndex() < 0) cbSelCo1->setCurrentIndex(0);
}

void TfmPrBstDf::ZetCriteriaKleuren() {
    const auto kleur = [](QLineEdit* e, bool aan) {
        QPalette p = e->palette();
        // Grey marks a value that does not take part. The edits remain enabled, so a value can be
        // typed before its box is ticked; the wind boxes below are really disabled.
        p.setColor(QPalette::Text, aan ? QColor(Qt::blue) : QColor(192, 192, 192));
        e->setPalette(p);
    };
    kleur(edAfstand1, chkAfstand->isChecked());
    kleur(edAfstand2, chkAfstand->isChecked());
    kleur(edTemp1, chkTemperatuur->isChecked());
    kleur(edTemp2, chkTemperatuur->isChecked());
    kleur(edAantalGetekenden, chkGetekenden->isChecked());
    for (QCheckBox* c : cbWindrichting) c->setEnabled(chkWindrichting->isChecked());
}

void TfmPrBstDf::bbUitgebreidClick() {
    uitgebreid_ = !uitgebreid_;
    gbOverigeCriteria->setVisible(uitgebreid_);
    bbUitgebreid->setText(Uitgebreid(uitgebreid_));
}

reports::BesteDuivenCriteria TfmPrBstDf::Criteria() const {
    reports::BesteDuivenCriteria c;
    c.start = pnStartDatum->Datum();
    c.eind = pnEindDatum->Datum();
    // Index 0 is level 1; a list without a choice would give 0.
    c.niveau = cbNiv->currentIndex() + 1;
    c.vluchtsoort = edVluchtsoort->text();
    c.minVluchten = edMinVluchten->text();
    // The extra criteria are copied even while their group is hidden; this flag tells the search
    // whether they were showing.
    c.uitgebreid = uitgebreid_;
    c.afstand = chkAfstand->isChecked();
    // The numbers go along as typed text. Judging them is left to ControleerCriteria, which
    // ZoekBesteDuiven calls before it uses them.
    c.afstand1 = edAfstand1->text();
    c.afstand2 = edAfstand2->text();
    c.temperatuur = chkTemperatuur->isChecked();
    c.temp1 = edTemp1->text();
    c.temp2 = edTemp2->text();
    c.getekenden = chkGetekenden->isChecked();
    c.aantalGetekenden = edAantalGetekenden->text();
    c.wind = chkWindrichting->isChecked();
    for (int i = 0; i < 9; ++i) c.windrichting[size_t(i)] = cbWindrichting[size_t(i)]->isChecked();
    c.geslacht = std::max(cbGeslacht->currentIndex(), 0);
    // Item 0, all bird codes, becomes an empty code.
    c.code = cbSelCo1->currentIndex() > 0 ? cbSelCo1->currentText().left(1) : QString();
    return c;
}

void TfmPrBstDf::Status(const QString& tekst) {
    StatusBar1->showMessage(tekst);
    // The search keeps the event loop waiting, so an ordinary update would not show until it was
    // over; repaint draws at once.
    StatusBar1->repaint();
}

void TfmPrBstDf::ZoekBesteDuiven() {
    const reports::BesteDuivenCriteria c = Criteria();
    // An empty text means the criteria are in order. Otherwise the search stops here, before the
    // table with the previous ranking is touched.
    const QString fout = reports::ControleerCriteria(c);
    if (!fout.isEmpty()) {
        ui::ShowMessage(fout);
        return;
    }
    core::TDM& dm = *core::DM;
    Status(QStringLiteral("Zoeken duiven"));
    const int sort = gbSortering->ItemIndex();
    // Without a chosen sort order the search gets an empty index name.
    const QString index = sort >= 0 && sort < 3 ? QString::fromLatin1(kIndexen[sort]) : QString();
    int rijen = 0;
    {
        // The block ends before the messages below, so the sources are released and the hourglass
        // is gone by the time a message box waits for the user.
        reports::BronUit uitDuif(dm.dsBestDuif);
        reports::BronUit uitVlucht(dm.dsVluchten);
        ui::Zandloper zandloper;
        // The status bar follows the walk bird by bird, redrawn at most every 50 ms.
        QElapsedTimer klok;
        klok.start();
        rijen = reports::ZoekBesteDuiven(dm.tbPrest, dm.tbVluchten, dm.tbDuiven, dm.tbBestDuif, c, index,
                                         [this, &klok](const QString& ring) {
                                             // A call within 50 ms of the last redraw returns at
                                             // once: a walk of 2 seconds redraws about 40 times at
                                             // most, however many birds it passes. Capturing klok
                                             // by reference holds because the callback is used
                                             // during this call, while klok still exists.
                                             if (klok.elapsed() < 50) return;
                                             klok.restart();
                                             Status(ring);
                                         });
    }
    Status(QStringLiteral("Zoeken voltooid"));
    if (rijen == 0) ui::ShowMessage(QStringLiteral("Geen duiven gevonden die voldoen"));
}

void TfmPrBstDf::gbSorteringClick() {
    const int sort = gbSortering->ItemIndex();
    if (sort < 0 || sort > 2) return;
    db::Dataset& bd = core::DM->tbBestDuif;
    // Sorting means switching to another index of the table already filled; no new search is
    // needed. The index name is set on a closed table too, but moving to the top needs an open
    // one.
    bd.SetIndexName(QString::fromLatin1(kIndexen[sort]));
    if (bd.Active()) bd.First();
}

void TfmPrBstDf::DrukBesteDuiven(bool naarBestand) {
    core::TDM& dm = *core::DM;
    core::TPagina pagina(0, 8, 9, 2);
    reports::BronUit uit(dm.dsBestDuif);
    // The rows are those of the last search, while the criteria, the dates and the level name are
    // read from the window at this moment. With nullptr the ranking is printed; with regels_ it is
    // collected as text lines.
    reports::DrukBesteDuiven(pagina, dm.tbBestDuif, Criteria(), pnStartDatum->Tekst(), pnEindDatum->Tekst(), cbNiv->currentText(),
                             naarBestand ? &regels_ : nullptr);
}

void TfmPrBstDf::NaarBestand() {
    // Fills regels_ first; if that throws, no save dialog follows.
    DrukBesteDuiven(true);
    reports::BewaarRegels(this, regels_);
}

void TfmPrBstDf::bbAfdrukkenClick() {
    reports::AfdrukkenOfBewaren(15, [this] { NaarBestand(); }, [this] { DrukBesteDuiven(false); });
}

void TfmPrBstDf::bbStamboomClick() {
    db::Dataset& bd = core::DM->tbBestDuif;
    // Nothing ranked, or a row without a ring number: the button then does nothing, without a
    // message. The order of the tests matters, as the fields are read only from an open table with
    // rows.
    if (!bd.Active() || bd.IsEmpty() || bd.FieldByName("DuifRing").AsString().isEmpty()) return;
    // The ranking row supplies only the key; the bird itself has to be found before the pedigree
    // window is opened on it.
    if (!core::FindDuif(bd.FieldByName("DuifOrgan").AsString(), bd.FieldByName("DuifJaar").AsString(),
                        bd.FieldByName("DuifRing").AsString())) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    if (!FrmSchermStam) return;
    // The mode has to be set before ShowModal, which does not return until the pedigree window is
    // closed.
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Lijst);
    ui::ShowModal(FrmSchermStam);
}
