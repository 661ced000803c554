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

void RegistreerVluchtenForms() {
    // Shown by the flights window and by the windows that choose a flight.
    core::RegistreerForm(QStringLiteral("fmZoekVlu"), fmZoekVlu, nullptr);
    core::RegistreerForm(QStringLiteral("fmVluNotities"), fmVluNotities, nullptr);
    core::RegistreerForm(QStringLiteral("fmHernoemVlucht"), fmHernoemVlucht, nullptr);
    core::RegistreerForm(QStringLiteral("fmVluOnd"), fmVluOnd, "Onderhoud1");
    core::RegistreerForm(QStringLiteral("fmPresOnd"), fmPresOnd, "Onderhoudprestaties1");
    core::RegistreerForm(QStringLiteral("fmBerekenenAspunkte"), fmBerekenenAspunkte, "mnBerekenAspunkte");
    core::RegistreerForm(QStringLiteral("fmLosplaatsen"), fmLosplaatsen, "Afstandenkaartjes1");
}

}  // namespace flights
