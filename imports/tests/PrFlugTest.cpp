// "PR_FLUG.DAT": the flights of its "P" lines numbered in the order their
// dates first appear, the two ring layouts of its "T" lines, "~Temp" with a
// flight number the user changed, and the import. Lines are written here
// from the file's layout.

#include "imports/PrFlug.h"
#include "imports/tests/Bestanden.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;
using namespace bestanden;


// Lines built by PRegel, TRegelA and TRegelB are joined by Bestand, read by LeesPrFlug into
// flights plus refused lines, and then imported into the tables of ImportFixture. ImporteerPrFlug
// takes the parsed file, a separate list of flights, the flights to keep and the level mapping, so
// a test can hand it flights that were edited in between. The last test does that by way of
// "~Temp": fill it, edit it, read it back, ask which flights are already stored, then import.
// Stored rows are looked up by their full key, and a missing row fails the test.
TEST(PrFlugLezen, FlightsAreNumberedInTheOrderTheirDatesFirstAppear) {
    // 101 dates, the last of them first in the file; a second "P" line of a
    // date adds nothing.
    QStringList regels;
    const QDate begin(2021, 1, 1);
    // This is 11 April 2021, written as 110421. Placing the latest date first separates file order
    // from date order: numbering by date would make it 101, not F01.
    regels << PRegel(begin.addDays(100).toString("ddMMyy"), "Laatste", {1, 2, 3, 4}, 100);
    for (int i = 0; i < 100; ++i) regels << PRegel(begin.addDays(i).toString("ddMMyy"), "Ort", {1, 2, 3, 4}, 100);
    regels << PRegel(begin.addDays(100).toString("ddMMyy"), "Zweite", {9, 9, 9, 9}, 999);
    const PrFlugInhoud inhoud = LeesPrFlug(Bestand(regels), text::CodePage::Cp1252);
    ASSERT_EQ(inhoud.vluchten.size(), 101u);
    QStringList nummers;
    for (const BestandVlucht& v : inhoud.vluchten) nummers << v.flugnummer;
    EXPECT_EQ(nummers.mid(0, 3), (QStringList{"F01", "F02", "F03"}));
    EXPECT_EQ(nummers[8], "F09");
    EXPECT_EQ(nummers[9], "F10");
    EXPECT_EQ(nummers[98], "F99");
    // Numbers keep three characters: F and two digits up to F99, then 100 without the F.
    EXPECT_EQ(nummers[99], "100");
    EXPECT_EQ(nummers[100], "101");
    // The first line of a date wins; had "Zweite" replaced it, the place, the counts of 9 and the
    // distance 999 would show here.
    EXPECT_EQ(inhoud.vluchten[0].auflassort, "Laatste");
    EXPECT_EQ(inhoud.vluchten[0].datum, begin.addDays(100));
    EXPECT_EQ(inhoud.vluchten[0].flugdatum, begin.addDays(100).toString("yyMMdd"));
    EXPECT_EQ(inhoud.vluchten[0].anzahl, (std::array<qint64, 6>{0, 1, 2, 3, 4, 0}));
    EXPECT_DOUBLE_EQ(inhoud.vluchten[0].entfernung, 100);
}

TEST(PrFlugLezen, BadDatesAreLeftOutAndOtherNumbersCountAsZero) {
    QString zonderGetallen = PRegel("010521", "Ort", {0, 0, 0, 0}, 0);
    Zet(zonderGetallen, 27, "12x  ");
    const PrFlugInhoud inhoud = LeesPrFlug(Bestand({PRegel("310421", "Kapot", {1, 1, 1, 1}, 1), PRegel("0a0521", "Kapot", {1, 1, 1, 1}, 1),
                                                   zonderGetallen, "X irgendwas"}),
                                            text::CodePage::Cp1252);
    ASSERT_EQ(inhoud.vluchten.size(), 1u);
    // Refused lines use up no number, so the third line still gets F01.
    EXPECT_EQ(inhoud.vluchten[0].flugnummer, "F01");
    EXPECT_EQ(inhoud.vluchten[0].anzahl[1], 0);
    EXPECT_EQ(inhoud.geweigerd, (std::map<int, QString>{{1, "Ongeldige vluchtdatum"}, {2, "Ongeldige vluchtdatum"}}));
}

struct PrFlugImport : ImportFixture {
    QStringList regels = {
        TRegelB("080521", "19", "1234567", u'W', {"3", "0", "12", ""}),  // before its flight's line
        PRegel("010521", "Hannover", {100, 200, 300, 400}, 250),
        PRegel("080521", "Kassel", {110, 220, 330, 440}, 320),
        TRegelA("010521", "06543", "20", "  42", u'M', {"5", "7", "x", "1"}),
        TRegelB("150521", "19", "1111111", u'M', {"1", "1", "1", "1"}),  // no flight of that date
    };
    // Members are initialised in the order they are declared, so regels has to stay above this
    // one.
    PrFlugInhoud inhoud = LeesPrFlug(Bestand(regels), text::CodePage::Cp1252);
};

TEST_F(PrFlugImport, WritesTheFlightsThenThePrizesAndTheBirdsWithTheirSex) {
    // Levels 1 and 3 onto owner level 2 (level 3 wins where above 0), level 4 onto 8.
    const Toewijzing map = Map({{1, 2}, {3, 2}, {4, 8}});
    const ImportVerslag v = ImporteerPrFlug(inhoud, inhoud.vluchten, {}, map, *tabellen);
    ASSERT_TRUE(v.Gelukt());
    EXPECT_EQ(v.geschreven, 2);
    EXPECT_EQ(v.geweigerd.Samenvatting(), "Vlucht niet gevonden: 1 regel (regel 5)");

    const Rij f1 = Vlucht(QDate(2021, 5, 1), "F01");
    EXPECT_EQ(f1.S("Losplaats"), "Hannover");
    EXPECT_DOUBLE_EQ(f1.F("Afstand"), 250);
    // Level 3's 300 replaces level 1's 100; the 200 of unmapped level 2 goes nowhere.
    EXPECT_EQ(f1.I("AantalDuiven(2)"), 300);
    EXPECT_EQ(f1.I("AantalDuiven(8)"), 400);
    EXPECT_TRUE(f1.Leeg("AantalDuiven(1)"));

    const Rij b = Prestatie(2019, "", "1234567", QDate(2021, 5, 8), "F02");
    EXPECT_EQ(b.I("Prijs(2)"), 12);
    EXPECT_TRUE(b.Leeg("Prijs(8)"));
    EXPECT_TRUE(b.Leeg("Snelheid"));
    const Rij a = Prestatie(2020, "06543", "42", QDate(2021, 5, 1), "F01");
    EXPECT_EQ(a.I("Prijs(2)"), 5);  // level 3 holds no number: level 1's prize stays
    EXPECT_EQ(a.I("Prijs(8)"), 1);
    EXPECT_EQ(Duif(2019, "", "1234567").S("Geslacht"), "V");
    EXPECT_EQ(Duif(2020, "06543", "42").S("Geslacht"), "M");

    const QStringList eerst = Alles();
    EXPECT_TRUE(ImporteerPrFlug(inhoud, inhoud.vluchten, {}, map, *tabellen).Gelukt());
    EXPECT_EQ(Alles(), eerst);
}

TEST_F(PrFlugImport, AKeptFlightStaysButItsResultsAreWrittenAndChangedNumbersAreUsed) {
    ASSERT_TRUE(ImporteerPrFlug(inhoud, inhoud.vluchten, {}, Map({{1, 1}}), *tabellen).Gelukt());
    // The user changes the second flight's number in "~Temp" and keeps the
    // stored first flight.
    MaakTempTabel(start.Path(), TempSoort::PrFlug, inhoud.vluchten);
    {
        db::Dataset temp("tbTemp");
        temp.SetDatabaseName(start.Path());
        temp.SetTableName(kTempTabel);
        temp.Open();
        ASSERT_TRUE(temp.Locate("Flugdatum", {"210508"}));
        temp.Edit();
        temp.FieldByName("Flugnummer").SetAsString("K7");
        temp.Post();
        ASSERT_TRUE(temp.Locate("Flugdatum", {"210501"}));
        temp.Edit();
        // A changed place on the kept flight makes the outcome visible: "Hannover" below means the
        // stored row was left alone, "Anders" that it was overwritten.
        temp.FieldByName("Auflassort").SetAsString("Anders");
        temp.Post();
    }
    const std::vector<BestandVlucht> vluchten = LeesTempTabel(start.Path(), TempSoort::PrFlug);
    ASSERT_EQ(vluchten.size(), 2u);
    // 8 May is stored too, but as F02; with its number now K7 it no longer matches, so the date
    // alone does not make a flight an existing one.
    const QStringList bestaand = BestaandeVluchten(*tabellen, vluchten);
    EXPECT_EQ(bestaand, QStringList{"210501"});

    ASSERT_TRUE(ImporteerPrFlug(inhoud, vluchten, bestaand, Map({{2, 1}}), *tabellen).Gelukt());
    EXPECT_EQ(Vlucht(QDate(2021, 5, 1), "F01").S("Losplaats"), "Hannover");
    EXPECT_EQ(Vlucht(QDate(2021, 5, 8), "K7").S("Losplaats"), "Kassel");
    EXPECT_EQ(Prestatie(2019, "", "1234567", QDate(2021, 5, 8), "K7").I("Prijs(1)"), 0);
    // Level 2's 7 replaces the 5 that the first import stored from level 1, so results are written
    // even under a kept flight.
    EXPECT_EQ(Prestatie(2020, "06543", "42", QDate(2021, 5, 1), "F01").I("Prijs(1)"), 7);
}
