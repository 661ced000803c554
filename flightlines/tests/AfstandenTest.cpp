#include <gtest/gtest.h>

#include <cmath>

#include "flightlines/Afstanden.h"
#include "flightlines/Analyse.h"
#include "flightlines/Coordconv.h"

using namespace flightlines;

namespace {

// The WGS84 formula worked out step by step here, apart from the program's
// code: reduced latitudes, the arc by arccos, metres on the equator radius.
double WGS84Meters(double l1, double f1, double l2, double f2) {
    const double fm = (f1 + f2) / 2;
    const double eta2 = 0.0067394967422767 * std::cos(fm) * std::cos(fm);
    const double v = std::sqrt(1 + eta2);
    const double b1 = std::atan(0.99664718933525 * std::tan(f1));
    const double b2 = std::atan(0.99664718933525 * std::tan(f2));
    const double x = std::cos(v * (l2 - l1)) * std::cos(b1) * std::cos(b2) + std::sin(b1) * std::sin(b2);
    return std::acos(std::min(1.0, x)) * 6378137 / v;
}

double Rad(double graden) { return graden / 57.29577951; }

struct Lijn {
    const char* naam;
    const char* losLengte;
    const char* losBreedte;
    const char* plaatsLengte;
    const char* plaatsBreedte;
    double l1, f1, l2, f2;  // the same in degrees
};

const Lijn kLijnen[] = {
    {"Quievrain - Utrecht", "0340000+", "5024000+", "0507000+", "5205000+", 3 + 40 / 60.0, 50.4, 5 + 7 / 60.0, 52 + 5 / 60.0},
    {"Orleans - Amsterdam", "0155000+", "4754000+", "0454000+", "5222000+", 1 + 55 / 60.0, 47.9, 4.9, 52 + 22 / 60.0},
    {"west of Greenwich", "0230000-", "4730000+", "0100000+", "5130000+", -2.5, 47.5, 1, 51.5},
};

TEST(AfstandWGS84, AgreesWithTheFormulaWorkedOutApart) {
    for (const Lijn& l : kLijnen) {
        SCOPED_TRACE(l.naam);
        const double m = WGS84Meters(Rad(l.l1), Rad(l.f1), Rad(l.l2), Rad(l.f2));
        EXPECT_EQ(AfstandWGS84(l.losLengte, l.losBreedte, l.plaatsLengte, l.plaatsBreedte), int(std::floor(m / 1000 + 0.5)));
        EXPECT_EQ(AfstandWGS84(l.losLengte, l.losBreedte, l.plaatsLengte, l.plaatsBreedte, true),
                  int(std::floor(m / 1609.344 + 0.5)));
        // Either way round.
        EXPECT_EQ(AfstandWGS84(l.plaatsLengte, l.plaatsBreedte, l.losLengte, l.losBreedte),
                  AfstandWGS84(l.losLengte, l.losBreedte, l.plaatsLengte, l.plaatsBreedte));
        // The Bessel series lies within a kilometre of it for European lines.
        EXPECT_NEAR(AfstandBessel(l.losLengte, l.losBreedte, l.plaatsLengte, l.plaatsBreedte), m / 1000, 1.5);
    }
}

TEST(Afstanden, RoundingOfEachEdition) {
    // 99 600 m: the metres are rounded and the kilometres cut in the French
    // edition, the WGS84 editions round the kilometres.
    EXPECT_EQ(KilometersBessel(99600), 99);
    EXPECT_EQ(KilometersWGS84(99600), 100);
    EXPECT_EQ(KilometersWGS84(99499.9), 99);
    EXPECT_EQ(KilometersBessel(99999.5), 100);  // 99999.5 rounds to 100000 m
    EXPECT_EQ(MijlenWGS84(1609.344 * 10), 10);
    EXPECT_EQ(MijlenWGS84(1609.344 * 10.49), 10);
    // Grid: units of 10 m, so 30 000 and 40 000 units apart give 500 km.
    EXPECT_EQ(AfstandRaster("130000", "140000", "100000", "100000"), 500);
    EXPECT_EQ(AfstandRaster("100000", "100000", "100150", "100000"), 1);   // 1.5 km, cut
    EXPECT_EQ(AfstandRaster("100000.9", "100000", "100000", "100000"), 0);  // texts are cut to whole units
}

TEST(Afstanden, TheSamePointIsZeroAndNeverNaN) {
    // Nearly identical points: the cosine may round above 1; the arguments
    // of the square roots are limited.
    const char* punten[][2] = {{"0507000+", "5205000+"}, {"0000000+", "0000000+"}, {"1795959-", "8959599+"},
                               {"0000001+", "4500000+"}};
    for (const auto& p : punten) {
        SCOPED_TRACE(p[0]);
        EXPECT_EQ(AfstandWGS84(p[0], p[1], p[0], p[1]), 0);
        EXPECT_EQ(AfstandBessel(p[0], p[1], p[0], p[1]), 0);
    }
    EXPECT_EQ(AfstandWGS84("0507000+", "5205000+", "0507001+", "5205000+"), 0);
    EXPECT_EQ(AfstandBessel("0507000+", "5205000+", "0507001+", "5205000+"), 0);
    // The widest angle two digits hold: 99 degrees along the equator,
    // 99 / 360 of about 40 075 km.
    EXPECT_NEAR(AfstandWGS84("0000000+", "0000000+", "9900000+", "0000000+"), 11020, 10);
    EXPECT_NEAR(AfstandBessel("0000000+", "0000000+", "9900000+", "0000000+"), 11020, 10);
    EXPECT_NEAR(AfstandWGS84("9900000-", "8959599-", "9900000+", "8959599+"), 20000, 50);
    // The same point in every edition through the analysis.
    Positie p{"112011", "139218", "0500000+", "5130000+"};
    for (VlEditie e : {VlEditie::NL, VlEditie::EN, VlEditie::FR, VlEditie::SP, VlEditie::SK, VlEditie::HUPL})
        EXPECT_EQ(Afstand(e, p, p), 0);
}

}  // namespace
