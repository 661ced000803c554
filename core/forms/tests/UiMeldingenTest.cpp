/*
 * Checks that messages raised through core's own calls arrive at the dialog service with their
 * text, caption, icon and buttons, and that the scripted answer travels back to the caller.
 */
#include <gtest/gtest.h>

#include "core/forms/UiMeldingen.h"
#include "platform/ui/Dialogs.h"

TEST(UiMeldingen, MessagesOfTheLogicLibraryReachTheDialogService) {
    ui::Script script;
    core::InstallUiMeldingen();
    script.Answer(ui::mrNo);
    EXPECT_EQ(core::MessageBox("Verwijderen?", "Duif", core::Icoon::Vraag, core::KnopJa | core::KnopNee), core::mrNo);
    core::ToonWaarschuwing("Ongeldige datum");
    core::ShowMessage("Gereed");
    const auto shown = script.Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Verwijderen?");
    EXPECT_EQ(shown[0].caption, "Duif");
    EXPECT_EQ(shown[0].icon, ui::Icon::Question);
    EXPECT_EQ(shown[0].buttons, ui::BtnYes | ui::BtnNo);
    EXPECT_EQ(shown[1].caption, "Veldrinax");
    EXPECT_EQ(shown[1].icon, ui::Icon::Stop);
    EXPECT_EQ(shown[2].text, "Gereed");
    // The installed handler is shared by the whole process, so it is taken off before another test
    // runs.
    core::SetMeldingen(nullptr);
}
