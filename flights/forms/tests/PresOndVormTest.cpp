/*
 * Drives the window in which the result of one bird on one flight is entered. A typed ring is
 * looked up when the focus leaves the ring group: tbPrestats then goes to Edit on a result that
 * exists or to Insert for a new one, and the save button writes it. The tests therefore type, move
 * the focus, process events, and only then compare the state, the pending fields and the stored
 * rows in tbPrest. The flight has to be current before the form is made. The last test covers the
 * separate window that calculates ace points.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "flights/forms/PresOnd.h"
#include "flights/forms/PresOndAspunkte.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"

namespace {

struct PresOndVormTest : VluchtenFixture {
    std::unique_ptr<TfmPresOnd> vorm;

    // The order matters: the edition is set before the form is built, the flight is made current,
    // and tbPrestats is refreshed to hold its results before the window is shown. The one result
    // stored here carries the remark "bekend", by which a test can recognise it.
    void Maak(Edition e) {
        core::SetCurrentEdition(e);
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}, {"AantalDuiven(1)", "40"}});
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1111111"},
                          {"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}, {"Opmerking", "bekend"}});
        ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
        dm->tbPrestats.Refresh();
        vorm = std::make_unique<TfmPresOnd>();
        Toon(*vorm);
    }
    void TearDown() override {
        vorm.reset();
        VluchtenFixture::TearDown();
    }
    // As a user tabs into the ring group: the focus first, then the texts typed over.
    void TypRing(const char* organ, const char* jaar, const char* ring) {
        vorm->edDuifOrgan->setFocus();
        QApplication::processEvents();
        for (QLineEdit* e : {vorm->edDuifOrgan, vorm->edDuifJaar, vorm->edDuifRing}) e->clear();
        Typ(vorm->edDuifOrgan, organ);
        Typ(vorm->edDuifJaar, jaar);
        Typ(vorm->edDuifRing, ring);
        // Leaving the ring group for the speed edit is what makes the window look up the ring. The
        // events must be processed before the state of tbPrestats tells anything.
        vorm->edSnelheid->setFocus();
        QApplication::processEvents();
    }
    // Reads the current row of tbPrestats, including values that are typed but not yet saved.
    QString Veld(const char* naam) { return dm->tbPrestats.FieldByName(naam).AsString(); }
};

TEST_F(PresOndVormTest, RingFindsOrStartsTheResultOfTheFlight) {
    Maak(Edition::NL);
    EXPECT_EQ(vorm->edVluchtDD->text(), "14");
    // The message follows the number of results of the flight: "1" now, "2" after the second one
    // is saved at the end.
    EXPECT_EQ(vorm->StatusBar1->currentMessage(), "1");
    Schermafdruk(*vorm, "fmPresOnd");

    // The year "21" is completed to "2021" and the ring matches the stored result. The remark
    // proves that the existing row is being edited and not a new one.
    TypRing("NL", "21", "1111111");
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Edit);
    EXPECT_EQ(Veld("Opmerking"), "bekend");
    EXPECT_EQ(vorm->edDuifJaar->text(), "2021");

    // No result of this bird exists on the flight, so a new one is started and the typed ring
    // stays in its edit.
    TypRing("NL", "2021", "2222222");
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Insert);
    EXPECT_EQ(vorm->edDuifRing->text(), "2222222");
    // Hours run from 0 to 23, so 24 is stored as 0. The minutes "07" are stored as 7. Both fields
    // are checked after the focus has left them.
    Typ(vorm->dbeKlokuur, "24");
    Typ(vorm->dbeKlokmin, "07");
    vorm->edSnelheid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Veld("KloktijdUur"), "0");
    EXPECT_EQ(Veld("KloktijdMin"), "7");
    vorm->bbOpslaan->click();
    EXPECT_EQ(dm->tbPrest.RecordCount(), 2);
    EXPECT_EQ(vorm->StatusBar1->currentMessage(), "2");
}

// The clock fields show two digits ("00") also while their result is
// edited: found by its ring, and after a value out of range became 0.
TEST_F(PresOndVormTest, ClockTimesKeepTheirTwoDigitsWhileTheResultIsEdited) {
    Maak(Edition::NL);
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "3333333"}, {"Vluchtdatum", "14-05-2022"},
                      {"Vluchtcode", "A"}, {"KloktijdUur", "7"}, {"KloktijdMin", "9"}, {"KloktijdSec", "0"}});
    // The row holds 7, 9 and 0 while the edits show "07", "09" and "00": the leading zero belongs
    // to the display and not to the stored value.
    TypRing("NL", "2021", "3333333");
    ASSERT_EQ(dm->tbPrestats.State(), db::DsState::Edit);
    ASSERT_EQ(Veld("KloktijdMin"), "9");
    EXPECT_EQ(vorm->dbeKlokuur->text(), "07");
    EXPECT_EQ(vorm->dbeKlokmin->text(), "09");
    EXPECT_EQ(vorm->dbeKloksec->text(), "00");
    Schermafdruk(*vorm, "fmPresOnd-kloktijd");

    // Typed over, as a user does: the focus moves on at two characters.
    vorm->dbeKlokuur->setFocus();
    // With the old text selected, the two keys replace it. They are sent as key strokes because
    // the jump to the minutes depends on typing.
    vorm->dbeKlokuur->selectAll();
    QTest::keyClicks(vorm->dbeKlokuur, "24");
    QApplication::processEvents();
    EXPECT_TRUE(vorm->dbeKlokmin->hasFocus());
    EXPECT_EQ(Veld("KloktijdUur"), "0");
    EXPECT_EQ(vorm->dbeKlokuur->text(), "00");
    vorm->bbOpslaan->click();
    EXPECT_EQ(vorm->dbeKlokuur->text(), "00");
    EXPECT_EQ(vorm->dbeKlokmin->text(), "09");
}

// "+" and then a new ring, as a user types it: the empty row goes, the
// typed ring stays in the edits and starts that bird's result; what is
// typed next goes into it, and the result the window showed before is
// left as it was. In every edition.
struct PresOndToevoegenTest : PresOndVormTest, testing::WithParamInterface<Edition> {};

TEST_P(PresOndToevoegenTest, ANewRingAfterAddStartsItsOwnResultAndLeavesTheShownOneAlone) {
    core::SetCurrentEdition(GetParam());
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}});
    Put(dm->tbVluchten, {{"Vluchtdatum", "10-05-2025"}, {"Vluchtcode", "01"}, {"AantalDuiven(1)", "500"}});
    Put(dm->tbPrest, {{"DuifJaar", "2022"}, {"DuifOrgan", "06543"}, {"DuifRing", "1234"}, {"Vluchtdatum", "10-05-2025"},
                      {"Vluchtcode", "01"}, {"Prijs(1)", "5"}});
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2025, 5, 10), "01"}));
    dm->tbPrestats.Refresh();
    vorm = std::make_unique<TfmPresOnd>();
    Toon(*vorm);
    // The old result must really be on show before the add button is pressed, otherwise the check
    // that it stays untouched would prove nothing.
    ASSERT_EQ(vorm->edDuifRing->text(), "1234");

    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    EXPECT_EQ(vorm->edDuifOrgan->text() + vorm->edDuifJaar->text() + vorm->edDuifRing->text(), "");
    Typ(vorm->edDuifOrgan, "06543");
    Typ(vorm->edDuifJaar, "2025");
    Typ(vorm->edDuifRing, "101");
    // The click takes the focus out of the ring group, which must start the new result before a
    // prize is typed. Otherwise the 7 and the speed would have no row of their own.
    QTest::mouseClick(vorm->dbePrijs[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(vorm->edDuifOrgan->text(), "06543");
    EXPECT_EQ(vorm->edDuifJaar->text(), "2025");
    EXPECT_EQ(vorm->edDuifRing->text(), "101");
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Insert);
    EXPECT_EQ(Veld("DuifRing"), "101");

    Typ(vorm->dbePrijs[0], "7");
    Typ(vorm->edSnelheid, "1234");
    QTest::mouseClick(vorm->bbOpslaan, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join("|").toStdString();

    db::Dataset& alle = dm->tbPrest;
    alle.Refresh();
    EXPECT_EQ(alle.RecordCount(), 2);
    // The key is year, organ, ring, flight date and code. Had the typing gone into the row shown
    // before, its prize would be 7 instead of 5 and its speed would no longer be null.
    ASSERT_TRUE(alle.FindKey({2022, "06543", "1234", QDate(2025, 5, 10), "01"}));
    EXPECT_EQ(alle.FieldByName("Prijs(1)").AsInteger(), 5);
    EXPECT_TRUE(alle.FieldByName("Snelheid").IsNull());
    ASSERT_TRUE(alle.FindKey({2025, "06543", "101", QDate(2025, 5, 10), "01"}));
    EXPECT_EQ(alle.FieldByName("Prijs(1)").AsInteger(), 7);
    EXPECT_DOUBLE_EQ(alle.FieldByName("Snelheid").AsFloat(), 1234.0);
}

// Gives each run a readable name. The enum's number is the index, so the array has to keep the
// order of Edition and needs an entry for every value that is passed in.
std::string EditieNaam(const testing::TestParamInfo<Edition>& info) {
    static const char* const namen[] = {"None", "NL", "BE", "BENL", "BEFR", "DE", "FR", "SP", "EN", "HU", "PL", "SK"};
    return namen[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Edities, PresOndToevoegenTest,
                         testing::Values(Edition::NL, Edition::BE, Edition::BENL, Edition::BEFR, Edition::DE, Edition::FR,
                                         Edition::SP, Edition::EN, Edition::HU, Edition::PL, Edition::SK),
                         EditieNaam);

TEST_F(PresOndVormTest, UnknownFlightIsRefused) {
    Maak(Edition::NL);
    for (QLineEdit* e : {vorm->edVluchtDD, vorm->edVluchtMM, vorm->edVluchtJJ, vorm->meVluchtcode}) e->clear();
    Typ(vorm->edVluchtDD, "15");
    Typ(vorm->edVluchtMM, "05");
    Typ(vorm->edVluchtJJ, "2022");
    Typ(vorm->meVluchtcode, "A");
    // Leaving the flight group starts the lookup. There is no flight on 15-05-2022, so a message
    // appears, the edits return to the 14th, and no flight is added.
    vorm->edDuifOrgan->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Meldingen(), QStringList({"Vlucht niet gevonden"}));
    EXPECT_EQ(vorm->edVluchtDD->text(), "14");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 1);
}

TEST_F(PresOndVormTest, BelgianPrizeExitGivesTheCoefficient) {
    Maak(Edition::BENL);
    TypRing("NL", "2021", "1111111");
    // Prize 3 among the flight's 40 birds gives 3 / 40 x 100 = 7.5. It is calculated when the
    // focus leaves the prize field, and this edition's points edit is bound to "PuntenExtra(1)".
    Typ(vorm->dbePrijs[0], "3");
    vorm->dbePunten[0]->setFocus();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(dm->tbPrestats.FieldByName("PuntenExtra(1)").AsFloat(), 7.5);
    EXPECT_EQ(vorm->dbePresPunten[0]->Link().DataField(), "PuntenExtra(1)");
}

TEST_F(PresOndVormTest, DeleteAsksWithTheRing) {
    Maak(Edition::NL);
    dm->tbPrestats.First();
    // The answer has to be ready before the click, because the question is asked while the click
    // is handled. Its caption shows the year 2021 as "21".
    script->Answer(ui::mrYes);
    vorm->bbVerwijderen->click();
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Prestatie verwijderen?");
    EXPECT_EQ(script->Messages()[0].caption, "Prestatie: NL-21-1111111");
    EXPECT_EQ(dm->tbPrest.RecordCount(), 0);
}

TEST_F(PresOndVormTest, PigeonSearchTakesTheChosenBird) {
    Maak(Edition::NL);
    Open({&dm->tbZoekRing, &dm->tbDuifCods, &dm->tbDuiven, &dm->tbDuifCtr});
    AddBird(dm->tbDuiven, 2020, "NL", "3333333");
    auto zoek = std::make_unique<TfmZoekRing>();
    // The global pointer only borrows the form that the unique_ptr owns. It is set back to nullptr
    // at the end so that it does not point to a destroyed form.
    fmZoekRing = zoek.get();
    // Stands in for the user's choice: it moves tbZoekRing to the bird and confirms. The window
    // takes the ring from that row, and since this bird has no result on the flight, a new one is
    // started.
    script->OnModal("fmZoekRing", [&](QDialog*) {
        dm->tbZoekRing.Refresh();
        EXPECT_TRUE(dm->tbZoekRing.FindKey({2020, "NL", "3333333"}));
        return int(ui::mrOk);
    });
    vorm->bbZoekRing->click();
    EXPECT_EQ(dm->tbPrestats.State(), db::DsState::Insert);
    EXPECT_EQ(vorm->edDuifRing->text(), "3333333");
    EXPECT_EQ(Veld("DuifRing"), "3333333");
    EXPECT_EQ(Veld("Vluchtcode"), "A");

    // Nothing listed.
    dm->tbZoekRing.SetFilter(db::Filter::Eq("DuifRing", "0"));
    dm->tbZoekRing.SetFiltered(true);
    script->OnModal("fmZoekRing", [](QDialog*) { return int(ui::mrOk); });
    vorm->bbZoekRing->click();
    EXPECT_EQ(Meldingen().last(), "Geen duiven gevonden");
    fmZoekRing = nullptr;
}

TEST_F(PresOndVormTest, AcePointsOfAllResultsReportCompletion) {
    Maak(Edition::DE);
    vorm->close();
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "2"}, {"Vluchtdatum", "14-05-2022"},
                      {"Vluchtcode", "A"}, {"Prijs(1)", "3"}});
    TfmBerekenenAspunkte f;
    Toon(f);
    f.bbStartBerekenen->click();
    EXPECT_EQ(Meldingen(), QStringList({"Berechnen Aspunkte vollendet"}));
    EXPECT_EQ(f.Label1->text(), "A   14-05-2022   ");
    // The exact value is 85.714..., and the narrow tolerance demands that it is stored rounded to
    // two decimals.
    ASSERT_TRUE(dm->tbPrest.FindKey({2021, "NL", "2", QDate(2022, 5, 14), "A"}));
    // 40 birds: 14 prizes; place 3 gets 100 - 2 x 100 / 14.
    EXPECT_NEAR(dm->tbPrest.FieldByName("Punten(1)").AsFloat(), 85.71, 1e-9);
    EXPECT_EQ(f.result(), int(ui::mrOk));
}

}  // namespace
