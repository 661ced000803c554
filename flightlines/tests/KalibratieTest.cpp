/*
 * The tests cover the calibration of a map from two reference points and the ".coo" file that
 * keeps them. Bereken turns eight typed texts into an origin and a scale per axis, which Plaats
 * then uses to place a point. CooRegels and SchrijfCoo store the same eight texts, LeesCoo and
 * VeldenUitCoo bring them back. On screen the pixel positions depend on the zoom, in the file they
 * do not, so each trip to and from the file converts them.
 */
#include <gtest/gtest.h>

#include "flightlines/Kalibratie.h"
#include "flightlines/Kaart.h"

using namespace flightlines;

namespace {

// The order is that of the eight lines in the file: grid X1, X2, Y1, Y2, then the screen positions
// in the same order. All are texts, so the compiler does not notice two that are swapped.
KoppelVelden Velden(const char* cx1, const char* cx2, const char* cy1, const char* cy2, const char* sx1, const char* sx2,
                    const char* sy1, const char* sy2) {
    return {cx1, cx2, cy1, cy2, sx1, sx2, sy1, sy2};
}

TEST(Kalibratie, ExamplesOfTheReferencePoints) {
    // 100000 and 140000 at columns 0 and 800: 800 / 40000 = 0.02 pixels per
    // unit, X0 = 100000; 120000 lies at column 20000 x 0.02 = 400.
    KalibratieUitkomst u = Bereken(Velden("100000", "140000", "150000", "100000", "0", "800", "0", "1000"));
    ASSERT_TRUE(u.ok);
    EXPECT_FLOAT_EQ(u.kalibratie.schaalX, 0.02f);
    EXPECT_FLOAT_EQ(u.kalibratie.x0, 100000);
    // Y: 1000 / 50000 = 0.02; Y0 = 100000 + 1000 / 0.02 = 150000 (fixed by Y2).
    EXPECT_FLOAT_EQ(u.kalibratie.schaalY, 0.02f);
    // The origin is reckoned back from the second point, so Y1 only has a part in the scale.
    EXPECT_FLOAT_EQ(u.kalibratie.y0, 150000);
    Plaatsing p = Plaats("120000", "125000", u.kalibratie, 800, 1000);
    EXPECT_TRUE(p.Gelukt());
    EXPECT_EQ(p.sx, 400);
    EXPECT_EQ(p.sy, 500);  // (150000 - 125000) x 0.02

    // Reversed grid values: the scale is absolute, X0 follows X1, so 120000
    // lies at (120000 - 140000) x 0.02 = -400, outside the map.
    u = Bereken(Velden("140000", "100000", "150000", "100000", "0", "800", "0", "1000"));
    ASSERT_TRUE(u.ok);
    EXPECT_FLOAT_EQ(u.kalibratie.schaalX, 0.02f);
    EXPECT_FLOAT_EQ(u.kalibratie.x0, 140000);
    p = Plaats("120000", "125000", u.kalibratie, 800, 1000);
    EXPECT_EQ(p.uitkomst, Plaatsing::BuitenBereik);
    // The pixel is still reported for a point outside the map, which shows here that the sign of
    // the offset is kept.
    EXPECT_EQ(p.sx, -400);
}

TEST(Kalibratie, RefusesWhatLeavesNoScale) {
    struct Geval {
        KoppelVelden velden;
        QString melding;  // empty: refused without a word
    };
    // The first four rows each have one equal pair: equal grid values would divide by zero, equal
    // screen positions would give scale 0. The last three hold a text that is no usable number:
    // empty, a letter "o" among the digits, and a value beyond 32 bits.
    const Geval gevallen[] = {
        {Velden("100000", "100000", "150000", "100000", "0", "800", "0", "1000"), "X1 en X2 hebben dezelfde coördinaat"},
        {Velden("100000", "140000", "150000", "150000", "0", "800", "0", "1000"), "Y1 en Y2 hebben dezelfde coördinaat"},
        {Velden("100000", "140000", "150000", "100000", "300", "300", "0", "1000"), "X1 en X2 hebben dezelfde schermpositie"},
        {Velden("100000", "140000", "150000", "100000", "0", "800", "7", "7"), "Y1 en Y2 hebben dezelfde schermpositie"},
        {Velden("", "140000", "150000", "100000", "0", "800", "0", "1000"), ""},
        {Velden("100000", "14o000", "150000", "100000", "0", "800", "0", "1000"), ""},
        {Velden("100000", "140000", "150000", "100000", "0", "99999999999", "0", "1000"), ""},
    };
    for (const Geval& g : gevallen) {
        const KalibratieUitkomst u = Bereken(g.velden);
        EXPECT_FALSE(u.ok) << g.melding.toStdString();
        EXPECT_EQ(u.melding, g.melding);
        // A refusal leaves the calibration unset, so no half-computed scale can reach Plaats.
        EXPECT_FALSE(u.kalibratie.Gezet());
    }
}

TEST(CooBestand, RoundTripAtHalfAndFullSize) {
    // At zoom 0.5 a picked column 100 is column 200 at full size: 2000000 in the file.
    EXPECT_EQ(NaarBestand("100", 0.5f), "2000000");
    // Reading divides by 10000 and multiplies by the zoom: 2000000 gives 200 at full size and 100
    // at half size.
    EXPECT_EQ(VanBestand("2000000", 1.0f), "200");
    EXPECT_EQ(VanBestand("2000000", 0.5f), "100");
    EXPECT_EQ(NaarBestand("333", 1.0f), "3330000");
    // An unreadable position becomes an empty text, not a 0 that would pass for a real column.
    EXPECT_EQ(NaarBestand("x", 1.0f), "");

    // These are positions as seen at the zoom under test. At 0.5 column 400 is stored as 400 / 0.5
    // x 10000 = 8000000, at 1.0 as 4000000; both must come back as 400.
    const KoppelVelden getypt = Velden("100000", "140000", "150000", "100000", "0", "400", "10", "500");
    for (float zoom : {0.5f, 1.0f}) {
        SCOPED_TRACE(zoom);
        const QByteArray bestand = SchrijfCoo(CooRegels(getypt, zoom));
        const CooInhoud gelezen = LeesCoo(bestand);
        ASSERT_TRUE(gelezen.fout.isEmpty());
        // The starting fields are empty, so a line that got lost on the way would show up as an
        // empty text.
        const KoppelVelden terug = VeldenUitCoo(gelezen.regels, zoom, {});
        EXPECT_EQ(terug.coordX1, getypt.coordX1);
        EXPECT_EQ(terug.coordY2, getypt.coordY2);
        EXPECT_EQ(terug.schermX2, getypt.schermX2);
        EXPECT_EQ(terug.schermY1, getypt.schermY1);
        EXPECT_EQ(terug.schermY2, getypt.schermY2);
    }
    // The layout: eight lines with CR LF, pixels at full size x 10000.
    EXPECT_EQ(SchrijfCoo(CooRegels(getypt, 0.5f)),
              QByteArray("100000\r\n140000\r\n150000\r\n100000\r\n0\r\n8000000\r\n200000\r\n10000000\r\n"));
}

TEST(CooBestand, ReadsTheLayoutAndRefusesOtherContent) {
    // Written by hand from the layout; the ninth line is ignored.
    const CooInhoud c = LeesCoo("100000\r\n140000\r\n150000\r\n100000\r\n0\r\n8000000\r\n0\r\n10000000\r\n42\r\n");
    EXPECT_TRUE(c.fout.isEmpty());
    EXPECT_EQ(c.regels.size(), 8);
    const KoppelVelden v = VeldenUitCoo(c.regels, 1.0f, {});
    EXPECT_EQ(v.schermX2, "800");
    EXPECT_EQ(v.schermY2, "1000");
    EXPECT_TRUE(Bereken(v).ok);

    // Fewer lines: the texts of the missing lines stay.
    KoppelVelden huidig;
    // VeldenUitCoo starts from the fields passed in and overwrites only those for which the file
    // has a line.
    huidig.schermY2 = "77";
    const CooInhoud kort = LeesCoo("1\n2\n3\n");
    EXPECT_TRUE(kort.fout.isEmpty());
    EXPECT_EQ(VeldenUitCoo(kort.regels, 1.0f, huidig).schermY2, "77");
    // Bare LF is accepted as a line end, and the third line is grid Y1.
    EXPECT_EQ(VeldenUitCoo(kort.regels, 1.0f, huidig).coordY1, "3");

    // Refused are a word, a fraction, binary data, 70000 digits in a row and a number beyond 32
    // bits. A short file is fine, a wrong line is not.
    for (const QByteArray& slecht : {QByteArray("100000\r\nabc\r\n"), QByteArray("1\n2\n3\n4\n5\n6\n7\n8.5\n"),
                                     QByteArray("\x89PNG\r\n\x1a\n"), QByteArray(70000, '1'),
                                     QByteArray("99999999999\n")}) {
        const CooInhoud s = LeesCoo(slecht);
        EXPECT_FALSE(s.fout.isEmpty()) << slecht.left(20).toStdString();
        // Nothing is passed on from a refused file, not even the valid 100000 that precedes "abc".
        EXPECT_TRUE(s.regels.isEmpty());
    }
}

}  // namespace
