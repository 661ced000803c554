/*
 * Hooks the bulk pigeon-code form and the copy dialog into the program's start, with functions
 * that make and remove the bulk form.
 */
#include "pigeons/forms/ActiesStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/CopieDuif.h"
#include "pigeons/forms/DfcToev.h"
#include "platform/ui/Dialogs.h"

namespace pigeons {

void ToonDfcToev() {
    if (fmDfcToev) ui::Guard([] { ui::ShowModal(fmDfcToev); });
}

void RegistreerActieForms() {
    core::RegistreerForm(
        QStringLiteral("fmDfcToev"),
        [] {
            fmDfcToev = new TfmDfcToev;
            if (!fmHoofdScherm) return;
            // The form is the context object of the connection, so deleting it also drops the menu
            // item's link to it.
            if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("DfcToevVerw")))
                QObject::connect(mn, &QAction::triggered, fmDfcToev, [] { ToonDfcToev(); });
        },
        [] {
            delete fmDfcToev;
            fmDfcToev = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmCopieDuif"), fmCopieDuif);
}

}  // namespace pigeons
