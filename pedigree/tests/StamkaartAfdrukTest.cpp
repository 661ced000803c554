/*
 * Checks the file names offered for a saved pedigree card and the pixels per millimetre used for
 * pictures and paper. The names are plain text results, and the scales come from dividing a size
 * in pixels by the length of the layout's grid.
 */
#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "pedigree/StamkaartAfdruk.h"

using namespace pedigree;

namespace {

TEST(StamkaartAfdruk, AfbeeldingExtensie) {
    const struct {
        const char* naam;
        int soort;
        const char* uit;
    } gevallen[] = {
        {"stam", 1, "stam.jpg"},           {"stam.JPG", 1, "stam.JPG"},     {"a", 1, "a.jpg"},
        {".jpg", 1, ".jpg.jpg"},           {"kaart.Bmp", 2, "kaart.Bmp"},   {"", 2, ".bmp"},
        {"stam.jpeg", 1, "stam.jpeg"},
        // Another picture extension gives way to the chosen type's.
        {"stam.png", 1, "stam.jpg"},       {"kaart.jpg", 2, "kaart.bmp"},   {"kaart.BMP", 1, "kaart.jpg"},
        {"kaart.jpeg", 2, "kaart.bmp"},    {"x.tiff", 2, "x.bmp"},
        // Any other dot is part of the name.
        {"kaart.2024", 1, "kaart.2024.jpg"}, {"map.v2/kaart", 2, "map.v2/kaart.bmp"},
        {"map.png/kaart", 1, "map.png/kaart.jpg"}, {"map/.png", 1, "map/.png.jpg"},
    };
    for (const auto& g : gevallen) EXPECT_EQ(AddAfbeeldingExtensie(g.naam, g.soort), g.uit) << g.naam;
}

// Only the number of generations shows in the suffix, so Verticaal and Gen4Extra share one; the
// half page has none.
TEST(StamkaartAfdruk, NaamVoorstelPerLayout) {
    EXPECT_EQ(AfbeeldingNaamVoorstel("NL-20-1234567", StamLayout::Gen5), "Veldrinax_NL-20-1234567_5gen");
    EXPECT_EQ(AfbeeldingNaamVoorstel("NL-20-1", StamLayout::Verticaal), "Veldrinax_NL-20-1_4gen");
    EXPECT_EQ(AfbeeldingNaamVoorstel("NL-20-1", StamLayout::Gen4Extra), "Veldrinax_NL-20-1_4gen");
    EXPECT_EQ(AfbeeldingNaamVoorstel("NL-20-1", StamLayout::HalfBlad), "Veldrinax_NL-20-1");
}

TEST(StamkaartAfdruk, Schaal) {
    // The expected values are 816 / 196 across and 1172 / 290 down.
    StamMaat a = AfbeeldingMaat(kStamkaartBreedte, kStamkaartHoogte);
    EXPECT_NEAR(a.px, 4.1633, 1e-4);
    EXPECT_NEAR(a.py, 4.0414, 1e-4);
    StamMaat p = PrinterMaat(4800, 6800, 100, 100);
    EXPECT_DOUBLE_EQ(p.px, 4800 / 196.0);
    // 110 %: every grid length about 11 % larger on paper
    StamMaat g = PrinterMaat(4800, 6800, 110, 110);
    // A percentage above 100 shortens the divisor: 290 less 10 % is 261, and across 196 becomes
    // 176.4. The ratio is therefore 1 / 0.9 = 1.111, not 1.1.
    EXPECT_DOUBLE_EQ(g.py, 6800 / 261.0);
    EXPECT_NEAR(g.px / p.px, 1.111, 1e-3);
}

}  // namespace
