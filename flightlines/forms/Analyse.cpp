/*
 * Runs the flight analysis window, where one release point and several arrival places are chosen
 * and joined by coloured lines with their distances. A click or key in a read-only field opens a
 * modal chooser; the chosen position is stored in analyse_ only when the map window can go to it.
 * Herteken then clears the lines and draws them again from analyse_, so the stored positions and
 * not the field texts decide what appears. The choosers, the map window and the data module are
 * reached through global pointers that may be null.
 */
#include "flightlines/forms/Analyse.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "flightlines/forms/Kiezers.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/db/Dataset.h"
#include "flightlines/DatMod.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"

namespace flightlines {

// The constructor does not set this pointer; the code that makes the window has to.
TfmVluchtAnalyse* fmVluchtAnalyse = nullptr;

// Held in a variable, so that another way of choosing can take the place of the colour dialog. A
// cancelled dialog gives an invalid colour, which is passed on as no value so that the old colour
// stays.
std::function<std::optional<QColor>(const QColor&, QWidget*)> TfmVluchtAnalyse::KiesKleur =
    [](const QColor& huidig, QWidget* ouder) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(huidig, ouder);
    if (!c.isValid()) return std::nullopt;
    return c;
};

TfmVluchtAnalyse::TfmVluchtAnalyse(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("fmVluchtAnalyse"));
    setWindowTitle(QStringLiteral("Vluchtanalyse"));
    setModal(false);
    // The colours must be there before the loop below, which paints each colour button from them.
    kleuren_ = StandaardKleuren();
    auto* kolom = new QVBoxLayout(this);

    QGroupBox* los = ui::Groep(this, QStringLiteral("gbLosplaats"), QStringLiteral("Losplaats"));
    edLosplaats = ui::Edit(los, QStringLiteral("edLosplaats"), 20, 170);
    edLosplaats->setReadOnly(true);
    edLosplaats->setToolTip(QStringLiteral("Klik voor losplaats"));
    // A QLineEdit has no clicked signal, so this window watches the field's events in eventFilter.
    edLosplaats->installEventFilter(this);
    (new QHBoxLayout(los))->addWidget(edLosplaats);
    kolom->addWidget(los);

    QGroupBox* aankomst = ui::Groep(this, QStringLiteral("gbAankomst"), QStringLiteral("Aankomst plaatsen"));
    auto* raster = new QGridLayout(aankomst);
    for (int k = 0; k < kSlots; ++k) {
        const int n = k + 1;
        edWoonplaats[size_t(k)] = ui::Edit(aankomst, QStringLiteral("edWoonplaats%1").arg(n), 18, 150);
        edWoonplaats[size_t(k)]->setReadOnly(true);
        edWoonplaats[size_t(k)]->setToolTip(QStringLiteral("Klik voor aankomstplaats"));
        edWoonplaats[size_t(k)]->installEventFilter(this);
        Panel[size_t(k)] = ui::Knop(aankomst, QStringLiteral("Panel%1").arg(n), QString(), QStringLiteral("Kleur instellen"));
        Panel[size_t(k)]->setFixedSize(22, 22);
        Panel[size_t(k)]->setFlat(true);
        Panel[size_t(k)]->setAutoFillBackground(true);
        // The first button has a different object name pattern from the others, which matters to
        // anything that looks the buttons up by name.
        bbVerwijder[size_t(k)] = ui::Knop(aankomst, n == 1 ? QStringLiteral("bbVerwijder1") : QStringLiteral("Verwijder%1").arg(n),
                                          QStringLiteral("X"), QStringLiteral("Vluchtlijn wissen"));
        bbVerwijder[size_t(k)]->setFixedWidth(26);
        lbAfstand[size_t(k)] = ui::Label(aankomst, QString(), QStringLiteral("lbAfstand%1").arg(n));
        lbAfstand[size_t(k)]->setMinimumWidth(50);
        lbAfstand[size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        raster->addWidget(Panel[size_t(k)], k, 0);
        raster->addWidget(edWoonplaats[size_t(k)], k, 1);
        raster->addWidget(bbVerwijder[size_t(k)], k, 2);
        raster->addWidget(lbAfstand[size_t(k)], k, 3);
        // n is captured by value because the click comes long after the loop has ended. Slots
        // count from 1 in the names and handlers, the arrays from 0.
        connect(Panel[size_t(k)], &QPushButton::clicked, this, [this, n] { ui::Guard([this, n] { PanelClick(n); }); });
        connect(bbVerwijder[size_t(k)], &QPushButton::clicked, this, [this, n] {
            ui::Guard([this, n] {
                // WisAankomstplaats empties only the stored position; the line and the distance go
                // with the redraw that follows.
                edWoonplaats[size_t(n - 1)]->setText(WisAankomstplaats(n));
                Herteken();
            });
        });
        ZetSlotKleur(k, kleuren_[size_t(k)]);
    }
    kolom->addWidget(aankomst);

    rgLijnDikte = ui::Groep(this, QStringLiteral("rgLijnDikte"), QStringLiteral("Lijn dikte"));
    rbDun = ui::Named<QRadioButton>(rgLijnDikte, QStringLiteral("rbDun"), QStringLiteral("dun"));
    rbVet = ui::Named<QRadioButton>(rgLijnDikte, QStringLiteral("rbVet"), QStringLiteral("vet"));
    rbVet->setChecked(true);
    auto* dikte = new QHBoxLayout(rgLijnDikte);
    dikte->addWidget(rbDun);
    dikte->addWidget(rbVet);
    // clicked comes once per choice by the user, whereas toggled would come from both buttons when
    // the choice changes and so redraw twice.
    for (QRadioButton* rb : {rbDun, rbVet})
        connect(rb, &QRadioButton::clicked, this, [this] { ui::Guard([this] { Herteken(); }); });
    kolom->addWidget(rgLijnDikte);

    auto* knoppen = new QHBoxLayout;
    bbTekenLijnen = ui::Knop(this, QStringLiteral("bbTekenLijnen"), QStringLiteral("Teken lijnen"), QStringLiteral("Teken lijnen opnieuw"));
    bbVeldenLeegmaken = ui::Knop(this, QStringLiteral("bbVeldenLeegmaken"), QStringLiteral("Velden leegmaken"));
    knoppen->addWidget(bbTekenLijnen);
    knoppen->addWidget(bbVeldenLeegmaken);
    kolom->addLayout(knoppen);
    connect(bbTekenLijnen, &QPushButton::clicked, this, [this] { ui::Guard([this] { Herteken(); }); });
    connect(bbVeldenLeegmaken, &QPushButton::clicked, this, [this] { ui::Guard([this] { VeldenLeegmaken(); }); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfmVluchtAnalyse::eventFilter(QObject* o, QEvent* e) {
    const bool klik = e->type() == QEvent::MouseButtonRelease;
    // The type is tested first because the cast holds only for key events. Tab and Backtab are
    // left out so that they still move the focus; other keys open the chooser.
    const bool toets = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Tab &&
                       static_cast<QKeyEvent*>(e)->key() != Qt::Key_Backtab;
    if (!klik && !toets) return QDialog::eventFilter(o, e);
    if (o == edLosplaats) {
        ui::Guard([this] { KiesLosplaats(); });
        return true;
    }
    for (int k = 0; k < kSlots; ++k)
        if (o == edWoonplaats[size_t(k)]) {
            // The returned name goes straight into the field, so the empty name after a cancel
            // clears it.
            ui::Guard([this, k] { edWoonplaats[size_t(k)]->setText(KiesAankomstplaats(k + 1)); });
            return true;
        }
    return QDialog::eventFilter(o, e);
}

void TfmVluchtAnalyse::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The constructor colours only the buttons; the texts of the place fields get their slot
    // colours here, each time the window is shown.
    KleurenOvernemen();
}

QColor TfmVluchtAnalyse::SlotKleur(int k) const { return kleuren_[size_t(k)]; }

// Stores the colour and shows it on the button only. The field text follows through
// KleurenOvernemen, and the lines take the colour at the next Herteken.
void TfmVluchtAnalyse::ZetSlotKleur(int k, const QColor& c) {
    kleuren_[size_t(k)] = c;
    Panel[size_t(k)]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
}

void TfmVluchtAnalyse::KleurenOvernemen() {
    for (int k = 0; k < kSlots; ++k) {
        QPalette p = edWoonplaats[size_t(k)]->palette();
        p.setColor(QPalette::Text, kleuren_[size_t(k)]);
        edWoonplaats[size_t(k)]->setPalette(p);
    }
}

void TfmVluchtAnalyse::PanelClick(int slot) {
    const int k = slot - 1;
    if (const auto c = KiesKleur(SlotKleur(k), this)) ZetSlotKleur(k, *c);
    KleurenOvernemen();
}

bool TfmVluchtAnalyse::Dun() const { return rbDun->isChecked(); }

void TfmVluchtAnalyse::KiesLosplaats() {
    if (!fmLosplaatsen || !fmVluchtLijnen) return;
    fmLosplaatsen->setProperty("tekenset", property("tekenset"));
    // A cancel keeps the release point as it was, unlike KiesAankomstplaats, where it empties the
    // slot.
    if (ui::ShowModal(fmLosplaatsen) == ui::mrOk) {
        // The name comes from the row on which the chooser left the table, so it must be read
        // before anything moves that table.
        edLosplaats->setText(DM ? DM->tbLosplaatsen.FieldByName(QStringLiteral("Losplaats")).AsString() : QString());
        const Positie p = fmLosplaatsen->GeefPositie();
        fmVluchtLijnen->edX->setText(p.x);
        fmVluchtLijnen->edY->setText(p.y);
        // GaNaar decides whether the position is kept. After a refusal the stored release point is
        // empty, while the name and the X and Y texts stay in their fields.
        if (fmVluchtLijnen->GaNaar(p.x, p.y))
            analyse_.losplaats = p;
        else
            analyse_.losplaats.Wis();
    }
    Herteken();
}

QString TfmVluchtAnalyse::KiesAankomstplaats(int slot) {
    // A reference into analyse_, so that setting or clearing doel changes the slot itself. Slot 1
    // is element 0.
    Positie& doel = analyse_.plaatsen[size_t(slot - 1)];
    QString uitkomst;
    if (!fmZoekPlaats || !fmVluchtLijnen) return uitkomst;
    fmZoekPlaats->setProperty("tekenset", property("tekenset"));
    if (ui::ShowModal(fmZoekPlaats) == ui::mrOk) {
        const Positie p = fmZoekPlaats->GeefPositie();
        // Position and name are taken over together: when the map window refuses the position, the
        // slot is emptied and the returned name stays empty as well.
        if (fmVluchtLijnen->GaNaar(p.x, p.y)) {
            doel = p;
            uitkomst = DM ? DM->tbPlaatsen.FieldByName(QStringLiteral("Plaats")).AsString() : QString();
        } else {
            doel.Wis();
        }
    } else {
        // A cancelled choice empties the slot as a whole: name, line and distance.
        doel.Wis();
    }
    Herteken();
    return uitkomst;
}

QString TfmVluchtAnalyse::WisAankomstplaats(int slot) {
    // The caller puts the returned empty name in the field and calls Herteken; without that the
    // old line would stay on the map.
    analyse_.plaatsen[size_t(slot - 1)].Wis();
    return {};
}

void TfmVluchtAnalyse::Herteken() {
    if (!fmVluchtLijnen) return;
    // The old lines go first, since a slot emptied in the meantime gets no new line that could
    // replace its old one.
    fmVluchtLijnen->WisLijnen();
    // analyse_ calls back for each line to draw, with both positions and the slot index, and
    // returns one distance per slot. The colour is looked up at that moment, so a changed colour
    // shows from here on.
    const std::array<int, kSlots> afstanden =
        analyse_.Herteken(fmVluchtLijnen->Editie(), [this](const Positie& van, const Positie& naar, int k) {
            fmVluchtLijnen->TekenLijn(van.x, van.y, naar.x, naar.y, SlotKleur(k));
        });
    // The labels of empty slots are written too, so that no earlier distance stays behind.
    for (int k = 0; k < kSlots; ++k) lbAfstand[size_t(k)]->setText(QString::number(afstanden[size_t(k)]));
}

void TfmVluchtAnalyse::VeldenLeegmaken() {
    // The positions must be emptied before the redraw, because Herteken draws from them and not
    // from the fields. The slot colours and the line thickness are kept.
    analyse_.Leegmaken();
    edLosplaats->clear();
    for (QLineEdit* e : edWoonplaats) e->clear();
    Herteken();
}

}  // namespace flightlines
