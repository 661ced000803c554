/*
 * Drives three report windows through their buttons: the best results of one bird, the search for
 * the best birds and the loft's top prizes. Each fixture lays out birds, flights and results in
 * the data module's tables and makes its window last; a test shows it, clicks, and compares the
 * grids, messages, text files and PDFs. Dialogs that would wait for a user are answered by the
 * script, so an answer has to be queued before the click that opens its dialog. The period and the
 * minimum distance come from the owner record and the level ticks from the settings form, which
 * are therefore set before a window is shown.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>

#include "core/forms/RadioGroup.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/ui/DBGrid.h"
#include "reports/forms/PrBstDf.h"
#include "reports/forms/PresBest.h"
#include "reports/forms/PresLfh.h"
#include "reports/forms/RapportVorm.h"
#include "reports/forms/tests/RapportVormFixture.h"

namespace {

// Reads one column from the top row down as the shown texts, so a single comparison checks both
// which rows are there and their order. An empty grid gives an empty list.
QStringList GridKolom(ui::DBGrid* grid, int kolom) {
    QStringList uit;
    for (int r = 0; r < grid->Model().rowCount(); ++r) uit << grid->Model().index(r, kolom).data().toString();
    return uit;
}

}  // namespace

// ---- Beste prestaties per duif ---------------------------------------------

struct PresBestVorm : RapportVormFixture {
    std::unique_ptr<TfmPresBeste> vorm;
    void SetUp() override {
        RapportVormFixture::SetUp();
        // The same bird and results as the logic tests' golden file.
        Duif(2020, "1234567", "Snelle", "M");
        // The second list of a flight holds pairs of level and number of birds, and that of a
        // result pairs of level and place. V01 thus has 30 birds at level 1 and 5 at level 2,
        // where this bird came 3rd and 1st.
        Vlucht(QDate(2021, 5, 1), "V01", "Quievrain", 150.5, {{1, 30}, {2, 5}});
        Vlucht(QDate(2021, 5, 8), "V02", "Pommeroeul", 99.5, {{1, 100}});
        Vlucht(QDate(2021, 5, 15), "V03", "Meaux", 300.25, {{1, 20}, {2, 20}});
        Resultaat(2020, "1234567", QDate(2021, 5, 1), "V01", {{1, 3}, {2, 1}}, {}, 0, 1100.5);
        Resultaat(2020, "1234567", QDate(2021, 5, 8), "V02", {{1, 1}}, {}, 1, 1000);
        Resultaat(2020, "1234567", QDate(2021, 5, 15), "V03", {{1, 1}, {2, 10}}, {}, 2, 1234.567);
        // With its 99.5 km V02 stays under this minimum. Its 1st of 100 would otherwise head the
        // list, which is why the tests expect just V03 and V01.
        Eigenaar("MinAfstand", "100");
        OpDuif(2020, "1234567");
        // Levels count from 1 and the check boxes from 0. Both levels are ticked before the window
        // exists, as the first list is made from these ticks.
        for (int n = 1; n <= 2; ++n) fmGebruiker->chkSelPresNiv[size_t(n - 1)]->setChecked(true);
        dm->tbBestPres.Open();
        vorm = std::make_unique<TfmPresBeste>();
    }
};

// With both levels ticked a flight ranks by its better level: V03 by 1 of 20 (95) and V01 by 3 of
// 30 (90). Without level 1 the order turns round, so the grid shows whether the list was really
// made again.
TEST_F(PresBestVorm, ShowsTheBestResultsAndRebuildsAfterTheSettings) {
    Toon(*vorm);
    Schermafdruk(*vorm, "fmPresBeste");
    EXPECT_EQ(vorm->lbRingnr->text(), "NL-20-1234567");
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"V03", "V01"}));
    // The settings closed with Cancel: level 1 was unticked meanwhile, so
    // V01 shows 1 of 5 (80) and V03 10 of 20 (50).
    script->OnModal("fmGebruiker", [](QDialog*) {
        // Runs in place of the user while the settings dialog is open. The button has to open it
        // on the page with the result settings, and the tick changed here counts although the
        // dialog ends with Cancel.
        EXPECT_EQ(fmGebruiker->PageControl1->currentWidget(), fmGebruiker->tsPrestatiegegevens);
        fmGebruiker->chkSelPresNiv[0]->setChecked(false);
        return int(ui::mrCancel);
    });
    QTest::mouseClick(vorm->bbInstellingen, Qt::LeftButton);
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"V01", "V03"}));
    // Both rows now carry the name of level 2, the only level still ticked.
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 9), QStringList({"Rayon", "Rayon"}));
    // Shown again: made anew from the ticks as they are.
    fmGebruiker->chkSelPresNiv[0]->setChecked(true);
    // Showing is what rebuilds the list, so the window is hidden first; the tick alone does not
    // change the rows.
    vorm->hide();
    Toon(*vorm);
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"V03", "V01"}));
}

TEST_F(PresBestVorm, SavesTheTextFileAndPrintsToPdf) {
    Toon(*vorm);
    EXPECT_EQ(SlaTekstOp(vorm->bbAfdrukken, "beste"), RapportFixture::GoldenBytes("beste_prestaties.txt"));
    EXPECT_TRUE(Meldingen().contains("Gereed"));
    const QString pdf = PrintNaarPdf(vorm->bbAfdrukken, "beste");
    EXPECT_TRUE(pdf.contains("Beste prestaties per duif")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Quievrain")) << pdf.toStdString();
    // Cancelling the print dialog does nothing.
    script->Clear();
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrCancel); });
    QTest::mouseClick(vorm->bbAfdrukken, Qt::LeftButton);
    // The one entry is the print dialog itself: no file dialog and no message came after it.
    EXPECT_EQ(script->Log().size(), 1u);
}

// ---- Zoeken beste duiven ----------------------------------------------------

struct PrBstDfVorm : RapportVormFixture {
    std::unique_ptr<TfmPrBstDf> vorm;
    void SetUp() override {
        RapportVormFixture::SetUp();
        // Open before the window is made, since the search fills this work table and the grid
        // shows it.
        dm->tbBestDuif.Open();
        Duif(2020, "1000001", "Adam", "M", {{5, "A"}});
        Duif(2020, "1000002", "Bella", "V");
        Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Vlieg"}});
        Put(dm->tbDuifCods, {{"DuifCode", "B"}, {"Omschrijving", "Kweek"}});
        Vlucht(QDate(2021, 5, 1), "V01", "Arras", 250, {{1, 200}, {2, 20}});
        Vlucht(QDate(2021, 5, 8), "V02", "Blois", 400, {{1, 100}, {2, 10}});
        // The last list holds points per level. Adam has 40.5 points over two flights, an average
        // of 20.25; Bella has 500 over one. V02 gives Adam no place, yet it counts as a flight
        // flown.
        Resultaat(2020, "1000001", QDate(2021, 5, 1), "V01", {{1, 10}}, {{1, 40.5}});
        Resultaat(2020, "1000001", QDate(2021, 5, 8), "V02", {});
        Resultaat(2020, "1000002", QDate(2021, 5, 8), "V02", {{1, 1}, {2, 1}}, {{1, 500}});
        vorm = std::make_unique<TfmPrBstDf>();
    }
    // Stores the period in the owner record. Call it before the window is shown, because the date
    // fields are filled from there.
    void Periode(const QString& van, const QString& tot) {
        Eigenaar("PrestStartDatum", van);
        Eigenaar("PrestEindDatum", tot);
    }
};

// No period is set here, so the window has to fill in 01-01-1900 to 01-01-2000 itself and write it
// to the owner record. The flights are from 2021, so a search with these defaults finds nothing
// and still ends normally.
TEST_F(PrBstDfVorm, FirstShowStoresTheDefaultPeriod) {
    Toon(*vorm);
    Schermafdruk(*vorm, "fmPrBstDf");
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestStartDatum").AsDate(), QDate(1900, 1, 1));
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestEindDatum").AsDate(), QDate(2000, 1, 1));
    EXPECT_EQ(vorm->edStartJJ->text(), "1900");
    EXPECT_EQ(vorm->edEndDD->text(), "1");
    EXPECT_EQ(vorm->edMinVluchten->text(), "1");
    EXPECT_EQ(vorm->edVluchtsoort->text(), "*");
    EXPECT_EQ(vorm->cbSelCo1->itemText(0), "* - Alle duifcodes");
    EXPECT_EQ(vorm->cbSelCo1->itemText(1), "A - Vlieg");
    // Nothing in 1900..2000.
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen duiven gevonden die voldoen"}));
    EXPECT_EQ(vorm->StatusBar1->currentMessage(), "Zoeken voltooid");
}

TEST_F(PrBstDfVorm, SearchSortAndKeepTheChoicesAcrossDialogs) {
    Periode("01-05-2021", "31-05-2021");
    Toon(*vorm);
    QTest::mouseClick(vorm->bbUitgebreid, Qt::LeftButton);
    EXPECT_TRUE(vorm->gbOverigeCriteria->isVisible());
    EXPECT_EQ(vorm->bbUitgebreid->text(), "Verkort <<");
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty());
    // Classification: Bella 99, Adam (95 + 0) / 2.
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"Bella", "Adam"}));
    // Points without searching again: Bella 500, Adam 20.25 -- then prize %.
    vorm->gbSortering->Item(2)->click();
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"Bella", "Adam"}));
    // Both sort orders put Bella first, so the rows alone cannot show that the click worked; the
    // index in use does.
    EXPECT_EQ(dm->tbBestDuif.IndexName(), "OpPunten");
    // Level 2 and code A chosen stay chosen after the print dialog.
    vorm->cbNiv->setCurrentIndex(1);
    vorm->cbSelCo1->setCurrentIndex(1);
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrCancel); });
    QTest::mouseClick(vorm->bbAfdrukken, Qt::LeftButton);
    vorm->hide();
    Toon(*vorm);
    // The choices have to survive both the cancelled print dialog and the hiding and showing of
    // the window. The search below relies on them, as it does not set them again.
    EXPECT_EQ(vorm->cbNiv->currentIndex(), 1);
    EXPECT_EQ(vorm->cbSelCo1->currentText(), "A - Vlieg");
    // Level 2 with code A: only Adam carries A; his two flights count
    // without a prize.
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 1), QStringList({"Adam"}));
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 3), QStringList({"2"}));
}

TEST_F(PrBstDfVorm, BadCriteriaAreRefusedBeforeTheWalk) {
    Periode("01-05-2021", "31-05-2021");
    Toon(*vorm);
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    // Two rows from a good search are the starting point. Without them the later count could not
    // tell a refused search from one that had already emptied the work table.
    ASSERT_EQ(dm->tbBestDuif.RecordCount(), 2);
    QTest::mouseClick(vorm->bbUitgebreid, Qt::LeftButton);
    vorm->chkGetekenden->setChecked(true);
    vorm->edAantalGetekenden->clear();
    script->Clear();
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldig aantal getekenden"}));
    dm->tbBestDuif.Refresh();
    // Still the two old rows: the empty number was refused before the work table was touched.
    EXPECT_EQ(dm->tbBestDuif.RecordCount(), 2);
    EXPECT_FALSE(dm->tbPrest.ControlsDisabled());
    EXPECT_TRUE(dm->dsBestDuif.Enabled());
    EXPECT_TRUE(dm->dsVluchten.Enabled());

    // A search that fails in the table layer (the work table is gone):
    // the error is shown and every cursor, source and control is back.
    dm->tbBestDuif.Close();
    ASSERT_TRUE(QFile::remove(start.File("BestDuif.db")));
    // The bad criterion is switched off again; otherwise the search would stop at that check and
    // never reach the table.
    vorm->chkGetekenden->setChecked(false);
    script->Clear();
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    EXPECT_EQ(Meldingen().size(), 1);
    EXPECT_FALSE(dm->tbPrest.ControlsDisabled());
    EXPECT_FALSE(dm->tbPrest.Filtered());
    EXPECT_TRUE(dm->dsBestDuif.Enabled());
    EXPECT_TRUE(dm->dsVluchten.Enabled());
    // Qt returns null here when no override cursor is set, so a wait cursor left behind by the
    // failed search would show up.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Sorted on points, Bella (500) stands above Adam (20.25). The text file and the PDF have to keep
// that order, and the pedigree button has to cope with a row whose bird is gone.
TEST_F(PrBstDfVorm, PrintFollowsTheShownOrderAndPedigreeOfARemovedBird) {
    Periode("01-05-2021", "31-05-2021");
    Toon(*vorm);
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    vorm->gbSortering->Item(2)->click();
    const QByteArray tekst = SlaTekstOp(vorm->bbAfdrukken, "duiven");
    // The lines end in CR LF, so splitting on the line feed leaves a "\r" at the end of each, as
    // the expected title line shows.
    const QList<QByteArray> regels = tekst.split('\n');
    ASSERT_GE(regels.size(), 10);
    EXPECT_EQ(regels[1], "van 01-05-2021 t/m 31-05-2021  Vluchtsoort: *  Afdeling\r");
    EXPECT_TRUE(regels[8].startsWith("NL-20-1000002    Bella")) << regels[8].toStdString();
    EXPECT_TRUE(regels[9].startsWith("NL-20-1000001    Adam")) << regels[9].toStdString();
    const QString pdf = PrintNaarPdf(vorm->bbAfdrukken, "duiven");
    EXPECT_TRUE(pdf.contains("Beste duiven")) << pdf.toStdString();
    EXPECT_LT(pdf.indexOf("Bella"), pdf.indexOf("Adam"));

    // The first row's bird removed from the pigeon table.
    dm->tbBestDuif.First();
    // The row in the work table stays when its bird goes from the pigeon table. The pedigree
    // button then has to look the bird up, fail and say so.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "1000002"}));
    dm->tbDuiven.Delete();
    script->Clear();
    QTest::mouseClick(vorm->bbStamboom, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Duif niet gevonden"}));
}

// ---- Kopprijzen hok -------------------------------------------------------------

struct PresLfhVorm : RapportVormFixture {
    std::unique_ptr<TfmPresLiefhebberOverzicht> vorm;
    void SetUp() override {
        RapportVormFixture::SetUp();
        Duif(2020, "1000001", "Adam", "M", {}, "0900001", "0900002");
        Duif(2020, "1000002", "Bella", "V");
        Vlucht(QDate(2021, 5, 1), "V01", "Arras", 250, {{1, 200}}, "ZW");
        Vlucht(QDate(2021, 5, 8), "V02", "Blois", 400, {{1, 100}}, "NNO");
        // Three places in the period: one 1st prize (Adam in V02) and two 4th prizes (Adam in V01,
        // Bella in V02). The counts 1 and 2 in the tests follow from these.
        Resultaat(2020, "1000001", QDate(2021, 5, 1), "V01", {{1, 4}});
        Resultaat(2020, "1000001", QDate(2021, 5, 8), "V02", {{1, 1}});
        Resultaat(2020, "1000002", QDate(2021, 5, 8), "V02", {{1, 4}});
        Eigenaar("PrestStartDatum", "01-05-2021");
        Eigenaar("PrestEindDatum", "31-05-2021");
        vorm = std::make_unique<TfmPresLiefhebberOverzicht>();
    }
};

TEST_F(PresLfhVorm, CountsAndTheGridShowsOnePlace) {
    Toon(*vorm);
    // There is nothing to print until a selection has been made, so the button starts disabled.
    EXPECT_FALSE(vorm->bbAfdrukken->isEnabled());
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    Schermafdruk(*vorm, "fmPresLiefhebberOverzicht");
    EXPECT_TRUE(vorm->bbAfdrukken->isEnabled());
    EXPECT_EQ(vorm->StringGrid1->item(0, 1)->text(), "Aantal prijzen");
    EXPECT_EQ(vorm->StringGrid1->item(1, 0)->text(), "Prijs 1");
    EXPECT_EQ(vorm->StringGrid1->item(10, 0)->text(), "Prijs10");
    EXPECT_EQ(vorm->StringGrid1->item(1, 1)->text(), "          1");
    EXPECT_EQ(vorm->StringGrid1->item(4, 1)->text(), "          2");
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 3), QStringList({"Adam"}));
    // Row "Prijs 4" of the count grid: tab "Prijs 4" and its two rows.
    vorm->StringGrid1SelectCell(4);
    // Row 0 of the count grid is its heading and the tabs count from 0, so row 4 belongs to tab 3.
    EXPECT_EQ(vorm->TabControl1->currentIndex(), 3);
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 3), QStringList({"Adam", "Bella"}));
    const QByteArray tekst = SlaTekstOp(vorm->bbAfdrukken, "kop");
    EXPECT_TRUE(tekst.startsWith("Kopprijzen hok  Prijs 4\r\nvan 01-05-2021 t/m 31-05-2021    Afdeling\r\n")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("NL-20-1000001    M Adam             NL-19-0900001    NL-19-0900002    Arras")) << tekst.toStdString();
    const QString pdf = PrintNaarPdf(vorm->bbAfdrukken, "kop");
    EXPECT_TRUE(pdf.contains("Kopprijzen hok")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Bella")) << pdf.toStdString();
    // Tab "Prijs 1" again.
    vorm->TabControl1->setCurrentIndex(0);
    // The handler is called directly with the new tab, after which the grid has to be back at the
    // single 1st prize.
    vorm->TabControl1Change(0);
    EXPECT_EQ(GridKolom(vorm->DBGrid1, 3), QStringList({"Adam"}));
}

TEST_F(PresLfhVorm, ResultsPaneFollowsTheCurrentRow) {
    std::vector<QString> getekend;
    TfmPresLiefhebberOverzicht::TekenGrafiek = [&](QImage&, int) {
        getekend.push_back(dm->tbDuiven.FieldByName("Duifnaam").AsString());
    };
    // Clears the hook when the test ends, also when an ASSERT leaves it early. The hook refers to
    // a local list and would otherwise outlive it.
    struct Los {
        ~Los() { TfmPresLiefhebberOverzicht::TekenGrafiek = nullptr; }
    } los;
    Toon(*vorm);
    vorm->rgExtraDisplay->SetItemIndex(2);
    QTest::mouseClick(vorm->bbSelecteer, Qt::LeftButton);
    vorm->StringGrid1SelectCell(4);
    ASSERT_FALSE(getekend.empty());
    EXPECT_EQ(getekend.back(), "Adam");
    // Moves the table and not the grid: the pane has to follow the cursor itself, whatever moved
    // it.
    vorm->tbTempKopPrijs.Next();
    EXPECT_EQ(getekend.back(), "Bella");
}

TEST_F(PresLfhVorm, DatePanelWritesAChangedDateAndRestoresAnEmptyOne) {
    Toon(*vorm);
    auto* van = vorm->pnStartDatum;
    EXPECT_EQ(van->dd->text(), "1");
    // Binnen and Verlaten stand for entering and leaving the panel. A typed date is checked and
    // stored on leaving, so setting the texts alone writes nothing.
    van->Binnen();
    van->dd->setText("2");
    van->Verlaten();
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestStartDatum").AsDate(), QDate(2021, 5, 2));
    van->Binnen();
    van->dd->clear();
    van->mm->clear();
    van->jj->clear();
    van->Verlaten();
    // Three empty fields are not taken as a date: the stored 02-05-2021 comes back, without a
    // change to the owner record.
    EXPECT_EQ(van->dd->text(), "2");
    EXPECT_EQ(van->Tekst(), "02-05-2021");
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("PrestStartDatum").AsDate(), QDate(2021, 5, 2));
    // An impossible date: the message, the stored date back, nothing written.
    van->Binnen();
    van->dd->setText("31");
    van->mm->setText("2");
    van->Verlaten();
    EXPECT_TRUE(Meldingen().contains("Ongeldige datum"));
    EXPECT_EQ(van->Tekst(), "02-05-2021");
}
