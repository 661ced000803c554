/*
 * Registers the print, deletion and race sheet forms of the results, each with a step that links
 * it once made and, where needed, one that unlinks it before deletion. Windows of the flights part
 * reach these forms through static function hooks that are set and cleared here, while the
 * deletion dialogs hang on items of the main menu.
 */
#include "reports/forms/ResultatenStart.h"

#include <QPushButton>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresVlu2.h"
#include "flights/forms/VluchtenStart.h"
#include "pigeons/forms/DuivBest.h"
#include "platform/ui/Dialogs.h"
#include "reports/forms/PrDuDr.h"
#include "reports/forms/PrVerw.h"
#include "reports/forms/PrVlDr.h"
#include "reports/forms/PresDiagram.h"
#include "reports/forms/RaceSheet.h"

namespace reports {

namespace {

// A form made into its global instance, destroyed at the end; `koppel`
// connects it once it is made.
template <class T>
void Registreer(const char* naam, T*& globaal, std::function<void()> koppel = {}, std::function<void()> los = {}) {
    // The lambdas run later, so they hold the global pointer by reference and see its value at
    // that moment, but copy koppel and los, which are parameters that end with this call.
    core::RegistreerForm(
        QLatin1String(naam),
        [&globaal, koppel] {
            globaal = new T;
            if (koppel) koppel();
        },
        [&globaal, los] {
            // Unlinking comes first, so no hook is left set while the form is being deleted.
            if (los) los();
            delete globaal;
            globaal = nullptr;
        });
}

// A deletion dialog from its menu item, in the character set of the main window's font.
template <class T>
void MenuDialoog(const char* menuItem, T*& dialoog) {
    // Runs as a koppel step, after the dialog is made, because connect needs it as context object.
    // The font is set at each opening and so follows a later change in the main window.
    if (!fmHoofdScherm) return;
    if (QAction* mn = fmHoofdScherm->MenuItem(QLatin1String(menuItem)))
        QObject::connect(mn, &QAction::triggered, dialoog, [&dialoog] {
            ui::Guard([&dialoog] {
                dialoog->setFont(fmHoofdScherm->font());
                ui::ShowModal(dialoog);
            });
        });
}

}  // namespace

void RegistreerResultaatForms() {
    Registreer(
        "fmPrDuDr", fmPrDuDr,
        [] {
            TfmPresDf2::ToonAfdrukken = [] {
                if (fmPrDuDr) ui::ShowModal(fmPrDuDr);
            };
            TfmPresDf2::MaakRapport = [] {
                if (fmPresDf2) MaakDiagram(*fmPresDf2);
            };
            // "Diagram" of the pigeon window: the report of its bird at once.
            if (fmDuiven)
                QObject::connect(fmDuiven->bbGrafiek3, &QPushButton::clicked, fmPrDuDr,
                                 [] { ui::Guard([] { flights::ToonPrestatiesVanDuiven(37); }); });
        },
        [] {
            TfmPresDf2::ToonAfdrukken = nullptr;
            TfmPresDf2::MaakRapport = nullptr;
        });
    Registreer(
        "fmPrVlDr", fmPrVlDr,
        [] {
            // The sort order comes from the calling window and is set before the dialog is shown.
            TfmPresVlu2::ToonRapport = [](int sortering) {
                if (!fmPrVlDr) return;
                fmPrVlDr->SetSortering(sortering);
                ui::ShowModal(fmPrVlDr);
            };
        },
        [] { TfmPresVlu2::ToonRapport = nullptr; });
    Registreer("fmPrVerwDu", fmPrVerwDu, [] { MenuDialoog("vaneenduif1", fmPrVerwDu); });
    Registreer("fmPrVerwVl", fmPrVerwVl, [] { MenuDialoog("vaneenvlucht1", fmPrVerwVl); });
    Registreer("fmPrVerwDa", fmPrVerwDa, [] { MenuDialoog("opdatum1", fmPrVerwDa); });
    // Needs no link of its own, since ToonRaceSheet shows it before the sheet and does nothing
    // unless both forms exist.
    Registreer("fmRSheetKeuze", fmRSheetKeuze);
    Registreer(
        "fmRaceSheet", fmRaceSheet, [] { TfmPresOnd::ToonRaceSheet = [] { ToonRaceSheet(); }; },
        [] { TfmPresOnd::ToonRaceSheet = nullptr; });
}

}  // namespace reports
