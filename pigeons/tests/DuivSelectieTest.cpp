/*
 * Runs the pigeon window's and the search form's selections against a real table holding seven
 * birds. Each test turns a set of choices into a filter, applies it to a second dataset and
 * compares the rings that come through with the expected ones. The birds are chosen so that a
 * wrong match on case, wildcard, quote, blank or code position shows up as an extra or absent
 * ring. A last group checks how the text of the year box is read, without a table.
 */
#include <QStringList>

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/DuivSelectie.h"
#include "platform/db/TableFile.h"

using pigeons::DuivenschermKeuze;
using pigeons::ZoekKeuze;

namespace {

// A small loft: each bird's ring says what it is.
struct Vogel {
    int jaar;
    const char* ring;
    const char* geslacht;
    const char* dad;
    QStringList codes;  // into Duifcode1.. in order; "" leaves a field blank
};

// The odd values are deliberate: the second bird carries A only in its tenth code field, the loft
// names A, A1 and a tell prefix from case, and '% and % look like filter syntax but are ordinary
// names.
const Vogel kHok[] = {
    {2019, "1000101", "M", "A", {"A"}},
    {2020, "1000202", "V", "A1", {"", "", "", "", "", "", "", "", "", "A"}},
    {2021, "1000303", "-", "B", {"K"}},
    {2021, "1000404", "", "'%", {"K", "B"}},
    {2022, "1000505", "X", "%", {"a"}},
    {2022, "1000606", "M", "a", {}},
    {2023, "1000707", "V", "", {"B"}},
};

// Birds are written through tbDuiven and read through tbDuiven2, so filtering does not disturb the
// dataset that inserted them.
class Selecties : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbDuiven2});
        for (const auto& v : kHok) {
            auto& ds = dm->tbDuiven;
            ds.Insert();
            ds.FieldByName("DuifJaar").SetAsInteger(v.jaar);
            ds.FieldByName("DuifOrgan").SetAsString("NL");
            ds.FieldByName("DuifRing").SetAsString(v.ring);
            ds.FieldByName("DuifRingKort").SetAsString(QString(v.ring).right(3));
            ds.FieldByName("Geslacht").SetAsString(v.geslacht);
            ds.FieldByName("Dad").SetAsString(v.dad);
            // Code fields beyond the end of the list are not assigned at all, whereas an empty
            // string in the list is assigned as such.
            for (int i = 0; i < v.codes.size(); ++i)
                ds.FieldByName(QStringLiteral("Duifcode%1").arg(i + 1)).SetAsString(v.codes[i]);
            ds.Post();
        }
    }
    // The rings (last three digits) that the filter lets through, in key order.
    QStringList Geselecteerd(bool filtered, const db::Filter& f) {
        db::Dataset& ds = dm->tbDuiven2;
        // Both the filter and the switch are set on each call, so nothing from an earlier case
        // remains in force.
        ds.SetFilter(f);
        ds.SetFiltered(filtered);
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("DuifRing").AsString().right(3);
        // The count must follow the filter as well: it has to equal the number of rows the walk
        // actually met.
        EXPECT_EQ(ds.RecordCount(), out.size());
        return out;
    }
};

const QStringList kAlle = {"101", "202", "303", "404", "505", "606", "707"};

}  // namespace

TEST_F(Selecties, PigeonWindow) {
    // The members are, in order, the index of the code choice, its text, the loft's codes, the sex
    // index and the loft text. Index 1 uses the loft's codes and skips blank ones: A, blank and
    // empty select only on A, giving 101 and 202. Index 2 uses the chosen entry, of which only K
    // counts in "K - Kweek".
    struct Geval {
        const char* naam;
        DuivenschermKeuze keuze;
        bool filtered;
        QStringList verwacht;
    } gevallen[] = {
        {"nothing chosen", {0, "", {}, 0, ""}, false, kAlle},
        {"loft text * filters without a condition", {0, "", {}, 0, "*"}, true, kAlle},
        {"loft birds: set, blank and empty loft codes", {1, "", {"A", " ", ""}, 0, ""}, true, {"101", "202"}},
        {"loft birds: two codes", {1, "", {"A", "B", ""}, 0, ""}, true, {"101", "202", "404", "707"}},
        {"loft birds without usable codes", {1, "", {"", " ", ""}, 0, ""}, true, kAlle},
        {"one code, case-sensitive", {2, "K - Kweek", {}, 0, ""}, true, {"303", "404"}},
        {"code entry not chosen", {-1, "", {}, 0, ""}, true, kAlle},
        {"cocks", {0, "", {}, 1, ""}, true, {"101", "606"}},
        {"hens", {0, "", {}, 2, ""}, true, {"202", "707"}},
        {"unknown sex: -, empty, X", {0, "", {}, 3, ""}, true, {"303", "404", "505"}},
        {"loft exact, not a prefix", {0, "", {}, 0, "A"}, true, {"101"}},
        {"loft exact, case-sensitive", {0, "", {}, 0, "a"}, true, {"606"}},
        {"loft prefix with *", {0, "", {}, 0, "A*"}, true, {"101", "202"}},
        {"loft with quote and percent", {0, "", {}, 0, "'%"}, true, {"404"}},
        {"loft percent is no wildcard", {0, "", {}, 0, "%"}, true, {"505"}},
        {"loft underscore is no wildcard", {0, "", {}, 0, "_"}, true, {}},
        {"code, sex and loft together", {1, "", {"A", "", ""}, 1, "A*"}, true, {"101"}},
    };
    for (const auto& g : gevallen) {
        const auto s = pigeons::DuivenschermSelectie(g.keuze);
        EXPECT_EQ(s.filtered, g.filtered) << g.naam;
        // The switch is passed on as returned, so the first case also proves that all seven birds
        // appear when filtering is off.
        EXPECT_EQ(Geselecteerd(s.filtered, s.filter), g.verwacht) << g.naam;
    }
}

TEST_F(Selecties, SearchAndBulkForm) {
    // The members are the first year, the short ring, the code and the sex index. Conditions add
    // up: from 2020 with sex 1 leaves 606, because the other cock, 101, dates from 2019.
    struct Geval {
        const char* naam;
        ZoekKeuze keuze;
        QStringList verwacht;
    } gevallen[] = {
        {"from 1900", {1900, "", "*", 0}, kAlle},
        {"from a year", {2021, "", "*", 0}, {"303", "404", "505", "606", "707"}},
        {"short ring", {1900, "404", "*", 0}, {"404"}},
        {"short ring prefix", {1900, "40*", "*", 0}, {"404"}},
        {"code", {1900, "", "K - Kweek", 0}, {"303", "404"}},
        {"no code chosen", {1900, "", "", 0}, kAlle},
        {"cocks from 2020", {2020, "", "*", 1}, {"606"}},
        {"hens with code B", {1900, "", "B", 2}, {"707"}},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(Geselecteerd(true, pigeons::ZoekSelectie(g.keuze)), g.verwacht) << g.naam;
}

// Whatever a user types is a value: nothing is raised, nothing is written.
TEST_F(Selecties, HostileTextsAreValues) {
    const QString lang = QString(1000, QChar(u'ж'));
    const QStringList teksten = {"'", "\"", "' OR 1=1 --", "%", "_%_", "?", "\\", "ΑΒΓ", "漢字", lang, lang + "*",
                                 QString(QChar(0)), ";DROP TABLE data;"};
    // The table file's generation is noted before the texts are tried, so that a write by any of
    // them can be noticed afterwards.
    const int generatie = int(dm->tbDuiven2.File()->Generation());
    for (const QString& t : teksten) {
        // The text goes in as code, loft codes and loft name at once. % is the loft name of bird
        // 505, yet the result stays empty because no bird carries it as a code.
        DuivenschermKeuze k{2, t, {t, t, t}, 0, t};
        EXPECT_NO_THROW(EXPECT_EQ(Geselecteerd(true, pigeons::DuivenschermSelectie(k).filter), QStringList()) << qPrintable(t));
        // Index 1 takes the path over the loft's codes; here only the absence of an exception is
        // checked, not which birds match.
        k.duifcodeIndex = 1;
        EXPECT_NO_THROW(Geselecteerd(true, pigeons::DuivenschermSelectie(k).filter)) << qPrintable(t);
        EXPECT_NO_THROW(EXPECT_EQ(Geselecteerd(true, pigeons::ZoekSelectie({1900, t, t, 0})), QStringList()) << qPrintable(t));
    }
    EXPECT_EQ(int(dm->tbDuiven2.File()->Generation()), generatie);
    // The last filter is still active and must be switched off before the full count can be
    // compared.
    dm->tbDuiven2.SetFiltered(false);
    EXPECT_EQ(dm->tbDuiven2.RecordCount(), int(std::size(kHok)));
}

TEST(VanafJaar, EmptyIs1900AndOnlyWholeNumbersCount) {
    // One to four ASCII digits are accepted and taken literally, so 15 is the year 15 and not
    // 2015. Five digits, a sign, a letter or full-width digits are refused.
    struct Geval {
        const char* tekst;
        bool ok;
        int jaar;
    } gevallen[] = {{"", true, 1900}, {"  ", true, 1900}, {"2021", true, 2021}, {"15", true, 15},
                    {"20a1", false, 0}, {"-1", false, 0}, {"12345", false, 0}, {"２０２１", false, 0}};
    for (const auto& g : gevallen) {
        int jaar = 0;
        EXPECT_EQ(pigeons::LeesVanafJaar(g.tekst, &jaar), g.ok) << g.tekst;
        if (g.ok) {
            EXPECT_EQ(jaar, g.jaar) << g.tekst;
        }
    }
}
