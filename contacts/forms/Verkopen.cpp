/*
 * Runs the overview from the moment it is shown until it is printed. FormShow() opens the tables,
 * makes sure the owner record holds two valid dates and fills the panels and the name list.
 * StartSelectie() stores the typed dates and lets contacts::StartSelectie() fill tbVerkSel, which
 * the grid shows, while the count and amount are kept in totaal_. Afdrukken() uses those rows and
 * that total again without selecting anew. The owner record is the one source of the date range,
 * so a panel's date has to be written there before it counts.
 */
#include "contacts/forms/Verkopen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "breeding/forms/KweekVormHulp.h"
#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/RadioGroup.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmVerkopen* fmVerkopen = nullptr;

namespace {
const QString kStart = QStringLiteral("PrestStartDatum");
const QString kEind = QStringLiteral("PrestEindDatum");
// Looked up through core::DM at each call, so the data module must exist before this is used.
db::Dataset& Eigenaar() { return core::DM->tbEigenaar; }
}  // namespace

TfmVerkopen::TfmVerkopen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmVerkopen"));
    setWindowTitle(QStringLiteral("Overzicht aankopen/verkopen"));
    rgAankoopVerkoop = new TRadioGroup(QStringLiteral("rgAankoopVerkoop"), QStringLiteral("Selectie"), this);
    // The order is fixed: the item index is passed on as the mode to the contacts functions, with
    // 0 for sold and 1 for bought.
    rgAankoopVerkoop->SetItems({QStringLiteral("Verkocht aan"), QStringLiteral("Gekocht van")});
    rgAankoopVerkoop->SetItemIndex(0);
    cbPersonen = ui::Named<QComboBox>(this, QStringLiteral("cbPersonen"));
    // A name may also be typed, so the text need not be one of the items.
    cbPersonen->setEditable(true);
    cbPersonen->setMinimumWidth(180);
    auto* gbDatum = ui::Groep(this, QStringLiteral("gbDatumSelectie"), QStringLiteral("Datumselectie"));
    pnStartDatum = new TDatumPaneel(gbDatum, QStringLiteral("pnStartDatum"), QStringLiteral("edStart"), 30, 46);
    pnEindDatum = new TDatumPaneel(gbDatum, QStringLiteral("pnEindDatum"), QStringLiteral("edEnd"), 30, 46);
    auto* datum = new QHBoxLayout(gbDatum);
    datum->addWidget(ui::Label(gbDatum, QStringLiteral("van")));
    datum->addWidget(pnStartDatum);
    datum->addWidget(ui::Label(gbDatum, QStringLiteral("t/m")));
    datum->addWidget(pnEindDatum);
    bbStartSelectie = ui::Knop(this, QStringLiteral("bbStartSelectie"), QStringLiteral("Start selectie"));
    auto* gbAantal = ui::Groep(this, QStringLiteral("gbAantal"), QStringLiteral("Aantal duiven"));
    lbAantalGevonden = ui::Label(gbAantal, QStringLiteral("0"), QStringLiteral("lbAantalGevonden"));
    (new QHBoxLayout(gbAantal))->addWidget(lbAantalGevonden);
    auto* gbTotaal = ui::Groep(this, QStringLiteral("gbTotaalBedrag"), QStringLiteral("Totaal bedrag"));
    lbTotaalBedrag = ui::Label(gbTotaal, QString(), QStringLiteral("lbTotaalBedrag"));
    (new QHBoxLayout(gbTotaal))->addWidget(lbTotaalBedrag);
    bbPrinten = ui::Knop(this, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    // Stays off until a selection has run, because printing needs the rows and the total of one.
    bbPrinten->setEnabled(false);
    DBGrid1 = ui::Named<ui::DBGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("DuifRingTot"), QStringLiteral("Ringnummer"));
    DBGrid1->AddColumn(QStringLiteral("Land"), QStringLiteral("Land"));
    DBGrid1->AddColumn(QStringLiteral("Geslacht"), QStringLiteral("Geslacht"));
    DBGrid1->AddColumn(QStringLiteral("Duifnaam"), QStringLiteral("Duifnaam"));
    DBGrid1->AddColumn(QStringLiteral("Persoonsnaam"), QStringLiteral("Naam"));
    DBGrid1->AddColumn(QStringLiteral("Datum"), QStringLiteral("Datum"));
    DBGrid1->AddColumn(QStringLiteral("Bedrag"), QStringLiteral("Bedrag"));
    DBGrid1->AddColumn(QStringLiteral("Ordernr"), QStringLiteral("Ordernr"));
    DBGrid1->AddColumn(QStringLiteral("OrderCode"), QStringLiteral("OrderCode"));
    auto* boven = new QHBoxLayout;
    boven->addWidget(rgAankoopVerkoop);
    boven->addWidget(cbPersonen);
    boven->addWidget(gbDatum);
    boven->addWidget(bbStartSelectie);
    boven->addWidget(gbAantal);
    boven->addWidget(gbTotaal);
    boven->addWidget(bbPrinten);
    boven->addStretch();
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(boven);
    vorm->addWidget(DBGrid1, 1);
    connect(rgAankoopVerkoop, &TRadioGroup::Clicked, this, [this] { ui::Guard([this] { VulPersonen(); }); });
    connect(pnStartDatum, &TDatumPaneel::Verlaten, this, [this] { ui::Guard([this] { DatumVerlaten(pnStartDatum, kStart); }); });
    connect(pnEindDatum, &TDatumPaneel::Verlaten, this, [this] { ui::Guard([this] { DatumVerlaten(pnEindDatum, kEind); }); });
    connect(bbStartSelectie, &QPushButton::clicked, this, [this] {
        ui::Guard([this] {
            StartSelectie();
            // Reached when StartSelectie() returns normally; an exception leaves the button as it
            // was.
            bbPrinten->setEnabled(true);
        });
    });
    connect(bbPrinten, &QPushButton::clicked, this, [this] { ui::Guard([this] { Afdrukken(); }); });
}

void TfmVerkopen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window, and must not reset the side and the person chosen. Without a data module there is
    // nothing to load.
    if (e->spontaneous() || !core::DM) return;
    ui::Guard([this] { FormShow(); });
}

// Prepares the data before the widgets: tables open, owner record present, both dates valid, and
// then the panels and the list of names that depend on them.
void TfmVerkopen::FormShow() {
    core::TDM& dm = *core::DM;
    for (db::Dataset* ds : {&dm.tbEigenaar, &dm.tbDuiven, &dm.tbAdressen, &dm.tbVerkSel})
        if (!ds->Active()) ds->Open();
    // The constructor doesn't touch core::DM, so the grid gets its source on the first show; later
    // shows find it already set.
    if (DBGrid1->Model().DataSource() != &dm.dsVerkSel) DBGrid1->SetDataSource(&dm.dsVerkSel);
    db::Dataset& e = Eigenaar();
    // The dates need a record to be stored in, so an empty owner table gets a blank one first.
    if (e.IsEmpty()) {
        e.Append();
        e.Post();
    }
    // Fills in a missing or invalid date and leaves a valid one alone. A new owner record thus
    // gets the range 1 January 1900 up to 1 January 2000.
    for (const auto& [veld, standaard] : {std::pair{kStart, QDate(1900, 1, 1)}, std::pair{kEind, QDate(2000, 1, 1)}}) {
        if (!e.FieldByName(veld).AsDate().isValid()) {
            e.Edit();
            e.FieldByName(veld).SetAsDate(standaard);
            e.Post();
        }
    }
    pnStartDatum->SetDatum(e.FieldByName(kStart).AsDate(), TDatumPaneel::Opmaak::Kaal);
    pnEindDatum->SetDatum(e.FieldByName(kEind).AsDate(), TDatumPaneel::Opmaak::Kaal);
    // Each opening starts at the sold side, and the names are filled by a direct call, without
    // counting on the Clicked signal.
    rgAankoopVerkoop->SetItemIndex(0);
    VulPersonen();
}

void TfmVerkopen::VulPersonen() {
    cbPersonen->clear();
    cbPersonen->addItem(QStringLiteral("  < Alle > "));
    // Personen() reads the address table under the selection in force there, so a filter left on
    // it would shorten this list as well.
    cbPersonen->addItems(contacts::Personen(core::DM->tbAdressen, rgAankoopVerkoop->ItemIndex()));
    // Item 0 stands for everybody; StartSelectie() recognises it by index and text together.
    cbPersonen->setCurrentIndex(0);
}

QString TfmVerkopen::DatumTekst(const QString& veld) const {
    return core::DateToDatumText(core::DM->tbEigenaar.FieldByName(veld).AsDate());
}

void TfmVerkopen::DatumVerlaten(TDatumPaneel* paneel, const QString& veld) {
    const QString tekst = paneel->Tekst();
    db::Dataset& e = Eigenaar();
    // With either text there is no date to take over: the panel goes back to the stored date and
    // the record stays untouched.
    if (tekst == QLatin1String("-1") || tekst.isEmpty()) {
        paneel->SetDatum(e.FieldByName(veld).AsDate(), TDatumPaneel::Opmaak::Kaal);
        return;
    }
    const QDate d = paneel->Datum();
    // An unchanged date is not posted again, which matters because StartSelectie() calls this for
    // both panels every time.
    if (d == e.FieldByName(veld).AsDate()) return;
    e.Edit();
    e.FieldByName(veld).SetAsDate(d);
    e.Post();
}

void TfmVerkopen::StartSelectie() {
    // A date typed but not yet taken over (Enter without leaving the panel).
    DatumVerlaten(pnStartDatum, kStart);
    // Both panels have to be stored before the selection below, which reads its range from the
    // owner record and not from the panels.
    DatumVerlaten(pnEindDatum, kEind);
    core::TDM& dm = *core::DM;
    lbAantalGevonden->setText(QStringLiteral("0"));
    // The index alone is not enough: typing in an editable combo box can leave it at 0. With
    // "Bakker" typed over the first item the index may still be 0, but the text differs, so the
    // selection is limited to Bakker.
    const bool alle = cbPersonen->currentIndex() == 0 && cbPersonen->currentText() == cbPersonen->itemText(0);
    {
        // Lives in its own block, so it is gone before the labels are updated.
        ui::Zandloper zandloper;
        totaal_ = contacts::StartSelectie(dm.tbDuiven, dm.tbVerkSel, rgAankoopVerkoop->ItemIndex(), alle,
                                          cbPersonen->currentText(), Eigenaar().FieldByName(kStart).AsDate(),
                                          Eigenaar().FieldByName(kEind).AsDate());
    }
    lbAantalGevonden->setText(QString::number(totaal_.aantal));
    // The total is kept in whole cents and becomes text here: 300 shows as "3,00" with a decimal
    // comma.
    lbTotaalBedrag->setText(contacts::BedragTekst(totaal_.centen));
}

void TfmVerkopen::Afdrukken() {
    bool naarBestand = false;
    // A cancelled print dialog ends here, before anything is built.
    if (!breeding::PrintDialoog(17, &naarBestand)) return;
    const int modus = rgAankoopVerkoop->ItemIndex();
    const QString start = DatumTekst(kStart), eind = DatumTekst(kEind);
    // Both branches get the same rows, mode, dates and total; the difference is whether they end
    // up in a text file or on the printer.
    if (naarBestand)
        breeding::BewaarAlsTekst(this, contacts::VerkopenTekst(core::DM->tbVerkSel, modus, start, eind, totaal_));
    else
        contacts::PrintVerkopen(core::DM->tbVerkSel, modus, start, eind, totaal_);
}
