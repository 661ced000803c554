/*
 * Checks the arithmetic behind a thumbnail's size and position, and the choice of print colours
 * from two optional values. Every case calls a function with plain numbers or variants, so no
 * table or window is involved.
 */
#include <gtest/gtest.h>

#include "pigeons/DuivBestFoto.h"

TEST(Duimnagel, KeepsTheAspectInside65WithTheSinglePrecisionFactor) {
    struct Geval {
        int w, h, bw, bh;
    } gevallen[] = {
        {640, 480, 65, 49}, {130, 260, 33, 65}, {100, 200, 32, 65}, {300, 300, 65, 65}, {65, 65, 65, 65},
        {4000, 10, 65, 0},  {10, 4000, 0, 65},
    };
    // The factor is single precision: 100 x 200 gives 65 / 200, stored just under 0.325, so 32.5
    // becomes 32, while 130 x 260 has the exact factor 0.25 and 32.5 rounds to 33.
    for (const auto& g : gevallen) {
        EXPECT_EQ(pigeons::DuimnagelGrootte(g.w, g.h), QSize(g.bw, g.bh)) << g.w << "x" << g.h;
    }
    // Centred in the 80 x 92 photo group, five pixels low.
    EXPECT_EQ(pigeons::DuimnagelPlaats({80, 92}, {65, 65}), QPoint(8, 19));
    // Halves round up: (80 - 33) / 2 = 23.5 gives 24.
    EXPECT_EQ(pigeons::DuimnagelPlaats({80, 92}, {33, 65}), QPoint(24, 19));
    EXPECT_EQ(pigeons::DuimnagelPlaats({80, 92}, {65, 49}), QPoint(8, 27));
}

TEST(Afdrukkleuren, ForegroundFallsBackToTheBackground) {
    const QVariant leeg;
    // Red sits in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const QVariant rood = 0x0000FF, blauw = 0xFF0000;
    auto a = pigeons::BepaalAfdrukkleuren(leeg, leeg);
    EXPECT_FALSE(a.zichtbaar);
    a = pigeons::BepaalAfdrukkleuren(rood, blauw);
    EXPECT_TRUE(a.zichtbaar);
    EXPECT_EQ(a.tekst, QColor(255, 0, 0));
    EXPECT_EQ(a.achtergrond, QColor(0, 0, 255));
    a = pigeons::BepaalAfdrukkleuren(leeg, blauw);  // text in the swatch's own colour
    EXPECT_EQ(a.tekst, QColor(0, 0, 255));
    EXPECT_EQ(a.achtergrond, QColor(0, 0, 255));
    a = pigeons::BepaalAfdrukkleuren(rood, leeg);   // on the button face
    EXPECT_EQ(a.tekst, QColor(255, 0, 0));
    EXPECT_FALSE(a.achtergrond.isValid());
    EXPECT_EQ(pigeons::BepaalAfdrukkleuren(QVariant(0), leeg).tekst, QColor(0, 0, 0)) << "black is a colour";
}
