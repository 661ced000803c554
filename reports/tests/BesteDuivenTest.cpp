/*
 * Checks the search that totals a pigeon's flights within a period and stores the averages as one
 * row per bird in a work table. The first tests call the building blocks directly, without the
 * fixture's tables: the totals, the flight type match, the check of the criteria and the third
 * title line. The fixture then stores birds, flights and results; its tests run the search into
 * tbBestDuif and read that table back in the order of its current index. Sorting, saving and
 * printing use the rows of the last search, so a search has to come first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/Pagina.h"
#include "platform/print/RecordingCanvas.h"
#include "reports/BesteDuiven.h"
#include "reports/RapportHulp.h"
#include "reports/tests/RapportFixture.h"

using reports::BesteDuifTotaal;
using reports::BesteDuivenCriteria;

TEST(BesteDuiven, TotalsOfOneBird) {
    // Place 10 of 200 with 40.5 points and one flight without a prize.
    BesteDuifTotaal t;
    // Tel takes the place, the number of competing birds and the points. Place 0 means no prize:
    // such a flight adds 0 to the sums but still counts in the divisor, so 95 becomes 47.50 and
    // 40.5 points become 20.25.
    t.Tel(10, 200, 40.5f);
    t.Tel(0, 150, 0);
    const reports::BesteDuifRij r = reports::MaakRij(t);
    EXPECT_EQ(r.aantalVlucht, 2);
    EXPECT_EQ(r.aantalPrijs, 1);
    EXPECT_DOUBLE_EQ(r.klasseringsPerc, 47.50);  // (190 / 200 x 100 + 0) / 2
    EXPECT_DOUBLE_EQ(r.prijsPerc, 50.00);
    EXPECT_DOUBLE_EQ(r.punten, 20.25);
    // The inverse values fall as the real ones rise, so ascending order on them puts the best bird
    // first. Points use a larger base than the percentages: 999999.99 - 20.25 = 999979.74.
    EXPECT_DOUBLE_EQ(r.klasseringsPercInv, 9952.49);  // 9999.99 - 47.50
    EXPECT_DOUBLE_EQ(r.prijsPercInv, 9949.99);
    EXPECT_DOUBLE_EQ(r.puntenInv, 999979.74);
    // 10 of 200 and 50 of 100 and a flight without a prize: (95 + 50 + 0) / 3.
    BesteDuifTotaal u;
    u.Tel(10, 200, 0);
    u.Tel(50, 100, 0);
    u.Tel(0, 80, 0);
    // 145 / 3 is 48.333..., and EXPECT_DOUBLE_EQ allows almost no difference, so the average
    // itself must come out rounded to two decimals.
    EXPECT_DOUBLE_EQ(reports::MaakRij(u).klasseringsPerc, 48.33);
}

TEST(BesteDuiven, FlightType) {
    // Upper and lower case are equal here, and "*" takes every code, even an empty one. An empty
    // type is no wildcard: it fits only an empty code.
    const struct {
        const char* code;
        const char* soort;
        bool past;
    } gevallen[] = {{"V01", "v", true}, {"v01", "V", true}, {"J01", "V", false}, {"J01", "*", true},
                    {"", "*", true},    {"", "", true},     {"V01", "", false},  {"", "V", false}};
    for (const auto& g : gevallen)
        EXPECT_EQ(reports::VluchtsoortPast(g.code, g.soort), g.past) << g.code << " / " << g.soort;
}

// Criteria that cannot be searched with: the message before the walk.
TEST(BesteDuiven, BadCriteriaAreRefused) {
    // Each case spoils one thing in criteria that are otherwise valid, so the message can only
    // come from that change. The extended criteria need uitgebreid as well as their own tick
    // before they are checked.
    const struct {
        const char* naam;
        std::function<void(BesteDuivenCriteria&)> zet;
        const char* melding;
    } gevallen[] = {
        {"letters in the minimum", [](BesteDuivenCriteria& c) { c.minVluchten = "x1"; }, "Geen geldige waarde"},
        {"an empty minimum", [](BesteDuivenCriteria& c) { c.minVluchten = ""; }, "Geen geldige waarde"},
        {"an empty distance bound",
         [](BesteDuivenCriteria& c) { c.uitgebreid = c.afstand = true; c.afstand2 = ""; }, "Geen geldige waarde voor afstand"},
        {"a decimal distance", [](BesteDuivenCriteria& c) { c.uitgebreid = c.afstand = true; c.afstand1 = "1,5"; },
         "Geen geldige waarde voor afstand"},
        {"letters in a temperature", [](BesteDuivenCriteria& c) { c.uitgebreid = c.temperatuur = true; c.temp1 = "a"; },
         "Geen geldige waarde voor temperatuur"},
        {"an empty nominated count", [](BesteDuivenCriteria& c) { c.uitgebreid = c.getekenden = true; },
         "Ongeldig aantal getekenden"},
        {"letters in the nominated count",
         [](BesteDuivenCriteria& c) { c.uitgebreid = c.getekenden = true; c.aantalGetekenden = "3a"; }, "Ongeldig aantal getekenden"},
        {"an invalid date", [](BesteDuivenCriteria& c) { c.start = QDate(); }, "Ongeldige datum"},
    };
    for (const auto& g : gevallen) {
        // New criteria per case keep one change from leaking into the next. The dates are set
        // before zet runs, so that the last case can replace the start with an invalid one.
        BesteDuivenCriteria c;
        c.start = QDate(2021, 1, 1);
        c.eind = QDate(2021, 12, 31);
        g.zet(c);
        EXPECT_EQ(reports::ControleerCriteria(c), QString::fromLatin1(g.melding)) << g.naam;
    }
    // Criteria of a hidden group are not looked at.
    BesteDuivenCriteria c;
    // A period of one day is accepted. The empty distance bound would be refused if uitgebreid
    // were set; an empty message means that the search may go ahead.
    c.start = c.eind = QDate(2021, 1, 1);
    c.afstand = true;
    c.afstand1 = "";
    EXPECT_EQ(reports::ControleerCriteria(c), QString());
}

TEST(BesteDuiven, ThirdTitleLine) {
    BesteDuivenCriteria c;
    // Only the ticks are set, so the bounds in the expected title, 0 to 1500 km and 0 to 35
    // degrees, are the defaults of the criteria. The blanks around the parts belong to the text
    // and are compared too.
    c.afstand = c.temperatuur = true;
    EXPECT_EQ(reports::BesteDuivenTitel3(c), "");  // the extended criteria are hidden
    c.uitgebreid = true;
    EXPECT_EQ(reports::BesteDuivenTitel3(c), QString::fromUtf8("Afstand: 0 t/m 1500 Km  Temp.: 0 t/m 35 \u00b0C "));
    BesteDuivenCriteria w;
    w.uitgebreid = w.wind = true;
    w.windrichting[0] = w.windrichting[5] = true;  // N and ZW
    EXPECT_EQ(reports::BesteDuivenTitel3(w), " Wind: N ZW ");
}

// Three birds and a handful of flights, chosen so that each criterion separates at least one
// result from the others. The expected rows below depend on these exact values; changing one here
// shifts several cases.
struct BesteDuivenTest : RapportFixture {
    const QDate f1{2021, 5, 1}, f2{2021, 5, 8}, f3{2021, 5, 15}, f4{2021, 5, 31};
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called explicitly, and first: the
        // lines below already use the tables it prepares.
        RapportFixture::SetUp();
        dm->tbBestDuif.Open();
        Duif(2020, "1000001", "Adam", "M", {{2, "B"}, {5, "A"}});
        Duif(2020, "1000002", "Bella", "V");
        // 2020 NL 1000003 is not in the pigeon table.
        Vlucht(QDate(2021, 4, 30), "V00", "Peronne", 200, {{1, 100}});
        // These flights sit on the edges of the default bounds: 1500.000 km is just inside and
        // 1500.001 just outside, 0 degrees is inside and 36 outside. V01 also lies on the first
        // day of the period, which counts.
        Vlucht(f1, "V01", "Arras", 1500.000, {{1, 200}}, "ZW", 20);
        Vlucht(f2, "V02", "Blois", 1500.001, {{1, 100}}, "zw", 36);
        Vlucht(f3, "J03", "Meaux", 300, {{1, 50}}, "N", 0);
        Vlucht(f4, "v04", "Sens", 400, {{1, 0}});
        Resultaat(2020, "1000001", QDate(2021, 4, 30), "V00", {{1, 1}}, {{1, 99}});  // before the period
        // After the flight come the place per level, the points per level and the nomination. Left
        // out, the nomination stays empty, which is not the same as a low number.
        Resultaat(2020, "1000001", f1, "V01", {{1, 10}}, {{1, 40.5}}, 3);
        Resultaat(2020, "1000001", f2, "V02", {{1, 50}}, {{1, 10}});                 // no nomination
        Resultaat(2020, "1000001", f3, "J03", {}, {}, 4);                             // no prize
        Resultaat(2020, "1000002", f1, "V01", {{1, 201}}, {{1, 5}}, 1);              // place above the birds
        Resultaat(2020, "1000002", f3, "J03", {{1, 5}}, {{1, 20}}, 1);
        Resultaat(2020, "1000002", QDate(2021, 5, 20), "X01", {{1, 1}});             // flight not in the table
        Resultaat(2020, "1000003", f1, "V01", {{1, 1}}, {{1, 100}}, 2);
        Resultaat(2020, "1000003", f4, "v04", {{1, 1}});                             // no competing birds
    }
    BesteDuivenCriteria Basis() const {
        BesteDuivenCriteria c;
        c.start = f1;
        c.eind = f4;
        return c;
    }
    // Returns the number of rows that the search reports, which the tests compare with what the
    // table really holds.
    int Zoek(const BesteDuivenCriteria& c, const QString& index = "OpKlassering") {
        return reports::ZoekBesteDuiven(dm->tbPrest, dm->tbVluchten, dm->tbDuiven, dm->tbBestDuif, c, index);
    }
    // "ring vluchten/prijzen" per row, in the table's order.
    QStringList Rijen() {
        // Runs the cursor of tbBestDuif to the end, so a test that wants the fields of one bird
        // has to locate it afterwards.
        QStringList uit;
        db::Dataset& b = dm->tbBestDuif;
        for (b.First(); !b.Eof(); b.Next())
            uit << QStringLiteral("%1 %2/%3").arg(b.FieldByName("DuifRing").AsString(), b.FieldByName("AantalVlucht").AsString(),
                                                 b.FieldByName("AantalPrijs").AsString());
        return uit;
    }
};

// Which flights count per bird. Base: A counts V01 (10 of 200), V02 (50 of
// 100) and J03 (no prize); B counts J03 (5 of 50) but not V01 (201 of 200)
// nor X01 (no flight); C counts V01 (1 of 200) but not v04 (no birds).
// Rows in classification order: C 99.5, B 90, A (95 + 50 + 0) / 3.
TEST_F(BesteDuivenTest, CriteriaDecideWhichFlightsCount) {
    using Zet = std::function<void(BesteDuivenCriteria&)>;
    // The lists are compared in order, so a case also fixes the ranking. With three nominated, for
    // example, bird A keeps only its 95 and moves ahead of B with 90.
    const struct {
        const char* naam;
        Zet zet;
        QStringList rijen;
    } gevallen[] = {
        {"base", [](BesteDuivenCriteria&) {}, {"1000003 1/1", "1000002 1/1", "1000001 3/2"}},
        {"minimum 3 flights", [](BesteDuivenCriteria& c) { c.minVluchten = "3"; }, {"1000001 3/2"}},
        {"minimum 0 is at least one", [](BesteDuivenCriteria& c) { c.minVluchten = "0"; }, {"1000003 1/1", "1000002 1/1", "1000001 3/2"}},
        {"flight type v", [](BesteDuivenCriteria& c) { c.vluchtsoort = "v"; }, {"1000003 1/1", "1000001 2/2"}},
        {"flight type J", [](BesteDuivenCriteria& c) { c.vluchtsoort = "J"; }, {"1000002 1/1", "1000001 1/0"}},
        {"empty flight type", [](BesteDuivenCriteria& c) { c.vluchtsoort = ""; }, {}},
        {"ticked but hidden criteria do not apply",
         [](BesteDuivenCriteria& c) { c.afstand = true; c.afstand2 = "10"; c.wind = true; },
         {"1000003 1/1", "1000002 1/1", "1000001 3/2"}},
        // 1500.000 km counts, 1500.001 km does not.
        {"distance 0 to 1500", [](BesteDuivenCriteria& c) { c.uitgebreid = c.afstand = true; },
         {"1000003 1/1", "1000002 1/1", "1000001 2/1"}},
        {"temperature 0 to 35 leaves out 36", [](BesteDuivenCriteria& c) { c.uitgebreid = c.temperatuur = true; },
         {"1000003 1/1", "1000002 1/1", "1000001 2/1"}},
        // "zw" is not the box "ZW".
        {"wind ZW", [](BesteDuivenCriteria& c) { c.uitgebreid = c.wind = true; c.windrichting[5] = true; },
         {"1000003 1/1", "1000001 1/1"}},
        {"wind with no direction ticked", [](BesteDuivenCriteria& c) { c.uitgebreid = c.wind = true; }, {}},
        // Nomination 3 counts, 4 and empty do not: A keeps V01 only (95).
        {"among the first 3 nominated",
         [](BesteDuivenCriteria& c) { c.uitgebreid = c.getekenden = true; c.aantalGetekenden = "3"; },
         {"1000003 1/1", "1000001 1/1", "1000002 1/1"}},
        {"cocks leave out hens and missing birds", [](BesteDuivenCriteria& c) { c.uitgebreid = true; c.geslacht = 1; },
         {"1000001 3/2"}},
        {"hens", [](BesteDuivenCriteria& c) { c.uitgebreid = true; c.geslacht = 2; }, {"1000002 1/1"}},
        {"code A (Duifcode5)", [](BesteDuivenCriteria& c) { c.uitgebreid = true; c.code = "A"; }, {"1000001 3/2"}},
        {"code Z", [](BesteDuivenCriteria& c) { c.uitgebreid = true; c.code = "Z"; }, {}},
        {"level 2 has no birds", [](BesteDuivenCriteria& c) { c.niveau = 2; }, {}},
    };
    for (const auto& g : gevallen) {
        BesteDuivenCriteria c = Basis();
        g.zet(c);
        // All cases share one work table, so each search must also clear the rows of the one
        // before. The empty flight type shows this: it expects no rows right after a case that
        // left two.
        const int n = Zoek(c);
        EXPECT_EQ(n, g.rijen.size()) << g.naam;
        EXPECT_EQ(Rijen(), g.rijen) << g.naam;
    }
}

TEST_F(BesteDuivenTest, StoredValuesAndTheCursorsAfterTheSearch) {
    // The search has to look up flights in tbVluchten; the date of the current row is kept here to
    // see that the cursor is back on it afterwards.
    const QDate voor = dm->tbVluchten.FieldByName("Vluchtdatum").AsDate();
    Zoek(Basis());
    ASSERT_TRUE(dm->tbBestDuif.Locate("DuifRing", {"1000001"}));
    db::Dataset& b = dm->tbBestDuif;
    EXPECT_DOUBLE_EQ(b.FieldByName("KlasseringsPerc").AsFloat(), 48.33);
    // Two prizes in three flights: 2 / 3 x 100, rounded to two decimals.
    EXPECT_DOUBLE_EQ(b.FieldByName("PrijsPerc").AsFloat(), 66.67);
    EXPECT_DOUBLE_EQ(b.FieldByName("Punten").AsFloat(), 16.83);  // (40.5 + 10 + 0) / 3
    EXPECT_EQ(b.FieldByName("DuifNaam").AsString(), "Adam");
    EXPECT_EQ(b.FieldByName("DuifRingTot").AsString(), "NL-20-1000001");
    EXPECT_FALSE(dm->tbPrest.Filtered());
    EXPECT_FALSE(dm->tbPrest.ControlsDisabled());
    EXPECT_EQ(dm->tbVluchten.FieldByName("Vluchtdatum").AsDate(), voor);
}

TEST_F(BesteDuivenTest, SortSwitchReordersWithoutSearchingAgain) {
    Zoek(Basis(), "OpKlassering");
    EXPECT_EQ(Rijen(), QStringList({"1000003 1/1", "1000002 1/1", "1000001 3/2"}));
    // Points: C 100, B 20, A 16.83 -- and a bird added now does not appear.
    Resultaat(2020, "1000002", f2, "V02", {{1, 1}}, {{1, 500}});
    // Switching the index only reorders the stored rows. A new search would give B (20 + 500) / 2
    // = 260 points and two flights, which would put it at the top.
    dm->tbBestDuif.SetIndexName("OpPunten");
    EXPECT_EQ(Rijen(), QStringList({"1000003 1/1", "1000002 1/1", "1000001 3/2"}));
    dm->tbBestDuif.SetIndexName("OpPrijsPerc");
    // B and C both have 100 percent prizes, so their mutual order is left open and only A, with
    // 66.67, is checked.
    EXPECT_EQ(Rijen().last(), "1000001 3/2");
    // An empty index name keeps the one chosen.
    Zoek(Basis(), QString());
    EXPECT_EQ(dm->tbBestDuif.IndexName(), "OpPrijsPerc");
}

TEST_F(BesteDuivenTest, RefusedCriteriaWriteNothing) {
    // The first search fills the table, so that the refused one has something to destroy: the
    // criteria must be checked before the old rows are cleared.
    Zoek(Basis());
    ASSERT_EQ(dm->tbBestDuif.RecordCount(), 3);
    BesteDuivenCriteria c = Basis();
    c.minVluchten = "drie";
    EXPECT_THROW(Zoek(c), std::invalid_argument);
    // Reads the table again, so that the count reflects what is stored and not what the dataset
    // still held.
    dm->tbBestDuif.Refresh();
    EXPECT_EQ(dm->tbBestDuif.RecordCount(), 3);
    EXPECT_FALSE(dm->tbPrest.Filtered());
}

TEST_F(BesteDuivenTest, TextFileMatchesTheGoldenFile) {
    Zoek(Basis());
    print::RecordingCanvas canvas;
    QStringList regels;
    {
        // The block ends the life of pagina before its result is compared. With a list passed, the
        // lines go into regels.
        core::TPagina pagina(0, 8, 9, 2, &canvas);
        reports::DrukBesteDuiven(pagina, dm->tbBestDuif, Basis(), "01-05-2021", "31-05-2021", "Afdeling", &regels);
    }
    EXPECT_EQ(regels, Golden("beste_duiven.txt"));
    // The lines are compared as text above and as saved bytes here, which also covers differences
    // that equal strings would not show.
    EXPECT_EQ(Opgeslagen(regels), GoldenBytes("beste_duiven.txt"));
    // The print follows the order shown: points, then one page.
    dm->tbBestDuif.SetIndexName("OpPunten");
    {
        core::TPagina pagina(0, 8, 9, 2, &canvas);
        reports::DrukBesteDuiven(pagina, dm->tbBestDuif, Basis(), "01-05-2021", "31-05-2021", "Afdeling", nullptr);
    }
    // The canvas served both blocks, so this count also requires that the run into the list added
    // no page.
    EXPECT_EQ(canvas.Pages(), 1);
}
