/*
 * Checks the year overview from flight list to printed page against a small season whose outcomes
 * are worked out by hand. The tests that build a list follow one path: the fixture writes birds,
 * flights and results, VulVluchten copies one year's flights to tmpVlu, flights are marked there,
 * and MaakOverzicht fills tmpLst and grafiek from the marked ones. The order matters, since each
 * step reads the table the step before it left behind. Rows are compared as text joined by "|",
 * and DrukLijst turns the finished list into text lines or recorded canvas output. Changing a
 * figure in the season shifts expected values throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/Pagina.h"
#include "overview/tests/OverzichtFixture.h"
#include "platform/print/RecordingCanvas.h"

using overview::OverzichtKeuze;

namespace {

struct Jaaroverzicht : OverzichtFixture {
    // Refills tmpVlu with the flights of one year and returns the choices for quick selection. It
    // has to run after the flights are written and before anything is marked, because marks live
    // in tmpVlu.
    QStringList Vluchten(int jaar = 2021) { return overview::VulVluchten(dm->tbVluchten, tmpVlu, jaar); }

    // Marks the three flights that the worked-out totals are based on. It toggles, so a second
    // call on the same list would clear the marks again. The loop relies on WisselMarkering
    // leaving the cursor on its row, which QuickSelectAndToggle checks.
    void MarkeerDrie() {
        for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next()) {
            const QString c = tmpVlu.FieldByName("Vluchtcode").AsString();
            if (c == "A1" || c == "B2" || c == "A3") overview::WisselMarkering(tmpVlu);
        }
    }

    // With rangorde true the list comes in ranking order, best bird first; with false it comes in
    // its primary order.
    overview::Overzicht Bouw(const OverzichtKeuze& k, bool rangorde = true) {
        return overview::MaakOverzicht(tmpVlu, dm->tbPrest, dm->tbDuiven, tmpLst, grafiek, k, rangorde);
    }

    // Fits builds with exactly three marked flights. The VluchtN fields follow the order of
    // tmpVlu, so with the usual marks they stand for A1, B2 and A3.
    const QStringList kCellen{"Ringnummer", "Vlucht1", "Vlucht2", "Vlucht3", "Totaal", "PrKm"};
};

TEST_F(Jaaroverzicht, FlightListHoldsTheYearInDateAndCodeOrder) {
    Seizoen();
    const QStringList letters = Vluchten();
    // The codes c0, A1, B2, A3 and z9 give their first letters in upper case, sorted, with A once
    // although two flights start with it; "*" stands in front.
    EXPECT_EQ(letters, QStringList({"*", "A", "B", "C", "Z"}));
    // The fixture enters B2 before A1, so this order comes from the list and not from entry. The
    // flights of 1 January and 31 December are in, the one of 2020 is out, and the numbering
    // starts at 1.
    EXPECT_EQ(Rijen(tmpVlu, {"Vluchtcode", "VluchtdatumKort", "Volgnummer", "Sel"}),
              QStringList({"c0|01-01|1|", "A1|01-05|2|", "B2|15-05|3|", "A3|01-06|4|", "z9|31-12|5|"}));
    EXPECT_EQ(overview::TelVluchten(tmpVlu), 0);
    // A year without flights still offers "*", and the five rows of the previous filling are gone
    // afterwards.
    EXPECT_EQ(overview::VulVluchten(dm->tbVluchten, tmpVlu, 1999), QStringList({"*"}));
    EXPECT_TRUE(tmpVlu.IsEmpty());
}

TEST_F(Jaaroverzicht, QuickSelectAndToggle) {
    Seizoen();
    Vluchten();
    // The last argument sets or clears the mark. The counts run 5 for all, 5 - 2 = 3 without A1
    // and A3, then 3 - 1 = 2 without c0.
    overview::SnelSelecteren(tmpVlu, "*", true);
    EXPECT_EQ(overview::TelVluchten(tmpVlu), 5);
    overview::SnelSelecteren(tmpVlu, "A", false);  // A1 and A3
    EXPECT_EQ(overview::TelVluchten(tmpVlu), 3);
    overview::SnelSelecteren(tmpVlu, "c", false);  // either case
    EXPECT_EQ(overview::TelVluchten(tmpVlu), 2);
    // The flight of 1 January heads the list, so the toggle below acts on c0 and brings the count
    // from 2 back to 3.
    tmpVlu.First();
    overview::WisselMarkering(tmpVlu);  // c0 on again
    EXPECT_EQ(overview::TelVluchten(tmpVlu), 3);
    EXPECT_EQ(tmpVlu.FieldByName("Vluchtcode").AsString(), "c0");  // stays on its row
}

TEST_F(Jaaroverzicht, NoMarkedFlightStopsTheBuild) {
    Seizoen();
    Vluchten();
    try {
        Bouw({});
        // Reached only when the build did not throw; FAIL also leaves the test, so the checks
        // below do not run on a list that was built.
        FAIL() << "no error";
    } catch (const overview::OverzichtFout& f) {
        EXPECT_EQ(f.Tekst(), "Geen vluchten geselecteerd!");
    }
    // The refusal comes before the list table is opened.
    EXPECT_FALSE(tmpLst.Active());
    // Marks are needed before trying the level: without them the build would throw the same
    // exception type for the empty selection, and the level check would go untested.
    MarkeerDrie();
    OverzichtKeuze k;
    k.niveau = 17;
    EXPECT_THROW(Bouw(k), overview::OverzichtFout);
}

// Worked out from the season above, level 1, flights A1 (250 km, 100 birds),
// B2 (500.5 km, 200 birds), A3 (400.25 km, no birds at level 1).
TEST_F(Jaaroverzicht, BuildPerDisplayAndFilter) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    // One build with its choices and the complete list expected from it; naam appears in the
    // failure message through SCOPED_TRACE.
    struct Geval {
        const char* naam;
        OverzichtKeuze keuze;
        QStringList rijen;  // ranking order: ring | A1 | B2 | A3 | Totaal | PrKm
    };
    // In the cases below, weergave 0 shows prizes, 1 points and 2 coefficients; getekende 2 keeps
    // nomination numbers 1 to 2 and 0 keeps every result; geslacht 1 keeps cocks, 2 hens and 0 all
    // birds.
    auto keuze = [](int weergave, QString code, int getekende, int geslacht) {
        OverzichtKeuze k;
        k.weergave = weergave;
        k.code = code;
        k.getekende = getekende;
        k.geslacht = geslacht;
        return k;
    };
    // An empty cell means the bird has no result on that flight. A result without a prize shows as
    // "-", one without points or coefficient as "__x__", so the two situations stay
    // distinguishable in the list.
    const Geval gevallen[] = {
        // prizes: 1000002 and 1000001 both 2, 1000002 has more km (250 + 500.5
        // = 750.5 against 250 + 400.25 = 650.25); 1000003 one prize, no sex.
        {"prizes",
         keuze(0, {}, 0, 0),
         {"NL-20-1000002 V|10|20||2|750,500", "NL-20-1000001 M|5|-|3|2|650,250", "NL-20-1000003||1||1|500,500"}},
        // points: 30 + 25.25 = 55.25; 40.5 + 0 + 10 = 50.5 (km only of results
        // with points: 250 + 400.25); 50.
        {"points",
         keuze(1, {}, 0, 0),
         {"NL-20-1000002 V|30,00|25,25||55,25|750,500", "NL-20-1000001 M|40,50|__x__|10,00|50,50|650,250",
          "NL-20-1000003||50,00||50,00|500,500"}},
        {"code A: only the cock carries it", keuze(0, "A", 0, 0), {"NL-20-1000001 M|5|-|3|2|650,250"}},
        {"hens", keuze(0, {}, 0, 2), {"NL-20-1000002 V|10|20||2|750,500"}},
        {"cocks: a bird without record fails", keuze(0, {}, 0, 1), {"NL-20-1000001 M|5|-|3|2|650,250"}},
        // nominated 1-2: only B2 of 1000002 (2) and of 1000003 (1).
        {"nominated 1-2", keuze(0, {}, 2, 0), {"NL-20-1000002 V||20||1|500,500", "NL-20-1000003||1||1|500,500"}},
        // coefficients, nominated 1-2: 12.5 shows as "12,50 (2)"; 1000003
        // has none ("__x__" padded to 5, its number after it); the totals row
        // sorts last with the column sum of B2 only.
        {"coefficients",
         keuze(2, {}, 2, 0),
         {"NL-20-1000002 V||12,50 (2)||12,50|500,500", "NL-20-1000003||__x__ (1)||0,00|0,000", "Totaal||12,50|||"}},
    };
    // Every case builds into the same tables without clearing them first, so a row left over from
    // the previous build would show up as a difference.
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        const overview::Overzicht o = Bouw(g.keuze);
        EXPECT_EQ(Rijen(tmpLst, kCellen), g.rijen);
        // The flight columns depend on the marked flights alone, so these checks hold for each
        // filter, even where no bird is left with a result on A3. The size is asserted first
        // because the lines below index the vector.
        ASSERT_EQ(o.kolommen.size(), 3u);
        EXPECT_EQ(o.kolommen[0].titel, "A1 01-05");
        // The fixture stores twice as many birds at level 2, so reading the wrong level would give
        // 400 here.
        EXPECT_EQ(o.kolommen[1].aantal, "200");
        EXPECT_EQ(o.kolommen[2].aantal, "0");
    }
}

TEST_F(Jaaroverzicht, RankingKeysKeysOfTheBirdAndPrimaryOrder) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    // The sort keys are 100000 minus the value, so that an ascending order puts the highest first:
    // 2 prizes give 99998, and 650.25 km gives 99349.75. The third bird has no record in the
    // pigeon file, which leaves its three key fields empty.
    Bouw({}, false);
    // Primary order: by ring text.
    EXPECT_EQ(Rijen(tmpLst, {"Ringnummer", "DuifJaar", "DuifOrgan", "DuifRing", "SortTotaal", "SortPrKm"}),
              QStringList({"NL-20-1000001 M|2020|NL|1000001|99998|99349,75", "NL-20-1000002 V|2020|NL|1000002|99998|99249,5",
                           "NL-20-1000003||||99999|99499,5"}));
}

TEST_F(Jaaroverzicht, PerPairAddsParentsAndOrdersByThem) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    OverzichtKeuze k;
    k.perKoppel = true;
    const overview::Overzicht o = Bouw(k, false);
    // The two parent columns come in front of the usual six, hence 8. Birds without known parents
    // sort first, because empty text precedes any ring, and among themselves they follow the ring
    // text.
    EXPECT_EQ(o.GridKolommen().front().first, "Vader");
    EXPECT_EQ(o.GridKolommen().size(), 8u);
    EXPECT_EQ(Rijen(tmpLst, {"Vader", "Moeder", "Ringnummer"}),
              QStringList({"||NL-20-1000002 V", "||NL-20-1000003", "NL-19-0900001|NL-19-0900002|NL-20-1000001 M"}));
}

TEST_F(Jaaroverzicht, ChartRowsPerBirdDateAndFlight) {
    Seizoen();
    // A second flight on the date of A1, where 1000002 also flew.
    Vlucht(kF1, "A2", "Arras2", 250, 50);
    // Place 25 of 50 birds gives 100 - 25 x 100 / 50 = 50. A1 and A2 share a date, so the row of
    // A2 appears only if the flight code is part of what tells chart rows apart.
    Resultaat(2020, "NL", "1000002", kF1, "A2", 25);
    Vluchten();
    MarkeerDrie();
    // MarkeerDrie passes over A2, so it gets its mark separately.
    for (tmpVlu.First(); !tmpVlu.Eof(); tmpVlu.Next())
        if (tmpVlu.FieldByName("Vluchtcode").AsString() == "A2") overview::WisselMarkering(tmpVlu);
    Bouw({});
    // 100 - place x 100 / birds; 0 without a prize; A3 (no birds) gets none.
    EXPECT_EQ(Rijen(grafiek, {"Ringnummer", "Vluchtcode", "PrestatiePercentage", "Windrichting"}),
              QStringList({"NL-20-1000001 M|A1|95|ZW", "NL-20-1000001 M|B2|0|NN", "NL-20-1000002 V|A1|90|ZW",
                           "NL-20-1000002 V|A2|50|", "NL-20-1000002 V|B2|90|NN", "NL-20-1000003|B2|99,5|NN"}));
}

TEST_F(Jaaroverzicht, SexLetterByLengthOfTheRingText) {
    // "NL-20-1234567" is 13 characters, "NLDBE-20-123456" 15, "NLDBE-20-1234567" 16.
    Duif(2020, "NL", "1234567", "V");
    Duif(2020, "NLDBE", "123456", "M");
    // The ring text and the letter share 16 characters: 13 leave room for a blank and the letter,
    // 15 for the letter alone, and 16 for neither.
    Duif(2020, "NLDBE", "1234567", "M");
    Vlucht(kF1, "A1", "Arras", 250, 100);
    for (const auto& [o, r] : {std::pair{"NL", "1234567"}, std::pair{"NLDBE", "123456"}, std::pair{"NLDBE", "1234567"}})
        Resultaat(2020, o, r, kF1, "A1", 1);
    Vluchten();
    overview::SnelSelecteren(tmpVlu, "*", true);
    Bouw({}, false);
    // The last two texts are equal up to "NLDBE-20-123456"; there the digit 7 sorts before the
    // letter M, so the longer ring comes first.
    EXPECT_EQ(Rijen(tmpLst, {"Ringnummer"}), QStringList({"NL-20-1234567 V", "NLDBE-20-1234567", "NLDBE-20-123456M"}));
}

TEST_F(Jaaroverzicht, EnglishMilesAndYards) {
    Duif(2020, "GB", "0000001", "M");
    // With the English setting the distance holds miles before the point and yards in
    // ten-thousandths after it: 100.15 is 100 miles and 1500 yards, 50.17 is 50 miles and 1700
    // yards.
    Vlucht(kF1, "E1", "Penzance", 100.15, 10);
    Vlucht(kF2, "E2", "Exeter", 50.17, 10);
    Resultaat(2020, "GB", "0000001", kF1, "E1", 1);
    Resultaat(2020, "GB", "0000001", kF2, "E2", 2);
    Vluchten();
    overview::SnelSelecteren(tmpVlu, "*", true);
    OverzichtKeuze k;
    k.engels = true;
    // A mile has 1760 yards, so the yards must be carried over rather than the fractions added.
    // The sort key uses whole miles only: 100000 - 151 = 99849.
    Bouw(k);
    // 100 + 50 miles, 1500 + 1700 = 3200 yards = 1 mile and 1440 yards.
    EXPECT_EQ(Rijen(tmpLst, {"PrKm", "SortPrKm"}), QStringList({"151:1440|99849"}));
}

TEST_F(Jaaroverzicht, QuotesAndPercentSignsAreValues) {
    // The ring, the flight code, the release point and the wind all carry characters with a
    // meaning in queries or format strings; they must come through the whole build unchanged.
    Duif(2020, "NL", "12'%\"", "M");
    Vlucht(kF1, "'%", "Quote's", 100, 10, "\"");
    Resultaat(2020, "NL", "12'%\"", kF1, "'%", 1);
    Vluchten();
    overview::SnelSelecteren(tmpVlu, "*", true);
    const overview::Overzicht o = Bouw({});
    EXPECT_EQ(o.kolommen.at(0).veld, "Vlucht1");
    EXPECT_EQ(o.kolommen.at(0).titel, "'% 01-05");
    EXPECT_EQ(Rijen(tmpLst, {"Ringnummer", "Vlucht1"}), QStringList({"NL-20-12'%\" M|1"}));
    tmpLst.First();
    // The search text is taken literally too: it matches the last two characters of the ring.
    EXPECT_TRUE(overview::ZoekVolgende(tmpLst, "%\"", false, true));
}

TEST(JaaroverzichtLimiet, MaximumPerFontAndPrintMessage) {
    EXPECT_EQ(overview::MaxVluchten(0, false), 15);
    EXPECT_EQ(overview::MaxVluchten(0, true), 12);
    EXPECT_EQ(overview::MaxVluchten(1, false), 13);
    EXPECT_EQ(overview::MaxVluchten(2, true), 8);
    // An index below the first font size gives a limit of 12 instead of an error.
    EXPECT_EQ(overview::MaxVluchten(-1, false), 12);
    // The limit itself is still allowed: 15 of 15 gives no message, and the first one comes at 16.
    EXPECT_EQ(overview::PrintLimietFout(15, 15), QString());
    EXPECT_EQ(overview::PrintLimietFout(16, 15),
              "Aantal vluchten geselecteerd 16\n\nMaximum aantal voor afdrukken  15");
}

TEST_F(Jaaroverzicht, ShortRingSearchWalksMatches) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    OverzichtKeuze k;
    k.perKoppel = true;
    Bouw(k, true);  // ranking: 1000002, 1000001, 1000003
    // The last argument true starts at the top of the list; false goes on behind the current row,
    // which is why the second call finds nothing although the cursor stands on a match.
    EXPECT_TRUE(overview::ZoekVolgende(tmpLst, "02", false, true));
    EXPECT_EQ(tmpLst.FieldByName("DuifRing").AsString(), "1000002");
    EXPECT_FALSE(overview::ZoekVolgende(tmpLst, "02", false, false));
    // Through the parents: only 1000001 has them.
    EXPECT_TRUE(overview::ZoekVolgende(tmpLst, "002", true, true));
    // The list starts with 1000002, whose own ring also contains "002". That the search passes it
    // by shows that only the parents' rings are compared here; the mother 0900002 gives the match.
    EXPECT_EQ(tmpLst.FieldByName("DuifRing").AsString(), "1000001");
    EXPECT_FALSE(overview::ZoekVolgende(tmpLst, "002", true, false));
    EXPECT_FALSE(overview::ZoekVolgende(tmpLst, "12345678", false, true));  // longer than the ring
}

TEST_F(Jaaroverzicht, ListAsTextFileEqualsGolden) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    const overview::Overzicht o = Bouw({});
    print::RecordingCanvas canvas;
    core::TPagina pagina(1, int(o.GridKolommen().size()), 6, 3, &canvas);
    QStringList regels;
    overview::DrukLijst(pagina, tmpLst, o, "2021", &regels);
    // Compares the bytes of the saved file, so encoding and line ends count as well as the text.
    EXPECT_EQ(Opgeslagen(regels), GoldenBytes("jaaroverzicht.txt"));
}

// 29 flights make 32 columns, two more than a page holds: the text file
// still has every flight, the total and the prize kilometres.
TEST_F(Jaaroverzicht, TextFileHoldsEveryColumnPastThePagesThirty) {
    Duif(2020, "NL", "1000001", "M");
    for (int k = 1; k <= 29; ++k) {
        // The two-digit code and a day of its own for each flight keep the columns in the order of
        // k, from F01 to F29.
        const QString code = QStringLiteral("F%1").arg(k, 2, 10, QChar('0'));
        Vlucht(QDate(2021, 5, k), code, "Arras", 100, 100);
        Resultaat(2020, "NL", "1000001", QDate(2021, 5, k), code, k);
    }
    Vluchten();
    overview::SnelSelecteren(tmpVlu, "*", true);
    const overview::Overzicht o = Bouw({});
    // The ring, 29 flights, the total and the prize kilometres: 1 + 29 + 2 = 32.
    ASSERT_EQ(o.GridKolommen().size(), 32u);
    print::RecordingCanvas canvas;
    core::TPagina pagina(1, 32, 6, 3, &canvas);
    QStringList regels;
    overview::DrukLijst(pagina, tmpLst, o, "2021", &regels);

    // Each cell padded to its width (16, or 9) and a blank.
    auto cel = [](const QString& t, int w) { return t.leftJustified(w) + ' '; };
    // Figures are aligned to the right of their column, while headers and the ring are aligned to
    // the left.
    auto rechts = [](const QString& t) { return t.rightJustified(9) + ' '; };
    QString kop1 = cel("Ringnummer", 16), kop2 = cel("", 16), kop3 = cel("", 16), rij = cel("NL-20-1000001 M", 16);
    for (int k = 1; k <= 29; ++k) {
        kop1 += cel(QStringLiteral("F%1 %2-05").arg(k, 2, 10, QChar('0')).arg(k, 2, 10, QChar('0')), 9);
        // The first four letters of the release point and the number of birds right-aligned to 5
        // fill the 9 positions exactly.
        kop2 += cel("Arra  100", 9);
        // The third header line holds the wind, which these flights lack.
        kop3 += cel("", 9);
        rij += rechts(QString::number(k));
    }
    kop1 += cel("Totaal", 9) + cel("PrKm", 9);
    kop2 += cel("", 9) + cel("", 9);
    kop3 += cel("", 9) + cel("", 9);
    rij += rechts("29") + rechts("2900,000");  // 29 prizes of 100 km
    EXPECT_EQ(regels, QStringList({"Jaaroverzicht", "2021", kop1, kop2, kop3, " ", rij}));
}

TEST_F(Jaaroverzicht, ListPrintsOneRowPerTableRow) {
    Seizoen();
    Vluchten();
    MarkeerDrie();
    OverzichtKeuze k;
    k.weergave = 1;
    const overview::Overzicht o = Bouw(k);
    print::RecordingCanvas canvas;
    {
        // The canvas is declared outside this block because the page keeps a pointer to it; the
        // page has ended before the recording is read.
        core::TPagina pagina(1, int(o.GridKolommen().size()), 6, 3, &canvas);
        overview::DrukLijst(pagina, tmpLst, o, "2021", nullptr);
    }
    // Each cell stands under its column's header, at the x of that header.
    const QStringList koppen = {"Ringnummer", "A1 01-05", "B2 15-05", "A3 01-06", "Totaal", "PrKm"};
    std::vector<int> x;
    for (const QString& kop : koppen) {
        const print::Recorded* t = canvas.FindText(kop, 1);
        ASSERT_NE(t, nullptr) << kop.toStdString();
        x.push_back(t->x1);
    }
    const print::Recorded* wind = canvas.FindText("ZW", 1);  // header line 3
    ASSERT_NE(wind, nullptr);
    // The rows below the headers, by their line: x and text of each cell.
    std::map<int, std::vector<std::pair<int, QString>>> rijen;
    // Keeps what stands below the third header line, leaving out the page number text. The map is
    // keyed by y, so walking it goes through the rows from top to bottom.
    for (const print::Recorded& t : canvas.Ops(print::Recorded::Text, 1))
        if (t.y1 > wind->y1 && !t.text.startsWith("Blad")) rijen[t.y1].push_back({t.x1, t.text});
    // The points of the fixture season in ranking order (worked out in
    // BuildPerDisplayAndFilter); every flight, total and km cell right-aligned
    // to 9, "__x__" as X and two blanks.
    const std::vector<QStringList> verwacht = {
        {"NL-20-1000002 V", "    30,00", "    25,25", "         ", "    55,25", "  750,500"},
        {"NL-20-1000001 M", "    40,50", "      X  ", "    10,00", "    50,50", "  650,250"},
        {"NL-20-1000003", "         ", "    50,00", "         ", "    50,00", "  500,500"},
    };
    ASSERT_EQ(rijen.size(), verwacht.size());
    size_t r = 0;
    for (auto& [y, cellen] : rijen) {
        // Sorts by x first, so the cells run from left to right whatever order they were drawn in.
        std::sort(cellen.begin(), cellen.end());
        // Empty cells are printed as nine blanks, so each row has a text for every column.
        ASSERT_EQ(cellen.size(), koppen.size()) << "row " << r;
        for (size_t c = 0; c < cellen.size(); ++c) {
            // Right alignment comes from blanks inside the text, so a figure starts at the same x
            // as its header.
            EXPECT_EQ(cellen[c].first, x[c]) << "row " << r << " column " << c;
            EXPECT_EQ(cellen[c].second, verwacht[r][qsizetype(c)]) << "row " << r << " column " << c;
        }
        ++r;
    }
}

}  // namespace
