/*
 * Calculates a velocity from a distance and a flying time typed into five small number fields. The
 * form installs itself as event filter on those fields, so each one is read and corrected as it
 * loses the focus, and the value lands in a member. The Calculate button reads the five again in
 * the same way, passes the members to BerekenVelocity and shows the text made from the result.
 */
#include "flights/forms/Velocity.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "flights/SchAank.h"
#include "flights/Velocity.h"
#include "flights/forms/SnelheidVeld.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

TfmVelocityCalc* fmVelocityCalc = nullptr;

TfmVelocityCalc::TfmVelocityCalc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmVelocityCalc"));
    setWindowTitle(QStringLiteral("Velocity Calculator"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char* naam, int lengte) {
        auto* ed = ui::Named<QLineEdit>(this, QLatin1String(naam));
        ed->setMaxLength(lengte);
        ed->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * (lengte + 2) + 12);
        // Lets eventFilter below see the focus leave this edit, without a separate line edit
        // class.
        ed->installEventFilter(this);
        return ed;
    };
    edMiles = edit("edMiles", 4);
    edYards = edit("edYards", 4);
    edHours = edit("edHours", 2);
    edMinutes = edit("edMinutes", 2);
    edSeconds = edit("edSeconds", 2);
    edVelocity = ui::Named<QLineEdit>(this, QStringLiteral("edVelocity"));
    edVelocity->setReadOnly(true);
    // The result is output, so it is left out of the tab order and cannot be clicked into.
    edVelocity->setFocusPolicy(Qt::NoFocus);
    edVelocity->setStyleSheet(QStringLiteral("background-color: palette(button);"));
    bbCalculate = ui::Named<QPushButton>(this, QStringLiteral("bbCalculate"), QStringLiteral("Calculate"));
    bbEmpty = ui::Named<QPushButton>(this, QStringLiteral("bbEmpty"), QStringLiteral("Empty fields"));

    auto* r = new QGridLayout;
    r->addWidget(new QLabel(QStringLiteral("Miles/Yards"), this), 0, 0);
    auto* my = new QHBoxLayout;
    my->addWidget(edMiles);
    my->addWidget(edYards);
    my->addStretch();
    r->addLayout(my, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Hours/Minutes/Seconds"), this), 1, 0);
    auto* hms = new QHBoxLayout;
    hms->addWidget(edHours);
    hms->addWidget(edMinutes);
    hms->addWidget(edSeconds);
    hms->addStretch();
    r->addLayout(hms, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Velocity"), this), 2, 0);
    auto* vel = new QHBoxLayout;
    vel->addWidget(edVelocity);
    vel->addWidget(new QLabel(QStringLiteral("Yards per minute"), this));
    r->addLayout(vel, 2, 1);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbCalculate);
    knoppen->addWidget(bbEmpty);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(r);
    vorm->addLayout(knoppen);
    vorm->setSizeConstraint(QLayout::SetFixedSize);

    // Moving on while typing: only when the user fills the edit that has the focus.
    const std::pair<QLineEdit*, QWidget*> volgende[] = {
        {edMiles, edYards}, {edYards, edHours}, {edHours, edMinutes}, {edMinutes, edSeconds}, {edSeconds, bbCalculate}};
    for (auto [ed, naar] : volgende) ui::VolgendBijVol(ed, naar);
    connect(bbCalculate, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbCalculateClick(); }); });
    // Clears the texts but not the members. The old numbers do no harm, as bbCalculateClick reads
    // the fields again before using them.
    connect(bbEmpty, &QPushButton::clicked, this, [this] {
        ClearFields();
        edMiles->setFocus();
    });
}

// The edits are deleted after this body, by the base class, so the filter is taken off while the
// form is still whole.
TfmVelocityCalc::~TfmVelocityCalc() {
    for (QLineEdit* ed : {edMiles, edYards, edHours, edMinutes, edSeconds}) ed->removeEventFilter(this);
}

void TfmVelocityCalc::ClearFields() {
    for (QLineEdit* ed : {edMiles, edYards, edHours, edMinutes, edSeconds, edVelocity}) ed->clear();
}

// These readers also correct the field: an empty one becomes "0". Yards get the limit 1760, the
// number of yards in a mile, and minutes and seconds get 60; miles and hours pass 0 as their
// limit.
void TfmVelocityCalc::LeesMiles() { miles_ = flights::LeesGeheelVeld(edMiles, 0); }
void TfmVelocityCalc::LeesYards() { yards_ = flights::LeesGeheelVeld(edYards, 1760); }
void TfmVelocityCalc::LeesUren() { uren_ = flights::LeesGeheelVeld(edHours, 0); }
void TfmVelocityCalc::LeesMinuten() { minuten_ = flights::LeesGeheelVeld(edMinutes, 60); }
void TfmVelocityCalc::LeesSeconden() { seconden_ = flights::LeesGeheelVeld(edSeconds, 60); }

bool TfmVelocityCalc::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == edMiles) LeesMiles();
        else if (o == edYards) LeesYards();
        else if (o == edHours) LeesUren();
        else if (o == edMinutes) LeesMinuten();
        else if (o == edSeconds) LeesSeconden();
    }
    // The event is passed on rather than consumed, so the edit still handles its own loss of
    // focus.
    return QDialog::eventFilter(o, e);
}

// Reading again is needed because Enter can press the button while the focus stays in an edit, and
// then no focus-out has stored the last typed number.
void TfmVelocityCalc::bbCalculateClick() {
    LeesMiles();
    LeesYards();
    LeesUren();
    LeesMinuten();
    LeesSeconden();
    edVelocity->setText(
        flights::VelocityTekst(flights::BerekenVelocity(miles_, yards_, uren_, minuten_, seconden_)));
}
