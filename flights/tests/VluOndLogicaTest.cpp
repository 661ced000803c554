/*
 * Checks the upkeep of flights together with the results that hang on them: looking up or starting
 * a flight, deleting it, renaming its code, searching by year and printing its notes. Flights and
 * results are tied together by date and code, so deleting or renaming a flight must reach its own
 * results and no others. VerwijderVlucht works on the flight under the cursor of tbVluchten, while
 * lookup and rename receive the key as arguments. The notes are tested on a recording canvas
 * without a database.
 */
#include <gtest/gtest.h>

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "flights/VluOndLogica.h"
#include "platform/db/Dataset.h"
#include "platform/print/RecordingCanvas.h"

using namespace flights;

namespace {

struct VluOndTest : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbVluchten, &dm->tbPrestats, &dm->tbPrest, &dm->tbEigenaar});
    }
    // Stores a flight and leaves tbVluchten on it, which the second deletion below relies on.
    void Vlucht(const char* datum, const char* code, const char* losplaats = "") {
        Put(dm->tbVluchten, {{"Vluchtdatum", datum}, {"Vluchtcode", code}, {"Losplaats", losplaats}});
    }
    // Stores a result by key only. The flight it names does not have to exist, so a test can add
    // results for a flight that was never stored.
    void Uitslag(const char* ring, const char* datum, const char* code) {
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", datum},
                          {"Vluchtcode", code}});
    }
    // Every result as "ring date code".
    QStringList Uitslagen() {
        // A separate dataset on the same file shows what is really stored, whatever cursor or
        // filter the fixture's own table has. The texts are sorted so the comparison does not
        // depend on the table's order.
        db::Dataset ds;
        ds.SetTableName(dm->tbPrest.FilePath());
        ds.Open();
        QStringList uit;
        for (ds.First(); !ds.Eof(); ds.Next())
            uit << ds.FieldByName("DuifRing").AsString() + ' ' + ds.FieldByName("Vluchtdatum").AsDate().toString("dd-MM-yyyy") +
                       ' ' + ds.FieldByName("Vluchtcode").AsString();
        uit.sort();
        return uit;
    }
    QStringList Vluchten() {
        QStringList uit;
        // Keeps the table's order of date, then code. The loop leaves the cursor past the last
        // flight, so a test that needs a particular flight must look it up again.
        dm->tbVluchten.Refresh();
        for (dm->tbVluchten.First(); !dm->tbVluchten.Eof(); dm->tbVluchten.Next())
            uit << dm->tbVluchten.FieldByName("Vluchtdatum").AsDate().toString("dd-MM-yyyy") + ' ' +
                       dm->tbVluchten.FieldByName("Vluchtcode").AsString();
        return uit;
    }
};

TEST_F(VluOndTest, KeyLookupEditsAnExistingFlightAndStartsANewOne) {
    Vlucht("14-05-2022", "A", "Orleans");
    Vlucht("21-05-2022", "A", "Blois");

    // A fresh new record without changes is dropped; the existing flight is edited.
    dm->tbVluchten.Insert();
    EXPECT_TRUE(ZoekOfStartVlucht(QDate(2022, 5, 14), "A"));
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Edit);
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Orleans");
    dm->tbVluchten.Cancel();

    // A new key after browsing to a stored flight starts a new one and leaves the stored one.
    dm->tbVluchten.First();
    // False with state Insert means a new flight was started. Had the lookup edited the current
    // record instead, the new key would have overwritten Orleans, which the later check would
    // show.
    EXPECT_FALSE(ZoekOfStartVlucht(QDate(2022, 6, 1), "B"));
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Insert);
    dm->tbVluchten.FieldByName("Losplaats").SetAsString("Tours");
    dm->tbVluchten.Post();
    EXPECT_EQ(Vluchten(), QStringList({"14-05-2022 A", "21-05-2022 A", "01-06-2022 B"}));
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Orleans");

    // An empty date starts nothing.
    EXPECT_FALSE(ZoekOfStartVlucht(QDate(), "C"));
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Browse);
    EXPECT_EQ(Vluchten().size(), 3);
}

TEST_F(VluOndTest, DeletingAFlightDeletesOnlyItsResults) {
    Vlucht("14-05-2022", "A");
    Vlucht("21-05-2022", "A");
    // With this many results, a loop that skipped a row after each deletion would leave some
    // behind.
    for (int i = 0; i < 500; ++i) Uitslag(qPrintable(QString::number(1000 + i)), "14-05-2022", "A");
    // One result shares the code and the other the date of the deleted flight; both must stay,
    // because only date and code together identify a flight.
    Uitslag("7", "21-05-2022", "A");
    Uitslag("8", "14-05-2022", "B");

    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    VerwijderVlucht();
    EXPECT_EQ(Vluchten(), QStringList({"21-05-2022 A"}));
    EXPECT_EQ(Uitslagen(), QStringList({"7 21-05-2022 A", "8 14-05-2022 B"}));

    // A flight without results: only the flight goes.
    Vlucht("28-05-2022", "X");
    // The current flight is the one just stored, so no lookup is needed; that it has no results
    // must not stop its deletion.
    VerwijderVlucht();
    EXPECT_EQ(Vluchten(), QStringList({"21-05-2022 A"}));
    EXPECT_EQ(Uitslagen().size(), 2);
}

TEST_F(VluOndTest, RenameChangesTheFlightAndOnlyItsResults) {
    Vlucht("14-05-2022", "A");
    Vlucht("21-05-2022", "A");
    Vlucht("14-05-2022", "C");
    Uitslag("1", "14-05-2022", "A");
    Uitslag("2", "14-05-2022", "A");
    Uitslag("3", "21-05-2022", "A");
    Uitslag("4", "14-05-2022", "C");
    // The refused renames below must leave the results exactly as they are here.
    const QStringList voor = Uitslagen();

    // An empty code and the unchanged code are both invalid. C is refused for another reason,
    // since that date already has a flight with it.
    EXPECT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "A", ""), HernoemUitkomst::OngeldigeCode);
    EXPECT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "A", "A"), HernoemUitkomst::OngeldigeCode);
    EXPECT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "A", "C"), HernoemUitkomst::CodeBestaat);
    EXPECT_EQ(Uitslagen(), voor);

    EXPECT_EQ(HernoemVluchtcode(QDate(2022, 5, 14), "A", "B"), HernoemUitkomst::Gelukt);
    // After the rename tbVluchten stands on the flight under its new code.
    EXPECT_EQ(dm->tbVluchten.FieldByName("Vluchtcode").AsString(), "B");
    EXPECT_EQ(Vluchten(), QStringList({"14-05-2022 B", "14-05-2022 C", "21-05-2022 A"}));
    // Results 1 and 2 follow their flight to code B. Result 3 has the same code on another date
    // and result 4 the same date with another code, so neither changes.
    EXPECT_EQ(Uitslagen(),
              QStringList({"1 14-05-2022 B", "2 14-05-2022 B", "3 21-05-2022 A", "4 14-05-2022 C"}));
}

TEST_F(VluOndTest, SearchListsFlightsAfterTheFirstOfJanuary) {
    Vlucht("01-01-2021", "A");
    Vlucht("02-01-2021", "A");
    Vlucht("31-12-2020", "A");
    dm->tbZoekVlu.Open();
    dm->tbZoekVlu.SetFilter(ZoekVluFilter(2021));
    dm->tbZoekVlu.SetFiltered(true);
    // The limit itself is excluded, so a flight on 1 January of the chosen year is not listed.
    EXPECT_EQ(Column(dm->tbZoekVlu, "Vluchtdatum"), QStringList({"02-01-2021"}));
    // An empty year becomes 1900. The filter has no upper end, so that year lists the stored
    // flights of 2020 and 2021 alike.
    EXPECT_EQ(ZoekJaarTekst(""), "1900");
    EXPECT_EQ(ZoekJaarTekst("2021  "), "2021");
    dm->tbZoekVlu.SetFilter(ZoekVluFilter(1900));
    EXPECT_EQ(dm->tbZoekVlu.RecordCount(), 3);
}

TEST(VluOndNotities, PrintsHeaderOnceAndLaterPagesFromRow7) {
    print::RecordingCanvas c;
    QStringList regels;
    // 62 lines are one more than the first page holds, so r62 is the single line on page 2.
    for (int i = 1; i <= 62; ++i) regels << "r" + QString::number(i);
    PrintNotities(c, "A Orleans 14-05-2022", regels);
    EXPECT_EQ(c.Pages(), 2);
    EXPECT_TRUE(c.Ended());
    ASSERT_NE(c.FindText("Notities van vlucht: A Orleans 14-05-2022", 1), nullptr);
    const print::Recorded* eerste = c.FindText("r1", 1);
    const print::Recorded* laatste = c.FindText("r62", 2);
    ASSERT_TRUE(eerste && laatste);
    // The page is divided into 290 units and a row takes 4. The first page starts its lines at
    // unit 32, below the header; later pages start one row higher, at unit 28.
    EXPECT_EQ(eerste->y1, int(32 * (c.PageHeight() / 290.0)));
    EXPECT_EQ(laatste->y1, int(28 * (c.PageHeight() / 290.0)));
    // One text on page 2 means the header was not repeated there.
    EXPECT_EQ(c.Texts(2).size(), 1);
}

TEST(VluOndNotities, PagesHold61ThenEach62Lines) {
    struct Geval { int regels; std::vector<int> paginas; };
    // No lines give no pages, and a full page does not open an empty one after it: 61 and 123
    // lines end exactly at a page end, while 62 and 124 put one line on a further page.
    for (const Geval& g : {Geval{0, {}}, Geval{61, {61}}, Geval{62, {61, 1}}, Geval{123, {61, 62}}, Geval{124, {61, 62, 1}}}) {
        QStringList regels;
        for (int i = 0; i < g.regels; ++i) regels << QString::number(i);
        std::vector<int> n;
        for (const QStringList& p : NotitiePaginas(regels)) n.push_back(int(p.size()));
        EXPECT_EQ(n, g.paginas) << g.regels;
    }
}

}  // namespace
