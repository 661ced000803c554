#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

struct Birds : ::testing::Test {
    testsupport::TempFolder folder;
    db::Dataset ds{"tbBirds"};
    db::DataSource src{&ds};
    void SetUp() override {
        db::TableDef d;
        d.fileName = "Birds.db";
        d.fields = {db::TextField("Ring", 7), db::TextField("Naam", 20), db::FloatField("Bedrag")};
        d.primaryKey = {"Ring"};
        db::TableFile::Create(folder.Path(), d);
        ds.SetDatabaseName(folder.Path());
        ds.SetTableName("Birds.db");
        ds.Open();
        for (int i = 1; i <= 40; ++i) {
            ds.Insert();
            ds.FieldByName("Ring").SetAsString(QString("%1").arg(i, 3, 10, QChar('0')));
            ds.FieldByName("Naam").SetAsString(QString("Duif %1").arg(i));
            ds.Post();
        }
        ds.First();
    }
};

}  // namespace

TEST_F(Birds, EditShowsTheCurrentRecordAndWritesWhatIsTyped) {
    ui::DBEdit edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Naam");
    EXPECT_EQ(edit.text(), "Duif 1");
    ds.Next();
    EXPECT_EQ(edit.text(), "Duif 2");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "Blauw");
    EXPECT_EQ(ds.State(), db::DsState::Edit);
    ds.Post();  // the pending text is written first
    EXPECT_EQ(ds.FieldByName("Naam").AsString(), "Blauw");
    EXPECT_EQ(edit.maxLength(), 20);
}

TEST_F(Birds, InvalidTypedValueIsReportedAndTheRecordStaysInEdit) {
    ui::Script script;
    ui::DBEdit edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Bedrag");
    QTest::keyClicks(&edit, "abc");
    edit.UpdateField();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(ds.State(), db::DsState::Edit);
    ds.Cancel();
}

TEST_F(Birds, GridFollowsTheCursorAndOneWheelNotchMovesOneRecord) {
    ui::DBGrid grid;
    grid.resize(400, 300);
    grid.SetDataSource(&src);
    grid.AddColumn("Ring", "Ring");
    grid.AddColumn("Naam", "Naam");
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 40);
    EXPECT_EQ(grid.model()->index(2, 1).data().toString(), "Duif 3");
    QWheelEvent down(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    ds.Last();
    EXPECT_EQ(grid.currentIndex().row(), 39);
    // A click moves the cursor.
    grid.scrollToTop();
    const QRect r = grid.visualRect(grid.model()->index(3, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(ds.FieldByName("Ring").AsString(), "004");
}

TEST_F(Birds, DisabledSourceKeepsControlsStill) {
    ui::DBEdit edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Naam");
    src.SetEnabled(false);
    ds.Last();
    EXPECT_EQ(edit.text(), "Duif 1");
    src.SetEnabled(true);
    EXPECT_EQ(edit.text(), "Duif 40");
}

TEST_F(Birds, EditWithAnEditMaskShowsTheLiteralsAndStoresTheDigits) {
    ds.FieldByName("Ring").editMask = "99\\:99\\:9;0;_";
    ui::DBEdit edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Ring");
    EXPECT_EQ(edit.displayText(), "00:1_:_");
    edit.setFocus();
    edit.setCursorPosition(0);
    edit.selectAll();
    QTest::keyClicks(&edit, "12345");
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Ring").AsString(), "12345");
    EXPECT_EQ(edit.displayText(), "12:34:5");
}

TEST_F(Birds, TypingCanBeLimitedBelowTheFieldsWidth) {
    ui::DBEdit edit;
    edit.SetDataSource(&src);
    edit.SetDataField("Naam");
    edit.SetMaxTyped(6);
    EXPECT_EQ(edit.maxLength(), 6);
    ds.Next();
    EXPECT_EQ(edit.maxLength(), 6);
}

TEST_F(Birds, AGridReportsARowItCannotReadInsteadOfShowingItBlank) {
    ui::Script script;
    ds.Close();
    ds.AddCalcField("Status", db::FieldType::Text, 10);
    bool locked = false;
    ds.OnCalcFields = [&locked](db::Dataset& d) {
        if (locked) throw db::DbError(db::LockError, "Tabel is vergrendeld door een ander programma: Birds.db");
        d.FieldByName("Status").SetAsString("Vrij");
    };
    ds.Open();
    ui::DBGrid grid;
    grid.SetDataSource(&src);
    grid.AddColumn("Ring", "Ring");
    grid.AddColumn("Status", "Status");
    EXPECT_EQ(grid.model()->index(5, 1).data().toString(), "Vrij");
    locked = true;
    grid.Model().Reset();
    EXPECT_EQ(grid.model()->index(5, 1).data().toString(), "");
    EXPECT_EQ(grid.model()->index(6, 1).data().toString(), "");
    QApplication::processEvents();
    ASSERT_EQ(script.Messages().size(), 1u);  // once, not per cell
    EXPECT_TRUE(script.Messages().front().text.contains("vergrendeld"));
}
