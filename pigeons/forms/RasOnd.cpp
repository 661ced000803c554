/*
 * Configures the shared list form for breeds: the breed definition, its data source, one grid
 * column and the function that supplies the add and edit dialog.
 */
#include "pigeons/forms/RasOnd.h"

#include "core/Unit3.h"
#include "pigeons/StamLijst.h"
#include "platform/ui/Dialogs.h"

TfmRasOnd* fmRasOnd = nullptr;

TfmRasOnd::TfmRasOnd(QWidget* parent)
    : TStamLijstVorm(QStringLiteral("fmRasOnd"), QStringLiteral("Rassen"), pigeons::RassenDef(), core::DM->dsRassen,
                     {{"Ras", "Ras", 0}}, RasDialoog, parent) {}

void ToonRasOnd(QWidget* eigenaar) {
    if (!fmRasOnd) fmRasOnd = new TfmRasOnd(eigenaar);
    ui::ShowModal(fmRasOnd);
}
