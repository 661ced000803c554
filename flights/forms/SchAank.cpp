/*
 * Estimates when birds at a range of speeds arrive, from a distance and a release time, and shows
 * and prints the result. BerekenAankomsten checks the fields, has the rows calculated into rijen_
 * and passes them to flights::SchrijfAankomsten, while the grid is bound to dsAankomst. The
 * distance comes from the chosen release point, or from miles and yards in the English edition.
 * Afdrukken repeats the calculation first, so the paper agrees with the fields as they stand.
 * Invalid input is thrown as an exception out of handlers that run inside ui::Guard.
 */
#include "flights/forms/SchAank.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/EditionType.h"
#include "core/Unit3.h"
#include "core/Hulpfuncties.h"
#include "core/PrintSettings.h"
#include "core/forms/PrintIns.h"
#include "core/forms/hoofmenu.h"
#include "flights/SchAank.h"
#include "flights/SchAankPrint.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/text/Format.h"
#include "flights/Snelheid.h"
#include "flights/forms/SnelheidVeld.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace {

bool Engels() { return core::CurrentEdition() == Edition::EN; }

// Never returns, so callers need no return after it; anything that must still happen, such as
// moving the focus, has to come before the call.
[[noreturn]] void Fout(const QString& tekst) { throw std::runtime_error(tekst.toStdString()); }

}  // namespace

TfmSchattingAankomst::TfmSchattingAankomst(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSchattingAankomst"));
    setWindowTitle(QStringLiteral("Schatting aankomsttijd"));
    setModal(true);

    auto label = [this](const QString& tekst, const char* naam) {
        auto* l = ui::Named<QLabel>(this, QLatin1String(naam), tekst);
        return l;
    };
    cbLosplaats = ui::Named<QComboBox>(this, QStringLiteral("cbLosplaats"));
    cbLosplaats->setMinimumWidth(180);
    lbLosplaats = label(QStringLiteral("Losplaats"), "lbLosplaats");
    lbAfstandTitel = label(QStringLiteral("Afstand"), "lbAfstandTitel");
    lbAfstand = label(QString(), "lbAfstand");
    lbKm = label(QStringLiteral("Km"), "lbKm");
    meLossingstijd = new flights::MaskVeld(QStringLiteral("meLossingstijd"), QStringLiteral("!00:00;0;_"), this);
    meLossingsdag = new flights::MaskVeld(QStringLiteral("meLossingsdag"), QStringLiteral("0;0;_"), this);
    lbMilesYards = label(QStringLiteral("Miles/Yards"), "lbMilesYards");
    edMiles = ui::Named<QLineEdit>(this, QStringLiteral("edMiles"));
    edYards = ui::Named<QLineEdit>(this, QStringLiteral("edYards"));
    for (QLineEdit* ed : {edMiles, edYards}) {
        ed->setMaxLength(4);
        ed->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 6 + 12);
        // The form watches these two fields itself: eventFilter reads their values when they lose
        // the focus.
        ed->installEventFilter(this);
    }
    bbBerekenAankomsten = ui::Named<QPushButton>(this, QStringLiteral("bbBerekenAankomsten"), QStringLiteral("Bereken aankomsttijden"));
    bbPrinten = ui::Named<QPushButton>(this, QStringLiteral("bbPrinten"), QStringLiteral("Afdrukken"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->AddColumn(QStringLiteral("Snelheid"), QStringLiteral("Snelheid"));
    DBGrid1->AddColumn(QStringLiteral("Tijd"), QStringLiteral("Tijd"));
    DBGrid1->AddColumn(QStringLiteral("Dag"), QStringLiteral("Dag"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setMinimumSize(340, 320);

    auto* gb = new QGroupBox(QStringLiteral("Lossingsgegevens"), this);
    auto* r = new QGridLayout(gb);
    r->addWidget(lbLosplaats, 0, 0);
    r->addWidget(cbLosplaats, 0, 1, 1, 3);
    r->addWidget(lbAfstandTitel, 1, 0);
    r->addWidget(lbAfstand, 1, 1);
    r->addWidget(lbKm, 1, 2);
    r->addWidget(lbMilesYards, 2, 0);
    auto* my = new QHBoxLayout;
    my->addWidget(edMiles);
    my->addWidget(edYards);
    my->addStretch();
    r->addLayout(my, 2, 1, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Lossingstijd"), gb), 3, 0);
    r->addWidget(meLossingstijd, 3, 1);
    r->addWidget(new QLabel(QStringLiteral("dag"), gb), 3, 2);
    r->addWidget(meLossingsdag, 3, 3);
    r->addWidget(bbBerekenAankomsten, 4, 0, 1, 4);
    r->addWidget(bbPrinten, 5, 0, 1, 4);
    auto* vorm = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    links->addWidget(gb);
    links->addStretch();
    vorm->addLayout(links);
    vorm->addWidget(DBGrid1);

    // Both sets of controls are created and laid out in every edition, and only their visibility
    // differs. Code may therefore use edMiles or cbLosplaats without testing for null.
    const bool engels = Engels();
    for (QWidget* w : {static_cast<QWidget*>(lbLosplaats), static_cast<QWidget*>(cbLosplaats),
                       static_cast<QWidget*>(lbAfstandTitel), static_cast<QWidget*>(lbAfstand),
                       static_cast<QWidget*>(lbKm)})
        w->setVisible(!engels);
    for (QWidget* w : {static_cast<QWidget*>(lbMilesYards), static_cast<QWidget*>(edMiles),
                       static_cast<QWidget*>(edYards)})
        w->setVisible(engels);

    meLossingstijd->ZetTekst(QStringLiteral("0000"));
    meLossingsdag->ZetTekst(QStringLiteral("0"));
    meLossingstijd->OnExit = [this] {
        // A negative result is an error code, which TijdFoutTekst turns into the message.
        const int s = flights::TijdInSeconden(meLossingstijd->Tekst(), 0, 24);
        if (s < 0) Fout(flights::TijdFoutTekst(s));
    };
    meLossingsdag->OnExit = [this] {
        bool ok = false;
        // toInt also clears ok for an empty field, so a missing day is refused just like one
        // outside 0 to 4.
        const int dag = meLossingsdag->Tekst().trimmed().toInt(&ok);
        if (!ok || dag < 0 || dag > 4) Fout(QStringLiteral("Ongeldige lossingsdag"));
    };

    // activated is raised only by a choice of the user, so filling and clearing the list in
    // FormActivate does not start a lookup.
    connect(cbLosplaats, &QComboBox::activated, this, [this] { ui::Guard([this] { cbLosplaatsChange(); }); });
    connect(bbBerekenAankomsten, &QPushButton::clicked, this, [this] { ui::Guard([this] { BerekenAankomsten(); }); });
    connect(bbPrinten, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbPrintenClick(); }); });
}

TfmSchattingAankomst::~TfmSchattingAankomst() {
    // Leaving a field while the form goes away checks nothing.
    for (QLineEdit* ed : findChildren<QLineEdit*>())
        if (auto* veld = dynamic_cast<flights::MaskVeld*>(ed)) veld->OnExit = nullptr;
    // The fields are deleted by the QWidget base after this body has run, so a late loss of focus
    // must no longer reach the event filter.
    for (QLineEdit* ed : {edMiles, edYards}) ed->removeEventFilter(this);
}

void TfmSchattingAankomst::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] { FormActivate(); });
}

void TfmSchattingAankomst::FormActivate() {
    DBGrid1->SetDataSource(&core::DM->dsAankomst);
    // The English edition has no release point list, so it needs nothing beyond the grid.
    if (Engels()) return;
    cbLosplaats->clear();
    db::Dataset& lp = core::DM->tbLosplts;
    if (!lp.Active()) lp.Open();
    // The data source is switched off during the walk, so controls bound to it do not follow every
    // record.
    core::DM->dsLosplts.SetEnabled(false);
    for (lp.First(); !lp.Eof(); lp.Next()) cbLosplaats->addItem(lp.FieldByName(QStringLiteral("Losplaats")).AsString());
    core::DM->dsLosplts.SetEnabled(true);
    // Adding the first item to an empty combo box selects it; -1 makes the user choose a release
    // point, which is what sets the distance.
    cbLosplaats->setCurrentIndex(-1);
}

// Looks up the chosen name after reopening the table with its index name reset. The record found
// stays current in tbLosplts, and PrintKop later reads the coordinates from it. When the name is
// not found, the distance stays unchanged.
void TfmSchattingAankomst::cbLosplaatsChange() {
    db::Dataset& lp = core::DM->tbLosplts;
    lp.Close();
    lp.SetIndexName(QString());
    lp.Open();
    if (!lp.FindKey({cbLosplaats->currentText()})) return;
    afstand_ = lp.FieldByName(QStringLiteral("Afstand")).AsFloat();
    lbAfstand->setText(flights::FixedTekst(afstand_, 11, 6));
}

void TfmSchattingAankomst::LeesMiles() { miles_ = flights::LeesGeheelVeld(edMiles, 0); }
void TfmSchattingAankomst::LeesYards() { yards_ = flights::LeesGeheelVeld(edYards, 1760); }

bool TfmSchattingAankomst::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == edMiles) LeesMiles();
        else if (o == edYards) LeesYards();
    }
    // The event is passed on, so the field still handles its own loss of focus.
    return QDialog::eventFilter(o, e);
}

void TfmSchattingAankomst::BerekenAankomsten() {
    // Time and day are checked again although OnExit does so too, because a calculation can start
    // without the field having been left, for example with Enter.
    const int tijd = flights::TijdInSeconden(meLossingstijd->Tekst(), 0, 24);
    if (tijd < 0) {
        meLossingstijd->setFocus();
        Fout(flights::TijdFoutTekst(tijd));
    }
    bool ok = false;
    const int dag = meLossingsdag->Tekst().trimmed().toInt(&ok);
    if (!ok || dag < 0 || dag > 4) {
        meLossingsdag->setFocus();
        Fout(QStringLiteral("Ongeldige lossingsdag"));
    }
    // Seconds since midnight of day 0: day 1 at 07:30 gives 86400 + 27000 = 113400.
    const int lossing = dag * 86400 + tijd;
    lossing_ = lossing;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including an exception from the calculation.
    struct Terug {
        ~Terug() { QApplication::restoreOverrideCursor(); }
    } terug;
    if (Engels()) {
        // Read again here, as a field that still has the focus has not passed through eventFilter
        // yet.
        LeesMiles();
        LeesYards();
        rijen_ = flights::AankomstRijenYards(miles_, yards_, lossing);
    } else {
        rijen_ = flights::AankomstRijenMeters(afstand_, lossing);
    }
    flights::SchrijfAankomsten(rijen_);
}

void TfmSchattingAankomst::bbPrintenClick() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(28);
    // Cancelling the printer settings prints nothing and leaves the last calculation as it was.
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    Afdrukken();
}

void TfmSchattingAankomst::PrintKop(flights::AankomstKop& kop) const {
    db::Dataset& eig = core::DM->tbEigenaar;
    auto e = [&eig](const char* veld) { return eig.Active() ? eig.FieldByName(QLatin1String(veld)).AsString() : QString(); };
    const QString naam = fmHoofdScherm ? fmHoofdScherm->GetEigenaarNaam() : QString();
    kop.eigenaar = naam + QStringLiteral(", ") + e("Adres") + QStringLiteral(", ") + e("PostCode") + QStringLiteral(", ") +
                   e("Woonplaats");
    kop.engels = Engels();
    QString afstand;
    if (kop.engels) {
        kop.plaats = QStringLiteral("Distance: ") + edMiles->text() + QStringLiteral(" Miles ") + edYards->text() +
                     QStringLiteral(" Yards");
        // The distance is printed in yards here: 3 miles and 500 yards give 5280 + 500 = 5780.
        afstand = text::FloatToStr(miles_ * 1760.0 + yards_);
    } else {
        db::Dataset& lp = core::DM->tbLosplts;
        auto l = [&lp](const char* veld) { return lp.FieldByName(QLatin1String(veld)).AsString(); };
        kop.plaats = QStringLiteral("Losplaats: ") + cbLosplaats->currentText();
        // Coordinates are added only with a release point chosen and a record to read them from;
        // otherwise the line holds just the name.
        if (cbLosplaats->currentIndex() >= 0 && lp.Active() && !lp.IsEmpty())
            kop.plaats += QStringLiteral("      Latitude ") + core::CoordToText(l("YPosNeg"), l("YBreedte")) +
                          QStringLiteral("  Longitude ") + core::CoordToText(l("XPosNeg"), l("XLengte"));
        afstand = text::FloatToStr(afstand_);
    }
    const int tijd = lossing_ % 86400;
    // The time is packed as hours, minutes and seconds in one number: lossing_ 113400 leaves 27000
    // seconds, which gives 7 * 10000 + 30 * 100 = 73000, and the day is 113400 / 86400 = 1. Only
    // the first five characters of the text are kept.
    kop.lossing = QStringLiteral("Lossingstijd: ") + flights::AankomstTijdTekst(tijd / 3600 * 10000 + tijd / 60 % 60 * 100).left(5) +
                  QStringLiteral(" Dag: ") + QString::number(lossing_ / 86400) + QStringLiteral("      Afstand=") + afstand;
    kop.printFont = core::UserPrintPreferences().GetPrintFont();
}

void TfmSchattingAankomst::Afdrukken() {
    // Comes before BeginDoc, so invalid input throws while no print job is open yet.
    BerekenAankomsten();
    flights::AankomstKop kop;
    PrintKop(kop);
    print::Canvas& printer = print::Printer();
    printer.SetOrientation(print::Orientation::Portrait);
    printer.BeginDoc(QStringLiteral("Veldrinax"));
    try {
        flights::PrintAankomsten(printer, kop, rijen_);
    } catch (...) {
        printer.Abort();
        throw;
    }
    printer.EndDoc();
    core::DM->tbAankomst.First();
}
