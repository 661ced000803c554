#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>

#include "core/forms/Opstart.h"
#include "core/forms/Preview.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "pedigree/forms/PrevNot.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/forms/SchermStamStart.h"
#include "pedigree/forms/UitwSchr.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/DuivBestStart.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder: the main menu's series and
// exchange items open their windows, the pedigree screen's print menu is on,
// the pigeon file window draws the pedigree card and the preview's notes
// button opens the notes window.
TEST(StamboomMenu, ItemsAndHooksReachTheirForms) {
    pigeons::RegistreerForms();
    pedigree::RegistreerForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    ASSERT_NE(fmExportDialoog, nullptr);
    ASSERT_NE(fmPreviewNotities, nullptr);

    const std::pair<const char*, const char*> items[] = {
        {"mnSerieStambomen", "fmSerieStambomen"}, {"StamNaarDisk", "fmUitwSchr"}, {"StamVanDisk", "fmUitwLezen"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrCancel); });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].text, vorm);
    }

    FrmSchermStam->SetMode(TFrmSchermStam::Modus::Duivenlijst);
    EXPECT_TRUE(FrmSchermStam->BBPrint->isEnabled());
    ASSERT_NE(fmDuiven, nullptr);
    EXPECT_TRUE(bool(fmDuiven->tekenStamkaart));
    script.Clear();
    script.OnModal("fmPreviewNotities", [](QDialog*) { return 0; });
    fmPreview->bbNotities->click();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "fmPreviewNotities");

    core::StopVuda();
    EXPECT_EQ(fmExportDialoog, nullptr);
    EXPECT_EQ(FrmSchermStam, nullptr);
}
