
/*
 * Drives the data module's datasets against freshly made, empty tables and checks what becomes of
 * a row: whether Post writes it, which error it raises, what is shown and in which state the
 * dataset is left. The tests work through the components of dm, and open a plain Dataset on the
 * same table where a component's own links or rules would get in the way. Refusals are told apart
 * by the exception, by the messages recorded in meldingen and by Insert or Browse state. A row
 * written through one cursor is read through another after a Refresh, and a detail cursor is read
 * once its master stands on the wanted row. Texts put into fields use day-month-year dates and the
 * decimal comma.
 */
#include "core/EditionType.h"
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/text/Format.h"

using core::Icoon;
using db::Dataset;

// ---- The duplicate-bird rule ---------------------------------------------------------

class DubbeleDuif : public DataModuleFixture, public ::testing::WithParamInterface<const char*> {};

// The second row is typed field by field instead of through AddBird, because the test needs the
// dataset as the failed Post leaves it. Both rows share year, organ and ring and differ only in
// Duifnaam, which shows which of the two survives.
TEST_P(DubbeleDuif, IsReportedWithTheKeyAndKeepsTheTypedRowInInsertState) {
    const QString organ = GetParam();
    Open({&dm->tbDuiven, &dm->tbDuiven2});
    AddBird(dm->tbDuiven, 2021, organ, "45678", "Eerste");
    // Clears what the first post may have recorded, so that the count below is about the second
    // post alone.
    meldingen.Wis();
    dm->tbDuiven.Insert();
    dm->tbDuiven.FieldByName("DuifJaar").SetAsString("2021");
    dm->tbDuiven.FieldByName("DuifOrgan").SetAsString(organ);
    dm->tbDuiven.FieldByName("DuifRing").SetAsString("45678");
    dm->tbDuiven.FieldByName("Duifnaam").SetAsString("Tweede");
    EXPECT_THROW(dm->tbDuiven.Post(), db::AbortError);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    const auto& m = meldingen.Lijst()[0];
    EXPECT_EQ(m.tekst, "Fout: duif bestaat reeds!");
    // The caption is built from year and ring without the organ, which is why one expected text
    // serves both parameters.
    EXPECT_EQ(m.titel, "2021-45678");
    EXPECT_EQ(m.icoon, Icoon::Geen);
    EXPECT_EQ(m.knoppen, core::KnopOk);
    // A duplicate leaves the row open so that the user can correct the key and post again. A
    // missing key part, tested further down, drops the row instead.
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Insert);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Tweede");
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "45678");
    // The refused row is still pending here and has to be dropped before the table is read back.
    // tbDuiven2 was opened before the first bird was added, so it needs the Refresh to see it.
    dm->tbDuiven.Cancel();
    dm->tbDuiven2.Refresh();
    EXPECT_EQ(Column(dm->tbDuiven2, "Duifnaam"), QStringList({"Eerste"}));
}

INSTANTIATE_TEST_SUITE_P(Organisaties, DubbeleDuif, ::testing::Values("NL", ""));

// ---- The key rule and the pair rule -----------------------------------------------------

struct SleutelGeval {
    // Name of the component as FindDataset knows it, not the name of a table file.
    const char* dataset;
    const char* jaar;
    const char* ring;
};

class SleutelRegel : public DataModuleFixture, public ::testing::WithParamInterface<SleutelGeval> {};

// A missing key part ends in a silent abort: Post throws, the typed row is gone and no message is
// recorded. The organ is filled in so that only the year or the ring can be the cause.
TEST_P(SleutelRegel, ARowWithoutYearOrRingIsNotWrittenAndNothingIsShown) {
    const auto& c = GetParam();
    // The result is dereferenced at once, so each case must name a dataset that the module has.
    Dataset& ds = *dm->FindDataset(c.dataset);
    ds.Open();
    ds.Insert();
    ds.FieldByName("DuifJaar").SetAsString(c.jaar);
    ds.FieldByName("DuifRing").SetAsString(c.ring);
    ds.FieldByName("DuifOrgan").SetAsString("NL");
    EXPECT_THROW(ds.Post(), db::AbortError);
    EXPECT_EQ(ds.State(), db::DsState::Browse);
    EXPECT_TRUE(meldingen.Lijst().empty());
    // Counts through a plain dataset on the same table, so that a row hidden by the component
    // itself would still be noticed.
    Dataset check;
    check.SetTableName(ds.TableName());
    check.Open();
    EXPECT_EQ(check.RecordCount(), 0);
}

// A ring of blanks only counts as no ring. The cases run over three components, since each of them
// has to apply the rule itself.
INSTANTIATE_TEST_SUITE_P(Gevallen, SleutelRegel,
                         ::testing::Values(SleutelGeval{"tbDuiven", "2021", ""}, SleutelGeval{"tbDuiven", "", "45678"},
                                           SleutelGeval{"tbDuiven", "2021", "   "}, SleutelGeval{"tbZoekRing", "2021", ""},
                                           SleutelGeval{"tbPrestats", "", "45678"}));

// The key rule also guards edits. The changed row is given up as a whole and the dataset returns
// to Browse, so the ring stored before, 45678, is what a new read gives.
TEST_F(DataModuleFixture, ABirdEditedToAnEmptyRingKeepsItsStoredRow) {
    Open({&dm->tbDuiven});
    AddBird(dm->tbDuiven, 2021, "NL", "45678", "Blauwe");
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("DuifRing").SetAsString("");
    EXPECT_THROW(dm->tbDuiven.Post(), db::AbortError);
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Browse);
    EXPECT_EQ(Column(dm->tbDuiven, "DuifRing"), QStringList({"45678"}));
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// The parameter is the name of the one key field that is left empty.
class KoppelRegel : public DataModuleFixture, public ::testing::WithParamInterface<const char*> {};

// Unlike a bird without a key, a refused pair is reported, with the same text as message and as
// caption. The typed row is still dropped: the state is Browse and nothing is stored.
TEST_P(KoppelRegel, APairWithoutYearBoxOrNumberIsRefusedWithAMessage) {
    Open({&dm->tbKoppels});
    dm->tbKoppels.Insert();
    // Only the first pair is spelled out, which gives the list its element type; the others
    // convert to it. The QString in the comparison makes it one of texts and not of pointers. With
    // parameter "Jaar", Baknr gets 0102 and Koppelnr gets 1, while Jaar is never touched.
    for (auto [veld, waarde] : {std::pair{"Jaar", "2021"}, {"Baknr", "0102"}, {"Koppelnr", "1"}})
        if (QString(veld) != GetParam()) dm->tbKoppels.FieldByName(veld).SetAsString(waarde);
    EXPECT_THROW(dm->tbKoppels.Post(), db::AbortError);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, "Ongeldig kooi/baknr");
    EXPECT_EQ(meldingen.Lijst()[0].titel, "Ongeldig kooi/baknr");
    EXPECT_EQ(meldingen.Lijst()[0].icoon, Icoon::Geen);
    EXPECT_EQ(dm->tbKoppels.State(), db::DsState::Browse);
    EXPECT_EQ(dm->tbKoppels.RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Velden, KoppelRegel, ::testing::Values("Baknr", "Jaar", "Koppelnr"));

// ---- Duplicate keys of the master tables -----------------------------------------------

struct DubbelGeval {
    const char* dataset;
    // The only field filled in either row, so it alone must make the second row a duplicate.
    const char* veld;
    const char* waarde;
    const char* tekst;
    // Expected caption in full, because the wording and the quotes around the key differ from
    // table to table.
    const char* titel;
};

class DubbeleSleutel : public DataModuleFixture, public ::testing::WithParamInterface<DubbelGeval> {};

// The first row goes in through Put and must not cause a message, as the list may hold just one at
// the end. The second, with the same key, has to stay in Insert state until Cancel drops it, which
// leaves one row.
TEST_P(DubbeleSleutel, ShowsItsMessageWithTheKeyAsCaption) {
    const auto& c = GetParam();
    Dataset& ds = *dm->FindDataset(c.dataset);
    ds.Open();
    Put(ds, {{c.veld, c.waarde}});
    ds.Insert();
    ds.FieldByName(c.veld).SetAsString(c.waarde);
    EXPECT_THROW(ds.Post(), db::AbortError);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, c.tekst);
    EXPECT_EQ(meldingen.Lijst()[0].titel, c.titel);
    EXPECT_EQ(meldingen.Lijst()[0].icoon, Icoon::Geen);
    EXPECT_EQ(ds.State(), db::DsState::Insert);
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 1);
}

// The function at the end names each case after its dataset. GoogleTest wants these names unique
// within the suite and made of letters, digits and underscores, so a second case for the same
// dataset needs another way of naming.
INSTANTIATE_TEST_SUITE_P(
    Tabellen, DubbeleSleutel,
    ::testing::Values(DubbelGeval{"tbDuifCods", "DuifCode", "A", "Fout: duifcode bestaat reeds!", "Duifcode \"A\""},
                      DubbelGeval{"tbDfKleur", "DuifKleur", "Blauw", "Fout: duifkleur bestaat reeds!", "Duifkleur \"Blauw\""},
                      DubbelGeval{"tbLanden", "Land", "NL", "Fout: landcode bestaat reeds!", "Landcode \"NL\""},
                      DubbelGeval{"tbAdressen", "Naam", "Jansen", "Fout: Adres bestaat reeds", "\"Jansen\""},
                      DubbelGeval{"tbLosplts", "Losplaats", "Arras", "Fout: Losplaats bestaat reeds!", "Losplaats Arras"}),
    [](const auto& info) { return std::string(info.param.dataset); });

// A failure that is neither a duplicate nor a missing key still reaches the caller as AbortError,
// but its message carries the Stop icon where the other rules show none.
TEST_F(DataModuleFixture, AnotherPostFailureIsShownAndKeepsTheTypedRow) {
    // A rule put inside the open file that refuses every new row, as a
    // foreign program might (a file that carries it is not opened at all).
    Open({&dm->tbDuiven});
    db::testing::AddCheck(start.File("Duiven.db"), "geweigerd", "0");
    dm->tbDuiven.Insert();
    dm->tbDuiven.FieldByName("DuifJaar").SetAsString("2021");
    dm->tbDuiven.FieldByName("DuifRing").SetAsString("1");
    EXPECT_THROW(dm->tbDuiven.Post(), db::AbortError);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    // Matches the name of the rule only, so the wording around it may change freely.
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("geweigerd")) << meldingen.Lijst()[0].tekst.toStdString();
    EXPECT_EQ(meldingen.Lijst()[0].icoon, Icoon::Stop);
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Insert);
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "1");
}

// ---- Cursors, calculated fields and details ---------------------------------------------

TEST_F(DataModuleFixture, APostThroughTbDuivenShowsInTbDuiven2AfterARefresh) {
    Open({&dm->tbDuiven, &dm->tbDuiven2});
    EXPECT_EQ(dm->tbDuiven2.RecordCount(), 0);
    AddBird(dm->tbDuiven, 2021, "NL", "45678", "Blauwe");
    dm->tbDuiven2.Refresh();
    EXPECT_EQ(Column(dm->tbDuiven2, "Duifnaam"), QStringList({"Blauwe"}));
}

TEST_F(DataModuleFixture, RingTextsAndCodesAreCalculatedForEveryRow) {
    Open({&dm->tbDuifCtr, &dm->tbDuiven2, &dm->tbZoekRing});
    // The control cursor has no key rule, so a row without a ring can be written for this test.
    Put(dm->tbDuifCtr, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ""}});
    // Codes 1 and 3 are filled and 2 is skipped, to show that the joined text closes the gap. The
    // mother gets no organ, to show that her text then starts with the year and not with a dash.
    Put(dm->tbDuifCtr, {{"DuifJaar", "2021"},
                        {"DuifOrgan", "NL"},
                        {"DuifRing", "1234"},
                        {"Duifcode1", "A"},
                        {"Duifcode3", "C"},
                        {"VaderOrgan", "NL"},
                        {"VaderJaar", "2019"},
                        {"VaderRing", "777"},
                        {"MoederJaar", "2005"},
                        {"MoederRing", "5"}});
    dm->tbDuiven2.Refresh();
    // The text is organ, last two digits of the year and ring: NL, 2021 and 1234 give NL-21-1234.
    // Without a ring it is empty, even though year and organ are known.
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifRingTot"), QStringList({"", "NL-21-1234"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifcodesTot"), QStringList({"", "AC"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "VaderTot"), QStringList({"", "NL-19-777"}));  // the father is not in the table
    // The year keeps its leading zero: 2005 with ring 5 and no organ becomes 05-5.
    EXPECT_EQ(Column(dm->tbDuiven2, "MoederTot"), QStringList({"", "05-5"}));
    dm->tbZoekRing.Refresh();
    EXPECT_EQ(Column(dm->tbZoekRing, "DuifcodesTot"), QStringList({"", "AC"}));
    // The search cursor has the joined codes but no parent texts, and FindField answers null for a
    // field that a dataset lacks.
    EXPECT_EQ(dm->tbZoekRing.FindField("VaderTot"), nullptr);
}

// Each part moves a master and reads its detail without reopening it. Birds and flights come first
// because the results refer to both.
TEST_F(DataModuleFixture, DetailsFollowTheirMaster) {
    Open({&dm->tbDuiven, &dm->tbVluchten, &dm->tbPrestats, &dm->tbPrestatsD, &dm->tbKoppels, &dm->tbKweek, &dm->tbDiaryPg3});
    AddBird(dm->tbDuiven, 2020, "NL", "1", "Eerste");
    AddBird(dm->tbDuiven, 2020, "NL", "2", "Tweede");
    for (const char* datum : {"01-05-2021", "08-05-2021"}) Put(dm->tbVluchten, {{"Vluchtdatum", datum}, {"Vluchtcode", "A"}});
    // tbPrestats is tied to the current flight, so the results of both flights are written through
    // a plain dataset that follows no master.
    Dataset prest;
    prest.SetTableName("PRESTATS.DB");
    prest.Open();
    auto resultaat = [&](const char* ring, const char* datum) {
        Put(prest, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", datum}, {"Vluchtcode", "A"}});
    };
    resultaat("1", "01-05-2021");
    resultaat("2", "01-05-2021");
    resultaat("1", "08-05-2021");
    resultaat("9", "08-05-2021");  // a bird that is not in the table

    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2021, 5, 1), "A"}));
    dm->tbPrestats.Refresh();
    EXPECT_EQ(Column(dm->tbPrestats, "DuifRing"), QStringList({"1", "2"}));
    EXPECT_EQ(Column(dm->tbPrestats, "Duifnaam"), QStringList({"Eerste", "Tweede"}));
    // Moving the master is enough to change the detail. Bird 9 has no row in the bird table, so
    // its looked-up name is empty, while its ring text still comes out as NL-20-9 because it is
    // calculated from the result row itself.
    dm->tbVluchten.Next();
    EXPECT_EQ(Column(dm->tbPrestats, "DuifRing"), QStringList({"1", "9"}));
    EXPECT_EQ(Column(dm->tbPrestats, "Duifnaam"), QStringList({"Eerste", ""}));
    EXPECT_EQ(Column(dm->tbPrestats, "DuifRingTot"), QStringList({"NL-20-1", "NL-20-9"}));

    // The same results are now followed by bird: ring 1 flew on both dates, ring 2 only on the
    // first.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "1"}));
    EXPECT_EQ(Column(dm->tbPrestatsD, "Vluchtdatum"), QStringList({"01-05-2021", "08-05-2021"}));
    dm->tbDuiven.Next();
    EXPECT_EQ(Column(dm->tbPrestatsD, "Vluchtdatum"), QStringList({"01-05-2021"}));

    Put(dm->tbKoppels, {{"Jaar", "2021"}, {"Baknr", "0101"}, {"Koppelnr", "1"}});
    // The last pair posted stays current. The two breeding rows below are put without a Baknr and
    // take 0102 from it, so swapping these two posts would change what the test expects.
    Put(dm->tbKoppels, {{"Jaar", "2021"}, {"Baknr", "0102"}, {"Koppelnr", "1"}});
    Put(dm->tbKweek, {{"Rondenr", "1"}, {"Jong1Jaar", "2021"}, {"Jong1Organ", "NL"}, {"Jong1Ring", "55"}});
    Put(dm->tbKweek, {{"Rondenr", "2"}});
    EXPECT_EQ(Column(dm->tbKweek, "Baknr"), QStringList({"0102", "0102"}));
    EXPECT_EQ(Column(dm->tbKweek, "Jong1Tot"), QStringList({"NL-21-55", ""}));
    // Back on box 0101, which has no breeding rows, the detail must be empty.
    dm->tbKoppels.First();
    EXPECT_EQ(dm->tbKweek.RecordCount(), 0);

    Dataset pg;
    pg.SetTableName("DiaryPg.DB");
    pg.Open();
    Put(pg, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "2"}, {"DagboekDatum", "01-01-2021"}, {"DagVolgnummer", "1"}});
    // The page belongs to ring 2, so it must be absent on ring 1 and appear after one step of the
    // master.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "1"}));
    EXPECT_EQ(dm->tbDiaryPg3.RecordCount(), 0);
    dm->tbDuiven.Next();
    EXPECT_EQ(dm->tbDiaryPg3.RecordCount(), 1);
}

TEST_F(DataModuleFixture, ClockTimeAndDiaryStatusTexts) {
    Open({&dm->tbPrestats, &dm->tbDiary});
    // Empty seconds count as 00, so 7 and 5 give 07:05:00. Without an hour or without minutes
    // there is no time to show and the text is empty.
    struct Geval { const char *uur, *min, *sec, *tekst; } gevallen[] = {
        {"7", "5", "", "07:05:00"}, {"13", "45", "9", "13:45:09"}, {"", "5", "1", ""}, {"7", "", "1", ""}};
    for (const auto& g : gevallen) {
        dm->tbPrestats.Insert();
        dm->tbPrestats.FieldByName("KloktijdUur").SetAsString(g.uur);
        dm->tbPrestats.FieldByName("KloktijdMin").SetAsString(g.min);
        dm->tbPrestats.FieldByName("KloktijdSec").SetAsString(g.sec);
        // Read while the row is still being typed: the text follows the parts without a Post.
        EXPECT_EQ(dm->tbPrestats.FieldByName("KloktijdTot").AsString(), g.tekst);
        dm->tbPrestats.Cancel();
    }
    Put(dm->tbDiary, {{"DagboekDatum", "01-01-2021"}, {"DagVolgnummer", "1"}, {"Status", "1"}});
    Put(dm->tbDiary, {{"DagboekDatum", "01-01-2021"}, {"DagVolgnummer", "2"}, {"Status", ""}});
    Put(dm->tbDiary, {{"DagboekDatum", "01-01-2021"}, {"DagVolgnummer", "3"}, {"Status", "0"}});
    // Only status 1 gives a plus; an empty status reads the same as 0.
    EXPECT_EQ(Column(dm->tbDiary, "StatusDisp"), QStringList({"+", "-", "-"}));
}

// ---- The year filter ---------------------------------------------------------------------

TEST_F(DataModuleFixture, TheYearFilterShowsTheFlightsOfItsYear) {
    Open({&dm->tbVluchten});
    // The dates lie on both sides of the turn of the year, so a limit that is one day off shows up
    // at once: 2020 must take in its own first and last day and leave out 31-12-2019 and
    // 01-01-2021.
    for (const char* datum : {"31-12-2019", "01-01-2020", "31-12-2020", "01-01-2021"})
        Put(dm->tbVluchten, {{"Vluchtdatum", datum}, {"Vluchtcode", "A"}});
    // Years that hold no flights and numbers that are hardly a year, such as 0, -5 and 10000, must
    // give an empty list without an error or a message.
    struct Geval { int jaar; QStringList datums; } gevallen[] = {
        {2020, {"01-01-2020", "31-12-2020"}}, {2021, {"01-01-2021"}}, {1999, {}}, {0, {}}, {-5, {}}, {10000, {}}};
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.jaar);
        // The year is set before the filter is switched on. Switching it off again must bring back
        // all four flights, so that no case leaks into the next.
        dm->SetFilterJaar(g.jaar);
        dm->tbVluchten.SetFiltered(true);
        EXPECT_EQ(Column(dm->tbVluchten, "Vluchtdatum"), g.datums);
        dm->tbVluchten.SetFiltered(false);
        EXPECT_EQ(dm->tbVluchten.RecordCount(), 4);
    }
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// ---- The query -----------------------------------------------------------------------------

TEST_F(DataModuleFixture, TheResultsByPlacingAreThoseOfTheWholeKey) {
    Open({&dm->tbDuiven, &dm->tbVluchten, &dm->tbPrestatsD});
    // Two birds that differ in year only. A query matching on organ and ring alone would mix their
    // results.
    AddBird(dm->tbDuiven, 2020, "NL", "7");
    AddBird(dm->tbDuiven, 2021, "NL", "7");
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-05-2021"}, {"Vluchtcode", "A"}, {"Losplaats", "Arras"}, {"AantalDuiven(2)", "300"}});
    Put(dm->tbVluchten, {{"Vluchtdatum", "08-05-2021"}, {"Vluchtcode", "A"}, {"Losplaats", "Bourges"}});
    Dataset prest;
    prest.SetTableName("PRESTATS.DB");
    prest.Open();
    auto resultaat = [&](const char* jaar, const char* datum, const char* perc) {
        Put(prest, {{"DuifJaar", jaar}, {"DuifOrgan", "NL"}, {"DuifRing", "7"}, {"Vluchtdatum", datum}, {"Vluchtcode", "A"},
                    {"KlasseringsPerc", perc}});
    };
    resultaat("2020", "01-05-2021", "12,5");
    resultaat("2020", "08-05-2021", "40");
    resultaat("2021", "01-05-2021", "3");
    // Opened once, before the bird is chosen. The checks below rely on the query following
    // tbDuiven from then on.
    dm->qrPrestDuifKl.Open();
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "7"}));
    // The result with 40 is expected before the one with 12,5. Losplaats was filled in the flights
    // only, so the query has to fetch it from there.
    EXPECT_EQ(Column(dm->qrPrestDuifKl, "Losplaats"), QStringList({"Bourges", "Arras"}));
    dm->qrPrestDuifKl.Last();
    // The last row is Arras, and its 300 was likewise entered on the flight and not on the result.
    EXPECT_EQ(dm->qrPrestDuifKl.FieldByName("AantalDuiven(2)").AsInteger(), 300);
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "7"}));
    EXPECT_EQ(Column(dm->qrPrestDuifKl, "KlasseringsPerc"), QStringList({"3"}));
    EXPECT_EQ(dm->FindDataSource("dsPrestDuifKl")->DataSet(), &dm->qrPrestDuifKl);
}

// The results of a flight, those of a bird and the placing table show the
// fields of a result alike.
TEST_F(DataModuleFixture, EveryResultCursorShowsTheResultFieldsAlike) {
    Open({&dm->tbDuiven, &dm->tbVluchten, &dm->tbPrestats, &dm->tbPrestatsD, &dm->tbPresKlas});
    AddBird(dm->tbDuiven, 2020, "NL", "7");
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-05-2021"}, {"Vluchtcode", "A"}});
    // One set of values goes into the results table and into tbPresKlas, so that a difference in
    // the shown text can only come from the cursors.
    const std::initializer_list<std::pair<const char*, QString>> rij = {
        {"DuifJaar", "2020"},  {"DuifOrgan", "NL"},     {"DuifRing", "7"},      {"Vluchtdatum", "01-05-2021"},
        {"Vluchtcode", "A"},   {"Snelheid", "940,4836"}, {"KloktijdMin", "5"},   {"Prijs(2)", "7"},
        {"Punten(3)", "12,5"}, {"PuntenExtra(16)", "0"}};
    Dataset prest;
    prest.SetTableName("PRESTATS.DB");
    prest.Open();
    Put(prest, rij);
    Put(dm->tbPresKlas, rij);
    // tbPrestats follows the flight and tbPrestatsD the bird. Both masters must stand on the row
    // just written, or the details would be empty.
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2021, 5, 1), "A"}));
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "7"}));
    dm->tbPrestats.Refresh();
    dm->tbPrestatsD.Refresh();

    // 940.4836 to three decimals is 940.484; 12.5 to two is 12.50; a zero
    // of a "zero empty" format shows nothing; minutes take two digits.
    struct Geval {
        const char* veld;
        QString tekst;
    } gevallen[] = {{"Snelheid", "940,484"}, {"Punten(3)", "12,50"}, {"PuntenExtra(16)", ""},
                    {"KloktijdMin", "05"},   {"Prijs(2)", "7"}};
    // A count other than one stops the test here, before fields of a row that is not there are
    // compared.
    for (Dataset* ds : {&dm->tbPrestats, &dm->tbPrestatsD, &dm->tbPresKlas}) {
        ASSERT_EQ(ds->RecordCount(), 1) << ds->Name().toStdString();
        ds->First();
        for (const Geval& g : gevallen)
            EXPECT_EQ(ds->FieldByName(g.veld).DisplayText(), g.tekst) << ds->Name().toStdString() << ' ' << g.veld;
    }
}

// The English edition shows and prints the decimal point, every other
// edition the decimal comma; a number typed with the comma reads as it always
// did, and the files the system keeps are written with the comma in each.
TEST_F(DataModuleFixture, TheEditionChoosesTheSeparatorOfWhatIsShown) {
    // Puts the edition back on every way out of the test, an exception included. The edition is
    // shared by the whole program, and other tests here expect the decimal comma.
    struct Terug {
        ~Terug() { core::SetCurrentEdition(Edition::NL); }
    } terug;
    Open({&dm->tbVluchten, &dm->tbPrestats});
    Put(dm->tbVluchten, {{"Vluchtdatum", "01-05-2021"}, {"Vluchtcode", "A"}});
    Put(dm->tbPrestats, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "7"}, {"Snelheid", "940,4836"}});
    // The same field object is used for all editions, so the separator must be looked up each time
    // the text is made and not when the dataset is opened.
    db::Field& snelheid = dm->tbPrestats.FieldByName("Snelheid");
    const Edition edities[] = {Edition::None, Edition::NL, Edition::BE, Edition::BENL, Edition::BEFR, Edition::DE,
                               Edition::FR,   Edition::SP, Edition::EN, Edition::HU,   Edition::PL,   Edition::SK};
    for (Edition e : edities) {
        core::SetCurrentEdition(e);
        const QString s = e == Edition::EN ? "." : ",";
        SCOPED_TRACE(int(e));
        EXPECT_EQ(snelheid.DisplayText(), "940" + s + "484");
        EXPECT_EQ(text::FormatFloat("0.0000", 93.0789), "93" + s + "0789");
        EXPECT_EQ(text::FloatToStr(993.7703), "993" + s + "7703");
        // Grouping takes the other sign.
        EXPECT_EQ(text::FormatFloat("#,##0.0", 1234.5), "1" + QString(s == "." ? "," : ".") + "234" + s + "5");
        // Typed with the comma, or with the edition's separator: the same value.
        for (const QString& getypt : {QString("12,5"), "12" + s + "5"}) {
            double v = 0;
            EXPECT_TRUE(text::TryStrToFloat(getypt, &v));
            EXPECT_EQ(v, 12.5);
            dm->tbPrestats.Edit();
            dm->tbPrestats.FieldByName("Punten(1)").SetAsString(getypt);
            EXPECT_EQ(dm->tbPrestats.FieldByName("Punten(1)").AsFloat(), 12.5);
            // Drops the typed points, so that each round starts from the same stored row.
            dm->tbPrestats.Cancel();
        }
        // With the file settings passed along, the current edition has no say in the result.
        EXPECT_EQ(text::FormatFloat("0.000", 612.345, text::FileFormatSettings()), "612,345");
    }
}

// ---- Components by name, work tables -----------------------------------------------------

TEST_F(DataModuleFixture, ComponentsAreReachedByTheirNames) {
    EXPECT_EQ(dm->TableDatasets().size(), 46u);
    EXPECT_EQ(dm->DataSources().size(), 42u);
    // Datasets that have no data source. The name asked for is made by changing the prefix:
    // tbDiary4 becomes dsDiary4.
    for (const char* zonder : {"tbBestPres2", "tbConversie", "tbDiary4", "tbDiaryPg2", "tbDuifSel2"})
        EXPECT_EQ(dm->FindDataSource(QString(zonder).replace(0, 2, "ds")), nullptr) << zonder;
    EXPECT_EQ(dm->FindDataSource("dsDuiven")->DataSet(), &dm->tbDuiven);
    // A field is found by its dataset's name followed by the field name without its brackets, so
    // AantalDuiven(12) of tbVluchten is tbVluchtenAantalDuiven12.
    db::Field* f = dm->FindField("tbVluchtenAantalDuiven12");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FieldName(), "AantalDuiven(12)");
    EXPECT_EQ(&f->DataSet(), &dm->tbVluchten);
    EXPECT_EQ(dm->FindField("tbDuiven2DuifRing"), &dm->tbDuiven2.FieldByName("DuifRing"));
    EXPECT_EQ(dm->FindField("tbDuifCtrSelectie"), nullptr);
    EXPECT_EQ(dm->tbPlaatsen.FieldCount(), 4);
    EXPECT_EQ(dm->tbGeneratie.FindField("DuifcodeOK"), nullptr);
    // Making the module opens none of its tables, which is why the tests call Open for each
    // dataset they use.
    for (db::Dataset* ds : dm->TableDatasets()) EXPECT_FALSE(ds->Active()) << ds->Name().toStdString();
}

TEST_F(DataModuleFixture, AMissingWorkTableIsMadeWhenItIsFirstOpened) {
    // The fixture has already made this table, so it is removed first to bring about the missing
    // file.
    db::TableFile::Remove("", "Nakomel.db");
    dm->tbNakomel.Open();
    EXPECT_EQ(dm->tbNakomel.RecordCount(), 0);
    EXPECT_TRUE(db::TableFile::Exists(start.Path(), "Nakomel.db"));
    // The place list is no work table: a missing one fails.
    db::TableFile::Remove("", "Plaatsen.db");
    EXPECT_THROW(dm->tbPlaatsen.Open(), db::DbError);
}

// ---- Field rules: errors of datasets without a post-error rule reach the caller ----------

struct RegelGeval {
    const char* dataset;
    std::vector<std::pair<const char*, QString>> waarden;
    // Otherwise the code of the DbError that Post must raise.
    int code;  // 0: posted
};

class VeldRegels : public DataModuleFixture, public ::testing::WithParamInterface<RegelGeval> {};

// Here the error itself comes out of Post as a DbError with its code, and nothing is shown. The
// row stays in Insert state until it is cancelled, and the table must end up with one row for code
// 0 and none otherwise.
TEST_P(VeldRegels, AreCheckedBeforeThePost) {
    const auto& c = GetParam();
    Dataset& ds = *dm->FindDataset(c.dataset);
    ds.Open();
    ds.Insert();
    for (const auto& [veld, waarde] : c.waarden) ds.FieldByName(veld).SetAsString(waarde);
    try {
        ds.Post();
        // Reached only when Post succeeds, so a case that expects an error fails here instead of
        // passing unnoticed.
        EXPECT_EQ(c.code, 0) << "posted";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        EXPECT_EQ(ds.State(), db::DsState::Insert);
        ds.Cancel();
    }
    Dataset tabel;
    tabel.SetTableName(ds.TableName());
    tabel.Open();
    EXPECT_EQ(tabel.RecordCount(), c.code == 0 ? 1 : 0);
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// The key values that a result needs to be posted. Cases add the field under test to them, so that
// a refusal can only come from that field.
const std::pair<const char*, QString> kResultaat[] = {
    {"DuifJaar", "2021"}, {"DuifRing", "1"}, {"Vluchtdatum", "01-05-2021"}, {"Vluchtcode", "A"}};

// The limits are tested from both sides: 99999 birds pass and 100000 do not, a Prijs of 9999
// passes and 10000 does not, and PresPunten passes at 10 and fails at 11.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, VeldRegels,
    ::testing::Values(
        RegelGeval{"tbVluchten", {{"Vluchtcode", "A"}}, db::RequiredError},
        RegelGeval{"tbVluchten", {{"Vluchtdatum", "01-05-2021"}, {"AantalDuiven(12)", "100000"}}, db::MaxValueError},
        RegelGeval{"tbVluchten", {{"Vluchtdatum", "01-05-2021"}, {"AantalDuiven(1)", "-1"}}, db::MinValueError},
        RegelGeval{"tbVluchten", {{"Vluchtdatum", "01-05-2021"}, {"AantalDuiven(16)", "99999"}}, 0},
        RegelGeval{"tbKweekOpSl1", {{"Jaar", "2021"}, {"Baknr", "0101"}, {"Koppelnr", "1"}}, db::RequiredError},
        RegelGeval{"tbPrestats", {kResultaat[0], kResultaat[1], kResultaat[2], kResultaat[3], {"Prijs(3)", "10000"}}, db::MaxValueError},
        RegelGeval{"tbPrestats", {kResultaat[0], kResultaat[1], kResultaat[2], kResultaat[3], {"Punten(9)", "100000"}}, db::MaxValueError},
        RegelGeval{"tbPrestats", {kResultaat[0], kResultaat[1], kResultaat[2], kResultaat[3], {"PresPunten(16)", "11"}}, db::MaxValueError},
        RegelGeval{"tbPrestats",
                   {kResultaat[0], kResultaat[1], kResultaat[2], kResultaat[3], {"Prijs(3)", "9999"}, {"Punten(9)", "99999,99"},
                    {"PresPunten(16)", "10"}},
                   0},
        // Only the results screens' cursor carries the per-level ranges.
        RegelGeval{"tbPrest", {kResultaat[0], kResultaat[1], kResultaat[2], kResultaat[3], {"Prijs(3)", "10000"}}, 0}));
