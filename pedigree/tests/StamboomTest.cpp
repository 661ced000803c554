/*
 * Fills pedigrees from birds stored in the test loft and checks where each ancestor lands. The
 * parents of position p stand at 2p (father) and 2p + 1 (mother), so Vul places the subject at 1
 * and the arrays indexed by position are read back. Birds must be stored before Vul looks them up.
 */
#include "pedigree/tests/StamboomFixture.h"

using namespace pedigree;

TEST(CalcGeneratie, PositionsByGeneration) {
    // First and last positions of the generations; numbers outside 1 to 127 give 0.
    const std::pair<int, int> gevallen[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {15, 4}, {16, 5},
                                            {31, 5}, {32, 6}, {63, 6}, {64, 7}, {127, 7}, {0, 0}, {128, 0}};
    for (auto [pos, gen] : gevallen) EXPECT_EQ(CalcGeneratie(pos), gen) << pos;
}

using StamboomTest = StamboomFixture;

TEST_F(StamboomTest, FillsAncestorsByPosition) {
    Duif(2020, "1", "2018/2", "2018/3");
    Duif(2018, "2", "2015/4", "");
    Duif(2018, "3", "", "2016/7");  // mother 2016/7 is recorded but missing
    Duif(2015, "4");
    TStamboom s = Vul(2020, "1");
    EXPECT_EQ(s.PosRing[2], "2");
    EXPECT_EQ(s.PosRing[3], "3");
    EXPECT_EQ(s.PosRing[4], "4");
    EXPECT_EQ(s.PosJaar[4], 2015);
    EXPECT_EQ(s.PosRing[5], "");  // found father without a mother: empty texts, year 0
    EXPECT_EQ(s.PosJaar[5], 0);
    // 7 = 2 * 3 + 1: the ring comes from the child's record, so it stays although the bird itself
    // is not found.
    EXPECT_EQ(s.PosRing[7], "7");
    EXPECT_EQ(s.PosGevonden[7], 0);
    // The parents of a missing bird are blank positions.
    EXPECT_EQ(s.PosRing[14], " ");
    EXPECT_EQ(s.PosOrgan[15], " ");
    EXPECT_TRUE(s.Leeg(14));
    for (int p : {1, 2, 3, 4}) EXPECT_EQ(s.PosGevonden[size_t(p)], 1) << p;
    for (int p : {5, 6, 8, 16, 31}) EXPECT_EQ(s.PosGevonden[size_t(p)], 0) << p;
}

TEST_F(StamboomTest, BirdThatIsItsOwnFatherEndsWithTheTree) {
    Duif(2020, "1", "2020/1", "2020/1");
    // The count is one past the last position: 128 fills 1 to 127.
    TStamboom s = Vul(2020, "1", 128);
    for (int p = 1; p < 128; ++p) {
        EXPECT_EQ(s.PosRing[size_t(p)], "1") << p;
        EXPECT_EQ(s.PosGevonden[size_t(p)], 1) << p;
    }
}

TEST_F(StamboomTest, SubjectWithoutParents) {
    Duif(2020, "1");
    TStamboom s = Vul(2020, "1");
    EXPECT_EQ(s.PosGevonden[1], 1);
    for (int p = 2; p < 32; ++p) {
        EXPECT_TRUE(s.Leeg(p)) << p;
        EXPECT_EQ(s.PosGevonden[size_t(p)], 0) << p;
    }
}
