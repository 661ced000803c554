/*
 * Prints pair cards to a canvas that records every drawing call, then checks the count, the pages
 * and the positions. Kaarten() wraps one print run in BeginDoc and EndDoc and returns the number
 * of cards. The canvas size makes one unit ten pixels, so expected positions are units times ten.
 */
#include <gtest/gtest.h>

#include "breeding/Kaartjes.h"
#include "breeding/tests/KweekFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/print/RecordingCanvas.h"

using namespace breeding;

struct KaartjesTest : KweekFixture {
    print::RecordingCanvas papier{1960, 2900};  // ten pixels to a unit both ways
    void SetUp() override {
        KweekFixture::SetUp();
        Open({&dm->tbDuifCtr});
        // Four pairs fall in the range used below. The pair of 2023 and box 0200 are there to be
        // left out, by year and by box.
        for (const char* bak : {"0101", "0102", "0103", "0104"}) AddKoppel(2024, bak, 1, {"NL", "2019", "1234567"}, {});
        AddKoppel(2023, "0101", 1, {}, {});
        AddKoppel(2024, "0200", 1, {}, {});
        AddRonde(2024, "0102", 1, 1, {"NL", "2024", "4567891"});
        AddRonde(2024, "0102", 1, 3);
        // Round 6 has a young bird, so its ring would be seen in the text if the round were
        // printed.
        AddRonde(2024, "0102", 1, 6, {"NL", "2024", "6666666"});
    }
    int Kaarten(const QString& start, const QString& eind, bool groot = true) {
        papier.BeginDoc(QStringLiteral("Veldrinax"));
        const int n = PrintKaartjes(papier, dm->tbZoekKoppel, dm->tbKweekOpSl1, dm->tbDuifCtr, {2024, start, eind, groot});
        papier.EndDoc();
        return n;
    }
    // Pages count from 1, and the default 0 singles out no page.
    QStringList Teksten(int pagina = 0) {
        QStringList uit;
        for (const auto& op : papier.Ops(print::Recorded::Text, pagina)) uit << op.text;
        return uit;
    }
};

// Three cards fill a page, 95 units apart, so the fourth pair needs exactly one new page and
// starts again at the top.
TEST_F(KaartjesTest, FourPairsGiveThreeCardsAndOne) {
    EXPECT_EQ(Kaarten("0101", "0110"), 4);
    EXPECT_EQ(papier.Ops(print::Recorded::NewPage).size(), 1u);
    // The frames: cards at 10, 105 and 200 units down, then at 10 on page 2.
    std::vector<std::pair<int, int>> kaders;
    for (const auto& op : papier.Ops(print::Recorded::Rectangle)) kaders.emplace_back(op.page, op.y1);
    EXPECT_EQ(kaders, (std::vector<std::pair<int, int>>{{1, 100}, {1, 1050}, {1, 2000}, {2, 100}}));
    EXPECT_EQ(papier.Ops(print::Recorded::Rectangle)[0].x1, 300);
    EXPECT_EQ(papier.Ops(print::Recorded::Rectangle)[0].x2, 300 + 1440);
    EXPECT_TRUE(Teksten(1).contains("01-02  1"));
    EXPECT_TRUE(Teksten(2).contains("01-04  1"));
}

TEST_F(KaartjesTest, RoundsThatDoNotFitAreLeftOff) {
    EXPECT_EQ(Kaarten("0102", "0102"), 1);
    const QStringList t = Teksten();
    EXPECT_TRUE(t.contains("NL-24-4567891"));
    EXPECT_FALSE(t.contains("NL-24-6666666"));
    // Round 1's young bird on the upper line of row 1: 17 + 12 = 29 units below the card's top.
    for (const auto& op : papier.Ops(print::Recorded::Text))
        if (op.text == "NL-24-4567891") {
            EXPECT_EQ(op.x1, (30 + 81) * 10);
            EXPECT_EQ(op.y1, (10 + 29) * 10);
        }
}

TEST_F(KaartjesTest, RangeAndSmallCards) {
    EXPECT_EQ(Kaarten("0103", "0101"), 0);  // start above end: nothing
    // The limits are compared as text: 0101 to 0104 lie between "01" and "01zz", and 0200 lies
    // after it.
    EXPECT_EQ(Kaarten("01", "01zz", false), 4);
    // A small card is 133 units wide against 144 for a large one, from the same left edge at 30.
    EXPECT_EQ(papier.Ops(print::Recorded::Rectangle).back().x2, 300 + 1330);
}
