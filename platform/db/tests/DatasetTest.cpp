#include <cstring>

#include <QProcess>

#include "DbFixture.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/testing/DbTesting.h"

using db::Dataset;
using db::DbError;

namespace {

// The error a post that is refused reaches its caller with (code 0: it went in).
DbError PostError(Dataset& ds) {
    try {
        ds.Post();
    } catch (const DbError& e) {
        return e;
    }
    return DbError(0, "posted");
}

}  // namespace

TEST_F(DbFixture, BlankFieldsReadAsEmptyTextAndZero) {
    auto ds = OpenBirds();
    Add(*ds, 2021, "NL", "1");
    ASSERT_TRUE(ds->FindKey({2021, "NL", "1"}));
    for (const char* name : {"Naam", "Bedrag", "Datum", "Vlag", "Notities", "Kleur"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ds->FieldByName(name).IsNull());
        EXPECT_EQ(ds->FieldByName(name).AsString(), "");
        EXPECT_EQ(ds->FieldByName(name).AsInteger(), 0);
        EXPECT_EQ(ds->FieldByName(name).AsFloat(), 0.0);
    }
    EXPECT_FALSE(ds->FieldByName("Vlag").AsBoolean());
}

TEST_F(DbFixture, TextIsCutToWidthAndTrailingBlanksDoNotCount) {
    auto ds = OpenBirds();
    ds->Insert();
    ds->FieldByName("Jaar").SetAsString("2020");
    ds->FieldByName("Organ").SetAsString("NLXYZQ");
    ds->FieldByName("Ring").SetAsString("1234567890");
    ds->FieldByName("Naam").SetAsString("Blauwe   ");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("Organ").AsString(), "NLXYZ");
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "1234567");
    EXPECT_EQ(ds->FieldByName("Naam").AsString(), "Blauwe");
    EXPECT_TRUE(ds->FindKey({2020, "NLXYZ ", "1234567"}));
}

TEST_F(DbFixture, ValuesOfTheWrongKindAreRefusedAtAssignment) {
    auto ds = OpenBirds();
    ds->Insert();
    EXPECT_THROW(ds->FieldByName("Jaar").SetAsString("12a"), DbError);
    EXPECT_THROW(ds->FieldByName("Jaar").SetAsInteger(70000), DbError);
    EXPECT_THROW(ds->FieldByName("Datum").SetAsString("31-02-2021"), DbError);
    ds->FieldByName("Bedrag").SetAsString("12,5");
    EXPECT_DOUBLE_EQ(ds->FieldByName("Bedrag").AsFloat(), 12.5);
    ds->FieldByName("Jaar").SetAsString("");
    EXPECT_TRUE(ds->FieldByName("Jaar").IsNull());
    ds->Cancel();
}

TEST_F(DbFixture, DuplicateKeyReachesPostErrorWithKeyViolationAndKeepsTypedValues) {
    auto ds = OpenBirds();
    Add(*ds, 2021, "", "45678", "Eerste");
    int code = 0;
    ds->OnPostError = [&](Dataset&, const DbError& e, db::DataAction& action) {
        code = e.Code();
        action = db::DataAction::Abort;
    };
    ds->Insert();
    ds->FieldByName("Jaar").SetAsInteger(2021);
    ds->FieldByName("Organ").SetAsString("");
    ds->FieldByName("Ring").SetAsString("45678");
    ds->FieldByName("Naam").SetAsString("Tweede");
    EXPECT_THROW(ds->Post(), db::AbortError);
    EXPECT_EQ(code, db::KeyViolation);
    EXPECT_EQ(ds->State(), db::DsState::Insert);
    EXPECT_EQ(ds->FieldByName("Naam").AsString(), "Tweede");
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 1);
    // Without a handler the error reaches the caller.
    ds->OnPostError = nullptr;
    ds->Insert();
    ds->FieldByName("Jaar").SetAsInteger(2021);
    ds->FieldByName("Ring").SetAsString("45678");
    const DbError e = PostError(*ds);
    EXPECT_EQ(e.Code(), db::KeyViolation);
    // In the user's language, not the engine's.
    EXPECT_EQ(e.Message(), "Fout in tabel Birds.db: sleutel bestaat al");
}

// A rule another program gives the table while it is open here is judged
// as opening the table judges it: the post is refused in the user's
// language, naming the rule, nothing is written, and the record stays in
// its edit.
TEST_F(DbFixture, ARuleOfTheFileThatRefusesAPostIsNamedInDutch) {
    auto ds = OpenBirds();
    db::testing::AddCheck(ds->FilePath(), "geenNul", "Ring <> '0'");
    ds->Insert();
    ds->FieldByName("Jaar").SetAsInteger(2021);
    ds->FieldByName("Ring").SetAsString("0");
    const QString why = db::ForeignSchema(ds->FilePath(), nullptr);
    ASSERT_TRUE(why.contains("geenNul")) << why.toStdString();
    EXPECT_EQ(PostError(*ds).Message(), QString("Geen geldige tabel: %1 (%2)").arg(ds->FilePath(), why));
    EXPECT_EQ(ds->State(), db::DsState::Insert);
    EXPECT_EQ(db::testing::RowCount(ds->FilePath()), 0);
    ds->Cancel();
}

TEST_F(DbFixture, BeforePostMayDiscardAnInsertSilently) {
    auto ds = OpenBirds();
    ds->BeforePost = [](Dataset& d) {
        if (d.FieldByName("Ring").AsString().isEmpty()) {
            d.Cancel();
            db::Abort();
        }
    };
    ds->Insert();
    ds->FieldByName("Jaar").SetAsInteger(2021);
    EXPECT_THROW(ds->Post(), db::AbortError);
    EXPECT_EQ(ds->State(), db::DsState::Browse);
    EXPECT_EQ(ds->RecordCount(), 0);
}

TEST_F(DbFixture, PostIsOnDiskWhenItReturnsAndOtherCursorsSeeItAfterRefreshOrLookup) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    Add(*a, 2021, "NL", "100");
    QProcess p;
    p.start("sqlite3", {a->FilePath(), "SELECT Ring FROM data"});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "100");
    EXPECT_TRUE(b->FindKey({2021, "NL", "100"}));
    Add(*a, 2020, "NL", "200");
    b->Refresh();
    EXPECT_EQ(Rings(*b), QStringList({"200", "100"}));
}

TEST_F(DbFixture, MovingPostsAModifiedRecordAndCancelsAnUntouchedNewOne) {
    auto ds = OpenBirds();
    Add(*ds, 2021, "NL", "1");
    Add(*ds, 2021, "NL", "2");
    ds->First();
    ds->Edit();
    ds->FieldByName("Naam").SetAsString("Gewijzigd");
    ds->Next();
    ds->First();
    EXPECT_EQ(ds->FieldByName("Naam").AsString(), "Gewijzigd");
    ds->Insert();
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 2);
}

TEST_F(DbFixture, DeleteLeavesTheCursorOnTheNextRecord) {
    auto ds = OpenBirds();
    for (const char* r : {"1", "2", "3"}) Add(*ds, 2021, "NL", r);
    ASSERT_TRUE(ds->FindKey({2021, "NL", "2"}));
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "3");
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "1");
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof());
    EXPECT_THROW(ds->Delete(), DbError);
}

struct LookupCase {
    const char* name;
    QVariantList key;
    bool found;
    const char* ring;  // ring after the call
};

class LookupTest : public DbFixture, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, FindKeyOnWholeAndPartialKeys) {
    auto ds = OpenBirds();
    Add(*ds, 2019, "", "7");
    Add(*ds, 2020, "NL", "5");
    Add(*ds, 2021, "BE", "1");
    Add(*ds, 2021, "NL", "3");
    ASSERT_TRUE(ds->FindKey({2020, "NL", "5"}));  // start somewhere known
    const auto& c = GetParam();
    EXPECT_EQ(ds->FindKey(c.key), c.found);
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), c.ring);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupTest,
                         ::testing::Values(LookupCase{"whole", {2021, "NL", "3"}, true, "3"},
                                           LookupCase{"yearAsText", {"2021", "NL", "3"}, true, "3"},
                                           LookupCase{"emptyOrganisation", {2019, "", "7"}, true, "7"},
                                           LookupCase{"partialYear", {2021}, true, "1"},
                                           LookupCase{"partialYearOrgan", {2021, "NL"}, true, "3"},
                                           LookupCase{"missKeepsPosition", {2021, "NL", "9"}, false, "5"},
                                           LookupCase{"missOnOrganisation", {2019, "NL", "7"}, false, "5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DbFixture, NearestKeyAndSetKeyGotoKey) {
    auto ds = OpenBirds("OpDad");
    Add(*ds, 2021, "NL", "1", "", "");
    Add(*ds, 2021, "NL", "2", "", "B");
    Add(*ds, 2021, "NL", "3", "", "D");
    ds->FindNearest({"C"});
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "3");
    ds->FindNearest({""});  // blanks come first
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "1");
    ds->FindNearest({"Z"});
    EXPECT_TRUE(ds->Eof());
    ds->SetKey();
    ds->FieldByName("Dad").SetAsString("B");
    EXPECT_TRUE(ds->GotoKey());
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "2");
    EXPECT_EQ(ds->State(), db::DsState::Browse);
}

TEST_F(DbFixture, DescendingAndCaseInsensitiveIndexes) {
    auto ds = OpenBirds();
    Add(*ds, 2020, "NL", "1", "bruin");
    Add(*ds, 2021, "NL", "2", "Appel");
    Add(*ds, 2021, "NL", "3", "Zwart");
    Add(*ds, 2019, "NL", "4", "");
    ds->SetIndexName("OpRingAflopend");
    EXPECT_EQ(Rings(*ds), QStringList({"3", "2", "1", "4"}));
    ds->SetIndexName("OpNaam");
    EXPECT_EQ(Rings(*ds), QStringList({"4", "2", "1", "3"}));
    EXPECT_TRUE(ds->FindKey({"ZWART"}));
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "3");
    ds->SetIndexFieldNames("Ring");
    EXPECT_EQ(Rings(*ds), QStringList({"1", "2", "3", "4"}));
}

TEST_F(DbFixture, RangesOnTheCurrentIndex) {
    auto ds = OpenBirds();
    for (int y : {2018, 2019, 2020, 2021}) Add(*ds, y, "NL", QString::number(y));
    ds->SetRange({2019}, {2020});
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Rings(*ds), QStringList({"2019", "2020"}));
    EXPECT_FALSE(ds->FindKey({2021, "NL", "2021"}));
    ds->SetRange({2021, "NL"}, {2021, "NL"});
    EXPECT_EQ(Rings(*ds), QStringList({"2021"}));
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(DbFixture, FiltersHideRecordsFromNavigationCountsAndLookups) {
    auto ds = OpenBirds();
    Add(*ds, 2021, "NL", "1", "", "A");
    Add(*ds, 2021, "NL", "2", "", "B'");
    Add(*ds, 2021, "NL", "3", "", "%");
    Add(*ds, 2021, "NL", "4", "", "A");
    ds->SetFilter(db::Filter::Eq("Dad", "A"));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Rings(*ds), QStringList({"1", "4"}));
    EXPECT_FALSE(ds->FindKey({2021, "NL", "2"}));
    EXPECT_FALSE(ds->Locate("Ring", {"3"}));
    // Quotes and wildcards are values.
    ds->SetFilter(db::Filter::Eq("Dad", "B'"));
    EXPECT_EQ(Rings(*ds), QStringList({"2"}));
    ds->SetFilter(db::Filter::Eq("Dad", "%"));
    EXPECT_EQ(Rings(*ds), QStringList({"3"}));
    ds->SetFilter(db::Filter::Contains("Dad", "'"));
    EXPECT_EQ(Rings(*ds), QStringList({"2"}));
    ds->OnFilterRecord = [](Dataset& d) { return d.FieldByName("Ring").AsInteger() > 2; };
    ds->SetFilter(db::Filter());
    EXPECT_EQ(Rings(*ds), QStringList({"3", "4"}));
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 4);
}

TEST_F(DbFixture, BookmarksAndPositioningOnAnotherCursor) {
    auto a = OpenBirds();
    auto b = OpenBirds("OpRingAflopend");
    for (const char* r : {"1", "2", "3"}) Add(*a, 2021, "NL", r);
    ASSERT_TRUE(a->FindKey({2021, "NL", "2"}));
    const auto bm = a->GetBookmark();
    a->First();
    a->GotoBookmark(bm);
    EXPECT_EQ(a->FieldByName("Ring").AsString(), "2");
    EXPECT_TRUE(b->GotoCurrent(*a));
    EXPECT_EQ(b->FieldByName("Ring").AsString(), "2");
    EXPECT_EQ(b->RecNo(), 2);
    a->Delete();
    EXPECT_FALSE(a->BookmarkValid(bm));
}

TEST_F(DbFixture, MasterDetailFollowsUnlessTheSourceIsQuiet) {
    db::TableDef kids;
    kids.fileName = "Kids.db";
    kids.fields = {db::TextField("Dad", 2), db::TextField("Naam", 10)};
    kids.primaryKey = {"Dad", "Naam"};
    db::TableFile::Create(folder.Path(), kids);
    auto master = OpenBirds("OpDad");
    Add(*master, 2021, "NL", "1", "", "A");
    Add(*master, 2021, "NL", "2", "", "B");
    Dataset detail("tbKids");
    detail.SetDatabaseName(folder.Path());
    detail.SetTableName("Kids.db");
    detail.Open();
    for (auto [d, n] : {std::pair{"A", "x"}, {"A", "y"}, {"B", "z"}}) {
        detail.Insert();
        detail.FieldByName("Dad").SetAsString(d);
        detail.FieldByName("Naam").SetAsString(n);
        detail.Post();
    }
    db::DataSource src(master.get());
    detail.SetMasterSource(&src, "Dad");
    master->First();
    EXPECT_EQ(detail.RecordCount(), 2);
    master->Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("Naam").AsString(), "z");
    src.SetEnabled(false);
    master->First();
    EXPECT_EQ(detail.RecordCount(), 1);
    src.SetEnabled(true);
    EXPECT_EQ(detail.RecordCount(), 2);
    master->DisableControls();
    master->Next();
    EXPECT_EQ(detail.RecordCount(), 2);
    master->EnableControls();
    EXPECT_EQ(detail.RecordCount(), 1);
    // A new detail record takes the master's link fields.
    detail.Insert();
    EXPECT_EQ(detail.FieldByName("Dad").AsString(), "B");
    detail.FieldByName("Naam").SetAsString("w");
    detail.Post();
    EXPECT_EQ(detail.RecordCount(), 2);
}

TEST_F(DbFixture, CalculatedAndLookupFieldsAreWorkedOutForEveryRecord) {
    auto ds = std::make_unique<Dataset>("tbBirds");
    ds->SetDatabaseName(folder.Path());
    ds->SetTableName("Birds.db");
    ds->AddCalcField("RingTot", db::FieldType::Text, 20);
    ds->OnCalcFields = [](Dataset& d) {
        d.FieldByName("RingTot").SetAsString(d.FieldByName("Organ").AsString() + "-" + d.FieldByName("Ring").AsString());
    };
    ds->Open();
    Add(*ds, 2021, "NL", "1");
    Add(*ds, 2021, "BE", "2");
    QStringList tot;
    for (ds->First(); !ds->Eof(); ds->Next()) tot << ds->FieldByName("RingTot").AsString();
    EXPECT_EQ(tot, QStringList({"BE-2", "NL-1"}));
    std::vector<QVariant> row;
    ASSERT_TRUE(ds->ReadRowAt(1, row));
    EXPECT_EQ(row[size_t(ds->FieldByName("RingTot").bufferIndex)].toString(), "NL-1");
}

// A record read while the table of its lookup was still closed (tables
// open one after the other): the lookup reads as empty until the table
// opens, and then the lookup and what is calculated from it are worked
// out, whether a field or a grid reads them first.
TEST_F(DbFixture, ALookupReadBeforeItsTableOpenedIsWorkedOutOnceTheTableIsOpen) {
    {
        auto fill = OpenBirds();
        Add(*fill, 2021, "NL", "1", "Aa", "Ko");
        Add(*fill, 2021, "BE", "2", "Ko", "Aa");
    }
    Dataset names("tbNames");
    names.SetDatabaseName(folder.Path());
    names.SetTableName("Birds.db");
    names.SetIndexName("OpNaam");
    Dataset ds("tbBirds");
    ds.SetDatabaseName(folder.Path());
    ds.SetTableName("Birds.db");
    ds.AddLookupField("Vader", db::FieldType::Text, 7, &names, "Dad", "Naam", "Ring");
    ds.AddCalcField("VaderTot", db::FieldType::Text, 10);
    ds.OnCalcFields = [](Dataset& d) { d.FieldByName("VaderTot").SetAsString("v" + d.FieldByName("Vader").AsString()); };
    ds.Open();
    const size_t vader = size_t(ds.FieldByName("Vader").bufferIndex), vaderTot = size_t(ds.FieldByName("VaderTot").bufferIndex);
    // Key order: BE-2 (father "Aa" is ring 1) comes before NL-1 (father "Ko" is ring 2).
    ASSERT_EQ(ds.FieldByName("Ring").AsString(), "2");
    EXPECT_TRUE(ds.FieldByName("Vader").IsNull());
    EXPECT_EQ(ds.FieldByName("VaderTot").AsString(), "v");
    std::vector<QVariant> row;
    ASSERT_TRUE(ds.ReadRowAt(0, row));
    EXPECT_TRUE(row[vader].isNull());
    ASSERT_TRUE(ds.ReadRowAt(1, row));
    EXPECT_TRUE(row[vader].isNull());

    for (const bool byField : {true, false}) {
        SCOPED_TRACE(byField ? "read through the fields" : "read as a grid reads its rows");
        names.Close();
        ds.First();  // the record read again while the names are closed
        names.Open();
        if (byField) {
            EXPECT_EQ(ds.FieldByName("VaderTot").AsString(), "v1");
            EXPECT_EQ(ds.FieldByName("Vader").AsString(), "1");
        } else {
            ASSERT_TRUE(ds.ReadRowAt(0, row));
            EXPECT_EQ(row[vader].toString(), "1");
            EXPECT_EQ(row[vaderTot].toString(), "v1");
            ASSERT_TRUE(ds.ReadRowAt(1, row));
            EXPECT_EQ(row[vader].toString(), "2");
            EXPECT_EQ(row[vaderTot].toString(), "v2");
        }
    }
}

TEST_F(DbFixture, TransactionIsAllOrNothing) {
    auto ds = OpenBirds();
    {
        db::Transaction tx({ds.get()});
        Add(*ds, 2021, "NL", "1");
        Add(*ds, 2021, "NL", "2");
    }
    EXPECT_EQ(ds->RecordCount(), 0);
    {
        db::Transaction tx({ds.get()});
        Add(*ds, 2021, "NL", "1");
        tx.Commit();
    }
    ds->Refresh();
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST_F(DbFixture, RequiredAndRangeRulesAreCheckedBeforeThePost) {
    db::TableDef d;
    d.fileName = "Ronde.db";
    db::FieldDef r = db::IntField("Rondenr");
    r.required = true;
    r.minValue = 1;
    r.maxValue = 9;
    d.fields = {r};
    db::TableFile::Create(folder.Path(), d);
    Dataset ds;
    ds.SetDatabaseName(folder.Path());
    ds.SetTableName("Ronde.db");
    ds.Open();
    struct Case { QVariant v; int code; } cases[] = {{QVariant(), db::RequiredError}, {0, db::MinValueError}, {10, db::MaxValueError}};
    for (const auto& c : cases) {
        ds.Insert();
        ds.FieldByName("Rondenr").SetValue(c.v);
        try {
            ds.Post();
            ADD_FAILURE() << "posted " << c.v.toString().toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
        ds.Cancel();
    }
    EXPECT_EQ(ds.RecordCount(), 0);
}

namespace {
QString SqliteCli(const QString& file, const QString& sql) {
    QProcess p;
    p.start("sqlite3", {"-cmd", ".timeout 100", file, sql});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
}
}  // namespace

TEST_F(DbFixture, ReadingInOrderFollowsWritesAndAReadScopeNeverHoldsBackAPost) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    for (int i = 0; i < 150; ++i) Add(*a, 2021, "NL", QString::number(1000 + i), QString("N%1").arg(i));
    // Walking b in order reads in blocks; a post through a in the middle shows on.
    b->First();
    for (int i = 0; i < 70; ++i) b->Next();
    ASSERT_TRUE(a->FindKey({2021, "NL", "1071"}));
    a->Edit();
    a->FieldByName("Naam").SetAsString("Gewijzigd");
    a->Post();
    b->Next();
    EXPECT_EQ(b->FieldByName("Naam").AsString(), "Gewijzigd");
    // A change by another program is seen after a refresh.
    EXPECT_EQ(SqliteCli(a->FilePath(), "UPDATE data SET Naam='Extern' WHERE Ring='1072'"), "");
    b->Refresh();
    b->Next();
    EXPECT_EQ(b->FieldByName("Naam").AsString(), "Extern");
    {
        db::ReadScope scope;
        b->First();
        EXPECT_EQ(b->FieldByName("Ring").AsString(), "1000");
        // A write inside a scope is committed before it returns ...
        Add(*a, 2020, "NL", "1", "Binnen");
        EXPECT_EQ(SqliteCli(a->FilePath(), "SELECT Naam FROM data WHERE Ring='1'"), "Binnen");
        // ... while the read lock keeps another program from committing.
        b->Next();
        EXPECT_NE(SqliteCli(a->FilePath(), "DELETE FROM data WHERE Ring='1'"), "");
    }
    // After the scope the file is free again.
    EXPECT_EQ(SqliteCli(a->FilePath(), "DELETE FROM data WHERE Ring='1'"), "");
    b->Refresh();
    EXPECT_EQ(b->RecordCount(), 150);
}

TEST_F(DbFixture, DisplayFormatsShowValuesAsTheFormsWriteThem) {
    auto ds = OpenBirds();
    ds->Insert();
    ds->FieldByName("Jaar").SetAsInteger(2021);
    ds->FieldByName("Ring").SetAsString("1");
    ds->FieldByName("Bedrag").SetAsFloat(0);
    ds->FieldByName("Datum").SetAsDate(QDate(2021, 3, 7));
    ds->Post();
    db::Field& bedrag = ds->FieldByName("Bedrag");
    bedrag.displayFormat = "###0.000;;#";
    EXPECT_EQ(bedrag.DisplayText(), "");  // zero shows empty
    EXPECT_EQ(bedrag.TextOf(12.5), "12,500");
    db::Field& datum = ds->FieldByName("Datum");
    EXPECT_EQ(datum.DisplayText(), "07-03-2021");
    datum.displayFormat = "dd-mm-yy";
    EXPECT_EQ(datum.DisplayText(), "07-03-21");
}

TEST_F(DbFixture, AWalkingCursorReadsValuesPostedThroughAnother) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    for (int i = 0; i < 100; ++i) Add(*a, 2021, "NL", QString::number(1000 + i));
    b->Refresh();
    b->First();
    b->Next();  // reads ahead
    ASSERT_TRUE(a->FindKey({2021, "NL", "1050"}));
    a->Edit();
    a->FieldByName("Naam").SetAsString("Nieuw");
    a->Post();
    while (!b->Eof() && b->FieldByName("Ring").AsString() != "1050") b->Next();
    EXPECT_EQ(b->FieldByName("Naam").AsString(), "Nieuw");
}

// A filter of the program's own code reads each row through the fields as
// the view is made: stored, calculated and lookup fields (the lookup on the
// same file, through another cursor), and the cursor's own record and the
// record being typed stay what they were.
TEST_F(DbFixture, ACallbackFilterReadsStoredCalculatedAndLookupFieldsOfEachRow) {
    auto names = OpenBirds("OpNaam");
    auto ds = std::make_unique<db::Dataset>("tbBirds");
    ds->SetDatabaseName(folder.Path());
    ds->SetTableName("Birds.db");
    ds->AddCalcField("RingTot", db::FieldType::Text, 20);
    ds->AddLookupField("Vader", db::FieldType::Text, 20, names.get(), "Dad", "Naam", "Ring");
    int calculated = 0;
    ds->OnCalcFields = [&calculated](Dataset& d) {
        ++calculated;
        d.FieldByName("RingTot").SetAsString(d.FieldByName("Organ").AsString() + "-" + d.FieldByName("Ring").AsString());
    };
    ds->Open();
    // Ring, organisation, name, and "Dad" holding the name of another bird.
    Add(*ds, 2021, "NL", "1", "Aap", "Ko");
    Add(*ds, 2021, "BE", "2", "Ko", "Aa");
    Add(*ds, 2021, "NL", "3", "Bo", "Ko");
    Add(*ds, 2021, "NL", "4", "Di", "");
    Add(*ds, 2022, "NL", "5", "Aa", "Bo");
    names->Refresh();
    ds->First();
    ds->Next();  // on ring 2

    // Birds of "NL" (a calculated field) whose father is a bird of the file (a lookup field).
    ds->OnFilterRecord = [](Dataset& d) {
        return d.FieldByName("RingTot").AsString().startsWith("NL-") && !d.FieldByName("Vader").AsString().isEmpty();
    };
    ds->SetFiltered(true);
    // Ring 1's "Ko" is ring 2; ring 3's "Ko" too; ring 4 has none; ring 5's "Bo" is ring 3.
    EXPECT_EQ(Rings(*ds), QStringList({"1", "3", "5"}));
    ASSERT_TRUE(ds->FindKey({2021, "NL", "3"}));
    EXPECT_EQ(ds->FieldByName("Vader").AsString(), "2");
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "NL-3");

    // A filter that reads stored fields only leaves the calculation alone.
    ds->OnFilterRecord = [](Dataset& d) { return d.FieldByName("Jaar").AsInteger() == 2021; };
    ds->SetFiltered(false);
    calculated = 0;
    ds->SetFiltered(true);
    EXPECT_EQ(calculated, 1) << "only the record the cursor lands on";
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "BE-2") << "the first in key order";

    // A record being typed keeps its values while the view is made again.
    ds->Insert();
    ds->FieldByName("Ring").SetAsString("9");
    names->Insert();
    names->FieldByName("Jaar").SetAsInteger(2021);
    names->FieldByName("Organ").SetAsString("NL");
    names->FieldByName("Ring").SetAsString("8");
    names->Post();
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "9");
    ds->Cancel();

    // A filter that fails leaves the cursor as it was.
    ds->First();
    ds->OnFilterRecord = [](Dataset& d) -> bool {
        if (d.FieldByName("Ring").AsString() == "3") throw db::DbError(db::GeneralError, "stuk");
        return true;
    };
    EXPECT_THROW(ds->Refresh(), db::DbError);
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "2");
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "BE-2");
}

// A walk reads ahead in blocks that grow while it goes on; the rows are
// stored in another order than the index's, so each block comes back from
// the file in rowid order and must be put in the walk's order. Writes
// through another cursor in the middle of a long block show, a deleted row
// is passed over, and a walk back gives the same rows the other way.
TEST_F(DbFixture, ALongWalkReadsEveryRecordOnceInOrderBothWays) {
    constexpr int kRows = 700;  // a short block, then long ones, and a partial one at the end
    auto a = OpenBirds();
    {
        db::Transaction tx({a.get()});
        // 337 and 700 have no common factor: every ring once, stored out of order.
        for (int i = 0; i < kRows; ++i) {
            const int n = (i * 337) % kRows;
            Add(*a, 2021, "NL", QString::number(1000 + n), QString("N%1").arg(n));
        }
        tx.Commit();
    }
    auto b = OpenBirds();
    QStringList expected;
    for (int n = 0; n < kRows; ++n)
        if (n != 250) expected << QString::number(1000 + n);

    QStringList forward;
    int pos = 0;
    for (b->First(); !b->Eof(); b->Next(), ++pos) {
        const QString ring = b->FieldByName("Ring").AsString();
        forward << ring;
        const QString name = b->FieldByName("Naam").AsString();
        EXPECT_EQ(name, ring == "1200" ? "Nieuw" : "N" + QString::number(ring.toInt() - 1000)) << ring.toStdString();
        if (pos == 100) {  // inside the first long block (64..319)
            ASSERT_TRUE(a->FindKey({2021, "NL", "1200"}));
            a->Edit();
            a->FieldByName("Naam").SetAsString("Nieuw");
            a->Post();
            ASSERT_TRUE(a->FindKey({2021, "NL", "1250"}));
            a->Delete();
        }
    }
    EXPECT_EQ(forward, expected);

    QStringList backward;
    for (b->Last(); !b->Bof(); b->Prior()) backward.prepend(b->FieldByName("Ring").AsString());
    EXPECT_EQ(backward, expected);
}

// Fields are found by name, case-insensitively, also when the same
// characters in the same place later spell another name, and after the
// fields changed.
TEST_F(DbFixture, AFieldIsFoundByItsNameWhereverTheNameLies) {
    auto ds = OpenBirds();
    Add(*ds, 2021, "NL", "7", "Aap");
    char name[16] = "Organ";
    EXPECT_EQ(ds->FieldByName(name).AsString(), "NL");
    std::strcpy(name, "organ");
    EXPECT_EQ(ds->FieldByName(name).AsString(), "NL");
    std::strcpy(name, "Naam!");  // same place, same length, another name
    EXPECT_EQ(ds->FindField(name), nullptr);
    std::strcpy(name, "Ring");
    EXPECT_EQ(ds->FieldByName(name).AsString(), "7");
    QString text = "Naam";
    EXPECT_EQ(ds->FieldByName(text).AsString(), "Aap");
    text[0] = u'J';  // "Jaam": the same characters' place
    EXPECT_EQ(ds->FindField(text), nullptr);
    text = QStringLiteral("Jaar");
    EXPECT_EQ(ds->FieldByName(text).AsInteger(), 2021);

    // Other fields after a close: the same names find the new ones.
    ds->Close();
    ds->AddCalcField("RingTot", db::FieldType::Text, 20);
    ds->OnCalcFields = [](Dataset& d) {
        d.FieldByName("RingTot").SetAsString(d.FieldByName("Organ").AsString() + "-" + d.FieldByName("Ring").AsString());
    };
    ds->Open();
    std::strcpy(name, "Organ");
    EXPECT_EQ(ds->FieldByName(name).AsString(), "NL");
    EXPECT_EQ(ds->FieldByName("RingTot").AsString(), "NL-7");
}
