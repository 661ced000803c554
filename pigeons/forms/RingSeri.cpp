/*
 * Collects a start ring, an end ring and the values the new birds share, then hands them to
 * VoegRingSerieToe, which works on the pigeon table. Organisation and year are typed once and
 * mirrored into the locked edits of the end row. Leaving the year or the start ring runs a check
 * through the event filter, and bbOKClick checks the rings again before adding. Showing the form
 * sets the year from the owner record and refills the three lists, so changes in those tables
 * appear at the next show.
 */
#include "pigeons/forms/RingSeri.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Hulpfuncties.h"
#include "core/Unit3.h"
#include "core/forms/Help.h"
#include "pigeons/RingSerie.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "core/forms/HelpContexten.h"

TfmRingenSeries* fmRingenSeries = nullptr;

namespace {

constexpr int kHelpContext = core::help::RingenSeries;

// lengte limits the characters; the width is that of one "W" more plus 10 pixels, so a 7 character
// ring gets room for eight of the widest letters.
QLineEdit* Edit(QWidget* ouder, const char* naam, int lengte) {
    auto* e = ui::Named<QLineEdit>(ouder, QLatin1String(naam));
    e->setMaxLength(lengte);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(lengte + 1, QLatin1Char('W'))) + 10);
    return e;
}

QComboBox* Lijst(QWidget* ouder, const char* naam) {
    auto* c = ui::Named<QComboBox>(ouder, QLatin1String(naam));
    c->setMinimumWidth(180);
    return c;
}

// Raised errors go to the standard error display.
[[noreturn]] void Fout(const QString& tekst) { throw std::runtime_error(tekst.toStdString()); }

}  // namespace

TfmRingenSeries::TfmRingenSeries(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmRingenSeries"));
    setWindowTitle(QStringLiteral("Ringenserie toevoegen aan duivenbestand"));
    setModal(true);

    edDuifOrgan1 = Edit(this, "edDuifOrgan1", 5);
    edDuifJaar1 = Edit(this, "edDuifJaar1", 4);
    edDuifRing1 = Edit(this, "edDuifRing1", 7);
    edDuifOrgan2 = Edit(this, "edDuifOrgan2", 5);
    edDuifJaar2 = Edit(this, "edDuifJaar2", 4);
    edDuifRing2 = Edit(this, "edDuifRing2", 7);
    // The end row has its own edit for the ring only. Organisation and year are copies of the
    // start row, written by the textChanged handlers below, because a series lies within one
    // organisation and year.
    for (QLineEdit* e : {edDuifOrgan2, edDuifJaar2}) {
        e->setEnabled(false);
        e->setReadOnly(true);
    }
    cbLand = Lijst(this, "cbLand");
    cbFokker = Lijst(this, "cbFokker");
    cbDuifcode = Lijst(this, "cbDuifcode");
    bbOK = ui::Named<QPushButton>(this, QStringLiteral("bbOK"), QStringLiteral("Start toevoegen"));
    bbOK->setDefault(true);
    bbAnnuleren = ui::Knop(this, QStringLiteral("bbAnnuleren"), QStringLiteral("Annuleren"));
    StatusBar1 = ui::Named<QStatusBar>(this, QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto* rooster = new QGridLayout;
    auto label = [this](const QString& t) { return new QLabel(t, this); };
    rooster->addWidget(label(QStringLiteral("Organisatie")), 0, 1);
    rooster->addWidget(label(QStringLiteral("Jaar")), 0, 2);
    rooster->addWidget(label(QStringLiteral("Ring")), 0, 3);
    rooster->addWidget(label(QStringLiteral("van ringnummer")), 1, 0);
    rooster->addWidget(edDuifOrgan1, 1, 1);
    rooster->addWidget(edDuifJaar1, 1, 2);
    rooster->addWidget(edDuifRing1, 1, 3);
    rooster->addWidget(label(QStringLiteral("t/m ringnummer")), 2, 0);
    rooster->addWidget(edDuifOrgan2, 2, 1);
    rooster->addWidget(edDuifJaar2, 2, 2);
    rooster->addWidget(edDuifRing2, 2, 3);
    rooster->addWidget(label(QStringLiteral("Land")), 3, 0);
    rooster->addWidget(cbLand, 3, 1, 1, 3);
    rooster->addWidget(label(QStringLiteral("Fokker")), 4, 0);
    rooster->addWidget(cbFokker, 4, 1, 1, 3);
    rooster->addWidget(label(QStringLiteral("Duifcode")), 5, 0);
    rooster->addWidget(cbDuifcode, 5, 1, 1, 3);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOK);
    knoppen->addWidget(bbAnnuleren);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(rooster);
    vorm->addLayout(knoppen);
    vorm->addWidget(StatusBar1);
    vorm->setSizeConstraint(QLayout::SetFixedSize);

    // The focus test separates typing from setText: when showEvent or JaarVerlaten fills an edit
    // that lacks the focus, the text is still mirrored but the cursor does not jump.
    connect(edDuifOrgan1, &QLineEdit::textChanged, this, [this](const QString& t) {
        edDuifOrgan2->setText(t);
        if (edDuifOrgan1->hasFocus() && t.size() >= 5) edDuifJaar1->setFocus();
    });
    connect(edDuifJaar1, &QLineEdit::textChanged, this, [this](const QString& t) {
        edDuifJaar2->setText(t);
        if (edDuifJaar1->hasFocus() && t.size() >= 4) edDuifRing1->setFocus();
    });
    connect(edDuifRing1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (edDuifRing1->hasFocus() && t.size() >= 7) edDuifRing2->setFocus();
    });
    // QLineEdit has no signal that reports a plain loss of focus with unchanged text, so the two
    // edits with a check on leaving are watched for FocusOut.
    edDuifJaar1->installEventFilter(this);
    edDuifRing1->installEventFilter(this);
    connect(bbOK, &QPushButton::clicked, this, [this] { ui::Guard([this] { bbOKClick(); }); });
    connect(bbAnnuleren, &QPushButton::clicked, this, &QDialog::reject);
    core::KoppelHelp(this, kHelpContext);
}

bool TfmRingenSeries::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == edDuifJaar1) ui::Guard([this] { JaarVerlaten(); });
        if (o == edDuifRing1) ui::Guard([this] { StartRingVerlaten(); });
    }
    return QDialog::eventFilter(o, e);
}

// The year comes from KweekJaar of the first owner record. If that is empty, the current year is
// stored there first and then shown; without an owner record the current year is shown and nothing
// is stored.
void TfmRingenSeries::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::Guard([this] {
        db::Dataset& eigenaar = core::DM->tbEigenaar;
        eigenaar.First();
        if (eigenaar.IsEmpty()) {
            edDuifJaar1->setText(core::GetHuidigJaar());
        } else if (eigenaar.FieldByName(QStringLiteral("KweekJaar")).AsString().isEmpty()) {
            eigenaar.Edit();
            eigenaar.FieldByName(QStringLiteral("KweekJaar")).SetAsString(core::GetHuidigJaar());
            eigenaar.Post();
        }
        if (!eigenaar.IsEmpty()) edDuifJaar1->setText(eigenaar.FieldByName(QStringLiteral("KweekJaar")).AsString());
        VulLijsten();
    });
}

void TfmRingenSeries::VulLijsten() {
    cbLand->clear();
    // Row 0 of the three lists is blank and stands for no choice; bbOKClick relies on this by
    // accepting indexes above 0 only.
    cbLand->addItem(QString());
    {
        db::Dataset& landen = core::DM->tbLanden;
        const db::ControlsDisabledGuard uit(landen);
        for (landen.First(); !landen.Eof(); landen.Next())
            cbLand->addItem(landen.FieldByName(QStringLiteral("Land")).AsString());
    }
    cbLand->setCurrentIndex(-1);

    cbFokker->clear();
    cbFokker->addItem(QString());
    {
        db::Dataset& adressen = core::DM->tbAdressen;
        const db::ControlsDisabledGuard uit(adressen);
        for (adressen.First(); !adressen.Eof(); adressen.Next())
            if (adressen.FieldByName(QStringLiteral("Kweker")).AsBoolean())
                cbFokker->addItem(adressen.FieldByName(QStringLiteral("Naam")).AsString());
    }
    cbFokker->setCurrentIndex(-1);

    cbDuifcode->clear();
    cbDuifcode->addItem(QString());
    {
        db::Dataset& codes = core::DM->tbDuifCods;
        const db::ControlsDisabledGuard uit(codes);
        // The code comes first in the text because bbOKClick takes the first character back out of
        // it.
        for (codes.First(); !codes.Eof(); codes.Next())
            cbDuifcode->addItem(codes.FieldByName(QStringLiteral("Duifcode")).AsString() + QStringLiteral(" - ") +
                                codes.FieldByName(QStringLiteral("Omschrijving")).AsString());
        codes.First();
    }
    cbDuifcode->setCurrentIndex(0);
}

void TfmRingenSeries::JaarVerlaten() {
    edDuifJaar1->setText(core::NormalizeJaar(edDuifJaar1->text()));
    edDuifJaar2->setText(edDuifJaar1->text());
}

// Copies the start ring to the end ring, replacing what stood there, so that just the last digits
// need changing for a series. An empty start ring is passed over here and refused by bbOKClick.
void TfmRingenSeries::StartRingVerlaten() {
    const QString ring = edDuifRing1->text();
    if (ring.isEmpty()) return;
    const pigeons::StartRing start = pigeons::AnalyseerStartRing(ring);
    edDuifRing2->setText(ring);
    if (!start.geldig) {
        ui::ShowMessage(QStringLiteral("Ongeldig start ringnummer"));
        edDuifRing1->setFocus();
    }
}

// The focus is set before Fout, since the throw ends the method. The analysed start ring is input
// for ControleerEindRing, which fills eind, and both bound the series that is added.
void TfmRingenSeries::bbOKClick() {
    const QString van = edDuifRing1->text();
    const QString tot = edDuifRing2->text();
    if (van.isEmpty()) {
        edDuifRing1->setFocus();
        Fout(QStringLiteral("Geen begin ringnummer ingegeven"));
    }
    if (tot.isEmpty()) {
        edDuifRing2->setFocus();
        Fout(QStringLiteral("Geen eind ringnummer ingegeven"));
    }
    const pigeons::StartRing start = pigeons::AnalyseerStartRing(van);
    if (!start.geldig) {
        ui::ShowMessage(QStringLiteral("Ongeldig start ringnummer"));
        edDuifRing1->setFocus();
        return;
    }
    qint64 eind = 0;
    const pigeons::EindRingFout fout = pigeons::ControleerEindRing(start, van, tot, eind);
    // A different prefix is raised as an error, which leaves the focus where it is; the other
    // refusals are shown as a message and lead back to the end ring.
    if (fout == pigeons::EindRingFout::AnderPrefix) Fout(pigeons::EindRingMelding(fout));
    if (fout != pigeons::EindRingFout::Geen) {
        ui::ShowMessage(pigeons::EindRingMelding(fout));
        edDuifRing2->setFocus();
        return;
    }

    pigeons::SerieWaarden w;
    w.organ = edDuifOrgan1->text();
    w.jaar = edDuifJaar1->text();
    // Index -1 (nothing chosen) and index 0 (the blank row) both give an empty value.
    w.land = cbLand->currentIndex() > 0 ? cbLand->currentText() : QString();
    w.fokker = cbFokker->currentIndex() > 0 ? cbFokker->currentText() : QString();
    // The list text is code, dash and description, so "B - Blauw" is stored as "B".
    w.duifcode = cbDuifcode->currentIndex() > 0 ? cbDuifcode->currentText().left(1) : QString();
    {
        // The inner block ends the hourglass before the closing message appears.
        ui::Zandloper zandloper;
        // The loop does not return to the event loop between rings, so the status bar is repainted
        // directly to show the progress.
        pigeons::VoegRingSerieToe(core::DM->tbDuiven, w, start, eind, [this](const QString& ring) {
            StatusBar1->showMessage(ring);
            StatusBar1->repaint();
        });
    }
    ui::ShowMessage(QStringLiteral("Toevoegen serie voltooid"));
}
