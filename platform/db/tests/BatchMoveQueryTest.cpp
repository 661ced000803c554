/*
 * Tests datasets with declared fields, batch moves between tables and SQL queries over several
 * tables, all on real table files in the fixture's folder. Each fixture builds its files on top of
 * DbFixture: the batch move tests start from a filled source and destination, while the query
 * tests start from empty files and call Fill themselves. Expected values follow from those rows,
 * so a change to the fixture data changes the counts and orders checked below.
 */
#include "DbFixture.h"
#include "platform/db/BatchMove.h"
#include "platform/db/Query.h"
#include "platform/db/Reader.h"

using db::Dataset;
using db::DbError;

TEST_F(DbFixture, PersistentFieldsExistWhileClosedAndKeepTheirRules) {
    Dataset ds("tbBirds");
    ds.SetDatabaseName(folder.Path());
    ds.SetTableName("Birds.db");
    db::FieldDef ring = db::TextField("Ring", 7);
    db::FieldDef bedrag = db::FloatField("Bedrag");
    bedrag.maxValue = 100.0;
    for (const auto& d : {db::IntField("Jaar"), db::TextField("Organ", 5), ring, bedrag}) ds.AddField(d);
    // The reference is taken before the table opens. The address checks further down show that
    // opening, a refused open and reopening all keep the same field object, so references held by
    // callers stay good.
    db::Field& f = ds.FieldByName("Bedrag");
    f.displayFormat = "###0.00";
    EXPECT_EQ(ds.FieldByName("Ring").AsString(), "");
    ds.Open();
    EXPECT_EQ(&ds.FieldByName("Bedrag"), &f);
    EXPECT_EQ(ds.FieldCount(), 4);  // only the declared fields
    EXPECT_EQ(f.displayFormat, "###0.00");
    ds.Insert();
    ds.FieldByName("Jaar").SetAsInteger(2021);
    ds.FieldByName("Ring").SetAsString("1");
    // 150 is above the maximum of 100 declared on the field; setting it is accepted, and the
    // refusal comes at Post.
    f.SetAsFloat(150);
    try {
        ds.Post();
        FAIL() << "posted above the field's own maximum";
    } catch (const DbError& e) {
        EXPECT_EQ(e.Code(), db::MaxValueError);
    }
    // The refused record is still being inserted, so it is dropped before the table closes.
    ds.Cancel();
    ds.Close();

    // A file whose field has another type is refused, naming the file; the
    // fields stay as they were and the right file opens afterwards.
    db::TableDef other = BirdDef();
    other.fileName = "Other.db";
    // Relies on the order of BirdDef's fields: position 5 gets a text field named Bedrag, where
    // the dataset declared a float.
    other.fields[5] = db::TextField("Bedrag", 10);
    db::TableFile::Create(folder.Path(), other);
    ds.SetTableName("Other.db");
    try {
        ds.Open();
        FAIL() << "opened a file of another layout";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.Message().contains("Other.db")) << e.Message().toStdString();
    }
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(&ds.FieldByName("Bedrag"), &f);
    ds.SetTableName("Birds.db");
    ds.Open();
    EXPECT_EQ(&ds.FieldByName("Bedrag"), &f);
}

// The source holds text only, the year included, so a move has to convert Jaar. The destination
// starts with two birds, one of which shares its key with the first source row.
struct BatchMoveTest : DbFixture {
    std::unique_ptr<Dataset> dest, src;
    void SetUp() override {
        DbFixture::SetUp();
        db::TableDef old = BirdDef();
        old.fileName = "Old.db";
        old.fields = {db::TextField("Jaar", 4), db::TextField("Organ", 5), db::TextField("Ring", 7), db::TextField("Naam", 30),
                      db::TextField("Oud", 5)};
        old.primaryKey.clear();
        old.indexes.clear();
        db::TableFile::Create(folder.Path(), old);
        dest = OpenBirds();
        Add(*dest, 2020, "NL", "1", "Bestaand");
        Add(*dest, 2020, "NL", "2", "Blijft");
        src = std::make_unique<Dataset>("tbOld");
        src->SetDatabaseName(folder.Path());
        src->SetTableName("Old.db");
        src->Open();
        struct Row { const char *jaar, *organ, *ring, *naam; };
        // One row for each case, in this order: a key the destination has, a new key with an empty
        // Organ, a year that is no number, and a name too long for the destination.
        for (const Row& r : {Row{"2020", "NL", "1", "Bijgewerkt"}, Row{"2021", "", "9", "Nieuw"}, Row{"20x1", "NL", "3", "Fout jaar"},
                             Row{"2022", "BE", "4", "Een naam die langer is dan twintig tekens"}}) {
            src->Insert();
            src->FieldByName("Jaar").SetAsString(r.jaar);
            src->FieldByName("Organ").SetAsString(r.organ);
            src->FieldByName("Ring").SetAsString(r.ring);
            src->FieldByName("Naam").SetAsString(r.naam);
            src->Post();
        }
    }
};

TEST_F(BatchMoveTest, AppendUpdateWritesGoodRowsAndReportsProblemRows) {
    db::BatchMove bm;
    bm.source = src.get();
    bm.destination = dest.get();
    bm.mode = db::BatchMode::AppendUpdate;
    // One update (ring 1) and two appends (rings 9 and 4) make 3. The row with year "20x1" is the
    // problem, reported as row 3 counting from 1.
    EXPECT_EQ(bm.Execute(), 3);
    ASSERT_EQ(bm.ProblemCount(), 1);
    EXPECT_EQ(bm.Problems()[0].row, 3);
    EXPECT_TRUE(bm.Problems()[0].message.contains("20x1"));
    // The update adds no row: the two birds already there plus two appended make four, listed by
    // year.
    EXPECT_EQ(Rings(*dest), QStringList({"1", "2", "9", "4"}));
    ASSERT_TRUE(dest->FindKey({2020, "NL", "1"}));
    EXPECT_EQ(dest->FieldByName("Naam").AsString(), "Bijgewerkt");
    ASSERT_TRUE(dest->FindKey({2022, "BE", "4"}));
    // The first 20 characters end in the blank after "langer"; the value read back comes without
    // it.
    EXPECT_EQ(dest->FieldByName("Naam").AsString(), "Een naam die langer");  // cut to the field's width
    EXPECT_TRUE(src->Active());
}

TEST_F(BatchMoveTest, MappingsNameTheFieldsAndAMissingFieldStopsBeforeWriting) {
    // Closed on purpose: Execute has to open the destination itself and leave it closed again,
    // after a failure as well as after success.
    dest->Close();
    db::BatchMove bm;
    bm.source = src.get();
    bm.destination = dest.get();
    bm.mode = db::BatchMode::Append;
    // Oud is a field of the source, so the name right of '=' is the source's. Bestaatniet exists
    // nowhere in it, and although the other mappings come first, the two records counted
    // afterwards show that nothing was written.
    bm.mappings = {"Jaar", "Organ", "Ring", "Dad=Oud", "Naam=Bestaatniet"};
    EXPECT_THROW(bm.Execute(), DbError);
    EXPECT_FALSE(dest->Active());
    dest->Open();
    EXPECT_EQ(dest->RecordCount(), 2);
    dest->Close();
    bm.mappings = {"Jaar", "Organ", "Ring"};
    // Rows 2 and 4 are written. Row 1 has the key 2020, NL, 1, which Append does not update, and
    // row 3 has the bad year.
    EXPECT_EQ(bm.Execute(), 2);  // the existing key and the bad year are problems in plain append
    EXPECT_EQ(bm.ProblemCount(), 2);
    EXPECT_FALSE(dest->Active());
}

// The first three key columns of Res.db are the key of a bird and the fourth is a code looked up
// in Vlu.db, so one bird can have several results.
struct QueryTest : DbFixture {
    void SetUp() override {
        DbFixture::SetUp();
        db::TableDef res;
        res.fileName = "Res.db";
        res.fields = {db::IntField("Jaar"), db::TextField("Organ", 5), db::TextField("Ring", 7), db::TextField("Code", 3),
                      db::FloatField("Perc")};
        res.primaryKey = {"Jaar", "Organ", "Ring", "Code"};
        db::TableFile::Create(folder.Path(), res);
        db::TableDef vlu;
        vlu.fileName = "Vlu.db";
        vlu.fields = {db::TextField("Code", 3), db::TextField("Plaats", 20)};
        vlu.primaryKey = {"Code"};
        db::TableFile::Create(folder.Path(), vlu);
    }
    static void Put(Dataset& ds, const QVariantList& values) {
        ds.Insert();
        // Values go in by position, so a list must follow the order of the fields in the table's
        // definition.
        for (int i = 0; i < values.size(); ++i) ds.FieldAt(i).SetValue(values[i]);
        ds.Post();
    }
    std::unique_ptr<Dataset> Open(const QString& file) {
        auto ds = std::make_unique<Dataset>();
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName(file);
        ds->Open();
        return ds;
    }
    // Two birds, two flights, and results of both birds, one of them in a
    // flight that does not exist.
    std::unique_ptr<Dataset> birds, res, vlu;
    // The datasets are kept in members because the tests hand birds to a DataSource as a plain
    // pointer and post through res later on.
    void Fill() {
        birds = OpenBirds();
        Add(*birds, 2020, "NL", "7");
        Add(*birds, 2021, "", "7");
        res = Open("Res.db");
        vlu = Open("Vlu.db");
        Put(*vlu, {"A", "Arras"});
        Put(*vlu, {"B", "Bourges"});
        Put(*res, {2020, "NL", "7", "A", 10.0});
        Put(*res, {2020, "NL", "7", "B", 30.0});
        Put(*res, {2021, "", "7", "A", 20.0});
        Put(*res, {2020, "NL", "7", "Z", 50.0});  // no such flight: left out by the join
    }
};

TEST_F(QueryTest, JoinsTablesByTheMastersWholeKeyAndFollowsMasterAndPosts) {
    Fill();

    db::DataSource src(birds.get());
    db::Query q("qrTest");
    q.SetDatabaseName(folder.Path());
    // The names differ in case from the files created, Res.db and Vlu.db, and must still be found.
    // The first of each pair is what {r} and {v} in the SQL refer to.
    q.SetTables({{"r", "res.db"}, {"v", "VLU.DB"}});
    q.SetSql("SELECT r.Ring, r.Code, v.Plaats, r.Perc FROM {r} r JOIN {v} v ON v.Code = r.Code "
             "WHERE r.Jaar IS ?1 AND r.Organ IS ?2 AND r.Ring IS ?3 ORDER BY r.Perc DESC");
    q.SetResultFields({db::TextField("Ring", 7), db::TextField("Code", 3), db::TextField("Plaats", 20), db::FloatField("Perc")});
    // The master's fields fill the parameters in this order: Jaar is ?1, Organ ?2 and Ring ?3. The
    // SQL compares with IS because, unlike =, it also matches when both sides have no value.
    q.SetMasterSource(&src, "Jaar;Organ;Ring");
    q.Open();
    auto places = [&] {
        QStringList out;
        // Only walks the rows; nothing here reopens the query, so a changed result shows that it
        // followed its master or a post by itself.
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("Plaats").AsString();
        return out;
    };
    ASSERT_TRUE(birds->FindKey({2020, "NL", "7"}));
    // Perc 30 comes before 10, and the result with code Z has no partner in Vlu.db.
    EXPECT_EQ(places(), QStringList({"Bourges", "Arras"}));
    ASSERT_TRUE(birds->FindKey({2021, "", "7"}));
    EXPECT_EQ(places(), QStringList({"Arras"}));
    Put(*res, {2021, "", "7", "B", 5.0});
    // The row just posted through another dataset appears without a refresh, with 5 after 20.
    EXPECT_EQ(places(), QStringList({"Arras", "Bourges"}));
    // A query's result takes no new records, and Locate is refused as well.
    EXPECT_THROW(q.Insert(), DbError);
    EXPECT_THROW(q.Locate("Code", {"A"}), DbError);
    // The files stay in use while the query is open.
    EXPECT_THROW(db::TableFile::Remove(folder.Path(), "Vlu.db"), DbError);
    q.Close();
    // This dataset has the file open too, so both it and the query must let go before Remove can
    // succeed.
    vlu.reset();
    db::TableFile::Remove(folder.Path(), "Vlu.db");
    EXPECT_THROW(q.Open(), DbError);
}

TEST_F(QueryTest, ARecordReaderReadsTheResultForwardInItsOrder) {
    Fill();

    db::Query q("qrTest");
    q.SetDatabaseName(folder.Path());
    q.SetTables({{"r", "Res.db"}, {"v", "Vlu.db"}});
    q.SetSql("SELECT r.Ring, r.Code, v.Plaats, r.Perc FROM {r} r JOIN {v} v ON v.Code = r.Code "
             "WHERE r.Jaar IS ?1 ORDER BY r.Perc DESC");
    q.SetResultFields({db::TextField("Ring", 7), db::TextField("Code", 3), db::TextField("Plaats", 20), db::FloatField("Perc")});
    q.SetParams({2020});
    auto lees = [&](db::RecordReader& r) {
        QStringList out;
        // The values are taken from the query's own fields, which show the reader's current record
        // while it moves.
        while (r.Next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.Bookmark())
                       .arg(q.FieldByName("Plaats").AsString(), q.FieldByName("Ring").AsString())
                       .arg(q.FieldByName("Perc").AsFloat());
        return out;
    };

    // Closed: read without being opened, only the fields named (the ring
    // reads as blank); the bookmark is the place in the query's order.
    {
        db::RecordReader r(q, {"Plaats", "Perc"});
        // The two blanks in "Bourges  30" surround the empty ring, which was not among the fields
        // asked for.
        EXPECT_EQ(lees(r), QStringList({"1 Bourges  30", "2 Arras  10"}));
        EXPECT_FALSE(q.Active());
    }
    EXPECT_FALSE(q.Active());

    // Open: the cursor stays where it is, and a bookmark leads the query to the same record.
    q.Open();
    q.Last();
    {
        db::RecordReader r(q);
        EXPECT_EQ(lees(r), QStringList({"1 Bourges 7 30", "2 Arras 7 10"}));
    }
    // Last() had put the cursor on record 2, and reading both rows through the reader did not move
    // it.
    EXPECT_EQ(q.RecNo(), 2);
    // Bookmark 1 is the one the reader gave for Bourges, the row with the highest Perc.
    q.GotoBookmark(1);
    EXPECT_EQ(q.FieldByName("Plaats").AsString(), "Bourges");
    q.Close();

    // With a master, its record's values are bound; a closed master gives no rows.
    db::DataSource src(birds.get());
    q.SetSql("SELECT r.Ring, r.Code, v.Plaats, r.Perc FROM {r} r JOIN {v} v ON v.Code = r.Code "
             "WHERE r.Jaar IS ?1 AND r.Organ IS ?2 AND r.Ring IS ?3 ORDER BY r.Perc DESC");
    // The fixed year is cleared, so the three parameters come from the master's record instead.
    q.SetParams({});
    q.SetMasterSource(&src, "Jaar;Organ;Ring");
    ASSERT_TRUE(birds->FindKey({2021, "", "7"}));
    {
        db::RecordReader r(q);
        // The bird of 2021 has a single result, code A with Perc 20.
        EXPECT_EQ(lees(r), QStringList({"1 Arras 7 20"}));
    }
    birds->Close();
    db::RecordReader r(q);
    // Without an open master there is no key to bind; the reader ends at once instead of throwing.
    EXPECT_FALSE(r.Next());
}
