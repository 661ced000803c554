/*
 * Checks how CalcInteeltlijnen numbers the lines of birds that stand more than once in a pedigree.
 * Each test sets rings by position, where the father of p stands at 2p and the mother at 2p + 1,
 * and reads back one line number per position, 0 for no line. The second argument is one past the
 * last position looked at, so 16 covers positions 1 to 15.
 */
#include "pedigree/Inteelt.h"
#include "pedigree/tests/StamboomFixture.h"

using namespace pedigree;

namespace {
// A pedigree built from ring texts per position ("" = empty position).
TStamboom Boom(const std::map<int, QString>& ringen) {
    TStamboom s;
    // Organ and year are the same for each bird, so the ring text alone decides whether two
    // positions hold the same bird.
    for (const auto& [p, r] : ringen) s.ZetPositie(p, {"NL", r, 2000});
    return s;
}
}  // namespace

TEST(Inteelt, NoRepeatedBirdsNoLines) {
    std::map<int, QString> r;
    for (int p = 1; p < 32; ++p) r[p] = QString::number(100 + p);
    const InteeltLijnen l = CalcInteeltlijnen(Boom(r), 32);
    EXPECT_EQ(l.aantalLijnen, 0);
    for (int p = 1; p < 32; ++p) EXPECT_EQ(l.lijn[size_t(p)], 0);
}

TEST(Inteelt, FullSiblingParents) {
    // Father 2 and mother 3 share the parents G1 (positions 4, 6) and G2 (5, 7);
    // G1's parents stand at 8, 9 and 12, 13; G2's at 10, 11 and 14, 15.
    std::map<int, QString> r = {{1, "S"}, {2, "F"}, {3, "M"}, {4, "G2a"}, {5, "G1a"}, {6, "G2a"}, {7, "G1a"},
                                {8, "U1"}, {9, "U2"}, {10, "U3"}, {11, "U4"}, {12, "U1"}, {13, "U2"}, {14, "U3"},
                                {15, "U4"}};
    const InteeltLijnen l = CalcInteeltlijnen(Boom(r), 16);
    EXPECT_EQ(l.aantalLijnen, 2);
    // Key order: "G1a" before "G2a".
    EXPECT_EQ(l.lijn[5], 1);
    EXPECT_EQ(l.lijn[7], 1);
    EXPECT_EQ(l.lijn[4], 2);
    EXPECT_EQ(l.lijn[6], 2);
    for (int p : {10, 11, 14, 15}) EXPECT_EQ(l.lijn[size_t(p)], 1) << p;
    for (int p : {8, 9, 12, 13}) EXPECT_EQ(l.lijn[size_t(p)], 2) << p;
    EXPECT_EQ(l.lijn[1], 0);
    EXPECT_EQ(l.lijn[2], 0);
    EXPECT_EQ(l.lijn[3], 0);
}

TEST(Inteelt, FatherIsAlsoMothersFather) {
    std::map<int, QString> r = {{1, "S"}, {2, "F"}, {3, "M"}, {4, "FF"}, {5, "FM"}, {6, "F"}, {7, "MM"},
                                {12, "FF"}, {13, "FM"}};
    const InteeltLijnen l = CalcInteeltlijnen(Boom(r), 16);
    // FF and FM repeat only as the parents of F, so the one line of F runs on through them.
    EXPECT_EQ(l.aantalLijnen, 1);
    for (int p : {2, 6, 4, 5, 12, 13}) EXPECT_EQ(l.lijn[size_t(p)], 1) << p;
    for (int p : {3, 7}) EXPECT_EQ(l.lijn[size_t(p)], 0) << p;
    for (int p : {8, 9, 10, 11}) EXPECT_EQ(l.lijn[size_t(p)], 0) << p;  // empty
}

TEST(Inteelt, SixteenAndSeventeenLines) {
    for (int lijnen : {16, 17}) {
        std::map<int, QString> r;
        for (int p = 1; p < 128; ++p) r[p] = "P" + QString::number(p);
        // Generation 7: bird Ck at 64 + 4k (child 32 + 2k) and 66 + 4k (child 33 + 2k).
        for (int k = 0; k < 16; ++k) r[64 + 4 * k] = r[66 + 4 * k] = "C" + QString::number(k + 10);
        // A 17th: D at 32 and 34 (children 16 and 17).
        if (lijnen == 17) r[32] = r[34] = "D";
        const InteeltLijnen l = CalcInteeltlijnen(Boom(r), 128);
        EXPECT_EQ(l.aantalLijnen, lijnen);
        // Sixteen lines are still allowed; TeVeel turns true at the seventeenth.
        EXPECT_EQ(l.TeVeel(), lijnen == 17);
    }
    EXPECT_EQ(InteeltKleur(15), QColor(255, 0, 128));
    EXPECT_EQ(InteeltKleur(16), QColor(192, 192, 192));
    EXPECT_EQ(InteeltKleur(17), QColor(192, 192, 192));
    EXPECT_EQ(InteeltKleur(0), QColor(255, 255, 255));
}

// One bird fills all 127 positions and is thus its own father and mother; repetition alone does
// not make a line.
TEST(Inteelt, OwnAncestorGivesNoLine) {
    TStamboom s;
    for (int p = 1; p < 128; ++p) s.ZetPositie(p, {"NL", "1", 2020});
    const InteeltLijnen l = CalcInteeltlijnen(s, 128);
    EXPECT_EQ(l.aantalLijnen, 0);
}
