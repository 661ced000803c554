/*
 * Starts the program with four sets of forms registered, fires nine breeding menu items and one
 * tool button, and checks that each opens the window expected of it. A ui::Script stands in for
 * the user: it answers a modal window by name with OK and logs what was shown, so trigger() comes
 * back and the log can be read straight after. The last step stops the program and looks at a
 * global form pointer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QToolButton>

#include "breeding/forms/KopKwk.h"
#include "breeding/forms/KweekStart.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "pedigree/forms/SchermStamStart.h"
#include "pigeons/forms/DuivBestStart.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the breeding forms; the
// menu items and the tool button open them, and the end destroys them.
TEST(KweekMenu, ItemsOpenTheirWindows) {
    pigeons::RegistreerForms();
    pigeons::RegistreerStamOnd2Forms();
    pedigree::RegistreerForms();
    breeding::RegistreerKweekForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));

    const std::pair<const char*, const char*> items[] = {{"mnBepalenKoppelDatum", "fmBepalingKoppeldatum"},
                                                         {"Koppels_Kweek", "fmKoppelsKweek"},
                                                         {"Onderhoudkweek1", "fmKweekOnd"},
                                                         {"mnInvoerJongen", "fmInvoerJongen"},
                                                         {"ZoekenJong", "fmZoekJong"},
                                                         {"mnCopieerKweekjaar", "fmCopyKweekjaar"},
                                                         {"Koppellijst", "fmKoppelLijst"},
                                                         {"KweekPerRonde", "fmKweekRonde"},
                                                         {"Koppelkaartjes", "fmKoppelkaartjes"}};
    for (const auto& [item, vorm] : items) {
        // The log is emptied before each item, so that the count of one below speaks of this
        // item's window alone. The answer is set again afterwards, under the name of the window
        // that this item should open.
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrOk); });
        fmHoofdScherm->MenuItem(item)->trigger();
        // This is an ASSERT because the next lines read entry 0, which does not exist when no
        // window came up.
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    script.Clear();
    script.OnModal("fmKoppelsKweek", [](QDialog*) { return int(ui::mrOk); });
    emit fmHoofdScherm->ToolButton("toolbutKweek")->clicked();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "fmKoppelsKweek");

    core::StopVuda();
    // Destroying the form is not enough: its global pointer has to be null again as well.
    EXPECT_EQ(fmKoppelsKweek, nullptr);
}
