/*
 * Starts the whole program on a Dutch start folder and works its menu as a user would. A script
 * answers each modal form with Cancel and logs what was shown, so the log tells which form an item
 * opened. The two form pointers must be set after the start and null again after the stop.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "flights/forms/VluchtenStart.h"
#include "imports/forms/ImportenStart.h"
#include "imports/forms/PrDskBel1.h"
#include "imports/forms/SelLid.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the Bricon form and the
// breeder pick list; the results menu's items open the import forms.
TEST(ImportenMenu, ItemsOpenTheirImportForms) {
    flights::RegistreerVluchtenForms();
    imports::RegistreerImportForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    ASSERT_NE(fmPrDskBel1, nullptr);
    ASSERT_NE(fmSelLid, nullptr);

    // Two items may lead to one form: both mnPrestDiskNl and mnPrestCloudNl expect fmPresDiskNL.
    const std::pair<const char*, const char*> items[] = {
        {"mnToevoegenBricon", "fmPrDskBel1"}, {"mnPrestDiskNl", "fmPresDiskNL"},  {"mnPrestCloudNl", "fmPresDiskNL"},
        {"mnTessarionDisk", "fmPresDisk"},    {"mnLeistungPR4_FR", "fmPresDisk"}, {"mnPrFlugDisk", "fmPresDiskDu2"},
        {"mnDV_Disk", "fmPresDiskDu3"},
    };
    for (const auto& [item, vorm] : items) {
        // Without this the log would still hold the previous item's form and the count of one
        // would fail.
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrCancel); });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form) << item;
        EXPECT_EQ(script.Log()[0].text, vorm) << item;
    }
    core::StopVuda();
    EXPECT_EQ(fmPrDskBel1, nullptr);
    EXPECT_EQ(fmSelLid, nullptr);
}
