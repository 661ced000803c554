/*
 * Calculates and shows the WHZB points of one bird in one season. The start button checks the
 * choices, stores season and levels with SetParameters, clears the totals, has the settings window
 * load the season's codes and then calls BerekenDuif. That puts the outcome in uitkomst_, from
 * which both grids are filled and the print is made. A caller that drives the calculation itself
 * has to keep the same order, since BerekenDuif takes season, levels and codes from what was set
 * before. Choices handed over with SetDuifEnNiveaus reach the lists when the window is shown.
 */
#include "competitions/forms/WHZB_du.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "competitions/WhzbPrint.h"
#include "competitions/forms/CompetitieHulp.h"
#include "competitions/forms/WHZB_Inst.h"
#include "core/Hulpfuncties.h"
#include "core/HulpfunctiesDb.h"
#include "core/Pagina.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/Unit3.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/text/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/forms/RapportVorm.h"

TfmWHZB_Duif* fmWHZB_Duif = nullptr;

using namespace competitions;

namespace {

// Zero becomes an empty cell, so a category without points stays blank in the grid instead of
// showing 0.000.
QString Drie(double v) { return v == 0 ? QString() : text::FormatFloat(QStringLiteral("0.000"), v); }

}  // namespace

TfmWHZB_Duif::TfmWHZB_Duif(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmWHZB_Duif"));
    setWindowTitle(QStringLiteral("WHZB per Duif"));
    setWindowState(Qt::WindowMaximized);
    Panel1 = ui::Named<QWidget>(this, QStringLiteral("Panel1"));
    // The lists and labels are made together in one struct. The members below point to the same
    // widgets, while lijsten_ is kept whole because ZetNiveauVelden passes it on.
    lijsten_ = MaakWhzbKeuzelijsten(Panel1, QStringLiteral("Afdelingsniv (voor fond)"), QStringLiteral("Sectorniv (voor overn.)"));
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
    gbRingNummer = ui::Groep(Panel1, QStringLiteral("gbRingNummer"), QStringLiteral("Ringnummer"));
    const ui::RingEdits ring = ui::RingGroep(gbRingNummer, QStringLiteral("edDuifOrgan"), QStringLiteral("edDuifJaar"),
                                             QStringLiteral("edDuifRing"));
    edDuifOrgan = ring.organ;
    edDuifJaar = ring.jaar;
    edDuifRing = ring.ring;
    bbZoekRing = ring.zoek;
    gbRingNummer->setMinimumWidth(230);
    for (QComboBox* c : {cbVliegJaar, cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv}) c->setMinimumWidth(110);
    for (QLabel* l : {lbAfdelingsNiv, lbSectorNiv, lbZLUNiv, lbMidfondNiv}) l->setWordWrap(true);
    bbStartSelectie = ui::Knop(Panel1, QStringLiteral("bbStartSelectie"), QStringLiteral("Start selectie"));
    bbAfdrukken = ui::Knop(Panel1, QStringLiteral("bbAfdrukken"), QStringLiteral("Afdrukken"));
    bbAfsluiten = ui::Knop(Panel1, QStringLiteral("bbAfsluiten"), QStringLiteral("Afsluiten"));

    auto* boven = new QGridLayout(Panel1);
    boven->addWidget(ui::Label(Panel1, QStringLiteral("Vliegjaar"), QStringLiteral("Label1")), 0, 0);
    boven->addWidget(cbVliegJaar, 1, 0);
    boven->addWidget(ui::Label(Panel1, QStringLiteral("Prestatieniveau WHZB"), QStringLiteral("Label2")), 0, 1);
    boven->addWidget(cbVeldrinaxNiv, 1, 1);
    boven->addWidget(lbAfdelingsNiv, 0, 2);
    boven->addWidget(cbAfdelingsNiv, 1, 2);
    boven->addWidget(lbSectorNiv, 0, 3);
    boven->addWidget(cbSectorNiv, 1, 3);
    boven->addWidget(lbZLUNiv, 0, 4);
    boven->addWidget(cbZLUNiv, 1, 4);
    boven->addWidget(lbMidfondNiv, 0, 5);
    boven->addWidget(cbMidfondNiv, 1, 5);
    boven->addWidget(gbRingNummer, 0, 6, 2, 1);
    boven->addWidget(bbStartSelectie, 0, 7);
    boven->addWidget(bbAfdrukken, 1, 7);
    boven->addWidget(bbAfsluiten, 1, 8);
    // The empty last column takes the spare width, which keeps the controls together on the left.
    boven->setColumnStretch(9, 1);

    StringGrid1 = ui::Named<QTableWidget>(this, QStringLiteral("StringGrid1"));
    // Row 0 serves as the heading line, which is why the real header is hidden, and column 0 holds
    // the row labels. The values sit in rows 1 to 6 and columns 1 to 12, the same indexes as in
    // uitkomst_.totalen.
    ZetTekstGrid(StringGrid1, 7, 13);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: #ffe5cc; }"));
    StringGrid1->horizontalHeader()->setDefaultSectionSize(60);
    StringGrid1->setColumnWidth(0, 80);
    StringGrid1->setFixedSize(80 + 12 * 60 + 4, 7 * 20 + 4);
    const char* const labels[] = {"Totalen", "Prijzen", "WHZB pnt", "Afstand", "KM pnt", "Totaal pnt", "Voldoet"};
    for (int r = 0; r < 7; ++r) ZetCel(StringGrid1, r, 0, QLatin1String(labels[r]));
    // The headings start as those of 2002; WisTotalen sets heading 9 again once a season is
    // chosen.
    for (int c = 1; c <= 12; ++c) ZetCel(StringGrid1, 0, c, TotaalKop(QStringLiteral("2002"), c));

    DBGrid1 = ui::Named<QTableWidget>(this, QStringLiteral("DBGrid1"));
    ZetTekstGrid(DBGrid1, 0, 19);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: #ffffe1; }"));
    // Seven columns describe the flight and the twelve after them are the categories in the order
    // of WhzbRij::cat. Category c therefore stands in column 6 + c: "Doffer" is 1 and lands in 7,
    // "ZLU" is 12 and lands in 18. Changing the order here without the data puts points under the
    // wrong heading.
    QStringList koppen = {"Vluchtdatum", "Vlu", "Losplaats", "Afstand", "Prijs", "AD", "Punten"};
    for (const char* k : {"Doffer", "Duivin", "Jong", "Liefh", "As oud", "As jong", "Vitesse", "Midfond", "ED Fnd", "MD Fnd",
                          "Natour", "ZLU"})
        koppen << QLatin1String(k);
    DBGrid1->setHorizontalHeaderLabels(koppen);
    const int breedtes[] = {80, 36, 120, 70, 45, 50, 75};
    // The first seven columns have their own width; the test on c also keeps the index inside
    // breedtes, which has seven entries.
    for (int c = 0; c < 19; ++c) DBGrid1->setColumnWidth(c, c < 7 ? breedtes[c] : 72);
    for (int c = 3; c <= 6; ++c) DBGrid1->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* l = new QVBoxLayout(this);
    l->addWidget(Panel1);
    l->addWidget(StringGrid1);
    l->addWidget(DBGrid1, 1);

    connect(edDuifJaar, &QLineEdit::editingFinished, this, [this] { edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text())); });
    ui::VolgendBijVol(edDuifOrgan, edDuifJaar, 5);
    ui::VolgendBijVol(edDuifJaar, edDuifRing, 4);
    ui::VolgendBijVol(edDuifRing, bbStartSelectie, 7);
    connect(cbVliegJaar, &QComboBox::currentIndexChanged, this, [this] { ZetNiveauVelden(); });
    connect(bbZoekRing, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(); }); });
    connect(bbStartSelectie, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbStartSelectieClick(); }); });
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbAfdrukkenClick(); }); });
    connect(bbAfsluiten, &QPushButton::clicked, this, &QDialog::reject);
    core::KoppelHelp(this, core::help::Competitie);
    SetModus(0);
}

// The order is fixed: showEvent gives list i the index stored in indexen_[i + 1], as slot 0 is the
// season.
std::array<QComboBox*, 5> TfmWHZB_Duif::Niveaulijsten() const {
    return {cbVeldrinaxNiv, cbAfdelingsNiv, cbSectorNiv, cbZLUNiv, cbMidfondNiv};
}

// Mode 0 offers the seasons 2000 to 2013, another mode just 2014. Signals are blocked so that
// ZetNiveauVelden does not run on a half-filled list. Index -1 leaves no season chosen, which
// bbStartSelectieClick refuses until showEvent or the user picks one.
void TfmWHZB_Duif::SetModus(int modus) {
    setWindowTitle(modus == 0 ? QStringLiteral("WHZB per Duif") : QStringLiteral("WHZB/TBOTB per Duif"));
    cbVliegJaar->blockSignals(true);
    cbVliegJaar->clear();
    if (modus == 0)
        for (int j = 2000; j <= 2013; ++j) cbVliegJaar->addItem(QString::number(j));
    else
        cbVliegJaar->addItem(QStringLiteral("2014"));
    cbVliegJaar->setCurrentIndex(-1);
    cbVliegJaar->blockSignals(false);
}

// Stores the choices without calculating. The levels count from 1, while list indexes count from
// 0: bbStartSelectieClick passes index + 1, so the first entry of a list becomes level 1.
void TfmWHZB_Duif::SetParameters(const QString& jaar, int whzbNiv, int afdelingsNiv, int sectorNiv, int zluNiv, int midfondNiv) {
    VliegJaar = jaar;
    niveaus = {whzbNiv, afdelingsNiv, sectorNiv, zluNiv, midfondNiv};
}

void TfmWHZB_Duif::SetDuifEnNiveaus(int jaarIndex, int nivIndex, int afdelingIndex, int sectorIndex, int zluIndex,
                                    int midfondIndex, const QString& organ, const QString& jaar, const QString& ring) {
    // The indexes are only remembered here, because the level lists are not filled until
    // showEvent. The ring fields are set at once, with their signals blocked so that handlers on a
    // text change stay quiet.
    indexen_ = {jaarIndex, nivIndex, afdelingIndex, sectorIndex, zluIndex, midfondIndex};
    const QSignalBlocker b1(edDuifOrgan), b2(edDuifJaar), b3(edDuifRing);
    edDuifOrgan->setText(organ);
    edDuifJaar->setText(jaar);
    edDuifRing->setText(ring);
}

void TfmWHZB_Duif::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    ui::Guard([this] {
        // The lists must be filled before an index can be chosen in them. The stored indexes are
        // then applied on each show by the program, so choices the user made earlier in the window
        // are replaced.
        for (QComboBox* c : Niveaulijsten()) VulNiveaus(c);
        const auto lijsten = Niveaulijsten();
        // A level index past the end of its list falls back to the first entry.
        for (size_t i = 0; i < lijsten.size(); ++i) lijsten[i]->setCurrentIndex(indexen_[i + 1] < lijsten[i]->count() ? indexen_[i + 1] : 0);
        // A season index past the end falls back to the last season: index 13 is 2013 in mode 0,
        // but with the single season of the other mode it becomes 0, which is 2014.
        cbVliegJaar->setCurrentIndex(indexen_[0] < cbVliegJaar->count() ? indexen_[0] : cbVliegJaar->count() - 1);
        // Called directly as well, because currentIndexChanged does not fire when the season index
        // stays the same.
        ZetNiveauVelden();
    });
}

void TfmWHZB_Duif::ZetNiveauVelden() {
    ToonWhzbNiveaus(lijsten_, cbVliegJaar->currentText(), QStringLiteral("Afdelingsniv (voor fond)"),
                    QStringLiteral("Afdelingsniv (voor dagf.)"));
}

// Needs VliegJaar to be set already, since two headings depend on it. The years are compared as
// text, which works for four digits: "2001" gives "Fond", "2002" gives "ED Fnd". The result rows
// stay as they are until BerekenDuif replaces them.
void TfmWHZB_Duif::WisTotalen() {
    ZetCel(StringGrid1, 0, 9, TotaalKop(VliegJaar, 9));
    DBGrid1->horizontalHeaderItem(15)->setText(VliegJaar < QLatin1String("2002") ? QStringLiteral("Fond") : QStringLiteral("ED Fnd"));
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 6; ++r) ZetCel(StringGrid1, r, c, QString(), Qt::AlignRight);
    // The stored totals go too, so that Uitkomst and PrintDuif agree with the emptied grid.
    uitkomst_.totalen = {};
}

// Takes the column first and the row second, the reverse of QTableWidget::item. GetCel(3, 6) reads
// the "Voldoet" line of category 3; a cell without an item, or outside the grid, gives an empty
// string.
QString TfmWHZB_Duif::GetCel(int kolom, int rij) const {
    const QTableWidgetItem* it = StringGrid1->item(rij, kolom);
    return it ? it->text() : QString();
}

void TfmWHZB_Duif::BerekenDuif(const QString& organ, const QString& jaar, const QString& ring) {
    const int seizoen = SeizoenGetal(VliegJaar);
    const WhzbBron bron(DataMap());
    WhzbCodeTabel leeg;
    // The settings window must have loaded the same season before this, as its table is used
    // without a check on the year. When that window does not exist, the empty table takes its
    // place.
    const WhzbCodeTabel& tabel = fmWHZB_Instel ? fmWHZB_Instel->Tabel() : leeg;
    // Keeps the bird that was calculated, so a print still names the right one after the ring
    // fields have been changed.
    berekend_ = {core::TextToInt(jaar), organ, ring};
    // The namespace is written out because the member function of the same name hides the free
    // one.
    uitkomst_ = competitions::BerekenDuif(bron, seizoen, niveaus, tabel, berekend_);
    SchrijfWhzbDat(StartMap(), uitkomst_.rijen);
    Geslacht = uitkomst_.geslacht;
    ToonTotalen();
    ToonRijen();
}

void TfmWHZB_Duif::ToonTotalen() {
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r <= 6; ++r) ZetCel(StringGrid1, r, c, uitkomst_.totalen[size_t(c)][size_t(r)], Qt::AlignRight);
}

void TfmWHZB_Duif::ToonRijen() {
    const auto& rijen = uitkomst_.rijen;
    DBGrid1->setRowCount(int(rijen.size()));
    for (int i = 0; i < int(rijen.size()); ++i) {
        const WhzbRij& r = rijen[size_t(i)];
        ZetCel(DBGrid1, i, 0, r.datum.toString(QStringLiteral("dd-MM-yyyy")));
        ZetCel(DBGrid1, i, 1, r.code);
        ZetCel(DBGrid1, i, 2, r.losplaats);
        ZetCel(DBGrid1, i, 3, Drie(r.afstand), Qt::AlignRight);
        ZetCel(DBGrid1, i, 4, QString::number(r.prijs), Qt::AlignRight);
        // aantalLeeg tells a number that was not filled in from a real zero: the first gives an
        // empty cell, the second shows 0.
        ZetCel(DBGrid1, i, 5, r.aantalLeeg ? QString() : QString::number(r.aantal), Qt::AlignRight);
        ZetCel(DBGrid1, i, 6, Drie(r.punten), Qt::AlignRight);
        for (int c = 1; c <= 12; ++c) ZetCel(DBGrid1, i, 6 + c, Drie(r.cat[size_t(c)]), Qt::AlignRight);
    }
}

void TfmWHZB_Duif::bbStartSelectieClick() {
    if (cbVliegJaar->currentIndex() < 0) {
        ui::ShowMessage(QStringLiteral("Kies eerst een vliegjaar"));
        return;
    }
    // Index 0 to 15 is accepted, which gives levels 1 to 16; a list without a choice has index -1
    // and stops the run here.
    for (QComboBox* c : Niveaulijsten())
        if (c->currentIndex() < 0 || c->currentIndex() > 15) {
            ui::ShowMessage(QStringLiteral("Kies eerst de prestatieniveaus"));
            return;
        }
    edDuifJaar->setText(core::NormalizeJaar(edDuifJaar->text()));
    // The year must consist of digits, but the ring part only has to be non-blank, so letters in
    // it are allowed.
    if (!core::IsAllDigits(edDuifJaar->text()) || edDuifRing->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Ongeldig ringnummer"));
        return;
    }
    SetParameters(cbVliegJaar->currentText(), cbVeldrinaxNiv->currentIndex() + 1, cbAfdelingsNiv->currentIndex() + 1,
                  cbSectorNiv->currentIndex() + 1, cbZLUNiv->currentIndex() + 1, cbMidfondNiv->currentIndex() + 1);
    WisTotalen();
    // Reads the season's codes from file before the calculation needs them. WisTotalen and this
    // call both rely on the VliegJaar that SetParameters has just stored.
    if (fmWHZB_Instel) fmWHZB_Instel->SetJaar(VliegJaar);
    ui::Zandloper zandloper;
    BerekenDuif(edDuifOrgan->text(), edDuifJaar->text(), edDuifRing->text());
}

void TfmWHZB_Duif::bbZoekRingClick() {
    const QSignalBlocker b1(edDuifOrgan), b2(edDuifJaar), b3(edDuifRing);
    TfmZoekRing::KiesVoorEdits(edDuifOrgan, edDuifJaar, edDuifRing);
}

void TfmWHZB_Duif::PrintDuif() {
    // Title, rows and totals come from the last calculation and not from the input fields. The
    // year is kept as a number and goes back to text for the ring functions.
    const QString jaar = QString::number(berekend_.jaar);
    const QString titel = core::RingToText(berekend_.organ, jaar, berekend_.ring) + u' ' +
                          core::GetDuifnaam(berekend_.organ, jaar, berekend_.ring);
    core::TPagina pagina(1, 18, 9, 1);
    DrukDuif(pagina, VliegJaar, titel, uitkomst_.rijen, uitkomst_.totalen);
}

void TfmWHZB_Duif::bbAfdrukkenClick() {
    reports::AfdrukkenOfBewaren(20, [] {}, [this] { PrintDuif(); });
}
