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
