/*
 * Exercises bulk filling of a table: rows go in as value lists that follow a list of field names,
 * and they stay only if the fill is committed. The end of a block is what gives a fill up, so the
 * tests put braces round each fill and look at the table after them. They check how values are
 * converted, which input is refused and with what error, how a fill joins a transaction over two
 * tables, and the page cache it uses meanwhile. Results are read back through a fresh dataset,
 * through a cursor opened before the fill, or as a row count.
 */
#include "platform/db/TableFill.h"
#include "platform/db/tests/DbFixture.h"

using db::Dataset;
using db::DbError;

namespace {

struct TableFillTest : DbFixture {
    // The value lists below follow this order; a shorter list is refused by Add.
    const QStringList fields = {"Jaar", "Organ", "Ring", "Naam", "Bedrag", "Datum"};
    // The rows as the table gives them in its primary order: ring, name, amount, date.
    QStringList Rows() {
        auto ds = OpenBirds();
        QStringList out;
        // Without a value, the amount reads as 0 and the date as an empty text, so such a row ends
        // in "|0|".
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName("Ring").AsString() + u'|' + ds->FieldByName("Naam").AsString() + u'|' +
                       QString::number(ds->FieldByName("Bedrag").AsFloat()) + u'|' + ds->FieldByName("Datum").AsDate().toString(Qt::ISODate);
        return out;
    }
};

}  // namespace

TEST_F(TableFillTest, RowsTakeTheFieldsFormAndAnOpenCursorSeesThemAfterTheCommit) {
    auto open = OpenBirds();
    // The year 2019 sorts this row before the 2020 rows of the fill, so it comes first in the
    // expected list.
    Add(*open, 2019, "NL", "0", "Er al");
    const struct {
        const char* what;
        // Texts are converted to the field's type: "7,25" is read with a decimal comma,
        // "15-03-2021" as day-month-year. The long name cut at twenty characters is "Een naam die
        // langer " and then loses its trailing blank.
        QVariantList values;
        const char* row;  // as read back
    } cases[] = {
        {"typed values", {2020, "NL", "1", "Appel", 12.5, QDate(2021, 3, 15)}, "1|Appel|12.5|2021-03-15"},
        {"texts in any form", {"2020", "NL", "2", "Een naam die langer is dan twintig tekens", "7,25", "15-03-2021"},
         "2|Een naam die langer|7.25|2021-03-15"},
        {"trailing blanks and no values", {2020, "NL ", "3", "Peer  ", QVariant(), QVariant()}, "3|Peer|0|"},
        {"quotes stay values", {2020, "NL", "4", "O'Brien \"%\"", 0, QVariant()}, "4|O'Brien \"%\"|0|"},
    };
    {
        db::TableFill fill(*open, fields);
        for (const auto& c : cases) fill.Add(c.values);
        // Rows count as soon as they are added, before the commit.
        EXPECT_EQ(fill.Count(), 4);
        fill.Commit();
    }
    QStringList expected = {"0|Er al|0|"};
    for (const auto& c : cases) expected << QString::fromUtf8(c.row);
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(open->RecordCount(), 5);  // the open cursor followed
    // Moving the old cursor shows that it reaches the new rows, not just that its count is right.
    open->Last();
    EXPECT_EQ(open->FieldByName("Ring").AsString(), "4");
}

TEST_F(TableFillTest, AFillThatStopsHalfWayLeavesTheTableAsItWas) {
    {
        // The block closes this dataset again, so the fills below start on a table that no cursor
        // holds open.
        auto open = OpenBirds();
        Add(*open, 2019, "NL", "0", "Er al");
    }
    const struct {
        const char* what;
        QVariantList bad;
    } cases[] = {
        {"a year that is no number", {"20x1", "NL", "9", "", 0, QVariant()}},
        {"a date that is no date", {2020, "NL", "9", "", 0, "31-02-2021"}},
        {"too few values", {2020, "NL", "9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset closed("tbBirds");
        closed.SetDatabaseName(folder.Path());
        closed.SetTableName("Birds.db");
        {
            db::TableFill fill(closed, fields);
            // A good row goes first, so there is something to take back when the second one fails.
            fill.Add({2020, "NL", "1", "Appel", 1, QVariant()});
            // The bad row is refused by Add itself, without waiting for Commit.
            EXPECT_THROW(fill.Add(c.bad), DbError);
        }  // given up without Commit
        // Filling through a closed dataset does not leave it open.
        EXPECT_FALSE(closed.Active());
        EXPECT_EQ(Rows(), QStringList({"0|Er al|0|"}));
    }
}

TEST_F(TableFillTest, FieldsAndRulesOfTheTableAreChecked) {
    auto ds = OpenBirds();
    // An unknown field name is refused on construction, before there is any row.
    EXPECT_THROW(db::TableFill(*ds, {"Jaar", "Bestaatniet"}), DbError);

    db::TableDef def = BirdDef();
    def.fileName = "Regels.db";
    // By reference, so the rules land in the definition that Create gets below.
    for (db::FieldDef& f : def.fields) {
        if (f.name == "Naam") f.required = true;
        if (f.name == "Bedrag") {
            f.minValue = 0;
            f.maxValue = 100;
        }
    }
    db::TableFile::Create(folder.Path(), def);
    Dataset regels("tbRegels");
    regels.SetDatabaseName(folder.Path());
    regels.SetTableName("Regels.db");
    const struct {
        const char* what;
        QStringList fields;
        QVariantList values;
        int code;
    } cases[] = {
        {"a required field left blank", {"Jaar", "Organ", "Ring", "Naam"}, {2020, "NL", "1", ""}, db::RequiredError},
        {"a required field not given", {"Jaar", "Organ", "Ring"}, {2020, "NL", "1"}, db::RequiredError},
        {"below the least value", {"Jaar", "Organ", "Ring", "Naam", "Bedrag"}, {2020, "NL", "1", "A", -1}, db::MinValueError},
        {"above the greatest value", {"Jaar", "Organ", "Ring", "Naam", "Bedrag"}, {2020, "NL", "1", "A", 101}, db::MaxValueError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::TableFill fill(regels, c.fields);
        // Caught by hand because the error code matters, not only that something is thrown.
        try {
            fill.Add(c.values);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
    }
    // The greatest value itself is allowed: 100 passes where 101 was refused. The count of 1 also
    // shows that the refused fills left nothing behind.
    db::TableFill fill(regels, {"Jaar", "Organ", "Ring", "Naam", "Bedrag"});
    fill.Add({2020, "NL", "1", "A", 100});
    fill.Commit();
    regels.Open();
    EXPECT_EQ(regels.RecordCount(), 1);
}

TEST_F(TableFillTest, FillsOfTwoTablesInOneTransactionAreSavedTogetherOrNotAtAll) {
    db::TableDef def = BirdDef();
    def.fileName = "Tweede.db";
    db::TableFile::Create(folder.Path(), def);
    auto eerste = OpenBirds();
    Dataset tweede("tbTweede");
    tweede.SetDatabaseName(folder.Path());
    tweede.SetTableName("Tweede.db");
    tweede.Open();
    // The round that is given up must come first: both rounds add the same keys, so rows left
    // behind by it would be in the way of the second.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "given up");
        db::Transaction tx({eerste.get(), &tweede});
        db::TableFill a(*eerste, fields), b(tweede, fields);
        a.Add({2020, "NL", "1", "Appel", 1, QVariant()});
        b.Add({2020, "NL", "2", "Bes", 2, QVariant()});
        // Inside a transaction the commit of a fill is not final: in the first round both fills
        // commit, yet their rows go when tx ends without its own commit.
        a.Commit();
        b.Commit();
        EXPECT_EQ(eerste->RecordCount(), 1);  // seen inside the transaction
        if (commit) tx.Commit();
    }
    eerste->Refresh();
    tweede.Refresh();
    EXPECT_EQ(Rings(*eerste), QStringList({"1"}));
    EXPECT_EQ(Rings(tweede), QStringList({"2"}));
}

// A fill raises the file's cache so its pages wait for the commit; once the
// rows are written, or the fill is given up, the file is back at SQLite's
// own default (-2000: about 2 MB) and holds no more than any other table.
// A work table (a scratch name) writes its pages out halfway without a sync,
// so its fill keeps the usual cache throughout and never holds more.
TEST_F(TableFillTest, TheFileGoesBackToItsUsualCacheWhenTheFillEnds) {
    db::TableFile::AddScratchNames({"~TmpVul*.db"});
    db::TableDef werk = BirdDef();
    werk.fileName = "~TmpVul.db";
    db::TableFile::Create(folder.Path(), werk);
    auto werktabel = std::make_unique<Dataset>();
    werktabel->SetDatabaseName(folder.Path());
    werktabel->SetTableName("~TmpVul.db");
    werktabel->Open();
    const struct {
        const char* what;
        std::unique_ptr<Dataset> table;
        qint64 during;
    } cases[] = {{"durable table", OpenBirds(), -32768}, {"work table", std::move(werktabel), -2000}};
    for (const auto& c : cases) {
        // The setting belongs to a connection, so it is asked through the file the dataset itself
        // uses; another connection would report its own.
        const auto cacheSize = [&] {
            db::Stmt s = c.table->SharedFile()->Prepare(QStringLiteral("PRAGMA cache_size"));
            EXPECT_TRUE(s.Step());
            return s.Column(0).toLongLong();
        };
        {
            db::TableFill fill(*c.table, fields);
            fill.Add({2020, "NL", "1", "Appel", 1, QVariant()});
            EXPECT_EQ(cacheSize(), c.during) << c.what;
            fill.Commit();
        }
        EXPECT_EQ(cacheSize(), -2000) << c.what;
        {
            db::TableFill fill(*c.table, fields);
            // A ring of its own, so the row does not clash with the one already saved; the count
            // of 1 below proves it was dropped.
            fill.Add({2020, "NL", "2", "Peer", 1, QVariant()});
            EXPECT_EQ(cacheSize(), c.during) << c.what;
        }  // given up
        EXPECT_EQ(cacheSize(), -2000) << c.what;
        EXPECT_EQ(c.table->RecordCount(), 1) << c.what;
    }
}
