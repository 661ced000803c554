/*
 * Sets up the shared list form for countries, with columns for code and name, and shows it modally
 * from a local variable.
 */
#include "pigeons/forms/LandOnd.h"

#include "core/Unit3.h"
#include "pigeons/StamLijst.h"
#include "platform/ui/Dialogs.h"

TfmLandenOnd::TfmLandenOnd(QWidget* parent)
    : TStamLijstVorm(QStringLiteral("fmLandenOnd"), QStringLiteral("Landencodes"), pigeons::LandenDef(), core::DM->dsLanden,
                     {{"Land", "Landcode", 0}, {"Landnaam", "Landnaam", 0}}, LandDialoog, parent) {}

void ToonLandenOnd(QWidget* eigenaar) {
    TfmLandenOnd vorm(eigenaar);
    ui::ShowModal(&vorm);
}
