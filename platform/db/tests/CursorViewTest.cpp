// A cursor against the writes of others and the edge values of its keys and
// texts: a record that leaves the view while a cursor stands on it, texts
// cut at a field's width, and blank keys at the ends of a range.

#include <functional>
#include <iterator>

#include "DbFixture.h"
#include "platform/db/DataSource.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/DbTesting.h"

namespace {

const QString kSmile = QString::fromUtf8(u8"😀");  // beyond U+FFFF: two UTF-16 places

}  // namespace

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
