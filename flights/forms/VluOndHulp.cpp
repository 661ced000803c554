/*
 * Handles two dialogs on the flight at tbVluchten's cursor: a memo bound to the notes field, and a
 * form that gives the flight another code. Neither looks the flight up, so the caller must have
 * placed the cursor first. The notes dialog binds its memo when shown and lets go when hidden,
 * with OK posting the record. The rename dialog works from copies of code and date taken by
 * LaadVlucht, which therefore has to run before the dialog is shown.
 */
#include "flights/forms/VluOndHulp.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "flights/VluOndLogica.h"
#include "flights/forms/VluchtenVormHulp.h"
#include "platform/db/Dataset.h"
#include "platform/print/Fonts.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmVluNotities* fmVluNotities = nullptr;
TfmHernoemVlucht* fmHernoemVlucht = nullptr;

namespace {

using ui::Knop;

db::Dataset& Vluchten() { return core::DM->tbVluchten; }

// Read from the cursor at the moment of the call, so the window title and the printed heading
// describe the record current at that time.
QString HuidigeVlucht() {
    db::Dataset& vl = Vluchten();
    return flights::VluchtOmschrijving(vl.FieldByName("Vluchtcode").AsString(), vl.FieldByName("Losplaats").AsString(),
                                       vl.FieldByName("Vluchtdatum").AsDate());
}

}  // namespace

// ---- Notes ----------------------------------------------------------------------

TfmVluNotities::TfmVluNotities(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmVluNotities"));
    setWindowTitle(QStringLiteral("Notities van vlucht"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setFont(QFont(print::FontFamily(QStringLiteral("Orator10 BT")), 10));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bbAfdrukken = Knop(this, "bbAfdrukken", "Afdrukken");
    bbOk = Knop(this, "bbOk", "OK");
    auto* knoppen = new QHBoxLayout;
    knoppen->addWidget(bbAfdrukken);
    knoppen->addStretch();
    knoppen->addWidget(bbOk);
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(DBMemo1, 1);
    vorm->addLayout(knoppen);
    resize(560, 420);
    connect(bbAfdrukken, &QPushButton::clicked, this, [this] { ui::Guard([this] { Afdrukken(); }); });
    connect(bbOk, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOkClick(); }); });
}

void TfmVluNotities::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        // Bound on each showing, because hideEvent takes the data source away again; the title is
        // rebuilt for the same reason, as the flight may differ from last time.
        DBMemo1->SetDataSource(&core::DM->dsVluchten);
        DBMemo1->SetDataField(QStringLiteral("Notities"));
        setWindowTitle(QStringLiteral("Notities van vlucht: ") + HuidigeVlucht());
    });
}

// A hidden memo stays detached, so it does not follow tbVluchten while other windows move the
// cursor.
void TfmVluNotities::hideEvent(QHideEvent* e) {
    DBMemo1->SetDataSource(nullptr);
    QDialog::hideEvent(e);
}

// PostIndienNodig first pulls the memo's text into the record and then posts if the table is
// editing. If that throws, accept is not reached and the dialog stays open with the text.
void TfmVluNotities::bbOkClick() {
    flights::PostIndienNodig(Vluchten());
    accept();
}

// Prints the text in the memo, not the stored field, so notes typed but not yet posted are printed
// too. Anything but OK in the printer settings ends it without printing. Blank lines survive the
// split: "a", an empty line and "b" give three entries.
void TfmVluNotities::Afdrukken() {
    if (!fmPrinterInstellingen) return;
    fmPrinterInstellingen->Setup(29);
    if (ui::ShowModal(fmPrinterInstellingen) != ui::mrOk) return;
    ui::Zandloper zandloper;
    flights::PrintNotities(print::Printer(), HuidigeVlucht(), DBMemo1->toPlainText().split('\n'));
}

// ---- Rename ---------------------------------------------------------------------

TfmHernoemVlucht::TfmHernoemVlucht(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmHernoemVlucht"));
    setWindowTitle(QStringLiteral("Hernoem vlucht"));
    edOudeVluchtcode = ui::Named<QLineEdit>(this, QStringLiteral("edOudeVluchtcode"));
    edOudeVluchtcode->setReadOnly(true);
    edOudeVluchtcode->setMaxLength(3);
    edNieuweVluchtcode = ui::Named<QLineEdit>(this, QStringLiteral("edNieuweVluchtcode"));
    edNieuweVluchtcode->setMaxLength(3);
    bbOK = Knop(this, "bbOK", "OK");
    bbOK->setDefault(true);
    bbAnnuleren = Knop(this, "bbAnnuleren", "Annuleren");
    auto* velden = new QFormLayout;
    velden->addRow(QStringLiteral("Oude vluchtcode"), edOudeVluchtcode);
    velden->addRow(QStringLiteral("Nieuwe vluchtcode"), edNieuweVluchtcode);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(velden);
    vorm->addLayout(knoppen);
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the date beside the old code, since the rename identifies the flight by both. The new code
// is cleared because the form is reused and may still hold the previous entry.
void TfmHernoemVlucht::LaadVlucht() {
    db::Dataset& vl = Vluchten();
    edOudeVluchtcode->setText(vl.FieldByName("Vluchtcode").AsString());
    edNieuweVluchtcode->clear();
    datum_ = vl.FieldByName("Vluchtdatum").AsDate();
}

void TfmHernoemVlucht::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edNieuweVluchtcode->setFocus();
}

// An invalid or already used code shows a message and returns with the dialog open, so the user
// can correct the entry; the dialog closes with OK after a successful rename.
void TfmHernoemVlucht::bbOKClick() {
    switch (flights::HernoemVluchtcode(datum_, edOudeVluchtcode->text(), edNieuweVluchtcode->text())) {
        case flights::HernoemUitkomst::OngeldigeCode: ui::ShowMessage(QStringLiteral("Ongeldige vluchtcode")); return;
        case flights::HernoemUitkomst::CodeBestaat: ui::ShowMessage(QStringLiteral("Vluchtcode bestaat reeds")); return;
        case flights::HernoemUitkomst::Gelukt: accept(); return;
    }
}
