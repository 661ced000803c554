/*
 * Tests the windows that remove results, the drawn diagram with its preview, the race entry sheet,
 * and the menu items and buttons that open them. The fixtures build a small loft in a start
 * folder, and the script answers the dialogs in the order in which the code under test opens them.
 * Removal is judged by what is left in the tables, printing by the pages and text of a PDF. The
 * diagram and the sheet work through global form pointers, so their fixtures make those forms
 * before a test and delete them afterwards. The last test runs the started program instead of
 * single forms.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "core/Schema.h"
#include "core/forms/DatumPaneel.h"
#include "core/forms/Opstart.h"
#include "core/forms/Preview.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "flights/forms/PresDf2.h"
#include "flights/forms/PresOnd.h"
#include "flights/forms/PresVlu2.h"
#include "flights/forms/VluchtenStart.h"
#include "flights/forms/VluOndZoek.h"
#include "pigeons/forms/DuivBestStart.h"
#include "pigeons/forms/ZoekRing.h"
#include "platform/db/TableFile.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/ui/DBGrid.h"
#include "platform/zip/Zip.h"
#include "reports/forms/PrDuDr.h"
#include "reports/forms/PrVerw.h"
#include "reports/forms/PrVlDr.h"
#include "reports/forms/PresDiagram.h"
#include "reports/forms/RaceSheet.h"
#include "reports/forms/RapportenStart.h"
#include "reports/forms/tests/RapportVormFixture.h"
#include "testsupport/TempFolder.h"

// ---- Removing results ------------------------------------------------------------

struct VerwijderVorm : RapportVormFixture {
    // Two birds that both fly on three dates give six results. Removing a bird takes three of
    // them, removing a flight two.
    const QDate d1{2021, 5, 1}, d2{2021, 5, 8}, d3{2021, 5, 15};
    void SetUp() override {
        RapportVormFixture::SetUp();
        Open({&dm->tbPrestats, &dm->tbZoekRing});
        Duif(2020, "1234567", "Snelle");
        // The apostrophe is deliberate test data: a ring with a quote character in it has to be
        // found and removed just like a plain one.
        Duif(2020, "12'4567", "Quote");
        for (const auto& [d, code] : {std::pair{d1, "V01"}, std::pair{d2, "V02"}, std::pair{d3, "V03"}}) {
            Vlucht(d, code, "Arras", 100, {{1, 10}});
            Resultaat(2020, "1234567", d, code, {{1, 1}});
            Resultaat(2020, "12'4567", d, code, {{1, 2}});
        }
    }
    // Gives the results that are left as "ring flight code", sorted so that the table's own order
    // does not matter. It reads the table anew first and leaves its cursor at the end.
    QStringList Over() {
        dm->tbPrest.Refresh();
        QStringList uit;
        for (dm->tbPrest.First(); !dm->tbPrest.Eof(); dm->tbPrest.Next())
            uit << dm->tbPrest.FieldByName("DuifRing").AsString() + u' ' + dm->tbPrest.FieldByName("Vluchtcode").AsString();
        uit.sort();
        return uit;
    }
    // Puts expected lists in the same order as Over(). The apostrophe sorts before the digits, so
    // "12'4567 V01" comes before "1234567 V01", whichever way the list was typed.
    static QStringList Gesorteerd(QStringList l) {
        l.sort();
        return l;
    }
    // Puts the texts straight into the three fields, without checking them. Impossible dates and
    // two-digit years therefore reach the OK button as typed.
    static void Vul(TDatumPaneel* p, const char* dd, const char* mm, const char* jj) {
        p->DD->setText(dd);
        p->MM->setText(mm);
        p->JJ->setText(jj);
    }
};

// Goes through the outcomes of the OK button in turn: no ring, three results removed after Yes,
// none found, and No. The same form is used throughout, so the fields keep what an earlier round
// typed.
TEST_F(VerwijderVorm, ResultsOfOneBird) {
    TfmPrVerwDu vorm;
    Toon(vorm);
    Schermafdruk(vorm, "fmPrVerwDu");
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen geldig ringnummer"}));
    EXPECT_FALSE(vorm.isVisible());  // OK closes the dialog whatever came of it

    script->Clear();
    Toon(vorm);
    vorm.edDuifOrgan->setText("NL");
    vorm.edDuifJaar->setText("20");
    vorm.edDuifRing->setText("12'4567");
    // The focus goes to the year and away again, because leaving that field is what turns "20"
    // into "2020".
    vorm.edDuifJaar->setFocus();
    vorm.edDuifRing->setFocus();
    EXPECT_EQ(vorm.edDuifJaar->text(), "2020");
    // Queued before the click, since the question is asked while the click is still being handled.
    script->Answer(ui::mrYes);
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    const auto meldingen = script->Messages();
    ASSERT_EQ(meldingen.size(), 2u);
    EXPECT_EQ(meldingen[0].text, "3  prestaties gevonden van deze duif\n\nVerwijderen?");
    EXPECT_EQ(meldingen[0].caption, "Verwijderen prestaties van NL-20-12'4567");
    EXPECT_EQ(meldingen[1].text, "3 prestaties verwijderd");
    // Only the other bird's results are left, so the ring was matched as a whole, quote included.
    EXPECT_EQ(Over(), QStringList({"1234567 V01", "1234567 V02", "1234567 V03"}));

    // Nothing left of it now; No deletes nothing.
    script->Clear();
    Toon(vorm);
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen prestaties gevonden"}));
    script->Clear();
    Toon(vorm);
    vorm.edDuifRing->setText("1234567");
    script->Answer(ui::mrNo);
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    // Country and year still stand from the first round, so the new ring names an existing bird.
    // Its three results are all there after No.
    EXPECT_EQ(Over().size(), 3);
}

// The search dialog hands its choice over through the current record of its table. The script
// moves that record and answers OK, after which the form has to fill its three ring fields from
// it.
TEST_F(VerwijderVorm, RingSearchFillsTheRing) {
    TfmPrVerwDu vorm;
    fmZoekRing = new TfmZoekRing;
    Toon(vorm);
    script->OnModal("fmZoekRing", [this](QDialog*) {
        dm->tbZoekRing.Locate("DuifRing", {"12'4567"});
        return int(ui::mrOk);
    });
    QTest::mouseClick(vorm.bbZoekRing, Qt::LeftButton);
    EXPECT_EQ(vorm.edDuifOrgan->text(), "NL");
    EXPECT_EQ(vorm.edDuifJaar->text(), "2020");
    EXPECT_EQ(vorm.edDuifRing->text(), "12'4567");
    delete fmZoekRing;
    fmZoekRing = nullptr;
}

// A flight with its results goes; every other flight keeps its results.
TEST_F(VerwijderVorm, OneFlight) {
    TfmPrVerwVl vorm;
    Toon(vorm);
    Schermafdruk(vorm, "fmPrVerwVl");
    // The year is typed with two digits; the caption below shows it was taken as 2021.
    Vul(vorm.pnVluchtdatum, "8", "5", "21");
    vorm.meVluchtcode->setText("V09");
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Vlucht niet gevonden"}));

    script->Clear();
    Toon(vorm);
    // Only the code is typed again; the date of 8 May is still in the panel from the refused
    // attempt.
    vorm.meVluchtcode->setText("V02");
    script->Answer(ui::mrYes);
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    const auto meldingen = script->Messages();
    ASSERT_EQ(meldingen.size(), 2u);
    EXPECT_EQ(meldingen[0].caption, "Verwijderen prestaties van vlucht V02 08-05-2021");
    EXPECT_EQ(meldingen[0].text, "Verwijderen vlucht met bijbehorende prestaties");
    EXPECT_EQ(meldingen[1].text, "2 prestaties verwijderd");
    EXPECT_EQ(Over(), Gesorteerd({"1234567 V01", "1234567 V03", "12'4567 V01", "12'4567 V03"}));
    dm->tbVluchten.Refresh();
    // The flight itself has to go as well, not just its two results.
    EXPECT_EQ(Column(dm->tbVluchten, "Vluchtcode"), QStringList({"V01", "V03"}));

    // An impossible date is refused at once, with the focus on its day.
    script->Clear();
    Toon(vorm);
    Vul(vorm.pnVluchtdatum, "31", "2", "2021");
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige datum"}));
    // Unlike an unknown flight, a wrong date leaves the window open so that it can be corrected.
    // It is closed by hand at the end.
    EXPECT_TRUE(vorm.isVisible());
    EXPECT_TRUE(vorm.edVluchtDD->hasFocus());
    vorm.reject();
}

// The one window takes all three attempts, as neither a refusal nor a finished removal closes it.
// Both refusals come before any removal: the six results are still there after them.
TEST_F(VerwijderVorm, APeriod) {
    TfmPrVerwDa vorm;
    Toon(vorm);
    Schermafdruk(vorm, "fmPrVerwDa");
    // An impossible start: refused, the focus on the start's day.
    Vul(vorm.pnStart, "30", "2", "2021");
    Vul(vorm.pnEnd, "8", "5", "2021");
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige datum"}));
    EXPECT_TRUE(vorm.edStartDD->hasFocus());
    // The end before the start.
    script->Clear();
    // The end is still 8 May from the attempt above, so a start on 9 May is one day too late.
    Vul(vorm.pnStart, "9", "5", "2021");
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Einddatum valt voor begindatum");
    EXPECT_EQ(script->Messages()[0].caption, "Veldrinax");
    EXPECT_EQ(script->Messages()[0].icon, ui::Icon::Stop);
    EXPECT_EQ(Over().size(), 6);
    // One day: its flight and results go, named by the dates typed now.
    script->Clear();
    // Start and end on the same day make a period of one day, both ends included. V02 on 8 May
    // falls in it; V01 and V03, a week to either side, do not.
    Vul(vorm.pnStart, "8", "5", "2021");
    script->Answer(ui::mrYes);
    QTest::mouseClick(vorm.bbOK, Qt::LeftButton);
    const auto meldingen = script->Messages();
    ASSERT_EQ(meldingen.size(), 2u);
    EXPECT_EQ(meldingen[0].text, "Alle vluchten en prestaties van deze periode verwijderen? 08-05-2021  ==>  08-05-2021");
    EXPECT_EQ(meldingen[0].caption, "Verwijderen prestaties op datum");
    EXPECT_EQ(meldingen[1].text, "1 vluchten verwijderd\n\n2 prestaties verwijderd");
    EXPECT_EQ(Over(), Gesorteerd({"1234567 V01", "1234567 V03", "12'4567 V01", "12'4567 V03"}));
    EXPECT_TRUE(vorm.isVisible());  // open for the next period
    EXPECT_FALSE(vorm.Gauge1->isVisible());
    // The removal leaves the window ready for use: the progress bar is hidden and the data source
    // is on again.
    EXPECT_TRUE(dm->dsPrestats.Enabled());
    vorm.reject();
}

// ---- The results windows' report hooks and the drawn report ----------------------

struct DiagramVorm : RapportVormFixture {
    std::unique_ptr<TfmPresDf2> venster;
    void SetUp() override {
        RapportVormFixture::SetUp();
        fmPreview = new TfmPreview;
        // One flight a year from 2006 to 2021, with places 1 to 16 out of 100. Sixteen years are
        // more than one diagram page holds, which gives the paging buttons something to do.
        for (int j = 0; j < 16; ++j) {
            const QDate d(2006 + j, 5, 1);
            Vlucht(d, "V01", "Arras", 200, {{1, 100}});
            Resultaat(2020, "1234567", d, "V01", {{1, j + 1}});
        }
        Duif(2020, "1234567", "Snelle", "M");
        OpDuif(2020, "1234567");
        venster = std::make_unique<TfmPresDf2>();
        // The window is not shown in these tests, so its level tabs are filled by hand; the
        // diagram names the level in its title.
        venster->VulNiveauTabs();
    }
    void TearDown() override {
        // The windows go before the base fixture takes down the data they were built on.
        venster.reset();
        delete fmPreview;
        fmPreview = nullptr;
        RapportVormFixture::TearDown();
    }
};

// 16 years: ">>" to page 2 and "<<" back, then print: two pages on paper.
TEST_F(DiagramVorm, PagesForwardAndBackThenPrint) {
    std::vector<std::pair<bool, bool>> knoppen;  // "<<" and ">>" shown
    // Queues the answer for one showing of the preview. The choice is captured by value because
    // the dialog opens long after this call has returned; the list is shared, so the three answers
    // record their buttons in order.
    auto pagina = [&](int keuze) {
        script->OnModal("fmPreview", [&knoppen, keuze](QDialog*) {
            // Asks whether a button would show if the preview did, because the script answers the
            // dialog without putting it on the screen.
            knoppen.push_back({fmPreview->bbVorigeBlad->isVisibleTo(fmPreview), fmPreview->bbVolgendeBlad->isVisibleTo(fmPreview)});
            // The second showing is page 2, and that is the page kept as a picture.
            if (knoppen.size() == 2) testsupport::Schermafdruk(fmPreview->Picture(), "PrestatiesDiagram");
            return keuze;
        });
    };
    pagina(TfmPreview::mrVolgendeBlad);
    pagina(TfmPreview::mrVorigeBlad);
    pagina(TfmPreview::mrAfdrukken);
    const QString pdf = start.File("diagram.pdf");
    print::SystemPrinter().SetPdfFile(pdf);
    PrintDialoog(false);
    reports::MaakDiagram(*venster);
    // Page 1 offers only ">>", page 2 only "<<", and back on page 1 only ">>" again.
    EXPECT_EQ(knoppen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, true}}));
    // Printing was chosen on page 1, yet both pages have to come out.
    EXPECT_EQ(printtest::PdfPages(pdf), 2);
    const QString tekst = printtest::PdfText(pdf);
    EXPECT_TRUE(tekst.contains("Prestaties per duif")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("Niveau: Afdeling")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("2/2")) << tekst.toStdString();
    EXPECT_FALSE(fmPreview->bbVolgendeBlad->isVisibleTo(fmPreview));
}

// Closing the preview prints nothing.
TEST_F(DiagramVorm, ClosingThePreviewPrintsNothing) {
    script->OnModal("fmPreview", [](QDialog*) { return int(ui::mrCancel); });
    reports::MaakDiagram(*venster);
    // A print dialog would have been a second entry in the log.
    ASSERT_EQ(script->Log().size(), 1u);
    EXPECT_EQ(script->Log()[0].text, "fmPreview");
}

// ---- The race entry sheet ----------------------------------------------------------------

struct RaceSheetVorm : RapportVormFixture {
    const QDate vlucht{2021, 6, 5};
    void SetUp() override {
        RapportVormFixture::SetUp();
        core::SetCurrentEdition(Edition::EN);
        // The empty-table archive in the start folder, without the sheet's tables there.
        testsupport::TempFolder bron(false);
        // Makes both tables empty in a separate folder for the archive and removes them from the
        // start folder. The sheet can then get them only by unpacking.
        for (const char* naam : {"Sheet.db", "RaceStand.db"}) {
            core::CreateTable(bron.Path(), naam);
            QFile::remove(start.File(naam));
        }
        ASSERT_TRUE(zipfile::PackFolder(start.File("EmptFil.Res"), bron.Path(), "*.db").ok);
        Vlucht(vlucht, "V01", "Penzance", 250, {{1, 100}});
        // Thirty birds without a place, with rings padded to seven digits: 1 becomes "0000001" and
        // 30 becomes "0000030".
        for (int i = 1; i <= 30; ++i) Resultaat(2021, QStringLiteral("%1").arg(i, 7, 10, QChar('0')), vlucht, "V01", {});
        // Makes this flight the current one, as the sheet is built for the flight the table stands
        // on.
        ASSERT_TRUE(dm->tbVluchten.FindKey({vlucht, "V01"}));
        fmRaceSheet = new TfmRaceSheet;
        fmRSheetKeuze = new TfmRSheetKeuze;
    }
    void TearDown() override {
        delete fmRSheetKeuze;
        delete fmRaceSheet;
        RapportVormFixture::TearDown();
    }
};

// The two dialogs follow each other inside one call: the choice to make a new sheet, then the
// sheet itself. Their answers are both queued beforehand, and the second one does the checks and
// the printing while the sheet is open.
TEST_F(RaceSheetVorm, MakeNewSheetThenPrintTwoPages) {
    script->OnModal("fmRSheetKeuze", [](QDialog*) {
        QTest::mouseClick(fmRSheetKeuze->bbNew, Qt::LeftButton);
        // Returns the result the button itself set, so the real click decides how the program goes
        // on.
        return fmRSheetKeuze->result();
    });
    const QString pdf = start.File("sheet.pdf");
    script->OnModal("fmRaceSheet", [this, pdf](QDialog*) {
        Toon(*fmRaceSheet);
        EXPECT_EQ(fmRaceSheet->DBGrid1->Model().rowCount(), 30);
        EXPECT_EQ(fmRaceSheet->DBGrid6->Model().rowCount(), 8);
        EXPECT_EQ(fmRaceSheet->edTotaalBedrag->text(), "0.00");  // the English edition's decimal point
        Schermafdruk(*fmRaceSheet, "fmRaceSheet");
        print::SystemPrinter().SetPdfFile(pdf);
        PrintDialoog(false);
        QTest::mouseClick(fmRaceSheet->bbAfdrukken, Qt::LeftButton);
        fmRaceSheet->reject();
        return int(ui::mrCancel);
    });
    reports::ToonRaceSheet();
    // The set-up removed this table, so its presence shows that the archive was unpacked.
    EXPECT_TRUE(db::TableFile::Exists(start.Path(), "Sheet.db"));
    EXPECT_EQ(printtest::PdfPages(pdf), 2);
    const QString tekst = printtest::PdfText(pdf);
    // Heading and declaration belong on both pages, and the last of the thirty rings shows that
    // the list runs on to its end.
    EXPECT_EQ(tekst.count("RACE ENTRY SHEET"), 2) << tekst.toStdString();
    EXPECT_EQ(tekst.count("I declare the above birds"), 2);
    EXPECT_TRUE(tekst.contains("NL-21-0000030"));
}

// A missing archive is said at once; no sheet opens.
TEST_F(RaceSheetVorm, AFailedUnpackingIsSaidAtOnce) {
    // The tables are missing from the start folder too, so opening the last sheet also needs the
    // archive and has to fail.
    QFile::remove(start.File("EmptFil.Res"));
    script->OnModal("fmRSheetKeuze", [](QDialog*) {
        QTest::mouseClick(fmRSheetKeuze->bbOpenLast, Qt::LeftButton);
        return fmRSheetKeuze->result();
    });
    reports::ToonRaceSheet();
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].text.contains("EmptFil.Res")) << script->Messages()[0].text.toStdString();
    // The failure has to end the call; a sheet opened after the message would appear in this log.
    for (const ui::Shown& s : script->Log()) EXPECT_NE(s.text, "fmRaceSheet");
}

// ---- The program: menu items and buttons ------------------------------------------------

TEST(ResultatenMenu, ItemsAndButtonsOpenTheirWindows) {
    pigeons::RegistreerForms();
    flights::RegistreerVluchtenForms();
    // This one call also has to bring in the forms for removing results and for the race sheet;
    // nothing else here registers them.
    reports::RegistreerRapportForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    for (const auto& [item, vorm] : {std::pair{"vaneenduif1", "fmPrVerwDu"}, std::pair{"vaneenvlucht1", "fmPrVerwVl"},
                                     std::pair{"opdatum1", "fmPrVerwDa"}}) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrCancel); });
        fmHoofdScherm->MenuItem(item)->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    // Made only after the start, because the form pointers read here are filled by it.
    const std::pair<QPushButton*, const char*> knoppen[] = {
        {fmPresDf2->bbRapport, "fmPrDuDr"}, {fmPresVlu2->bbAfdrukken, "fmPrVlDr"}, {fmPresOnd->bbRaceSheet, "fmRSheetKeuze"}};
    for (const auto& [knop, vorm] : knoppen) {
        script.Clear();
        script.OnModal(vorm, [](QDialog*) { return int(ui::mrCancel); });
        emit knop->clicked();
        ASSERT_EQ(script.Log().size(), 1u) << vorm;
        EXPECT_EQ(script.Log()[0].text, vorm);
    }
    // The diagram has no form of its own to look for in the log, so only its hook is checked.
    EXPECT_TRUE(TfmPresDf2::MaakRapport);
    core::StopVuda();
    EXPECT_EQ(fmPrDuDr, nullptr);
    EXPECT_EQ(fmRaceSheet, nullptr);
    // The hooks are static and stay when the forms are gone. Left set, a results window could
    // still call a report whose form no longer exists.
    EXPECT_FALSE(TfmPresDf2::ToonAfdrukken);
    EXPECT_FALSE(TfmPresVlu2::ToonRapport);
    EXPECT_FALSE(TfmPresOnd::ToonRaceSheet);
}
