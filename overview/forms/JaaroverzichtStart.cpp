/*
 * Registers with the program's start how the year overview, its search and settings dialogs, the
 * family results window and the results graph are set up and taken down. Forms that need a link to
 * a menu item or button get their own pair of functions; the others are registered by their
 * pointer alone. The main window and the pigeon window must already exist when those functions
 * run, as their buttons are connected at that moment.
 */
#include "overview/forms/JaaroverzichtStart.h"

#include <QPushButton>
#include <QToolButton>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "overview/forms/GrafInst.h"
#include "overview/forms/GrafiekTekenen.h"
#include "overview/forms/PresJaar.h"
#include "overview/forms/PrestatiesFamilie.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/ui/Dialogs.h"

namespace overview {

void RegistreerOverzichtForms() {
    core::RegistreerForm(
        QStringLiteral("fmPresJaaroverzicht"),
        [] {
            fmPresJaaroverzicht = new TfmPresJaaroverzicht;
            core::KoppelMenuItem("mnJaaroverzicht", fmPresJaaroverzicht);
            // The form is the context object of the connection, so Qt removes the connection when
            // the form is deleted.
            if (fmHoofdScherm)
                if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutJaaroverzicht")))
                    QObject::connect(knop, &QToolButton::clicked, fmPresJaaroverzicht,
                                     [] { ui::Guard([] { ui::ShowModal(fmPresJaaroverzicht); }); });
        },
        [] {
            delete fmPresJaaroverzicht;
            fmPresJaaroverzicht = nullptr;
        });
    // The year overview tests the pointers of this dialog and the next one at the moment of use,
    // so they may be registered after it.
    core::RegistreerForm(QStringLiteral("fmZoekInJaarPrest"), fmZoekInJaarPrest);
    core::RegistreerForm(QStringLiteral("fmGrafiekInstellingen"), fmGrafiekInstellingen);
    // The results graph is no window of its own: it goes into the windows that show it.
    core::RegistreerForm(QStringLiteral("fmGrafiek3"), KoppelGrafiek, OntkoppelGrafiek);
    core::RegistreerForm(
        QStringLiteral("fmPrestatiesFamilie"),
        [] {
            fmPrestatiesFamilie = new TfmPrestatiesFamilie;
            if (fmDuiven)
                QObject::connect(fmDuiven->bbPrestatiesFamilie, &QPushButton::clicked, fmPrestatiesFamilie,
                                 [] { ui::Guard([] { ui::ShowModal(fmPrestatiesFamilie); }); });
        },
        [] {
            delete fmPrestatiesFamilie;
            fmPrestatiesFamilie = nullptr;
        });
}

}  // namespace overview
