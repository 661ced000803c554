/*
 * Hands the notes window, the ring series and the bulk-change forms to the program's start. Most
 * need only their global pointer and a menu item name, but the notes window has its own make and
 * remove functions because the pigeon form opens it through a hook.
 */
#include "pigeons/forms/BulkStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/DadWijz.h"
#include "pigeons/forms/DfcVerv.h"
#include "pigeons/forms/LandVerv.h"
#include "pigeons/forms/Notities.h"
#include "pigeons/forms/RingSeri.h"
#include "pigeons/forms/StamOnd2.h"
#include "platform/ui/Dialogs.h"

namespace pigeons {

void ToonNotitiesVenster() {
    if (fmNotities) ui::ShowModal(fmNotities);
}

void RegistreerBulkForms() {
    core::RegistreerForm(
        QStringLiteral("fmNotities"),
        [] {
            fmNotities = new TfmNotities;
            TfmStamOnd2::ToonNotities = [] { ToonNotitiesVenster(); };
        },
        [] {
            // The hook is cleared before the window is deleted, and the pointer afterwards, so a
            // later ToonNotitiesVenster does nothing.
            TfmStamOnd2::ToonNotities = nullptr;
            delete fmNotities;
            fmNotities = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmRingenSeries"), fmRingenSeries, "Ringenserietoevoegen");
    core::RegistreerForm(QStringLiteral("fmHoknrsWijzigen"), fmHoknrsWijzigen, "mnHoknrsWijzigen");
    core::RegistreerForm(QStringLiteral("fmLandcodesVervangen"), fmLandcodesVervangen, "mnLandcodesVervangen");
    // Shown by the bulk pigeon-code form, not by a menu item.
    core::RegistreerForm(QStringLiteral("fmDuifcodesVervangen"), fmDuifcodesVervangen, nullptr);
}

}  // namespace pigeons
