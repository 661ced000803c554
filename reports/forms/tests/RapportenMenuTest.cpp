/*
 * Starts the whole program in a temporary folder and checks that two menu items and a button of
 * the results-per-pigeon window each open their own report form. The forms are registered first,
 * made by the start and destroyed by the stop. The script answers the modal forms and logs them,
 * so the log tells which one opened.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/VluchtenStart.h"
#include "pigeons/forms/DuivBestStart.h"
#include "platform/ui/Dialogs.h"
#include "reports/forms/PrBstDf.h"
#include "reports/forms/PresBest.h"
#include "reports/forms/PresLfh.h"
#include "reports/forms/RapportenStart.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the report forms; the
// results menu and the results-per-pigeon window open them.
TEST(RapportenMenu, ItemsAndButtonsOpenTheirWindows) {
    // Registration comes before the start, because the start makes the forms that are registered
    // by then.
    pigeons::RegistreerForms();
    flights::RegistreerVluchtenForms();
    reports::RegistreerRapportForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    ASSERT_NE(fmPresBeste, nullptr);
    ASSERT_NE(fmPrBstDf, nullptr);
    ASSERT_NE(fmPresLiefhebberOverzicht, nullptr);

    const std::pair<const char*, const char*> items[] = {{"PresBesteDuiven", "fmPrBstDf"},
                                                         {"mnKopPrijzen", "fmPresLiefhebberOverzicht"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrOk); });
        fmHoofdScherm->MenuItem(item)->trigger();
        // Exactly one window may open; the check also guards the reads of entry 0 below.
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
        EXPECT_EQ(script.Log()[0].text, vorm);
    }

    ASSERT_NE(fmPresDf2, nullptr);
    script.Clear();
    script.OnModal("fmPresBeste", [](QDialog*) { return int(ui::mrOk); });
    // Emits the signal itself, so the results window need not be shown.
    emit fmPresDf2->btBestePrests->clicked();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "fmPresBeste");

    core::StopVuda();
    EXPECT_EQ(fmPresBeste, nullptr);
    EXPECT_EQ(fmPrBstDf, nullptr);
    EXPECT_EQ(fmPresLiefhebberOverzicht, nullptr);
    // The hook is static and outlives the forms, so the stop has to clear it along with the form
    // pointers.
    EXPECT_FALSE(TfmPresDf2::ToonBestePrestaties);
}
