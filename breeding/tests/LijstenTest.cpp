#include <gtest/gtest.h>

#include <QFile>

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
    VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "", "zzzz", false);
    print::RecordingCanvas papier;
    PrintKoppelLijst(dm->tbKopSel, "2024", &papier);
    QStringList teksten;
    for (const auto& op : papier.Ops(print::Recorded::Text)) teksten << op.text;
    EXPECT_TRUE(teksten.contains("Koppellijst 2024"));
    EXPECT_TRUE(teksten.contains("03-12"));
    EXPECT_TRUE(teksten.contains("NL-19-1234567    Kees"));
}
