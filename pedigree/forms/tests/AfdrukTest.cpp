#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "core/forms/RadioGroup.h"
#include "pedigree/Stafdruk.h"
#include "pedigree/forms/SchermStamStart.h"
#include "pedigree/forms/tests/AfdrukFixture.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/Notities.h"
#include "platform/print/RecordingCanvas.h"

namespace {

struct AfdrukTest : AfdrukFixture {
    // Opens the screen on a bird as the pigeon file window does.
    TFrmSchermStam& Scherm(int jaar, const QString& ring) {
        Op(jaar, ring);
        FrmSchermStam->SetMode(TFrmSchermStam::Modus::Gewoon);
        FrmSchermStam->show();
        return *FrmSchermStam;
    }
    void Layout(QRadioButton* knop) { knop->click(); }
};

// "Afdrukken" in the print menu prints one page through the print dialog
// into a PDF file, in every layout: the page holds the bird's ring, its
// parents' rings and the owner block.
TEST_F(AfdrukTest, EveryLayoutPrintsOnePdfPageWithRingsAndOwner) {
    Familie();
    Op(2020, "1000001");
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Notities").SetAsString("Notitie onderaan");
    dm->tbDuiven.Post();
    fmNotities = new TfmNotities;
    TFmPrintStOptions& o = *FmPrintStOptions;
    const std::pair<QRadioButton*, const char*> layouts[] = {
        {o.rbHalfBladNotities, "halfblad_notities"}, {o.rbVerticaal, "verticaal"}, {o.rbGen3, "gen3"},
        {o.rbGen4, "gen4"}, {o.rbGen4Extra, "gen4extra"}, {o.rbGen5, "gen5"}, {o.rbGen6, "gen6"}, {o.rbGen7, "gen7"}};
    TFrmSchermStam& s = Scherm(2020, "1000001");
    for (const auto& [knop, naam] : layouts) {
        Layout(knop);
        const QString pdf = PdfBestand(naam);
        KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
        PrintDialoog();
        s.BBPrint->click();
        ASSERT_TRUE(QFile::exists(pdf)) << naam;
        if (testsupport::SchermafdrukGevraagd())
            QFile::copy(pdf, qEnvironmentVariable("VUDA_SCHERMAFDRUK") + "/stamkaart_" + naam + ".pdf");
        EXPECT_EQ(printtest::PdfPages(pdf), 1) << naam;
        // The text as one line, blanks between words made single.
        const QString tekst = printtest::PdfText(pdf).simplified();
        for (const char* deel : {"1000001", "1000002", "1000003", "Jan Hokker", "Duivenstraat 12", "1234 AB Hokdorp"})
            EXPECT_TRUE(tekst.contains(deel)) << naam << ": " << deel << "\n" << tekst.toStdString();
        // Only the half page with notes shows the subject's notes, below the tree.
        EXPECT_EQ(tekst.contains("Notitie onderaan"), knop == o.rbHalfBladNotities) << naam;
        EXPECT_EQ(o.GetAfdrukKeuze(), 20);
    }
    EXPECT_EQ(print::SystemPrinter().GetOrientation(), print::Orientation::Portrait);
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "1000001");
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    s.close();
    delete fmNotities;
    fmNotities = nullptr;
}

// "Afdrukvoorbeeld": the preview shows the page with its save, print and
// notes buttons; printing from it asks the print dialog (font only) first
// and draws the page anew on the printer; "Opslaan als ..." saves the
// previewed picture; closing the preview does nothing.
TEST_F(AfdrukTest, PreviewPrintsAfterThePrintDialogOrSavesThePicture) {
    Familie();
    TFrmSchermStam& s = Scherm(2020, "1000001");
    FmPrintStOptions->rbGen5->click();
    bool knoppen = false;
    int wit = 0;
    auto voorbeeld = [&](QPushButton* TfmPreview::*knop) {
        script->OnModal("fmPreview", [&, knop](QDialog*) {
            knoppen = fmPreview->bbNaarBestand->isVisibleTo(fmPreview) && fmPreview->bbNotities->isVisibleTo(fmPreview);
            const QImage& b = fmPreview->Picture();
            wit = 0;
            for (int y = 0; y < b.height(); y += 8)
                for (int x = 0; x < b.width(); x += 8) wit += b.pixel(x, y) == qRgb(255, 255, 255);
            if (knop) (fmPreview->*knop)->click();
            return knop ? fmPreview->result() : 0;
        });
    };
    // Print from the preview: the print dialog comes first (kind 33: no "to a file").
    const QString pdf = PdfBestand("voorbeeld");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPreview);
    voorbeeld(&TfmPreview::bbAfdrukken);
    bool naarBestandZichtbaar = true;
    script->OnModal("fmPrinterInstellingen", [&](QDialog*) {
        naarBestandZichtbaar = fmPrinterInstellingen->cbAfdrukkenNaarBestand->isVisibleTo(fmPrinterInstellingen);
        return int(ui::mrOk);
    });
    s.BBPrint->click();
    EXPECT_TRUE(knoppen);
    EXPECT_GT(wit, 0);
    EXPECT_LT(wit, 102 * 147);  // something is drawn
    EXPECT_EQ(fmPreview->Picture().size(), QSize(816, 1172));
    EXPECT_FALSE(naarBestandZichtbaar);
    EXPECT_EQ(FmPrintStOptions->GetAfdrukKeuze(), 20);
    EXPECT_EQ(FrmSchermStam->GetAantalPosities(), 32);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(printtest::PdfText(pdf).contains("1000007"));

    // Cancelling the print dialog prints nothing.
    const QString niet = PdfBestand("niet");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPreview);
    voorbeeld(&TfmPreview::bbAfdrukken);
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrCancel); });
    s.BBPrint->click();
    EXPECT_FALSE(QFile::exists(niet));

    // Save from the preview.
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPreview);
    voorbeeld(&TfmPreview::bbNaarBestand);
    script->AnswerFile(start.File("kaart"));
    s.BBPrint->click();
    EXPECT_EQ(FmPrintStOptions->GetAfdrukKeuze(), 22);
    EXPECT_EQ(QImage(start.File("kaart.jpg")).size(), QSize(816, 1172));

    // Closed without a choice: nothing.
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPreview);
    voorbeeld(nullptr);
    s.BBPrint->click();
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    s.close();
}

// "Stamkaart opslaan", and "Afdrukken" with "Afdrukken naar bestand" ticked
// in the print dialog, save the picture; a cancelled print dialog or an
// options form closed otherwise does nothing.
TEST_F(AfdrukTest, SaveAsPictureAndNothingOnCancel) {
    Familie();
    TFrmSchermStam& s = Scherm(2020, "1000001");
    FmPrintStOptions->rbHalfBlad->click();
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPrintToFile);
    script->AnswerFile(start.File("half"));
    s.BBPrint->click();
    EXPECT_EQ(QImage(start.File("half.jpg")).size(), QSize(816, 1172));

    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog(true);
    script->AnswerFile(start.File("bitmap.bmp"));
    s.BBPrint->click();
    EXPECT_EQ(QImage(start.File("bitmap.bmp")).size(), QSize(816, 1172));
    EXPECT_EQ(FmPrintStOptions->GetAfdrukKeuze(), 22);

    const size_t getoond = script->Log().size();
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrCancel); });
    s.BBPrint->click();
    script->OnModal("FmPrintStOptions", [](QDialog*) { return 0; });
    s.BBPrint->click();
    EXPECT_EQ(script->Log().size(), getoond + 3);  // options, print dialog, options: nothing after them
    s.close();
}

// With "Notities alle duiven afdrukken" the pedigree page is followed by a
// notes page of the birds that have notes, and the notes window of the
// preview shows and prints the same notes.
TEST_F(AfdrukTest, NotesOfAllBirdsFollowThePedigreePage) {
    Familie();
    for (const char* ring : {"1000001", "1000003"}) {
        dm->tbDuiven.FindKey({ring == QString("1000001") ? 2020 : 2018, "NL", ring});
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName("Notities").SetAsString(QStringLiteral("Notitie van %1").arg(ring));
        dm->tbDuiven.Post();
    }
    TFrmSchermStam& s = Scherm(2020, "1000001");
    FmPrintStOptions->rbGen4->click();
    FmPrintStOptions->cbNotitiesAlleDuiven->setChecked(true);
    const QString pdf = PdfBestand("notities");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog();
    s.BBPrint->click();
    EXPECT_EQ(printtest::PdfPages(pdf), 2);
    const QString tekst = printtest::PdfText(pdf);
    EXPECT_TRUE(tekst.contains("Notitie van 1000001"));
    EXPECT_TRUE(tekst.contains("Notitie van 1000003"));
    EXPECT_TRUE(tekst.contains("- 1 -"));

    // The preview's notes window.
    KiesInAfdrukmenu(&TFmPrintStOptions::bbPreview);
    QString getoond;
    script->OnModal("fmPreview", [&](QDialog*) {
        script->OnModal("fmPreviewNotities", [&](QDialog* d) {
            d->show();
            getoond = fmPreviewNotities->RichEdit1->toPlainText();
            fmPreviewNotities->bbAfdrukken->click();
            return fmPreviewNotities->result();
        });
        fmPreview->bbNotities->click();
        return 0;
    });
    const QString alleen = PdfBestand("alleen_notities");
    s.BBPrint->click();
    EXPECT_TRUE(getoond.contains("Notitie van 1000003"));
    EXPECT_EQ(printtest::PdfPages(alleen), 1);
    EXPECT_TRUE(printtest::PdfText(alleen).contains("Notitie van 1000001"));
    s.close();
}

// The print menu of a pro-forma pedigree: the page of the planned young
// bird with its heading and the chosen parents.
TEST_F(AfdrukTest, ProFormaPedigreePrints) {
    Familie();
    VoegStamboomDuifToe(dm->tbDuiven, 9999, "99999", "9999999", "Jonge duif", "2018/1000002", "2018/1000003", "");
    ASSERT_TRUE(dm->tbDuiven.FindKey({9999, "99999", "9999999"}));
    FrmSchermStam->SetMode(TFrmSchermStam::Modus::ProFormaBladeren);
    FrmSchermStam->show();
    FmPrintStOptions->rbGen4->click();
    const QString pdf = PdfBestand("proforma");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog();
    FrmSchermStam->BBPrint->click();
    const QString tekst = printtest::PdfText(pdf);
    EXPECT_TRUE(tekst.contains("Pro-forma stamboom"));
    EXPECT_TRUE(tekst.contains("1000002"));
    EXPECT_TRUE(tekst.contains("1000007"));
    FrmSchermStam->close();
}

// "Stafdruk.par", line by line: a bird without photos, levels 1 and 3
// counting; a second hand-off leaves only the second bird. The outside
// program is never started: missing, or present, it is reported.
TEST_F(AfdrukTest, HandOffFileForThePedigreePrintProgram) {
    Familie();
    for (QCheckBox* niveau : fmGebruiker->chkSelPresNiv) niveau->setChecked(false);
    fmGebruiker->chkSelPresNiv[0]->setChecked(true);
    fmGebruiker->chkSelPresNiv[2]->setChecked(true);
    FmPrintStOptions->cbFoto1->setCurrentIndex(pedigree::FotoGeen);
    Op(2018, "1000003");
    FrmSchermStam->PrintViaStafdruk();
    Op(2020, "1000001");
    FrmSchermStam->PrintViaStafdruk();
    QFile f(start.File("Stafdruk.par"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray verwacht = "NL\r\n2020\r\n1000001\r\n\r\n\r\n\r\ny\r\nn\r\ny\r\n";
    for (int i = 0; i < 13; ++i) verwacht += "n\r\n";
    verwacht += "\r\n\r\n\r\nend\r\n";
    EXPECT_EQ(f.readAll(), verwacht);
    EXPECT_EQ(Meldingen(), QStringList({"File Stafdruk.exe not found", "File Stafdruk.exe not found"}));

    // A program file that would leave a mark when run: it is not run.
    QFile programma(start.File("Stafdruk.exe"));
    ASSERT_TRUE(programma.open(QIODevice::WriteOnly));
    programma.write("#!/bin/sh\ntouch gestart\n");
    programma.close();
    programma.setPermissions(programma.permissions() | QFile::ExeOwner);
    script->Clear();
    FrmSchermStam->PrintViaStafdruk();
    EXPECT_EQ(Meldingen(), QStringList({"Error loading Stafdruk.exe"}));
    EXPECT_FALSE(QFile::exists(start.File("gestart")));
}

// The pigeon file window's extra display shows the pedigree card of the
// bird on the grid's current row and follows the grid.
TEST_F(AfdrukTest, PigeonFileWindowShowsTheCardOfTheCurrentBird) {
    Familie();
    FmPrintStOptions->rbGen7->click();
    dm->tbDuiven2.Refresh();
    auto venster = std::make_unique<TfmDuiven>();
    venster->tekenStamkaart = pedigree::TekenStamkaartVanDuiven;
    venster->rgExtraDisplay->SetItemIndex(1);
    venster->show();
    auto kaartVan = [&](int jaar, const QString& ring) {
        Op(jaar, ring);
        QImage verwacht;
        FrmSchermStam->DrawStamkaartAfbeelding(verwacht);
        return verwacht;
    };
    for (const auto& [jaar, ring] : {std::pair<int, QString>{2020, "1000001"}, {2018, "1000003"}}) {
        ASSERT_TRUE(dm->tbDuiven2.FindKey({jaar, "NL", ring}));
        QTest::qWait(0);
        EXPECT_EQ(FrmSchermStam->Stamboom.PosRing[1], ring);
        EXPECT_EQ(FrmSchermStam->GetAantalPosities(), 128);
        const QImage getoond = venster->Picture();
        EXPECT_EQ(getoond.size(), QSize(816, 1172));
        EXPECT_EQ(getoond, kaartVan(jaar, ring)) << ring.toStdString();
    }
    venster->close();
}

}  // namespace
