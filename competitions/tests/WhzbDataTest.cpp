// The per-pigeon calculation and the season run over a small loft, the two
// work tables, and the printed ranking and sheet.

#include <gtest/gtest.h>

#include "competitions/WhzbLiefhebber.h"
#include "competitions/WhzbPrint.h"
#include "competitions/tests/WhzbSeizoenFixture.h"
#include "core/Pagina.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/print/RecordingCanvas.h"

using namespace competitions;

using WhzbData = WhzbSeizoen<DataModuleFixture>;

namespace {
// 1000.5 - 5000 x prize / birds, as a float.
float P5(int prijs, int aantal) { return float(1000.5 - 5000.0 * prijs / aantal); }
}  // namespace

TEST_F(WhzbData, OneBirdOfTheSeason) {
    const WhzbBron bron(start.Path());
    const WhzbDuifUitkomst u = BerekenDuif(bron, 2010, niveaus, tabel, WhzbSleutel{2008, "NL", "1000001"});
    ASSERT_TRUE(u.gevonden);
    EXPECT_EQ(u.geslacht, "M");
    // The result of 2009 is left out; the rest in date order.
    ASSERT_EQ(u.rijen.size(), 3u);
    EXPECT_EQ(u.rijen[0].code, "V14");
    // V14 at the base level: prize 1 of 300.
    EXPECT_EQ(u.rijen[0].prijs, 1);
    EXPECT_EQ(u.rijen[0].punten, P5(1, 300));
    // E19 at the afdeling level: prize 8 of 2000, 980.5.
    EXPECT_EQ(u.rijen[1].prijs, 8);
    EXPECT_EQ(u.rijen[1].aantal, 2000);
    EXPECT_EQ(u.rijen[1].punten, 980.5f);
    EXPECT_EQ(u.rijen[1].cat[9], 980.5);
    // A22 at the sector level, which has no birds: the afdeling level, prize 3 of 1000.
    EXPECT_EQ(u.rijen[2].prijs, 3);
    EXPECT_EQ(u.rijen[2].punten, 985.5f);
    EXPECT_EQ(u.rijen[2].cat[10], 985.5);
    EXPECT_EQ(u.rijen[2].cat[1], 985.5 + 800);
    // Category 1: points 983.83 + 980.5 + 985.5 = 2949.83 over 1550 km.
    const auto& cat1 = u.totalen[1];
    EXPECT_EQ(cat1[1], "3");
    EXPECT_EQ(cat1[2], "2950");
    EXPECT_EQ(cat1[3], "1550");
    EXPECT_EQ(cat1[4], "1550");
    EXPECT_EQ(cat1[5], "4500");
    EXPECT_EQ(cat1[6], "");
    EXPECT_EQ(u.totalen[7][5], "984");  // round(983.83)
    EXPECT_EQ(u.totalen[9][5], "981");  // 980.5 rounds up
    EXPECT_EQ(u.totalen[2][1], "");     // a cock enters no hen category
}

TEST_F(WhzbData, ABirdThatIsNotThere) {
    const WhzbBron bron(start.Path());
    const WhzbDuifUitkomst u = BerekenDuif(bron, 2014, niveaus, tabel, WhzbSleutel{2008, "NL", "9999999"});
    EXPECT_FALSE(u.gevonden);
    EXPECT_EQ(u.geslacht, "");
    EXPECT_TRUE(u.rijen.empty());
    EXPECT_EQ(u.totalen[4][6], "ja");  // 2014: every bird meets the fancier category
}

TEST_F(WhzbData, TheSeasonRunWritesOneRowPerBird) {
    const WhzbBron bron(start.Path());
    WhzbDuifUitkomst laatste;
    QStringList gezien;
    const auto rijen = BerekenSeizoen(bron, 2010, niveaus, tabel, &laatste,
                                      [&gezien](int, const QString& ring) { gezien << ring; });
    EXPECT_EQ(gezien, QStringList({"NL-08-1000001", "NL-08-1000002", "NL-10-1000003"}));
    SchrijfWhzbTot(start.Path(), rijen);
    SchrijfWhzbDat(start.Path(), laatste.rijen);
    const auto tot = LeesWhzbTot(start.Path());
    ASSERT_EQ(tot.size(), 3u);
    EXPECT_EQ(tot[0].cat[4], 4500);
    EXPECT_TRUE(tot[1].voldoet[4] == false);
    EXPECT_EQ(tot[1].geslacht, "V");
    // The hen: 967.17 + 150 km.
    EXPECT_EQ(tot[1].cat[2], 1117);
    EXPECT_EQ(tot[1].whzbPnt[2], 967);
    // The young bird: 950.5 + 120 km in category 3.
    EXPECT_EQ(tot[2].cat[3], 1071);
    const auto rang = RangOrde(tot, 4);
    ASSERT_EQ(rang.size(), 2u);
    EXPECT_EQ(rang[0].sleutel.ring, "1000001");
    EXPECT_EQ(rang[1].sleutel.ring, "1000002");
    EXPECT_TRUE(RangOrde(tot, 12).empty());
    // "WHZBDat.db" holds the last bird's row.
    auto dat = db::TableFile::Open(start.Path(), "WHZBDat.db");
    db::Stmt st = dat->Read("SELECT \"Vluchtcode\", \"Cat(3)\" FROM data");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Column(0).toString(), "J29");
    EXPECT_DOUBLE_EQ(st.Column(1).toDouble(), double(P5(4, 400)) + 120.0);
}

TEST_F(WhzbData, AFailedWriteLeavesTheTotalsAsTheyWere) {
    const WhzbBron bron(start.Path());
    const auto rijen = BerekenSeizoen(bron, 2010, niveaus, tabel);
    SchrijfWhzbTot(start.Path(), rijen);
    // The same bird twice breaks the key half-way.
    auto dubbel = rijen;
    dubbel.push_back(rijen.front());
    EXPECT_THROW(SchrijfWhzbTot(start.Path(), dubbel), db::DbError);
    EXPECT_EQ(LeesWhzbTot(start.Path()).size(), 3u);
    // The write makes the category indexes again after the rows: the failed
    // one leaves every one of them in place.
    auto tot = db::TableFile::Open(start.Path(), "WHZBTot.db");
    db::Stmt st = tot->Read("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%DESC%'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.Int64(0), 12);
}

TEST_F(WhzbData, RankingPrintsTheCategoryInItsOrder) {
    const WhzbBron bron(start.Path());
    const auto tot = BerekenSeizoen(bron, 2010, niveaus, tabel);
    print::RecordingCanvas canvas;
    {
        core::TPagina pagina(0, 8, 9, 1, &canvas);
        DrukCategorie(pagina, "2010", 4, RangOrde(tot, 4));
    }
    const QStringList t = canvas.Texts();
    EXPECT_TRUE(t.contains("WHZB  2010"));
    EXPECT_TRUE(t.contains("Categorie: Liefhebber"));
    const int eerste = t.indexOf("NL-08-1000001"), tweede = t.indexOf("NL-08-1000002");
    ASSERT_GE(eerste, 0);
    EXPECT_GT(tweede, eerste);
    EXPECT_EQ(t.value(eerste + 6), "    4500");
    EXPECT_EQ(t.value(tweede + 6), "    1117");
    EXPECT_EQ(t.value(tweede + 5), "     150");  // the km points of the hen
}

TEST_F(WhzbData, SheetPrintsRowsAndTotals) {
    const WhzbBron bron(start.Path());
    const WhzbDuifUitkomst u = BerekenDuif(bron, 2010, niveaus, tabel, WhzbSleutel{2008, "NL", "1000001"});
    print::RecordingCanvas canvas;
    {
        core::TPagina pagina(1, 18, 9, 1, &canvas);
        DrukDuif(pagina, "2010", "NL-08-1000001 Kees", u.rijen, u.totalen);
    }
    const QStringList t = canvas.Texts();
    EXPECT_TRUE(t.contains("Ringnummer: NL-08-1000001 Kees"));
    const int rij = t.indexOf("15-05-2010");
    ASSERT_GE(rij, 0);
    EXPECT_EQ(t.value(rij + 1), "Orleans");
    EXPECT_EQ(t.value(rij + 3), " 600,000");
    EXPECT_EQ(t.value(rij + 6), "  980,500");
    EXPECT_EQ(t.value(rij + 7), " 1581");  // category 1: 980.5 + 600
    EXPECT_TRUE(t.contains("Totaal punten"));
    EXPECT_TRUE(t.contains("Veldrinax versie: 9.28"));
}

// The sheet's numbers keep at most 7 significant digits (distance, points)
// or 5 (a category's whole number), then show their fixed decimals.
TEST(WhzbBlad, NumbersKeepTheSheetsSignificantDigits) {
    struct Geval {
        QString tekst, verwacht;
    };
    for (const Geval& g : {
             Geval{AfstandTekst(600), " 600,000"},
             Geval{AfstandTekst(1234.5678), "1234,568"},
             Geval{AfstandTekst(12345.6789), "12345,680"},     // 12345.68, then three decimals
             Geval{PuntenTekst9(980.5), "  980,500"},
             Geval{PuntenTekst9(12345.6789), "12345,680"},
             Geval{PuntenTekst9(0.00012345678), "    0,000"},
             Geval{CategorieCel(0), ""},
             Geval{CategorieCel(12.6), "   13"},
             Geval{CategorieCel(1580.5), " 1581"},
             Geval{CategorieCel(123456), "123460"},            // 1.2346E5 written whole
         })
        EXPECT_EQ(g.tekst, g.verwacht);
}

TEST(WhzbLiefhebber, BestFancier) {
    // (Cat4, Voldoet4) highest first; "-" birds take no place.
    const std::vector<std::pair<int, bool>> rijen = {{5000, false}, {4000, true}, {3000, true}, {2000, true}, {1000, true}};
    struct Geval {
        int n;
        double x, totaal;
    };
    const Geval gevallen[] = {
        {0, 0, 0},                       // the first "+" bird weighs 0
        {5, 1.0, 4000},                  // exactly the best "+" bird
        {12, 2.4, 4000 + 3000 + 0.4 * 2000},
        {40, 8.0, 4000 + 3000 + 2000 + 1000},  // fewer "+" birds than 8: all in full
    };
    for (const Geval& g : gevallen) {
        const BesteLiefhebber b = BerekenBesteLiefhebber(g.n, rijen);
        EXPECT_DOUBLE_EQ(b.aantalTellen, g.x) << g.n;
        EXPECT_DOUBLE_EQ(b.totaal, g.totaal) << g.n;
        EXPECT_DOUBLE_EQ(b.gemiddelde, g.x > 0 ? g.totaal / g.x : 0) << g.n;
    }
}

TEST(WhzbLiefhebber, HighestBasketing) {
    const std::vector<InkorfVlucht> v = {{QDate(2012, 3, 30), "V01", 40}, {QDate(2012, 3, 31), "V02", 10},
                                         {QDate(2012, 5, 5), "T01", 30},  {QDate(2012, 5, 5), "G01", 20},
                                         {QDate(2012, 6, 1), "M01", 20},  {QDate(2012, 8, 6), "E01", 25},
                                         {QDate(2012, 8, 7), "E02", 90}};
    // 2012: T does not count, G does; the flight on the last day counts, the next day not.
    HoogsteInkorving h = BepaalHoogsteInkorving(2012, v);
    EXPECT_EQ(h.aantal, 25);
    EXPECT_EQ(h.code, "E01");
    // A tie keeps the earlier flight.
    h = BepaalHoogsteInkorving(2012, {{QDate(2012, 5, 5), "G01", 20}, {QDate(2012, 6, 1), "M01", 20}});
    EXPECT_EQ(h.code, "G01");
    EXPECT_TRUE(TeltVoorInkorving(2014, "T01"));
    EXPECT_FALSE(TeltVoorInkorving(2013, "G01"));
    EXPECT_EQ(BepaalHoogsteInkorving(2013, {}).code, "");
}
