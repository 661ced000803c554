/*
 * Checks how a bird's best flight results are ranked, counted and put into text. A run goes Reset
 * with the rules, Voeg per flight, then Sluit; after that the slots in Vak, the counters and the
 * summary are read. The first three tests feed made-up results directly, while the last one stores
 * flights and prizes in the tables and lets BestePrestatiesTekst gather them for one bird.
 */
#include <QDate>

#include "pedigree/BestePrestaties.h"
#include "pedigree/tests/StamboomFixture.h"

using namespace pedigree;

namespace {
PrestatieRegels AlleNiveaus() {
    PrestatieRegels r;
    r.niveaus.fill(true);
    return r;
}
// The pairs are prize and entrants, for level 1 onwards: {{5, 50}, {10, 100}} puts 5 of 50 at
// index 0 and 10 of 100 at index 1. The list may not hold more pairs than the arrays have places.
PrestatieInvoer Uitslag(const QString& losplaats, std::initializer_list<std::pair<int, int>> prijsAantal,
                        double afstand = 100) {
    PrestatieInvoer u;
    u.losplaats = losplaats;
    u.afstand = afstand;
    int n = 0;
    for (auto [p, a] : prijsAantal) {
        u.prijs[size_t(n)] = p;
        u.aantal[size_t(n)] = a;
        ++n;
    }
    return u;
}
}  // namespace

// The percentage is 100 minus the prize as a share of the entrants, so prize 10 of 100 gives 90.
// D, with 50, comes sixth and drops out.
TEST(BestePrestaties, RanksFiveBestEarlierWinsTies) {
    TBestePrestaties b;
    b.Reset(AlleNiveaus());
    b.Voeg(Uitslag("A", {{10, 100}}));  // 90
    b.Voeg(Uitslag("B", {{1, 100}}));   // 99
    b.Voeg(Uitslag("C", {{10, 100}}));  // 90, after A
    b.Voeg(Uitslag("D", {{50, 100}}));  // 50
    b.Voeg(Uitslag("E", {{20, 100}}));  // 80
    b.Voeg(Uitslag("F", {{30, 100}}));  // 70
    b.Sluit();
    QStringList volgorde;
    for (int k = 1; k <= 5; ++k) volgorde << b.Vak[size_t(k)].losplaats;
    EXPECT_EQ(volgorde, QStringList({"B", "A", "C", "E", "F"}));
    EXPECT_EQ(b.PrestatieSamenvatting, "Prijs 6/6 (=100%)");
}

TEST(BestePrestaties, LevelRules) {
    // One flight with the values expected in slot 1 and in the counters; zeros in perc, prijs and
    // aantal mean that nothing was ranked.
    struct Geval {
        const char* naam;
        PrestatieRegels regels;
        PrestatieInvoer uitslag;
        float perc;
        int prijs, aantal, vluchten, geprijsd;
    };
    // Prize 1 of 40 would give 97.5, but 40 birds are too few; 50 is just enough, so 5 of 50 wins
    // with 90.
    PrestatieRegels minMee = AlleNiveaus();
    minMee.minDuifMee = 50;
    PrestatieRegels minPerc = AlleNiveaus();
    minPerc.minPerc = 90;
    PrestatieRegels alleenNiv2 = AlleNiveaus();
    alleenNiv2.niveaus.fill(false);
    alleenNiv2.niveaus[1] = true;
    PrestatieRegels minAfstand = AlleNiveaus();
    minAfstand.minAfstand = 200;
    // Ranking and counting are separate: 120 of 100 gives -20 and fills no slot, and 11 of 100
    // gives 89, below the minimum of 90, yet both count as a flight and a prize.
    const Geval gevallen[] = {
        {"best level wins, lowest of equals", AlleNiveaus(), Uitslag("X", {{5, 50}, {10, 100}, {1, 100}}), 99, 1, 100, 1, 1},
        {"equal levels: the lowest", AlleNiveaus(), Uitslag("X", {{5, 50}, {10, 100}}), 90, 5, 50, 1, 1},
        {"too few competing birds", minMee, Uitslag("X", {{1, 40}, {5, 50}}), 90, 5, 50, 1, 1},
        {"minimum percentage equal keeps", minPerc, Uitslag("X", {{10, 100}, {1, 100}}), 99, 1, 100, 1, 1},
        {"below minimum percentage", minPerc, Uitslag("X", {{11, 100}}), 0, 0, 0, 1, 1},
        {"prize above entrants is negative", AlleNiveaus(), Uitslag("X", {{120, 100}}), 0, 0, 0, 1, 1},
        {"unticked level: a flight, not prized", alleenNiv2, Uitslag("X", {{1, 100}, {0, 100}}), 0, 0, 0, 1, 0},
        {"prize without entrants: prized, no flight", AlleNiveaus(), Uitslag("X", {{3, 0}}), 0, 0, 0, 0, 1},
        {"short flight does not count", minAfstand, Uitslag("X", {{1, 100}}, 150), 0, 0, 0, 0, 0},
    };
    for (const Geval& g : gevallen) {
        TBestePrestaties b;
        b.Reset(g.regels);
        b.Voeg(g.uitslag);
        b.Sluit();
        EXPECT_FLOAT_EQ(b.Vak[1].perc, g.perc) << g.naam;
        EXPECT_EQ(b.Vak[1].prijs, g.prijs) << g.naam;
        EXPECT_EQ(b.Vak[1].aantal, g.aantal) << g.naam;
        EXPECT_EQ(b.vluchten, g.vluchten) << g.naam;
        EXPECT_EQ(b.geprijsd, g.geprijsd) << g.naam;
    }
}

TEST(BestePrestaties, TextAndSummary) {
    TBestePrestaties b;
    b.Reset(AlleNiveaus());
    b.Voeg(Uitslag("Bergen", {{3, 250}}));
    b.Voeg(Uitslag("Quievrain", {{1, 10}}));   // exactly 9 characters
    b.Voeg(Uitslag("Chateaurou", {{2, 10}}));  // cut to 9
    b.Sluit();
    // The name takes 9 characters and the prize and the entrants 5 each, with a return between
    // lines but none after the last.
    EXPECT_EQ(b.Tekst(), "Bergen       3/  250\rQuievrain    1/   10\rChateauro    2/   10");
    TBestePrestaties leeg;
    leeg.Reset(AlleNiveaus());
    leeg.Sluit();
    EXPECT_EQ(leeg.Tekst(), "");
    EXPECT_EQ(leeg.PrestatieSamenvatting, "Prijs 0/0 (=0%)");
    // 12 flights, 5 prized.
    TBestePrestaties s;
    s.Reset(AlleNiveaus());
    for (int i = 0; i < 12; ++i) s.Voeg(Uitslag("X", {{i < 5 ? 1 : 0, 100}}));
    s.Sluit();
    // 5 of 12 is 41.67 percent, rounded to 42; the flights stand before the prizes.
    EXPECT_EQ(s.PrestatieSamenvatting, "Prijs 12/5 (=42%)");
}

using BestePrestatiesTabel = StamboomFixture;

TEST_F(BestePrestatiesTabel, ScansTheBirdAskedForAndRepairsTheOwner) {
    Duif(2020, "1");
    Duif(2020, "2");
    dm->tbEigenaar.Edit();
    dm->tbEigenaar.FieldByName("MinDuifMee").Clear();
    dm->tbEigenaar.FieldByName("MinAfstand").SetAsInteger(100);
    dm->tbEigenaar.Post();
    // A result belongs to the flight with the same date and code, so both helpers use code A;
    // distance and entrants come from the flight.
    auto vlucht = [&](int dag, const QString& plaats, int afstand, int aantal) {
        db::Dataset& v = dm->tbVluchten;
        v.Insert();
        v.FieldByName("Vluchtdatum").SetAsDate(QDate(2021, 5, dag));
        v.FieldByName("Vluchtcode").SetAsString("A");
        v.FieldByName("Losplaats").SetAsString(plaats);
        v.FieldByName("Afstand").SetAsFloat(afstand);
        v.FieldByName("AantalDuiven(1)").SetAsInteger(aantal);
        v.Post();
    };
    auto uitslag = [&](const QString& ring, int dag, int prijs) {
        db::Dataset& p = dm->tbPrestats;
        p.Insert();
        p.FieldByName("DuifJaar").SetAsInteger(2020);
        p.FieldByName("DuifOrgan").SetAsString("NL");
        p.FieldByName("DuifRing").SetAsString(ring);
        p.FieldByName("Vluchtdatum").SetAsDate(QDate(2021, 5, dag));
        p.FieldByName("Vluchtcode").SetAsString("A");
        p.FieldByName("Prijs(1)").SetAsInteger(prijs);
        p.Post();
    };
    vlucht(1, "Ver", 300, 200);
    vlucht(2, "Kort", 50, 100);
    uitslag("1", 1, 4);
    uitslag("1", 2, 1);  // below the minimum distance
    // Prize 1 of 200 would rank above the 98 percent of bird 1 if the scan mixed up the birds.
    uitslag("2", 1, 1);  // another bird
    std::array<bool, kNiveaus> niveaus{};
    niveaus[0] = true;
    // The pigeon cursor stands elsewhere; the scan follows the key asked for.
    dm->tbDuiven.Last();
    TBestePrestaties b;
    EXPECT_EQ(BestePrestatiesTekst(b, "NL", 2020, "1", niveaus), "Ver          4/  200");
    EXPECT_EQ(b.PrestatieSamenvatting, "Prijs 1/1 (=100%)");
    // The scan has written 0 into the field that was cleared above.
    EXPECT_EQ(dm->tbEigenaar.FieldByName("MinDuifMee").AsString(), "0");
}
