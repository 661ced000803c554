#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

struct Birds : ::testing::Test {
    testsupport::TempFolder folder;
    db::Dataset ds{"tbBirds"};
    db::DataSource src{&ds};
    db::TableDef d;
    void SetUp() override {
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

// A work table made anew under a grid that stays bound, then filled in one
// transaction with the controls still: the grid and a later walk both show
// the new rows, each in its own place.
TEST_F(Birds, TableMadeAnewUnderABoundGridIsShownAndWalkedRowByRow) {
    ui::DBGrid grid;
    grid.resize(400, 300);
    grid.SetDataSource(&src);
    grid.AddColumn("Ring", "Ring");
    grid.AddColumn("Naam", "Naam");
    grid.show();
    QApplication::processEvents();
    ds.MoveBy(5);
    for (int ronde = 1; ronde <= 2; ++ronde) {
        ds.Close();
        db::TableFile::Create(folder.Path(), d);
        ds.Open();
        {
            db::ControlsDisabledGuard stil(ds);
            db::Transaction tx({&ds});
            for (int i = 1; i <= 30; ++i) {
                ds.Append();
                ds.FieldByName("Ring").SetAsString(QString("%1").arg(i, 3, 10, QChar('0')));
                ds.FieldByName("Naam").SetAsString(QString("Ronde %1 duif %2").arg(ronde).arg(i));
                ds.Post();
            }
            tx.Commit();
        }
        ds.First();
        grid.repaint();
        QApplication::processEvents();
        EXPECT_EQ(grid.model()->rowCount(), 30);
        EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QString("Ronde %1 duif 2").arg(ronde));
        QStringList gelopen, verwacht;
        {
            db::ControlsDisabledGuard stil(ds);
            for (ds.First(); !ds.Eof(); ds.Next()) gelopen << ds.FieldByName("Naam").AsString();
        }
        for (int i = 1; i <= 30; ++i) verwacht << QString("Ronde %1 duif %2").arg(ronde).arg(i);
        EXPECT_EQ(gelopen, verwacht) << "round " << ronde;
        ds.MoveBy(3);
        QApplication::processEvents();
    }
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

// A record being inserted is a row of its own at the cursor's place: the
// rows around it keep showing their records, and it is typed in place.
TEST_F(Birds, GridShowsTheInsertedRecordAsARowOfItsOwn) {
    ui::DBGrid grid;
    grid.resize(400, 300);
    grid.SetDataSource(&src);
    grid.AddColumn("Ring", "Ring");
    grid.AddColumn("Naam", "Naam");
    grid.SetEditable(true);
    grid.show();
    auto& model = grid.Model();
    auto cel = [&model](int rij, int kolom) { return model.index(rij, kolom).data().toString(); };
    ds.SetRecNo(3);
    ds.Insert();
    ASSERT_EQ(model.rowCount(), 41);
    const int nieuw = model.CurrentRow();
    EXPECT_EQ(nieuw, 2);
    EXPECT_EQ(grid.currentIndex().row(), nieuw);
    EXPECT_EQ(cel(nieuw - 1, 1), "Duif 2");
    EXPECT_EQ(cel(nieuw, 0), "");
    EXPECT_EQ(cel(nieuw + 1, 1), "Duif 3");
    EXPECT_EQ(cel(40, 1), "Duif 40");

    EXPECT_TRUE(model.setData(model.index(nieuw, 0), "002a", Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(nieuw, 1), "Nieuw", Qt::EditRole));
    EXPECT_EQ(ds.State(), db::DsState::Insert);
    EXPECT_EQ(cel(nieuw, 1), "Nieuw");
    ds.Post();
    // Stored: one row more, each record once, in key order.
    ASSERT_EQ(model.rowCount(), 41);
    EXPECT_EQ(cel(1, 0), "002");
    EXPECT_EQ(cel(2, 0), "002a");
    EXPECT_EQ(cel(3, 0), "003");
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // A cancelled insert leaves no row behind.
    ds.Insert();
    EXPECT_EQ(model.rowCount(), 42);
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 41);
    EXPECT_EQ(cel(2, 1), "Nieuw");

    // Into an empty table.
    while (!ds.IsEmpty()) ds.Delete();
    ds.Insert();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.CurrentRow(), 0);
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 0);
}

// A field with an edit mask shows its text through the mask, and a typed
// cell stores the mask's value.
TEST_F(Birds, GridShowsAndTakesAMaskedFieldThroughItsMask) {
    ds.FieldByName("Naam").editMask = "99\\:99\\:99\\,9;0;_";
    ds.Edit();
    ds.FieldByName("Naam").SetAsString("5105300");
    ds.Post();
    ui::DBGrid grid;
    grid.SetDataSource(&src);
    grid.AddColumn("Naam", "Naam");
    grid.SetEditable(true);
    auto& model = grid.Model();
    EXPECT_EQ(model.index(0, 0).data().toString(), "51:05:30,0");
    EXPECT_TRUE(model.setData(model.index(1, 0), "47:54:12,3", Qt::EditRole));
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Naam").AsString(), "4754123");
    EXPECT_EQ(model.index(1, 0).data().toString(), "47:54:12,3");
}

// Every column is at least as wide as its title and the values it shows in
// the grid's font, also when its set width is smaller; a date column fits a
// whole date.
TEST(DBGridWidths, ColumnsFitTitleAndValues) {
    testsupport::TempFolder folder;
    db::TableDef d;
    d.fileName = "Vluchten.db";
    d.fields = {db::TextField("Code", 4), db::DateField("Datum"), db::TextField("Losplaats", 30)};
    d.primaryKey = {"Code"};
    db::TableFile::Create(folder.Path(), d);
    db::Dataset ds{"tbVluchten"};
    ds.SetDatabaseName(folder.Path());
    ds.SetTableName("Vluchten.db");
    ds.Open();
    ds.FieldByName("Datum").displayFormat = "dd-mm-yyyy";
    ds.Insert();
    ds.FieldByName("Code").SetAsString("A");
    ds.FieldByName("Datum").SetAsDate(QDate(2022, 5, 15));
    ds.FieldByName("Losplaats").SetAsString("Chateauroux-les-Alpes");
    ds.Post();
    db::DataSource src{&ds};
    ui::DBGrid grid;
    grid.setFont(QFont("Liberation Sans", 12));
    grid.SetDataSource(&src);
    grid.Model().SetColumns({{"Code", "Vluchtcode", 20}, {"Datum", "Datum", 20}, {"Losplaats", "Losplaats", 30}});
    const QFontMetrics fm(grid.font());
    for (int c = 0; c < 3; ++c) {
        const QString titel = grid.Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString waarde = grid.Model().index(0, c).data().toString();
        EXPECT_GE(grid.columnWidth(c), fm.horizontalAdvance(titel)) << titel.toStdString();
        EXPECT_GE(grid.columnWidth(c), fm.horizontalAdvance(waarde)) << waarde.toStdString();
    }
    EXPECT_EQ(grid.Model().index(0, 1).data().toString(), "15-05-2022");
    // A column wider than it needs keeps its set width.
    grid.Model().SetColumns({{"Code", "C", 300}});
    EXPECT_EQ(grid.columnWidth(0), 300);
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

namespace {

// One record with a whole number and a fractional one, each shown in a
// format of its own.
struct Getallen : ::testing::Test {
    testsupport::TempFolder folder;
    db::Dataset ds{"tbGetallen"};
    db::DataSource src{&ds};
    void SetUp() override {
        db::TableDef d;
        d.fileName = "Getallen.db";
        d.fields = {db::TextField("Sleutel", 4), db::IntField("Heel"), db::FloatField("Deel")};
        d.primaryKey = {"Sleutel"};
        db::TableFile::Create(folder.Path(), d);
        ds.SetDatabaseName(folder.Path());
        ds.SetTableName("Getallen.db");
        ds.Open();
        ds.Insert();
        ds.FieldByName("Sleutel").SetAsString("A");
        ds.Post();
    }
};

}  // namespace

// While its record is edited, a number shows as it did before as long as
// that text reads back as the same value: a clock minute 9 in "00" stays
// "09". A format that would write another value back (an empty zero, a
// rounding, other characters) gives way to the plain value, and an edit
// format always leads.
TEST_F(Getallen, ANumberBeingEditedKeepsTheTextItShowsWhereThatReadsBackAsTheSameValue) {
    const QString komma(text::GetFormatSettings().decimalSeparator);
    struct Geval {
        const char* veld;
        const char* formaat;
        const char* bewerk;
        QVariant waarde;
        QString getoond, bewerkt;
    };
    const Geval gevallen[] = {
        {"Heel", "00", "", 9, "09", "09"},
        {"Heel", "00", "", 0, "00", "00"},
        {"Heel", "00", "", 17, "17", "17"},
        {"Heel", "00", "", QVariant(), "", ""},
        {"Heel", "####", "", 0, "", "0"},  // "" would store no value
        {"Heel", "####", "", 12, "12", "12"},
        {"Deel", "###0.000", "", 12.3456, "12" + komma + "346", "12" + komma + "3456"},  // the rounding would store 12.346
        {"Deel", "00:00:00", "", 93015.0, "09:30:15", "93015"},
        {"Deel", "####0.00;;#", "####0.00", 0.0, "", "0" + komma + "00"},
        {"Deel", "#0.0", "", 7.5, "7" + komma + "5", "7" + komma + "5"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(std::string(g.veld) + " " + g.formaat + " " + g.waarde.toString().toStdString());
        db::Field& veld = ds.FieldByName(g.veld);
        veld.displayFormat = g.formaat;
        veld.editFormat = g.bewerk;
        ds.Edit();
        veld.SetValue(g.waarde);
        ds.Post();
        ui::DBEdit edit;
        edit.SetDataSource(&src);
        edit.SetDataField(g.veld);
        EXPECT_EQ(edit.text(), g.getoond);
        ds.Edit();
        EXPECT_EQ(edit.text(), g.bewerkt);
        ds.Cancel();
        EXPECT_EQ(edit.text(), g.getoond);
    }
}
