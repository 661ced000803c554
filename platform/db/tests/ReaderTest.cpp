/*
 * Exercises two ways of reading a table against a small set of birds: a plain SQL reader with
 * bound values, and a record reader that walks a dataset's current index and filter and fills the
 * dataset's own fields. The fixture opens one dataset with a calculated ring text and adds five
 * birds, and the tests compare what each reader yields with lists worked out by hand. They also
 * check what a walk leaves behind: the cursor's place, the closed state, the number of
 * calculations and texts copied out earlier. Locked and damaged files must end in an error, not in
 * zero rows.
 */
#include <QFile>
#include <functional>

#include "platform/db/Reader.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/db/tests/DbFixture.h"

using db::Dataset;
using db::testing::OtherProgram;

namespace {

// Runs the reader to its end, so a caller that goes on with the same reader gets false from its
// next step.
QStringList Column0(db::Reader& r) {
    QStringList out;
    while (r.Next()) out << r.Value(0).toString();
    return out;
}

struct Lezen : DbFixture {
    std::unique_ptr<Dataset> ds;
    int berekend = 0;  // runs of the calculation
    void SetUp() override {
        DbFixture::SetUp();
        ds = std::make_unique<Dataset>("tbBirds");
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName("Birds.db");
        ds->AddCalcField("RingTot", db::FieldType::Text, 20);
        // Counts its own runs, so a test can tell how often the calculation was needed.
        ds->OnCalcFields = [this](Dataset& d) {
            ++berekend;
            d.FieldByName("RingTot").SetAsString(d.FieldByName("Organ").AsString() + "-" + d.FieldByName("Ring").AsString());
        };
        ds->Open();
        // The values are year, organisation, ring, name and Dad; ring 2 is the one bird with "B".
        Add(*ds, 2020, "NL", "1", "Appel", "A");
        Add(*ds, 2021, "NL", "2", "Bes", "B");
        Add(*ds, 2021, "BE", "3", "O'Brien", "A");
        Add(*ds, 2021, "NL", "4", "Bes", "A");
        Add(*ds, 2019, "NL", "5", "Kers", "A");
    }
    // The busy timeout is static and outlives a test, so the 100 set by the lock test is undone
    // here even when that test fails.
    void TearDown() override { db::TableFile::SetBusyTimeout(5000); }
};

}  // namespace

TEST_F(Lezen, AReaderStepsOneStatementWithItsValuesBound) {
    const QString sql = "SELECT Ring FROM data WHERE Jaar = ? AND Naam = ? ORDER BY Ring";
    // Pasted between quotes, the third value would give Naam = '' OR ''='' and match every row;
    // bound, it is compared as a name and matches none.
    struct Case { const char* what; QVariantList params; QStringList rings; } cases[] = {
        {"two birds", {2021, "Bes"}, {"2", "4"}},
        {"a quote is a value", {2021, "O'Brien"}, {"3"}},
        {"SQL in a value stays a value", {2021, "' OR ''='"}, {}},
        {"nothing of that year", {1999, "Bes"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Reader r(ds->SharedFile(), sql, c.params);
        EXPECT_EQ(Column0(r), c.rings);
        EXPECT_FALSE(r.Next()) << "after the last row the reader stays at its end";
    }
    db::Reader leeg(ds->SharedFile(), "SELECT Ring FROM data WHERE 0");
    EXPECT_FALSE(leeg.Next());
    EXPECT_FALSE(leeg.Next());
}

TEST_F(Lezen, ARecordReaderReadsTheViewIntoTheFieldsWithoutMovingTheCursor) {
    ds->SetIndexName("OpRingAflopend");  // year, organisation, ring descending
    ds->SetFilter(db::Filter::Eq("Dad", "A"));
    ds->SetFiltered(true);
    // Puts the cursor on a record inside the filtered view, so that there is a place to lose.
    ASSERT_TRUE(ds->Locate("Ring", {"4"}));
    const int recNo = ds->RecNo();
    Dataset::Bookmark bm3 = -1;
    QStringList rings, namen;
    // Setting up and locating may already have run the calculation, so counting starts here.
    berekend = 0;
    {
        // The inner block ends the reader before the cursor is checked; while it lives, the
        // dataset's fields show the reader's record.
        db::RecordReader r(*ds);
        while (r.Next()) {
            rings << ds->FieldByName("Ring").AsString();
            namen << ds->FieldByName("Naam").AsString();
            if (ds->FieldByName("Ring").AsString() == "3") {
                bm3 = r.Bookmark();
                EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "BE-3");
                EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "BE-3");
            }
        }
    }
    // 2021 NL 4, 2021 BE 3, 2020 NL 1, 2019 NL 5 (Dad "A"; "2" has "B").
    EXPECT_EQ(rings, QStringList({"4", "3", "1", "5"}));
    EXPECT_EQ(namen, QStringList({"Bes", "O'Brien", "Appel", "Kers"}));
    // Four records pass, but RingTot is read for ring 3 alone, and the second read there must
    // reuse the first result.
    EXPECT_EQ(berekend, 1) << "only the record whose calculated field was read is worked out, once";
    EXPECT_EQ(ds->RecNo(), recNo);
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "4");
    // The calculated text has to follow the cursor back to ring 4 and not keep BE-3 from the walk.
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "NL-4");
    // A bookmark taken from the reader must still work on the dataset after the reader is gone.
    ds->GotoBookmark(bm3);
    EXPECT_EQ(ds->FieldByName("Naam").AsString(), "O'Brien");

    // A file without the SQL index of the order gives the same order.
    ds->File()->Exec("DROP INDEX \"vx_ix_OpRingAflopend\"");
    rings.clear();
    for (db::RecordReader r(*ds); r.Next();) rings << ds->FieldByName("Ring").AsString();
    EXPECT_EQ(rings, QStringList({"4", "3", "1", "5"}));

    // A filter of the program's own code holds too.
    ds->OnFilterRecord = [](Dataset& d) { return d.FieldByName("RingTot").AsString().startsWith("NL"); };
    rings.clear();
    for (db::RecordReader r(*ds); r.Next();) rings << ds->FieldByName("Ring").AsString();
    // The callback comes on top of the Dad filter: it drops BE-3, while ring 2 stays out although
    // its text is NL-2.
    EXPECT_EQ(rings, QStringList({"4", "1", "5"}));
}

TEST_F(Lezen, AClosedDatasetIsReadWithoutOpeningAndOnlyTheNamedFields) {
    ds->Close();
    ds->SetIndexName("OpNaam");
    ds->SetFilter(db::Filter::Eq("Jaar", 2021));
    ds->SetFiltered(true);
    QStringList rijen;
    {
        db::RecordReader r(*ds, {"Ring", "Naam"});
        while (r.Next()) {
            EXPECT_FALSE(ds->Active());
            rijen << ds->FieldByName("Naam").AsString() + "/" + ds->FieldByName("Ring").AsString() + "/" +
                         ds->FieldByName("Dad").AsString() + "/" + ds->FieldByName("RingTot").AsString();
        }
    }
    // By name, case-insensitive; Dad was not read, the ring text uses the unread organisation.
    EXPECT_EQ(rijen, QStringList({"Bes/2//-2", "Bes/4//-4", "O'Brien/3//-3"}));
    EXPECT_FALSE(ds->Active());
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 3) << "the dataset opens as it was set";
    // No step is taken here, so the refusal has to come from the constructor.
    EXPECT_THROW(db::RecordReader(*ds, {"Geen"}), db::DbError);
    EXPECT_THROW(db::RecordReader(*ds, {"RingTot"}), db::DbError) << "a calculated field is not read from the file";
    ds->Edit();
    EXPECT_THROW(db::RecordReader r(*ds), db::DbError) << "not while a record is being edited";
    ds->Cancel();
}

TEST_F(Lezen, ALockedOrDamagedFileIsReportedAndNeverReadsAsEmpty) {
    // Locked: another program is committing to the file.
    db::TableFile::SetBusyTimeout(100);
    ds->Close();
    {
        // Opened before the other program takes its lock, so the error must come from reading and
        // not from this call.
        const auto file = db::TableFile::Open(folder.Path(), "Birds.db");
        {
            OtherProgram other(file->Path(), OtherProgram::Committing);
            const std::function<void()> reads[] = {
                [&] { db::Reader r(file, "SELECT Ring FROM data"); r.Next(); },
                [&] { db::RecordReader r(*ds); r.Next(); },
            };
            for (const auto& read : reads) {
                try {
                    read();
                    ADD_FAILURE() << "a locked file was read";
                } catch (const db::DbError& e) {
                    EXPECT_EQ(e.Code(), db::LockError) << e.Message().toStdString();
                }
                EXPECT_FALSE(ds->Active());
            }
        }
        // A count gives one row even for an empty table, so true means that the read itself
        // worked.
        EXPECT_TRUE(db::Reader(file, "SELECT count(*) FROM data").Next()) << "free again once the other program is done";
    }

    // Damaged: the first page of the rows is overwritten; the declaration still reads.
    ds->Open();
    {
        db::Transaction tx({ds.get()});
        // The names alone take 400 x 18 = 7200 characters, more than one page of 4096 bytes holds.
        for (int i = 0; i < 400; ++i) Add(*ds, 2000 + i % 20, "NL", QString::number(1000 + i), QString(18, 'x'));
        tx.Commit();
    }
    ds->Close();
    const int root = db::testing::DataRootPage(folder.File("Birds.db"));
    // Page 1 holds SQLite's header and schema; overwriting it would damage the declaration too.
    ASSERT_GT(root, 1);
    {
        QFile f(folder.File("Birds.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page 3, for example, starts at byte 8192.
        f.seek(qint64(root - 1) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    // Both reads run to the end because damage may show only at a later row; opening is inside the
    // first, so an error raised there counts too.
    const std::function<void()> reads[] = {
        [&] { db::Reader r(db::TableFile::Open(folder.Path(), "Birds.db"), "SELECT Notities FROM data"); while (r.Next()) {} },
        [&] { db::RecordReader r(*ds); while (r.Next()) {} },
    };
    for (const auto& read : reads) {
        // Gives the index 0 or 1; this works only because the loop variable is a reference into
        // the array.
        SCOPED_TRACE(&read - reads);
        try {
            read();
            ADD_FAILURE() << "a damaged file was read";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Code(), db::TableCorrupt) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("Birds.db")) << e.Message().toStdString();
        }
    }
}

namespace {

// The name of the n-th of a run of birds: long and short ASCII, a text
// with letters outside ASCII, an empty text, no value at all.
QString NaamVan(int n) {
    // For example 5 gives "Lange naam nr 5", 6 gives "6", 7 gives "Ærø 7", 8 an empty text and 9 a
    // null one.
    switch (n % 5) {
        case 0: return QStringLiteral("Lange naam nr %1").arg(n);
        case 1: return QString::number(n);
        case 2: return QStringLiteral("Ærø %1").arg(n);
        case 3: return QStringLiteral("");
        default: return {};
    }
}

}  // namespace

// Walks read row after row into reused buffers. Every record must show its
// own texts, and a text taken from an earlier record must keep what it
// was, whatever texts come after it.
TEST_F(Lezen, EveryRecordOfAWalkShowsItsOwnTextsAndCopiesKeepTheirs) {
    constexpr int kRijen = 200;  // several blocks of the cursor's reads
    auto file = ds->SharedFile();
    for (int n = 0; n < kRijen; ++n) {
        // Rings 1000 to 1199 all have four digits, so their order as text is also their order as
        // numbers.
        const QString ring = QString::number(1000 + n);  // in key order
        if (n % 5 == 4)
            file->Insert({"Jaar", "Organ", "Ring"}, {qint64(1990), "NL", ring});
        else
            file->Insert({"Jaar", "Organ", "Ring", "Naam"}, {qint64(1990), "NL", ring, NaamVan(n)});
    }
    // The rows went in through the file and not through the dataset, so the cursor has to read
    // again.
    ds->Refresh();
    // None of the fixture's birds is of 1990, so the view holds just the 200 new rows.
    ds->SetFilter(db::Filter::Eq("Jaar", 1990));
    ds->SetFiltered(true);
    // One reference serves all the walks, so the record reader too must fill this very field
    // object.
    db::Field& naam = ds->FieldByName("Naam");

    QStringList verwacht;
    for (int n = 0; n < kRijen; ++n) verwacht << NaamVan(n);
    struct Walk { const char* what; std::function<QStringList()> read; } walks[] = {
        {"cursor", [&] {
             QStringList out;
             for (ds->First(); !ds->Eof(); ds->Next()) out << naam.AsString();
             return out;
         }},
        {"cursor again, into the buffers of the first walk", [&] {
             QStringList out;
             for (ds->First(); !ds->Eof(); ds->Next()) out << naam.AsString();
             return out;
         }},
        {"record reader", [&] {
             QStringList out;
             for (db::RecordReader r(*ds); r.Next();) out << naam.AsString();
             return out;
         }},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.what);
        const QStringList gelezen = w.read();  // every copy held until the walk ends
        ASSERT_EQ(gelezen.size(), kRijen);
        // QString counts null and empty as equal, so this comparison cannot tell them apart; the
        // loop below checks for null.
        EXPECT_EQ(gelezen, verwacht);
        // Visits 3, 8 and so on to 198; the row after each has no value, and the last of those,
        // 199, is still in range.
        for (int n = 3; n < kRijen; n += 5) {
            EXPECT_TRUE(gelezen[n].isNull()) << "an empty text reads as no text, row " << n;
            EXPECT_TRUE(gelezen[n + 1].isNull()) << "no value reads as no text, row " << n + 1;
        }
    }
}
