#include "flights/forms/VluchtenStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/LospOnd.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresOndAspunkte.h"
#include "flights/forms/VluOnd.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "platform/ui/Dialogs.h"

namespace flights {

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

void RegistreerVluchtenForms() {
    // Shown by the flights window and by the windows that choose a flight.
    Registreer("fmZoekVlu", fmZoekVlu, nullptr);
    Registreer("fmVluNotities", fmVluNotities, nullptr);
    Registreer("fmHernoemVlucht", fmHernoemVlucht, nullptr);
    Registreer("fmVluOnd", fmVluOnd, "Onderhoud1");
    Registreer("fmPresOnd", fmPresOnd, "Onderhoudprestaties1");
    Registreer("fmBerekenenAspunkte", fmBerekenenAspunkte, "mnBerekenAspunkte");
    Registreer("fmLosplaatsen", fmLosplaatsen, "Afstandenkaartjes1");
}

}  // namespace flights
