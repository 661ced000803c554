#include <gtest/gtest.h>

#include <QDialog>

#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"

TEST(Dialogs, ScriptRecordsMessagesAndGivesQueuedAnswers) {
    ui::Script script;
    script.Answer(ui::mrNo);
    EXPECT_FALSE(ui::Ask("Doorgaan?"));
    EXPECT_TRUE(ui::Ask("Nog eens?"));  // no queued answer: the first button, Yes
    ui::Warning("Deze duif is een duivin!");
    ASSERT_EQ(script.Messages().size(), 3u);
    EXPECT_EQ(script.Messages()[2].caption, "Veldrinax");
    EXPECT_EQ(script.Messages()[2].icon, ui::Icon::Stop);
}

TEST(Dialogs, GuardSwallowsAbortAndShowsOtherErrors) {
    ui::Script script;
    ui::Guard([] { db::Abort(); });
    EXPECT_TRUE(script.Log().empty());
    ui::Guard([] { throw db::DbError(db::KeyViolation, "Sleutel bestaat al", "Duiven.db"); });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Sleutel bestaat al");
}

TEST(Dialogs, ModalHandlerIsMatchedByFormName) {
    ui::Script script;
    QDialog a, b;
    a.setObjectName("fmA");
    b.setObjectName("fmB");
    script.OnModal("fmB", [](QDialog*) { return int(ui::mrOk); });
    EXPECT_EQ(ui::ShowModal(&a), ui::mrCancel);
    EXPECT_EQ(ui::ShowModal(&b), ui::mrOk);
    EXPECT_EQ(script.Log()[0].text, "fmA");
}
