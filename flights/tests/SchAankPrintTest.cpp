#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "flights/SchAankPrint.h"
#include "platform/print/RecordingCanvas.h"

using namespace flights;

// A page of 1960 x 2900 pixels: one unit is 10 pixels each way.
TEST(SchAankPrint, HeaderAndTwoBlocksOfRows) {
    print::RecordingCanvas c(1960, 2900);
    c.BeginDoc("Veldrinax");
    AankomstKop kop{"Jan, Dorpsstraat 1, 1234 AB, Ede", "Losplaats: Noyon", "Lossingstijd: 07:30 Dag: 0", "Courier New",
                    false};
    PrintAankomsten(c, kop, AankomstRijenMeters(500, 7 * 3600 + 1800));
    c.EndDoc();

    auto tekstOp = [&c](int x, int y) -> const print::Recorded* {
        for (const auto& r : c.Ops())
            if (r.kind == print::Recorded::Text && r.x1 == x && r.y1 == y) return &r;
        return nullptr;
    };
    const print::Recorded* titel = tekstOp(570, 60);
    ASSERT_TRUE(titel);
    EXPECT_EQ(titel->text, "Schatting aankomsttijd");
    EXPECT_EQ(titel->font.size, 18);
    ASSERT_TRUE(tekstOp(20, 170));
    EXPECT_EQ(tekstOp(20, 170)->font.name, "Courier New");
    EXPECT_EQ(tekstOp(20, 290)->text, "Lossingstijd: 07:30 Dag: 0");
    EXPECT_EQ(tekstOp(20, 410)->text, "M/Min");
    EXPECT_EQ(tekstOp(1020, 410)->text, "M/Min");
    EXPECT_EQ(tekstOp(1380, 410)->text, "Dag");
    // Row 1 of block A at y 44 + 4.25 = 48.25: 2300 m/min.
    EXPECT_EQ(tekstOp(40, 482)->text, "2300");
    // 500 km at 1000 m/min: row 53 of block A (2300 - 52 x 25 = 1000), y 44 + 225.25.
    EXPECT_EQ(tekstOp(40, 2692)->text, "1000");
    EXPECT_EQ(tekstOp(190, 2692)->text, "15:50:00");
    EXPECT_EQ(tekstOp(400, 2692)->text, "0");
    // Row 54 starts block B; the last (73rd, 500 m/min) is its 20th row, y 44 + 85.
    EXPECT_EQ(tekstOp(1040, 482)->text, "975");
    EXPECT_EQ(tekstOp(1040, 1290)->text, "500");
    EXPECT_EQ(tekstOp(1190, 1290)->text, "00:10:00");
    EXPECT_EQ(tekstOp(1400, 1290)->text, "1");
}
