/*
 * Supplies the shared level window with the per-bird report, including the "Alle" layout.
 */
#include "reports/forms/PrDuDr.h"

#include "core/Unit3.h"
#include "reports/PrestatiesPerDuif.h"

TfmPrDuDr* fmPrDuDr = nullptr;

TfmPrDuDr::TfmPrDuDr(QWidget* parent)
    : TNiveauKeuzeVorm(QStringLiteral("fmPrDuDr"), QStringLiteral("Prestaties per duif"), true, 22, parent) {}

TfmPrDuDr::~TfmPrDuDr() {
    // A newer instance keeps the pointer.
    if (fmPrDuDr == this) fmPrDuDr = nullptr;
}

void TfmPrDuDr::MaakLijst(bool naarBestand) {
    core::TDM& dm = *core::DM;
    // A null pointer means print, not collect.
    reports::PrestatiesPerDuif(Keuze(), dm.tbDuiven, dm.tbPrestatsD, naarBestand ? &regels_ : nullptr);
}
