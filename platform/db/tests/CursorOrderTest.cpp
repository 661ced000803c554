// Short cases of the cursor's view that once went wrong: changes placed
// in the view while other changes waited, texts beyond the first 65,536
// code points, MoveBy at the end, a search under a filter of the program's
// own code, and a table file that carries SQL of its own.

#include "DbFixture.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"

namespace {

struct CursorOrder : DbFixture {
    static QStringList Years(db::Dataset& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("Jaar").AsString();
        return out;
    }
};

}  // namespace

// A bird posted and a key edited in one transaction, both waiting to be
// placed: the walk is in key order.
TEST_F(CursorOrder, AKeyEditWhileAPostWaitsIsPlacedInOrder) {
    auto ds = OpenBirds();
    for (const char* ring : {"10", "20", "30", "40"}) Add(*ds, 2021, "NL", ring);
    db::Transaction tx({ds.get()});
    Add(*ds, 2021, "NL", "15");
    ASSERT_TRUE(ds->FindKey({2021, "NL", "30"}));
    ds->Edit();
    ds->FieldByName("Ring").SetAsString("05");
    ds->Post();
    EXPECT_EQ(Rings(*ds), QStringList({"05", "10", "15", "20", "40"}));
    tx.Commit();
    EXPECT_EQ(Rings(*ds), QStringList({"05", "10", "15", "20", "40"}));
}

// A search of a cursor whose own post waits finds another cursor's new row;
// the next record is the one after it.
TEST_F(CursorOrder, ARowOfAnotherCursorFoundWhileAPostWaitsIsFollowedByTheNextOne) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    for (const char* ring : {"10", "20", "30", "40"}) Add(*a, 2021, "NL", ring);
    db::Transaction tx({a.get()});
    Add(*a, 2021, "NL", "15");
    Add(*b, 2021, "NL", "25");
    ASSERT_TRUE(a->FindKey({2021, "NL", "25"}));
    EXPECT_EQ(a->FieldByName("Ring").AsString(), "25");
    a->Next();
    EXPECT_EQ(a->FieldByName("Ring").AsString(), "30");
    EXPECT_EQ(Rings(*a), QStringList({"10", "15", "20", "25", "30", "40"}));
}

// A cursor catches up on several changes of another cursor at once.
TEST_F(CursorOrder, ACursorThatCatchesUpOnSeveralChangesKeepsItsOrder) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    Add(*a, 2019, "NL", "1");
    Add(*a, 2021, "NL", "2");
    Add(*a, 2022, "NL", "3");
    b->First();
    Add(*a, 2023, "NL", "4");
    ASSERT_TRUE(a->FindKey({2021, "NL", "2"}));
    a->Edit();
    a->FieldByName("Jaar").SetAsInteger(2023);
    a->Post();
    EXPECT_EQ(Years(*b), QStringList({"2019", "2022", "2023", "2023"}));

    // On another index: a row deleted by the other cursor while an earlier
    // added one waits to be placed.
    auto byDad = OpenBirds("OpDad");
    for (const char* ring : {"5", "6", "7"}) Add(*a, 2020, "NL", ring, {}, ring);
    byDad->First();
    Add(*a, 2020, "NL", "8", {}, "0");
    ASSERT_TRUE(a->FindKey({2020, "NL", "6"}));
    a->Delete();
    QStringList dads;
    for (byDad->First(); !byDad->Eof(); byDad->Next()) dads << byDad->FieldByName("Dad").AsString();
    EXPECT_EQ(dads, QStringList({"", "", "", "", "0", "5", "7"}));
}

// The file orders texts by code point: U+FF21 before U+1F600, which UTF-16
// code units would put the other way round (D83D < FF21).
TEST_F(CursorOrder, TextsBeyondTheFirstPlaneOrderAsTheFileOrdersThem) {
    auto ds = OpenBirds();
    const QString zwolle = "Zwolle", arras = u8"Ａrras", lach = u8"😀x";
    db::Transaction tx({ds.get()});
    for (const QString& ring : {lach, zwolle, arras}) Add(*ds, 2021, "NL", ring);
    EXPECT_EQ(Rings(*ds), QStringList({zwolle, arras, lach}));
    ds->FindNearest({2021, "NL", QString(u8"😀")});
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), lach);
    ds->FindNearest({2021, "NL", QString(u8"Ａ")});
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), arras);
}

TEST_F(CursorOrder, MoveBySetsEofOnlyWhenItCouldNotGoTheWholeWay) {
    auto ds = OpenBirds();
    for (const char* ring : {"1", "2", "3", "4", "5"}) Add(*ds, 2021, "NL", ring);
    // Every second bird: 1, 3 and 5, then the step past the last sets Eof.
    QStringList read;
    for (ds->First(); !ds->Eof(); ds->MoveBy(2)) read << ds->FieldByName("Ring").AsString();
    EXPECT_EQ(read, QStringList({"1", "3", "5"}));
    // And backward from the last: 5, 3, 1.
    read.clear();
    for (ds->Last(); !ds->Bof(); ds->MoveBy(-2)) read << ds->FieldByName("Ring").AsString();
    EXPECT_EQ(read, QStringList({"5", "3", "1"}));
    // A move of three from the fourth goes one and stops at the end.
    ds->SetRecNo(4);
    EXPECT_EQ(ds->MoveBy(3), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_FALSE(ds->Bof());
}

// 70 birds the filter leaves out come before the one it keeps.
TEST_F(CursorOrder, SearchesUnderAFilterOfTheProgramsOwnCodeFindBeyondTheFirstCandidates) {
    auto ds = OpenBirds();
    {
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 70; ++i) Add(*ds, 2019, "NL", QString::number(i));
        Add(*ds, 2020, "NL", "1");
        tx.Commit();
    }
    ds->OnFilterRecord = [](db::Dataset& d) { return d.FieldByName("Jaar").AsInteger() == 2020; };
    ds->SetFiltered(true);
    ds->Last();
    ASSERT_EQ(ds->RecordCount(), 1);
    ds->First();
    EXPECT_TRUE(ds->Locate("Organ", {"NL"}));
    EXPECT_EQ(ds->FieldByName("Jaar").AsInteger(), 2020);
    EXPECT_TRUE(ds->FindKey({2020, "NL"}));
    EXPECT_FALSE(ds->FindKey({2019, "NL"}));
}

// A trigger stored in the file (say, in a restored backup, or added by
// another program while the table is open) does not run when the program
// writes: the file is judged as opening it judges it, the bird is refused
// in Dutch and the others stay.
TEST_F(CursorOrder, ATriggerStoredInTheFileDoesNotRun) {
    auto ds = OpenBirds();
    {
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 500; ++i) Add(*ds, 2021, "NL", QString::number(i));
        tx.Commit();
    }
    const QString path = ds->File()->Path();
    db::testing::RunSql(path,
                        "CREATE TRIGGER wis AFTER INSERT ON data BEGIN DELETE FROM data WHERE rowid <> new.rowid; END");
    const QString why = db::ForeignSchema(path, nullptr);
    ASSERT_TRUE(why.contains("wis")) << why.toStdString();
    try {
        Add(*ds, 2021, "NL", "9999");
        ADD_FAILURE() << "added";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), QString("Geen geldige tabel: %1 (%2)").arg(path, why));
    }
    EXPECT_EQ(db::testing::RowCount(path), 500);
}
