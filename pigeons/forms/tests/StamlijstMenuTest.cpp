/*
 * Runs the program's startup in a temporary folder, fires four menu items and checks that each
 * opens one modal form whose title equals the item's text. Registering the forms comes before the
 * start, and stopping the program at the end must leave the checked form pointers null.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QSignalSpy>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/FotoSelect.h"
#include "pigeons/forms/RasOnd.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "pigeons/forms/StamToevoegen.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the registered forms;
// the master-list items of its menu open their lists.
TEST(StamlijstMenu, EachItemOpensItsList) {
    pigeons::RegistreerStamOnd2Forms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    for (QObject* vorm : std::initializer_list<QObject*>{fmStamOnd2, fmDuifFoto, fmFotoSelect, fmRasOnd, fmToevoegenKleur,
                                                         fmToevoegenRas, fmToevoegenAdres, fmToevoegenLand, fmToevoegenDuifcode})
        EXPECT_NE(vorm, nullptr);

    const std::pair<const char*, const char*> items[] = {
        {"Landen", "fmLandenOnd"}, {"mnRassen", "fmRasOnd"}, {"Duifkleuren", "fmKleurOnd"}, {"Duifcodes", "fmDuifcodesOnd"}};
    for (const auto& [item, vorm] : items) {
        // Emptying the log for each item makes a size of 1 below mean that this one trigger opened
        // exactly one thing.
        script.Clear();
        QString getoond;
        // The title is copied while the dialog is up, because the comparison comes only after the
        // trigger has returned.
        script.OnModal(vorm, [&getoond](QDialog* d) {
            getoond = d->windowTitle();
            return ui::mrOk;
        });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
        EXPECT_EQ(script.Log()[0].text, vorm);
        // Qt menu texts mark the shortcut letter with '&', which a window title lacks.
        EXPECT_EQ(getoond, fmHoofdScherm->MenuItem(item)->text().remove('&'));
    }
    core::StopVuda();
    EXPECT_EQ(fmStamOnd2, nullptr);
    EXPECT_EQ(fmRasOnd, nullptr);
}
