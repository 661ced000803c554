/*
 * Shows the flights of one year in the upper grid and the results of the current flight in the
 * lower one, with a tab that picks the level of the level-bound columns. In ring order the lower
 * grid is bound straight to dsPrestats; in placing order flights::VulKlassering first fills
 * tbPresKlas, which has to be refilled when the flight changes. showEvent starts the listener that
 * does this, loads the settings and binds both grids, and hideEvent undoes it. Two flags steer the
 * signals: vullen_ mutes them while the code itself changes the controls, and actief_ holds back
 * rebinding while the form is hidden.
 */
#include "flights/forms/PresVlu2.h"

#include <QApplication>
#include <QShowEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "flights/PresVlu2Logica.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/VluOnd.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "pedigree/forms/SchermStam.h"
#include "core/forms/hoofmenu.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmPresVlu2* fmPresVlu2 = nullptr;

namespace {

const char* kJaar = "PresVlucht_Jaar";
const char* kSortering = "PresVlucht_Sortering";

// Builds the name of a field that exists once per level: Niv("Prijs", 3) gives "Prijs(3)".
QString Niv(const char* veld, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(veld)).arg(n); }

}  // namespace

TfmPresVlu2::TfmPresVlu2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPresVlu2"));
    setWindowTitle(QStringLiteral("Prestaties per vlucht"));
    core::KoppelHelp(this, core::help::PrestatiesPerVlucht);
    setWindowState(Qt::WindowMaximized);

    auto* lbJaar = new QLabel(QStringLiteral("Jaar"), this);
    edJaar = ui::Named<QLineEdit>(this, QStringLiteral("edJaar"));
    edJaar->setMaxLength(4);
    edJaar->setFixedWidth(50);
    bbJaarEerder = ui::Named<QPushButton>(this, "bbJaarEerder", QStringLiteral("<"));
    bbJaarLater = ui::Named<QPushButton>(this, "bbJaarLater", QStringLiteral(">"));
    btZoekVlu = ui::Named<QPushButton>(this, "btZoekVlu", QStringLiteral("Zoeken vlucht"));
    bbAfdrukken = ui::Named<QPushButton>(this, "bbAfdrukken", QStringLiteral("Afdrukken"));
    bbNotities = ui::Named<QPushButton>(this, "bbNotities", QStringLiteral("Notities"));
    bbStamboom = ui::Named<QPushButton>(this, "bbStamboom", QStringLiteral("Stamboom"));
    bbHelp = ui::Named<QPushButton>(this, "bbHelp", QStringLiteral("&Help"));
    bbHelp->setVisible(false);
    // Push buttons in a QDialog are auto-default, so without this Enter in edJaar would also click
    // one of them.
    for (QPushButton* b : {bbJaarEerder, bbJaarLater, btZoekVlu, bbAfdrukken, bbNotities, bbStamboom}) b->setAutoDefault(false);

    rgSortering = ui::Named<QGroupBox>(this, QStringLiteral("rgSortering"), QStringLiteral("Sortering"));
    rbRingnummer = new QRadioButton(QStringLiteral("Ringnummer"), rgSortering);
    rbKlassering = new QRadioButton(QStringLiteral("Klassering"), rgSortering);
    rbRingnummer->setChecked(true);
    auto* sort = new QHBoxLayout(rgSortering);
    sort->addWidget(rbRingnummer);
    sort->addWidget(rbKlassering);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    tabNiveau = ui::Named<QTabBar>(this, QStringLiteral("tabNiveau"));
    tabNiveau->setExpanding(false);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));

    auto* boven = new QHBoxLayout;
    boven->addWidget(lbJaar);
    boven->addWidget(edJaar);
    boven->addWidget(bbJaarEerder);
    boven->addWidget(bbJaarLater);
    boven->addWidget(btZoekVlu);
    boven->addWidget(rgSortering);
    boven->addStretch();
    for (QPushButton* b : {bbNotities, bbStamboom, bbAfdrukken, bbHelp}) boven->addWidget(b);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(boven);
    hoofd->addWidget(DBGrid1, 1);
    hoofd->addWidget(tabNiveau);
    hoofd->addWidget(DBGrid2, 2);

    // The tabs have to exist before VulNiveauTabs, which only sets texts by index. The first tab
    // added becomes the current one, so the form starts at level 1.
    for (int n = 0; n < core::kNiveaus; ++n) tabNiveau->addTab(QString());
    VulNiveauTabs();

    auto knop = [this](QPushButton* b, void (TfmPresVlu2::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { ui::Guard([this, f] { (this->*f)(); }); });
    };
    knop(btZoekVlu, &TfmPresVlu2::btZoekVluClick);
    knop(bbStamboom, &TfmPresVlu2::bbStamboomClick);
    knop(bbAfdrukken, &TfmPresVlu2::bbAfdrukkenClick);
    knop(bbNotities, &TfmPresVlu2::bbNotitiesClick);
    connect(bbJaarEerder, &QPushButton::clicked, this, [this] { ui::Guard([this] { JaarStap(false); }); });
    connect(bbJaarLater, &QPushButton::clicked, this, [this] { ui::Guard([this] { JaarStap(true); }); });
    connect(edJaar, &QLineEdit::editingFinished, this, [this] { ui::Guard([this] { ZetJaarFilter(); }); });
    // textEdited reports typing only, not setText. The fourth digit moves the focus to the grid,
    // and that loss of focus raises editingFinished, which applies the filter.
    connect(edJaar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 4 && edJaar->hasFocus()) DBGrid1->setFocus();
    });
    // The two radio buttons exclude each other, so listening to this one catches a switch in
    // either direction, and just once.
    connect(rbKlassering, &QRadioButton::toggled, this, [this] {
        if (!vullen_) ui::Guard([this] { SorteringGewijzigd(); });
    });
    connect(tabNiveau, &QTabBar::currentChanged, this, [this] {
        if (!vullen_) ZetNiveauKolommen();
    });
    connect(DBGrid1, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { DBGrid1DblClick(); }); });
    connect(DBGrid2, &ui::DBGrid::RecordDoubleClicked, this, [this] { ui::Guard([this] { DBGrid2DblClick(); }); });
}

TfmPresVlu2::~TfmPresVlu2() {
    // The children outlive this body; their signals must not reach it.
    for (QObject* k : findChildren<QObject*>()) k->disconnect(this);
    // luister_ is still set when the form is destroyed without having been hidden first. The data
    // module is tested because it may already be gone.
    if (luister_ && core::DM) core::DM->dsVluchten.Unlisten(luister_);
    if (fmPresVlu2 == this) fmPresVlu2 = nullptr;
}

int TfmPresVlu2::Sortering() const { return rbKlassering->isChecked() ? 1 : 0; }

// Any value other than 1, such as an unexpected number in the settings, selects ring order.
void TfmPresVlu2::SetSortering(int index) { (index == 1 ? rbKlassering : rbRingnummer)->setChecked(true); }

// Runs at every paint, so that changed level names in tbEigenaar show up without a separate
// signal. A text is set only when it differs, because setting it asks for a new paint and would
// keep the form repainting. The names are blank while the owner table is closed.
void TfmPresVlu2::VulNiveauTabs() {
    db::Dataset* eig = core::DM ? &core::DM->tbEigenaar : nullptr;
    vullen_ = true;
    for (int n = 1; n <= core::kNiveaus; ++n) {
        const QString naam = eig && eig->Active() ? eig->FieldByName(QStringLiteral("PrestNiv%1").arg(n)).AsString() : QString();
        if (tabNiveau->tabText(n - 1) != naam) tabNiveau->setTabText(n - 1, naam);
    }
    vullen_ = false;
    ZetNiveauKolommen();
}

// Tabs count from 0 and levels from 1, so the tab at index 2 shows "AantalDuiven(3)", "Prijs(3)"
// and "Punten(3)". As VulNiveauTabs calls this at every paint, columns are replaced only when they
// really change.
void TfmPresVlu2::ZetNiveauKolommen() {
    const int n = tabNiveau->currentIndex() + 1;
    const Edition e = core::CurrentEdition();
    const auto defs1 = std::vector<ui::GridColumn>{
        {"Vluchtdatum", "Vluchtdatum"}, {"Vluchtcode", "Vluchtcode"}, {"Losplaats", "Losplaats"},
        {"Afstand", "Afstand"},         {"Windrichting", "Windrichting"}, {"Windomschrijving", "Windomschrijving"},
        {"Weer", "Weer"},               {"Temperatuur", "Temperatuur"}, {Niv("AantalDuiven", n), "Aantal"}};
    // Only column 8, the number of birds, depends on the level, so comparing that one is enough.
    // The size is tested first, which keeps the index valid while the grid has no columns yet.
    if (DBGrid1->Model().Columns().size() != defs1.size() || DBGrid1->Model().Columns()[8].field != defs1[8].field)
        DBGrid1->Model().SetColumns(defs1);
    const bool klas = Sortering() == 1;
    const auto defs2 = std::vector<ui::GridColumn>{{"Volgnummer", klas ? "Nr." : " ", 25},
                                                   {"DuifRingTot", "Ringnummer"},
                                                   {"Geslacht", "G"},
                                                   {"Duifnaam", "Duifnaam"},
                                                   {"Snelheid", "Snelheid"},
                                                   {"Opmerking", "Opmerking"},
                                                   {"KloktijdTot", "Kloktijd"},
                                                   {Niv("Prijs", n), "Prijs", 40},
                                                   {Niv("Punten", n), "Punten"},
                                                   {flights::PresPuntenVeld(e, n), flights::PresPuntenTitel(e)},
                                                   {"Getekende", "Get", 25}};
    // Titles are compared as well as fields, because a change of sort order alters only the title
    // of the first column, between "Nr." and a blank.
    const auto& nu = DBGrid2->Model().Columns();
    bool anders = nu.size() != defs2.size();
    for (size_t i = 0; !anders && i < nu.size(); ++i) anders = nu[i].field != defs2[i].field || nu[i].title != defs2[i].title;
    if (anders) DBGrid2->Model().SetColumns(defs2);
}

// The year is written back as flights::ZetJaarTekst returns it, so the box shows the same year
// that the filter uses.
void TfmPresVlu2::ZetJaarFilter() {
    const QString jaar = flights::ZetJaarTekst(edJaar->text());
    if (jaar != edJaar->text()) edJaar->setText(jaar);
    flights::ZetJaarFilter(jaar);
}

void TfmPresVlu2::JaarStap(bool later) {
    edJaar->setText(later ? core::NextJaarText(edJaar->text()) : core::PrevJaarText(edJaar->text()));
    ZetJaarFilter();
}

void TfmPresVlu2::VulKlassering() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even when flights::VulKlassering throws.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    flights::VulKlassering();
}

// Binds the lower grid to the table that fits the sort order. In placing order the grid is
// detached during the refill, so it does not follow the table while rows are being written. The
// columns come last because the first title depends on the order.
void TfmPresVlu2::BindOnder() {
    core::TDM& dm = *core::DM;
    if (Sortering() == 1) {
        DBGrid2->SetDataSource(nullptr);
        VulKlassering();
        DBGrid2->SetDataSource(&dm.dsPresKlas);
    } else {
        DBGrid2->SetDataSource(&dm.dsPrestats);
    }
    ZetNiveauKolommen();
}

// While the form is hidden the choice only stays in the radio buttons; the next showEvent calls
// BindOnder, which reads it there.
void TfmPresVlu2::SorteringGewijzigd() {
    if (actief_) BindOnder();
}

// Without a settings file the form starts with the current year and ring order. vullen_ keeps
// SetSortering from starting a rebind; the caller does that itself afterwards.
void TfmPresVlu2::LoadInstellingen() {
    TSettingsFile* s = core::Instellingen();
    vullen_ = true;
    edJaar->setText(s ? s->ReadString(kJaar) : core::GetHuidigJaar());
    SetSortering(s ? s->ReadInteger(kSortering) : 0);
    vullen_ = false;
}

void TfmPresVlu2::SaveInstellingen() {
    if (TSettingsFile* s = core::Instellingen()) {
        s->WriteString(kJaar, edJaar->text());
        s->WriteInteger(kSortering, Sortering());
    }
}

void TfmPresVlu2::btZoekVluClick() {
    if (!fmZoekVlu || ui::ShowModal(fmZoekVlu) != ui::mrOk) return;
    db::Dataset& zv = core::DM->tbZoekVlu;
    if (zv.IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen vluchten gevonden!"));
        return;
    }
    // Date and code are copied first, and the year filter moves to the year of the found flight
    // before FindKey looks it up in tbVluchten. Otherwise the filter could still stand on another
    // year. A year text that is empty or not all digits is replaced by the current year.
    const QDate datum = zv.FieldByName("Vluchtdatum").AsDate();
    const QString code = zv.FieldByName("Vluchtcode").AsString();
    QString jaar = core::NormalizeJaar(core::DateToJaarText(datum));
    if (!core::IsAllDigits(jaar) || jaar.isEmpty()) jaar = core::GetHuidigJaar();
    edJaar->setText(jaar);
    flights::ZetJaarFilter(jaar);
    core::DM->tbVluchten.FindKey({datum, code});
}

void TfmPresVlu2::bbStamboomClick() {
    core::TDM& dm = *core::DM;
    // The bird is taken from the table that the lower grid shows at the moment. Locate then makes
    // it the current record of tbDuiven before the pedigree window opens.
    db::Dataset& bron = Sortering() == 1 ? dm.tbPresKlas : dm.tbPrestats;
    if (!bron.Active() || bron.IsEmpty() || bron.FieldByName("DuifRing").AsString().isEmpty()) return;
    const QVariantList sleutel{bron.FieldByName("DuifJaar").AsString(), bron.FieldByName("DuifOrgan").AsString(),
                               bron.FieldByName("DuifRing").AsString()};
    if (!dm.tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", sleutel)) {
        ui::ShowMessage(QStringLiteral("Duif niet gevonden"));
        return;
    }
    if (!FrmSchermStam) return;
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Lijst);
    ui::ShowModal(FrmSchermStam);
}

void TfmPresVlu2::bbAfdrukkenClick() {
    if (ToonRapport) ToonRapport(Sortering());
}

void TfmPresVlu2::bbNotitiesClick() {
    if (fmVluNotities) ui::ShowModal(fmVluNotities);
}

void TfmPresVlu2::DBGrid1DblClick() {
    if (fmVluOnd) ui::ShowModal(fmVluOnd);
}

// In placing order the clicked row belongs to tbPresKlas, so tbPrestats is walked from the start
// to the record with the same year, organisation and ring before the result window opens. In ring
// order the grid is already bound to dsPrestats and no search is needed.
void TfmPresVlu2::DBGrid2DblClick() {
    core::TDM& dm = *core::DM;
    if (Sortering() == 1) {
        db::Dataset& pk = dm.tbPresKlas;
        db::Dataset& ps = dm.tbPrestats;
        if (!pk.Active() || pk.IsEmpty()) return;
        const QString jaar = pk.FieldByName("DuifJaar").AsString(), organ = pk.FieldByName("DuifOrgan").AsString(),
                      ring = pk.FieldByName("DuifRing").AsString();
        for (ps.First(); !ps.Eof(); ps.Next()) {
            if (ps.FieldByName("DuifJaar").AsString() == jaar && ps.FieldByName("DuifOrgan").AsString() == organ &&
                ps.FieldByName("DuifRing").AsString() == ring)
                break;
        }
        if (ps.Eof() && !ps.IsEmpty()) ps.Last();
    }
    if (fmPresOnd) ui::ShowModal(fmPresOnd);
}

void TfmPresVlu2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not reload the settings over what the user has chosen since.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        // A listener left from an earlier show is removed first, so that one change of flight does
        // not refill the placing twice.
        if (luister_) dm.dsVluchten.Unlisten(luister_);
        luister_ = dm.dsVluchten.Listen([this](db::DataEvent ev, db::Field*) {
            // tbPresKlas holds a filled copy and does not follow the flights by itself, so moving
            // to another flight or a changed set of flights refills it. Ring order needs nothing
            // here.
            if (actief_ && Sortering() == 1 &&
                (ev == db::DataEvent::RecordChange || ev == db::DataEvent::DataSetChange))
                ui::Guard([this] {
                    DBGrid2->SetDataSource(nullptr);
                    VulKlassering();
                    DBGrid2->SetDataSource(&core::DM->dsPresKlas);
                });
        });
        // The table is closed before CreateTable deals with PresKlas.DB.
        dm.tbPresKlas.Close();
        core::CreateTable(dm.tbPresKlas.DatabaseName(), QStringLiteral("PresKlas.DB"));
        // Activation
        LoadInstellingen();
        DBGrid1->SetDataSource(&dm.dsVluchten);
        // The filter is set while actief_ is still false, so the listener ignores the changes it
        // causes and BindOnder fills the placing once, for the flight that ends up current.
        ZetJaarFilter();
        actief_ = true;
        BindOnder();
    });
}

void TfmPresVlu2::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    actief_ = false;
    ui::Guard([this] {
        core::TDM& dm = *core::DM;
        // The listener goes before the filter is lifted, as that would otherwise count as a change
        // of the flights. The filter itself must go because tbVluchten belongs to the shared data
        // module and other windows would see one year only.
        if (luister_) dm.dsVluchten.Unlisten(luister_);
        luister_ = 0;
        dm.tbVluchten.SetFiltered(false);
        SaveInstellingen();
        DBGrid2->SetDataSource(nullptr);
        DBGrid1->SetDataSource(nullptr);
    });
}

void TfmPresVlu2::paintEvent(QPaintEvent* e) {
    VulNiveauTabs();
    QDialog::paintEvent(e);
}
