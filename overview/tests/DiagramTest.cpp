#include <gtest/gtest.h>

#include "overview/Diagram.h"
#include "overview/Klassen.h"
#include "overview/tests/OverzichtFixture.h"
#include "platform/print/RecordingCanvas.h"

namespace {

using overview::DiagramSoort;

struct DiagramTest : OverzichtFixture {
    static constexpr int kB = 754, kH = 1083;
    const overview::Schaal s{kB * (1.0f / 196.0f), kH * (1.0f / 290.0f)};

    // The season of the fixture built on A1, B2 and A3, ranked:
    // 1000002 (A1 90 %, B2 90 %), 1000001 (A1 95 %, B2 missed), 1000003 (B2 99.5 %).
    overview::Diagram Maak(DiagramSoort soort) {
        Seizoen();
        overview::VulVluchten(dm->tbVluchten, tmpVlu, 2021);
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next())
            if (QStringList({"A1", "B2", "A3"}).contains(tmpVlu.FieldByName("Vluchtcode").AsString()))
                overview::WisselMarkering(tmpVlu);
        overview::MaakOverzicht(tmpVlu, dm->tbPrest, dm->tbDuiven, tmpLst, grafiek, {}, true);
        overview::Diagram d = overview::MaakDiagram(soort, tmpLst, tmpVlu, grafiek);
        d.jaar = "2021";
        d.niveauNaam = "Afdeling";
        return d;
    }
    static std::vector<print::Recorded> Blokken(const print::RecordingCanvas& c, const QColor& kleur) {
        std::vector<print::Recorded> uit;
        for (const auto& r : c.Ops(print::Recorded::Rectangle))
            if (r.brush.color == kleur) uit.push_back(r);
        return uit;
    }
};

TEST_F(DiagramTest, SquareChartPutsBestClassFirstBesideTheTally) {
    const overview::Diagram d = Maak(DiagramSoort::Vierkant);
    ASSERT_EQ(d.regels.size(), 3u);
    print::RecordingCanvas c(kB, kH);
    overview::TekenDiagramBlad(c, d, 1, kB, kH);
    const auto& k = overview::KlasseKleuren();
    // Line 2 (1000001, y = 40): 1:20 first at x 81, the missed square after it at 85.
    auto b20 = Blokken(c, k[1]);
    ASSERT_EQ(b20.size(), 2u);  // legend and square
    EXPECT_EQ(b20[1].x1, s.X(81));
    EXPECT_EQ(b20[1].y1, s.Y(40));
    EXPECT_EQ(b20[1].y2, s.Y(44));
    auto gemist = Blokken(c, k[6]);
    ASSERT_EQ(gemist.size(), 2u);
    EXPECT_EQ(gemist[1].x1, s.X(85));
    EXPECT_EQ(gemist[0].y1, s.Y(27));  // the legend of the square chart at 27
    const print::Recorded* t = c.FindText("NL-20-1000001 M   2/ 1( 0- 1- 1- 1- 1)");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, s.X(10));
    EXPECT_NE(c.FindText("1/1"), nullptr);
    EXPECT_NE(c.FindText("Prestaties per duif"), nullptr);
}

TEST_F(DiagramTest, SeasonChartBarsByDateAndClass) {
    const overview::Diagram d = Maak(DiagramSoort::Seizoen);
    print::RecordingCanvas c(kB, kH);
    overview::TekenDiagramBlad(c, d, 1, kB, kH);
    // Line 3 (1000003, band top 38 + 45 = 83, base 93): 15 May 2021 is day
    // 135; 99.5 % is class 1:100, 2 + 0.32 x 24.5 = 9.84 units high.
    auto b100 = Blokken(c, overview::KlasseKleuren()[0]);
    ASSERT_EQ(b100.size(), 2u);
    const double x1 = 0.5 * (135 - 74) + 81 - 1.25;
    EXPECT_EQ(b100[1].x1, s.X(x1));
    EXPECT_EQ(b100[1].x2, s.X(x1 + 2.5));
    EXPECT_EQ(b100[1].y2, s.Y(93));
    EXPECT_EQ(b100[1].y1, s.Y(93 - (2 + 0.32 * 24.5)));
    EXPECT_NE(c.FindText("NL-20-1000003     1/ 1( 1- 1- 1- 1- 1)"), nullptr);
}

TEST_F(DiagramTest, FlightChartSplitsTheBarInWholePercents) {
    const overview::Diagram d = Maak(DiagramSoort::Vlucht);
    ASSERT_EQ(d.regels.size(), 3u);  // the chosen flights only
    print::RecordingCanvas c(kB, kH);
    overview::TekenDiagramBlad(c, d, 1, kB, kH);
    // B2 (line 2, y 55): 1:100, 1:10 and missed, one each: 33 % = 23.1 units.
    const auto& k = overview::KlasseKleuren();
    auto b100 = Blokken(c, k[0]);
    auto b10 = Blokken(c, k[2]);
    auto gemist = Blokken(c, k[6]);
    ASSERT_EQ(b100.size(), 2u);
    EXPECT_EQ(b100[1].x1, s.X(121));
    EXPECT_EQ(b100[1].x2, s.X(121 + 23.1));
    EXPECT_EQ(b100[1].y1, s.Y(55));
    EXPECT_EQ(b10.back().x1, s.X(121 + 23.1));
    EXPECT_EQ(gemist.back().x1, s.X(121 + 46.2));
    EXPECT_EQ(gemist.back().x2, s.X(191));
    // A3 had no birds at the level: its line has zero counts and no bar.
    EXPECT_NE(c.FindText("A3  Orleans              01-06       0/  0(  0-  0-  0-  0-  0)"), nullptr);
    EXPECT_NE(c.FindText("Prestaties per vlucht"), nullptr);
}

TEST(DiagramPaginas, PagesByLinesPerChart) {
    overview::Diagram d;
    for (int n : {0, 50, 51}) {
        d.soort = DiagramSoort::Vierkant;
        d.regels.assign(size_t(n), {});
        EXPECT_EQ(d.AantalBladen(), n <= 50 ? 1 : 2) << n;
    }
    d.soort = DiagramSoort::Seizoen;
    d.regels.assign(16, {});
    EXPECT_EQ(d.AantalBladen(), 2);
    // The flight chart keeps its lines on the page: 48 a page.
    d.soort = DiagramSoort::Vlucht;
    d.regels.assign(49, {});
    EXPECT_EQ(d.AantalBladen(), 2);
    print::RecordingCanvas c(754, 1083);
    overview::TekenDiagramBlad(c, d, 2, 754, 1083);
    EXPECT_NE(c.FindText("2/2"), nullptr);
    for (const auto& t : c.Ops(print::Recorded::Text)) EXPECT_LT(t.y1 + 1, 1083);
}

}  // namespace
