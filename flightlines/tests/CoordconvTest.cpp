#include <gtest/gtest.h>

#include <cmath>

#include "flightlines/Coordconv.h"
#include "platform/db/Errors.h"

using namespace flightlines;

namespace {

// Grid Y: Y = lat x 11120 - 433461.6666296 in single precision, then
// floor(Y x 10) x 0.1 cut toward zero.
struct GridYGeval {
    const char* breedte;
    const char* teken;
    const char* verwacht;
};

const GridYGeval kGridY[] = {
    // 51.5 x 11120 = 572680; - 433461.6666296 = 139218.33 -> 139218
    {"5130000", "", "139218"},
    // 51 + 29/60 + 59/3600 = 51.49972; x 11120 = 572676.87; - 433461.67 = 139215.20
    {"5129590", "", "139215"},
    // without its seconds: 51.48333 x 11120 = 572494.67; 139033.0 = 182 below
    {"5129000", "", "139033"},
    // only "-" is south: any other sign counts as north
    {"5130000", "+", "139218"},
    {"5130000", "x", "139218"},
    // south: -1 x 11120 - 433461.67 = -444581.67; floor(x 10) = -4445817 -> -444581.7 -> cut -444581
    {"0100000", "-", "-444581"},
    // a digit group that cannot be read, or a short text
    {"51a0000", "", ""},
    {"513000", "", ""},
    {"", "", ""},
};

TEST(CoordToGridY, TableOfCases) {
    for (const GridYGeval& g : kGridY) {
        SCOPED_TRACE(std::string(g.breedte) + " " + g.teken);
        EXPECT_EQ(CoordToGridY(g.breedte, g.teken), QString::fromLatin1(g.verwacht));
    }
    // Seconds count: the same text without seconds lies 182 units lower.
    EXPECT_EQ(CoordToGridY("5129590", "").toInt() - CoordToGridY("5129000", "").toInt(), 182);
}

struct GridXGeval {
    const char* lengte;
    const char* teken;
    const char* breedte;
    bool engels;
    const char* verwacht;
};

// L = latitude - 40 = 12 for 52 degrees north in each case.
const GridXGeval kGridX[] = {
    // lon 5 lies west of 6.38: f = 8535.45 - 12 x 90 = 7455.45; X = 122300 - 1.38 x 7455.45 = 112011.48
    {"0500000", "", "5200000", false, "112011"},
    // lon 7 east of 6.38: f = 8535.45 - 12 x 115 = 7155.45; X = 122300 + 0.62 x 7155.45 = 126736.38
    {"0700000", "", "5200000", false, "126736"},
    // 6 deg 22' 48" is the reference longitude itself: the west branch, X = base
    {"0622480", "", "5200000", false, "122300"},
    // lon -2.5 (west): X = 122300 - 8.88 x 7455.45 = 56095.60
    {"0230000", "-", "5200000", false, "56095"},
    // English edition, lon -2.5 west of -0.58: f = 8535.45 - 12 x 140 = 6855.45;
    // X = 68335 - 1.92 x 6855.45 = 55172.54
    {"0230000", "-", "5200000", true, "55172"},
    // English edition, lon 5 east of -0.58: f = 8535.45 - 12 x 130 = 6975.45; X = 68335 + 5.58 x 6975.45 = 107258.02
    {"0500000", "", "5200000", true, "107258"},
    // English edition at its reference longitude (0 deg 34' 48" west): X = base
    {"0034480", "-", "5200000", true, "68335"},
    // the latitude is taken unsigned
    {"0500000", "", "5200000", false, "112011"},
    // empty or unreadable texts
    {"", "", "5200000", false, ""},
    {"0500000", "", "", false, ""},
    {"05000x0", "", "5200000", false, ""},
};

TEST(CoordToGridX, TableOfCasesWithBothEditionsConstants) {
    for (const GridXGeval& g : kGridX) {
        SCOPED_TRACE(std::string(g.lengte) + g.teken + " " + g.breedte + (g.engels ? " EN" : ""));
        EXPECT_EQ(CoordToGridX(g.lengte, g.teken, g.breedte, g.engels), QString::fromLatin1(g.verwacht));
    }
    // The constants are the nearest single-precision values.
    EXPECT_EQ(GridXConstantenVoor(false).ref, 6.38f);
    EXPECT_EQ(GridXConstantenVoor(true).ref, -0.58f);
    EXPECT_EQ(double(GridXConstantenVoor(true).f0), 8535.4501953125);
}

TEST(DmsToRadians, OwnFactorSignAndUnreadableGroups) {
    struct Geval {
        const char* tekst;
        double graden;
    };
    const Geval gevallen[] = {
        {"0000000+", 0},
        {"5130000-", -51.5},
        {"5130000+", 51.5},
        {"5130000", 51.5},
        {"0230005+", 2 + 30 / 60.0 + 5 / 36000.0},
        {"5129590x", 51 + 29 / 60.0 + 59 / 3600.0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.tekst);
        // The factor is 1 / 57.29577951, not pi / 180.
        EXPECT_NEAR(DmsToRadians(g.tekst), g.graden / 57.29577951, 1e-15);
    }
    EXPECT_NE(DmsToRadians("5130000+"), 51.5 * M_PI / 180);
    for (const char* slecht : {"", "5130", "ab30000+", "51 0000+"}) {
        SCOPED_TRACE(slecht);
        EXPECT_THROW(DmsToRadians(slecht), db::ConversionError);
    }
}

TEST(HoekTekst, SevenDigitsOrNothing) {
    EXPECT_TRUE(HoekTekstGeldig(""));
    EXPECT_TRUE(HoekTekstGeldig("5130000"));
    for (const char* slecht : {"513000", "51300000", "51:3000", "5130 00"}) EXPECT_FALSE(HoekTekstGeldig(slecht)) << slecht;
    EXPECT_EQ(MetTeken("0230000", "-"), "0230000-");
    EXPECT_EQ(MetTeken("0230000", ""), "0230000+");
}

}  // namespace
