/*
 * Exercises the entry of one pigeon's result for the current flight. The fixture stores two
 * flights and one result and leaves tbVluchten on the flight of 14-05-2022, because the lookups
 * and calculations take their flight from that cursor instead of from an argument.
 * ZoekOfStartPrestatie then puts tbPrestats in edit or insert state, and PrijsVerlaten fills
 * points in that open record according to the global edition. The last tests cover the
 * recalculation over stored flights and the small rules for coefficients and clock parts.
 */
#include <gtest/gtest.h>

#include "core/EditionType.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "flights/PresOndLogica.h"
#include "platform/db/Dataset.h"

using namespace flights;

namespace {

// Level 1 of the first flight has 120 birds and level 2 has none, so one record can show both a
// normal level and one without competitors.
struct PresOndTest : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbVluchten, &dm->tbPrestats, &dm->tbPrest, &dm->tbEigenaar});
        Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}, {"AantalDuiven(1)", "120"},
                             {"AantalDuiven(2)", "0"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "21-05-2022"}, {"Vluchtcode", "A"}});
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"},
                          {"Vluchtdatum", "21-05-2022"}, {"Vluchtcode", "A"}, {"Opmerking", "ander"}});
        // Must come last: each Put may move the cursor, and the tests need the flight of
        // 14-05-2022 as the current one.
        ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    }
    void TearDown() override {
        // The edition is global state, so it is put back here; otherwise the choice made in one
        // test would carry over into the next.
        core::SetCurrentEdition(Edition::None);
        DataModuleFixture::TearDown();
    }
    QString Veld(const char* naam) { return dm->tbPrestats.FieldByName(naam).AsString(); }
};

TEST_F(PresOndTest, RingFindsTheResultOfThisFlightOrStartsOne) {
    // A result in another flight only: a new one for this flight.
    EXPECT_FALSE(ZoekOfStartPrestatie("NL", "2021", "1234567"));
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Insert);
    EXPECT_EQ(Veld("Vluchtdatum"), "14-05-2022");
    dm->tbPrestats.FieldByName("Opmerking").SetAsString("eerste");

    // The next lookup posts it; looking it up again edits it.
    EXPECT_FALSE(ZoekOfStartPrestatie("NL", "2021", "7654321"));
    // True means an existing result was found. It can be found only because the lookup of 7654321
    // posted the record that was still open in insert state.
    EXPECT_TRUE(ZoekOfStartPrestatie("NL", "2021", "1234567"));
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Edit);
    EXPECT_EQ(Veld("Opmerking"), "eerste");
    dm->tbPrestats.Cancel();
    // The rows were written through tbPrestats, so tbPrest has to reread them before its columns
    // are compared.
    dm->tbPrest.Refresh();
    // The two columns are joined end to end: three rings, then three dates. Ring i belongs to date
    // i + 3, so 1234567 appears once for each flight and 7654321 for 14-05-2022.
    EXPECT_EQ(Column(dm->tbPrest, "DuifRing") + Column(dm->tbPrest, "Vluchtdatum"),
              QStringList({"1234567", "1234567", "7654321", "14-05-2022", "21-05-2022", "14-05-2022"}));
}

TEST_F(PresOndTest, PrizeExitWritesCoefficientOrAcePointsByEdition) {
    ZoekOfStartPrestatie("NL", "2021", "1234567");
    dm->tbPrestats.FieldByName("Prijs(1)").SetAsInteger(3);
    dm->tbPrestats.FieldByName("Prijs(2)").SetAsInteger(3);
    dm->tbPrestats.FieldByName("PuntenExtra(2)").SetAsFloat(7.5);

    core::SetCurrentEdition(Edition::NL);
    PrijsVerlaten(1);
    // In the NL edition leaving the prize field writes neither the coefficient nor the ace points.
    EXPECT_EQ(Veld("PuntenExtra(1)"), "");
    EXPECT_EQ(Veld("Punten(1)"), "");

    core::SetCurrentEdition(Edition::BEFR);
    PrijsVerlaten(1);
    PrijsVerlaten(2);  // no competitors: the earlier value stays
    // Prize 3 of 120 birds gives 3 x 100 / 120 = 2.5.
    EXPECT_DOUBLE_EQ(dm->tbPrestats.FieldByName("PuntenExtra(1)").AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(dm->tbPrestats.FieldByName("PuntenExtra(2)").AsFloat(), 7.5);

    // 120 birds: 40 prizes, 2.5 less per place.
    core::SetCurrentEdition(Edition::DE);
    PrijsVerlaten(1);
    PrijsVerlaten(2);
    // 100 points for the first place, less two steps of 2.5 for the third, is 95. Level 2 has no
    // birds and gets a stored 0, not an empty field.
    EXPECT_DOUBLE_EQ(dm->tbPrestats.FieldByName("Punten(1)").AsFloat(), 95.0);
    EXPECT_FALSE(dm->tbPrestats.FieldByName("Punten(2)").IsNull());
    EXPECT_DOUBLE_EQ(dm->tbPrestats.FieldByName("Punten(2)").AsFloat(), 0.0);
}

TEST_F(PresOndTest, AcePointsOfAllResultsOverEveryYear) {
    // 30 birds give 10 prizes and steps of 10 points: place 2 earns 90, place 11 falls outside the
    // prizes and earns 0. In the flight of 120 birds the 40th and last prize earns 100 - 39 x 2.5
    // = 2.5.
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-06-2019"}, {"Vluchtcode", "B"}, {"AantalDuiven(1)", "30"}});
    Put(dm->tbPrest, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "5"}, {"Vluchtdatum", "01-06-2019"},
                      {"Vluchtcode", "B"}, {"Prijs(1)", "2"}});
    Put(dm->tbPrest, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "6"}, {"Vluchtdatum", "01-06-2019"},
                      {"Vluchtcode", "B"}, {"Prijs(1)", "11"}});
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "7"}, {"Vluchtdatum", "14-05-2022"},
                      {"Vluchtcode", "A"}, {"Prijs(1)", "40"}});
    // With this filter on, the 2019 flight is hidden. The recalculation has to switch it off to
    // reach that flight, and leaves it off.
    dm->SetFilterJaar(2022);
    dm->tbVluchten.SetFiltered(true);
    QStringList vluchten;
    BerekenAlleAspunten([&](const QString& vlucht, const QString&) {
        if (!vlucht.isEmpty()) vluchten << vlucht;
    });
    EXPECT_FALSE(dm->tbVluchten.Filtered());
    EXPECT_EQ(vluchten, QStringList({"B   01-06-2019   ", "A   14-05-2022   ", "A   21-05-2022   "}));
    db::Dataset& p = dm->tbPrest;
    p.Refresh();
    auto punten = [&p](int jaar, const char* ring) {
        // The bird's year selects the flight half of the key: 2018 goes with flight B of
        // 01-06-2019, other years with flight A of 14-05-2022.
        EXPECT_TRUE(p.FindKey({jaar, "NL", ring, QDate(jaar == 2018 ? 2019 : 2022, jaar == 2018 ? 6 : 5, jaar == 2018 ? 1 : 14),
                               jaar == 2018 ? "B" : "A"}));
        return p.FieldByName("Punten(1)").AsFloat();
    };
    EXPECT_DOUBLE_EQ(punten(2018, "5"), 90.0);
    EXPECT_DOUBLE_EQ(punten(2018, "6"), 0.0);
    EXPECT_DOUBLE_EQ(punten(2021, "7"), 2.5);
}

TEST(PresOndRegels, CoefficientAndClockParts) {
    // Without birds or without a prize there is no coefficient, so the result is empty instead of
    // 0.
    EXPECT_FALSE(Coefficient(0, 3));
    EXPECT_FALSE(Coefficient(30, 0));
    EXPECT_DOUBLE_EQ(*Coefficient(3, 1), 100.0 / 3);
    struct Geval { const char* tekst; int max; bool goed; };
    // An empty clock part is accepted and the maximum itself is still valid; a negative number or
    // a letter is refused.
    for (const Geval& g : {Geval{"", 23, true}, Geval{"0", 23, true}, Geval{"23", 23, true}, Geval{"24", 23, false},
                           Geval{"59", 59, true}, Geval{"60", 59, false}, Geval{"-1", 59, false},
                           Geval{"x", 59, false}})
        EXPECT_EQ(KlokdeelGeldig(g.tekst, g.max), g.goed) << g.tekst;
}

}  // namespace
