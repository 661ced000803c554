/*
 * Prints the results of the current flight: showing the form fetches the distance text, and
 * MaakLijst passes it on with the level choice of the base form and the table that fits the sort
 * order.
 */
#include "reports/forms/PrVlDr.h"

#include <QShowEvent>

#include "core/EditionType.h"
#include "core/Unit3.h"
#include "platform/ui/Dialogs.h"
#include "reports/PrestatiesPerVlucht.h"

TfmPrVlDr* fmPrVlDr = nullptr;

TfmPrVlDr::TfmPrVlDr(QWidget* parent)
    : TNiveauKeuzeVorm(QStringLiteral("fmPrVlDr"), QStringLiteral("Prestaties per vlucht"), false, 23, parent) {}

TfmPrVlDr::~TfmPrVlDr() {
    if (fmPrVlDr == this) fmPrVlDr = nullptr;
}

void TfmPrVlDr::showEvent(QShowEvent* e) {
    TNiveauKeuzeVorm::showEvent(e);
    // A spontaneous show, such as a restore after minimising, keeps the distance already taken.
    if (e->spontaneous()) return;
    ui::Guard([this] { afstand_ = reports::VluchtAfstandTekst(core::DM->tbVluchten, core::CurrentEdition()); });
}

void TfmPrVlDr::MaakLijst(bool naarBestand) {
    core::TDM& dm = *core::DM;
    const bool klas = sortering_ == 1;
    reports::PrestatiesPerVlucht(Keuze(), klas, dm.tbVluchten, klas ? dm.tbPresKlas : dm.tbPrestats, afstand_,
                                 naarBestand ? &regels_ : nullptr);
}
