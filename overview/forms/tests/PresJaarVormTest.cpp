/*
 * Drives the year overview form, its search dialog, the chart and sheet previews and the family
 * results dialog through real widgets and a seeded season. The fixture creates the forms and sets
 * the global pointers through which the code under test reaches them. Modal dialogs are answered
 * by handlers queued on script before the click that opens them, and the messages shown are read
 * back with Meldingen. Printed output goes to a PDF file whose text is then searched, so the PDF
 * path must be set before printing starts.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "core/PrintSettings.h"
#include "core/Settings.h"
#include "core/forms/Gebruik.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/PrintVormFixture.h"
#include "core/tests/PrintTestSupport.h"
#include "core/forms/Preview.h"
#include "overview/forms/GrafInst.h"
#include "overview/forms/GrafiekTekenen.h"
#include "overview/forms/PresJaar.h"
#include "overview/forms/PrestatiesFamilie.h"
#include "overview/tests/OverzichtFixture.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/DBGrid.h"

namespace {

// Adds the year form and its search dialog to the print and season fixtures. Both are owned here,
// and the global pointers only refer to them.
struct PresJaarVorm : PrintVormen<OverzichtData<FormFixture>> {
    using Basis = PrintVormen<OverzichtData<FormFixture>>;
    std::unique_ptr<TfmPresJaaroverzicht> vorm;
    std::unique_ptr<TfmZoekInJaarPrest> zoek;

    // The preview, the search dialog and the season data must be in place before the form is shown
    // and the year typed, since typing loads the flights from that data.
    void SetUp() override {
        Basis::SetUp();
        fmPreview = new TfmPreview;
        zoek = std::make_unique<TfmZoekInJaarPrest>();
        fmZoekInJaarPrest = zoek.get();
        Seizoen();
        vorm = std::make_unique<TfmPresJaaroverzicht>();
        fmPresJaaroverzicht = vorm.get();
        Toon(*vorm);
        // Emptied first so that the four typed digits make up the whole text.
        vorm->edJaar->clear();
        Typ(vorm->edJaar, "2021");  // the fourth digit loads the flights
    }
    // The form goes first, while the dialogs and the database it refers to still exist; the base
    // fixture is torn down last.
    void TearDown() override {
        vorm.reset();
        fmPresJaaroverzicht = nullptr;
        fmZoekInJaarPrest = nullptr;
        zoek.reset();
        delete fmPreview;
        fmPreview = nullptr;
        Basis::TearDown();
    }

    // Marks A1, B2 and A3 as the double click does.
    void MarkeerDrie() {
        // DBGrid1DblClick takes no argument and works on the current row, so Locate has to move
        // there first. A failed ASSERT leaves only this helper, and the calling test carries on.
        db::Dataset& v = vorm->tbTmpVluchten;
        for (const char* code : {"A1", "B2", "A3"}) {
            ASSERT_TRUE(v.Locate("Vluchtcode", {QString::fromLatin1(code)}));
            vorm->DBGrid1DblClick();
        }
    }
    void Bouw() {
        MarkeerDrie();
        QTest::mouseClick(vorm->bbStartSelectie, Qt::LeftButton);
    }
};

TEST_F(PresJaarVorm, YearLoadsFlightsAndMarksAreCounted) {
    EXPECT_EQ(vorm->tbTmpVluchten.RecordCount(), 5);
    EXPECT_EQ(vorm->cbSelectie->count(), 5);  // "*", A, B, C, Z
    EXPECT_TRUE(vorm->bbStartSelectie->isEnabled());
    MarkeerDrie();
    EXPECT_EQ(vorm->lbStatus1->text(), "Aantal vluchten geselecteerd: 3");
    EXPECT_FALSE(vorm->bbZoeken->isEnabled());
    // Letters become the current year; a normalised year reloads.
    vorm->edJaar->setText("5");
    // Called directly because setText does not move the focus, so no leaving of the field would
    // trigger it. The season has no flights in 2005, hence the empty list.
    vorm->edJaarExit();
    EXPECT_EQ(vorm->edJaar->text(), "2005");
    EXPECT_EQ(vorm->tbTmpVluchten.RecordCount(), 0);
}

TEST_F(PresJaarVorm, StartWithoutMarksSaysNoFlights) {
    QTest::mouseClick(vorm->bbStartSelectie, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen vluchten geselecteerd!"}));
    // The refusal must come before any result table is opened, which also keeps printing disabled.
    EXPECT_FALSE(vorm->tbTmpLst.Active());
    EXPECT_FALSE(vorm->bbAfdrukken->isEnabled());
}

TEST_F(PresJaarVorm, BuildFillsGridAndLevelChangeEmptiesIt) {
    Bouw();
    ASSERT_TRUE(vorm->tbTmpLst.Active());
    EXPECT_EQ(vorm->tbTmpLst.RecordCount(), 3);
    EXPECT_EQ(vorm->DBGrid2->Model().Columns().size(), 6u);
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[1].title, "A1 01-05");
    EXPECT_EQ(vorm->lbStatus2->text(), "Aantal duiven: 3");
    EXPECT_TRUE(vorm->bbZoeken->isEnabled());
    EXPECT_TRUE(vorm->bbAfdrukken->isEnabled());
    Schermafdruk(*vorm, "jaaroverzicht");
    // Per pair rebuilds at once with the parents in front; the maximum drops.
    EXPECT_EQ(vorm->lbMaxVlu->text(), "15");
    QTest::mouseClick(vorm->cbPerKoppel, Qt::LeftButton);
    EXPECT_EQ(vorm->lbMaxVlu->text(), "12");
    EXPECT_EQ(vorm->DBGrid2->Model().Columns()[0].field, "Vader");
    EXPECT_TRUE(vorm->rgSortering->isEnabled());
    // A new level empties the grid until the next build.
    emit vorm->cbVeldrinaxNiv->activated(1);
    // The signal is emitted by hand because QComboBox sends activated only for a choice by the
    // user, not for setCurrentIndex.
    EXPECT_FALSE(vorm->tbTmpLst.Active());
    EXPECT_FALSE(vorm->bbZoeken->isEnabled());
    EXPECT_FALSE(vorm->bbAfdrukken->isEnabled());
    EXPECT_TRUE(Meldingen().isEmpty());
}

TEST_F(PresJaarVorm, ShortRingSearchAsksForNextAndEndsWithNotFound) {
    Bouw();  // ranking: 1000002, 1000001, 1000003
    // Runs one complete search: the dialog handler types the ring and returns OK, and each number
    // in antwoorden answers one "Zoek volgende?". The script is cleared first so that nothing from
    // the previous search is left in it.
    auto zoek = [this](const char* tekst, std::initializer_list<int> antwoorden) {
        script->Clear();
        script->OnModal("fmZoekInJaarPrest", [tekst](QDialog*) {
            fmZoekInJaarPrest->edVerkortRingnummer->setText(tekst);
            return int(ui::mrOk);
        });
        for (int a : antwoorden) script->Answer(a);
        QTest::mouseClick(vorm->bbZoeken, Qt::LeftButton);
        return Meldingen();
    };
    // No at the match: the grid stays there.
    EXPECT_EQ(zoek("1", {ui::mrNo}), QStringList({"Zoek volgende?"}));
    // The match is on the end of the ring: "1" passes the first row, 1000002, and stops at
    // 1000001. That is also why "0" finds nothing further on, although every ring contains zeros.
    EXPECT_EQ(vorm->tbTmpLst.FieldByName("DuifRing").AsString(), "1000001");
    // The choice between bird and parents is hidden while the table is not per pair.
    EXPECT_FALSE(fmZoekInJaarPrest->rgZoekenNaar->isVisibleTo(fmZoekInJaarPrest));
    // Yes past the only match, which is not the last row: "Niet gevonden".
    EXPECT_EQ(zoek("02", {ui::mrYes}), QStringList({"Zoek volgende?", "Niet gevonden"}));
    // After a failed continuation the grid stands on the last match again, not on the last row.
    EXPECT_EQ(vorm->tbTmpLst.FieldByName("DuifRing").AsString(), "1000002");
    // 1000003 has no record in the pigeon file: its row never matches.
    EXPECT_EQ(zoek("003", {}), QStringList({"Niet gevonden"}));
    // Nothing matches.
    EXPECT_EQ(zoek("0", {}), QStringList({"Niet gevonden"}));
    // Per pair, through the parents: only 1000001 has them.
    QTest::mouseClick(vorm->cbPerKoppel, Qt::LeftButton);
    // Scripted separately because this search must also set the choice to the parents. The digits
    // "002" fit both the bird 1000002 and the parent 0900002, so landing on 1000001 proves that
    // the parents were searched.
    script->Clear();
    script->OnModal("fmZoekInJaarPrest", [](QDialog*) {
        EXPECT_TRUE(fmZoekInJaarPrest->rgZoekenNaar->isVisibleTo(fmZoekInJaarPrest));
        fmZoekInJaarPrest->edVerkortRingnummer->setText("002");
        fmZoekInJaarPrest->rgZoekenNaar->SetItemIndex(1);
        return int(ui::mrOk);
    });
    script->Answer(ui::mrNo);
    QTest::mouseClick(vorm->bbZoeken, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Zoek volgende?"}));
    EXPECT_EQ(vorm->tbTmpLst.FieldByName("DuifRing").AsString(), "1000001");
}

TEST_F(PresJaarVorm, SearchDialogClosesOnTheThirdCharacter) {
    fmZoekInJaarPrest->SetOudersZoeken(true);
    fmZoekInJaarPrest->show();
    fmZoekInJaarPrest->activateWindow();
    // Focus arrives asynchronously after activateWindow, so the check is retried until it holds.
    QTRY_VERIFY(fmZoekInJaarPrest->edVerkortRingnummer->hasFocus());
    QTest::keyClicks(fmZoekInJaarPrest->edVerkortRingnummer, "12");
    EXPECT_TRUE(fmZoekInJaarPrest->isVisible());
    QTest::keyClicks(fmZoekInJaarPrest->edVerkortRingnummer, "3");
    EXPECT_FALSE(fmZoekInJaarPrest->isVisible());
    // The third character closes the dialog with the same result as the OK button, so the caller
    // need not tell them apart.
    EXPECT_EQ(fmZoekInJaarPrest->result(), int(ui::mrOk));
}

TEST_F(PresJaarVorm, TextFileEqualsGoldenAndPrintGoesToPdf) {
    Bouw();
    // ".txt" is added to a name typed without it.
    EXPECT_EQ(SlaTekstOp(vorm->bbAfdrukken, "lijst"), GoldenBytes("jaaroverzicht.txt"));
    EXPECT_EQ(Meldingen(), QStringList({"Gereed"}));
    const QString tekst = PrintNaarPdf(vorm->bbAfdrukken, "jaaroverzicht");
    EXPECT_TRUE(tekst.contains("Jaaroverzicht"));
    EXPECT_TRUE(tekst.contains("NL-20-1000002 V"));
    EXPECT_TRUE(tekst.contains("750,500"));
}

TEST_F(PresJaarVorm, PrintRefusesMoreFlightsThanTheFontAllows) {
    Bouw();
    vorm->cbLetterGrootte->setCurrentIndex(2);
    QTest::mouseClick(vorm->cbPerKoppel, Qt::LeftButton);  // font "8" per pair: 8 flights
    // 9 flights of one day.
    for (int i = 0; i < 6; ++i) Vlucht(kF3, QStringLiteral("Q%1").arg(i), "Extra", 100, 10);
    // Reloads the list so that the six new flights join the five of the season: 5 + 6 = 11, above
    // the limit of 8.
    vorm->edJaarExit();
    overview::SnelSelecteren(vorm->tbTmpVluchten, "*", true);  // 11 flights
    QTest::mouseClick(vorm->bbStartSelectie, Qt::LeftButton);
    // Drops what the build left behind, so that only the refusal is compared below.
    script->Clear();
    PrintDialoog(false);
    QTest::mouseClick(vorm->bbAfdrukken, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Aantal vluchten geselecteerd 11\n\nMaximum aantal voor afdrukken  8"}));
}

// Pages forward and back in the preview, then prints every page to PDF.
TEST_F(PresJaarVorm, ChartPreviewPagesAndPrints) {
    // 51 birds with a result in A1: two pages of the square chart.
    for (int i = 0; i < 48; ++i) {
        // The number is padded to keep the rings seven digits long: i = 7 gives 2000007 at place
        // 18. With the three birds of the season this makes 48 + 3 = 51.
        const QString ring = QStringLiteral("20000%1").arg(i, 2, 10, QChar('0'));
        Duif(2020, "NL", ring, "M");
        Resultaat(2020, "NL", ring, kF1, "A1", i + 11);
    }
    Bouw();
    ASSERT_TRUE(vorm->bbGrafiek2->isEnabled());
    QStringList gezien;
    int keer = 0;
    // Queues one handler for each opening of the preview, in this order. Each records which page
    // buttons are visible and returns its paging command as the dialog's result.
    for (int antwoord : {int(TfmPreview::mrVolgendeBlad), int(TfmPreview::mrVorigeBlad), int(TfmPreview::mrVolgendeBlad),
                         int(TfmPreview::mrAfdrukken)})
        script->OnModal("fmPreview", [&gezien, &keer, antwoord](QDialog*) {
            ++keer;
            gezien << QStringLiteral("%1%2").arg(fmPreview->bbVorigeBlad->isVisibleTo(fmPreview) ? "<" : "-",
                                                 fmPreview->bbVolgendeBlad->isVisibleTo(fmPreview) ? ">" : "-");
            EXPECT_EQ(fmPreview->Picture().size(), QSize(754, 1083));
            testsupport::Schermafdruk(fmPreview->Picture(), QStringLiteral("diagram%1").arg(keer));
            return antwoord;
        });
    const QString pdf = start.File("diagram.pdf");
    print::SystemPrinter().SetPdfFile(pdf);
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrOk); });
    QTest::mouseClick(vorm->bbGrafiek2, Qt::LeftButton);
    // Page 1 (only ">>"), page 2 (only "<<"), page 1 again, page 2 printed.
    EXPECT_EQ(gezien, QStringList({"->", "<-", "->", "<-"}));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString tekst = printtest::PdfText(pdf);
    EXPECT_TRUE(tekst.contains("1/2"));
    EXPECT_TRUE(tekst.contains("2/2"));
    // The preview is one shared window, so the paging buttons must be hidden again for its next
    // user.
    EXPECT_FALSE(fmPreview->bbVolgendeBlad->isVisibleTo(fmPreview));
}

TEST_F(PresJaarVorm, SheetOfTheRowWithItsDiaryLaneToPdf) {
    Bouw();
    // A local dialog stands in the global pointer, so that pointer has to be cleared before this
    // test returns.
    TfmGrafiekInstellingen inst;
    fmGrafiekInstellingen = &inst;
    // The item carries a visible label and a separate data value. It is appended last, so count()
    // - 1 selects it, and its label is looked for in the PDF.
    inst.cbCategorie[0]->addItem("Medicatie", "MEDICATIE");
    inst.cbCategorie[0]->setCurrentIndex(inst.cbCategorie[0]->count() - 1);
    script->OnModal("fmPreview", [](QDialog*) {
        // The sheet is landscape: the width and height of the chart page, swapped.
        EXPECT_EQ(fmPreview->Picture().size(), QSize(1083, 754));
        testsupport::Schermafdruk(fmPreview->Picture(), QStringLiteral("duifblad"));
        return int(TfmPreview::mrAfdrukken);
    });
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrOk); });
    const QString pdf = start.File("blad.pdf");
    print::SystemPrinter().SetPdfFile(pdf);
    QTest::mouseClick(vorm->bbGrafiek, Qt::LeftButton);
    // Cleared before the next ASSERT, which could otherwise leave the test with the pointer to a
    // destroyed dialog.
    fmGrafiekInstellingen = nullptr;
    ASSERT_TRUE(QFile::exists(pdf));
    const QString tekst = printtest::PdfText(pdf);
    // The build leaves the grid on the top of the ranking, so the sheet is that of 1000002.
    EXPECT_TRUE(tekst.contains("NL-20-1000002 V"));
    EXPECT_TRUE(tekst.contains("Medicatie"));
    EXPECT_TRUE(tekst.contains("Dagboek"));
}

TEST_F(PresJaarVorm, ResultsGraphOfTheBirdDrawsAndPrints) {
    // The drawing calls below are given no bird, so the current row is set first.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "1000001"}));
    QImage beeld;
    overview::TekenDuifGrafiek(beeld, 1);
    EXPECT_EQ(beeld.size(), QSize(816, 1172));
    // The pixel tested next lies two units inside the legend box: x = 12 * 754 / 196 = 46 and y =
    // 32 * 1083 / 290 = 119, both cut to whole pixels.
    testsupport::Schermafdruk(beeld, QStringLiteral("resultatengrafiek"));
    // The legend box of 1:100 at (10, 30) units is dark green.
    EXPECT_EQ(beeld.pixelColor(int(12 * 754 / 196.0), int(32 * 1083 / 290.0)), QColor(0, 125, 0));
    script->OnModal("fmPreview", [](QDialog*) { return int(TfmPreview::mrAfdrukken); });
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrOk); });
    const QString pdf = start.File("grafiek.pdf");
    print::SystemPrinter().SetPdfFile(pdf);
    overview::ToonDuifGrafiek(1);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(printtest::PdfText(pdf).contains("Prestaties per duif"));
}

TEST_F(PresJaarVorm, FamilyResultsOfTheWindowsBird) {
    Duif(2020, "NL", "1000020", "V", {}, "0900001", "0900002");  // a sister of 1000001
    Resultaat(2020, "NL", "1000020", kF1, "A1", 7);
    // The family dialog reads its bird from tbDuiven2, a separate dataset from tbDuiven, so this
    // one has to be opened and positioned.
    dm->tbDuiven2.Open();
    ASSERT_TRUE(dm->tbDuiven2.FindKey({2020, "NL", "1000001"}));
    TfmPrestatiesFamilie fam;
    // Typed before showing, because the first calculation runs in showEvent and would otherwise
    // fill in the owner's default. Place 7 of 100 is well within 1 in 4.
    fam.edMinPrijsVerh->setText("4");
    Toon(fam);
    EXPECT_EQ(fam.lbRingnummer->text(), "NL-20-1000001");
    const QStringList regels = fam.RichEdit1->toPlainText().split('\n');
    ASSERT_EQ(regels.size(), 5);
    EXPECT_TRUE(regels[4].contains("Zuster"));
    EXPECT_TRUE(regels[4].contains("   7/  100"));
    // Switches from the family to the bird itself, which replaces the whole text, heading
    // included.
    QTest::mouseClick(fam.bbDuifZelf, Qt::LeftButton);
    Schermafdruk(fam, "familie");
    EXPECT_TRUE(fam.RichEdit1->toPlainText().startsWith("*) Prestaties van duif NL-20-1000001"));
}

}  // namespace
