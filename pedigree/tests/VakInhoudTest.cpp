/*
 * Checks the texts that go into a pigeon's pedigree box: the ring line, two content lines, the
 * colour, and the labels per language number. SchermVakTekst takes the key, a found flag, the
 * bird's fields, a choice number and a price text, and returns the strings together in one
 * VakTekst. GetRingTekst and LabelTeksten are also called directly, and the tests share no state.
 */
#include "core/tests/QStringPrint.h"
#include "pedigree/VakInhoud.h"

#include <gtest/gtest.h>

using namespace pedigree;

TEST(VakInhoud, ContentLinesByChoice) {
    const DuifVakGegevens d{"NL", "M", "Naam", "Ras", "Fokker", "Blauw"};
    // Indexed by the choice k: 0 to 2 pair two of the bird's own texts, 3 to 5 put the price text
    // second, so k = 4 gives Ras and the price.
    const char* verwacht[6][2] = {{"Naam", "Ras"}, {"Naam", "Fokker"}, {"Ras", "Fokker"},
                                  {"Naam", "Prijs 1/1 (=100%)"}, {"Ras", "Prijs 1/1 (=100%)"},
                                  {"Fokker", "Prijs 1/1 (=100%)"}};
    for (int k = 0; k < 6; ++k) {
        const VakTekst t = SchermVakTekst({"NL", "1234567", 2020}, true, d, k, "Prijs 1/1 (=100%)");
        EXPECT_EQ(t.regelA, verwacht[k][0]) << k;
        EXPECT_EQ(t.regelB, verwacht[k][1]) << k;
        EXPECT_EQ(t.kleur, "Blauw");
    }
}

TEST(VakInhoud, RingLines) {
    const DuifVakGegevens hen{"NL", "V", "", "", "", ""};
    const QString gewoon = SchermVakTekst({"NL", "1234567", 2020}, true, hen, 0, "").ring;
    EXPECT_TRUE(gewoon.contains("NL-20-1234567")) << gewoon.toStdString();
    EXPECT_TRUE(gewoon.endsWith("V"));
    // Heading choice 9: a hen prints "Z", no sex a blank.
    EXPECT_TRUE(GetRingTekst("NL", "NL", "V", "1234567", "2020", 9).endsWith("Z"));
    EXPECT_TRUE(GetRingTekst("NL", "NL", "M", "1234567", "2020", 9).endsWith("M"));
    // The placeholder young bird shows no ring; a missing bird only its ring.
    EXPECT_EQ(SchermVakTekst({"99999", "9999999", 9999}, true, hen, 0, "").ring, "");
    const VakTekst mist = SchermVakTekst({"NL", "7", 2019}, false, hen, 0, "");
    EXPECT_TRUE(mist.ring.contains("NL-19-7"));
    EXPECT_FALSE(mist.ring.contains("V"));
    EXPECT_EQ(mist.regelA, "");
    // A blank key with year 0 gives an empty string, with no loose dashes or zero year.
    EXPECT_EQ(SchermVakTekst({" ", " ", 0}, false, hen, 0, "").ring, "");
}

TEST(VakInhoud, LabelTexts) {
    EXPECT_EQ(LabelTeksten(1).first(), "Vader");
    EXPECT_EQ(LabelTeksten(8).last(), "Moederszijde");
    EXPECT_EQ(LabelTeksten(4).at(1), "Mère");
    EXPECT_EQ(LabelTeksten(2).at(2), "Großeltern");
    EXPECT_EQ(LabelTeksten(6).at(2), QString::fromUtf8("Nagyszülők"));
    EXPECT_EQ(LabelTeksten(5).first(), "Sire");
    for (int i = 0; i < 13; ++i) EXPECT_EQ(LabelTeksten(i).size(), 10);
}
