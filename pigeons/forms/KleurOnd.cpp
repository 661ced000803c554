/*
 * Sets up the shared list form with the colour definition, its data source and one column, and
 * shows it modally from a local variable.
 */
#include "pigeons/forms/KleurOnd.h"

#include "core/Unit3.h"
#include "pigeons/StamLijst.h"
#include "platform/ui/Dialogs.h"

TfmKleurOnd::TfmKleurOnd(QWidget* parent)
    : TStamLijstVorm(QStringLiteral("fmKleurOnd"), QStringLiteral("Duifkleuren"), pigeons::KleurenDef(), core::DM->dsDfKleur,
                     {{"DuifKleur", "Duifkleur", 0}}, KleurDialoog, parent) {}

void ToonKleurOnd(QWidget* eigenaar) {
    TfmKleurOnd vorm(eigenaar);
    ui::ShowModal(&vorm);
}
