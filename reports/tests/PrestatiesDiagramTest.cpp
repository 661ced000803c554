#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "platform/db/TableFile.h"
#include "platform/print/RecordingCanvas.h"
#include "reports/PrestatiesDiagram.h"
#include "reports/tests/RapportFixture.h"

using reports::DiagramRij;

TEST(PrestatiesDiagram, PrizeClassesOfAPercentage) {
    const std::pair<float, int> gevallen[] = {{100, 1}, {99, 1}, {98.99f, 2}, {95, 2}, {94.9f, 3}, {90, 3}, {80, 4},
                                              {75, 5},  {74.9f, 6}, {66, 6}, {65.9f, 7}, {0, 7},    {-20, 7}};
    for (const auto& [perc, klasse] : gevallen) EXPECT_EQ(reports::PrijsKlasse(perc), klasse) << perc;
    EXPECT_EQ(reports::KlasseKleuren()[1], QColor(0, 125, 0));
    EXPECT_EQ(reports::KlasseKleuren()[7], QColor(236, 0, 0));
    EXPECT_EQ(reports::KlasseTeksten()[7], "=Gemist");
}

// 12 rows: one of class 1, one of 2, two of 3, two of 4, one of 5, one of 6
// (8 prized) and four missed; cumulative 1, 2, 4, 6, 7.
TEST(PrestatiesDiagram, YearLineCounts) {
    const float percs[] = {99.5f, 96, 91, 92, 85, 81, 76, 70, 10, 0, 0, -3};
    std::vector<DiagramRij> rijen;
    for (float p : percs) rijen.push_back({QDate(2021, 5, 1), "V01", "X", p});
    std::vector<const DiagramRij*> wijzers;
    for (const DiagramRij& r : rijen) wijzers.push_back(&r);
    EXPECT_EQ(reports::JaarTelling(wijzers), "12/ 8( 1- 2- 4- 6- 7)");
    EXPECT_EQ(reports::JaarTelling({}), " 0/ 0( 0- 0- 0- 0- 0)");
}

struct DiagramTest : RapportFixture {
    void SetUp() override {
        RapportFixture::SetUp();
        Duif(2000, "1234567", "Oude", "M");
        OpDuif(2000, "1234567");
    }
    reports::DiagramGegevens Vul(int niveau = 1) {
        dm->tbPrestatsD.Refresh();
        return reports::VulGrafiek(dm->tbDuiven, dm->tbPrestatsD, niveau, start.Path());
    }
    const reports::DiagramKop kop{"Eigenaar", "Straat 1", "1234 AB  Dorp", "NL NL-00-1234567 Oude", "Afdeling", 2021};
};

// One flight day per year for 16 years: two pages, the 16th year as the
// first row of page 2; the page mark counts the pages.
TEST_F(DiagramTest, SixteenYearsMakeTwoPages) {
    for (int j = 0; j < 16; ++j) {
        const QDate d(2006 + j, 5, 1);
        Vlucht(d, "V01", "Arras", 200, {{1, 100}});
        Resultaat(2000, "1234567", d, "V01", {{1, 1}});
    }
    const reports::DiagramGegevens g = Vul();
    ASSERT_EQ(g.jaren.size(), 16);
    EXPECT_EQ(g.rijen.size(), 16u);
    EXPECT_TRUE(db::TableFile::Exists(start.Path(), "~Grafiek.db"));

    print::RecordingCanvas canvas(1960, 2900);  // ten pixels a unit
    reports::DiagramTekening t(canvas, kop, g);
    EXPECT_EQ(t.Paginas(), 2);
    canvas.BeginDoc("Veldrinax");
    t.TekenPagina(1);
    canvas.NewPage();
    t.TekenPagina(2);
    canvas.EndDoc();
    EXPECT_NE(canvas.FindText("1/2", 1), nullptr);
    EXPECT_NE(canvas.FindText("2/2", 2), nullptr);
    // Row i of a page has its year line at y 45 + 15 i.
    const print::Recorded* y2020 = canvas.FindText("2020:             1/ 1( 1- 1- 1- 1- 1)", 1);
    ASSERT_NE(y2020, nullptr);
    EXPECT_EQ(y2020->y1, (45 + 15 * 15) * 10);
    const print::Recorded* y2021 = canvas.FindText("2021:             1/ 1( 1- 1- 1- 1- 1)", 2);
    ASSERT_NE(y2021, nullptr);
    EXPECT_EQ(y2021->y1, (45 + 15) * 10);
    EXPECT_EQ(canvas.FindText("2006:             1/ 1( 1- 1- 1- 1- 1)", 2), nullptr);

    // The whole of each page: page 1 the year lines of 2006 to 2020 in order,
    // one per row; page 2 only that of 2021, on row 1. Each year's one bar
    // (1 of 100: class 1) stands on the base line of its own row, y 48 + 15 i.
    using Regels = std::vector<std::pair<QString, int>>;
    auto jaarRegels = [&](int blad) {
        Regels uit;
        for (const print::Recorded& t : canvas.Ops(print::Recorded::Text, blad))
            if (QRegularExpression("^\\d{4}:").match(t.text).hasMatch()) uit.push_back({t.text, t.y1});
        return uit;
    };
    auto balkVoeten = [&](int blad) {
        std::vector<int> uit;
        for (const print::Recorded& r : canvas.Ops(print::Recorded::Rectangle, blad))
            if (r.y1 != 300) uit.push_back(r.y2);  // not a legend square
        return uit;
    };
    Regels blad1;
    std::vector<int> voeten1;
    for (int i = 1; i <= 15; ++i) {
        blad1.push_back({QString::number(2005 + i) + ":             1/ 1( 1- 1- 1- 1- 1)", (45 + 15 * i) * 10});
        voeten1.push_back((48 + 15 * i) * 10);
    }
    EXPECT_EQ(jaarRegels(1), blad1);
    EXPECT_EQ(jaarRegels(2), Regels({{"2021:             1/ 1( 1- 1- 1- 1- 1)", (45 + 15) * 10}}));
    EXPECT_EQ(balkVoeten(1), voeten1);
    EXPECT_EQ(balkVoeten(2), std::vector<int>({(48 + 15) * 10}));
}

// The bars of one year on the recorded page: their place by the day of the
// year, their height and colour by the class; the legend's squares.
TEST_F(DiagramTest, BarsAndLegendInTheClassColours) {
    // 1 May 2021 is day 121: left edge 81 + (121 - 74) x 0.5 - 1.25 = 103.25.
    Vlucht(QDate(2021, 5, 1), "V01", "Arras", 200, {{1, 100}});
    // 1 of 100: 99 %, class 1, height 2 + 24 x 0.32 = 9.68 above the base line.
    Resultaat(2000, "1234567", QDate(2021, 5, 1), "V01", {{1, 1}});
    // No prize: class 7, 2 units below the base line. 8 June is day 159.
    Vlucht(QDate(2021, 6, 8), "V02", "Blois", 300, {{1, 50}});
    Resultaat(2000, "1234567", QDate(2021, 6, 8), "V02", {});
    // 1 March (day 60): counted, but no bar.
    Vlucht(QDate(2021, 3, 1), "V00", "Breda", 80, {{1, 10}});
    Resultaat(2000, "1234567", QDate(2021, 3, 1), "V00", {{1, 1}});
    // No birds at the level: neither drawn nor counted.
    Vlucht(QDate(2021, 7, 1), "V03", "Tours", 500, {{2, 10}});
    Resultaat(2000, "1234567", QDate(2021, 7, 1), "V03", {{1, 1}});
    const reports::DiagramGegevens g = Vul();
    EXPECT_EQ(g.rijen.size(), 3u);

    print::RecordingCanvas canvas(1960, 2900);
    reports::DiagramTekening t(canvas, kop, g);
    canvas.BeginDoc("Veldrinax");
    t.TekenPagina(1);
    canvas.EndDoc();
    // 1 March counts too (1 of 10: 90, class 3): 3 rows, 2 prized.
    EXPECT_NE(canvas.FindText("2021:             3/ 2( 1- 1- 2- 2- 2)"), nullptr);

    const auto rechthoeken = canvas.Ops(print::Recorded::Rectangle);
    // Seven legend squares at y 30 to 34, then the two bars of the year.
    ASSERT_EQ(rechthoeken.size(), 9u);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(rechthoeken[size_t(k)].x1, (10 + 25 * k) * 10);
        EXPECT_EQ(rechthoeken[size_t(k)].y1, 300);
        EXPECT_EQ(rechthoeken[size_t(k)].brush.color, reports::KlasseKleuren()[size_t(k + 1)]);
    }
    const double m = 38 + 15;  // the frame of row 1
    const print::Recorded& klasse1 = rechthoeken[7];
    EXPECT_EQ(klasse1.brush.color, QColor(0, 125, 0));
    EXPECT_EQ(klasse1.x1, int(103.25 * 10));
    EXPECT_EQ(klasse1.x2, int(105.75 * 10));
    EXPECT_EQ(klasse1.y1, int((m + 10 - (2 + 24 * 0.32)) * 10));
    EXPECT_EQ(klasse1.y2, int((m + 10) * 10));
    const print::Recorded& gemist = rechthoeken[8];
    EXPECT_EQ(gemist.brush.color, QColor(236, 0, 0));
    EXPECT_EQ(gemist.x1, int((81 + (159 - 74) * 0.5 - 1.25) * 10));
    EXPECT_EQ(gemist.y1, int((m + 10) * 10));
    EXPECT_EQ(gemist.y2, int((m + 12) * 10));
    // The pen is a fifth of a unit, at least a pixel.
    EXPECT_EQ(klasse1.pen.width, 2);
}

// Two results on one date: only the first one with birds at the level
// counts; a year whose results have no birds at the level still has a row.
TEST_F(DiagramTest, OneRowPerDateAndEveryYearInTheList) {
    Vlucht(QDate(2019, 5, 4), "V01", "Arras", 200, {{2, 10}});
    Resultaat(2000, "1234567", QDate(2019, 5, 4), "V01", {{1, 1}});
    Vlucht(QDate(2020, 5, 2), "A", "Arras", 200, {{1, 10}});
    Vlucht(QDate(2020, 5, 2), "B", "Blois", 200, {{1, 20}});
    Resultaat(2000, "1234567", QDate(2020, 5, 2), "A", {{1, 5}});
    Resultaat(2000, "1234567", QDate(2020, 5, 2), "B", {{1, 1}});
    const reports::DiagramGegevens g = Vul();
    EXPECT_EQ(g.jaren, QStringList({"2019", "2020"}));
    ASSERT_EQ(g.rijen.size(), 1u);
    EXPECT_EQ(g.rijen[0].code, "A");
    EXPECT_FLOAT_EQ(g.rijen[0].perc, 50);
}
