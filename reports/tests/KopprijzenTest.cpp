/*
 * Checks the selection of top prizes, places 1 to 10 at one level within a period, with an
 * optional choice of sex and bird code. The selection returns a count per place and writes one row
 * per counted prize to the work table werk. ToonPlaats then narrows that table to a single place,
 * and DrukKopprijzen saves or prints the rows that are left. The order is therefore fixed: select,
 * show a place, then print.
 */
#include <gtest/gtest.h>

#include "core/Pagina.h"
#include "platform/print/RecordingCanvas.h"
#include "reports/Kopprijzen.h"
#include "reports/tests/RapportFixture.h"

using reports::DuifKenmerken;

TEST(Kopprijzen, SexAndCodeTest) {
    // The first field tells whether the bird was found, and the ten codes stand for Duifcode1 to
    // Duifcode10. The third holds a blank on purpose: a plain comparison would match the blank
    // code below, yet the answer must be no.
    DuifKenmerken doffer{true, "M", {"B", "", " ", "", "", "", "A", "", "", ""}};
    DuifKenmerken duivin{true, "V", {}};
    // A bird that was not found passes only when neither sex nor code is asked for.
    DuifKenmerken weg{};
    const struct {
        const char* naam;
        int geslacht;
        const char* code;
        const DuifKenmerken& duif;
        bool voldoet;
    } gevallen[] = {
        {"all birds, missing bird", 0, "", weg, true},
        {"cocks: a cock", 1, "", doffer, true},
        {"cocks: a hen", 1, "", duivin, false},
        {"cocks: missing bird", 1, "", weg, false},
        {"hens: a hen", 2, "", duivin, true},
        {"code A in Duifcode7", 0, "A", doffer, true},
        {"code B in Duifcode1", 0, "B", doffer, true},
        {"code a is not A", 0, "a", doffer, false},
        {"code on a bird without codes", 0, "A", duivin, false},
        {"code on a missing bird", 0, "A", weg, false},
        {"a blank code never matches", 0, " ", doffer, false},
        {"cocks with code A", 1, "A", doffer, true},
        {"hens with code A", 2, "A", doffer, false},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(reports::DuifVoldoet(g.geslacht, QString::fromLatin1(g.code), g.duif), g.voldoet) << g.naam;
}

TEST(Kopprijzen, CountGridTexts) {
    // The count is right-aligned in eleven characters. The row label gives its number two
    // positions, so that 1 and 10 produce labels of equal length.
    EXPECT_EQ(reports::TelCel(123), "        123");  // eight blanks, then 123
    EXPECT_EQ(reports::TelCel(0), "          0");
    EXPECT_EQ(reports::PlaatsRij(1), "Prijs 1");
    EXPECT_EQ(reports::PlaatsRij(10), "Prijs10");
}

struct KopprijzenTest : RapportFixture {
    db::Dataset werk{"tbTempKopPrijs"};
    const QDate van{2021, 4, 1}, tot{2021, 9, 30};

    void SetUp() override {
        RapportFixture::SetUp();
        // The work table needs its name before a selection can fill it.
        werk.SetTableName("~tmpKopPr.DB");
        Duif(2020, "1000001", "Adam", "M", {{7, "A"}}, "0900001", "0900002");
        Duif(2020, "1000002", "Bella", "V", {{1, "B"}});
        // 2020 NL 1000003 has results but is not in the pigeon table.
        Vlucht(QDate(2021, 3, 31), "V00", "Peronne", 200, {{3, 100}});
        // The level 3 places on the first and last day of the period lie in reach of the
        // selection, while V00, one day before it, does not.
        Vlucht(van, "V01", "Arras", 250, {{3, 200}}, "ZW");
        Vlucht(QDate(2021, 6, 15), "V03", "Blois", 500, {{3, 120}});
        Vlucht(tot, "V02", "Orleans", 450, {{3, 150}}, "NNO");
        Resultaat(2020, "1000001", QDate(2021, 3, 31), "V00", {{3, 1}});      // before the period
        Resultaat(2020, "1000001", van, "V01", {{3, 10}});                    // first day, 10th prize
        Resultaat(2020, "1000001", QDate(2021, 6, 15), "V03", {{1, 1}, {3, 11}}); // 11 is no top prize
        Resultaat(2020, "1000001", tot, "V02", {{3, 1}});                     // last day
        Resultaat(2020, "1000002", van, "V01", {{1, 1}, {3, 0}});             // a prize at another level only
        Resultaat(2020, "1000002", QDate(2021, 6, 15), "V03", {{3, 1}});
        Resultaat(2020, "1000003", QDate(2021, 6, 20), "X01", {{3, 2}});      // flight not in the table
    }
    reports::KopprijsTellers Selecteer(int geslacht, const QString& code) {
        reports::KopprijzenKeuze k;
        // Only level 3 counts here. The first places at level 1 in the data are there to show that
        // they are ignored.
        k.niveau = 3;
        k.van = van;
        k.tot = tot;
        k.geslacht = geslacht;
        k.code = code;
        return reports::SelecteerKopprijzen(dm->tbPrest, dm->tbVluchten, dm->tbDuiven, werk, k);
    }
};

TEST_F(KopprijzenTest, CountsPerPlace) {
    const struct {
        const char* naam;
        int geslacht;
        const char* code;
        std::map<int, int> tellers;  // place -> count; the others 0
    } gevallen[] = {
        {"all", 0, "", {{1, 2}, {2, 1}, {10, 1}}},
        {"cocks", 1, "", {{1, 1}, {10, 1}}},
        {"hens", 2, "", {{1, 1}}},
        {"code A", 0, "A", {{1, 1}, {10, 1}}},
        {"code B", 0, "B", {{1, 1}}},
        {"code Z", 0, "Z", {}},
    };
    for (const auto& g : gevallen) {
        const reports::KopprijsTellers t = Selecteer(g.geslacht, QString::fromLatin1(g.code));
        for (int p = 1; p <= 10; ++p) {
            const auto it = g.tellers.find(p);
            EXPECT_EQ(t[size_t(p)], it == g.tellers.end() ? 0 : it->second) << g.naam << " place " << p;
        }
        int rijen = 0;
        for (const auto& [p, n] : g.tellers) rijen += n;
        // The counts and the rows must agree: without a filter 2 + 1 + 1 = 4 rows.
        EXPECT_EQ(werk.RecordCount(), rijen) << g.naam;
    }
}

TEST_F(KopprijzenTest, RowsCarryParentsAndFlightAndOnePlaceIsShown) {
    Selecteer(0, "");
    // Narrows the work table, and RecordCount follows: one of the four selected rows remains.
    reports::ToonPlaats(werk, 2);
    ASSERT_EQ(werk.RecordCount(), 1);
    // The bird missing from the pigeon table and its missing flight: empty cells.
    EXPECT_EQ(werk.FieldByName("DuifRingTot").AsString(), "NL-20-1000003");
    EXPECT_EQ(werk.FieldByName("Duifnaam").AsString(), "");
    EXPECT_EQ(werk.FieldByName("VaderRingTot").AsString(), "");
    // An unknown number of birds stays null, so it cannot be mistaken for a flight with 0 birds.
    EXPECT_TRUE(werk.FieldByName("AantalDuiven").IsNull());
    // Another place can be shown without a new selection; it replaces the place chosen before.
    reports::ToonPlaats(werk, 10);
    ASSERT_EQ(werk.RecordCount(), 1);
    EXPECT_EQ(werk.FieldByName("VaderRingTot").AsString(), "NL-19-0900001");
    EXPECT_EQ(werk.FieldByName("MoederRingTot").AsString(), "NL-19-0900002");
    EXPECT_EQ(werk.FieldByName("Losplaats").AsString(), "Arras");
    EXPECT_EQ(werk.FieldByName("AantalDuiven").AsInteger(), 200);
    EXPECT_EQ(werk.FieldByName("Windrichting").AsString(), "ZW");
    // The results table is back as it was: no filter, on its first row.
    EXPECT_FALSE(dm->tbPrest.Filtered());
    EXPECT_FALSE(dm->tbPrest.ControlsDisabled());
    // Seven is the full number of stored results, including the one before the period, so no
    // restriction from the selection is left behind.
    EXPECT_EQ(dm->tbPrest.RecordCount(), 7);
}

TEST_F(KopprijzenTest, AnEndBeforeTheStartFindsNothing) {
    reports::KopprijzenKeuze k;
    k.niveau = 3;
    // The bounds are exchanged on purpose. This is no error: every count is 0 and the work table
    // is empty but can still be read.
    k.van = tot;
    k.tot = van;
    const auto t = reports::SelecteerKopprijzen(dm->tbPrest, dm->tbVluchten, dm->tbDuiven, werk, k);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(t[size_t(p)], 0);
    EXPECT_EQ(werk.RecordCount(), 0);
}

TEST_F(KopprijzenTest, TextFileOfTheFirstPlaceMatchesTheGoldenFile) {
    Selecteer(0, "");
    reports::ToonPlaats(werk, 1);
    print::RecordingCanvas canvas;
    QStringList regels;
    {
        core::TPagina pagina(0, 10, 8, 1, &canvas);
        reports::DrukKopprijzen(pagina, werk, 1, "01-04-2021", "30-09-2021", "Sector", &regels);
    }
    EXPECT_EQ(regels, Golden("kopprijzen.txt"));
    EXPECT_EQ(Opgeslagen(regels), GoldenBytes("kopprijzen.txt"));
    // Printing goes through the same rows: one page.
    {
        core::TPagina pagina(0, 10, 8, 1, &canvas);
        // Without a list the lines go to the canvas. The rows were already read once for the text
        // file, so this run has to start again at the first of them.
        reports::DrukKopprijzen(pagina, werk, 1, "01-04-2021", "30-09-2021", "Sector", nullptr);
    }
    EXPECT_EQ(canvas.Pages(), 1);
}
