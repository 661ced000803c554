/*
 * Lets the user pick one date, for moving as well as copying an entry. The caller sets the text
 * and the starting date, runs the dialog modally and reads GetDatum after OK. The picked date
 * lives in three integers, and both a click in the grid and a change of month reach ToonMaand,
 * which updates them before it redraws.
 */
#include "diary/forms/DagbVerpl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "diary/Dagboek.h"
#include "diary/forms/MaandRooster.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmDagboekVerplaatsen* fmDagboekVerplaatsen = nullptr;

TfmDagboekVerplaatsen::TfmDagboekVerplaatsen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDagboekVerplaatsen"));
    lbVerplaatsenCopieren = ui::Label(this, QString(), QStringLiteral("lbVerplaatsenCopieren"));
    StringGrid1 = new TMaandRooster(this, QStringLiteral("StringGrid1"));
    edDagboekDatum = ui::Edit(this, QStringLiteral("edDagboekDatum"), 10, 100);
    edDagboekDatum->setReadOnly(true);
    edDagboekDatum->setStyleSheet(QStringLiteral("QLineEdit { background: #a0a0a0; color: black; font-weight: bold; }"));
    keuze = new TMaandKeuze(this, false);
    BitBtn1 = ui::Knop(this, QStringLiteral("BitBtn1"), QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    auto* vorm = new QVBoxLayout(this);
    vorm->addWidget(lbVerplaatsenCopieren);
    auto* rij = new QHBoxLayout;
    rij->addWidget(StringGrid1);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(edDagboekDatum);
    rechts->addWidget(keuze);
    rechts->addStretch();
    rij->addLayout(rechts);
    vorm->addLayout(rij);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(BitBtn1);
    vorm->addLayout(knoppen);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(keuze, &TMaandKeuze::Tonen, this, [this](int j, int m) { ToonMaand(j, m); });
    connect(StringGrid1, &TMaandRooster::DagGekozen, this, [this](int dag) {
        // The grid reports only a day number, so year and month come from keuze.
        ui::Guard([&] { SetDatum(QDate(keuze->Jaar(), keuze->Maand(), dag)); });
    });
}

void TfmDagboekVerplaatsen::SetTekst(const QString& tekst) {
    setWindowTitle(tekst);
    lbVerplaatsenCopieren->setText(tekst);
}

void TfmDagboekVerplaatsen::SetDatum(const QDate& d) {
    // An invalid date leaves the earlier choice standing.
    if (!d.isValid()) return;
    kalenderJaar_ = d.year();
    kalenderMaand_ = d.month();
    kalenderDag_ = d.day();
    // keuze has to stand on the same month, because the next click in the grid takes its year and
    // month from there.
    keuze->Zet(kalenderJaar_, kalenderMaand_);
    ToonMaand(kalenderJaar_, kalenderMaand_);
}

QDate TfmDagboekVerplaatsen::GetDatum() const {
    // The day is cut to the length of the month, so 31 in April gives 30.
    return QDate(kalenderJaar_, kalenderMaand_, std::min(kalenderDag_, diary::AantalDagen(kalenderJaar_, kalenderMaand_)));
}

void TfmDagboekVerplaatsen::ToonMaand(int jaar, int maand) {
    kalenderJaar_ = jaar;
    kalenderMaand_ = maand;
    // The shortened day is stored: going from 31 January to February 2023 gives 28, and going on
    // to March keeps 28.
    kalenderDag_ = std::min(kalenderDag_, diary::AantalDagen(jaar, maand));
    ToonDatum();
    StringGrid1->SetGekozenDag(kalenderDag_);
    StringGrid1->VulKalender(jaar, maand);
}

void TfmDagboekVerplaatsen::ToonDatum() { edDagboekDatum->setText(GetDatum().toString(QStringLiteral("dd-MM-yyyy"))); }
