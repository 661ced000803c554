#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/print/RecordingCanvas.h"
#include "reports/PrestatiesPerDuif.h"
#include "reports/PrestatiesPerVlucht.h"
#include "reports/tests/PrestatieLijstFixture.h"

using reports::Lijst;

namespace {

const char* EditieNaam(Edition e) { return e == Edition::NL ? "nl" : e == Edition::BE ? "be" : "en"; }

}  // namespace

using PrestatieLijsten = PrestatieLijstData<RapportFixture>;

// Every layout of both reports in the Dutch, Belgian and English editions,
// against the text files that golden/prestatielijsten.py works out from the
// column tables.
TEST_F(PrestatieLijsten, EveryLayoutAsTextInThreeEditions) {
    const std::pair<Lijst, const char*> perDuif[] = {
        {Lijst::Een, "een"}, {Lijst::Vier, "vier"}, {Lijst::Acht, "acht"}, {Lijst::Alle, "alle"}};
    const std::pair<Lijst, const char*> perVlucht[] = {{Lijst::Een, "een"}, {Lijst::Vier, "vier"}, {Lijst::Acht, "acht"}};
    OpVlucht1();
    print::RecordingCanvas canvas;
    for (Edition ed : {Edition::NL, Edition::BE, Edition::EN}) {
        core::SetCurrentEdition(ed);
        for (const auto& [soort, naam] : perDuif) {
            const QString bestand = QStringLiteral("perduif_%1_%2.txt").arg(naam, EditieNaam(ed));
            SCOPED_TRACE(bestand.toStdString());
            QStringList regels;
            reports::PrestatiesPerDuif(Keuze(soort, ed), dm->tbDuiven, dm->tbPrestatsD, &regels, &canvas);
            EXPECT_EQ(regels, Golden(bestand));
            EXPECT_EQ(Opgeslagen(regels), GoldenBytes(bestand));
        }
        const QString afstand = reports::VluchtAfstandTekst(dm->tbVluchten, ed);
        for (const auto& [soort, naam] : perVlucht)
            for (bool klas : {false, true}) {
                const QString bestand =
                    QStringLiteral("pervlucht_%1_%2_%3.txt").arg(naam, klas ? "klas" : "ring", EditieNaam(ed));
                SCOPED_TRACE(bestand.toStdString());
                QStringList regels;
                reports::PrestatiesPerVlucht(Keuze(soort, ed), klas, dm->tbVluchten, klas ? dm->tbPresKlas : dm->tbPrestats,
                                             afstand, &regels, &canvas);
                EXPECT_EQ(regels, Golden(bestand));
                EXPECT_EQ(Opgeslagen(regels), GoldenBytes(bestand));
            }
    }
    // A text run prints nothing.
    EXPECT_EQ(canvas.Pages(), 0);
}

// By placing: the best coefficient first; of two birds without a prize the
// one clocked on a day before the flight comes last, though it clocked first.
TEST_F(PrestatieLijsten, PlacingOrderPutsAClockDateBeforeTheFlightLast) {
    OpVlucht1();
    print::RecordingCanvas canvas;
    QStringList regels;
    reports::PrestatiesPerVlucht(Keuze(Lijst::Een, Edition::NL), true, dm->tbVluchten, dm->tbPresKlas, "150,5", &regels, &canvas);
    QStringList ringen;
    for (qsizetype i = 6; i < 10; ++i) ringen << regels[i].mid(4, 17).trimmed();
    EXPECT_EQ(ringen, QStringList({"NL-19-7654321 V", "NL-20-1234567 M", "NL-20-1111111 M", "BE123-21-7777777V"}));
}

// A heading as long as the flight's fields allow (a release point of 20
// characters, miles and yards, five-digit counts) stays on the page: every
// text of the printed page ends inside its width, by ring and by placing.
TEST_F(PrestatieLijsten, PerFlightPrintKeepsItsHeadingOnThePage) {
    db::Dataset& v = dm->tbVluchten;
    ASSERT_TRUE(v.FindKey({v1, "V01"}));
    v.Edit();
    v.FieldByName("Losplaats").SetAsString("Chateauroux-Deols-12");
    v.FieldByName("AantalDuiven(1)").SetAsInteger(99999);
    v.FieldByName("Weer").SetAsString("Zwaar bewolkt, regen");
    v.Post();
    OpVlucht1();
    for (bool klas : {false, true}) {
        SCOPED_TRACE(klas);
        print::RecordingCanvas canvas;
        reports::PrestatiesPerVlucht(Keuze(Lijst::Een, Edition::EN), klas, dm->tbVluchten, klas ? dm->tbPresKlas : dm->tbPrestats,
                                     "1234:1234", nullptr, &canvas);
        ASSERT_NE(canvas.FindText("Vlucht: V01 Chateauroux-Deols-12 01-05-2021 1234:1234 Km 99999 Duiven"), nullptr);
        for (const print::Recorded& t : canvas.Ops(print::Recorded::Text))
            EXPECT_LE(t.x1 + canvas.CharWidth(t.font) * int(t.text.size()), canvas.PageWidth()) << t.text.toStdString();
    }
}

// The report follows the filter of the results view and leaves the view on
// its first row; the printed run ends with the totals as footer.
TEST_F(PrestatieLijsten, PrintsTheFilteredResultsWithTheTotalsAsFooter) {
    dm->tbPrestatsD.SetFilter(db::Filter::Le("Vluchtdatum", QDate(2021, 12, 31)));
    dm->tbPrestatsD.SetFiltered(true);
    dm->tbPrestatsD.Last();
    print::RecordingCanvas canvas;
    reports::PrestatiesPerDuif(Keuze(Lijst::Een, Edition::NL), dm->tbDuiven, dm->tbPrestatsD, nullptr, &canvas);
    EXPECT_TRUE(canvas.Ended());
    EXPECT_EQ(canvas.Ops()[0].text, "Veldrinax_Prestaties_NL-20-1234567");
    const QStringList teksten = canvas.Texts();
    EXPECT_TRUE(teksten.contains("V01")) << teksten.join('|').toStdString();
    EXPECT_FALSE(teksten.contains("V03"));
    // 2 prizes in 2 flights, 150.5 + 300.25 km.
    EXPECT_TRUE(teksten.contains("Aantal prijzen: 2  Aantal vluchten: 2  Prijsperc.: 100,00%  Punten: 57,75   PrKm: 450,750"));
    EXPECT_EQ(dm->tbPrestatsD.RecNo(), 1);
}

// The totals lines, with the sums worked out by hand.
TEST(PrestatieTotalen, TotalsLinesOfBothReports) {
    struct Duif {
        const char* naam;
        Edition editie;
        bool een;
        std::vector<std::pair<int, double>> vluchten;  // place, distance
        const char* regel;
    };
    const std::vector<std::pair<int, double>> drieInAcht = {{1, 120.5}, {0, 99}, {5, 120.5}, {-1, 80}, {0, 80}, {12, 120.5}, {0, 1}, {0, 2}};
    const Duif gevallen[] = {
        // 3 prizes in 8 flights: 37.5 %; 3 x 120.5 = 361.5 km.
        {"3 of 8, Dutch", Edition::NL, true, drieInAcht,
         "Aantal prijzen: 3  Aantal vluchten: 8  Prijsperc.: 37,50%  Punten: 0,00   PrKm: 361,500"},
        {"3 of 8, Belgian", Edition::BE, true, drieInAcht,
         "Prijzen: 3  Vluchten: 8  Prijsperc.: 37,50%  Punten: 0,00  Co\u00ebff.: 0,00   PrKm: 361,500"},
        {"3 of 8, German", Edition::DE, true, drieInAcht,
         "Aantal prijzen: 3  Aantal vluchten: 8  Prijsperc.: 37,50%  Punten: 0,00  Prest.p.: 0,00   PrKm: 361,500"},
        // 100 miles 500 yards + 50 miles 300 yards.
        {"English miles and yards", Edition::EN, true, {{1, 100.05}, {2, 50.03}},
         "Aantal prijzen: 2  Aantal vluchten: 2  Prijsperc.: 100,00%  Punten: 0,00  Prest.p.: 0,00   PrKm: 150:800"},
        // 1500 + 1500 yards carry one mile: 3 + 1 miles, 3000 - 1760 yards.
        {"English yards carry a mile", Edition::EN, false, {{1, 1.15}, {2, 2.15}, {0, 7}},
         "Aantal prijzen: 2  Aantal vluchten: 3  Prijsperc.: 66,67%   PrKm: 4:1240"},
        {"all levels, Dutch", Edition::NL, false, {{1, 10}, {0, 10}, {0, 10}}, "Aantal prijzen: 1  Aantal vluchten: 3  Prijsperc.: 33,33%"},
        {"no results", Edition::NL, true, {}, "Aantal prijzen: 0  Aantal vluchten: 0  Prijsperc.: 0,00%  Punten: 0,00   PrKm: 0,000"},
    };
    for (const Duif& g : gevallen) {
        reports::PerDuifTotalen t;
        for (const auto& [plaats, afstand] : g.vluchten) t.Tel(plaats, afstand, g.editie);
        EXPECT_EQ(reports::PerDuifTotaalRegel(t, g.een, g.editie), QString::fromUtf8(g.regel)) << g.naam;
    }
    const struct {
        int prijzen, rijen;
        const char* regel;
    } perVlucht[] = {
        {12, 40, "Aantal prijzen: 12 (40 Duiven)   Prijspercentage: 30"},
        {1, 3, "Aantal prijzen: 1 (3 Duiven)   Prijspercentage: 33,33"},
        {0, 0, "Aantal prijzen: 0 (0 Duiven)   Prijspercentage: 0"},
        {2, 3, "Aantal prijzen: 2 (3 Duiven)   Prijspercentage: 66,67"},
    };
    for (const auto& g : perVlucht) EXPECT_EQ(reports::PerVluchtTotaalRegel(g.prijzen, g.rijen), QLatin1String(g.regel));
}

// A combo without a level refuses the layouts that use it, naming the first
// empty one from four levels on; "all levels" needs none.
TEST(PrestatieNiveaus, AnEmptyLevelChoiceIsRefused) {
    const struct {
        Lijst soort;
        std::array<int, 8> niveaus;
        const char* fout;  // empty: accepted
    } gevallen[] = {
        {Lijst::Een, {0, 2, 3, 4, 5, 6, 7, 8}, "Geen geldig niveau geselecteerd!"},
        {Lijst::Een, {16, 0, 0, 0, 0, 0, 0, 0}, ""},
        {Lijst::Vier, {1, 2, 0, 4, 0, 0, 0, 0}, "Geen geldig niveau geselecteerd! 3"},
        {Lijst::Vier, {1, 0, 0, 4, 5, 6, 7, 8}, "Geen geldig niveau geselecteerd! 2"},
        {Lijst::Vier, {1, 1, 1, 1, 0, 0, 0, 0}, ""},
        {Lijst::Acht, {1, 2, 3, 4, 5, 6, 7, 0}, "Geen geldig niveau geselecteerd! 8"},
        {Lijst::Acht, {1, 2, 3, 4, 5, 6, 7, 17}, "Geen geldig niveau geselecteerd! 8"},
        {Lijst::Alle, {0, 0, 0, 0, 0, 0, 0, 0}, ""},
    };
    for (const auto& g : gevallen) {
        reports::LijstKeuze k;
        k.soort = g.soort;
        k.niveaus = g.niveaus;
        std::string fout;
        try {
            reports::ControleerNiveaus(k);
        } catch (const std::runtime_error& e) {
            fout = e.what();
        }
        EXPECT_EQ(fout, g.fout);
    }
}

// A bird without results, and a flight without results: headings and zero totals.
TEST_F(PrestatieLijsten, EmptyResultsGiveHeadingsAndZeroTotals) {
    OpDuif(2020, "1111111");
    dm->tbPrest.First();
    while (!dm->tbPrest.Eof()) {
        if (dm->tbPrest.FieldByName("DuifRing").AsString() == "1111111") dm->tbPrest.Delete();
        else dm->tbPrest.Next();
    }
    dm->tbPrestatsD.Refresh();
    print::RecordingCanvas canvas;
    QStringList regels;
    reports::PrestatiesPerDuif(Keuze(Lijst::Een, Edition::NL), dm->tbDuiven, dm->tbPrestatsD, &regels, &canvas);
    ASSERT_EQ(regels.size(), 8);
    EXPECT_EQ(regels[1], "NL NL-20-1111111 Vierde");
    EXPECT_EQ(regels[7], "Aantal prijzen: 0  Aantal vluchten: 0  Prijsperc.: 0,00%  Punten: 0,00   PrKm: 0,000");

    ASSERT_TRUE(dm->tbVluchten.FindKey({v3, "V03"}));
    dm->tbPrest.First();
    while (!dm->tbPrest.Eof()) dm->tbPrest.Delete();
    dm->tbPrestats.Refresh();
    reports::PrestatiesPerVlucht(Keuze(Lijst::Een, Edition::NL), false, dm->tbVluchten, dm->tbPrestats, "480", &regels, &canvas);
    ASSERT_EQ(regels.size(), 8);
    EXPECT_EQ(regels[1], "Vlucht: V03 Orleans 04-06-2022 480 Km 40 Duiven");
    EXPECT_EQ(regels[2], QString::fromUtf8("Wind:     Weer: Regen Temp.: 0 \u00b0C"));
    EXPECT_EQ(regels[7], "Aantal prijzen: 0 (0 Duiven)   Prijspercentage: 0");
}
