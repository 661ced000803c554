// The WHZB season rules: the points of a result and its category values,
// worked out by hand from the points formula and the season's rules, and the
// level a result is taken at.

#include <gtest/gtest.h>

#include "competitions/WhzbInstel.h"
#include "competitions/WhzbRegels.h"

using namespace competitions;

namespace {

WhzbCodeTabel Tabel(int seizoen) {
    WhzbCodeTabel t;
    const QString j = QString::number(seizoen);
    t.Laad(j, WhzbCodeTabel::Standaard(j));
    return t;
}

WhzbWaarde Waarde(int seizoen, int duifJaar, QDate datum, const char* code, double afstand, int prijs, int aantal,
                  const char* geslacht = "M") {
    return BerekenRegel(seizoen, Tabel(seizoen), {duifJaar, datum, code, afstand, prijs, aantal}, geslacht);
}

// The formula with k = 5: 1000.5 - 5000 x prize / birds, held as a float.
double P5(int prijs, int aantal) { return double(float(1000.5 - 5000.0 * prijs / aantal)); }
double P4(int prijs, int aantal) { return double(float(1000.5 - 4000.0 * prijs / aantal)); }

}  // namespace

TEST(WhzbRegels, PointsFormula) {
    struct Geval {
        int seizoen;
        double afstand;
        int prijs, aantal;
        double punten;
        const char* waarom;
    };
    const QDate mei04(2004, 5, 8), mei05(2005, 5, 14), mei10(2010, 5, 8), mei14(2014, 5, 10);
    const Geval gevallen[] = {
        {2004, 300, 1, 150, 0, "fewer than 200 birds up to 2013"},
        {2014, 300, 1, 150, P5(1, 150), "2014 has no minimum of 200"},
        {2010, 150, 1, 300, 983.83331298828125, "the single-precision value of 983.8333..."},
        {2004, 500.0, 10, 1000, 960.5, "k = 4 from 500 km: 1000.5 - 40"},
        {2004, 499.9, 10, 1000, 950.5, "k = 5 below 500 km: 1000.5 - 50"},
        {2005, 500.0, 10, 1000, 950.5, "from 2005 k = 5 at any distance"},
        {2004, 300, 250, 1000, 0, "1000.5 - 1250 is negative"},
        {2014, 300, 1, 0, 0, "no birds recorded: no points, no division"},
    };
    for (const Geval& g : gevallen) {
        const QDate d = g.seizoen == 2004 ? mei04 : g.seizoen == 2005 ? mei05 : g.seizoen == 2010 ? mei10 : mei14;
        const WhzbWaarde w = Waarde(g.seizoen, g.seizoen - 2, d, "V14", g.afstand, g.prijs, g.aantal);
        EXPECT_EQ(double(w.punten), g.punten) << g.waarom;
        if (g.punten == 0) {
            for (int c = 1; c <= 12; ++c) EXPECT_EQ(w.cat[size_t(c)], 0) << g.waarom << " cat " << c;
        }
    }
}

TEST(WhzbRegels, ExclusionsOfDistanceAndDay) {
    // Two days of 2003 score nothing.
    EXPECT_EQ(Waarde(2003, 2001, QDate(2003, 8, 9), "V01", 300, 1, 1000).punten, 0);
    EXPECT_EQ(Waarde(2003, 2001, QDate(2003, 8, 10), "V01", 300, 1, 1000).punten, 0);
    EXPECT_EQ(double(Waarde(2003, 2001, QDate(2003, 8, 11), "V01", 300, 1, 1000).punten), P5(1, 1000));
    // The 60-km rule holds from 2002 to 2013.
    EXPECT_EQ(double(Waarde(2001, 1999, QDate(2001, 5, 5), "V01", 45, 1, 1000).punten), P5(1, 1000));
    EXPECT_EQ(Waarde(2002, 2000, QDate(2002, 5, 5), "V01", 45, 1, 1000).punten, 0);
    // A missing flight (distance 0) in 2001 is scored with k = 5 and adds no km.
    const WhzbWaarde w = Waarde(2001, 1999, QDate(2001, 5, 5), "V01", 0, 1, 1000);
    EXPECT_EQ(double(w.punten), P5(1, 1000));
    EXPECT_EQ(w.cat[1], P5(1, 1000));
}

TEST(WhzbRegels, CocksAndHens) {
    const QDate d(2013, 5, 11);
    const double pk = P5(1, 1000) + 300.0;  // points + km
    const WhzbWaarde doffer = Waarde(2013, 2011, d, "V14", 300, 1, 1000, "M");
    EXPECT_EQ(doffer.cat[1], pk);
    EXPECT_EQ(doffer.cat[2], 0);
    const WhzbWaarde duivin = Waarde(2013, 2011, d, "V14", 300, 1, 1000, "V");
    EXPECT_EQ(duivin.cat[1], 0);
    EXPECT_EQ(duivin.cat[2], pk);
    const WhzbWaarde d2014 = Waarde(2014, 2012, QDate(2014, 5, 10), "V14", 300, 1, 1000, "V");
    EXPECT_EQ(d2014.cat[1], 0);
    EXPECT_EQ(d2014.cat[2], 0);
    // 2006 has no window: an older cock's V05 far outside every window counts.
    const WhzbWaarde w2006 = Waarde(2006, 2004, QDate(2006, 12, 1), "V05", 300, 1, 1000);
    EXPECT_EQ(w2006.cat[1], P5(1, 1000) + 300.0);
}

TEST(WhzbRegels, GeneralClassAndYoungBirds2008) {
    // A08 is no general-class flight in 2008.
    const WhzbWaarde oud = Waarde(2008, 2006, QDate(2008, 5, 10), "A08", 300, 1, 1000);
    EXPECT_EQ(oud.cat[1], 0);
    EXPECT_EQ(oud.cat[4], 0);
    // A bird of the season in the young-bird window: A08 is in the 2008 JNG list.
    const WhzbWaarde jong = Waarde(2008, 2008, QDate(2008, 8, 20), "A08", 300, 1, 1000);
    EXPECT_EQ(jong.cat[3], P5(1, 1000) + 300.0);
}

TEST(WhzbRegels, AceCategoryNeedsATenth) {
    const QDate d(2010, 5, 8);
    EXPECT_EQ(Waarde(2010, 2008, d, "V14", 300, 100, 1000).cat[5], P5(100, 1000));  // exactly a tenth
    EXPECT_EQ(Waarde(2010, 2008, d, "V14", 300, 101, 1000).cat[5], 0);
}

TEST(WhzbRegels, DistanceRangesOf2000And2001) {
    struct Geval {
        int cat;
        double afstand;
        bool telt;
    };
    // Category 7 lies between 60 and 300 km (bounds excluded), 9 above 499.9999 km
    // compared with the single-precision distance.
    const Geval gevallen[] = {{7, 60, false}, {7, 61, true}, {7, 300, false}, {7, 299, true},
                              {9, 499.9999, true}, {9, 499.9998, false}};
    for (const Geval& g : gevallen) {
        // Prize 1 of 1000 lies below 2% and 4% of the birds.
        const WhzbWaarde w = Waarde(2001, 1999, QDate(2001, 5, 5), "V01", g.afstand, 1, 1000);
        const double punten = g.afstand >= 500 ? P4(1, 1000) : P5(1, 1000);
        EXPECT_EQ(w.cat[size_t(g.cat)], g.telt ? punten : 0) << g.cat << " at " << g.afstand;
    }
}

TEST(WhzbRegels, ZluAndCategory12) {
    const QDate d(2009, 6, 6);
    EXPECT_EQ(Waarde(2009, 2007, d, "Z01", 900, 1, 1000).cat[12], P5(1, 1000));
    const WhzbWaarde jong = Waarde(2009, 2009, d, "Z01", 900, 1, 1000);
    EXPECT_EQ(jong.cat[12], 0);
    EXPECT_TRUE(jong.cat12Gezet);
    EXPECT_FALSE(Waarde(2008, 2006, QDate(2008, 6, 7), "Z01", 900, 1, 1000).cat12Gezet);
}

TEST(WhzbRegels, Season2014TakesTheFirstCodesOfEachList) {
    const QDate d(2014, 5, 10);
    // V21 is the 7th VIT code of 2014: not among the first 6.
    EXPECT_EQ(Waarde(2014, 2012, d, "V19", 300, 1, 1000).cat[7], P5(1, 1000));
    EXPECT_EQ(Waarde(2014, 2012, d, "V21", 300, 1, 1000).cat[7], 0);
    // Outside the top tenth no 2014 category but 4 counts.
    const WhzbWaarde w = Waarde(2014, 2012, d, "V19", 300, 150, 1000);
    EXPECT_EQ(w.cat[7], 0);
    EXPECT_EQ(w.cat[5], 0);
    EXPECT_EQ(w.cat[4], P5(150, 1000));
    // The young birds' first seven codes.
    EXPECT_EQ(Waarde(2014, 2014, QDate(2014, 8, 2), "J33", 300, 1, 1000).cat[3], P5(1, 1000));
    EXPECT_EQ(Waarde(2014, 2014, QDate(2014, 8, 2), "J34", 300, 1, 1000).cat[3], 0);
}

TEST(WhzbRegels, LevelChoice) {
    WhzbNiveaus niv;
    niv.whzb = 1, niv.afdeling = 2, niv.sector = 3, niv.zlu = 4, niv.midfond = 5;
    std::array<int, 17> alle{};
    alle.fill(500);
    std::array<int, 17> geenSector = alle;
    geenSector[3] = 0;
    std::array<int, 17> geenSectorAfd = geenSector;
    geenSectorAfd[2] = 0;
    std::array<int, 17> geenZlu = alle;
    geenZlu[4] = 0;
    const WhzbCodeTabel t2013 = [] {
        WhzbCodeTabel t;
        t.Laad("2013", {"MIDM01X01", "EDFE01X01X02", "ONFX02"});
        return t;
    }();
    struct Geval {
        int seizoen;
        const char* code;
        const std::array<int, 17>* aantal;
        int niveau;
    };
    const Geval gevallen[] = {
        {2005, "E01", &alle, 1},          {2006, "e01", &alle, 2},          {2007, "O01", &alle, 3},
        {2007, "O01", &geenSector, 2},    {2007, "O01", &geenSectorAfd, 1}, {2008, "A11", &alle, 1},
        {2009, "A11", &alle, 3},          {2009, "A10", &alle, 1},          {2009, "Z01", &geenZlu, 4},
        {2011, "A01", &alle, 3},          {2013, "M01", &alle, 5},          {2013, "X01", &alle, 2},
        {2013, "X02", &alle, 3},          {2013, "V01", &alle, 1},
    };
    for (const Geval& g : gevallen) {
        const WhzbCodeTabel t = g.seizoen == 2013 ? t2013 : Tabel(g.seizoen);
        EXPECT_EQ(KiesNiveau(g.seizoen, g.code, niv, *g.aantal, t), g.niveau) << g.seizoen << " " << g.code;
    }
}
