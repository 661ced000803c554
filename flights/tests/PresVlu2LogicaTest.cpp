/*
 * Checks how the results of one flight are ranked in tbPresKlas and which filters and column
 * choices go with that list. Results are stored through tbPrest, tbPrestats is refreshed, and the
 * cursor of tbVluchten selects the flight. VulKlassering then takes no arguments: it reads that
 * state and rebuilds the placing table, which the tests read back column by column. The pure
 * functions for percentage, column name and year text are tested without a database.
 */
#include <gtest/gtest.h>

#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "flights/PresVlu2Logica.h"
#include "platform/db/Dataset.h"

using namespace flights;

namespace {

// Fills the levels from the front and leaves the rest 0; index 0 is level 1. The list may hold at
// most 16 values, the size of the array.
std::array<int, 16> Niveaus(std::initializer_list<int> v) {
    std::array<int, 16> a{};
    size_t i = 0;
    for (int x : v) a[i++] = x;
    return a;
}

TEST(KlasseringsPerc, SmallestPlacingBelowAHundred) {
    // A level's percentage is prize x 100 / birds and the smallest one counts. In the first case 3
    // of 30 is 10 % and 2 of 40 is 5 %, so the answer is 5. A level takes part only with birds, a
    // prize, and a prize below the number of birds; when none qualifies the answer is 100.
    struct Geval {
        std::array<int, 16> aantal, prijs;
        double verwacht;
    } gevallen[] = {
        {Niveaus({30, 40}), Niveaus({3, 2}), 5},      // level 2 wins: 95 > 90
        {Niveaus({0, 40}), Niveaus({1, 10}), 25},     // level without competitors is ignored
        {Niveaus({20, 10}), Niveaus({20, 11}), 100},  // P >= N everywhere
        {Niveaus({20}), Niveaus({0}), 100},           // no prize
        {Niveaus({}), Niveaus({}), 100},
    };
    for (const Geval& g : gevallen) EXPECT_FLOAT_EQ(KlasseringsPerc(g.aantal, g.prijs), g.verwacht);
}

TEST(PresPuntenKolom, CoefficientInBelgianAndFrenchEditions) {
    // The level number goes into the field name between brackets, and the edition decides which of
    // the two fields is shown: PresPunten for NL, PuntenExtra for BENL and FR.
    EXPECT_EQ(PresPuntenVeld(Edition::NL, 3), "PresPunten(3)");
    EXPECT_EQ(PresPuntenVeld(Edition::BENL, 3), "PuntenExtra(3)");
    EXPECT_EQ(PresPuntenVeld(Edition::FR, 16), "PuntenExtra(16)");
    // The title does not follow the field in every edition: FR reads PuntenExtra but keeps the
    // title of the NL edition.
    EXPECT_EQ(PresPuntenTitel(Edition::BEFR), "Coëff.");
    EXPECT_EQ(PresPuntenTitel(Edition::FR), "Prestatie punten");
    EXPECT_EQ(PresPuntenTitel(Edition::NL), "Prestatie punten");
}

TEST(JaarTekst, NormalisedOrCurrentYear) {
    // Empty text stays empty, which ZetJaarFilter reads as no filter. Short years are completed to
    // four digits, 98 to 1998 and 7 to 2007, and text that is not a number becomes the current
    // year.
    EXPECT_EQ(ZetJaarTekst(""), "");
    EXPECT_EQ(ZetJaarTekst("98"), "1998");
    EXPECT_EQ(ZetJaarTekst("7"), "2007");
    EXPECT_EQ(ZetJaarTekst("ab"), core::GetHuidigJaar());
}

// Two flights with different numbers of birds, so the same prize gives another percentage in each:
// prize 1 is 1 % of the 100 birds on 14-05-2022 but 10 % of the 10 birds on 21-05-2022.
struct KlasseringTest : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbVluchten, &dm->tbPrestats, &dm->tbPrest, &dm->tbEigenaar, &dm->tbDuiven});
        Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}, {"AantalDuiven(1)", "100"},
                             {"AantalDuiven(2)", "50"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "21-05-2022"}, {"Vluchtcode", "A"}, {"AantalDuiven(1)", "10"}});
    }
    // Stores one result with a prize on level 1 only. Empty strings leave the prize or clock parts
    // blank, and Getekende is 2 in each row, a value the filter test counts on.
    void Uitslag(const char* ring, const char* prijs1, const char* klokdatum, const char* uur, const char* vluchtdatum = "14-05-2022") {
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", vluchtdatum},
                          {"Vluchtcode", "A"}, {"Prijs(1)", prijs1}, {"KloktijdDatum", klokdatum}, {"KloktijdUur", uur},
                          {"Getekende", "2"}});
    }
};

TEST_F(KlasseringTest, OrdersByPercentageThenClockTimeLateDatesLast) {
    // The rows go in out of order, so the expected sequence has to come from the sorting and not
    // from the order of entry.
    Uitslag("1000005", "10", "14-05-2022", "12");  // 10 %
    Uitslag("1000004", "5", "14-05-2022", "13");   // 5 %
    Uitslag("1000003", "10", "14-05-2022", "11");  // 10 %, earlier
    Uitslag("1000002", "", "13-05-2022", "09");    // no prize, clock date before flight
    Uitslag("1000001", "", "14-05-2022", "15");    // no prize, timed
    Uitslag("1000009", "", "", "");                // no prize, no clock date
    Uitslag("1000008", "1", "21-05-2022", "10", "21-05-2022");  // other flight
    // The results were stored through tbPrest; tbPrestats must reread them before the table is
    // filled from it.
    dm->tbPrestats.Refresh();
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));

    VulKlassering();
    db::Dataset& pk = dm->tbPresKlas;
    // 1000004 leads with 5 %. The two birds at 10 % are split by clock hour, 11 before 12. The
    // three without a prize all stand at 100 %, the timed one first and the one clocked before the
    // flight date last.
    EXPECT_EQ(Column(pk, "DuifRing"),
              QStringList({"1000004", "1000003", "1000005", "1000001", "1000009", "1000002"}));
    EXPECT_EQ(Column(pk, "Volgnummer"), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(pk, "KlasseringsPerc"), QStringList({"5", "10", "10", "100", "100", "100"}));
    pk.Last();
    // The last row is 1000002, clocked on 13-05, a day before its flight. The table holds this far
    // date in place of the real one, which sorts the bird behind the others with the same
    // percentage.
    EXPECT_EQ(pk.FieldByName("KloktijdDatum").AsDate(), QDate(2040, 12, 30));
    EXPECT_EQ(pk.FieldByName("Getekende").AsString(), "2");
    // The result had no prize on level 2, and that stays blank in the copy instead of turning into
    // 0.
    EXPECT_EQ(pk.FieldByName("Prijs(2)").AsString(), "");
    EXPECT_EQ(pk.FieldByName("BesteNiv").AsString(), "");

    // A flight without results empties the table.
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 21), "A"}));
    // This result carries a date for which no flight is stored, so it must stay out of the list
    // for 21-05-2022.
    Uitslag("1000007", "", "", "", "28-05-2022");
    dm->tbPrestats.Refresh();
    VulKlassering();
    // The second fill replaces the six earlier rows. The flight of 21-05-2022 has one result,
    // 1000008, whose first place among 10 birds gives 1 x 100 / 10 = 10 %.
    EXPECT_EQ(Column(pk, "DuifRing"), QStringList({"1000008"}));
    EXPECT_EQ(Column(pk, "KlasseringsPerc"), QStringList({"10"}));
}

TEST_F(KlasseringTest, YearFilterOffWhenEmpty) {
    // Makes three flights, two in 2022 and one in 2021, so the three counts below differ for each
    // filter.
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-06-2021"}, {"Vluchtcode", "B"}});
    ZetJaarFilter("2022");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 2);
    ZetJaarFilter("2021");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 1);
    ZetJaarFilter("");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 3);
}

// One bird has three results: 14-05 with Getekende 2, 21-05 with 12 and 28-05 with none. The
// filter's first flag switches the date range on, the second the limit on Getekende.
TEST_F(KlasseringTest, BirdResultsFilterByDateAndNomination) {
    Open({&dm->tbPrestatsD});
    Uitslag("1000001", "1", "14-05-2022", "10");
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000001"}, {"Vluchtdatum", "21-05-2022"},
                      {"Vluchtcode", "A"}, {"Getekende", "12"}});
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000001"}, {"Vluchtdatum", "28-05-2022"},
                      {"Vluchtcode", "A"}});
    db::Dataset& ps = dm->tbPrest;
    // Replaces the filter on tbPrest each time, so a count never depends on the case before it.
    auto telling = [&](const db::Filter& f) {
        ps.SetFilter(f);
        ps.SetFiltered(true);
        return ps.RecordCount();
    };
    const QDate van(2022, 5, 14), tot(2022, 5, 21);
    EXPECT_EQ(telling(PrestatieFilter(false, van, tot, false, 0)), 3);
    // Both ends of the range are included: the results of 14-05 and 21-05 count, the one of 28-05
    // does not.
    EXPECT_EQ(telling(PrestatieFilter(true, van, tot, false, 0)), 2);
    // The number is an upper limit. With 10 the value 2 passes and 12 does not; with 0 nothing
    // passes, not even the blank value; with 20 and a range from 15-05 the value 12 is the one
    // that remains.
    EXPECT_EQ(telling(PrestatieFilter(false, van, tot, true, 10)), 1);
    EXPECT_EQ(telling(PrestatieFilter(false, van, tot, true, 0)), 0);
    EXPECT_EQ(telling(PrestatieFilter(true, QDate(2022, 5, 15), tot, true, 20)), 1);
}

// One row of the placing table, column by column: the key and clock parts,
// the name and sex from the pigeon file, speed, remark, and per level the
// prize, points, performance points and coefficient, copied unchanged.
TEST_F(KlasseringTest, OneRowCarriesEveryCopiedField) {
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000005"}, {"Duifnaam", "Blauwe Kras"},
                       {"Geslacht", "M"}});
    // Numbers are entered as text with a decimal comma, and levels 1 and 16 are filled to cover
    // both ends of the level range.
    Put(dm->tbPrest, {{"DuifJaar", "2021"},      {"DuifOrgan", "NL"},       {"DuifRing", "1000005"},
                      {"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"},   {"Snelheid", "1234,567"},
                      {"Opmerking", "Laat binnen"}, {"KloktijdDatum", "14-05-2022"}, {"KloktijdUur", "12"},
                      {"KloktijdMin", "34"},      {"KloktijdSec", "56"},    {"Getekende", "4"},
                      {"Prijs(1)", "3"},          {"Punten(1)", "45,5"},    {"PresPunten(1)", "7"},
                      {"PuntenExtra(1)", "1,25"}, {"Prijs(16)", "2"},       {"Punten(16)", "9,75"},
                      {"PresPunten(16)", "3"},    {"PuntenExtra(16)", "0,5"}});
    dm->tbPrestats.Refresh();
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));

    VulKlassering();
    db::Dataset& pk = dm->tbPresKlas;
    ASSERT_EQ(pk.RecordCount(), 1);
    pk.First();
    // Returns the raw value and not the text, so a null field can be told apart from a stored 0.
    auto veld = [&](const QString& naam) { return pk.FieldByName(naam).Value(); };
    // Level 1 places the bird 3rd of the flight's 100: 3 x 100 / 100 = 3 %;
    // level 16 has no competing birds and does not count.
    EXPECT_DOUBLE_EQ(veld("KlasseringsPerc").toDouble(), 100.0 - (100.0 - 3.0 * 100.0 / 100.0));
    EXPECT_EQ(veld("KloktijdDatum").toDate(), QDate(2022, 5, 14));
    EXPECT_EQ(veld("KloktijdUur").toInt(), 12);
    EXPECT_EQ(veld("KloktijdMin").toInt(), 34);
    EXPECT_EQ(veld("KloktijdSec").toInt(), 56);
    EXPECT_EQ(veld("DuifJaar").toInt(), 2021);
    EXPECT_EQ(veld("DuifOrgan").toString(), "NL");
    EXPECT_EQ(veld("DuifRing").toString(), "1000005");
    EXPECT_EQ(veld("Duifnaam").toString(), "Blauwe Kras");
    EXPECT_EQ(veld("Geslacht").toString(), "M");
    EXPECT_DOUBLE_EQ(veld("Snelheid").toDouble(), 1234.567);
    EXPECT_EQ(veld("Opmerking").toString(), "Laat binnen");
    EXPECT_EQ(veld("Getekende").toInt(), 4);
    EXPECT_EQ(veld("Volgnummer").toInt(), 1);
    // An empty QVariant stands for a field that must be null. Levels 2 and 9 were never filled and
    // check that nothing is invented for them.
    struct Niveau {
        int n;
        QVariant prijs, punten, presPunten, puntenExtra;
    } niveaus[] = {{1, 3, 45.5, 7, 1.25}, {16, 2, 9.75, 3, 0.5}, {2, {}, {}, {}, {}}, {9, {}, {}, {}, {}}};
    for (const Niveau& n : niveaus) {
        SCOPED_TRACE(n.n);
        // toInt turns null into 0, so the value comparison alone would accept a 0 in an empty
        // field; the null check separates the two.
        EXPECT_EQ(veld(core::NivVeld("Prijs", n.n)).isNull(), n.prijs.isNull());
        EXPECT_EQ(veld(core::NivVeld("Prijs", n.n)).toInt(), n.prijs.toInt());
        EXPECT_DOUBLE_EQ(veld(core::NivVeld("Punten", n.n)).toDouble(), n.punten.toDouble());
        EXPECT_EQ(veld(core::NivVeld("Punten", n.n)).isNull(), n.punten.isNull());
        EXPECT_EQ(veld(core::NivVeld("PresPunten", n.n)).toInt(), n.presPunten.toInt());
        EXPECT_DOUBLE_EQ(veld(core::NivVeld("PuntenExtra", n.n)).toDouble(), n.puntenExtra.toDouble());
        EXPECT_EQ(veld(core::NivVeld("PuntenExtra", n.n)).isNull(), n.puntenExtra.isNull());
    }
    // Left empty: the best level, the flight's date and code.
    EXPECT_TRUE(veld("BesteNiv").isNull());
    EXPECT_TRUE(veld("Vluchtdatum").isNull());
    EXPECT_EQ(veld("Vluchtcode").toString(), "");
    // Shown as the flight's results show them.
    EXPECT_EQ(pk.FieldByName("Snelheid").DisplayText(), "1234,567");
    EXPECT_EQ(pk.FieldByName("Punten(1)").DisplayText(), "45,50");
    // The expected text is read from tbPrestats, which must still stand on the flight's single
    // result after the fill.
    EXPECT_EQ(pk.FieldByName("KloktijdTot").AsString(), dm->tbPrestats.FieldByName("KloktijdTot").AsString());
}

}  // namespace
