// Another program writing to a table file this one has open, as another
// workstation on a shared data location does: an edit starts from what the
// file holds, and a post neither overwrites nor loses unseen what the other
// wrote since the edit began.
#include <functional>
#include <optional>

#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

namespace {

using db::Dataset;
using db::testing::Rows;
using db::testing::RunSql;

const QString kChanged = QStringLiteral("Record is gewijzigd of verwijderd door een andere gebruiker (Birds.db)");

struct OtherWriter : DbFixture {
    std::unique_ptr<Dataset> ds;
    QString path;

    // A new file with rows 1 to 5 of 2020, named after their number, in an
    // index that the other program's changes leave in the same order.
    void Reset() {
        ds.reset();
        db::TableFile::Create(folder.Path(), BirdDef());
        ds = OpenBirds("OpDad");
        const char* names[] = {"een", "twee", "drie", "vier", "vijf"};
        for (int i = 0; i < 5; ++i) Add(*ds, 2020, "NL", QString::number(i + 1), names[i]);
        path = ds->FilePath();
    }
    QString Row4() const { return Rows(path, "SELECT Jaar, Naam, Notities FROM data WHERE Ring='4'"); }
    QString Text(const char* field) const { return ds->FieldByName(field).AsString(); }
    void OnRing4() { ASSERT_TRUE(ds->Locate("Ring", {"4"})); }
};

TEST_F(OtherWriter, AnEditStartsFromWhatTheFileHoldsAfterAnotherProgramWrote) {
    struct Case {
        const char* name;
        std::function<void(Dataset&)> move;  // from the second row to the fourth
        bool inTransaction;
    };
    const Case cases[] = {
        {"MoveBy", [](Dataset& d) { d.MoveBy(2); }, false},
        {"SetRecNo, as a grid's click", [](Dataset& d) { d.SetRecNo(4); }, false},
        {"MoveBy in a transaction begun after the other's write", [](Dataset& d) { d.MoveBy(2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ds->First();
        ds->Next();  // reads the rows after it ahead
        RunSql(path, "UPDATE data SET Jaar=2021, Naam='ANDER' WHERE Ring='4'");
        std::optional<db::Transaction> tx;
        if (c.inTransaction) tx.emplace(std::initializer_list<Dataset*>{ds.get()});
        c.move(*ds);
        ASSERT_EQ(Text("Ring"), "4");
        ds->Edit();
        EXPECT_EQ(ds->FieldByName("Jaar").AsInteger(), 2021);
        EXPECT_EQ(Text("Naam"), "ANDER");
        ds->FieldByName("Notities").SetAsString("memo");
        ds->Post();
        if (tx) tx->Commit();
        // Both the other program's change and this edit are in the file.
        EXPECT_EQ(Row4(), "2021|ANDER|memo");
    }
}

TEST_F(OtherWriter, APostRefusesARowAnotherProgramChangedOrDeletedSinceTheEdit) {
    struct Case {
        const char* name;
        const char* sql;  // what the other program does between Edit and Post
        bool refused;
        const char* row4After;  // Jaar|Naam|Notities
    };
    const Case cases[] = {
        {"changes the row", "UPDATE data SET Naam='ANDER' WHERE Ring='4'", true, "2020|ANDER|"},
        {"deletes the row", "DELETE FROM data WHERE Ring='4'", true, ""},
        {"changes another row", "UPDATE data SET Naam='ANDER' WHERE Ring='5'", false, "2020|vier|memo"},
        {"writes the row's own values again", "UPDATE data SET Naam='vier' WHERE Ring='4'", false, "2020|vier|memo"},
    };
    for (const Case& c : cases) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(c.name, inTransaction ? " (posted in a transaction)" : "").toStdString());
            Reset();
            QStringList told;
            ds->OnPostError = [&told](Dataset&, const db::DbError& e, db::DataAction&) { told << e.Message(); };
            OnRing4();
            ds->Edit();
            ds->FieldByName("Notities").SetAsString("memo");
            RunSql(path, c.sql);
            std::optional<db::Transaction> tx;
            if (inTransaction) tx.emplace(std::initializer_list<Dataset*>{ds.get()});
            if (!c.refused) {
                ds->Post();
                if (tx) tx->Commit();
                EXPECT_EQ(Row4(), c.row4After);
                continue;
            }
            try {
                ds->Post();
                ADD_FAILURE() << "posted";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.Message(), kChanged);
            }
            EXPECT_EQ(told, QStringList{kChanged});
            // The edit stays on screen with what was typed; nothing was written.
            EXPECT_EQ(ds->State(), db::DsState::Edit);
            EXPECT_EQ(Text("Notities"), "memo");
            if (tx) tx->Commit();
            EXPECT_EQ(Row4(), c.row4After);
            ds->Cancel();
            if (*c.row4After == 0) continue;
            // Edited again, the record shows the other's change and takes the memo.
            OnRing4();
            ds->Edit();
            EXPECT_EQ(Text("Naam"), "ANDER");
            ds->FieldByName("Notities").SetAsString("memo");
            ds->Post();
            EXPECT_EQ(Row4(), "2020|ANDER|memo");
        }
    }
}

TEST_F(OtherWriter, AnEditOfARowAnotherProcessDeletedIsRefusedNotLost) {
    // Deleted after the row was read ahead, before the edit: the edit is refused.
    Reset();
    ds->First();
    ds->Next();
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "DELETE FROM data WHERE Ring='4'"), "");
    ds->MoveBy(2);
    try {
        ds->Edit();
        ADD_FAILURE() << "edits ring " << Text("Ring").toStdString();
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), kChanged);
    }
    EXPECT_EQ(ds->State(), db::DsState::Browse);
    // Deleted between Edit and Post: refused, with the edit kept.
    Reset();
    OnRing4();
    ds->Edit();
    ds->FieldByName("Notities").SetAsString("memo");
    ASSERT_EQ(db::testing::RunSqlInOtherProcess(path, "DELETE FROM data WHERE Ring='4'"), "");
    try {
        ds->Post();
        ADD_FAILURE() << "posted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), kChanged);
    }
    EXPECT_EQ(ds->State(), db::DsState::Edit);
    EXPECT_EQ(Text("Notities"), "memo");
    EXPECT_EQ(db::testing::RowCount(path), 4);
}

// Only another program's change counts against an edit: one this program
// made through another cursor is its own, also when another program wrote
// elsewhere in the file meanwhile.
TEST_F(OtherWriter, AChangeThroughAnotherCursorOfThisProgramDoesNotRefuseThePost) {
    struct Case {
        const char* name;
        std::function<void(Dataset&)> change;  // through the other cursor, on row 4
    };
    const Case cases[] = {
        {"a post",
         [](Dataset& d) {
             ASSERT_TRUE(d.Locate("Ring", {"4"}));
             d.Edit();
             d.FieldByName("Naam").SetAsString("Eigen");
             d.Post();
         }},
        {"a set-wise change",
         [](Dataset& d) {
             ASSERT_TRUE(d.Locate("Ring", {"4"}));
             d.File()->UpdateRows({d.GetBookmark()}, {"Naam"}, {QString("Eigen")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        auto other = OpenBirds();
        OnRing4();
        ds->Edit();
        ds->FieldByName("Notities").SetAsString("memo");
        c.change(*other);
        RunSql(path, "UPDATE data SET Naam='ANDER' WHERE Ring='5'");
        ds->Post();
        EXPECT_EQ(Rows(path, "SELECT Notities FROM data WHERE Ring='4'"), "memo");
        EXPECT_EQ(Rows(path, "SELECT Naam FROM data WHERE Ring='5'"), "ANDER");
    }
}

// A cursor over an empty file that another program then fills stands on
// the first record after a refresh, no longer at the end.
TEST_F(OtherWriter, ARefreshAfterAnotherProgramFilledAnEmptyFileStandsOnItsFirstRecord) {
    ds = OpenBirds();
    ASSERT_TRUE(ds->Eof());
    RunSql(ds->FilePath(), "INSERT INTO data (Jaar, Organ, Ring) VALUES (2021, 'NL', '2'), (2021, 'NL', '1')");
    ds->Refresh();
    EXPECT_EQ(Text("Ring"), "1");
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    ds->Next();
    EXPECT_EQ(Text("Ring"), "2");
    EXPECT_FALSE(ds->Eof());
}

}  // namespace
