/*
 * Calculates a season of WHZB results and shows them as a ranking per category, with a
 * best-fancier total, printing and a view per bird. bbStartSelectieClick computes the rows, writes
 * them to the work tables and keeps them in rijen_; ToonCategorie ranks those for the current tab
 * into getoond_, which feeds the grid, the print and the bird view. Changing the season or a level
 * discards the totals until the next calculation. tabelOpen_ tells whether rijen_ still stands for
 * the table, and openen_ holds back the list and tab handlers while code changes those controls.
 * SetModus fills the season list before showing.
 */
#include "competitions/forms/WHZB_Cat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "competitions/WhzbLiefhebber.h"
#include "competitions/WhzbPrint.h"
#include "competitions/forms/CompetitieHulp.h"
#include "competitions/forms/WHZB_Inst.h"
#include "competitions/forms/WHZB_du.h"
#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Pagina.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/Settings.h"
#include "core/forms/hoofmenu.h"
#include "platform/text/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/forms/RapportVorm.h"

TfmWHZB_Cat* fmWHZB_Cat = nullptr;

using namespace competitions;

namespace {

// The order is that of Lijsten(): showEvent and hideEvent pair key i with list i, so a list added
// or moved in one has to follow in the other.
const char* const kSleutels[] = {"WHZB_Jaar", "WHZB_Niv", "WHZB_AfdelingsNiv", "WHZB_SectorNiv", "WHZB_ZLUNiv", "WHZB_MidfondNiv"};

// Null without a main window, so callers test it before reading or writing.
TSettingsFile* Instellingen() { return fmHoofdScherm ? fmHoofdScherm->SettingsFile() : nullptr; }

}  // namespace

TfmWHZB_Cat::TfmWHZB_Cat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmWHZB_Cat"));
    setWindowTitle(QStringLiteral("WHZB per Categorie"));
    setWindowState(Qt::WindowMaximized);
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    Panel1->setFixedWidth(230);
    // The helper makes the widgets once; the members below are second names for the same ones, and
    // lijsten_ is kept for ToonWhzbNiveaus.
    lijsten_ = MaakWhzbKeuzelijsten(Panel1, QStringLiteral("Afdelingsniveau (voor fond)"),
                                    QStringLiteral("Sectorniveau (voor overn.fnd.)"));
    cbVliegJaar = lijsten_.jaar;
    cbVeldrinaxNiv = lijsten_.whzb;
    cbAfdelingsNiv = lijsten_.afdeling;
    cbSectorNiv = lijsten_.sector;
    cbZLUNiv = lijsten_.zlu;
    cbMidfondNiv = lijsten_.midfond;
    lbAfdelingsNiv = lijsten_.lbAfdeling;
    lbSectorNiv = lijsten_.lbSector;
    lbZLUNiv = lijsten_.lbZlu;
    lbMidfondNiv = lijsten_.lbMidfond;
    lbVitesseNiv = ui::Label(Panel1, QStringLiteral("Prestatieniveau WHZB"), QStringLiteral("lbVitesseNiv"));
    bbStartSelectie = ui::Knop(Panel1, QStringLiteral("bbStartSelectie"), QStringLiteral("Opnieuw berekenen"),
                               QStringLiteral("Uitvoeren als vluchten zijn toegevoegd of de instellingen gewijzigd"));
    bbAfdrukken = ui::Knop(Panel1, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbDuifOverzicht = ui::Knop(Panel1, QStringLiteral("bbDuifOverzicht"), QStringLiteral("Overzicht duif"),
                               QStringLiteral("Toont de WHZB-resultaten van de geselecteerde duif"));
    bbInstellingen = ui::Knop(Panel1, QStringLiteral("bbInstellingen"), QStringLiteral("Instellingen"));
    bbInstellingen->setVisible(false);

    gbBesteLiefh = ui::Groep(Panel1, QStringLiteral("gbBesteLiefh"), QStringLiteral("Totaal Cat. Beste liefhebber"));
    edMaxIngekorfd = ui::Edit(gbBesteLiefh, QStringLiteral("edMaxIngekorfd"), 3, 40);
    lbMaxVlu = ui::Label(gbBesteLiefh, QString(), QStringLiteral("lbMaxVlu"));
    lbAantalTellen = ui::Label(gbBesteLiefh, QString(), QStringLiteral("lbAantalTellen"));
    lbTotaalPunten = ui::Label(gbBesteLiefh, QString(), QStringLiteral("lbTotaalPunten"));
    lbGemiddeldePunten = ui::Label(gbBesteLiefh, QString(), QStringLiteral("lbGemiddeldePunten"));
    bbHerreken = ui::Knop(gbBesteLiefh, QStringLiteral("bbHerreken"), QStringLiteral("Herreken"));
    Memo1 = ui::Named<QPlainTextEdit>(gbBesteLiefh, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(button); }"));
    Memo1->setPlainText(QStringLiteral("Deze punten zijn alleen \ncorrect als voor alle \nvluchten ALLE inkorfde  \nduiven (dus ook niet \n"
                                       "geklokte) zijn opgenomen.\nCorrigeer indien nodig het \nhoogste inkorfaantal en klik \nop Herreken"));
    Memo1->setFixedHeight(150);
    auto* b = new QGridLayout(gbBesteLiefh);
    b->addWidget(ui::Label(gbBesteLiefh, QStringLiteral("Hoogste inkorfaantal"), QStringLiteral("Label3")), 0, 0);
    b->addWidget(edMaxIngekorfd, 0, 1);
    b->addWidget(ui::Label(gbBesteLiefh, QStringLiteral("op vlucht:"), QStringLiteral("Label6")), 1, 0);
    b->addWidget(lbMaxVlu, 1, 1);
    b->addWidget(ui::Label(gbBesteLiefh, QStringLiteral("Aantal tellen:"), QStringLiteral("Label4")), 2, 0);
    b->addWidget(lbAantalTellen, 2, 1);
    b->addWidget(ui::Label(gbBesteLiefh, QStringLiteral("Totaal punten:"), QStringLiteral("Label5")), 3, 0);
    b->addWidget(lbTotaalPunten, 3, 1);
    b->addWidget(ui::Label(gbBesteLiefh, QStringLiteral("Gem. punten:"), QStringLiteral("lbGemiddeldePunten2")), 4, 0);
    b->addWidget(lbGemiddeldePunten, 4, 1);
    b->addWidget(bbHerreken, 5, 0, 1, 2);
    b->addWidget(Memo1, 6, 0, 1, 2);

    auto* links = new QVBoxLayout(Panel1);
    links->addWidget(ui::Label(Panel1, QStringLiteral("Vliegjaar"), QStringLiteral("Label1")));
    links->addWidget(cbVliegJaar);
    const std::pair<QLabel*, QComboBox*> paren[] = {{lbVitesseNiv, cbVeldrinaxNiv}, {lbAfdelingsNiv, cbAfdelingsNiv},
                                                    {lbSectorNiv, cbSectorNiv},     {lbZLUNiv, cbZLUNiv},
                                                    {lbMidfondNiv, cbMidfondNiv}};
    for (const auto& [label, lijst] : paren) {
        links->addWidget(label);
        links->addWidget(lijst);
    }
    for (QPushButton* k : {bbStartSelectie, bbAfdrukken, bbDuifOverzicht, bbInstellingen}) links->addWidget(k);
    links->addWidget(gbBesteLiefh);
    links->addStretch();

    TabControl1 = ui::Named<QTabBar>(this, QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    DBGrid1 = ui::Named<QTableWidget>(this, QStringLiteral("DBGrid1"));
    ZetTekstGrid(DBGrid1, 0, 8);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: #ffffe1; }"));
    DBGrid1->setHorizontalHeaderLabels({"Ringnummer", "G", "Prijzen", "WHZB pnt", "Afstand", "KM pnt", "Totaal pnt", "Voldoet"});
    const int breedtes[] = {130, 20, 60, 72, 72, 72, 80, 64};
    for (int c = 0; c < 8; ++c) DBGrid1->setColumnWidth(c, breedtes[c]);
    for (int c = 2; c <= 6; ++c) DBGrid1->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusPaneel0 = new QLabel(StatusBar1);
    StatusPaneel0->setMinimumWidth(50);
    StatusPaneel1 = new QLabel(StatusBar1);
    StatusPaneel1->setMinimumWidth(100);
    StatusBar1->addWidget(StatusPaneel0);
    StatusBar1->addWidget(StatusPaneel1);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(TabControl1);
    rechts->addWidget(DBGrid1, 1);
    auto* midden = new QHBoxLayout;
    midden->addWidget(Panel1);
    midden->addLayout(rechts, 1);
    auto* hoofd = new QVBoxLayout(this);
    hoofd->addLayout(midden, 1);
    hoofd->addWidget(StatusBar1);
    // The season list is still empty here, so the names are asked for an empty season; showEvent
    // fills the tabs again once a season is chosen.
    VulCategorieTabs();

    connect(bbStartSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartSelectieClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    connect(bbDuifOverzicht, &QPushButton::clicked, this, [this] { ui::Guard([this] { ToonDuifOverzicht(); }); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { ui::Guard([this] { ToonDuifOverzicht(); }); });
    connect(bbInstellingen, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbInstellingenClick(); }); });
    connect(bbHerreken, &QPushButton::clicked, this, [this] { ui::Guard([this] { BerekenBesteLiefhebber(); }); });
    // Tab changes made by code are ignored: VulCategorieTabs removes and adds tabs one by one, and
    // the current index can move along the way.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] {
        if (!openen_) ui::Guard([this] { ToonCategorie(); });
    });
    connect(cbVliegJaar, &QComboBox::currentIndexChanged, this, [this] {
        if (!openen_) ui::Guard([this] { KeuzeGewijzigd(true); });
    });
    for (QComboBox* c : {cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!openen_) ui::Guard([this] { KeuzeGewijzigd(false); });
        });
    core::KoppelHelp(this, core::help::Competitie);
    SetModus(0);
}

std::array<QComboBox*, 6> TfmWHZB_Cat::Lijsten() const {
    return {cbVliegJaar, cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv};
}

// Clearing and filling moves the index of the season list, and without openen_ that would reach
// KeuzeGewijzigd and remake the totals table. Mode 0 offers 2000 to 2013, any other mode just
// 2014.
void TfmWHZB_Cat::SetModus(int modus) {
    setWindowTitle(modus == 0 ? QStringLiteral("WHZB per Categorie") : QStringLiteral("WHZB/TBOTB per Categorie"));
    openen_ = true;
    cbVliegJaar->clear();
    if (modus == 0)
        for (int j = 2000; j <= 2013; ++j) cbVliegJaar->addItem(QString::number(j));
    else
        cbVliegJaar->addItem(QStringLiteral("2014"));
    openen_ = false;
    // The bird form gets the same mode, because ToonDuifOverzicht passes it the season as a
    // position in the list.
    if (fmWHZB_Duif) fmWHZB_Duif->SetModus(modus);
}

// Categories count from 1 and tabs from 0; with no current tab the index is -1 and the result is
// still 1.
int TfmWHZB_Cat::Categorie() const { return std::max(TabControl1->currentIndex(), 0) + 1; }

// List position 0 is level 1. A list without a choice would give level 0, so callers go through
// KeuzeCompleet first.
WhzbNiveaus TfmWHZB_Cat::Niveaus() const {
    return {cbVeldrinaxNiv->currentIndex() + 1, cbAfdelingsNiv->currentIndex() + 1, cbSectorNiv->currentIndex() + 1,
            cbZLUNiv->currentIndex() + 1, cbMidfondNiv->currentIndex() + 1};
}

void TfmWHZB_Cat::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Filling the lists and restoring their choices fires their change signals. Handled, these
    // would call KeuzeGewijzigd, which remakes the table whose totals are read further down.
    openen_ = true;
    ui::Guard([this] {
        // When the check fails the table is made anew, so that LeesWhzbTot below has one to read.
        if (!core::CheckWHZBTotaal()) MaakWHZBTotaal();
        for (QComboBox* c : {cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv}) VulNiveaus(c);
        const auto lijsten = Lijsten();
        for (size_t i = 0; i < lijsten.size(); ++i) {
            const int opgeslagen = Instellingen() ? Instellingen()->ReadInteger(QLatin1String(kSleutels[i])) : 0;
            // What is stored is a position, not a year or level. A stored 13 means 2013 in the
            // list of fourteen seasons but falls outside the one-item list of 2014; then the last
            // season is taken, and for a level list the first level.
            const bool geldig = opgeslagen >= 0 && opgeslagen < lijsten[i]->count();
            lijsten[i]->setCurrentIndex(geldig ? opgeslagen : (i == 0 ? lijsten[i]->count() - 1 : 0));
        }
        rijen_ = LeesWhzbTot(StartMap());
        tabelOpen_ = true;
        VulCategorieTabs();
        TabControl1->setCurrentIndex(0);
    });
    openen_ = false;
    ui::Guard([this] {
        // Called directly, because the tab signal was held back above.
        ToonCategorie();
        gbBesteLiefh->setVisible(false);
        edMaxIngekorfd->clear();
        lbMaxVlu->clear();
        ZetNiveauVelden();
    });
}

// Saves the positions when the program hides the dialog, whichever way it was closed. A list
// without a choice stores -1, which showEvent refuses at the next opening.
void TfmWHZB_Cat::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    if (TSettingsFile* s = Instellingen()) {
        const auto lijsten = Lijsten();
        for (size_t i = 0; i < lijsten.size(); ++i) s->WriteInteger(QLatin1String(kSleutels[i]), lijsten[i]->currentIndex());
    }
}

// Renames the tabs by rebuilding them, as the names depend on the season, and puts back the
// current position; on the first fill that is -1 and becomes 0. The earlier value of openen_
// returns at the end instead of false, because showEvent calls this while still holding the
// handlers back.
void TfmWHZB_Cat::VulCategorieTabs() {
    const bool was = openen_;
    openen_ = true;
    const int huidig = TabControl1->currentIndex();
    while (TabControl1->count() > 0) TabControl1->removeTab(0);
    for (int n = 1; n <= 12; ++n) TabControl1->addTab(CategorieNaam(cbVliegJaar->currentText(), n));
    TabControl1->setCurrentIndex(std::max(huidig, 0));
    openen_ = was;
}

// The rows in memory go together with the table, so rijen_ cannot keep totals worked out for other
// choices.
void TfmWHZB_Cat::MaakWHZBTotaal() {
    MaakWhzbTot(StartMap());
    rijen_.clear();
}

void TfmWHZB_Cat::KeuzeGewijzigd(bool seizoen) {
    // A different season or level makes the calculated totals worthless.
    MaakWHZBTotaal();
    // Makes the next ToonCategorie read the table again. Until then the empty getoond_ leaves the
    // grid without rows, and the bird view answers that no bird is chosen.
    tabelOpen_ = false;
    getoond_.clear();
    VulGrid();
    if (seizoen) {
        gbBesteLiefh->setVisible(false);
        ZetNiveauVelden();
    }
}

// From 2013 on midfond has its own level list, so the main list is then labelled for vitesse and
// natour. The general text is set first, as the season can also move from 2013 back to an earlier
// one.
void TfmWHZB_Cat::ZetNiveauVelden() {
    const QString s = cbVliegJaar->currentText();
    lbVitesseNiv->setText(QStringLiteral("Prestatieniveau WHZB"));
    bbInstellingen->setVisible(WhzbCodeTabel::HeeftInstellingen(s));
    bbInstellingen->setText(QStringLiteral("Instellingen ") + s);
    ToonWhzbNiveaus(lijsten_, s, QStringLiteral("Afdelingsniveau (voor fond)"), QStringLiteral("Afdelingsniveau (voor dagfond)"));
    const bool v2013 = s >= QLatin1String("2013");
    if (v2013) lbVitesseNiv->setText(QStringLiteral("Niveau Vitesse/Natour"));
}

// Checks all five level lists, also those hidden for the season, since Niveaus reads them all. It
// stops with a message at the first gap; positions 0 to 15 are the sixteen levels.
bool TfmWHZB_Cat::KeuzeCompleet() {
    if (cbVliegJaar->currentIndex() < 0) {
        ui::ShowMessage(QStringLiteral("Kies eerst een vliegjaar"));
        return false;
    }
    for (QComboBox* c : {cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv})
        if (c->currentIndex() < 0 || c->currentIndex() > 15) {
            ui::ShowMessage(QStringLiteral("Kies eerst de prestatieniveaus"));
            return false;
        }
    return true;
}

// Calculates from the tables in the data folder and stores the outcome in the start folder. The
// settings and bird forms are told the season first, and rijen_ is replaced only after both work
// tables have been written.
void TfmWHZB_Cat::bbStartSelectieClick() {
    if (!KeuzeCompleet()) return;
    const QString jaar = cbVliegJaar->currentText();
    if (fmWHZB_Instel) fmWHZB_Instel->SetJaar(jaar);
    VulCategorieTabs();
    const WhzbNiveaus niv = Niveaus();
    if (fmWHZB_Duif) fmWHZB_Duif->SetParameters(jaar, niv.whzb, niv.afdeling, niv.sector, niv.zlu, niv.midfond);
    WhzbCodeTabel leeg;
    // Taken after SetJaar has set the season; without the settings form the calculation gets the
    // empty table leeg.
    const WhzbCodeTabel& tabel = fmWHZB_Instel ? fmWHZB_Instel->Tabel() : leeg;
    std::vector<WhzbTotRij> rijen;
    {
        ui::Zandloper zandloper;
        const WhzbBron bron(DataMap());
        WhzbDuifUitkomst laatste;
        int teller = 0;
        rijen = BerekenSeizoen(bron, SeizoenGetal(jaar), niv, tabel, &laatste, [this, &teller](int gelezen, const QString& ring) {
            // Shows progress on calls 1, 201, 401 and so on: the first at once, then one in two
            // hundred, which keeps the repainting from slowing the run.
            if (++teller % 200 != 1) return;
            StatusPaneel0->setText(QString::number(gelezen));
            StatusPaneel1->setText(ring);
            StatusBar1->repaint();
        });
        // Worked out in full first: a failure before here leaves the tables as they were.
        SchrijfWhzbTot(StartMap(), rijen);
        SchrijfWhzbDat(StartMap(), laatste.rijen);
    }
    rijen_ = std::move(rijen);
    tabelOpen_ = true;
    const bool was = openen_;
    openen_ = true;
    // Position 3 is category 4, for which ToonCategorie also works out the best fancier from
    // season 2005. The signal is held back so that the direct call below fills the grid once, also
    // when this tab was already current and no signal would come.
    TabControl1->setCurrentIndex(3);
    openen_ = was;
    ToonCategorie();
}

// Grid row i shows getoond_[i], and ToonDuifOverzicht relies on that to find the bird, so the grid
// must not be sorted on its own. The arrays in a row are indexed by category number, counting from
// 1.
void TfmWHZB_Cat::VulGrid() {
    DBGrid1->setRowCount(int(getoond_.size()));
    const size_t n = size_t(Categorie());
    QFont vet = DBGrid1->font();
    vet.setBold(true);
    for (int i = 0; i < int(getoond_.size()); ++i) {
        const WhzbTotRij& r = getoond_[size_t(i)];
        ZetCel(DBGrid1, i, 0, core::RingToText(r.sleutel.organ, QString::number(r.sleutel.jaar), r.sleutel.ring), Qt::AlignHCenter);
        ZetCel(DBGrid1, i, 1, r.geslacht, Qt::AlignHCenter);
        ZetCel(DBGrid1, i, 2, QString::number(r.prijs[n]), Qt::AlignRight);
        ZetCel(DBGrid1, i, 3, QString::number(r.whzbPnt[n]), Qt::AlignRight);
        ZetCel(DBGrid1, i, 4, QString::number(static_cast<long long>(r.afstand[n])), Qt::AlignRight);
        ZetCel(DBGrid1, i, 5, r.kmPnt[n] == 0 ? QString() : QString::number(r.kmPnt[n]), Qt::AlignRight);
        ZetCel(DBGrid1, i, 6, QString::number(r.cat[n]), Qt::AlignRight);
        DBGrid1->item(i, 6)->setFont(vet);
        ZetCel(DBGrid1, i, 7, r.voldoet[n] ? QStringLiteral("+") : QStringLiteral("-"), Qt::AlignHCenter);
    }
    if (!getoond_.empty()) DBGrid1->selectRow(0);
}

void TfmWHZB_Cat::ToonCategorie() {
    // Only a discarded table is read again; otherwise switching tabs just ranks the rows already
    // in memory.
    if (!tabelOpen_) {
        // The table made anew after a change of choice opens empty.
        rijen_ = LeesWhzbTot(StartMap());
        tabelOpen_ = true;
    }
    getoond_ = RangOrde(rijen_, Categorie());
    VulGrid();
    // Hidden first, since the box is meant for category 4 from season 2005; BerekenBesteLiefhebber
    // shows it again once it has a valid number.
    gbBesteLiefh->setVisible(false);
    if (cbVliegJaar->currentText() >= QLatin1String("2005") && Categorie() == 4) {
        BepaalHoogsteInkorving();
        BerekenBesteLiefhebber();
    }
}

// Has to run before BerekenBesteLiefhebber, which reads the number from the edit field, where the
// user can also correct it by hand.
void TfmWHZB_Cat::BepaalHoogsteInkorving() {
    const QString jaar = cbVliegJaar->currentText();
    if (fmWHZB_Instel) fmWHZB_Instel->SetJaar(jaar);
    // The namespace is spelled out because the member of the same name hides the free function.
    const HoogsteInkorving h = competitions::BepaalHoogsteInkorving(SeizoenGetal(jaar), LeesInkorvingen(DataMap()));
    lbMaxVlu->setText(h.code);
    edMaxIngekorfd->setText(QString::number(h.aantal));
}

// Serves both ToonCategorie and the Herreken button after a correction. Text that is not all
// digits, such as -5, puts 0 in the field and ends with a message before anything is calculated.
void TfmWHZB_Cat::BerekenBesteLiefhebber() {
    const QString tekst = edMaxIngekorfd->text();
    if (!core::IsAllDigits(tekst)) {
        edMaxIngekorfd->setText(QStringLiteral("0"));
        ui::ShowMessage(QStringLiteral("Ongeldige waarde voor aantal duiven"));
        return;
    }
    const int n = tekst.toInt();
    std::vector<std::pair<int, bool>> rijen;
    // Takes category 4 whatever tab is current; each row gives its points and whether it
    // qualifies.
    for (const WhzbTotRij& r : RangOrde(rijen_, 4)) rijen.emplace_back(r.cat[4], r.voldoet[4]);
    const BesteLiefhebber b = competitions::BerekenBesteLiefhebber(n, rijen);
    gbBesteLiefh->setVisible(true);
    edMaxIngekorfd->setText(QString::number(n));
    lbAantalTellen->setText(text::FormatFloat(QStringLiteral("0.0"), b.aantalTellen));
    lbTotaalPunten->setText(text::FormatFloat(QStringLiteral("0.00"), b.totaal));
    lbGemiddeldePunten->setText(text::FormatFloat(QStringLiteral("0.00"), b.gemiddelde));
}

void TfmWHZB_Cat::PrintCategorie() {
    core::TPagina pagina(0, 8, 9, 1);
    // Uses getoond_, so paper and grid get the same rows in the same order.
    DrukCategorie(pagina, cbVliegJaar->currentText(), Categorie(), getoond_);
}

void TfmWHZB_Cat::bbAfdrukkenClick() {
    reports::AfdrukkenOfBewaren(19, [] {}, [this] { PrintCategorie(); });
}

// Prepares the bird form fully before showing it: season and levels, then the bird, then cleared
// totals, then the calculation. BerekenDuif receives just the ring, so the rest must be set by
// then.
void TfmWHZB_Cat::ToonDuifOverzicht() {
    const int rij = DBGrid1->currentRow();
    // No current row gives -1, and after a change of season or level getoond_ is empty; both end
    // here.
    if (!fmWHZB_Duif || rij < 0 || rij >= int(getoond_.size())) {
        ui::ShowMessage(QStringLiteral("Geen duif gekozen"));
        return;
    }
    if (!KeuzeCompleet()) return;
    const WhzbTotRij duif = getoond_[size_t(rij)];
    const QString jaar = cbVliegJaar->currentText();
    if (fmWHZB_Instel) fmWHZB_Instel->SetJaar(jaar);
    const WhzbNiveaus niv = Niveaus();
    fmWHZB_Duif->SetParameters(jaar, niv.whzb, niv.afdeling, niv.sector, niv.zlu, niv.midfond);
    // List positions go in here, counting from 0, where SetParameters took levels, counting from
    // 1: the third level is 2 here and 3 above.
    fmWHZB_Duif->SetDuifEnNiveaus(cbVliegJaar->currentIndex(), cbVeldrinaxNiv->currentIndex(), cbAfdelingsNiv->currentIndex(),
                                  cbSectorNiv->currentIndex(), cbZLUNiv->currentIndex(), cbMidfondNiv->currentIndex(),
                                  duif.sleutel.organ, QString::number(duif.sleutel.jaar), duif.sleutel.ring);
    fmWHZB_Duif->WisTotalen();
    {
        ui::Zandloper zandloper;
        fmWHZB_Duif->BerekenDuif(duif.sleutel.organ, QString::number(duif.sleutel.jaar), duif.sleutel.ring);
    }
    ui::ShowModal(fmWHZB_Duif);
}

// The button is visible only for seasons that HeeftInstellingen accepts, and the form is set to
// the chosen one before it opens.
void TfmWHZB_Cat::bbInstellingenClick() {
    if (!fmWHZB_Instel) return;
    fmWHZB_Instel->SetJaar(cbVliegJaar->currentText());
    ui::ShowModal(fmWHZB_Instel);
}
