#include <gtest/gtest.h>

#include "breeding/Koppels.h"
#include "breeding/tests/KweekFixture.h"
#include "core/Klok.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"

using namespace breeding;

struct KoppelsTest : KweekFixture {};

TEST_F(KoppelsTest, BoxOfThePairGoesIntoBothParents) {
    AddBird(dm->tbDuiven, 2019, "NL", "1234567");
    AddBird(dm->tbDuiven, 2020, "NL", "7654321");
    // Box "0312": loft 03, box 12; a parent without year is skipped.
    EXPECT_EQ(ZetDadBak(dm->tbDuiven, {"2024", "0312", "1", {"NL", "2019", "1234567"}, {"NL", "2020", "7654321"}, ""}), 2);
    for (const Ring& r : {Ring{"NL", "2019", "1234567"}, Ring{"NL", "2020", "7654321"}}) {
        ASSERT_TRUE(ZoekDuif(dm->tbDuiven, r));
        EXPECT_EQ(dm->tbDuiven.FieldByName("Dad").AsString(), "03");
        EXPECT_EQ(dm->tbDuiven.FieldByName("Bak").AsString(), "12");
    }
    EXPECT_EQ(ZetDadBak(dm->tbDuiven, {"2024", "0101", "1", {"NL", "", "1234567"}, {"NL", "2020", "0000000"}, ""}), 0);
}

// A parent stored without a year is the bird stored without a year: the
// pair's box goes into it, from the pair form and from the year's update
// alike. A parent without a ring is none.
TEST_F(KoppelsTest, ParentWithoutAYearGetsItsBoxToo) {
    {
        // Written as an import of an older edition does, past the form's rule.
        db::Dataset bestand;
        bestand.SetTableName("Duiven.db");
        bestand.Open();
        Put(bestand, {{"DuifOrgan", "BE"}, {"DuifJaar", ""}, {"DuifRing", "5555555"}});
        Put(bestand, {{"DuifOrgan", ""}, {"DuifJaar", ""}, {"DuifRing", ""}, {"Duifnaam", "zonder ring"}});
    }
    dm->tbDuiven.Refresh();
    const Ring zonderJaar{"BE", "", "5555555"};
    EXPECT_EQ(ZetDadBak(dm->tbDuiven, {"2024", "0312", "1", zonderJaar, {"", "", ""}, ""}), 1);
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, zonderJaar));
    EXPECT_EQ(dm->tbDuiven.FieldByName("Dad").AsString(), "03");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Bak").AsString(), "12");
    AddKoppel(2024, "0405", 1, {}, zonderJaar);
    EXPECT_EQ(UpdateDadBakJaar(dm->tbZoekKoppel, dm->tbDuiven, "2024"), 1);
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, zonderJaar));
    EXPECT_EQ(dm->tbDuiven.FieldByName("Dad").AsString(), "04");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Bak").AsString(), "05");
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, {"", "", ""}));
    EXPECT_EQ(dm->tbDuiven.FieldByName("Dad").AsString(), "");
}

TEST_F(KoppelsTest, YearUpdateLeavesEachParentWithItsLastBox) {
    AddBird(dm->tbDuiven, 2019, "NL", "1234567");
    const Ring vader{"NL", "2019", "1234567"};
    AddKoppel(2024, "0101", 1, vader, {});
    AddKoppel(2024, "0203", 1, vader, {});
    AddKoppel(2023, "0909", 1, vader, {});
    EXPECT_EQ(UpdateDadBakJaar(dm->tbZoekKoppel, dm->tbDuiven, "2024"), 2);
    ASSERT_TRUE(ZoekDuif(dm->tbDuiven, vader));
    EXPECT_EQ(dm->tbDuiven.FieldByName("Dad").AsString(), "02");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Bak").AsString(), "03");
}

TEST_F(KoppelsTest, DeletingAPairTakesItsRoundsAlong) {
    AddKoppel(2024, "0101", 1, {}, {});
    AddKoppel(2024, "0101", 2, {}, {});
    for (int r : {1, 2, 3}) AddRonde(2024, "0101", 1, r);
    AddRonde(2024, "0101", 2, 1);
    ASSERT_TRUE(ZoekOp(dm->tbKoppels, {{"Jaar", "2024"}, {"Baknr", "0101"}, {"Koppelnr", "1"}}));
    VerwijderKoppel(dm->tbKoppels, dm->tbKweekOpSl1);
    EXPECT_EQ(Tel("Koppels.DB"), 1);
    EXPECT_EQ(Tel("Kweek.db"), 1);
    EXPECT_EQ(Column(dm->tbKoppels, "Koppelnr"), QStringList{"2"});
}

TEST_F(KoppelsTest, ShortRingMarksEveryPairOfEveryYear) {
    // The short year as the search keeps it: "24" typed, normalised to 2024.
    AddKoppel(2024, "0101", 1, {"NL", "2024", "1234567"}, {});
    AddKoppel(2024, "0102", 1, {"NL", "2024", "9999568"}, {});
    AddKoppel(2024, "0103", 1, {"NL", "2023", "1234567"}, {});
    AddKoppel(2023, "0101", 1, {"NL", "2024", "0000567"}, {});
    AddKoppel(2024, "0104", 1, {"NL", "", "67"}, {});
    EXPECT_EQ(SelecteerVerkort(dm->tbZoekKoppel, true, "2024", "567"), 2);
    // Key order: 2023-0101, 2024-0101, 0102, 0103, 0104.
    EXPECT_EQ(Column(dm->tbZoekKoppel, "Selectie"), (QStringList{"J", "J", "N", "N", "N"}));
    // A ring of two characters has no short ring; an empty short year finds only an empty year.
    EXPECT_EQ(SelecteerVerkort(dm->tbZoekKoppel, true, "", "067"), 0);
    EXPECT_EQ(SelecteerVerkort(dm->tbZoekKoppel, true, "", "567"), 0);
    AddKoppel(2024, "0105", 1, {"NL", "", "7777567"}, {});
    EXPECT_EQ(SelecteerVerkort(dm->tbZoekKoppel, true, "", "567"), 1);
}

// Another workstation changes a pair between the selection's read and its
// write: that pair keeps what the other workstation wrote, and its mark; the
// others are marked, and the message names the pair.
TEST_F(KoppelsTest, APairAnotherWorkstationChangedMeanwhileKeepsItsMark) {
    AddKoppel(2024, "0101", 1, {"NL", "2024", "1234567"}, {});
    AddKoppel(2024, "0102", 1, {"NL", "2024", "9999567"}, {});
    AddKoppel(2024, "0103", 1, {"NL", "2023", "1234567"}, {});
    dm->tbZoekKoppel.Open();
    const QString pad = dm->tbZoekKoppel.File()->Path();
    db::testing::WriteBeforeRowWrites ander(pad, "UPDATE data SET VaderRing='9999568' WHERE Baknr='0102'");
    const QString said = db::testing::Refusal([&] { SelecteerVerkort(dm->tbZoekKoppel, true, "2024", "567"); });
    EXPECT_TRUE(said.contains("0102")) << said.toStdString();
    EXPECT_FALSE(said.contains("0101")) << said.toStdString();
    ASSERT_TRUE(ander.Ran());
    EXPECT_EQ(ander.Said(), "");
    EXPECT_EQ(db::testing::Rows(pad, "SELECT Baknr, VaderRing, coalesce(Selectie, '') FROM data ORDER BY Baknr"),
              "0101|1234567|J\n0102|9999568|\n0103|1234567|N");
}

// A parent without a year gets its box written straight into its row: not
// when another workstation changed that bird after it was found.
TEST_F(KoppelsTest, AParentAnotherWorkstationChangedMeanwhileKeepsItsBox) {
    {
        db::Dataset bestand;
        bestand.SetTableName("Duiven.db");
        bestand.Open();
        Put(bestand, {{"DuifOrgan", "BE"}, {"DuifJaar", ""}, {"DuifRing", "5555555"}, {"Dad", "01"}});
    }
    dm->tbDuiven.Refresh();
    const QString pad = dm->tbDuiven.File()->Path();
    db::testing::WriteBeforeRowWrites ander(pad, "UPDATE data SET Dad='07' WHERE DuifRing='5555555'");
    const QString said =
        db::testing::Refusal([&] { ZetDadBak(dm->tbDuiven, {"2024", "0312", "1", {"BE", "", "5555555"}, {"", "", ""}, ""}); });
    EXPECT_TRUE(said.contains("5555555")) << said.toStdString();
    ASSERT_TRUE(ander.Ran());
    EXPECT_EQ(ander.Said(), "");
    EXPECT_EQ(db::testing::Rows(pad, "SELECT Dad, coalesce(Bak, '') FROM data WHERE DuifRing='5555555'"), "07|");
}

TEST_F(KoppelsTest, CopyAddsOnlyTheMissingPairs) {
    AddKoppel(2019, "0101", 1, {"NL", "2017", "1111111"}, {"NL", "2017", "2222222"}, "Janssen");
    AddKoppel(2019, "0102", 1, {"NL", "2017", "3333333"}, {"NL", "2017", "4444444"});
    AddKoppel(2020, "0101", 1, {"BE", "2018", "5555555"}, {}, "Eigen");
    dm->tbKoppels.Last();
    dm->tbKoppels.Edit();
    dm->tbKoppels.FieldByName("Koppeldatum").SetAsDate(QDate(2020, 3, 1));
    dm->tbKoppels.Post();
    EXPECT_EQ(CopieerKweekjaar(dm->tbZoekKoppel, dm->tbKoppels, dm->tbKopSel, 2019, 2020), 1);
    EXPECT_EQ(Tel("Koppels.DB"), 4);
    ASSERT_TRUE(ZoekOp(dm->tbKoppels, {{"Jaar", "2020"}, {"Baknr", "0101"}, {"Koppelnr", "1"}}));
    EXPECT_EQ(dm->tbKoppels.FieldByName("VaderRing").AsString(), "5555555");
    EXPECT_EQ(dm->tbKoppels.FieldByName("Koppeldatum").AsDate(), QDate(2020, 3, 1));
    ASSERT_TRUE(ZoekOp(dm->tbKoppels, {{"Jaar", "2020"}, {"Baknr", "0102"}, {"Koppelnr", "1"}}));
    EXPECT_EQ(dm->tbKoppels.FieldByName("MoederRing").AsString(), "4444444");
    EXPECT_TRUE(dm->tbKoppels.FieldByName("Koppeldatum").IsNull());
    EXPECT_EQ(dm->tbKopSel.RecordCount(), 2);
    // Onto itself: nothing more.
    EXPECT_EQ(CopieerKweekjaar(dm->tbZoekKoppel, dm->tbKoppels, dm->tbKopSel, 2020, 2020), 0);
}

// The owner's breeding year holds only whole years: a year typed short is
// stored as the year rule completes it (with the clock in 2026: n up to 26
// is 20nn, above it 19nn), and what the rule cannot complete, or a year
// still being typed, stores nothing.
TEST_F(KoppelsTest, BreedingYearIsStoredOnlyAsAWholeYear) {
    const core::VasteKlok klok(QDate(2026, 3, 1));
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"KweekJaar", "2023"}});
    struct Geval {
        const char* getypt;
        const char* opgeslagen;  // the owner's breeding year afterwards
    };
    const Geval gevallen[] = {
        {"24", "2024"},   {"26", "2026"},   {"27", "1927"}, {"5", "2005"},    {"2025", "2025"},
        {"0024", "2023"}, {"0000", "2023"}, {"", "2026"},   {"abc", "2026"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.getypt);
        dm->tbEigenaar.Edit();
        dm->tbEigenaar.FieldByName("KweekJaar").SetAsString("2023");
        dm->tbEigenaar.Post();
        const QString jaar = KweekJaar(g.getypt);
        EXPECT_EQ(BewaarKweekJaar(dm->tbEigenaar, jaar), QString(g.opgeslagen) != "2023");
        dm->tbEigenaar.Refresh();
        EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), g.opgeslagen);
    }
    // A year half typed is never stored.
    for (const char* half : {"2", "20", "202", "24"}) EXPECT_FALSE(BewaarKweekJaar(dm->tbEigenaar, half)) << half;
    // A short year stored by an earlier version is completed when read.
    dm->tbEigenaar.Edit();
    dm->tbEigenaar.FieldByName("KweekJaar").SetAsInteger(24);
    dm->tbEigenaar.Post();
    EXPECT_EQ(LeesKweekJaar(dm->tbEigenaar), "2024");
    EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), "2024");
}
