#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QToolButton>

#include "contacts/forms/ContactenStart.h"
#include "core/Unit3.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "core/tests/QStringPrint.h"
#include "diary/forms/DagboekStart.h"
#include "diary/forms/DagboekVenster.h"
#include "pigeons/forms/DuivBestStart.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

// The program started in a Dutch start folder makes the diary and contact
// forms; the menu items, the tool buttons, the open entries of the main
// window and the pigeon form's diary page open them.
TEST(DagboekMenu, ItemsOpenTheirWindows) {
    pigeons::RegistreerForms();
    pigeons::RegistreerStamOnd2Forms();
    diary::RegistreerDagboekForms();
    contacts::RegistreerContactForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));

    const std::pair<const char*, const char*> items[] = {{"mnDagboek", "fmDagboek"},
                                                         {"mnCategorie", "fmCategorieOnderhoud"},
                                                         {"mnAdressen", "fmAdressen"},
                                                         {"mnAankopenVerkopen", "fmVerkopen"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrOk); });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    for (const auto& [knop, vorm] : {std::pair{"toolbutDagboek", "fmDagboek"}, std::pair{"toolbutAdressen", "fmAdressen"}}) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrOk); });
        emit fmHoofdScherm->ToolButton(knop)->clicked();
        ASSERT_EQ(script.Log().size(), 1u) << knop;
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    // A double click on an open entry opens the diary on that entry.
    db::Dataset& diary = core::DM->tbDiary4;
    if (!diary.Active()) diary.Open();
    diary.Insert();
    diary.FieldByName("DagboekDatum").SetAsDate(QDate(2001, 2, 3));
    diary.FieldByName("DagVolgnummer").SetAsInteger(1);
    diary.FieldByName("Handeling").SetAsString("oud en open");
    diary.FieldByName("Status").SetAsInteger(0);
    diary.Post();
    core::DM->tbDiary5.Refresh();
    core::DM->tbDiary5.First();
    script.Clear();
    QString huidig;
    script.OnModal("fmDagboek", [&](QDialog*) {
        huidig = core::DM->tbDiary.FieldByName("Handeling").AsString();
        return int(ui::mrOk);
    });
    emit fmHoofdScherm->findChild<ui::DBGrid*>("dbgridDagboek")->RecordDoubleClicked();
    EXPECT_EQ(huidig, "oud en open");
    // The pigeon form's diary page has its hook.
    EXPECT_TRUE(bool(TfmStamOnd2::ToonDagboek));

    core::StopVuda();
    EXPECT_EQ(fmDagboek, nullptr);
}
