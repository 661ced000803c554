// Work a cursor puts off (a detail's new view, the placing of rows added in
// a transaction) gives what doing it at once gave; errors are not swallowed.
#include "DbFixture.h"
#include "platform/db/testing/DbTesting.h"

#include <map>

using db::Dataset;

namespace {

struct Kids {
    std::unique_ptr<Dataset> ds;
    // Kids.db: Dad;Naam, with the kids of fathers "A" (x, y) and "B" (z).
    explicit Kids(const QString& folder) {
        db::TableDef kids;
        kids.fileName = "Kids.db";
        kids.fields = {db::TextField("Dad", 2), db::TextField("Naam", 10)};
        kids.primaryKey = {"Dad", "Naam"};
        db::TableFile::Create(folder, kids);
        ds = std::make_unique<Dataset>("tbKids");
        ds->SetDatabaseName(folder);
        ds->SetTableName("Kids.db");
        ds->Open();
        for (auto [d, n] : {std::pair{"A", "x"}, {"A", "y"}, {"B", "z"}}) {
            ds->Insert();
            ds->FieldByName("Dad").SetAsString(d);
            ds->FieldByName("Naam").SetAsString(n);
            ds->Post();
        }
    }
};

QStringList Names(Dataset& ds) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("Naam").AsString();
    return out;
}

}  // namespace

TEST_F(DbFixture, ADetailShowsTheRecordsOfTheMastersRecordWhenItWasLastTold) {
    auto master = OpenBirds("OpDad");
    Add(*master, 2021, "NL", "1", "", "A");
    Add(*master, 2021, "NL", "2", "", "B");
    Kids kids(folder.Path());
    db::DataSource src(master.get());
    kids.ds->SetMasterSource(&src, "Dad");
    // A control on the detail sees the new record as soon as the master moves.
    QStringList seen;
    db::DataSource shown(kids.ds.get());
    shown.Listen([&](db::DataEvent e, db::Field*) {
        if (e == db::DataEvent::RecordChange) seen << kids.ds->FieldByName("Naam").AsString();
    });
    master->First();
    master->Next();
    EXPECT_EQ(seen, QStringList({"x", "z"}));
    shown.SetEnabled(false);
    // Moves of the master while its controls are still: the detail keeps the
    // father it was last told of, however late it is read.
    master->First();
    master->DisableControls();
    master->Next();
    EXPECT_EQ(kids.ds->FieldByName("Naam").AsString(), "x");
    EXPECT_EQ(Names(*kids.ds), QStringList({"x", "y"}));
    EXPECT_EQ(kids.ds->RecNo(), 2);
    master->EnableControls();
    EXPECT_EQ(kids.ds->RecNo(), 1);
    EXPECT_TRUE(kids.ds->Bof());
    EXPECT_EQ(Names(*kids.ds), QStringList({"z"}));
}

TEST_F(DbFixture, RowsAddedInATransactionTakeTheirPlacesInTheView) {
    auto ds = OpenBirds();
    auto other = OpenBirds();
    QStringList expected = {"10", "20", "50"};
    for (const auto& r : expected) Add(*ds, 2021, "NL", r);
    // Rings compare as text, as the key orders them.
    auto recNo = [&](const QString& ring) {
        QStringList sorted = expected;
        sorted.sort();
        return int(sorted.indexOf(ring)) + 1;
    };
    {
        db::Transaction tx({ds.get()});
        // A few rows, then more than a cursor follows one by one, out of key order.
        for (int count : {5, 70}) {
            for (int i = 0; i < count; ++i) {
                const QString ring = QString::number(count * 1000 + (i * 37) % count);
                Add(*ds, 2021, "NL", ring);
                expected << ring;
            }
            EXPECT_EQ(ds->FieldByName("Ring").AsString(), expected.back());  // the last added is current
            EXPECT_EQ(ds->RecNo(), recNo(expected.back()));
        }
        Add(*ds, 2021, "NL", "11");
        expected << "11";
        EXPECT_EQ(ds->RecNo(), recNo("11"));
        EXPECT_EQ(ds->RecordCount(), expected.size());
        // Cancelling an insert goes back to the record before it.
        Add(*ds, 2021, "NL", "12");
        expected << "12";
        ds->Insert();
        ds->Cancel();
        EXPECT_EQ(ds->FieldByName("Ring").AsString(), "12");
        ds->Next();
        EXPECT_EQ(ds->FieldByName("Ring").AsString(), "20");
        tx.Commit();
    }
    expected.sort();
    EXPECT_EQ(Rings(*ds), expected);
    other->Refresh();
    EXPECT_EQ(Rings(*other), expected);
}

TEST_F(DbFixture, AnEditKeepsTheCursorsReadBlockAndItsValues) {
    auto ds = OpenBirds();
    for (int i = 0; i < 100; ++i) Add(*ds, 2021, "NL", QString::number(1000 + i), QString("N%1").arg(i));
    // Numbering every record while walking: each post shows in the walk.
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        ds->FieldByName("Kleur").SetAsInteger(++n);
        ds->Post();
    }
    EXPECT_EQ(n, 100);
    auto fresh = OpenBirds();
    int expect = 0;
    for (fresh->First(); !fresh->Eof(); fresh->Next()) {
        EXPECT_EQ(fresh->FieldByName("Kleur").AsInteger(), ++expect);
        EXPECT_EQ(fresh->FieldByName("Naam").AsString(), QString("N%1").arg(expect - 1));
    }
    // An edit that moves the record in the index places it anew.
    ASSERT_TRUE(ds->FindKey({2021, "NL", "1000"}));
    ds->Edit();
    ds->FieldByName("Ring").SetAsString("2000");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 100);
    ds->First();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "1001");
}

TEST_F(DbFixture, ACalculationLosesOnlyValuesThatDoNotConvert) {
    auto ds = std::make_unique<Dataset>("tbBirds");
    ds->SetDatabaseName(folder.Path());
    ds->SetTableName("Birds.db");
    ds->AddCalcField("Getal", db::FieldType::Int16);
    QString fault = "conversion";
    ds->OnCalcFields = [&fault](Dataset& d) {
        if (fault == "conversion") d.FieldByName("Getal").SetAsString("geen getal");
        else if (fault == "lock") throw db::DbError(db::LockError, "Tabel is vergrendeld door een ander programma");
        else d.FieldByName("Getal").SetAsInteger(7);
    };
    ds->Open();
    Add(*ds, 2021, "NL", "1");
    Add(*ds, 2021, "NL", "2");
    ds->First();
    EXPECT_TRUE(ds->FieldByName("Getal").IsNull());
    fault = "lock";
    try {
        ds->Next();
        FAIL() << "a locked file was read as a blank value";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Code(), db::LockError);
    }
    fault.clear();
    ds->First();
    EXPECT_EQ(ds->FieldByName("Getal").AsInteger(), 7);
}

TEST(TableDefTest, FieldsAreFoundByNameWithoutRegardToCaseAlsoAfterAChange) {
    db::TableDef d = BirdDef();
    ASSERT_NE(d.Field("RING"), nullptr);
    EXPECT_EQ(d.Field("ring")->name, "Ring");
    EXPECT_EQ(d.Field("Onbekend"), nullptr);
    d.fields.push_back(db::TextField("Extra", 3));
    ASSERT_NE(d.Field("extra"), nullptr);
    d.fields[3].name = "Duifnaam";  // renamed in place
    EXPECT_EQ(d.Field("naam"), nullptr);
    ASSERT_NE(d.Field("DUIFNAAM"), nullptr);
    const db::TableDef copy = d;
    EXPECT_EQ(copy.Field("duifnaam"), &copy.fields[3]);
}

TEST_F(DbFixture, RowsAddedInATransactionWorkOutTheirCalculatedFieldsOnlyWhenRead) {
    // In the program a calculation often looks up other tables: a search each.
    auto ds = std::make_unique<Dataset>("tbBirds");
    ds->SetDatabaseName(folder.Path());
    ds->SetTableName("Birds.db");
    ds->AddCalcField("RingTot", db::FieldType::Text, 20);
    int berekend = 0;
    ds->OnCalcFields = [&berekend](Dataset& d) {
        ++berekend;
        d.FieldByName("RingTot").SetAsString(d.FieldByName("Organ").AsString() + "-" + d.FieldByName("Ring").AsString());
    };
    ds->Open();
    berekend = 0;
    {
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 50; ++i) Add(*ds, 2022, "BE", QString::number(100 + i));
        tx.Commit();
    }
    EXPECT_EQ(berekend, 0) << "no record added was calculated while nothing read it";
    // A grid reading the current row gets it worked out too.
    std::vector<QVariant> rij;
    ASSERT_TRUE(ds->ReadRowAt(ds->CurrentPos(), rij));
    EXPECT_EQ(rij[size_t(ds->FieldByName("RingTot").bufferIndex)].toString(), "BE-149");
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "BE-149") << "the last record added";
    EXPECT_EQ(berekend, 1);
    // A calculated value set by hand on a new record stays until a stored field changes.
    ds->OnNewRecord = [](Dataset& d) { d.FieldByName("RingTot").SetAsString("Nieuw"); };
    ds->Insert();
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "Nieuw");
    ds->Cancel();
    ds->OnNewRecord = nullptr;
    // A new record that is typed shows what it holds when read, as before.
    ds->Insert();
    ds->FieldByName("Organ").SetAsString("NL");
    ds->FieldByName("Ring").SetAsString("7");
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "NL-7");
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 50);
    // No record: the calculated fields stay blank.
    ds->SetFilter(db::Filter::Eq("Jaar", 1999));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "");
}

TEST_F(DbFixture, TheSameValuesWrittenToManyRowsSetWiseAreSeenByEveryCursor) {
    auto ds = OpenBirds();
    for (int i = 0; i < 100; ++i) Add(*ds, 2021, "NL", QString::number(1000 + i), "", "A");
    auto ander = OpenBirds("OpDad");
    ander->First();
    std::vector<qint64> even, oneven;
    for (ds->First(); !ds->Eof(); ds->Next())
        (ds->FieldByName("Ring").AsInteger() % 2 ? oneven : even).push_back(ds->GetBookmark());
    ds->First();
    db::testing::RowWriter::UpdateRows(*ds->File(), even, {"Dad"}, {"B"});
    db::testing::RowWriter::UpdateRows(*ds->File(), {}, {"Dad"}, {"C"});  // no rows: nothing written
    // Read on in order and through another index, without a refresh.
    QStringList dads;
    for (ds->First(); !ds->Eof(); ds->Next()) dads << ds->FieldByName("Dad").AsString();
    EXPECT_EQ(dads.count("B"), 50);
    EXPECT_EQ(dads.count("A"), 50);
    EXPECT_EQ(dads.mid(0, 4), QStringList({"B", "A", "B", "A"}));
    ander->SetRange({"B"}, {"B"});
    EXPECT_EQ(ander->RecordCount(), 50);
    // A row refused by the file refuses the whole statement: the second odd
    // ring written as "X" would double the first one's key.
    EXPECT_THROW(db::testing::RowWriter::UpdateRows(*ds->File(), oneven, {"Ring", "Dad"}, {"X", "C"}), db::DbError);
    ander->SetRange({"C"}, {"C"});
    EXPECT_EQ(ander->RecordCount(), 0);
}

// An import's pattern: find each row by its key, edit it or add it, post;
// many rows in one transaction. The searches and edits of the run find the
// rows posted before them (also ones not yet placed in the view), a key
// violation is reported as such, and afterwards the view is in key order
// with the cursor on the record it was on.
TEST_F(DbFixture, ABulkRunOfSearchesAndPostsFindsItsOwnRowsAndEndsInKeyOrder) {
    auto ds = OpenBirds();
    auto byName = OpenBirds("OpNaam");
    Add(*ds, 2021, "NL", "500", "Oud");
    std::map<QString, QString> expected = {{"500", "Oud"}};  // ring -> name
    {
        db::Transaction tx({ds.get()});
        QStringList seen = {"500"};
        for (int i = 0; i < 300; ++i) {
            // Rings out of key order; every third line names a ring seen before.
            const QString ring = i % 3 == 2 ? seen[(i * 7) % seen.size()] : QString::number(100 + (i * 37) % 1000);
            seen << ring;
            const QString naam = QString("N%1").arg(i);
            if (ds->FindKey({2021, "NL", ring})) {
                ASSERT_EQ(ds->FieldByName("Ring").AsString(), ring);
                ASSERT_EQ(ds->FieldByName("Naam").AsString(), expected.at(ring)) << "the row as posted before";
                ds->Edit();
            } else {
                ASSERT_EQ(expected.count(ring), 0u) << ring.toStdString();
                ds->Append();
                ds->FieldByName("Jaar").SetAsInteger(2021);
                ds->FieldByName("Organ").SetAsString("NL");
                ds->FieldByName("Ring").SetAsString(ring);
            }
            ds->FieldByName("Naam").SetAsString(naam);
            ds->Post();
            expected[ring] = naam;
        }
        // A located row by another field, and a key that is there already.
        ASSERT_TRUE(ds->Locate("Naam", {"n299"}, {true, false}));
        EXPECT_EQ(expected.at(ds->FieldByName("Ring").AsString()), "N299");
        ds->Append();
        ds->FieldByName("Jaar").SetAsInteger(2021);
        ds->FieldByName("Organ").SetAsString("NL");
        ds->FieldByName("Ring").SetAsString("500");
        try {
            ds->Post();
            ADD_FAILURE() << "a second row with the same key";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Code(), db::KeyViolation);
        }
        ds->Cancel();
        ASSERT_TRUE(ds->FindKey({2021, "NL", "500"}));
        tx.Commit();
    }
    // Rings compare as text, as the key orders them.
    QStringList rings;
    for (const auto& [ring, naam] : expected) rings << ring;
    rings.sort();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "500");
    EXPECT_EQ(ds->RecNo(), rings.indexOf("500") + 1);
    ds->Next();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), rings.value(rings.indexOf("500") + 1));
    EXPECT_EQ(Rings(*ds), rings);
    EXPECT_EQ(ds->RecordCount(), int(expected.size()));
    for (ds->First(); !ds->Eof(); ds->Next())
        EXPECT_EQ(ds->FieldByName("Naam").AsString(), expected.at(ds->FieldByName("Ring").AsString()));
    byName->Refresh();
    EXPECT_EQ(byName->RecordCount(), int(expected.size()));
}

// A bulk run that fails half way leaves nothing: not in the file, not in
// the view of the cursor that posted, nor in another cursor's.
TEST_F(DbFixture, ABulkRunThatFailsHalfWayLeavesNothing) {
    auto ds = OpenBirds();
    auto other = OpenBirds();
    for (const char* r : {"10", "20", "30"}) Add(*ds, 2021, "NL", r, "Oud");
    ds->First();
    ds->Next();  // on ring 20
    other->Last();
    try {
        db::Transaction tx({ds.get()});
        for (int i = 0; i < 200; ++i) {
            const QString ring = QString::number(1000 - i);
            if (ds->FindKey({2021, "NL", ring})) FAIL() << "not there yet";
            ds->Append();
            ds->FieldByName("Jaar").SetAsInteger(2021);
            ds->FieldByName("Organ").SetAsString("NL");
            // The hundredth line names a ring that is there already.
            ds->FieldByName("Ring").SetAsString(i == 100 ? QString("20") : ring);
            ds->Post();
            if (i % 10 == 0) {
                ASSERT_TRUE(ds->FindKey({2021, "NL", "20"}));
                ds->Edit();
                ds->FieldByName("Naam").SetAsString("Nieuw");
                ds->Post();
            }
        }
        tx.Commit();
        ADD_FAILURE() << "the run should have failed";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Code(), db::KeyViolation);
        ds->Cancel();
    }
    EXPECT_EQ(Rings(*ds), QStringList({"10", "20", "30"}));
    ASSERT_TRUE(ds->FindKey({2021, "NL", "20"}));
    EXPECT_EQ(ds->FieldByName("Naam").AsString(), "Oud");
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(other->RecordCount(), 3);
    EXPECT_EQ(Rings(*other), QStringList({"10", "20", "30"}));
}

// Deleting record after record from the end (a flight's results) in one
// transaction: after each delete the cursor shows the record now last, with
// its values as they are, also one another cursor changed during the run.
TEST_F(DbFixture, ARunOfDeletesShowsEachNextRecordAsItIs) {
    auto ds = OpenBirds();
    auto other = OpenBirds();
    for (int i = 0; i < 150; ++i) Add(*ds, 2021, "NL", QString::number(1000 + i), QString("N%1").arg(1000 + i));
    {
        db::Transaction tx({ds.get(), other.get()});
        int left = 150;
        for (ds->Last(); !ds->IsEmpty(); ds->Last()) {
            const QString ring = ds->FieldByName("Ring").AsString();
            ASSERT_EQ(ring, QString::number(1000 + left - 1));
            const QString naam = left == 100 ? QString("Anders") : QString("N%1").arg(ring);
            ASSERT_EQ(ds->FieldByName("Naam").AsString(), naam) << ring.toStdString();
            if (left == 120) {
                // The record that will be last after twenty more deletes, changed elsewhere.
                ASSERT_TRUE(other->FindKey({2021, "NL", "1099"}));
                other->Edit();
                other->FieldByName("Naam").SetAsString("Anders");
                other->Post();
            }
            ds->Delete();
            --left;
            if (left > 0) {
                ASSERT_EQ(ds->FieldByName("Ring").AsString(), QString::number(1000 + left - 1)) << "the record before the deleted one";
                EXPECT_EQ(ds->RecNo(), left);
            }
        }
        EXPECT_EQ(left, 0);
        tx.Commit();
    }
    other->Refresh();
    EXPECT_EQ(other->RecordCount(), 0);
}
