#include "core/Afstand.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace core;

namespace {

// Agreement to the sixth decimal of a kilometre.
constexpr double kZesdeDecimaal = 0.5e-6;

TEST(Afstand, SamePlace) {
    const Coordinaten hok{"5205263", "", "0507184", ""};
    const Coordinaten losplaatsen[] = {
        hok,
        {"0000000", "", "0000000", ""},
        {"4313590", "-", "0004420", "-"},
        {"8959599", "", "1795959", "-"},
    };
    for (const Coordinaten& plaats : losplaatsen) {
        SCOPED_TRACE(plaats.yBreedte.toStdString() + plaats.yPosNeg.toStdString());
        EXPECT_EQ(AfstandW(plaats, plaats), 0.0);
        EXPECT_NEAR(*AfstandF(plaats, plaats), 0.0005, 1e-12);
    }
}

TEST(Afstand, RoundingOfTheExactDistance) {
    EXPECT_NEAR(AfstandWUitMeters(123456.7891), 123.4567891, 1e-12);
    EXPECT_NEAR(AfstandFUitMeters(123456.7891), 123.457289, 1e-12);
    // W rounds half up at the sixth decimal of a metre, F cuts after adding half a metre.
    EXPECT_NEAR(AfstandWUitMeters(1000.0000005), 1.000000001, 1e-13);
    EXPECT_NEAR(AfstandWUitMeters(1000.0000004), 1.0, 1e-13);
    EXPECT_NEAR(AfstandFUitMeters(999.4999), 0.999999, 1e-12);
    EXPECT_NEAR(AfstandFUitMeters(999.5), 1.0, 1e-12);
}

// Reference values from core/tests/data/afstand_ref.py, an implementation of
// both formulas of its own (run with python3; it prints these rows).
struct Paar {
    const char* naam;
    Coordinaten hok;
    Coordinaten losplaats;
    double w;
    double f;
};

const Paar kParen[] = {
    {"Utrecht - Quievrain", {"5205263", "", "0507184", ""}, {"5024120", "", "0341020", ""}, 212.869938792, 212.845748},
    {"Antwerpen - Bourges", {"5113085", "", "0424012", "+"}, {"4705040", "", "0223460", "+"}, 482.453183944, 482.398610},
    {"Lille - Barcelona", {"5037470", " ", "0303270", " "}, {"4123090", " ", "0210370", " "}, 1029.711719142, 1029.597276},
    {"Brussel - Pau", {"5050480", "", "0421070", ""}, {"4317430", "", "0022120", "-"}, 912.430723096, 912.326824},
    {"Manchester - Tarbes", {"5328460", "", "0214430", "-"}, {"4313590", "", "0004420", ""}, 1152.142051397, 1152.011270},
    {"Hamburg - Bordeaux", {"5333030", "", "0959370", ""}, {"4450160", "", "0034460", "-"}, 1235.366686423, 1235.219310},
    {"Paris - Porto", {"4851240", "", "0221080", "E"}, {"4108580", "", "0836400", "-"}, 1214.545132009, 1214.401827},
    {"Groningen - Orleans", {"5313107", "", "0633589", ""}, {"4754095", "", "0154321", ""}, 676.961625577, 676.883121},
};

TEST(Afstand, AgreesWithTheReferenceForPlacesInWesternEurope) {
    for (const Paar& p : kParen) {
        SCOPED_TRACE(p.naam);
        ASSERT_TRUE(AfstandW(p.hok, p.losplaats));
        ASSERT_TRUE(AfstandF(p.hok, p.losplaats));
        EXPECT_NEAR(*AfstandW(p.hok, p.losplaats), p.w, kZesdeDecimaal);
        EXPECT_NEAR(*AfstandF(p.hok, p.losplaats), p.f, kZesdeDecimaal);
        // The distance does not depend on the direction.
        EXPECT_NEAR(*AfstandW(p.losplaats, p.hok), p.w, kZesdeDecimaal);
    }
}

TEST(Afstand, MinusMirrorsAPoint) {
    // Mirroring both places in the equator and in the meridian keeps the distance.
    auto spiegel = [](Coordinaten c) {
        c.yPosNeg = c.yPosNeg == "-" ? "" : "-";
        c.xPosNeg = c.xPosNeg == "-" ? "+" : "-";
        return c;
    };
    for (const Paar& p : kParen) {
        SCOPED_TRACE(p.naam);
        EXPECT_NEAR(*AfstandW(spiegel(p.hok), spiegel(p.losplaats)), p.w, kZesdeDecimaal);
        EXPECT_NEAR(*AfstandF(spiegel(p.hok), spiegel(p.losplaats)), p.f, kZesdeDecimaal);
    }
    // Only "-" mirrors: a release point west of the loft differs from one east of it.
    const Coordinaten hok{"5000000", "", "0500000", ""};
    const Coordinaten oost{"5000000", "", "0100000", "W"};
    const Coordinaten west{"5000000", "", "0100000", "-"};
    EXPECT_LT(*AfstandW(hok, oost), *AfstandW(hok, west));
    EXPECT_EQ(*AfstandW(hok, oost), *AfstandW(hok, Coordinaten{"5000000", "", "0100000", ""}));
}

TEST(Afstand, NoCoordinatesNoDistance) {
    const Coordinaten volledig{"5205263", "", "0507184", ""};
    const Coordinaten zonder[] = {
        {"", "", "", ""},
        {"", "", "0507184", ""},
        {"5205263", "", "", ""},
        {"       ", " ", "       ", " "},
    };
    for (const Coordinaten& c : zonder) {
        SCOPED_TRACE(c.yBreedte.toStdString() + "/" + c.xLengte.toStdString());
        EXPECT_FALSE(HeeftCoordinaten(c));
        EXPECT_FALSE(AfstandW(c, volledig));
        EXPECT_FALSE(AfstandF(c, volledig));
        EXPECT_FALSE(AfstandW(volledig, c));
        EXPECT_FALSE(AfstandF(volledig, c));
    }
}

TEST(Afstand, MalformedCoordinatesCountAsZeroDegrees) {
    // A malformed latitude counts as the equator, as its text "0000000" does.
    const Coordinaten hok{"5205263", "", "0507184", ""};
    const Coordinaten fout{"52a5263", "", "0507184", ""};
    const Coordinaten evenaar{"0000000", "", "0507184", ""};
    EXPECT_EQ(*AfstandW(hok, fout), *AfstandW(hok, evenaar));
    EXPECT_EQ(*AfstandF(hok, fout), *AfstandF(hok, evenaar));
}

TEST(Afstand, OppositePointsGiveAFiniteDistance) {
    // Two degree digits reach no opposite longitude; the poles are opposite.
    const Coordinaten a{"9000000", "", "0000000", ""};
    const Coordinaten b{"9000000", "-", "0000000", ""};
    EXPECT_TRUE(std::isfinite(*AfstandW(a, b)));
    EXPECT_TRUE(std::isfinite(*AfstandF(a, b)));
    EXPECT_GT(*AfstandW(a, b), 19000.0);
    EXPECT_GT(*AfstandF(a, b), 19000.0);
}

}  // namespace
