/*
 * Links menu items of the main window to the import windows: a registered function has Koppel tie
 * an item to an action, and that action has Eenmalig build a window, show it modally and destroy
 * it.
 */
#include "legacy/forms/OudeVersiesStart.h"

#include <QAction>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "legacy/forms/UpdateDos.h"
#include "legacy/forms/UpdateWNL1.h"
#include "platform/ui/Dialogs.h"

namespace legacy {

namespace {

void Koppel(const QString& menuItem, const std::function<void()>& actie) {
    // Without a main window nothing is linked and no error is raised, so the linking has to run
    // after fmHoofdScherm is set.
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(menuItem))
        QObject::connect(mn, &QAction::triggered, fmHoofdScherm, [actie] { ui::Guard(actie); });
}

// Made for one use, owned by the main window, shown modally and freed.
template <class T>
void Eenmalig(const std::function<void(T&)>& voorbereiden = {}) {
    T form(fmHoofdScherm);
    if (voorbereiden) voorbereiden(form);
    ui::ShowModal(&form);
}

}  // namespace

void RegistreerOudeVersieForms() {
    core::RegistreerForm(
        QStringLiteral("fmUpdateOudeVersies"),
        [] {
            Koppel(QStringLiteral("mnImportDos6NL"), [] { Eenmalig<TfmUpdateNl6>(); });
            Koppel(QStringLiteral("mnImportDos4DU"), [] { Eenmalig<TfmUpdateDu4>(); });
            Koppel(QStringLiteral("mnImportDos3FR"), [] { Eenmalig<TfmUpdateFr3>(); });
            // For v = 3 the item mnImportWin3NL shows the window after SetVersie("3").
            for (int v = 1; v <= 8; ++v)
                Koppel(QStringLiteral("mnImportWin%1NL").arg(v),
                       [v] { Eenmalig<TfmUpdateWNL1>([v](TfmUpdateWNL1& f) { f.SetVersie(QString::number(v)); }); });
        },
        [] {});
}

}  // namespace legacy
