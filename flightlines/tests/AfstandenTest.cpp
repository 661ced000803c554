#include <gtest/gtest.h>

#include <cmath>

#include "core/Afstand.h"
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

// The geodesic on the Bessel ellipsoid (a = 6377397.155 m, f = 1 / 299.1528128)
// by Vincenty's inverse method, iterated to 1e-13 radians: accurate to well
// under a millimetre at these lengths. Longitudes l, latitudes f in radians.
double BesselVincentyMeters(double l1, double f1, double l2, double f2) {
    const double a = 6377397.155, f = 1 / 299.1528128, b = a * (1 - f);
    const double u1 = std::atan((1 - f) * std::tan(f1)), u2 = std::atan((1 - f) * std::tan(f2));
    const double su1 = std::sin(u1), cu1 = std::cos(u1), su2 = std::sin(u2), cu2 = std::cos(u2);
    const double lengte = l2 - l1;
    double lambda = lengte, sinS = 0, cosS = 1, sigma = 0, cos2a = 1, cos2sm = 0;
    for (int i = 0; i < 200; ++i) {
        const double sl = std::sin(lambda), cl = std::cos(lambda);
        sinS = std::hypot(cu2 * sl, cu1 * su2 - su1 * cu2 * cl);
        if (sinS == 0) return 0;
        cosS = su1 * su2 + cu1 * cu2 * cl;
        sigma = std::atan2(sinS, cosS);
        const double sinA = cu1 * cu2 * sl / sinS;
        cos2a = 1 - sinA * sinA;
        cos2sm = cosS - 2 * su1 * su2 / cos2a;
        const double c = f / 16 * cos2a * (4 + f * (4 - 3 * cos2a));
        const double vorige = lambda;
        lambda = lengte + (1 - c) * f * sinA * (sigma + c * sinS * (cos2sm + c * cosS * (-1 + 2 * cos2sm * cos2sm)));
        if (std::abs(lambda - vorige) < 1e-13) break;
    }
    const double u = cos2a * (a * a - b * b) / (b * b);
    const double ka = 1 + u / 16384 * (4096 + u * (-768 + u * (320 - 175 * u)));
    const double kb = u / 1024 * (256 + u * (-128 + u * (74 - 47 * u)));
    const double ds = kb * sinS *
                      (cos2sm + kb / 4 * (cosS * (-1 + 2 * cos2sm * cos2sm) -
                                          kb / 6 * cos2sm * (-3 + 4 * sinS * sinS) * (-3 + 4 * cos2sm * cos2sm)));
    return b * ka * (sigma - ds);
}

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
    {"Barcelona - Hamburg", "0210120+", "4123240+", "0959370+", "5333030+", 2.17, 41.39, 9 + 59 / 60.0 + 37 / 3600.0,
     53 + 33 / 60.0 + 3 / 3600.0},
    {"Nantes - Praag", "0133130-", "4713060+", "1425000+", "5005000+", -(1 + 33 / 60.0 + 13 / 3600.0), 47 + 13 / 60.0 + 6 / 3600.0,
     14 + 25 / 60.0, 50 + 5 / 60.0},
    {"one degree north", "0030000+", "4500000+", "0030000+", "4600000+", 0.5, 45, 0.5, 46},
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
    }
}

// The French edition's series on the Bessel ellipsoid against the geodesic
// worked out by Vincenty's method on that ellipsoid: for lines up to 1500 km
// the series lies within 0.2 m of it. A coefficient off in its fourth digit
// moves the result by metres (the metres per second of arc 0.0323431 as
// 0.032344: 6 to 41 m; the reduction 0.99665723 as 0.9966: 4 to 37 m; the
// eccentricity 0.0067192188 as 0.0067: 0.5 to 5 m on the longer lines).
TEST(AfstandBessel, AgreesWithTheGeodesicOnTheBesselEllipsoid) {
    for (const Lijn& l : kLijnen) {
        SCOPED_TRACE(l.naam);
        const double f1 = DmsToRadians(l.losBreedte), l1 = DmsToRadians(l.losLengte);
        const double f2 = DmsToRadians(l.plaatsBreedte), l2 = DmsToRadians(l.plaatsLengte);
        const double geodeet = BesselVincentyMeters(l1, f1, l2, f2);
        EXPECT_NEAR(core::MetersBessel({f1, l1}, {f2, l2}), geodeet, 0.3);
        EXPECT_NEAR(core::MetersBessel({f2, l2}, {f1, l1}), geodeet, 0.3);
        // Whole kilometres, cut: none of these lies within a metre of a whole kilometre.
        ASSERT_GT(std::fmod(geodeet, 1000), 1);
        ASSERT_LT(std::fmod(geodeet, 1000), 999);
        EXPECT_EQ(AfstandBessel(l.losLengte, l.losBreedte, l.plaatsLengte, l.plaatsBreedte), int(geodeet / 1000));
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
