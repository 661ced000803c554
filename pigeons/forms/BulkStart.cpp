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

namespace {

// Makes the form into its global instance and lets a main-menu item show it.
template <class T>
void Registreer(const char* instantie, T*& globaal, const char* menuItem) {
    core::RegistreerForm(
        QLatin1String(instantie),
        [&globaal, menuItem] {
            globaal = new T;
            if (!fmHoofdScherm || !menuItem) return;
            if (QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(menuItem)))
                QObject::connect(mn, &QAction::triggered, globaal, [&globaal] {
                    ui::Guard([&globaal] { ui::ShowModal(globaal); });
                });
        },
        [&globaal] {
            delete globaal;
            globaal = nullptr;
        });
}

}  // namespace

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
            TfmStamOnd2::ToonNotities = nullptr;
            delete fmNotities;
            fmNotities = nullptr;
        });
    Registreer("fmRingenSeries", fmRingenSeries, "Ringenserietoevoegen");
    Registreer("fmHoknrsWijzigen", fmHoknrsWijzigen, "mnHoknrsWijzigen");
    Registreer("fmLandcodesVervangen", fmLandcodesVervangen, "mnLandcodesVervangen");
    // Shown by the bulk pigeon-code form, not by a menu item.
    Registreer("fmDuifcodesVervangen", fmDuifcodesVervangen, nullptr);
}

}  // namespace pigeons
