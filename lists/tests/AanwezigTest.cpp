#include <gtest/gtest.h>

#include "core/TekstBestand.h"
#include "lists/Aanwezig.h"
#include "lists/tests/LijstFixture.h"

TEST(AanwezigRegels, BoxAndLine) {
    EXPECT_EQ(lists::BakTekst("0102"), "01-02");
    EXPECT_EQ(lists::BakTekst("12"), "12-");
    EXPECT_EQ(lists::AanwezigRegel("NL", "NL", "2024", "1234567", "01-02;07").size(), 26 + 8);
    EXPECT_EQ(lists::AanwezigRegel("NLDEUX", "ABCDEFG", "20245", "123456789", "x"), "NLDEU ABCDEF2024-1234567  x");
}

namespace {

struct AanwezigTest : LijstFixture {
    db::Dataset dfSel2{"tbTempSel"};
    void SetUp() override {
        LijstFixture::SetUp();
        dfSel2.SetTableName("~DfSel2.DB");
        for (const char* bak : {"0102", "0304", "0708", "0910"})
            Koppel(2024, bak, 1, "1000001", QString(bak) == "0102" ? "1000002" : "");
        Koppel(2024, "0506", 1, "", "9999999");  // the mother is not in the pigeon file
        Koppel(2023, "0102", 1, "1000003", "");  // another year
        Duif({.jaar = 2022, .ring = "1000001", .geslacht = "M", .dad = "07"});
        Duif({.jaar = 2022, .ring = "1000002", .geslacht = "V", .land = "BE"});
        Duif({.jaar = 2022, .ring = "1000003"});
        Duif({.jaar = 2023, .ring = "1000004", .dad = "00", .land = "DE"});
        Duif({.jaar = 2023, .ring = "1000005", .dad = " 1"});  // sorts before "00"
        Duif({.jaar = 2023, .organ = "", .ring = "1000006", .dad = "12", .land = ""});
    }
};

}  // namespace

TEST_F(AanwezigTest, TextOfABreedingYearEqualsTheGoldenFile) {
    const auto regels = lists::MaakAanwezigeDuiven("2024", dm->tbKoppels, dm->tbDuiven, dfSel2);
    ASSERT_TRUE(regels.has_value());
    const QString pad = start.File("aanwezig.txt");
    ASSERT_TRUE(core::SaveTextLines(pad, *regels));
    EXPECT_EQ(Bestand(pad), Golden("aanwezige_duiven.txt"));
    // The work table holds one row per bird, the joined boxes whole.
    EXPECT_EQ(dfSel2.RecordCount(), 6);
    ASSERT_TRUE(dfSel2.FindKey({2022, "NL", "1000001"}));
    EXPECT_EQ(dfSel2.FieldByName("Locatie").AsString(), "01-02;03-04;07-08;09-10;07");
    EXPECT_EQ(dfSel2.FieldByName("Ras").AsString(), "");
}

TEST_F(AanwezigTest, BreedingYears) {
    const struct {
        const char* jaar;
        bool geldig;
        int regels;
    } gevallen[] = {
        {"2024", true, 4 + 6},
        {"2025", true, 4 + 4},  // no pairs: only the birds with a loft
        {"0999", true, 4 + 4},  // a pair year never has the leading zero
        {"24", false, 0},
        {"20x4", false, 0},
        {"", false, 0},
        {"20245", false, 0},
    };
    for (const auto& g : gevallen) {
        const auto r = lists::MaakAanwezigeDuiven(g.jaar, dm->tbKoppels, dm->tbDuiven, dfSel2);
        EXPECT_EQ(r.has_value(), g.geldig) << g.jaar;
        if (r) EXPECT_EQ(r->size(), g.regels) << g.jaar;
    }
    // The cursors of the data module did not move.
    EXPECT_EQ(dm->tbDuiven.IndexName(), "");
}
