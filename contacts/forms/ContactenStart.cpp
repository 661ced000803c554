/*
 * Registers five forms with the core, each under its object name. The two list forms are passed as
 * a pair of lambdas: the first creates the form and ties it to the main window, the second deletes
 * it and clears its pointer. The other three are registered by their pointer alone. A click in the
 * main window then runs through ui::Guard into one of the two Toon functions, which show the form
 * modally.
 */
#include "contacts/forms/ContactenStart.h"

#include <QAction>
#include <QToolButton>

#include "contacts/forms/Adressen.h"
#include "contacts/forms/Verkopen.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "platform/ui/Dialogs.h"

namespace contacts {

namespace {

void ToonAdressen() {
    if (fmAdressen) ui::ShowModal(fmAdressen);
}

void ToonVerkopen() {
    if (!fmVerkopen) return;
    // Adds the maximised flag to the state the window already has, so the other flags survive.
    fmVerkopen->setWindowState(fmVerkopen->windowState() | Qt::WindowMaximized);
    ui::ShowModal(fmVerkopen);
}

}  // namespace

void RegistreerContactForms() {
    core::RegistreerForm(
        QStringLiteral("fmAdressen"),
        [] {
            fmAdressen = new TfmAdressen;
            // Without a main window the form still exists; it merely has no menu item or button.
            if (!fmHoofdScherm) return;
            if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("mnAdressen")))
                QObject::connect(mn, &QAction::triggered, fmAdressen, [] {
                    ui::Guard([] {
                        // Copied at each click, so a font changed in the main window reaches the
                        // list when it is next opened from the menu.
                        if (fmAdressen) fmAdressen->setFont(fmHoofdScherm->font());
                        ToonAdressen();
                    });
                });
            if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutAdressen")))
                QObject::connect(knop, &QToolButton::clicked, fmAdressen, [] { ui::Guard(ToonAdressen); });
        },
        [] {
            delete fmAdressen;
            // Cleared so that the null test in ToonAdressen() holds after the delete.
            fmAdressen = nullptr;
        });
    core::RegistreerForm(QStringLiteral("fmAdresOnd"), fmAdresOnd);
    core::RegistreerForm(QStringLiteral("fmAdressenAfdrukken"), fmAdressenAfdrukken);
    core::RegistreerForm(QStringLiteral("fmZoekAdres"), fmZoekAdres);
    core::RegistreerForm(
        QStringLiteral("fmVerkopen"),
        [] {
            fmVerkopen = new TfmVerkopen;
            if (fmHoofdScherm)
                if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("mnAankopenVerkopen")))
                    QObject::connect(mn, &QAction::triggered, fmVerkopen, [] { ui::Guard(ToonVerkopen); });
        },
        [] {
            delete fmVerkopen;
            fmVerkopen = nullptr;
        });
}

}  // namespace contacts
