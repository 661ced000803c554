/*
 * Starts the program in a temporary folder and triggers three main menu items, with scripted
 * handlers standing in for the user at each modal window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/Schema.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/CalculatorsStart.h"
#include "flights/forms/Velocity.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "testsupport/TempFolder.h"

// The main menu opens a fresh speed calculation and arrival estimate each
// time, and the velocity calculator with its fields emptied.
TEST(CalculatorsStart, MenuItemsOpenTheCalculators) {
    testsupport::TempFolder folder;
    ui::Script script;
    // Registration comes before the start, which makes the registered forms; the velocity
    // calculator exists from then on.
    flights::RegistreerCalculatorForms();
    ASSERT_TRUE(StartInNederlandseMap(folder));
    ASSERT_NE(fmVelocityCalc, nullptr);

    QStringList getoond;
    // Notes name and title of each window opened, so one comparison at the end checks which came
    // and in what order.
    auto kijk = [&getoond](QDialog* d) {
        getoond << d->objectName() + "|" + d->windowTitle();
        return 0;
    };
    script.OnModal("fmSnelheid", kijk);
    fmHoofdScherm->MenuItem("Snelheidsberekening1")->trigger();
    script.OnModal("fmSchattingAankomst", kijk);
    fmHoofdScherm->MenuItem("Schattingaankomsttijd1")->trigger();

    // Filled in beforehand, so that empty fields inside the handler prove that opening the window
    // cleared them.
    fmVelocityCalc->edMiles->setText("12");
    fmVelocityCalc->edVelocity->setText("1,0000");
    script.OnModal("fmVelocityCalc", [&](QDialog* d) {
        kijk(d);
        EXPECT_TRUE(fmVelocityCalc->edMiles->text().isEmpty());
        EXPECT_TRUE(fmVelocityCalc->edVelocity->text().isEmpty());
        return 0;
    });
    fmHoofdScherm->MenuItem("mnVelocityCalc")->trigger();
    EXPECT_EQ(getoond, QStringList({"fmSnelheid|Snelheidsberekening", "fmSchattingAankomst|Schatting aankomsttijd",
                                    "fmVelocityCalc|Velocity Calculator"}));
    EXPECT_TRUE(script.Messages().empty());

    // Stopping the program destroys the registered form and resets its global pointer.
    core::StopVuda();
    EXPECT_EQ(fmVelocityCalc, nullptr);
}
