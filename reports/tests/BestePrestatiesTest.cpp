/*
 * Checks how the best level of each result of one pigeon is chosen and how the chosen results
 * become a sorted list. TestNiveau is tried directly, level by level, and so is the layout of the
 * distance cell. The fixture stores two birds with flights and results and selects one of them;
 * Vul then builds the work table tbBestPres for that bird, with the ticked levels and the edition
 * as input. Limits such as MinAfstand are read from the owner table, so a test sets them before it
 * calls Vul.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Pagina.h"
#include "platform/print/RecordingCanvas.h"
#include "reports/BestePrestaties.h"
#include "reports/RapportHulp.h"
#include "reports/tests/RapportFixture.h"

using reports::BesteStand;

// The level test over the sixteen levels of one result: each case lists
// (level, place, competing birds); levels not listed have place 0.
TEST(BesteNiveau, TheBestLevelOfOneResult) {
    struct Niveau {
        int n, prijs, aantal;
    };
    struct Geval {
        const char* naam;
        std::vector<Niveau> niveaus;
        int minDuifMee;
        float minPerc;
        int besteNiv;
        float bestePerc;
    };
    // The percentage is 100 - place x 100 / birds. Both limits include their own value: 10 birds
    // pass a minimum of 10, and 1 of 2 passes a minimum of 50.
    const Geval gevallen[] = {
        // 100 - 3 x 100 / 30 = 90 beats 100 - 1 x 100 / 5 = 80.
        {"3 of 30 beats 1 of 5", {{1, 3, 30}, {2, 1, 5}}, 0, 0, 1, 90},
        {"level 1 unticked keeps place 0", {{1, 0, 30}, {2, 1, 5}}, 0, 0, 2, 80},
        // 2 of 20 and 1 of 10 are both 90: the lower level is named.
        {"equal percentages name the lower level", {{1, 2, 20}, {2, 1, 10}}, 0, 0, 1, 90},
        {"fewer birds than MinDuifMee never count", {{1, 1, 9}}, 10, 0, 0, 0},
        {"exactly MinDuifMee birds count", {{1, 1, 10}}, 10, 0, 1, 90},
        // 100 - 501 x 100 / 1000 = 49.9 is below 50.
        {"below MinPerc does not count", {{1, 501, 1000}}, 0, 50, 0, 0},
        {"exactly MinPerc counts", {{1, 1, 2}}, 0, 50, 1, 50},
        {"last place is 0 and gives no row", {{1, 30, 30}, {2, 5, 5}}, 0, 0, 0, 0},
        {"no birds at the level", {{1, 1, 0}}, 0, 0, 0, 0},
        {"a better later level wins", {{1, 10, 20}, {16, 1, 100}}, 0, 0, 16, 99},
    };
    for (const Geval& g : gevallen) {
        // The stand gathers the best level so far and must be new for each case. Level 0 with 0
        // percent means that nothing counted; a last place also gives 0 percent and does not
        // replace it.
        BesteStand stand;
        // Seventeen cells let the level number serve as the index, with cell 0 unused. The braces
        // set everything to zero, so levels that are not listed have no prize.
        std::array<int, 17> prijs{}, aantal{};
        for (const Niveau& n : g.niveaus) {
            prijs[size_t(n.n)] = n.prijs;
            aantal[size_t(n.n)] = n.aantal;
        }
        // The levels go in rising order. A later level has to be really better to take over, which
        // is why 2 of 20 at level 1 keeps its place against 1 of 10 at level 2.
        for (int n = 1; n <= 16; ++n) reports::TestNiveau(stand, n, prijs[size_t(n)], aantal[size_t(n)], g.minDuifMee, g.minPerc);
        EXPECT_EQ(stand.besteNivNr, g.besteNiv) << g.naam;
        EXPECT_FLOAT_EQ(stand.bestePerc, g.bestePerc) << g.naam;
    }
}

TEST(BesteNiveau, DistanceCells) {
    // Each cell is nine characters wide and right-aligned, and distance 0 gives nine blanks. The
    // Dutch cell rounds to three decimals, so 1234.5678 becomes 1234,568.
    const struct {
        double afstand;
        Edition editie;
        const char* cel;
    } gevallen[] = {
        {0, Edition::NL, "         "},
        {150.5, Edition::NL, "  150,500"},
        {1234.5678, Edition::NL, " 1234,568"},
        // miles and yards: 123.4567 becomes 123:4567
        {123.4567, Edition::EN, " 123:4567"},
        {0, Edition::EN, "         "},
    };
    for (const auto& g : gevallen) EXPECT_EQ(reports::AfstandCel(g.afstand, g.editie), QString::fromLatin1(g.cel)) << g.afstand;
}

struct BestePrestatiesTest : RapportFixture {
    const QDate f1{2021, 5, 1}, f2{2021, 5, 8}, f3{2021, 5, 15};
    void SetUp() override {
        RapportFixture::SetUp();
        Duif(2020, "1234567", "Snelle", "M");
        Duif(2020, "7654321", "Andere", "V");
        Vlucht(f1, "V01", "Quievrain", 150.5, {{1, 30}, {2, 5}});
        // At 99.5 km this flight lies just below the minimum of 100 that later tests set, although
        // it holds the bird's best percentage.
        Vlucht(f2, "V02", "Pommeroeul", 99.5, {{1, 100}});
        Vlucht(f3, "V03", "Meaux", 300.25, {{1, 20}, {2, 20}});
        Resultaat(2020, "1234567", f1, "V01", {{1, 3}, {2, 1}}, {}, 0, 1100.5);
        Resultaat(2020, "1234567", f2, "V02", {{1, 1}}, {}, 1, 1000);
        Resultaat(2020, "1234567", f3, "V03", {{1, 1}, {2, 10}}, {}, 2, 1234.567);
        // Last place everywhere, and a flight that is not in the table.
        Resultaat(2020, "1234567", QDate(2021, 5, 22), "V04", {{1, 30}});
        Resultaat(2020, "7654321", f1, "V01", {{1, 1}});
        // The report covers the bird selected here. The first place of 7654321 on V01 must
        // therefore stay out of the rows until a test selects that bird.
        OpDuif(2020, "1234567");
    }
    void Vul(Edition e, std::array<bool, 17> niveaus) {
        reports::BestePrestatiesKeuze k;
        k.niveaus = niveaus;
        // The rows show the name of the best level, not its number: level 1 appears as Afdeling
        // and level 2 as Rayon.
        k.namen = reports::NiveauNamen(dm->tbEigenaar);
        k.editie = e;
        reports::VulBestPres(dm->tbDuiven, dm->tbPrestatsD, dm->tbVluchten, dm->tbEigenaar, dm->tbBestPres, k);
    }
    static std::array<bool, 17> Alle() {
        std::array<bool, 17> a{};
        a.fill(true);
        return a;
    }
    QStringList Rijen() {
        QStringList uit;
        db::Dataset& b = dm->tbBestPres;
        for (b.First(); !b.Eof(); b.Next())
            uit << QStringLiteral("%1 %2/%3 %4 %5").arg(b.FieldByName("Vluchtcode").AsString(), b.FieldByName("Prijs").AsString(),
                                                      b.FieldByName("AantalDuiven").AsString(),
                                                      reports::Vast(b.FieldByName("KlasseringsPerc").AsFloat(), 4, 2),
                                                      b.FieldByName("BesteNiv").AsString());
        return uit;
    }
};

// One bird's results: level 1 gives 90 on V01 (3 of 30) and 95 on V03 (1 of
// 20), 99 on V02 (1 of 100; 99.5 km). Best first: a percentage descends, a
// coefficient (100 - percentage) ascends.
TEST_F(BestePrestatiesTest, RowsPerEditionAndTicks) {
    std::array<bool, 17> zonder1 = Alle();
    zonder1[1] = false;
    // The editions keep the same flight order: the coefficient turns 99 into 1, and the sorting
    // direction turns with it.
    const struct {
        const char* naam;
        Edition editie;
        std::array<bool, 17> niveaus;
        QStringList rijen;
    } gevallen[] = {
        {"Dutch", Edition::NL, Alle(), {"V02 1/100 99,00 Afdeling", "V03 1/20 95,00 Afdeling", "V01 3/30 90,00 Afdeling"}},
        {"French", Edition::FR, Alle(), {"V02 1/100 1,00 Afdeling", "V03 1/20 5,00 Afdeling", "V01 3/30 10,00 Afdeling"}},
        {"Belgian", Edition::BEFR, Alle(), {"V02 1/100 1,00 Afdeling", "V03 1/20 5,00 Afdeling", "V01 3/30 10,00 Afdeling"}},
        // Without level 1: V01 1 of 5 = 80, V03 10 of 20 = 50, V02 has no other level.
        {"level 1 unticked", Edition::NL, zonder1, {"V01 1/5 80,00 Rayon", "V03 10/20 50,00 Rayon"}},
    };
    for (const auto& g : gevallen) {
        Vul(g.editie, g.niveaus);
        EXPECT_EQ(Rijen(), g.rijen) << g.naam;
    }
}

TEST_F(BestePrestatiesTest, MinimumDistanceSkipsShortAndMissingFlights) {
    // Has to be stored before Vul, which reads the limit from the owner table during the run.
    Eigenaar("MinAfstand", "100");
    Vul(Edition::NL, Alle());
    // V02 (99.5 km) is left out whatever its prize; V04 has no flight (distance 0).
    EXPECT_EQ(Rijen(), QStringList({"V03 1/20 95,00 Afdeling", "V01 3/30 90,00 Afdeling"}));
    // Rijen has already moved the cursor to the end; both rows belong to the same bird, so it does
    // not matter which one is current.
    EXPECT_EQ(dm->tbBestPres.FieldByName("DuifRing").AsString(), "1234567");
}

TEST_F(BestePrestatiesTest, AnEmptyMinDuifMeeIsStoredAsZero) {
    Eigenaar("MinDuifMee", "");
    // Guards the starting point: the empty text must really have been stored as a null, or the
    // test would prove nothing.
    ASSERT_TRUE(dm->tbEigenaar.FieldByName("MinDuifMee").IsNull());
    Vul(Edition::NL, Alle());
    EXPECT_EQ(Rijen().size(), 3);
    // Filling the list also writes to the owner table. The refresh reads it again, so the zero is
    // seen as a stored value.
    dm->tbEigenaar.Refresh();
    EXPECT_FALSE(dm->tbEigenaar.FieldByName("MinDuifMee").IsNull());
    EXPECT_EQ(dm->tbEigenaar.FieldByName("MinDuifMee").AsInteger(), 0);
}

TEST_F(BestePrestatiesTest, TheWorkTableIsMadeAnewEachRun) {
    Vul(Edition::NL, Alle());
    ASSERT_EQ(dm->tbBestPres.RecordCount(), 3);
    // Selecting another bird does not change the work table by itself; the next Vul has to remove
    // the three old rows. The new one is 100 - 100 / 30 = 96.67.
    OpDuif(2020, "7654321");
    Vul(Edition::NL, Alle());
    // The other bird: 1 of 30 on V01 only.
    EXPECT_EQ(Rijen(), QStringList({"V01 1/30 96,67 Afdeling"}));
}

// The text list against a file written by hand from the column layout.
TEST_F(BestePrestatiesTest, TextFileMatchesTheGoldenFile) {
    Eigenaar("MinAfstand", "100");
    Vul(Edition::NL, Alle());
    print::RecordingCanvas canvas;
    QStringList regels;
    {
        core::TPagina pagina(0, 10, 9, 1, &canvas);
        reports::DrukBestePrestaties(pagina, dm->tbDuiven, dm->tbBestPres, Edition::NL, &regels);
    }
    // With a list passed, the report goes into regels and no page reaches the canvas.
    EXPECT_EQ(canvas.Pages(), 0);
    EXPECT_EQ(regels, Golden("beste_prestaties.txt"));
    EXPECT_EQ(Opgeslagen(regels), GoldenBytes("beste_prestaties.txt"));
}
