// The WHZB windows on a small loft of season 2010: the ranking run with the
// fancier tab and its best-fancier block, the printed ranking and sheet, the
// per-pigeon overview and the season settings window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "competitions/forms/WHZB_Cat.h"
#include "competitions/forms/WHZB_Inst.h"
#include "competitions/forms/WHZB_du.h"
#include "competitions/tests/WhzbSeizoenFixture.h"
#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"

// Drives the three WHZB windows by simulated clicks and checks their tables, labels, messages,
// printed text and the saved season file. Each test gets fresh windows, reached through the global
// fmWHZB pointers, which the handlers for modal windows read as well. Berekend() brings the
// ranking window to its calculated state, and the tests on the ranking and on a bird's overview go
// on from there. A handler for a modal window has to be registered with the script before the
// click that opens it.
struct WhzbVormen : PrintVormen<WhzbSeizoen<FormFixture>> {
    void SetUp() override {
        // The base fixture stands before any window is made, and TearDown() goes the other way
        // round, so the windows never outlive what the base set up.
        PrintVormen<WhzbSeizoen<FormFixture>>::SetUp();
        fmWHZB_Instel = new TfmWHZB_Instel;
        fmWHZB_Duif = new TfmWHZB_Duif;
        fmWHZB_Cat = new TfmWHZB_Cat;
    }
    void TearDown() override {
        delete fmWHZB_Cat;
        fmWHZB_Cat = nullptr;
        delete fmWHZB_Duif;
        fmWHZB_Duif = nullptr;
        delete fmWHZB_Instel;
        fmWHZB_Instel = nullptr;
        PrintVormen<WhzbSeizoen<FormFixture>>::TearDown();
    }
    // The ranking window of 2010 with its levels chosen, calculated.
    TfmWHZB_Cat& Berekend() {
        TfmWHZB_Cat& f = *fmWHZB_Cat;
        f.SetModus(0);
        Toon(f);
        // The list starts at 2000, so index 10 is 2010 and index 0 the season 2000.
        f.cbVliegJaar->setCurrentIndex(10);
        // Four different indexes, so a mix-up between the level boxes can show in the totals. They
        // are set before the click because a change of level afterwards empties the table.
        f.cbVeldrinaxNiv->setCurrentIndex(0);
        f.cbAfdelingsNiv->setCurrentIndex(1);
        f.cbSectorNiv->setCurrentIndex(2);
        f.cbZLUNiv->setCurrentIndex(3);
        QTest::mouseClick(f.bbStartSelectie, Qt::LeftButton);
        // EXPECT rather than ASSERT: a fatal assertion does a bare return, which does not compile
        // in a function that returns a reference.
        EXPECT_EQ(Meldingen(), QStringList());
        return f;
    }
    // A cell without an item gives an empty text, so a missing value fails the comparison instead
    // of crashing the test.
    static QString Cel(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
};

TEST_F(WhzbVormen, TheRunEndsOnTheFancierTab) {
    TfmWHZB_Cat& f = Berekend();
    EXPECT_EQ(f.TabControl1->currentIndex(), 3);
    // Tab indexes count from 0, so this is category 9, whose name depends on the season.
    EXPECT_EQ(f.TabControl1->tabText(8), "Dagfond");
    // The cock (4500) above the hen (967 points + 150 km = 1117); the young bird enters no fancier category.
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    EXPECT_EQ(Cel(f.DBGrid1, 0, 0), "NL-08-1000001");
    EXPECT_EQ(Cel(f.DBGrid1, 0, 6), "4500");
    EXPECT_EQ(Cel(f.DBGrid1, 1, 0), "NL-08-1000002");
    EXPECT_EQ(Cel(f.DBGrid1, 1, 5), "150");
    EXPECT_EQ(Cel(f.DBGrid1, 1, 7), "-");
    // The best-fancier block: V14 carried two of the loft's birds; 2 x 0.2 = 0.4 counting birds, none with "+".
    EXPECT_TRUE(f.gbBesteLiefh->isVisible());
    EXPECT_EQ(f.edMaxIngekorfd->text(), "2");
    EXPECT_EQ(f.lbMaxVlu->text(), "V14");
    EXPECT_EQ(f.lbAantalTellen->text(), "0,4");
    EXPECT_EQ(f.lbTotaalPunten->text(), "0,00");
    Schermafdruk(f, "whzb_ranglijst");
    // Letters in the number: the message, and "0".
    f.edMaxIngekorfd->setText("1a");
    QTest::mouseClick(f.bbHerreken, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige waarde voor aantal duiven"}));
    EXPECT_EQ(f.edMaxIngekorfd->text(), "0");
    // The text is read as a number, so the leading zeros go: 7 x 0.2 = 1.4 counting birds, shown
    // with a decimal comma.
    f.edMaxIngekorfd->setText("007");
    QTest::mouseClick(f.bbHerreken, Qt::LeftButton);
    EXPECT_EQ(f.edMaxIngekorfd->text(), "7");
    EXPECT_EQ(f.lbAantalTellen->text(), "1,4");
}

TEST_F(WhzbVormen, OtherTabsAndAChangeOfLevel) {
    TfmWHZB_Cat& f = Berekend();
    f.TabControl1->setCurrentIndex(2);  // "Jonge duif"
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(Cel(f.DBGrid1, 0, 0), "NL-10-1000003");
    EXPECT_EQ(Cel(f.DBGrid1, 0, 6), "1071");
    EXPECT_FALSE(f.gbBesteLiefh->isVisible());
    // Another level throws the totals away.
    f.cbVeldrinaxNiv->setCurrentIndex(1);
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
    // This tab held two rows after the run; finding it empty shows that the totals of the other
    // categories are gone too, not just those of the open tab.
    f.TabControl1->setCurrentIndex(3);
    EXPECT_EQ(f.DBGrid1->rowCount(), 0);
}

TEST_F(WhzbVormen, TheRankingPrintsItsBirdsInOrder) {
    TfmWHZB_Cat& f = Berekend();
    const QString tekst = PrintNaarPdf(f.bbAfdrukken, "ranglijst");
    EXPECT_TRUE(tekst.contains("WHZB 2010") || tekst.contains("WHZB  2010")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("Categorie: Liefhebber"));
    const int eerste = tekst.indexOf("NL-08-1000001"), tweede = tekst.indexOf("NL-08-1000002");
    ASSERT_GE(eerste, 0);
    EXPECT_GT(tweede, eerste);
    // 4500 has to stand between the two ring numbers, so with the cock, and 1117 after the second
    // ring. A text that is not found gives -1 and fails, as eerste is at least 0 here.
    EXPECT_GT(tekst.indexOf("4500"), eerste);
    EXPECT_LT(tekst.indexOf("4500"), tweede);
    EXPECT_GT(tekst.indexOf("1117"), tweede);
}

TEST_F(WhzbVormen, TheOverviewOfABirdAndItsSheet) {
    TfmWHZB_Cat& f = Berekend();
    f.DBGrid1->selectRow(0);
    QString totaal, geslacht;
    // The click below returns only when the modal window has closed, so the handler picks up the
    // values while it is open and the checks follow later.
    script->OnModal("fmWHZB_Duif", [&](QDialog*) {
        // The category number is one above the tab index: the fancier tab is 3 and its total is
        // read at 4, the young bird's tab is 2 and its total is read at 3.
        totaal = fmWHZB_Duif->GetCel(4, 5);
        geslacht = fmWHZB_Duif->GetGeslacht();
        return int(ui::mrOk);
    });
    QTest::mouseClick(f.bbDuifOverzicht, Qt::LeftButton);
    EXPECT_EQ(totaal, "4500");
    EXPECT_EQ(geslacht, "M");
    TfmWHZB_Duif& d = *fmWHZB_Duif;
    EXPECT_EQ(d.DBGrid1->rowCount(), 3);
    EXPECT_EQ(d.edDuifRing->text(), "1000001");
    Toon(d);
    EXPECT_EQ(d.cbVliegJaar->currentText(), "2010");
    EXPECT_TRUE(d.cbZLUNiv->isVisible());
    EXPECT_FALSE(d.cbMidfondNiv->isVisible());
    Schermafdruk(d, "whzb_per_duif");
    // Another ring typed but not calculated: the sheet still prints the bird it shows.
    d.edDuifRing->setText("1000002");
    const QString blad = PrintNaarPdf(d.bbAfdrukken, "blad");
    EXPECT_TRUE(blad.contains("Ringnummer: NL-08-1000001")) << blad.toStdString();
    EXPECT_FALSE(blad.contains("1000002"));
    const int v14 = blad.indexOf("Quievrain"), e19 = blad.indexOf("Orleans"), a22 = blad.indexOf("Bergerac");
    EXPECT_LT(v14, e19);
    EXPECT_LT(e19, a22);
    EXPECT_GT(blad.indexOf("Totaal punten"), a22);
    EXPECT_TRUE(blad.contains("980,500"));
    EXPECT_TRUE(blad.contains("Veldrinax versie: 9.28"));
}

TEST_F(WhzbVormen, TheSheetCalculatesATypedBird) {
    TfmWHZB_Duif& d = *fmWHZB_Duif;
    d.SetModus(0);
    // Season index 10 and levels 0, 1, 2 and 3 match the choices in Berekend(), so the young bird
    // must reach the same 1071 as in the ranking.
    d.SetDuifEnNiveaus(10, 0, 1, 2, 3, 0, "NL", "2010", "1000003");
    Toon(d);
    QTest::mouseClick(d.bbStartSelectie, Qt::LeftButton);
    EXPECT_EQ(d.DBGrid1->rowCount(), 1);
    EXPECT_EQ(d.GetCel(3, 5), "1071");
    // No season chosen: said before anything is worked out.
    d.cbVliegJaar->setCurrentIndex(-1);
    QTest::mouseClick(d.bbStartSelectie, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Kies eerst een vliegjaar"}));
    d.cbVliegJaar->setCurrentIndex(10);
    d.edDuifRing->setText("");
    QTest::mouseClick(d.bbStartSelectie, Qt::LeftButton);
    // The list of messages keeps the earlier one, so the new message is the second, at index 1.
    // value() gives an empty text if it did not come.
    EXPECT_EQ(Meldingen().value(1), "Ongeldig ringnummer");
    // The refused ring number leaves the previous calculation standing.
    EXPECT_EQ(d.GetCel(3, 5), "1071");
}

TEST_F(WhzbVormen, TheSettingsWindowSavesTheSeasonsCodes) {
    TfmWHZB_Cat& f = *fmWHZB_Cat;
    f.SetModus(0);
    Toon(f);
    f.cbVliegJaar->setCurrentIndex(10);
    ASSERT_TRUE(f.bbInstellingen->isVisible());
    EXPECT_EQ(f.bbInstellingen->text(), "Instellingen 2010");
    QString label, code;
    script->OnModal("fmWHZB_Instel", [&](QDialog* d) {
        Schermafdruk(*d, "whzb_instellingen");
        label = fmWHZB_Instel->StringGrid1->item(0, 0)->text();
        code = fmWHZB_Instel->StringGrid1->item(0, 1)->text();
        // A ";" is not accepted in a flight code. The window stays open after the refusal, so the
        // same handler can correct the cell and save again.
        fmWHZB_Instel->StringGrid1->item(1, 1)->setText("M;1");
        QTest::mouseClick(fmWHZB_Instel->BitBtn1, Qt::LeftButton);  // refused
        fmWHZB_Instel->StringGrid1->item(1, 1)->setText("M18");
        fmWHZB_Instel->StringGrid1->item(0, 1)->setText("v20");
        // Column 0 holds the label and the codes start at column 1, so column 7 is a seventh code
        // where the label allows 6.
        fmWHZB_Instel->StringGrid1->item(0, 7)->setText("V99");  // beyond the limit of 6
        QTest::mouseClick(fmWHZB_Instel->BitBtn1, Qt::LeftButton);
        // Passes on the result that the save itself left in the dialog, rather than a fixed mrOk.
        return d->result();
    });
    QTest::mouseClick(f.bbInstellingen, Qt::LeftButton);
    EXPECT_EQ(label, "Beste vitesseduif (6)");
    EXPECT_EQ(code, "V14");
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige vluchtcode: M;1"}));
    QFile cfg(start.File("WHZB2010.CFG"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    // The first line shows three things: "v20" is stored in capitals in place of V14, the six
    // codes V20 and V15 to V19 follow each other without separators, and V99 is left out, with
    // blanks up to the line end.
    EXPECT_TRUE(cfg.readAll().startsWith("VITV20V15V16V17V18V19            \r\nMID"));
    // Seasons before 2004 have no settings; 2000 names category 9 "Fondduif".
    f.cbVliegJaar->setCurrentIndex(0);
    EXPECT_FALSE(f.bbInstellingen->isVisible());
    EXPECT_FALSE(f.cbAfdelingsNiv->isVisible());
}
