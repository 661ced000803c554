/*
 * Takes the whole program from start to stop in a temporary folder, with one bird stored through
 * the shared data module in between. The window is opened twice, and a scripted dialog handler
 * reads its count each time. After the stop, both global form pointers must be null.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/DuivBestStart.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/ui/Dialogs.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "testsupport/TempFolder.h"

// The program's start makes the pigeon forms, its menu and tool button open
// the pigeon file window prepared, and its end destroys them.
TEST(DuivBestStart, MenuAndToolButtonOpenThePreparedPigeonFileWindow) {
    testsupport::TempFolder folder;
    ui::Script script;
    // Has to come before the start, which makes the forms registered here.
    pigeons::RegistreerForms();
    ASSERT_TRUE(StartInNederlandseMap(folder));
    ASSERT_NE(fmDuiven, nullptr);
    ASSERT_NE(fmZoekRing, nullptr);
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());  // the first paint opened every table
    core::DM->tbDuiven.Insert();
    core::DM->tbDuiven.FieldByName("DuifJaar").SetAsInteger(2024);
    core::DM->tbDuiven.FieldByName("DuifRing").SetAsString("1234567");
    core::DM->tbDuiven.Post();

    QStringList status;
    // Each opening appends one text, so the two-item list below also proves that both routes
    // reached the window.
    auto kijk = [&status](QDialog*) {
        status << fmDuiven->StatusTekst(0);
        return 0;
    };
    // Set before the trigger, because the handler runs while the window is open and trigger() is
    // still busy.
    script.OnModal("fmDuiven", kijk);
    fmHoofdScherm->MenuItem("mnDuiven")->trigger();
    script.OnModal("fmDuiven", kijk);
    fmHoofdScherm->ToolButton("toolbutDuiven")->click();
    EXPECT_EQ(status, QStringList({"Aantal duiven: 1", "Aantal duiven: 1"}));
    EXPECT_TRUE(script.Messages().empty());

    core::StopVuda();
    EXPECT_EQ(fmDuiven, nullptr);
    EXPECT_EQ(fmZoekRing, nullptr);
}
