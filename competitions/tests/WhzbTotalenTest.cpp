// The WHZB totals of a bird: counting the best rows per category, the km
// cap, and the flags, with sums worked out by hand.

#include <gtest/gtest.h>

#include "competitions/WhzbTotalen.h"

using namespace competitions;

namespace {

// A row of a day of the season with a value in one category.
WhzbRij Rij(int dag, int cat, double waarde, double afstand, const char* code = "V01") {
    WhzbRij r;
    r.datum = QDate(2000, 1, 1).addDays(100 + dag);
    r.code = code;
    r.afstand = afstand;
    r.cat[size_t(cat)] = waarde;
    return r;
}

std::vector<WhzbRij> Rijen(int n, int cat, double waarde, double afstand) {
    std::vector<WhzbRij> v;
    for (int i = 0; i < n; ++i) v.push_back(Rij(i, cat, waarde, afstand));
    return v;
}

}  // namespace

TEST(WhzbTotalen, BestRowsUpToTheSeasonsNumber) {
    // Category 7 of 2000 counts 4 rows: the best four of six, zeros passed over.
    std::vector<WhzbRij> r = {Rij(0, 7, 100, 100), Rij(1, 7, 0, 100), Rij(2, 7, 600, 200), Rij(3, 7, 500, 150),
                              Rij(4, 7, 400, 120), Rij(5, 7, 300, 110)};
    const WhzbTotalen t = BesteResultaten(2000, r);
    EXPECT_EQ(t[7][1], "4");
    EXPECT_EQ(t[7][2], "1800");  // 600 + 500 + 400 + 300
    EXPECT_EQ(t[7][3], "580");   // 200 + 150 + 120 + 110
    EXPECT_EQ(t[7][4], "");      // no km points outside categories 1 to 4
    EXPECT_EQ(t[7][5], "1800");
    EXPECT_EQ(t[7][6], "ja");    // 2000: 4 counted
    // A category the season does not work out stays empty (10 in 2000).
    for (int rij = 1; rij <= 6; ++rij) EXPECT_EQ(t[10][size_t(rij)], "");
}

TEST(WhzbTotalen, KmPointsAndTheirCap) {
    // Twelve rows of 1500 (points + km) over 600 km each in category 1: sum
    // 18000, km 7200; WHZB points = round(18000 - 7200) = 10800.
    struct Geval {
        int seizoen;
        const char* km, *totaal;
    };
    const Geval gevallen[] = {{2000, "7200", "18000"},   // no cap
                              {2001, "5500", "16300"},   // 10800 + 5500
                              {2003, "5000", "15800"},   // 10800 + 5000 (12 rows counted)
                              {2004, "6000", "16800"}};
    for (const Geval& g : gevallen) {
        const WhzbTotalen t = BesteResultaten(g.seizoen, Rijen(12, 1, 1500, 600));
        EXPECT_EQ(t[1][2], "10800") << g.seizoen;
        EXPECT_EQ(t[1][3], "7200") << g.seizoen;
        EXPECT_EQ(t[1][4], g.km) << g.seizoen;
        EXPECT_EQ(t[1][5], g.totaal) << g.seizoen;
    }
}

TEST(WhzbTotalen, FancierCategory) {
    // Category 4 counts every positive row; in 2014 its km points are "0" and
    // every bird meets it, even one without rows.
    const WhzbTotalen t = BesteResultaten(2014, Rijen(3, 4, 900, 300));
    EXPECT_EQ(t[4][1], "3");
    EXPECT_EQ(t[4][4], "0");
    EXPECT_EQ(t[4][5], "2700");
    EXPECT_EQ(t[4][6], "ja");
    EXPECT_EQ(BesteResultaten(2014, {})[4][6], "ja");
    EXPECT_EQ(BesteResultaten(2013, {})[4][6], "");
    // 2000 counts all 25 rows (no cap): 25 x 1000 - 25 x 250 + 6250.
    const WhzbTotalen a = BesteResultaten(2000, Rijen(25, 4, 1000, 250));
    EXPECT_EQ(a[4][1], "25");
    EXPECT_EQ(a[4][5], "25000");
    EXPECT_EQ(a[4][6], "ja");
}

TEST(WhzbTotalen, YoungBirds2004DecideOnTheTotalAlone) {
    // 2004, category 3: total >= 4500. Five rows of 1000 over 100 km: sum 5000,
    // km 500, total 5000 - 500 + 500 = 5000.
    EXPECT_EQ(BesteResultaten(2004, Rijen(5, 3, 1000, 100))[3][6], "ja");
    // Two rows of 2400 over 1 km: count 2, total 4800: still "ja".
    EXPECT_EQ(BesteResultaten(2004, Rijen(2, 3, 2400, 1))[3][6], "ja");
    // Four of 1000: total 4000.
    EXPECT_EQ(BesteResultaten(2004, Rijen(4, 3, 1000, 100))[3][6], "");
}

TEST(WhzbTotalen, AceFlags) {
    // 2010 category 5: ten rows; km > 2000 and sum > 8000 gives "ja".
    EXPECT_EQ(BesteResultaten(2010, Rijen(10, 5, 900, 201))[5][6], "ja");
    // km exactly 2000: "ja *".
    EXPECT_EQ(BesteResultaten(2010, Rijen(10, 5, 900, 200))[5][6], "ja *");
    // sum exactly 8000: nothing.
    EXPECT_EQ(BesteResultaten(2010, Rijen(10, 5, 800, 300))[5][6], "");
    // Category 6 in 2000: five rows, km 800 (at B) "ja *", 805 "ja".
    EXPECT_EQ(BesteResultaten(2000, Rijen(5, 6, 900, 160))[6][6], "ja *");
    EXPECT_EQ(BesteResultaten(2000, Rijen(5, 6, 900, 161))[6][6], "ja");
}

TEST(WhzbTotalen, OldAce2014) {
    const auto rij = [](int dag, double waarde, const char* code) { return Rij(dag, 5, waarde, 100, code); };
    // Two "M" and four "E": the first pass takes 2 + 2, no second pass.
    std::vector<WhzbRij> a = {rij(0, 990, "M01"), rij(1, 980, "M02"), rij(2, 970, "E01"),
                              rij(3, 960, "E02"), rij(4, 950, "E03"), rij(5, 940, "E04")};
    const WhzbTotalen ta = BesteResultaten(2014, a);
    EXPECT_EQ(ta[5][1], "4");
    EXPECT_EQ(ta[5][5], "3900");  // 990 + 980 + 970 + 960
    EXPECT_EQ(ta[5][6], "");
    // Three "M", two "E" and eight others: 5 chosen, then the best 5 others.
    std::vector<WhzbRij> b = {rij(0, 900, "M01"), rij(1, 900, "M02"), rij(2, 900, "M03"), rij(3, 900, "E01"),
                              rij(4, 900, "E02")};
    for (int i = 0; i < 8; ++i) b.push_back(rij(10 + i, 800 - 10 * i, QStringLiteral("V%1").arg(i + 10).toLatin1().constData()));
    const WhzbTotalen tb = BesteResultaten(2014, b);
    EXPECT_EQ(tb[5][1], "10");
    EXPECT_EQ(tb[5][5], "8400");  // 5 x 900 + 800 + 790 + 780 + 770 + 760
    EXPECT_EQ(tb[5][6], "ja");
    // No rows: "0" all the same.
    EXPECT_EQ(BesteResultaten(2014, {})[5][5], "0");
}

TEST(WhzbTotalen, FlagsOfTheDistanceCategories) {
    struct Geval {
        int seizoen, cat, n;
        double waarde;
        const char* vlag;
    };
    const Geval gevallen[] = {
        {2004, 7, 4, 900, "ja"},   // 3600 needed, 3600 reached
        {2004, 7, 4, 899, ""},     // 3596
        {2011, 12, 2, 875, "ja"},  // 1750
        {2011, 12, 2, 874, ""},
        {2012, 7, 3, 999, ""},     // four needed
        {2014, 7, 5, 100, "ja"},   // 2014 counts five vitesse results
    };
    for (const Geval& g : gevallen)
        EXPECT_EQ(BesteResultaten(g.seizoen, Rijen(g.n, g.cat, g.waarde, 100))[size_t(g.cat)][6], g.vlag)
            << g.seizoen << " cat " << g.cat << " " << g.waarde;
}
