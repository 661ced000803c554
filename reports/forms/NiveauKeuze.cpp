/*
 * Lets the user pick a layout and up to eight levels, and leaves the making of the report to the
 * derived class through MaakLijst. A show refills the lists from tbEigenaar and the settings, the
 * radio group then decides which lists are enabled, and closing the window writes the lists back.
 * OK hands over a print route and a text route; the text route collects the report in regels_
 * before it is saved.
 */
#include "reports/forms/NiveauKeuze.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/EditionType.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Vorm.h"
#include "reports/RapportHulp.h"
#include "reports/forms/RapportVorm.h"

namespace {

// The settings count the lists from 1: list 0 is kept under Prest8Niv1Voorkeur.
QString Sleutel(int k) { return QStringLiteral("Prest8Niv%1Voorkeur").arg(k + 1); }

}  // namespace

TNiveauKeuzeVorm::TNiveauKeuzeVorm(const QString& naam, const QString& titel, bool metAlle, int printKind, QWidget* parent)
    : QDialog(parent), printKind_(printKind) {
    setObjectName(naam);
    setWindowTitle(titel);
    rgNiveaus = new TRadioGroup(QStringLiteral("rgNiveaus"), QStringLiteral("Selectie prestatielijst"), this);
    QStringList items = {QStringLiteral("1 niveau"), QStringLiteral("4 niveaus"), QStringLiteral("8 niveaus")};
    if (metAlle) items << QStringLiteral("Alle");
    rgNiveaus->SetItems(items);
    auto* lijsten = new QVBoxLayout;
    for (int k = 0; k < 8; ++k) {
        cb8Niv[size_t(k)] = ui::Named<QComboBox>(this, QStringLiteral("cb8Niv%1").arg(k + 1));
        cb8Niv[size_t(k)]->setMinimumWidth(ui::Breedte(120, cb8Niv[size_t(k)]));
        lijsten->addWidget(cb8Niv[size_t(k)]);
    }
    bbOk = ui::Knop(this, QStringLiteral("bbOk"), QStringLiteral("OK"));
    bbOk->setDefault(true);
    BitBtn2 = ui::Knop(this, QStringLiteral("BitBtn2"), QStringLiteral("Annuleren"));

    auto* midden = new QHBoxLayout;
    midden->addWidget(rgNiveaus, 0, Qt::AlignTop);
    midden->addLayout(lijsten);
    auto* knoppen = new QHBoxLayout;
    knoppen->addStretch();
    knoppen->addWidget(bbOk);
    knoppen->addWidget(BitBtn2);
    auto* vorm = new QVBoxLayout(this);
    vorm->addLayout(midden);
    vorm->addLayout(knoppen);
    // The layouts have to be filled by now, because sizeHint is worked out from them.
    setFixedSize(sizeHint().expandedTo(QSize(344, 289)));

    connect(rgNiveaus, &TRadioGroup::Clicked, this, [this] { rgNiveausClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbOk, &QPushButton::clicked, this, [this] {
        ui::Guard([this] { bbOkClick(); });
        accept();  // the form closes after OK whatever came of it
    });
}

reports::LijstKeuze TNiveauKeuzeVorm::Keuze() const {
    reports::LijstKeuze k;
    k.soort = reports::Lijst(std::max(rgNiveaus->ItemIndex(), 0));
    for (int i = 0; i < 8; ++i) {
        const int index = cb8Niv[size_t(i)]->currentIndex();
        // List index 0 to 15 becomes level 1 to 16, so index 4 gives level 5; an empty list gives
        // 0.
        k.niveaus[size_t(i)] = index >= 0 && index < 16 ? index + 1 : 0;
    }
    if (core::DM) k.namen = reports::NiveauNamen(core::DM->tbEigenaar);
    k.editie = core::CurrentEdition();
    return k;
}

void TNiveauKeuzeVorm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance after minimising; refilling
    // the lists then would undo the choices made so far.
    if (e->spontaneous()) return;
    ui::Guard([this] {
        const auto namen = core::DM ? reports::NiveauNamen(core::DM->tbEigenaar) : std::array<QString, 17>{};
        TSettingsFile* s = core::Instellingen();
        for (int k = 0; k < 8; ++k) {
            QComboBox* cb = cb8Niv[size_t(k)];
            cb->clear();
            for (int n = 1; n <= 16; ++n) cb->addItem(namen[size_t(n)]);
            // Without settings list k starts at index k. An index outside the sixteen names leaves
            // the list empty (-1).
            const int index = s ? s->ReadInteger(Sleutel(k)) : k;
            cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
        }
        if (rgNiveaus->ItemIndex() < 0) rgNiveaus->SetItemIndex(0);
        // An empty first list counts as no usable stored choice: all eight lists are then
        // overwritten with levels 1 to 8.
        if (HerstelNiveaus() && cb8Niv[0]->currentIndex() < 0)
            for (int k = 0; k < 8; ++k) cb8Niv[size_t(k)]->setCurrentIndex(k);
        rgNiveausClick();
    });
}

void TNiveauKeuzeVorm::rgNiveausClick() {
    if (rgNiveaus->ItemIndex() < 0) rgNiveaus->SetItemIndex(0);
    const int keuze = rgNiveaus->ItemIndex();
    // Item 0 enables one list, item 1 four and item 2 eight. Item 3 takes all levels and needs no
    // list, so the last line disables the first one as well.
    const int aan = keuze == 1 ? 4 : keuze == 2 ? 8 : 1;
    for (int k = 0; k < 8; ++k) cb8Niv[size_t(k)]->setEnabled(k < aan);
    if (keuze == 3) cb8Niv[0]->setEnabled(false);
}

void TNiveauKeuzeVorm::done(int result) {
    // OK and Annuleren both end in done, so the lists are stored either way. An empty list is
    // stored as 0 and comes back as the first level.
    if (TSettingsFile* s = core::Instellingen())
        for (int k = 0; k < 8; ++k) s->WriteInteger(Sleutel(k), std::max(cb8Niv[size_t(k)]->currentIndex(), 0));
    QDialog::done(result);
}

void TNiveauKeuzeVorm::bbOkClick() {
    reports::AfdrukkenOfBewaren(printKind_, [this] { NaarBestand(); }, [this] { MaakLijst(false); });
}

void TNiveauKeuzeVorm::NaarBestand() {
    MaakLijst(true);
    reports::BewaarRegels(this, regels_);
}
