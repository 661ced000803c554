/*
 * Checks the window that lists a bird's results, on real tables. The first test starts the whole
 * program on a prepared start folder and opens the window from the menu. The other tests share a
 * fixture that stores two birds and three results, then drive the form with clicks, focus moves
 * and edit texts. What the form does shows in two places: the number of rows its filters leave in
 * tbPrestatsD, and the dates it keeps in the row of tbEigenaar. The fixture destroys the form
 * before the base class tears down.
 */
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/VluchtenStart.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "pigeons/forms/DuivBestStart.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "testsupport/GridKolommen.h"
#include "testsupport/TempFolder.h"

namespace {

// A row of a table of the start folder, written before the program starts;
// the values are texts by field name.
void Schrijf(const char* tabel, std::initializer_list<std::pair<const char*, QString>> waarden) {
    db::Dataset ds;
    ds.SetTableName(QString::fromLatin1(tabel));
    ds.Open();
    // Insert starts a new row, the fields are filled while it is pending, and Post writes it.
    // Dates and numbers go in as text too.
    ds.Insert();
    for (const auto& [veld, waarde] : waarden) ds.FieldByName(veld).SetAsString(waarde);
    ds.Post();
}

// The loft's first bird has a result (flight A1 of 10-05-2026, placing 3 of
// 500). The program starts as a user starts it, opening its tables one
// after the other, and "Bladeren per duif" shows that bird with, below it,
// its result whole: what the result row holds and what its flight gives.
TEST(PrestatiesPerDuif, TheFirstBirdsResultShowsWholeWhenTheWindowOpens) {
    pigeons::RegistreerForms();
    flights::RegistreerVluchtenForms();
    // The scenario runs once per marker, an empty file in the start folder. Each pass has its own
    // temporary folder and fresh tables, so no rows carry over to the next one.
    for (const char* marker : {"NLD.9", "FR.9", "DEU.9", "HNG.9"}) {
        SCOPED_TRACE(marker);
        testsupport::TempFolder start;
        start.Write(marker, "");
        start.Write("Pluvak9.cfg", "");
        // The tables must exist in both places before Schrijf can open them, and the rows must be
        // in before StartVuda opens the same tables.
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        Schrijf("Duiven.db", {{"DuifJaar", "2024"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}});
        Schrijf("Vluchten.db", {{"Vluchtdatum", "10-05-2026"}, {"Vluchtcode", "A1"}, {"Losplaats", "Orleans"},
                                {"Afstand", "512"}, {"AantalDuiven(1)", "500"}});
        Schrijf("Prestats.db", {{"DuifJaar", "2024"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"},
                                {"Vluchtdatum", "10-05-2026"}, {"Vluchtcode", "A1"}, {"Prijs(1)", "3"}});
        ui::Script script;
        ASSERT_TRUE(core::StartVuda());
        // A spy records only what is emitted after it was made. wait() then runs the event loop
        // until the next paint signal and gives up after 5000 ms.
        QSignalSpy painted(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
        ASSERT_TRUE(painted.wait(5000));
        ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());

        QStringList cellen;
        // The handler has to be registered before the menu item is triggered. It plays the user's
        // part: it shows the dialog, lets the pending events run so that the grid fills, reads the
        // cells and returns the modal result.
        script.OnModal("fmPresDf2", [&](QDialog* d) {
            d->show();
            QApplication::processEvents();
            ui::DataGridModel& model = fmPresDf2->DBGrid2->Model();
            // With no row or more than one, the handler leaves early and cellen stays empty, so
            // the comparison after the trigger fails on an empty list.
            if (model.rowCount() != 1) return int(ui::mrCancel);
            for (const char* veld : {"Vluchtcode", "Losplaats", "Afstand", "Prijs(1)", "AantalDuiven(1)"}) {
                const auto& kolommen = model.Columns();
                // Columns are looked up by field name, so their order in the grid does not matter.
                // A missing column gives "?" at its place, and the failure text still shows the
                // other values.
                const auto k = std::find_if(kolommen.begin(), kolommen.end(), [&](const auto& c) { return c.field == veld; });
                cellen << (k == kolommen.end() ? QStringLiteral("?") : model.index(0, int(k - kolommen.begin())).data().toString());
            }
            d->hide();
            return int(ui::mrOk);
        });
        fmHoofdScherm->MenuItem("Perduif1")->trigger();
        // Index 2 is "Afstand". The size check keeps the index valid when the handler read
        // nothing. "512,000" becomes "512.000", so one expected list serves all four markers.
        if (cellen.size() > 2) cellen[2].replace(',', '.');  // the edition's decimal separator
        EXPECT_EQ(cellen, QStringList({"A1", "Orleans", "512.000", "3", "500"})) << cellen.join('|').toStdString();
        core::StopVuda();
    }
}

// Holds one bird with three results and one without any. SetUp creates the form but does not show
// it, so a test can choose the kind or the edition first.
struct PresDf2VormTest : VluchtenFixture {
    std::unique_ptr<TfmPresDf2> vorm;

    void SetUp() override {
        VluchtenFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbPrestatsD});
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}});
        AddBird(dm->tbDuiven, 2021, "NL", "1000001", "Blauwe");
        AddBird(dm->tbDuiven, 2021, "NL", "1000002", "Zonder");
        // The record counts in the tests follow from these rows: flight dates in 1999 and twice in
        // 2022, with nominated counts 3, 12 and empty.
        for (auto [datum, get] : {std::pair{"14-05-1999", "3"}, std::pair{"21-05-2022", "12"}, std::pair{"28-05-2022", ""}})
            Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000001"}, {"Vluchtdatum", datum},
                              {"Vluchtcode", "A"}, {"Getekende", get}, {"Prijs(1)", "4"}});
        // Bird 1000001 has to be the current one, because it owns the three results. They were
        // stored through tbPrest, so tbPrestatsD is refreshed to see them.
        ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "1000001"}));
        dm->tbPrestatsD.Refresh();
        vorm = std::make_unique<TfmPresDf2>();
    }
    void TearDown() override {
        // MaakRapport is static and would outlive the test. A lambda left in it would still refer
        // to a local counter that is gone.
        TfmPresDf2::MaakRapport = nullptr;
        vorm.reset();
        VluchtenFixture::TearDown();
    }
    // Refreshes the owner row first, so that the test compares what is stored and not what was
    // read earlier.
    QDate Opgeslagen(const char* veld) {
        dm->tbEigenaar.Refresh();
        return dm->tbEigenaar.FieldByName(veld).AsDate();
    }
    // Replaces a whole date the way a user passes through the group: the focus enters at the day,
    // the three texts are set, and the focus leaves for another edit. The window judges the date
    // on that exit, so the events are processed before the test looks at the outcome.
    void TypDatum(QLineEdit* dd, QLineEdit* mm, QLineEdit* jj, const char* d, const char* m, const char* j) {
        dd->setFocus();
        QApplication::processEvents();
        for (auto [e, t] : {std::pair{dd, d}, std::pair{mm, m}, std::pair{jj, j}}) {
            e->setText(QString::fromLatin1(t));
        }
        vorm->edAantalGetekenden->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(PresDf2VormTest, FirstUseStoresTheDefaultRangeAndFiltersOnIt) {
    vorm->SetModus(2);
    Toon(*vorm);
    Schermafdruk(*vorm, "PresDf2");
    EXPECT_EQ(vorm->windowTitle(), "Prestaties per duif");
    // SetUp puts no dates in the owner row. Showing the window has to fill in both ends of the
    // range and store them.
    EXPECT_EQ(Opgeslagen("PrestStartDatum"), QDate(1900, 1, 1));
    EXPECT_EQ(Opgeslagen("PrestEindDatum"), QDate(2000, 1, 1));
    EXPECT_EQ(vorm->edEndJJ->text(), "2000");
    EXPECT_EQ(vorm->edEndMM->text(), "1");
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 3);
    EXPECT_TRUE(vorm->bbGrafiek3->isEnabled());

    // Until this click the range is shown but not applied, so all three results count. From
    // 01-01-1900 to 01-01-2000 only the flight of 14-05-1999 remains.
    QTest::mouseClick(vorm->chkDatumSelectie, Qt::LeftButton);
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 1);

    // The nominated count: empty becomes "0" and shows nothing.
    QTest::mouseClick(vorm->chkGetekenden, Qt::LeftButton);
    EXPECT_EQ(vorm->edAantalGetekenden->text(), "0");
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 0);
    EXPECT_FALSE(vorm->bbGrafiek3->isEnabled());
    QTest::mouseClick(vorm->chkDatumSelectie, Qt::LeftButton);
    // The date filter is off again, so the count alone decides: 10 lets through the 3, and 20 lets
    // through the 3 and the 12. The result with an empty count passes neither.
    vorm->edAantalGetekenden->setText("10");
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 1);
    vorm->edAantalGetekenden->setText("20");
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 2);

    // A count that is no whole number is refused; the filter stays.
    script->Clear();
    vorm->edAantalGetekenden->setText("x");
    EXPECT_EQ(Meldingen().size(), 1u);
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 2);
    vorm->edAantalGetekenden->setText("20");

    // The filter stays on the view after the window closes.
    vorm->hide();
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 2);
}

// Titles and dates show whole: every column fits its title and its values.
TEST_F(PresDf2VormTest, ColumnsShowTheirTitlesAndDatesWhole) {
    vorm->SetModus(2);
    Toon(*vorm);
    // An empty grid would say nothing about the width of the values, so the three rows are
    // required first.
    ASSERT_EQ(vorm->DBGrid2->Model().rowCount(), 3);
    EXPECT_EQ(testsupport::AfgekapteKolommen(*vorm->DBGrid2), QStringList());
    EXPECT_EQ(testsupport::AfgekapteKolommen(*vorm->DBGrid1), QStringList());
}

TEST_F(PresDf2VormTest, DatePanelStoresAValidDateAndRestoresOnEmptyOrInvalid) {
    Toon(*vorm);
    // The end date moves from 2000 to 31-12-2022. With the start still at 01-01-1900, the filter
    // switched on next keeps all three results.
    TypDatum(vorm->edEndDD, vorm->edEndMM, vorm->edEndJJ, "31", "12", "2022");
    EXPECT_EQ(Opgeslagen("PrestEindDatum"), QDate(2022, 12, 31));
    QTest::mouseClick(vorm->chkDatumSelectie, Qt::LeftButton);
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 3);

    // Three empty edits do not erase the date: the stored one comes back into them, and the owner
    // row keeps it.
    TypDatum(vorm->edEndDD, vorm->edEndMM, vorm->edEndJJ, "", "", "");
    EXPECT_EQ(vorm->edEndDD->text() + vorm->edEndMM->text() + vorm->edEndJJ->text(), "31122022");
    EXPECT_EQ(Opgeslagen("PrestEindDatum"), QDate(2022, 12, 31));

    // 31 February does not exist. Unlike the empty date this gives a message, and the edits return
    // to the stored 01-01-1900.
    TypDatum(vorm->edStartDD, vorm->edStartMM, vorm->edStartJJ, "31", "02", "2020");
    EXPECT_TRUE(Meldingen().contains("Ongeldige datum"));
    EXPECT_EQ(vorm->edStartJJ->text(), "1900");
    EXPECT_EQ(Opgeslagen("PrestStartDatum"), QDate(1900, 1, 1));

    // The date filter is still on and follows the new start at once: the 1999 result drops out and
    // the two of 2022 stay.
    TypDatum(vorm->edStartDD, vorm->edStartMM, vorm->edStartJJ, "1", "1", "2022");
    EXPECT_EQ(Opgeslagen("PrestStartDatum"), QDate(2022, 1, 1));
    EXPECT_EQ(dm->tbPrestatsD.RecordCount(), 2);
}

TEST_F(PresDf2VormTest, KindSetsThePanelAndThirtySevenOnlyDrawsTheReport) {
    for (auto [kind, hoogte] : {std::pair{2, 103}, std::pair{3, 42}, std::pair{6, 42}, std::pair{37, 42}}) {
        vorm->SetModus(kind);
        EXPECT_EQ(vorm->Panel3->height(), hoogte) << kind;
    }
    int getekend = 0;
    // Counts the reports instead of drawing them. With kind 37 the window hides again by itself
    // after it is shown, so the test keeps the event loop running until it is no longer visible.
    TfmPresDf2::MaakRapport = [&] { ++getekend; };
    vorm->SetModus(37);
    Toon(*vorm);
    QTRY_VERIFY(!vorm->isVisible());
    EXPECT_EQ(getekend, 1);

    // This bird has no results. The window still closes itself, but the counter stays at 1 and a
    // message takes the place of the report.
    ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "1000002"}));
    Toon(*vorm);
    QTRY_VERIFY(!vorm->isVisible());
    EXPECT_EQ(getekend, 1);
    EXPECT_EQ(Meldingen(), QStringList({"Geen prestaties gevonden"}));
}

// The bird's results show their speed as the results of a flight do: three
// decimals (940.4836 rounds to 940.484), with the edition's separator.
TEST_F(PresDf2VormTest, SpeedsShowWithThreeDecimalsAndTheEditionsSeparator) {
    Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000001"}, {"Vluchtdatum", "04-06-2022"},
                      {"Vluchtcode", "B"}, {"Snelheid", "940,4836"}});
    dm->tbPrestatsD.Refresh();
    vorm->SetModus(2);
    Toon(*vorm);
    const auto& kolommen = vorm->DBGrid2->Model().Columns();
    const auto snelheid = std::find_if(kolommen.begin(), kolommen.end(), [](const auto& k) { return k.field == "Snelheid"; });
    ASSERT_NE(snelheid, kolommen.end());
    const int kolom = int(snelheid - kolommen.begin());
    // The edition changes while the same window stays open, so the cell text has to follow the
    // edition at the moment it is read. The rows are searched as a whole, because the test does
    // not depend on where the new result is sorted.
    for (auto [editie, scheiding] : {std::pair{Edition::NL, ','}, std::pair{Edition::EN, '.'}}) {
        core::SetCurrentEdition(editie);
        QStringList cellen;
        for (int r = 0; r < vorm->DBGrid2->Model().rowCount(); ++r)
            cellen << vorm->DBGrid2->Model().data(vorm->DBGrid2->Model().index(r, kolom), Qt::DisplayRole).toString();
        EXPECT_TRUE(cellen.contains(QStringLiteral("940") + QLatin1Char(scheiding) + QStringLiteral("484"))) << cellen.join('|').toStdString();
    }
}

TEST_F(PresDf2VormTest, ClickedLevelAndEditionColumn) {
    core::SetCurrentEdition(Edition::BEFR);
    // The edition changed after SetUp had built the form, so the columns are set again by hand.
    // The form need not be shown for this.
    vorm->ZetNiveauKolommen();
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[10].field, "PuntenExtra(1)");
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[10].title, "Coëff.");
    // Tabs count from 0 and the level fields from 1: tab 3 selects "Prijs(4)" and
    // "AantalDuiven(4)".
    vorm->tabNiveau->setCurrentIndex(3);
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[7].field, "Prijs(4)");
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[8].field, "AantalDuiven(4)");
}

}  // namespace
