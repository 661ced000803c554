#include <gtest/gtest.h>

#include "diary/Kalender.h"
#include "platform/print/RecordingCanvas.h"

namespace {

// 2900 by 1960 pixels: ten pixels to the page unit both ways.
print::RecordingCanvas Papier() { return print::RecordingCanvas(2900, 1960, 300); }

print::Font Letter(int punten, bool vet) {
    print::Font f;
    f.name = "Times New Roman";
    f.size = punten;
    f.style = vet ? print::fsBold : print::fsNone;
    return f;
}

}  // namespace

TEST(Kalender, AMonthCellHoldsTheTextsThatFitCutAtItsEdge) {
    auto c = Papier();
    ASSERT_EQ(c.PageWidth(), 2900);
    std::array<QStringList, 32> teksten;
    teksten[1] = {"een heel lange handeling die niet past", "t2", "t3", "t4", "t5", "t6", "t7"};
    teksten[31] = {"laatste"};
    diary::TekenMaandKalender(c, 2008, 3, teksten);
    EXPECT_NE(c.FindText("Maart 2008"), nullptr);
    EXPECT_NE(c.FindText("zaterdag"), nullptr);
    // 1 March 2008 is a Saturday: column 5 (x 200), week row 1 (y 30).
    const int cw = c.CharWidth(Letter(10, false));
    const double h = c.LineHeight(Letter(10, false)) / 10.0;
    // Text k stands at y 31 + 4k while 4k + its height stays below 25 units.
    int passen = 0;
    while (4 * (passen + 1) + h < 25) ++passen;
    ASSERT_EQ(passen, 5);  // worked out above: 4 * 5 + 4.79 < 25
    // A text is cut until it and one unit fit 37 units (370 pixels).
    const int tekens = (370 - 10) / cw;
    const print::Recorded* eerste = c.FindText(QString("een heel lange handeling die niet past").left(tekens));
    ASSERT_NE(eerste, nullptr);
    EXPECT_EQ(eerste->x1, 2010);
    EXPECT_EQ(eerste->y1, 350);
    EXPECT_NE(c.FindText("t5"), nullptr);
    EXPECT_EQ(c.FindText("t6"), nullptr);
    // The day number right-aligned 2 units inside the column.
    const print::Recorded* dag = c.FindText("1");
    ASSERT_NE(dag, nullptr);
    EXPECT_EQ(dag->x1, 2000 + 360 - c.CharWidth(Letter(12, true)));
    EXPECT_EQ(dag->y1, 310);
    // The 31st is a Monday in week row 6 (y 160).
    const print::Recorded* laatste = c.FindText("laatste");
    ASSERT_NE(laatste, nullptr);
    EXPECT_EQ(laatste->x1, 110);
    EXPECT_EQ(laatste->y1, 1650);
    EXPECT_NE(c.FindText(diary::KalenderVoettekst()), nullptr);
}

TEST(Kalender, AWeekLabelsEachDayWithItsOwnMonthAndYear) {
    auto c = Papier();
    std::array<QStringList, 7> teksten;
    teksten[0] = {"maandag eerste", "maandag tweede"};
    teksten[6] = {"zondag"};
    diary::TekenWeekKalender(c, QDate(2008, 12, 29), teksten);
    EXPECT_NE(c.FindText("29 December 2008   -   4 Januari 2009"), nullptr);
    const print::Recorded* maandag = c.FindText("maandag 29 December 2008");
    ASSERT_NE(maandag, nullptr);
    EXPECT_EQ(maandag->x1, 1420 - 24 * c.CharWidth([] {
                               print::Font f;
                               f.name = "Arial";
                               f.size = 8;
                               f.style = print::fsBold;
                               return f;
                           }()));
    EXPECT_NE(c.FindText("zondag 4 Januari 2009"), nullptr);
    // Monday's box starts at (10, 35): text k at y 36 + 4.2k.
    const print::Recorded* tweede = c.FindText("maandag tweede");
    ASSERT_NE(tweede, nullptr);
    EXPECT_EQ(tweede->x1, 110);
    EXPECT_EQ(tweede->y1, 402);
    // Sunday's box starts at (143, 162.5).
    const print::Recorded* zondag = c.FindText("zondag");
    ASSERT_NE(zondag, nullptr);
    EXPECT_EQ(zondag->x1, 1440);
    EXPECT_EQ(zondag->y1, 1635);
}
