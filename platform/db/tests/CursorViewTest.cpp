// A cursor against the writes of others and the edge values of its keys and
// texts: a record that leaves the view while a cursor stands on it, texts
// cut at a field's width, and blank keys at the ends of a range.

#include <functional>
#include <iterator>
#include <optional>

#include "DbFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"

namespace {

const QString kSmile = QString::fromUtf8(u8"😀");  // beyond U+FFFF: two UTF-16 places

void Sql(const QString& path, const QString& sql) { db::testing::RunSql(path, sql.toUtf8().constData()); }

}  // namespace

// The cursor shows the birds of 2021 whose Dad is not "X" and stands on one
// of them; another cursor of this program or another program takes that
// bird out of the view. Whatever then looks at the view without moving the
// cursor leaves it on the bird that followed (the last one, with Eof, when
// none followed): that bird is shown, has the bookmark and the place, and is
// the one an edit changes.
TEST_F(DbFixture, ACursorWhoseRecordLeftItsViewShowsAndEditsTheRecordItStandsOn) {
    using Write = std::function<void(db::Dataset& other, const QString& path, const QString& ring)>;
    const std::pair<const char*, Write> leavings[] = {
        {"deleted by another cursor",
         [](db::Dataset& b, const QString&, const QString& ring) {
             ASSERT_TRUE(b.FindKey({2021, "NL", ring}));
             b.Delete();
         }},
        {"filtered out by another cursor",
         [](db::Dataset& b, const QString&, const QString& ring) {
             ASSERT_TRUE(b.FindKey({2021, "NL", ring}));
             b.Edit();
             b.FieldByName("Dad").SetAsString("X");
             b.Post();
         }},
        {"moved out of the range by another program",
         [](db::Dataset&, const QString& path, const QString& ring) {
             Sql(path, QStringLiteral("UPDATE data SET Jaar=2022 WHERE Ring='%1'").arg(ring));
         }},
        {"deleted by another program",
         [](db::Dataset&, const QString& path, const QString& ring) {
             Sql(path, QStringLiteral("DELETE FROM data WHERE Ring='%1'").arg(ring));
         }},
    };
    // `outside` stands on the bird of 2020, which the view leaves out.
    using Look = std::function<void(db::Dataset& ds, db::Dataset& outside, db::Dataset::Bookmark gone)>;
    const std::pair<const char*, Look> looks[] = {
        {"RecordCount", [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark) { EXPECT_EQ(ds.RecordCount(), 3); }},
        {"a FindKey that fails",
         [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark) { EXPECT_FALSE(ds.FindKey({2021, "NL", "9"})); }},
        {"a Locate that fails",
         [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark) { EXPECT_FALSE(ds.Locate("Naam", {"niemand"})); }},
        {"BookmarkValid",
         [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark gone) { EXPECT_FALSE(ds.BookmarkValid(gone)); }},
        {"GotoBookmark to the record gone",
         [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark gone) { EXPECT_THROW(ds.GotoBookmark(gone), db::DbError); }},
        {"GotoCurrent of a cursor outside the view",
         [](db::Dataset& ds, db::Dataset& outside, db::Dataset::Bookmark) { EXPECT_FALSE(ds.GotoCurrent(outside)); }},
        {"Refresh", [](db::Dataset& ds, db::Dataset&, db::Dataset::Bookmark) { ds.Refresh(); }},
    };
    // Every look, from a bird in the middle and from the last; the ways of
    // leaving take turns, each from both.
    const QStringList rings = {"1", "2", "3", "4"};
    // A work table's writes skip the durable sync: the views are the same.
    db::TableFile::AddScratchNames({"Zwerf.db"});
    db::TableDef def = BirdDef();
    def.fileName = "Zwerf.db";
    db::TableFile::Create(folder.Path(), def);
    auto open = [&] {
        auto ds = std::make_unique<db::Dataset>("tbZwerf");
        ds->SetDatabaseName(folder.Path());
        ds->SetTableName("Zwerf.db");
        ds->Open();
        return ds;
    };
    for (size_t l = 0; l < std::size(looks); ++l) {
        const auto& [looking, look] = looks[l];
        for (size_t s = 0; s < 2; ++s) {
            const QString start = s == 0 ? "2" : "4";
            const auto& [leaving, write] = leavings[(l + s) % std::size(leavings)];
            SCOPED_TRACE(QStringLiteral("on %1, %2, then %3").arg(start, leaving, looking).toStdString());
            auto a = open();
            auto b = open();
            const QString path = a->File()->Path();
            Sql(path, "DELETE FROM data");
            {
                db::Transaction tx({b.get()});
                Add(*b, 2020, "NL", "0", "n0");
                for (const QString& ring : rings) Add(*b, 2021, "NL", ring, "n" + ring);
                tx.Commit();
            }
            auto outside = open();
            ASSERT_TRUE(outside->FindKey({2020, "NL", "0"}));
            a->SetRange({2021}, {2021});
            // A calculation that counts the view while a record is read.
            int counted = 0;
            a->OnCalcFields = [&counted](db::Dataset& ds) { counted = ds.RecordCount(); };
            a->SetFilter(db::Filter::Ne("Dad", "X"));
            a->SetFiltered(true);
            ASSERT_TRUE(a->FindKey({2021, "NL", start}));
            const db::Dataset::Bookmark gone = a->GetBookmark();
            db::DataSource source(a.get());
            int shown = 0;
            source.Listen([&](db::DataEvent e, db::Field*) { shown += e == db::DataEvent::RecordChange; });

            write(*b, path, start);
            look(*a, *outside, gone);

            QStringList view = rings;
            const int at = int(view.indexOf(start));
            view.removeAt(at);
            const bool past = at == view.size();  // no bird followed it
            const QString want = past ? view.last() : view[at];
            EXPECT_EQ(a->FieldByName("Ring").AsString(), want);
            EXPECT_EQ(a->FieldByName("Naam").AsString(), "n" + want);
            ASSERT_TRUE(b->FindKey({2021, "NL", want}));
            EXPECT_EQ(a->GetBookmark(), b->GetBookmark());
            EXPECT_EQ(a->RecNo(), view.indexOf(want) + 1);
            EXPECT_EQ(a->Eof(), past);
            EXPECT_GT(shown, 0) << "the controls were not told";
            a->Edit();
            a->FieldByName("Naam").SetAsString("bewerkt");
            a->Post();
            QStringList edited;
            for (b->First(); !b->Eof(); b->Next())
                if (b->FieldByName("Naam").AsString() == "bewerkt") edited << b->FieldByName("Ring").AsString();
            EXPECT_EQ(edited, QStringList({want}));
            EXPECT_EQ(counted, 3);
        }
    }
}

// The last record of a view leaves it: the cursor stands on no record, and
// an edit then adds one rather than change the record gone.
TEST_F(DbFixture, ACursorWhoseViewEmptiedShowsNoRecord) {
    auto a = OpenBirds();
    auto b = OpenBirds();
    Add(*a, 2021, "NL", "1", "een");
    Add(*a, 2021, "NL", "2", "twee");
    a->SetRange({2021, "NL", "1"}, {2021, "NL", "1"});
    ASSERT_EQ(a->RecordCount(), 1);
    ASSERT_TRUE(b->FindKey({2021, "NL", "1"}));
    b->Delete();
    EXPECT_EQ(a->RecordCount(), 0);
    EXPECT_TRUE(a->Eof());
    EXPECT_TRUE(a->Bof());
    EXPECT_EQ(a->RecNo(), 0);
    EXPECT_EQ(a->FieldByName("Naam").AsString(), "");
    a->Edit();
    EXPECT_EQ(a->State(), db::DsState::Insert);
    a->Cancel();
}

// Another program deletes the record a cursor stands on, and the cursor
// steps off it, forward or back, in an event of the program (under its read
// lock) or outside one. It reaches the record that follows (or precedes)
// the one gone, and once it has looked at the file it numbers that record
// by its place among the records there; a step back from there reaches the
// record before it, not the one it stands on.
TEST_F(DbFixture, AStepOffARecordAnotherProgramDeletedCountsTheRecordsThere) {
    struct Case {
        const char* name;
        bool inEvent;
        bool forward;
        const char* reached;
        int recNo;  // 0: not asked, the cursor has not looked at the file
        const char* back;  // after a step the other way
        int backRecNo;
    };
    // Rings 1 to 5 in key order; ring 3 goes, so 1, 2, 4, 5 remain.
    const Case cases[] = {
        {"Next in an event", true, true, "4", 3, "2", 2},
        {"Next outside an event", false, true, "4", 0, "2", 2},
        {"Prior in an event", true, false, "2", 2, "4", 3},
        {"Prior outside an event", false, false, "2", 0, "4", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::TableFile::Create(folder.Path(), BirdDef());
        auto ds = OpenBirds();
        for (int i = 1; i <= 5; ++i) Add(*ds, 2021, "NL", QString::number(i));
        ds->First();
        ds->Next();
        ds->Next();
        ASSERT_EQ(ds->FieldByName("Ring").AsString(), "3");
        Sql(ds->FilePath(), "DELETE FROM data WHERE Ring='3'");
        auto step = [&](bool forward) {
            std::optional<db::ReadScope> event;
            if (c.inEvent) event.emplace();
            forward ? ds->Next() : ds->Prior();
        };
        step(c.forward);
        EXPECT_EQ(ds->FieldByName("Ring").AsString(), c.reached);
        if (c.recNo) {
            EXPECT_EQ(ds->RecNo(), c.recNo);
        }
        step(!c.forward);
        EXPECT_EQ(ds->FieldByName("Ring").AsString(), c.back);
        EXPECT_EQ(ds->RecNo(), c.backRecNo);
        EXPECT_FALSE(ds->Eof());
        EXPECT_FALSE(ds->Bof());
    }
}

// A text longer than its field is cut to the field's width (in UTF-16
// places) at a whole character: a character beyond U+FFFF that would only
// half fit is left out, never stored as half a pair or as "?".
TEST_F(DbFixture, TextsAreCutToTheirWidthAtWholeCharacters) {
    struct Case {
        const char* field;
        QString typed, kept;
    };
    const Case cases[] = {
        {"Ring", "123456" + kSmile, "123456"},               // width 7: the pair would take places 7 and 8
        {"Ring", "12345" + kSmile, "12345" + kSmile},        // places 6 and 7: it fits
        {"Dad", kSmile + kSmile, kSmile},                    // width 2
        {"Dad", "a" + kSmile, "a"},                          // places 2 and 3
        {"Organ", "ab" + kSmile + "cd", "ab" + kSmile + "c"},  // width 5: cut after the c
        {"Naam", QString(19, 'x') + kSmile, QString(19, 'x')},  // width 20
    };
    auto ds = OpenBirds();
    auto other = OpenBirds();
    int jaar = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + (" " + c.typed).toStdString());
        ds->Insert();
        ds->FieldByName("Jaar").SetAsInteger(++jaar);
        ds->FieldByName("Organ").SetAsString("NL");
        ds->FieldByName("Ring").SetAsString("1");
        ds->FieldByName(c.field).SetAsString(c.typed);
        EXPECT_EQ(ds->FieldByName(c.field).AsString(), c.kept);
        ds->Post();
        // As the file holds it.
        ASSERT_TRUE(other->Locate("Jaar", {jaar}));
        EXPECT_EQ(other->FieldByName(c.field).AsString(), c.kept);
    }
    // A field declared narrower than the file's column shows its own width, cut the same way.
    Add(*ds, 2030, "NL", "1", "1234" + kSmile + "x");
    db::Dataset narrow("tbSmal");
    narrow.SetDatabaseName(folder.Path());
    narrow.SetTableName("Birds.db");
    narrow.AddField(db::TextField("Naam", 5));
    narrow.Open();
    ASSERT_TRUE(narrow.Locate("Naam", {"1234" + kSmile + "x"}));
    EXPECT_EQ(narrow.FieldByName("Naam").AsString(), "1234");
}

// A blank key is the lowest: it comes first in an ascending index and last
// in a descending one. A range runs from its start to its end in the
// index's order, both included, so a blank start takes the blank keys in
// (from the first key of an ascending index) and a blank end in a
// descending index takes them in too; a key field that a range leaves out
// is open at that end.
TEST_F(DbFixture, ABlankKeyIsTheLowestInRangesAndSearches) {
    auto ds = OpenBirds();
    auto add = [&](QVariant jaar, const QString& ring) {
        ds->Insert();
        ds->FieldByName("Jaar").SetValue(jaar);
        ds->FieldByName("Organ").SetAsString("NL");
        ds->FieldByName("Ring").SetAsString(ring);
        ds->FieldByName("Datum").SetValue(jaar.isNull() ? QVariant() : QVariant(QDate(jaar.toInt(), 5, 1)));
        ds->FieldByName("Kleur").SetValue(jaar);
        ds->Post();
    };
    add({}, "b1");
    add(2019, "1");
    add({}, "b2");
    add(2020, "2");
    add(2021, "3");
    const QVariant blank;
    const QDate d2020(2020, 5, 1);
    struct Case {
        const char* index;  // "" the primary key; "=F" the field F as index
        QVariantList start, end;
        QStringList rings;  // in the index's order
    };
    // In the descending index the blanks come last; b2 before b1 as their rings turn too.
    const Case cases[] = {
        {"", {blank}, {2020}, {"b1", "b2", "1", "2"}},
        {"", {blank}, {blank}, {"b1", "b2"}},
        {"", {2020}, {blank}, {}},
        {"", {blank}, {}, {"b1", "b2", "1", "2", "3"}},
        {"", {2020, "NL"}, {2021}, {"2", "3"}},
        {"", {2019}, {2020, "NL", "1"}, {"1"}},
        {"=Datum", {blank}, {d2020}, {"b1", "b2", "1", "2"}},
        {"=Datum", {d2020}, {blank}, {}},
        {"=Kleur", {blank}, {2020}, {"b1", "b2", "1", "2"}},
        {"OpRingAflopend", {2020}, {blank}, {"2", "1", "b2", "b1"}},
        {"OpRingAflopend", {blank}, {blank}, {"b2", "b1"}},
        {"OpRingAflopend", {blank}, {2020}, {}},
        {"OpRingAflopend", {2021}, {2020}, {"3", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2..%3").arg(c.index).arg(c.start.size()).arg(c.end.size()).toStdString() +
                     " " + c.rings.join(',').toStdString());
        const QString index = c.index;
        if (index.startsWith('=')) ds->SetIndexFieldNames(index.mid(1));
        else ds->SetIndexName(index);
        ds->SetRange(c.start, c.end);
        EXPECT_EQ(Rings(*ds), c.rings);
        EXPECT_EQ(ds->RecordCount(), c.rings.size());
        ds->CancelRange();
    }
    // A search for a blank key finds the first blank in the index's order.
    ds->SetIndexName("");
    ds->FindNearest({blank});
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "b1");
    ASSERT_TRUE(ds->FindKey({blank, "NL", "b2"}));
    ds->SetIndexName("OpRingAflopend");
    ds->FindNearest({blank});
    EXPECT_EQ(ds->FieldByName("Ring").AsString(), "b2");
    EXPECT_FALSE(ds->Eof());
}
