#include <gtest/gtest.h>

#include <QFile>

#include "breeding/Lijsten.h"
#include "breeding/tests/KweekFixture.h"
#include "core/TekstBestand.h"
#include "core/tests/QStringPrint.h"
#include "platform/print/RecordingCanvas.h"

using namespace breeding;

namespace {
QByteArray Golden(const char* naam) {
    QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/breeding/tests/golden/") + QString::fromLatin1(naam));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << naam;
    return f.readAll();
}
QByteArray Opgeslagen(const QStringList& regels) {
    EXPECT_TRUE(core::SaveTextLines(QStringLiteral("lijst.txt"), regels));
    QFile f(QStringLiteral("lijst.txt"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}  // namespace

// Two pairs of 2024 (one with known parents, one with an unknown father
// only) and a pair of 2023 that no list of 2024 shows.
struct LijstenTest : KweekFixture {
    void SetUp() override {
        KweekFixture::SetUp();
        Open({&dm->tbDuifCtr, &dm->tbKwkRnd});
        Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2019"}, {"DuifRing", "1234567"}, {"Duifnaam", "Kees"},
                           {"Ras", "Janssen"}});
        Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2020"}, {"DuifRing", "7654321"}, {"Duifnaam", "Mies"},
                           {"Ras", "Aarden"}});
        Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2024"}, {"DuifRing", "4567891"}, {"Kleur", "Blauw"},
                           {"Geslacht", "M"}});
        AddKoppel(2024, "0312", 1, {"NL", "2019", "1234567"}, {"NL", "2020", "7654321"});
        ZoekOp(dm->tbKoppels, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}});
        dm->tbKoppels.Edit();
        dm->tbKoppels.FieldByName("Koppeldatum").SetAsDate(QDate(2024, 3, 1));
        dm->tbKoppels.Post();
        AddKoppel(2024, "0101", 2, {"BE", "2018", "1111111"}, {});
        AddKoppel(2023, "0101", 1, {"NL", "2019", "1234567"}, {});
        AddRonde(2024, "0312", 1, 2, {"NL", "2024", "4567891"});
        ZoekOp(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}, {"Rondenr", "2"}});
        dm->tbKweekOpSl1.Edit();
        dm->tbKweekOpSl1.FieldByName("Ei1Datum").SetAsDate(QDate(2024, 4, 1));
        dm->tbKweekOpSl1.FieldByName("Ei2Datum").SetAsDate(QDate(2024, 4, 3));
        dm->tbKweekOpSl1.FieldByName("JongenDatum").SetAsDate(QDate(2024, 4, 21));
        dm->tbKweekOpSl1.FieldByName("Opmerking").SetAsString("eerste ronde");
        dm->tbKweekOpSl1.Post();
    }
};

TEST_F(LijstenTest, PairListEqualsItsGoldenText) {
    EXPECT_EQ(VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "    ", "zzzz", false), 2);
    EXPECT_EQ(Opgeslagen(KoppelLijstTekst(dm->tbKopSel, "2024")), Golden("koppellijst_2024.txt"));
    // The breed instead of the name; a range of boxes.
    VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "0200", "0400", true);
    EXPECT_EQ(Column(dm->tbKopSel, "VaderNaam"), QStringList{"Janssen"});
    // A last box of two characters stops before its boxes: "01" sorts before "0101".
    EXPECT_EQ(VulKoppelLijst(dm->tbZoekKoppel, dm->tbDuifCtr, dm->tbKopSel, "2024", "", "01", false), 0);
}

TEST_F(LijstenTest, RoundListEqualsItsGoldenText) {
    EXPECT_EQ(VulKweekRonde(dm->tbZoekKoppel, dm->tbKweekOpSl1, dm->tbDuiven, dm->tbKwkRnd, 2024, 2, false), 2);
    EXPECT_EQ(Opgeslagen(KweekRondeTekst(dm->tbKwkRnd, "2024", 2)), Golden("kweekronde_2024_2.txt"));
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
