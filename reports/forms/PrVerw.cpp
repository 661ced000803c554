/*
 * Holds three dialogs that delete results: those of one bird, of one flight, and of a period
 * together with its flights. They share one course: read the input, ask for confirmation, delete
 * under an hourglass, refresh the open tables and report the number deleted. The bird and flight
 * dialogs close after OK, also when nothing was deleted, whereas the period dialog stays open.
 * Input is read afresh on OK, so the outcome does not depend on the checks made when a field is
 * left.
 */
#include "reports/forms/PrVerw.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/Help.h"
#include "core/forms/HelpContexten.h"
#include "core/forms/RadioGroup.h"
#include "flights/VluOndLogica.h"
#include "flights/forms/VluOndZoek.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "reports/PrestatiesVerwijderen.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

TfmPrVerwDu* fmPrVerwDu = nullptr;
TfmPrVerwVl* fmPrVerwVl = nullptr;
TfmPrVerwDa* fmPrVerwDa = nullptr;

namespace {

// OK, Annuleren and the hidden help button at the bottom of a dialog.
void Knoppen(QDialog* d, QVBoxLayout* vorm, QPushButton*& ok, QPushButton*& annuleren, QPushButton*& help) {
    ok = ui::Knop(d, QStringLiteral("bbOK"), QStringLiteral("OK"));
    ok->setDefault(true);
    annuleren = ui::Knop(d, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    help = ui::Knop(d, QStringLiteral("bbHelp"), QStringLiteral("&Help"));
    help->setVisible(false);
    auto* rij = new QHBoxLayout;
    rij->addStretch();
    for (QPushButton* b : {ok, annuleren, help}) rij->addWidget(b);
    vorm->addLayout(rij);
    // Annuleren works the same in the three dialogs and is connected here; OK is left to the
    // caller, because each dialog has its own conditions for closing.
    QObject::connect(annuleren, &QPushButton::clicked, d, &QDialog::reject);
}

// The windows on the results see what is left.
void VerversPrestaties() {
    core::TDM& dm = *core::DM;
    // A closed table is skipped, as there is nothing on view to refresh. tbPrestatsD2, which the
    // dialogs use for the deleting itself, is not in this list.
    for (db::Dataset* ds : {&dm.tbVluchten, &dm.tbPrest, &dm.tbPrestats, &dm.tbPrestatsD, &dm.tbZoekVlu})
        if (ds->Active()) ds->Refresh();
}

// A null date gives an empty text, so an open end of a period shows as a blank in the question.
QString DatumTekst(const QDate& d) { return core::IsNulDatum(d) ? QString() : reports::KorteDatum(d); }

}  // namespace

// ---- Results of one bird ----------------------------------------------------

TfmPrVerwDu::TfmPrVerwDu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrVerwDu"));
    setWindowTitle(QStringLiteral("Verwijderen prestaties van een duif"));
    core::KoppelHelp(this, core::help::VerwijderenDuif);

    gbRingnummer = ui::Groep(this, QStringLiteral("gbRingnummer"), QStringLiteral("Ringnummer"));
    const ui::RingEdits ring = ui::RingGroep(gbRingnummer, QStringLiteral("edDuifOrgan"), QStringLiteral("edDuifJaar"),
                                             QStringLiteral("edDuifRing"));
    edDuifOrgan = ring.organ;
    edDuifJaar = ring.jaar;
    edDuifRing = ring.ring;
    bbZoekRing = ring.zoek;
    ui::VolgendBijVol(edDuifOrgan, edDuifJaar);
    ui::VolgendBijVol(edDuifJaar, edDuifRing);
    connect(edDuifJaar, &QLineEdit::editingFinished, this, [this] {
        const QString n = core::NormalizeJaar(edDuifJaar->text());
        // Writes back only a changed text, so the cursor and the edit state of a year that was
        // already right are left alone.
        if (n != edDuifJaar->text()) edDuifJaar->setText(n);
    });

    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(gbRingnummer);
    Knoppen(this, vorm, bbOK, bbAnnuleren, bbHelp);

    connect(bbZoekRing, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekRingClick(); }); });
    connect(bbOK, &QPushButton::clicked, this, [this] {
        ui::Guard([this] { bbOKClick(); });
        // Reached after an error too, because the guard ends it: the dialog closes whatever came
        // of the deletion.
        accept();
    });
}

TfmPrVerwDu::~TfmPrVerwDu() {
    if (fmPrVerwDu == this) fmPrVerwDu = nullptr;
}

void TfmPrVerwDu::bbOKClick() {
    const QString organ = edDuifOrgan->text().trimmed();
    // Normalised here again, so that OK does not rely on the year field having been left first.
    const QString jaar = core::NormalizeJaar(edDuifJaar->text());
    const QString ring = edDuifRing->text().trimmed();
    // Year or ring number is enough to go on: ring "123" without a year passes, an organisation
    // alone does not.
    if (jaar.isEmpty() && ring.isEmpty()) throw std::runtime_error("Geen geldig ringnummer");
    // This one object does both the counting and the deleting, so it has to live until after the
    // question.
    reports::DuifPrestaties prestaties(core::DM->tbPrestatsD2, organ, jaar, ring);
    const int aantal = prestaties.Aantal();
    if (aantal == 0) {
        ui::ShowMessage(QStringLiteral("Geen prestaties gevonden"));
        return;
    }
    const QString vraag = QString::number(aantal) + QStringLiteral("  prestaties gevonden van deze duif\n\nVerwijderen?");
    if (ui::MessageBox(vraag, QStringLiteral("Verwijderen prestaties van ") + core::RingToText(organ, jaar, ring), ui::Icon::None,
                       ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    int verwijderd = 0;
    {
        ui::Zandloper zandloper;
        verwijderd = prestaties.Verwijder();
    }
    VerversPrestaties();
    ui::ShowMessage(QString::number(verwijderd) + QStringLiteral(" prestaties verwijderd"));
}

void TfmPrVerwDu::bbZoekRingClick() {
    const TfmZoekRing::Uitkomst u = TfmZoekRing::Kies(0, QStringLiteral("*"));
    // Cancelling leaves the three fields as they were. Finding no birds, below, clears the year
    // and the ring number but keeps the organisation.
    if (u == TfmZoekRing::Uitkomst::Geannuleerd) return;
    db::Dataset& zr = core::DM->tbZoekRing;
    if (u == TfmZoekRing::Uitkomst::Geen) {
        ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
        edDuifJaar->clear();
        edDuifRing->clear();
        return;
    }
    // The chosen bird is the row tbZoekRing stands on after Kies.
    edDuifOrgan->setText(reports::ZonderSlotspaties(zr.FieldByName("DuifOrgan").AsString()));
    edDuifJaar->setText(zr.FieldByName("DuifJaar").AsString());
    edDuifRing->setText(reports::ZonderSlotspaties(zr.FieldByName("DuifRing").AsString()));
}

// ---- One flight --------------------------------------------------------------

TfmPrVerwVl::TfmPrVerwVl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrVerwVl"));
    setWindowTitle(QStringLiteral("Verwijderen prestaties van een vlucht"));
    core::KoppelHelp(this, core::help::VerwijderenVlucht);

    gbVlucht = ui::Groep(this, QStringLiteral("gbVlucht"), QStringLiteral("Vlucht"));
    pnVluchtdatum = new TDatumPaneel(gbVlucht, QStringLiteral("pnVluchtdatum"), QStringLiteral("edVlucht"), 30, 50);
    edVluchtDD = pnVluchtdatum->DD;
    edVluchtMM = pnVluchtdatum->MM;
    edVluchtJJ = pnVluchtdatum->JJ;
    meVluchtcode = ui::Edit(gbVlucht, QStringLiteral("meVluchtcode"), 3, 50);
    bbZoekVlucht = ui::Knop(gbVlucht, QStringLiteral("bbZoekVlucht"), QStringLiteral("..."), QStringLiteral("Zoeken vlucht"));
    bbZoekVlucht->setFixedWidth(28);
    auto* vlucht = new QGridLayout(gbVlucht);
    vlucht->addWidget(ui::Label(gbVlucht, QStringLiteral("Vluchtdatum")), 0, 0);
    vlucht->addWidget(pnVluchtdatum, 0, 1);
    vlucht->addWidget(ui::Label(gbVlucht, QStringLiteral("Vluchtcode")), 1, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(meVluchtcode);
    code->addWidget(bbZoekVlucht);
    code->addStretch();
    vlucht->addLayout(code, 1, 1);

    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(gbVlucht);
    Knoppen(this, vorm, bbOK, bbAnnuleren, bbHelp);

    connect(pnVluchtdatum, &TDatumPaneel::Verlaten, this, [this] {
        // OK checks the date itself (one warning, not two).
        if (QApplication::focusWidget() != bbOK) DatumVerlaten();
    });
    connect(bbZoekVlucht, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbZoekVluchtClick(); }); });
    connect(bbOK, &QPushButton::clicked, this, [this] {
        // A date the panel rejects keeps the dialog open with the focus on the day; past this
        // point the dialog closes, also after an error.
        if (!DatumVerlaten()) return;
        ui::Guard([this] { bbOKClick(); });
        accept();
    });
}

TfmPrVerwVl::~TfmPrVerwVl() {
    if (fmPrVerwVl == this) fmPrVerwVl = nullptr;
}

bool TfmPrVerwVl::DatumVerlaten() {
    // The panel gives "-1" for a date it rejects. An empty panel passes here and is stopped in
    // bbOKClick, where it gives no valid date.
    if (pnVluchtdatum->Tekst() != QLatin1String("-1")) return true;
    edVluchtDD->setFocus();
    return false;
}

void TfmPrVerwVl::bbOKClick() {
    // Tests the flights table itself before the typed date is looked at: it must be open, hold
    // records and stand on one with a date.
    db::Dataset& vl = core::DM->tbVluchten;
    if (!vl.Active() || vl.IsEmpty() || vl.FieldByName("Vluchtdatum").IsNull())
        throw std::runtime_error("Geen geldige vluchtdatum");
    const QDate datum = reports::LeesKorteDatum(pnVluchtdatum->Tekst());
    const QString code = meVluchtcode->text().trimmed();
    // FindKey is tried only with a valid date. On success it leaves tbVluchten on the flight asked
    // for.
    if (!datum.isValid() || !vl.FindKey({datum, code})) {
        ui::ShowMessage(QStringLiteral("Vlucht niet gevonden"));
        return;
    }
    if (ui::MessageBox(QStringLiteral("Verwijderen vlucht met bijbehorende prestaties"),
                       QStringLiteral("Verwijderen prestaties van vlucht ") + code + u' ' + reports::KorteDatum(datum),
                       ui::Icon::None, ui::BtnYes | ui::BtnNo) != ui::mrYes)
        return;
    int verwijderd = 0;
    {
        ui::Zandloper zandloper;
        db::ControlsDisabledGuard stil(core::DM->tbPrestats);
        // VerwijderVlucht is given no key, so nothing between FindKey and this call may move
        // tbVluchten. The guard on tbPrestats keeps its controls quiet for the length of the
        // block.
        verwijderd = flights::VerwijderVlucht();
    }
    VerversPrestaties();
    ui::ShowMessage(QString::number(verwijderd) + QStringLiteral(" prestaties verwijderd"));
}

void TfmPrVerwVl::bbZoekVluchtClick() {
    // Without a choice the fields stay as they are; with one, the flight is read from the record
    // tbVluchten stands on.
    if (!flights::KiesVlucht()) return;
    db::Dataset& vl = core::DM->tbVluchten;
    meVluchtcode->setText(reports::ZonderSlotspaties(vl.FieldByName("Vluchtcode").AsString()));
    pnVluchtdatum->SetDatum(vl.FieldByName("Vluchtdatum").AsDate());
}

// ---- A period -------------------------------------------------------------------

TfmPrVerwDa::TfmPrVerwDa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrVerwDa"));
    setWindowTitle(QStringLiteral("Verwijderen vluchten en prestaties op datum"));
    core::KoppelHelp(this, core::help::VerwijderenDatum);

    gbDatumselectie = ui::Groep(this, QStringLiteral("gbDatumselectie"), QStringLiteral("Datumselectie"));
    pnStart = new TDatumPaneel(gbDatumselectie, QStringLiteral("pnStart"), QStringLiteral("edStart"), 30, 50);
    pnEnd = new TDatumPaneel(gbDatumselectie, QStringLiteral("pnEnd"), QStringLiteral("edEnd"), 30, 50);
    edStartDD = pnStart->DD;
    edStartMM = pnStart->MM;
    edStartJJ = pnStart->JJ;
    edEndDD = pnEnd->DD;
    edEndMM = pnEnd->MM;
    edEndJJ = pnEnd->JJ;
    auto* datum = new QGridLayout(gbDatumselectie);
    datum->addWidget(ui::Label(gbDatumselectie, QStringLiteral("Vanaf")), 0, 0);
    datum->addWidget(pnStart, 0, 1);
    datum->addWidget(ui::Label(gbDatumselectie, QStringLiteral("Tot en met")), 1, 0);
    datum->addWidget(pnEnd, 1, 1);

    Gauge1 = ui::Named<QProgressBar>(this, QStringLiteral("Gauge1"));
    // The progress callback in bbOKClick delivers a percentage, hence 0 to 100.
    Gauge1->setRange(0, 100);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: blue; }"));
    Gauge1->setVisible(false);

    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(gbDatumselectie);
    vorm->addWidget(Gauge1);
    Knoppen(this, vorm, bbOK, bbAnnuleren, bbHelp);

    for (TDatumPaneel* p : {pnStart, pnEnd})
        connect(p, &TDatumPaneel::Verlaten, this, [this, p] {
            if (QApplication::focusWidget() == bbOK) return;  // OK reads the dates itself
            QDate d;
            // The date and the result are not used here; the call is made for its side effect,
            // putting the focus back on a rejected date.
            LeesDatum(p, d);
        });
    // No accept here: the dialog stays open after a deletion, so another period can follow.
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
}

TfmPrVerwDa::~TfmPrVerwDa() {
    if (fmPrVerwDa == this) fmPrVerwDa = nullptr;
}

bool TfmPrVerwDa::LeesDatum(TDatumPaneel* paneel, QDate& datum) {
    const QString t = paneel->Tekst();
    // On a rejected date datum keeps its old value and the caller must not use it. An empty panel
    // is accepted and gives a null date.
    if (t == QLatin1String("-1")) {
        paneel->DD->setFocus();
        return false;
    }
    datum = reports::LeesKorteDatum(t);  // null for an empty panel
    return true;
}

void TfmPrVerwDa::bbOKClick() {
    // The dates as they stand in the panels now, also when the focus never left them.
    QDate van, tot;
    // The first rejected panel ends the method with the focus on it; the second is then not read.
    if (!LeesDatum(pnStart, van) || !LeesDatum(pnEnd, tot)) return;
    // An empty date is day 0, before every other.
    if (!tot.isValid() ? van.isValid() : (van.isValid() && tot < van)) {
        ui::MessageBox(QStringLiteral("Einddatum valt voor begindatum"), ui::AppTitle(), ui::Icon::Stop, ui::BtnOk);
        edStartDD->setFocus();
        return;
    }
    const QString vraag = QStringLiteral("Alle vluchten en prestaties van deze periode verwijderen? ") + DatumTekst(van) +
                          QStringLiteral("  ==>  ") + DatumTekst(tot);
    if (ui::MessageBox(vraag, QStringLiteral("Verwijderen prestaties op datum"), ui::Icon::None, ui::BtnYes | ui::BtnNo) !=
        ui::mrYes)
        return;
    core::TDM& dm = *core::DM;
    // Closed before the deleting starts; it is not opened again here, and VerversPrestaties leaves
    // it out.
    dm.tbPrestatsD2.Close();
    reports::Verwijderd uit;
    {
        reports::BronUit b1(dm.dsPrestats), b2(dm.dsPrestatsD), b3(dm.dsPrestatsD2);
        ui::Zandloper zandloper;
        Gauge1->setValue(0);
        Gauge1->setVisible(true);
        // Hides the bar when the block is left, also when VerwijderPeriode throws; a plain call
        // after it would then be skipped.
        struct Verberg {
            QProgressBar* g;
            ~Verberg() { g->setVisible(false); }
        } verberg{Gauge1};
        uit = reports::VerwijderPeriode(dm.tbPrest, dm.tbVluchten, van, tot, [this](int procent) {
            Gauge1->setValue(procent);
            // Lets the bar be drawn during the deleting. Clicks and keys are held back until
            // later, so OK cannot start a second deletion inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // Comes after the block, when the guards on the data sources have ended, so the refreshed
    // tables reach their windows.
    VerversPrestaties();
    ui::ShowMessage(QString::number(uit.vluchten) + QStringLiteral(" vluchten verwijderd\n\n") + QString::number(uit.prestaties) +
                    QStringLiteral(" prestaties verwijderd"));
}
