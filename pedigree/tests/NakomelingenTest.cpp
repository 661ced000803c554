/*
 * Runs the descendant search on a small family of eight birds and checks the rows it leaves in
 * tbNakomel, their order, the filters on them and the printed and saved list. SetUp makes the
 * result table anew and adds the birds; a search then fills tbNakomel, and Rijen reads it back in
 * table order through whatever filter is set. A test that searches again after rows were found
 * first recreates and reopens the table, so that each list starts empty.
 */
#include "pedigree/Nakomelingen.h"

#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "core/HulpfunctiesDb.h"
#include "pedigree/tests/StamboomFixture.h"
#include "platform/print/RecordingCanvas.h"

namespace {

struct NakomelingenTest : StamboomFixture {
    void SetUp() override {
        StamboomFixture::SetUp();
        core::RecreateNakomel();
        Open({&dm->tbZoekRing, &dm->tbNakomel});
        // 1/A and 1/B have children C (cock) and D (hen); D with 1/E has F;
        // F with C (inbred) has G; G has H with 1/E.
        Duif(2020, "A", {}, {}, "M");
        Duif(2020, "B", {}, {}, "V");
        Duif(2020, "E", {}, {}, "M");
        Duif(2021, "C", "2020/A", "2020/B", "M");
        Duif(2021, "D", "2020/A", "2020/B", "V");
        Duif(2022, "F", "2020/E", "2021/D", "V");
        // G has no sex: the search still goes through it to H, but the filters for cocks and hens
        // leave it out.
        Duif(2023, "G", "2021/C", "2022/F", "");
        Duif(2024, "H", "2020/E", "2023/G", "M");
    }
    // The default "*" keeps all birds in the list, so only the ring and the number of generations
    // decide. Organ and year are fixed, so this helper can start only from the birds of 2020.
    int Zoek(const QString& ring, int generaties, const QStringList& codes = {"*", "", ""}) {
        pedigree::TNakomZoeker z(dm->tbZoekRing, dm->tbNakomel);
        return z.Zoek("NL", "2020", ring, generaties, codes);
    }
    // "generation:ring" of each row in order.
    QStringList Rijen() {
        QStringList r;
        for (dm->tbNakomel.First(); !dm->tbNakomel.Eof(); dm->tbNakomel.Next())
            r << dm->tbNakomel.FieldByName("Generatie").AsString() + ":" +
                     dm->tbNakomel.FieldByName("DuifRing").AsString();
        return r;
    }
    void ZetCode(int jaar, const QString& ring, const QString& veld, const QString& code) {
        // A failed lookup returns here, before Edit, so the code cannot end up on another bird.
        ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {jaar, "NL", ring}));
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName(veld).SetAsString(code);
        dm->tbDuiven.Post();
    }
};

TEST_F(NakomelingenTest, GenerationsAreListedInBlocksAndEachBirdOnce) {
    struct Geval {
        int generaties;
        QStringList verwacht;
    };
    // In generation 2, G comes before F because its parent C stands before D, the parent of F, in
    // generation 1. Asking for 99 generations gives the same as 3, since H has no children.
    const Geval gevallen[] = {
        {1, {"1:C", "1:D"}},
        {2, {"1:C", "1:D", "2:G", "2:F"}},
        // G is a grandchild through C and a great-grandchild through D/F: once, in generation 2.
        {3, {"1:C", "1:D", "2:G", "2:F", "3:H"}},
        {99, {"1:C", "1:D", "2:G", "2:F", "3:H"}},
    };
    for (const Geval& g : gevallen) {
        core::RecreateNakomel();
        dm->tbNakomel.Open();
        EXPECT_EQ(Zoek("A", g.generaties), g.verwacht.size()) << g.generaties;
        EXPECT_EQ(Rijen(), g.verwacht) << g.generaties;
    }
    // The table still holds the run for 99 generations. Its fifth and last row is H, child of E
    // and G, so the mother's year is that of G, 2023.
    dm->tbNakomel.Last();
    EXPECT_EQ(dm->tbNakomel.FieldByName("Volgnr").AsInteger(), 5);
    EXPECT_EQ(dm->tbNakomel.FieldByName("VaderRing").AsString(), "E");
    EXPECT_EQ(dm->tbNakomel.FieldByName("MoederJaar").AsInteger(), 2023);
    EXPECT_EQ(dm->tbNakomel.FieldByName("Duifnaam").AsString(), "Naam H");
}

// E is matched as a father (of F and H) and D as a mother (of F), so both parent columns are
// searched.
TEST_F(NakomelingenTest, FatherRunComesBeforeMotherRun) {
    Zoek("E", 1);
    EXPECT_EQ(Rijen(), (QStringList{"1:F", "1:H"}));
    core::RecreateNakomel();
    dm->tbNakomel.Open();
    // D is of 2021, which the Zoek helper cannot ask for. The code list may also be shorter than
    // three entries.
    pedigree::TNakomZoeker z(dm->tbZoekRing, dm->tbNakomel);
    z.Zoek("NL", "2021", "D", 1, {"*"});
    EXPECT_EQ(Rijen(), (QStringList{"1:F"}));
}

TEST_F(NakomelingenTest, CodesHideBirdsButTheirDescendantsAreStillSearched) {
    ZetCode(2024, "H", "Duifcode3", "K");
    ZetCode(2022, "F", "Duifcode1", "X");
    // Only H carries K. The birds between A and H do not match, yet H is reached through C and G
    // and keeps its generation, 3.
    Zoek("A", 3, {"K", "", ""});
    dm->tbNakomel.SetFilter(pedigree::NakomFilter(0));
    dm->tbNakomel.SetFiltered(true);
    EXPECT_EQ(Rijen(), (QStringList{"3:H"}));
    // Rijen ran to the end of the table, where the last row, H, is still the current one.
    EXPECT_EQ(dm->tbNakomel.FieldByName("Duifcodes").AsString(), "K");
}

TEST_F(NakomelingenTest, SexFilterLeavesBlankSexOnlyUnderAll) {
    Zoek("A", 3);
    // One search serves the three cases; only the filter changes. Under 1 and 2, G drops out for
    // its blank sex.
    const std::pair<int, QStringList> gevallen[] = {
        {0, {"1:C", "1:D", "2:G", "2:F", "3:H"}}, {1, {"1:C", "3:H"}}, {2, {"1:D", "2:F"}}};
    for (const auto& [geslacht, verwacht] : gevallen) {
        dm->tbNakomel.SetFilter(pedigree::NakomFilter(geslacht));
        dm->tbNakomel.SetFiltered(true);
        EXPECT_EQ(Rijen(), verwacht) << geslacht;
    }
}

TEST_F(NakomelingenTest, CodeTest) {
    ZetCode(2021, "C", "Duifcode4", "B");
    // BepaalDuifcodeOK judges the current record, so the table must stand on C first.
    ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "C"}));
    // One match is enough, whatever the place of the code: B is found as second or third entry,
    // also after an empty one. An empty entry matches nothing, so a list of blanks gives "N".
    const std::pair<QStringList, QString> gevallen[] = {
        {{"*", "Z", ""}, "J"}, {{"A", "B", ""}, "J"}, {{"A", "", "B"}, "J"}, {{"A", "", ""}, "N"}, {{"", "", ""}, "N"}};
    for (const auto& [codes, verwacht] : gevallen)
        EXPECT_EQ(pedigree::BepaalDuifcodeOK(codes, dm->tbDuiven), verwacht) << codes.join(',').toStdString();
}

TEST_F(NakomelingenTest, BadYearAndUnknownBirdsGiveEmptyList) {
    pedigree::TNakomZoeker z(dm->tbZoekRing, dm->tbNakomel);
    // The message is compared too, hence the try block. The exception comes before a row is
    // written, as the empty list after it shows.
    try {
        z.Zoek("NL", "xx", "A", 3, {"*"});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Onjuiste waarde voor ringjaar");
    }
    EXPECT_TRUE(Rijen().isEmpty());
    EXPECT_EQ(Zoek("ZZZ", 3), 0);
    EXPECT_EQ(Zoek("", 3), 0);  // an empty ring matches no bird without parents
    EXPECT_TRUE(Rijen().isEmpty());
}

TEST(Nakomelingen, GenerationCountOutsideRangeGivesOne) {
    // A count outside 1 to 99 becomes 1, not the nearest bound: 100 gives 1, not 99.
    const std::pair<int, int> gevallen[] = {{0, 1}, {-3, 1}, {1, 1}, {99, 99}, {100, 1}, {250, 1}};
    for (const auto& [in, uit] : gevallen) EXPECT_EQ(pedigree::GeldigeGeneraties(in), uit) << in;
}

TEST_F(NakomelingenTest, TextListAndSave) {
    Zoek("A", 2);
    print::RecordingCanvas canvas;
    const QStringList regels = pedigree::DrukNakomLijst(dm->tbNakomel, "NL-20-A", &canvas);
    EXPECT_EQ(regels.value(0), QString());
    EXPECT_TRUE(regels.join('\n').contains("Nakomelingenlijst van NL-20-A"));
    const QString laatste = regels.last();
    // F is the last row of two generations; its year 2022 is printed with two digits.
    EXPECT_TRUE(laatste.startsWith(" 2  NL-22-F")) << laatste.toStdString();
    EXPECT_TRUE(laatste.contains("NL-20-E")) << laatste.toStdString();
    EXPECT_EQ(regels.size(), 1 + 4 + 4);  // blank title 1, title 2, blank, header, blank, four birds

    ASSERT_TRUE(pedigree::SchrijfNakomTekst(regels, "lijst.txt"));
    // The extension is added even when the name already ends in it. A folder that does not exist
    // gives false instead of an exception.
    EXPECT_TRUE(QFile::exists("lijst.txt.txt"));
    EXPECT_FALSE(pedigree::SchrijfNakomTekst(regels, "geen/map/lijst"));
}

}  // namespace
