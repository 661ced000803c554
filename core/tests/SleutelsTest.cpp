/*
 * Runs the key lookups against a small filled database: birds, flights, results, pairs, breeding
 * rounds and bird codes. The tests check three things together: the answer of a lookup, the row
 * its table then stands on, and the linked tables that follow that row. A second fixture checks
 * the calculated distance from the loft to a release point, which depends on the current edition,
 * a setting shared by the whole program.
 */
#include "core/EditionType.h"
#include "core/Hulpfuncties.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"

using namespace core;

struct Sleutels : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbDuifCtr, &dm->tbVluchten, &dm->tbPrestats, &dm->tbPrest, &dm->tbKoppels, &dm->tbKweek,
              &dm->tbKweekOpSl1, &dm->tbDuifCods, &dm->tbPrestatsD});
        Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234"}, {"Duifnaam", "Blauwe"},
                           {"Land", "NL"}, {"Geslacht", "M"}, {"Ras", "Janssen"}, {"Afbeelding", "blauwe.jpg"}});
        // Same year and ring as Blauwe but an empty organisation, so a lookup that ignored the
        // organisation would find the wrong bird.
        AddBird(dm->tbDuiven, 2021, "", "1234", "Zonder organisatie");
        // The year 1900 is the one FindDuif falls back on when the year text is unusable.
        AddBird(dm->tbDuiven, 1900, "NL", "7", "Oud");
        AddBird(dm->tbDuiven, 2020, "BE", "5", "Vijf");
        for (const char* d : {"01-05-2021", "08-05-2021"}) Put(dm->tbVluchten, {{"Vluchtdatum", d}, {"Vluchtcode", "A"}});
        for (const char* d : {"01-05-2021", "08-05-2021"})
            Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234"}, {"Vluchtdatum", d}, {"Vluchtcode", "A"}});
        Put(dm->tbPrest, {{"DuifJaar", "2020"}, {"DuifOrgan", "BE"}, {"DuifRing", "5"}, {"Vluchtdatum", "08-05-2021"}, {"Vluchtcode", "A"}});
        for (const char* bak : {"0101", "0102"}) Put(dm->tbKoppels, {{"Jaar", "2021"}, {"Baknr", bak}, {"Koppelnr", "1"}});
        Put(dm->tbKweek, {{"Rondenr", "1"}});  // of the current pair, 0102
        Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Kweek"}});
        // Start on Vijf, so that a test can tell a cursor that stayed put from one that moved.
        ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "BE", "5"}));
    }
    QString Huidig() { return dm->tbDuiven.FieldByName("Duifnaam").AsString(); }
};

TEST_F(Sleutels, FindDuifMovesTheBirdAndItsResultsOrStaysPut) {
    struct Geval { const char *organ, *jaar, *ring; bool gevonden; const char* naam; } gevallen[] = {
        {"NL", "2021", "1234", true, "Blauwe"},
        {"", "2021", "1234", true, "Zonder organisatie"},
        {"NL", "2021", "9999", false, "Vijf"},
        {"NL", "abc", "7", true, "Oud"},      // a year that is not a number searches 1900
        {"NL", "99999", "7", true, "Oud"},    // so does one the field cannot hold
        {"BE", "2020", "5 ", true, "Vijf"},  // trailing blanks do not count
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(std::string(g.organ) + "-" + g.jaar + "-" + g.ring);
        // Go back to Vijf before each case: after a miss the name must still be Vijf, not the bird
        // of the case before.
        ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "BE", "5"}));
        EXPECT_EQ(FindDuif(g.organ, g.jaar, g.ring), g.gevonden);
        EXPECT_EQ(Huidig(), g.naam);
        EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Browse);
    }
    // The results in tbPrestatsD follow the current bird: Blauwe flew on both dates and Vijf on
    // one.
    ASSERT_TRUE(FindDuif("NL", "2021", "1234"));
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 2);
    ASSERT_TRUE(FindDuif("BE", "2020", "5"));
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 1);
}

TEST_F(Sleutels, ThePigeonGettersUseTheControlCursor) {
    EXPECT_TRUE(FindDuifCtr("NL", "2021", "1234"));
    EXPECT_FALSE(FindDuifCtr("NL", "2021", "1235"));
    EXPECT_EQ(GetDuifnaam("NL", "2021", "1234"), "Blauwe");
    EXPECT_EQ(GetDuifnaam("NL", "2021", "1235"), "Onbekend");
    // A marker value: a miss must leave the caller's variable as it was, and only a hit may
    // overwrite it.
    QString geslacht = "X";
    EXPECT_EQ(GetDuifGeslachtLand("NL", "2021", "1235", geslacht), "");
    EXPECT_EQ(geslacht, "X");
    EXPECT_EQ(GetDuifGeslachtLand("NL", "2021", "1234", geslacht), "NL");
    EXPECT_EQ(geslacht, "M");
    EXPECT_EQ(GetDuifRas("NL", "2021", "1234"), "Janssen");
    EXPECT_EQ(GetDuifRas("", "2021", "1234"), "");
    EXPECT_EQ(GetDuifAfbeelding("NL", "2021", "1234"), "blauwe.jpg");
    EXPECT_EQ(Huidig(), "Vijf");  // the main cursor did not move
    // A year the field cannot take fails, and leaves the cursor usable.
    EXPECT_THROW(FindDuifCtr("NL", "abc", "1234"), db::DbError);
    EXPECT_EQ(dm->tbDuifCtr.State(), db::DsState::Browse);
    EXPECT_TRUE(FindDuifCtr("NL", "2021", "1234"));

    // With the cursor closed the functions differ: the name and the country come back empty, while
    // the breed and the search itself throw. "Onbekend" is kept for a bird that is not found in an
    // open table.
    dm->tbDuifCtr.Close();
    EXPECT_EQ(GetDuifnaam("NL", "2021", "1234"), "");
    EXPECT_EQ(GetDuifGeslachtLand("NL", "2021", "1234", geslacht), "");
    EXPECT_THROW(GetDuifRas("NL", "2021", "1234"), db::DbError);
    EXPECT_THROW(FindDuifCtr("NL", "2021", "1234"), db::DbError);
}

TEST_F(Sleutels, FlightResultPairRoundAndCodeLookups) {
    EXPECT_TRUE(FindVlucht("01-05-2021", "A"));
    EXPECT_EQ(Column(dm->tbPrestats, "DuifRing"), QStringList({"1234"}));
    EXPECT_TRUE(FindVlucht("08-05-2021", "A"));
    // The order counts here: bird 5 comes first although its result was stored last.
    EXPECT_EQ(Column(dm->tbPrestats, "DuifRing"), QStringList({"5", "1234"}));
    EXPECT_FALSE(FindVlucht("15-05-2021", "A"));
    // The miss on 15 May leaves the flight of 8 May, found just before, as the current one.
    EXPECT_EQ(dm->tbVluchten.FieldByName("Vluchtdatum").AsDate(), QDate(2021, 5, 8));
    // 31 February is no date, so this throws instead of answering false.
    EXPECT_THROW(FindVlucht("31-02-2021", "A"), db::DbError);

    EXPECT_TRUE(FindPrestatie("BE", "2020", "5", "08-05-2021", "A"));
    // Bird 5 has no result on 1 May. The cursor stays on its result of 8 May, as the next check
    // shows.
    EXPECT_FALSE(FindPrestatie("BE", "2020", "5", "01-05-2021", "A"));
    EXPECT_EQ(dm->tbPrest.FieldByName("DuifRing").AsString(), "5");

    // The rounds in tbKweek follow the current pair: 0102 has the round from SetUp, 0101 has none
    // yet.
    EXPECT_TRUE(FindKoppel("2021", "0102", "1"));
    EXPECT_EQ(dm->tbKweek.RecordCount(), 1);
    EXPECT_TRUE(FindKoppel("2021", "0101", "1"));
    EXPECT_EQ(dm->tbKweek.RecordCount(), 0);
    EXPECT_FALSE(FindKoppel("2021", "0103", "1"));

    // The round lookup sees rounds posted through another cursor.
    EXPECT_FALSE(FindKweekRonde("2021", "0101", "1", "2"));
    // Only the round number is given; the rest of the key comes from the current pair. That is
    // still 0101, because the failed search for 0103 did not move the cursor.
    Put(dm->tbKweek, {{"Rondenr", "2"}});
    EXPECT_TRUE(FindKweekRonde("2021", "0101", "1", "2"));
    EXPECT_TRUE(FindKweekRonde("2021", "0102", "1", "1"));
    EXPECT_FALSE(FindKweekRonde("2021", "", "1", "1"));

    EXPECT_TRUE(DuifcodeExists("A"));
    EXPECT_FALSE(DuifcodeExists("B"));
}

// FindDuif has to leave edit mode before it can move. A changed record is saved first, and an
// untouched one goes back to browsing.
TEST_F(Sleutels, APendingEditIsPostedBeforeTheSearch) {
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Duifnaam").SetAsString("Gewijzigd");
    EXPECT_TRUE(FindDuif("NL", "2021", "1234"));
    // Read through the control cursor, which proves that the new name reached the table and not
    // just the edit buffer of tbDuiven.
    EXPECT_EQ(GetDuifnaam("BE", "2020", "5"), "Gewijzigd");
    dm->tbDuiven.Edit();  // untouched: cancelled
    EXPECT_TRUE(FindDuif("BE", "2020", "5"));
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Browse);
}

// ---- The release point's distance --------------------------------------------------------

struct Losplaatsafstand : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbEigenaar, &dm->tbLosplts});
        // Utrecht and Quievrain, with the distances of the separate reference implementation.
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"YBreedte", "5205263"}, {"XLengte", "0507184"}});
        // Coordinates are degrees, minutes, seconds and tenths run together: 5024120 is
        // 50:24:12,0. Utrecht below gets exactly the loft's coordinates, to test a distance of
        // zero.
        Put(dm->tbLosplts, {{"Losplaats", "Quievrain"}, {"YBreedte", "5024120"}, {"XLengte", "0341020"}});
        Put(dm->tbLosplts, {{"Losplaats", "Utrecht"}, {"YBreedte", "5205263"}, {"XLengte", "0507184"}});
    }
    // The edition outlives the fixture, so it is put back to NL; otherwise later tests would run
    // under the last edition tried here.
    void TearDown() override {
        SetCurrentEdition(Edition::NL);
        DataModuleFixture::TearDown();
    }
};

TEST_F(Losplaatsafstand, FollowsTheFormulaOfTheEdition) {
    // `ver` is the distance to Quievrain, the first row, and `zelfde` the one to Utrecht, the
    // second. `leeg` marks the editions that give no distance at all.
    struct Geval { Edition editie; double ver; double zelfde; bool leeg; } gevallen[] = {
        {Edition::NL, 212.869938792, 0.0, false},   {Edition::BE, 212.869938792, 0.0, false},
        {Edition::BEFR, 212.869938792, 0.0, false}, {Edition::EN, 212.869938792, 0.0, false},
        {Edition::FR, 212.845748, 0.0005, false},   {Edition::DE, 0, 0, true},
        {Edition::SP, 0, 0, true},                  {Edition::HU, 0, 0, true},
        {Edition::PL, 0, 0, true},                  {Edition::SK, 0, 0, true},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(int(g.editie));
        SetCurrentEdition(g.editie);
        dm->tbLosplts.First();
        // The reference is taken once and reads whichever row is current, so after Next it gives
        // Utrecht's distance.
        db::Field& afstand = dm->tbLosplts.FieldByName("Afstand");
        EXPECT_EQ(afstand.IsNull(), g.leeg);
        if (!g.leeg) {
            EXPECT_NEAR(afstand.AsFloat(), g.ver, 0.5e-6);
        }
        dm->tbLosplts.Next();
        // A distance of zero is still a value: for NL the field must hold 0.0 and not be null.
        EXPECT_EQ(afstand.IsNull(), g.leeg);
        if (!g.leeg) {
            EXPECT_NEAR(afstand.AsFloat(), g.zelfde, 1e-9);
        }
    }
    // Without the loft's coordinates there is no distance.
    SetCurrentEdition(Edition::NL);
    dm->tbEigenaar.Close();
    dm->tbLosplts.First();
    EXPECT_TRUE(dm->tbLosplts.FieldByName("Afstand").IsNull());
}
