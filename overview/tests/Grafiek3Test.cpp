#include <gtest/gtest.h>

#include "overview/Grafiek3.h"
#include "overview/Klassen.h"
#include "overview/tests/OverzichtFixture.h"
#include "platform/print/RecordingCanvas.h"

namespace {

TEST(Klassen, ThresholdsBelongToTheHigherClass) {
    const struct {
        double p;
        int klasse;
    } gevallen[] = {{100, 0}, {99, 0}, {98.9, 1}, {95, 1}, {90, 2}, {80, 3}, {75, 4}, {66, 5}, {65.9, 6}, {0, 6}};
    for (const auto& g : gevallen) EXPECT_EQ(overview::Klasse(g.p), g.klasse) << g.p;
    EXPECT_EQ(overview::KlasseLabel(0), "=1:100");
    EXPECT_EQ(overview::KlasseLabel(6), "=Gemist");
    EXPECT_EQ(overview::KlasseKleuren()[0], QColor(0, 125, 0));
    EXPECT_EQ(overview::KlasseKleuren()[6], QColor(236, 0, 0));
}

TEST(Klassen, TallyPadsAndAddsUp) {
    // 9 results: 2 missed, 1 in 1:100, 1 in 1:20, 2 in 1:10, 2 in 1:5, 1 in 1:3.
    EXPECT_EQ(overview::Telling({1, 1, 2, 2, 0, 1, 2}, 2), " 9/ 7( 1- 2- 4- 6- 6)");
    EXPECT_EQ(overview::Telling({}, 3), "  0/  0(  0-  0-  0-  0-  0)");
}

struct Grafiek3 : OverzichtFixture {
    const overview::Schaal s{754.0f / 196.0f, 1083.0f / 290.0f};

    overview::DuifGrafiek Vul(const QString& ring, int niveau = 1) {
        EXPECT_TRUE(dm->tbDuiven.FindKey({2020, "NL", ring}));
        return overview::VulGrafiek(dm->tbDuiven, dm->tbPrest, dm->tbVluchten, niveau);
    }
    // The filled rectangles of one colour.
    static std::vector<print::Recorded> Blokken(const print::RecordingCanvas& c, const QColor& kleur) {
        std::vector<print::Recorded> uit;
        for (const auto& r : c.Ops(print::Recorded::Rectangle))
            if (r.brush.color == kleur) uit.push_back(r);
        return uit;
    }
};

TEST_F(Grafiek3, FillsOneRowPerFlightWithBirdsAtTheLevel) {
    Seizoen();
    const overview::DuifGrafiek g = Vul("1000001");
    // 2020 X9, then 2021 A1 (5 of 100), B2 (no prize), A3 (no birds: left out).
    EXPECT_EQ(g.jaren, QStringList({"2020", "2021"}));
    ASSERT_EQ(g.rijen.size(), 3u);
    EXPECT_EQ(g.rijen[0].percentage, 98.0f);  // 1 of 50
    EXPECT_EQ(g.rijen[1].percentage, 95.0f);
    EXPECT_EQ(g.rijen[2].percentage, 0.0f);
    EXPECT_EQ(g.duifRegel, " NL-20-1000001 ");
    EXPECT_THROW(Vul("1000001", 17), overview::OverzichtFout);
}

TEST_F(Grafiek3, BarsAndYearLinesStandWhereTheirDatesAndClassesPutThem) {
    Seizoen();
    overview::DuifGrafiek g = Vul("1000001");
    print::RecordingCanvas c(816, 1172);
    overview::TekenGrafiek(c, g, 2021);
    const auto& k = overview::KlasseKleuren();
    // 2020 (band 1): 1 June 2020 is day 153 (leap year), d = 79, place 1 of
    // 50 = 98 %: class 1:20, 2 + 23 x 0.32 = 9.36 units above the base line
    // at 38 + 15 + 10 = 63.
    auto b20 = Blokken(c, k[1]);
    ASSERT_EQ(b20.size(), 3u);  // the legend box, 2020, and A1 of 2021 (95 %)
    const double links = 81 + 79 / 2.0 - 1.25;
    EXPECT_EQ(b20[1].x1, s.X(links));
    EXPECT_EQ(b20[1].x2, s.X(links + 2.5));
    EXPECT_EQ(b20[1].y2, s.Y(63));
    EXPECT_EQ(b20[1].y1, s.Y(63 - 9.36));
    // 2021 (band 2, base line 78, bottom 80): 15 May is day 135, the missed
    // bar hangs from the base line to the bottom.
    auto gemist = Blokken(c, k[6]);
    ASSERT_EQ(gemist.size(), 2u);
    EXPECT_EQ(gemist[1].x1, s.X(81 + 61 / 2.0 - 1.25));
    EXPECT_EQ(gemist[1].y1, s.Y(78));
    EXPECT_EQ(gemist[1].y2, s.Y(80));
    // Legend boxes at top 30, 25 units apart.
    EXPECT_EQ(gemist[0].x1, s.X(160));
    EXPECT_EQ(gemist[0].y1, s.Y(30));
    // Year lines: year, colon, twelve blanks and the tally.
    const print::Recorded* r2020 = c.FindText("2020:            " + overview::Telling({0, 1, 0, 0, 0, 0, 0}, 2));
    ASSERT_NE(r2020, nullptr);
    EXPECT_EQ(r2020->x1, s.X(10));
    EXPECT_EQ(r2020->y1, s.Y(60));
    ASSERT_NE(c.FindText("2021:             2/ 1( 0- 1- 1- 1- 1)"), nullptr);
    EXPECT_NE(c.FindText("Prestaties per duif"), nullptr);
    EXPECT_NE(c.FindText("Niveau: "), nullptr);
    EXPECT_EQ(c.GetPen().width, 1);
    EXPECT_EQ(c.GetFont().name, "Courier New");
}

TEST_F(Grafiek3, OutsideTheSeasonCountsButDrawsNoBar) {
    Duif(2020, "NL", "2000001", "M");
    Vlucht(QDate(2021, 3, 15), "M1", "Maart", 100, 10);  // day 74
    Vlucht(QDate(2021, 3, 16), "M2", "Maart", 100, 10);  // day 75: first bar
    Vlucht(QDate(2021, 10, 1), "O1", "Okt", 100, 10);    // day 274
    for (const char* code : {"M1", "M2", "O1"}) {
        const QDate d = QString(code) == "M1" ? QDate(2021, 3, 15) : QString(code) == "M2" ? QDate(2021, 3, 16) : QDate(2021, 10, 1);
        Resultaat(2020, "NL", "2000001", d, code, 1);  // 90 %
    }
    overview::DuifGrafiek g = Vul("2000001");
    print::RecordingCanvas c(816, 1172);
    overview::TekenGrafiek(c, g, 2021);
    auto bars = Blokken(c, overview::KlasseKleuren()[2]);
    ASSERT_EQ(bars.size(), 2u);  // the legend and day 75
    EXPECT_EQ(bars[1].x1, s.X(81 + 0.5 - 1.25));
    EXPECT_NE(c.FindText("2021:             3/ 3( 0- 0- 3- 3- 3)"), nullptr);
}

TEST_F(Grafiek3, BirdWithoutResultsDrawsOnlyTheFrame) {
    Duif(2020, "NL", "3000001", "V");
    overview::DuifGrafiek g = Vul("3000001");
    EXPECT_TRUE(g.jaren.isEmpty());
    print::RecordingCanvas c(816, 1172);
    overview::TekenGrafiek(c, g, 2021);
    EXPECT_EQ(c.Ops(print::Recorded::Rectangle).size(), 7u);  // the legend
}

}  // namespace
