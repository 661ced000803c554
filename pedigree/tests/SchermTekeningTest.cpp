#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "pedigree/SchermTekening.h"
#include "platform/print/RecordingCanvas.h"

using namespace pedigree;

namespace {

QList<QLine> Lijnen(const print::RecordingCanvas& c) {
    QList<QLine> uit;
    for (const print::Recorded& r : c.Ops(print::Recorded::Line)) uit << QLine(r.x1, r.y1, r.x2, r.y2);
    return uit;
}

// The boxes at the designed size and at half of it: left and top truncated
// from the design place, 157 wide, 80, 40 or 20 high.
TEST(SchermTekening, BoxesAtTheirScale) {
    const auto heel = SchermVakken(1.0);
    EXPECT_EQ(heel[1], QRect(QPoint(10, 203), QPoint(167, 283)));
    EXPECT_EQ(heel[9], QRect(QPoint(444, 71), QPoint(601, 111)));
    EXPECT_EQ(heel[31], QRect(QPoint(617, 459), QPoint(774, 479)));
    const auto half = SchermVakken(0.5);
    // 271 / 2 = 135.5 and 157 / 2 = 78.5 are cut.
    EXPECT_EQ(half[4], QRect(QPoint(135, 10), QPoint(135 + 78, 10 + 40)));
    EXPECT_EQ(SchermOntwerpHoogte(7), 80);
    EXPECT_EQ(SchermOntwerpHoogte(8), 40);
    EXPECT_EQ(SchermOntwerpHoogte(16), 20);
}

// Generation 1: up and down by 80 from x + 75, then 15 to the right.
// Generations 2 to 4: from the middle of the right edge 11 to the bend, up
// by 60, 30 or 10 and down by 70, 35 or 12, then 11 to the right.
// Generation 5: none.
TEST(SchermTekening, ConnectorsPerGeneration) {
    struct Geval {
        int generatie, x, y, h;
        QList<QLine> lijnen;
    } gevallen[] = {
        {1, 10, 203, 80, {{85, 203, 85, 123}, {85, 123, 100, 123}, {85, 283, 85, 363}, {85, 363, 100, 363}}},
        {2, 98, 81, 80, {{255, 121, 266, 121}, {266, 121, 266, 61}, {266, 61, 277, 61}, {266, 121, 266, 191},
                         {266, 191, 277, 191}}},
        {3, 271, 20, 80, {{428, 60, 439, 60}, {439, 60, 439, 30}, {439, 30, 450, 30}, {439, 60, 439, 95},
                          {439, 95, 450, 95}}},
        {4, 444, 10, 40, {{601, 30, 612, 30}, {612, 30, 612, 20}, {612, 20, 623, 20}, {612, 30, 612, 42},
                          {612, 42, 623, 42}}},
        {5, 617, 10, 20, {}},
    };
    for (const Geval& g : gevallen) {
        print::RecordingCanvas c;
        TekenSchermVerbindingen(c, 1.0, g.x, g.y, g.h, g.generatie);
        EXPECT_EQ(Lijnen(c), g.lijnen) << g.generatie;
    }
    // At half size every design length is halved before it is cut.
    print::RecordingCanvas c;
    TekenSchermVerbindingen(c, 0.5, 5, 101, 40, 1);
    EXPECT_EQ(Lijnen(c).front(), QLine(42, 101, 42, 61));   // 5 + 37.5, up by 40
}

// A found bird: shadow, white frame, the ring line bold and red, then the
// content lines and the colour in blue as far as the box is high. A bird
// that was not found: a money-green box with its ring in black; an empty
// position: the box alone.
TEST(SchermTekening, BoxesWithTheirTexts) {
    const VakTekst t{"NL-20-1 M", "Rapido", "Janssen", "Blauw"};
    print::RecordingCanvas c;
    TekenSchermVak(c, 1.0, 10, 203, 80, 1, true, t, "Courier New");
    const auto schaduw = c.Ops(print::Recorded::Fill);
    ASSERT_EQ(schaduw.size(), 1u);
    EXPECT_EQ(QRect(QPoint(schaduw[0].x1, schaduw[0].y1), QPoint(schaduw[0].x2, schaduw[0].y2)),
              QRect(QPoint(15, 208), QPoint(15 + 158, 208 + 81)));
    EXPECT_EQ(schaduw[0].brush.color, QColor(Qt::black));
    const auto kader = c.Ops(print::Recorded::Rectangle);
    ASSERT_EQ(kader.size(), 1u);
    EXPECT_EQ(QRect(QPoint(kader[0].x1, kader[0].y1), QPoint(kader[0].x2, kader[0].y2)),
              QRect(QPoint(10, 203), QPoint(10 + 158, 203 + 81)));
    EXPECT_EQ(kader[0].brush.color, QColor(Qt::white));
    EXPECT_EQ(Lijnen(c).size(), 4);   // the connectors of generation 1
    const auto teksten = c.Ops(print::Recorded::Text);
    ASSERT_EQ(teksten.size(), 4u);
    const QPoint plaatsen[] = {{13, 206}, {13, 225}, {13, 241}, {13, 257}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(QPoint(teksten[size_t(i)].x1, teksten[size_t(i)].y1), plaatsen[i]) << i;
    EXPECT_EQ(teksten[0].text, "NL-20-1 M");
    EXPECT_EQ(teksten[0].font.style, print::fsBold);
    EXPECT_EQ(teksten[0].font.color, QColor(Qt::red));
    EXPECT_EQ(teksten[0].font.size, 11);
    EXPECT_EQ(teksten[1].font.style, print::fsNone);
    EXPECT_EQ(teksten[3].font.color, QColor(Qt::blue));
    EXPECT_EQ(c.Texts(), QStringList({"NL-20-1 M", "Rapido", "Janssen", "Blauw"}));

    c.Clear();
    TekenSchermVak(c, 1.0, 444, 10, 40, 4, true, t, "Courier New");
    EXPECT_EQ(c.Texts(), QStringList({"NL-20-1 M", "Rapido"}));
    c.Clear();
    TekenSchermVak(c, 1.0, 617, 10, 20, 5, true, t, "Courier New");
    EXPECT_EQ(c.Texts(), QStringList({"NL-20-1 M"}));

    c.Clear();
    TekenSchermVak(c, 1.0, 98, 325, 80, 2, false, {"NL-18-3", "", "", ""}, "Courier New");
    EXPECT_EQ(c.Ops(print::Recorded::Rectangle).front().brush.color, kGeldGroen);
    ASSERT_EQ(c.Ops(print::Recorded::Text).size(), 1u);
    EXPECT_EQ(c.Ops(print::Recorded::Text).front().x1, 102);
    EXPECT_EQ(c.Ops(print::Recorded::Text).front().font.color, QColor(Qt::black));
    c.Clear();
    TekenSchermVak(c, 1.0, 98, 325, 80, 2, false, {}, "Courier New");
    EXPECT_TRUE(c.Texts().isEmpty());
    EXPECT_EQ(c.Ops(print::Recorded::Rectangle).size(), 1u);
}

}  // namespace
