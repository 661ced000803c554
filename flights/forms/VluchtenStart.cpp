/*
 * Hands the long-lived flight forms to the program start and connects the menu items and buttons
 * that open them. Most need just a name, a pointer and a menu item; the results per flight and per
 * pigeon bring their own create and destroy functions, because they are reached from more than one
 * place. The openings for results per pigeon come together in ToonPrestatiesPerDuif, which sets
 * the kind before showing the form.
 */
#include "flights/forms/VluchtenStart.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/LospOnd.h"
#include "flights/forms/PresVlu2.h"
#include "pedigree/forms/NakomScherm.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresOndAspunkte.h"
#include "flights/forms/VluOnd.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/db/Dataset.h"
#include "core/Unit3.h"
#include "platform/ui/Dialogs.h"

namespace flights {

// Does nothing while the form has not been made. The form is shared by all kinds, so the kind is
// set anew on each opening.
void ToonPrestatiesPerDuif(int modus) {
    if (!fmPresDf2) return;
    fmPresDf2->SetModus(modus);
    ui::ShowModal(fmPresDf2);
}

void ToonPrestatiesVanDuiven(int modus) {
    if (!fmPresDf2 || !core::DM) return;
    db::Dataset& lijst = core::DM->tbDuiven2;
    if (!lijst.Active() || lijst.IsEmpty()) {
        ui::ShowMessage(QStringLiteral("Geen duiven gevonden"));
        return;
    }
    // The selection list has its own cursor; the main pigeon table is put on the same bird before
    // the results open.
    core::DM->tbDuiven.GotoCurrent(lijst);
    ToonPrestatiesPerDuif(modus);
}

void RegistreerVluchtenForms() {
    // Shown by the flights window and by the windows that choose a flight.
    core::RegistreerForm(QStringLiteral("fmZoekVlu"), fmZoekVlu, nullptr);
    // A null menu name means no main menu item opens the form; the notes and rename dialogs are
    // opened from other windows.
    core::RegistreerForm(QStringLiteral("fmVluNotities"), fmVluNotities, nullptr);
    core::RegistreerForm(QStringLiteral("fmHernoemVlucht"), fmHernoemVlucht, nullptr);
    core::RegistreerForm(QStringLiteral("fmVluOnd"), fmVluOnd, "Onderhoud1");
    core::RegistreerForm(QStringLiteral("fmPresOnd"), fmPresOnd, "Onderhoudprestaties1");
    core::RegistreerForm(QStringLiteral("fmBerekenenAspunkte"), fmBerekenenAspunkte, "mnBerekenAspunkte");
    core::RegistreerForm(QStringLiteral("fmLosplaatsen"), fmLosplaatsen, "Afstandenkaartjes1");
    core::RegistreerForm(
        QStringLiteral("fmPresVlu2"),
        [] {
            fmPresVlu2 = new TfmPresVlu2;
            core::KoppelMenuItem("Pervlucht1", fmPresVlu2);
            // The connection has the form as its context object, so deleting the form also ends it
            // and no click reaches a deleted window.
            if (fmHoofdScherm)
                if (QToolButton* knop = fmHoofdScherm->ToolButton(QStringLiteral("toolbutPrestaties")))
                    QObject::connect(knop, &QToolButton::clicked, fmPresVlu2,
                                     [] { ui::Guard([] { ui::ShowModal(fmPresVlu2); }); });
        },
        [] {
            delete fmPresVlu2;
            fmPresVlu2 = nullptr;
        });
    core::RegistreerForm(
        QStringLiteral("fmPresDf2"),
        [] {
            fmPresDf2 = new TfmPresDf2;
            if (fmHoofdScherm)
                if (QAction* mn = fmHoofdScherm->MenuItem(QStringLiteral("Perduif1")))
                    QObject::connect(mn, &QAction::triggered, fmPresDf2, [] { ui::Guard([] { ToonPrestatiesPerDuif(2); }); });
            // The pigeon file window has to exist by now; if it does not, its button is left
            // unconnected.
            if (fmDuiven)
                QObject::connect(fmDuiven->bbPrestaties, &QPushButton::clicked, fmPresDf2,
                                 [] { ui::Guard([] { ToonPrestatiesVanDuiven(3); }); });
            // The offspring window has put the pigeon table on its bird.
            TfmNakomelingen::ToonPrestaties = [] { ToonPrestatiesPerDuif(3); };
        },
        [] {
            // The offspring window's callback is static and is not undone by deleting the form, so
            // it is cleared by hand first.
            TfmNakomelingen::ToonPrestaties = nullptr;
            delete fmPresDf2;
            fmPresDf2 = nullptr;
        });
}

}  // namespace flights
