/*
 * Checks the window that lists flights with the results of the chosen one. The year edit filters
 * tbVluchten, and moving through the flights changes the results below. These come from tbPrestats
 * in ring order or from tbPresKlas in placing order, and the order buttons switch the lower grid
 * between the two sources. The tests steer the datasets directly and read the outcome from the
 * grids. Maak stores the data and builds the form, and each test shows it after any further
 * preparation.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "core/Hulpfuncties.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresVlu2.h"
#include "flights/forms/VluOndZoek.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {

struct PresVlu2VormTest : VluchtenFixture {
    std::unique_ptr<TfmPresVlu2> vorm;

    // Two flights fall in 2022 and one in 1998, which explains the record counts under the year
    // filter. Ring 1000002 is stored before 1000001 and has prizes at two levels, so ring order
    // and placing order differ.
    void Maak(Edition e = Edition::NL) {
        core::SetCurrentEdition(e);
        Open({&dm->tbDuiven});
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}, {"PrestNiv2", "Prov"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "14-05-2022"}, {"Vluchtcode", "A"}, {"Losplaats", "Nijvel"},
                             {"AantalDuiven(1)", "100"}, {"AantalDuiven(2)", "400"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "21-05-2022"}, {"Vluchtcode", "A"}, {"Losplaats", "Quievrain"},
                             {"AantalDuiven(1)", "50"}});
        Put(dm->tbVluchten, {{"Vluchtdatum", "01-06-1998"}, {"Vluchtcode", "B"}, {"Losplaats", "Peronne"}});
        Uitslag("1000002", "14-05-2022", "20", "10");
        Uitslag("1000001", "14-05-2022", "5", "");
        Uitslag("1000003", "21-05-2022", "1", "");
        vorm = std::make_unique<TfmPresVlu2>();
    }
    void Uitslag(const char* ring, const char* datum, const char* prijs1, const char* prijs2) {
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", datum},
                          {"Vluchtcode", "A"}, {"Prijs(1)", prijs1}, {"Prijs(2)", prijs2}, {"KloktijdDatum", datum}});
    }
    void TearDown() override {
        vorm.reset();
        VluchtenFixture::TearDown();
    }
    // setText does not emit editingFinished, so the signal is sent by hand to make the window act
    // on the year.
    void Jaar(const QString& tekst) {
        vorm->edJaar->setText(tekst);
        emit vorm->edJaar->editingFinished();
    }
    QString Kop(ui::DBGrid* g, int kolom) { return g->Model().headerData(kolom, Qt::Horizontal, Qt::DisplayRole).toString(); }
};

TEST_F(PresVlu2VormTest, YearEditFiltersFlightsEmptyShowsAll) {
    Maak();
    Toon(*vorm);
    Schermafdruk(*vorm, "PresVlu2");
    EXPECT_EQ(vorm->windowTitle(), "Prestaties per vlucht");
    EXPECT_EQ(vorm->tabNiveau->tabText(1), "Prov");
    // Two digits are completed to the nearest fitting century: "22" becomes 2022 and "98" becomes
    // 1998. Text that is no year is replaced by the current year, and an empty edit lifts the
    // filter, so all three flights show.
    Jaar("22");
    EXPECT_EQ(vorm->edJaar->text(), "2022");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 2);
    Jaar("98");
    EXPECT_EQ(vorm->edJaar->text(), "1998");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 1);
    Jaar("xy");
    EXPECT_EQ(vorm->edJaar->text(), core::GetHuidigJaar());
    Jaar("");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 3);
    Jaar("2022");
    QTest::mouseClick(vorm->bbJaarEerder, Qt::LeftButton);
    EXPECT_EQ(vorm->edJaar->text(), "2021");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 0);
    vorm->hide();
    // tbVluchten is shared through dm, so the year filter must not remain after the window is
    // hidden.
    EXPECT_FALSE(dm->tbVluchten.Filtered());
}

TEST_F(PresVlu2VormTest, PlacingOrderFollowsTheLevelAndTheFlight) {
    Maak();
    Toon(*vorm);
    Jaar("2022");
    dm->tbVluchten.First();
    EXPECT_EQ(vorm->DBGrid2->Model().DataSource(), &dm->dsPrestats);
    EXPECT_EQ(Kop(vorm->DBGrid2, 0).trimmed(), "");

    vorm->rbKlassering->setChecked(true);
    EXPECT_EQ(vorm->DBGrid2->Model().DataSource(), &dm->dsPresKlas);
    EXPECT_EQ(Kop(vorm->DBGrid2, 0), "Nr.");
    // 1000001: 5 of 100 = 5 %; 1000002: 10 of 400 at level 2 = 2.5 %.
    EXPECT_EQ(Column(dm->tbPresKlas, "DuifRing"), QStringList({"1000002", "1000001"}));
    Schermafdruk(*vorm, "PresVlu2Klassering");

    // Tab 1 is the second level. Both grids have to change together: the prizes below and the
    // number of birds above.
    vorm->tabNiveau->setCurrentIndex(1);
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[7].field, "Prijs(2)");
    EXPECT_EQ(vorm->DBGrid1->Model().Columns()[8].field, "AantalDuiven(2)");

    // Another flight rebuilds the table while the window is open.
    dm->tbVluchten.Next();
    EXPECT_EQ(Column(dm->tbPresKlas, "DuifRing"), QStringList({"1000003"}));
}

TEST_F(PresVlu2VormTest, DoubleClickInPlacingOrderOpensThatBirdsResult) {
    Maak();
    fmPresOnd = new TfmPresOnd;
    Toon(*vorm);
    Jaar("2022");
    dm->tbVluchten.First();
    vorm->rbKlassering->setChecked(true);
    dm->tbPresKlas.Last();  // 1000001, while tbPrestats stands on its first row
    // Makes sure that the two tables stand on different birds once tbPresKlas goes to its first
    // row. Only then does the double click show that the window looks up the bird of the placing
    // row.
    ASSERT_EQ(dm->tbPrestats.FieldByName("DuifRing").AsString(), "1000001");
    dm->tbPresKlas.First();  // 1000002
    QString ring;
    // The ring is read while the result window would be open, which is the moment its current row
    // matters.
    script->OnModal("fmPresOnd", [&](QDialog*) {
        ring = dm->tbPrestats.FieldByName("DuifRing").AsString();
        return int(ui::mrCancel);
    });
    emit vorm->DBGrid2->RecordDoubleClicked();
    EXPECT_EQ(ring, "1000002");
    delete fmPresOnd;
    fmPresOnd = nullptr;
}

TEST_F(PresVlu2VormTest, FlightSearchSetsTheYearAndMovesToTheFlight) {
    Maak();
    fmZoekVlu = new TfmZoekVlu;
    Toon(*vorm);
    Jaar("2022");
    // The flight found is from 1998, outside the year filter of 2022. The window has to change the
    // year first, or the flight could not become current in tbVluchten.
    script->OnModal("fmZoekVlu", [this](QDialog*) {
        dm->tbZoekVlu.Refresh();
        EXPECT_TRUE(dm->tbZoekVlu.Locate("Vluchtcode", {"B"}));
        return int(ui::mrOk);
    });
    QTest::mouseClick(vorm->btZoekVlu, Qt::LeftButton);
    EXPECT_EQ(vorm->edJaar->text(), "1998");
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Peronne");
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 1);

    // Cancelled: nothing changes.
    script->OnModal("fmZoekVlu", [](QDialog*) { return int(ui::mrCancel); });
    QTest::mouseClick(vorm->btZoekVlu, Qt::LeftButton);
    EXPECT_EQ(vorm->edJaar->text(), "1998");
    EXPECT_TRUE(Meldingen().isEmpty());
    delete fmZoekVlu;
    fmZoekVlu = nullptr;
}

TEST_F(PresVlu2VormTest, PedigreeOfABirdNotInThePigeonFile) {
    Maak();
    Toon(*vorm);
    Jaar("2022");
    dm->tbVluchten.First();
    // Maak opens tbDuiven but adds no birds, so the bird of the current result cannot be found
    // there.
    QTest::mouseClick(vorm->bbStamboom, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Duif niet gevonden"}));
}

TEST_F(PresVlu2VormTest, LevelColumnByEdition) {
    struct Geval {
        Edition editie;
        const char* veld;
        const char* titel;
    } gevallen[] = {{Edition::NL, "PresPunten(1)", "Prestatie punten"},
                    {Edition::BENL, "PuntenExtra(1)", "Coëff."},
                    {Edition::FR, "PuntenExtra(1)", "Prestatie punten"}};
    // The edition is set before each form is built, so every case starts with fresh columns. FR
    // shares its field with BENL but its title with NL, which is why field and title are checked
    // apart.
    for (const Geval& g : gevallen) {
        core::SetCurrentEdition(g.editie);
        TfmPresVlu2 v;
        v.ZetNiveauKolommen();
        EXPECT_EQ(v.DBGrid2->Model().Columns()[9].field, g.veld);
        EXPECT_EQ(Kop(v.DBGrid2, 9), g.titel);
    }
}

// The placing table shows its fields as the flight's results do, and the
// chosen flight stays highlighted when the order switches.
TEST_F(PresVlu2VormTest, PlacingOrderShowsTheFieldsAsTheResultsDoAndKeepsTheFlight) {
    Maak();
    Toon(*vorm);
    Jaar("2022");
    dm->tbVluchten.First();
    ASSERT_TRUE(dm->tbPrest.FindKey({2021, "NL", "1000002", QDate(2022, 5, 14), "A"}));
    // The values are changed through tbPrest, so tbPrestats has to be refreshed before its grid
    // can show them.
    dm->tbPrest.Edit();
    dm->tbPrest.FieldByName("Snelheid").SetAsFloat(1500.1);
    dm->tbPrest.FieldByName("Punten(1)").SetAsFloat(12.5);
    dm->tbPrest.Post();
    dm->tbPrestats.Refresh();
    // Going forward and back makes the first flight current by real moves, so the highlight has
    // had to follow before it is checked.
    dm->tbVluchten.Next();  // the second flight of 2022 is chosen
    dm->tbVluchten.Prior();
    ASSERT_EQ(dm->tbVluchten.CurrentPos(), 0);
    // Reads a cell of the current row from whichever dataset feeds the grid at that moment, so the
    // same call serves both orders.
    auto cel = [this](int kolom) {
        db::Dataset& ds = *vorm->DBGrid2->Model().DataSource()->DataSet();
        const int rij = ds.CurrentPos();
        return vorm->DBGrid2->Model().data(vorm->DBGrid2->Model().index(rij, kolom), Qt::DisplayRole).toString();
    };
    auto hoogtepunt = [this] { return vorm->DBGrid1->selectionModel()->currentIndex().row(); };
    QApplication::processEvents();
    ASSERT_TRUE(dm->tbPrestats.Locate("DuifRing", {"1000002"}));
    // "###0.000" of 1500.1 and "####0.00" of 12.5, with the decimal comma.
    const QStringList ringOrde = {cel(4), cel(8)};
    EXPECT_EQ(ringOrde, QStringList({"1500,100", "12,50"}));
    EXPECT_EQ(hoogtepunt(), 0);

    vorm->rbKlassering->setChecked(true);
    QApplication::processEvents();
    ASSERT_TRUE(dm->tbPresKlas.Locate("DuifRing", {"1000002"}));
    // Speed and points have to read the same in both orders, at the same column numbers:
    // "1500,100" and "12,50".
    EXPECT_EQ(QStringList({cel(4), cel(8)}), ringOrde);
    EXPECT_EQ(hoogtepunt(), 0);
    vorm->rbRingnummer->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(hoogtepunt(), 0);
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Nijvel");
}

}  // namespace
