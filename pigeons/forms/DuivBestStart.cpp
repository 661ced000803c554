/*
 * Hooks the pigeon window and the ring search into the program's start. Registration hands over
 * one function that makes fmDuiven and connects the menu and tool button, and one that frees it;
 * both commands end in ShowPigeonFile, which loads the settings before each showing.
 */
#include "pigeons/forms/DuivBestStart.h"

#include <QAction>
#include <QToolButton>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/ui/Dialogs.h"

namespace pigeons {

void ShowPigeonFile() {
    if (!fmDuiven) return;
    ui::Guard([] {
        fmDuiven->LoadInstellingen();
        ui::ShowModal(fmDuiven);
    });
}

void RegistreerForms() {
    core::RegistreerForm(
        QStringLiteral("fmDuiven"),
        [] {
            fmDuiven = new TfmDuiven;
            if (!fmHoofdScherm) return;
            // With fmDuiven as the context object, Qt drops the connection when the window is
            // deleted.
            if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("mnDuiven")))
                QObject::connect(mn, &QAction::triggered, fmDuiven, [] { ShowPigeonFile(); });
            if (QToolButton* tb = fmHoofdScherm->ToolButton(QStringLiteral("toolbutDuiven")))
                QObject::connect(tb, &QToolButton::clicked, fmDuiven, [] { ShowPigeonFile(); });
        },
        [] {
            delete fmDuiven;
            fmDuiven = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmZoekRing"), fmZoekRing);
}

}  // namespace pigeons
