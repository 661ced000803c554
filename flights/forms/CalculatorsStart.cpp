/*
 * Hooks three calculators to the main menu. The velocity calculator is created once at
 * registration and reused, while the speed and arrival forms are built anew for each click. Menu
 * items that cannot be found are skipped.
 */
#include "flights/forms/CalculatorsStart.h"

#include <QAction>
#include <QObject>

#include <memory>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/SchAank.h"
#include "flights/forms/Snelheid.h"
#include "flights/forms/Velocity.h"
#include "platform/ui/Dialogs.h"

namespace flights {

namespace {

// A form made for one use: created with the main window as owner, shown
// modally and freed when it closes.
template <class T>
void VerbindEenmalig(const char* menuItem) {
    QAction* mn = fmHoofdScherm ? fmHoofdScherm->MenuItem(QLatin1String(menuItem)) : nullptr;
    if (!mn) return;
    QObject::connect(mn, &QAction::triggered, fmHoofdScherm, [] {
        ui::Guard([] {
            // The unique_ptr frees the form on every way out, also when the modal run throws; the
            // main window is its parent meanwhile.
            std::unique_ptr<T> form(new T(fmHoofdScherm));
            ui::ShowModal(form.get());
        });
    });
}

}  // namespace

void RegistreerCalculatorForms() {
    core::RegistreerForm(
        QStringLiteral("fmVelocityCalc"),
        [] {
            fmVelocityCalc = new TfmVelocityCalc;
            VerbindEenmalig<TfmSnelheid>("Snelheidsberekening1");
            VerbindEenmalig<TfmSchattingAankomst>("Schattingaankomsttijd1");
            if (!fmHoofdScherm) return;
            // The form is the context object of the connection, so deleting it in the second
            // callback also ends the connection.
            if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("mnVelocityCalc")))
                QObject::connect(mn, &QAction::triggered, fmVelocityCalc, [] {
                    ui::Guard([] {
                        // The form outlives each showing, so the previous input is cleared first.
                        fmVelocityCalc->ClearFields();
                        ui::ShowModal(fmVelocityCalc);
                    });
                });
        },
        [] {
            delete fmVelocityCalc;
            fmVelocityCalc = nullptr;
        });
}

}  // namespace flights
