#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <set>

#include "breeding/Lijsten.h"
#include "breeding/tests/KweekFixture.h"
#include "core/TekstBestand.h"
#include "core/tests/QStringPrint.h"
#include "platform/print/RecordingCanvas.h"

using namespace breeding;

namespace {
QByteArray Opgeslagen(const QStringList& regels) {
    EXPECT_TRUE(core::SaveTextLines(QStringLiteral("lijst.txt"), regels));
    QFile f(QStringLiteral("lijst.txt"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}  // namespace

struct LijstenTest : KweekFixture {
    void SetUp() override {
        KweekFixture::SetUp();
        Open({&dm->tbDuifCtr, &dm->tbKwkRnd});
        VulLijstenHok(*dm);
    }
};

TEST_F(LijstenTest, PairListEqualsItsGoldenText) {
    EXPECT_EQ(VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "    ", "zzzz", false), 2);
    EXPECT_EQ(Opgeslagen(KoppelLijstTekst(dm->tbKopSel, "2024")), KweekGolden("koppellijst_2024.txt"));
    // The breed instead of the name; a range of boxes.
    VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "0200", "0400", true);
    EXPECT_EQ(Column(dm->tbKopSel, "VaderNaam"), QStringList{"Janssen"});
    // A last box of two characters stops before its boxes: "01" sorts before "0101".
    EXPECT_EQ(VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "", "01", false), 0);
}

TEST_F(LijstenTest, RoundListEqualsItsGoldenText) {
    EXPECT_EQ(VulKweekRonde(dm->tbZoekKoppel, dm->tbKweekOpSl1, dm->tbDuiven, dm->tbKwkRnd, 2024, 2, false), 2);
    EXPECT_EQ(Opgeslagen(KweekRondeTekst(dm->tbKwkRnd, "2024", 2)), KweekGolden("kweekronde_2024_2.txt"));
    // By first-egg date: the pair without the round (no date) first.
    VulKweekRonde(dm->tbZoekKoppel, dm->tbKweekOpSl1, dm->tbDuiven, dm->tbKwkRnd, 2024, 2, true);
    EXPECT_EQ(Column(dm->tbKwkRnd, "Baknr"), (QStringList{"0101", "0312"}));
    EXPECT_EQ(LijstRonde("0"), 1);
    EXPECT_EQ(LijstRonde("12"), 1);
    EXPECT_EQ(LijstRonde(""), 1);
    EXPECT_EQ(LijstRonde("9"), 9);
    EXPECT_EQ(TekstBestandsnaam("lijst"), "lijst.txt");
    EXPECT_EQ(TekstBestandsnaam("lijst.txt"), "lijst.txt");
}

TEST_F(LijstenTest, PairListPrintsOneRowPerPair) {
    // Five pairs more in 2024 (boxes 02-01 to 02-05) beside the loft's two;
    // the pair of 2023 is not listed.
    for (int i = 1; i <= 5; ++i) AddKoppel(2024, QStringLiteral("02%1").arg(i, 2, 10, QLatin1Char('0')), i, {}, {});
    ASSERT_EQ(VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "", "zzzz", false), 7);
    print::RecordingCanvas papier;
    PrintKoppelLijst(dm->tbKopSel, "2024", &papier);
    const auto teksten = papier.Ops(print::Recorded::Text);
    EXPECT_TRUE(std::any_of(teksten.begin(), teksten.end(), [](const auto& op) { return op.text == "Koppellijst 2024"; }));
    // The box column: what stands below its head "Baknr", at its left edge.
    const auto kop = std::find_if(teksten.begin(), teksten.end(), [](const auto& op) { return op.text == "Baknr"; });
    ASSERT_NE(kop, teksten.end());
    QStringList bakken;
    std::vector<int> regels;
    for (const auto& op : teksten)
        if (op.x1 == kop->x1 && op.y1 > kop->y1) {
            bakken << op.text;
            regels.push_back(op.y1);
        }
    // One row per pair, in key order, each on a line of its own going down.
    EXPECT_EQ(bakken, (QStringList{"01-01", "02-01", "02-02", "02-03", "02-04", "02-05", "03-12"}));
    EXPECT_TRUE(std::is_sorted(regels.begin(), regels.end()));
    EXPECT_EQ(std::set<int>(regels.begin(), regels.end()).size(), regels.size());
    // A row holds its own pair: 03-12's father and name stand on its line.
    const auto vader = std::find_if(teksten.begin(), teksten.end(), [](const auto& op) {
        return op.text == "NL-19-1234567    Kees";
    });
    ASSERT_NE(vader, teksten.end());
    EXPECT_EQ(vader->y1, regels.back());
}
