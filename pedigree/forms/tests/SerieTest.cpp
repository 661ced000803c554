/*
 * Drives the window that gathers a series of birds in the print list and prints their cards. The
 * fixture fills the pigeon table; the tests type a ring range or script the search, click the
 * window's buttons, and then check dm->tbPrintList, the status bar, the logged messages and the
 * resulting PDF. The window, the search form and the print options share their state through dm
 * and global form pointers. Dialog handlers and answers go into script before the click that opens
 * the dialog.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "core/forms/RadioGroup.h"
#include "pedigree/forms/SeriePr.h"
#include "pedigree/forms/tests/AfdrukFixture.h"
#include "pigeons/forms/ZoekRing.h"

namespace {

struct SerieVormTest : AfdrukFixture {
    std::unique_ptr<TfmSerieStambomen> serie;

    // The base comes first, since the steps below use dm and its tables; these are filled before
    // the window is built, so it starts with the code and the birds in place.
    void SetUp() override {
        AfdrukFixture::SetUp();
        Open({&dm->tbDuifCods});
        Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Aanwezig"}});
        fmZoekRing = new TfmZoekRing;
        // Twelve birds of 2021 with parents, and one of 2022.
        Duif(2019, "1000001", "", "", "M");
        Duif(2019, "1000002", "", "", "V");
        // The number is padded to five digits: i = 7 gives ring 2100007 without a code, i = 12
        // gives 2100012 with code A.
        for (int i = 1; i <= 12; ++i)
            Duif(2021, QStringLiteral("21%1").arg(i, 5, 10, QChar('0')), "2019/1000001", "2019/1000002", "M",
                 i % 3 == 0 ? "A" : "");
        Duif(2022, "2200001");
        serie = std::make_unique<TfmSerieStambomen>();
        Toon(*serie);
    }
    // Undoes SetUp in reverse: the window goes before the search form and the base, and the global
    // is set to null so that no later test finds a deleted form.
    void TearDown() override {
        serie.reset();
        delete fmZoekRing;
        fmZoekRing = nullptr;
        AfdrukFixture::TearDown();
    }
    // Both ends have the form year/ring with a four-digit year: "2021/2100001" splits into 2021
    // and 2100001, with mid(5) skipping the slash. This fills the edits only; the list changes at
    // the click on bbSelecteren.
    void Bereik(const QString& van, const QString& tot) {
        serie->edStartSerieOrgan->setText("NL");
        serie->edStartSerieJaar->setText(van.left(4));
        serie->edStartSerieRing->setText(van.mid(5));
        serie->edEndSerieOrgan->setText("NL");
        serie->edEndSerieJaar->setText(tot.left(4));
        serie->edEndSerieRing->setText(tot.mid(5));
    }
    int Lijst() { return dm->tbPrintList.RecordCount(); }
    QString Status() { return serie->StatusBar1->currentMessage(); }
};

// A ring range fills the print list once; "Afdrukmenu" asks for the count
// and prints every listed bird's card in one job of as many pages.
TEST_F(SerieVormTest, RangeFillsTheListAndPrintsOnePagePerBird) {
    EXPECT_EQ(serie->windowTitle(), "Serie stamkaarten afdrukken");
    EXPECT_EQ(serie->cbDuifcode->itemText(0), "* - Alle duifcodes");
    EXPECT_EQ(serie->cbDuifcode->itemText(1), "A - Aanwezig");
    Bereik("2021/2100000", "2021/2199999");
    serie->bbSelecteren->click();
    EXPECT_EQ(Lijst(), 12);
    EXPECT_EQ(Status(), "Aantal duiven: 12");
    Schermafdruk(*serie, "serie_stamkaarten");
    // Selecting the same range again must leave 12 birds, not 24.
    serie->bbSelecteren->click();
    EXPECT_EQ(Lijst(), 12);

    FmPrintStOptions->rbGen4->click();
    const QString pdf = PdfBestand("serie");
    PrintDialoog();
    // Noted inside the handler, while the dialog is in use, because closing the series window
    // changes these buttons again. isVisibleTo tells whether a button would show once its dialog
    // does, so the dialog need not be on the screen.
    bool alleenAfdrukken = false;
    script->OnModal("FmPrintStOptions", [&](QDialog*) {
        alleenAfdrukken = FmPrintStOptions->bbAfdrukken->isVisibleTo(FmPrintStOptions) &&
                          !FmPrintStOptions->bbPreview->isVisibleTo(FmPrintStOptions) &&
                          !FmPrintStOptions->bbOK->isVisibleTo(FmPrintStOptions);
        FmPrintStOptions->bbAfdrukken->click();
        return FmPrintStOptions->result();
    });
    script->Answer(ui::mrYes);
    serie->bbAfdrukmenu->click();
    EXPECT_TRUE(alleenAfdrukken);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Aantal gevonden: 12\r\rAfdrukken?");
    EXPECT_EQ(script->Messages()[0].caption, "Serie stamkaarten afdrukken");
    EXPECT_EQ(script->Messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(printtest::PdfPages(pdf), 12);
    const QString tekst = printtest::PdfText(pdf);
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(tekst.contains(QStringLiteral("21%1").arg(i, 5, 10, QChar('0')))) << i;
    EXPECT_FALSE(tekst.contains("2200001"));
    // Closing the series window shows the options' preview and save buttons again.
    serie->reject();
    EXPECT_TRUE(FmPrintStOptions->bbPreview->isVisibleTo(FmPrintStOptions));
}

// "No" prints nothing; an empty list only reports "Aantal gevonden: 0"; the
// options' "Afdrukken naar bestand" says that a series cannot go to a file.
TEST_F(SerieVormTest, NoEmptyListAndToFilePrintNothing) {
    Bereik("2021/2100001", "2021/2100003");
    serie->bbSelecteren->click();
    const QString pdf = PdfBestand("niets");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog();
    script->Answer(ui::mrNo);
    serie->bbAfdrukmenu->click();
    EXPECT_FALSE(QFile::exists(pdf));

    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog(true);
    // Forgets the question of the first print, so the count below covers this click alone.
    script->Clear();
    serie->bbAfdrukmenu->click();
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].text.contains("niets afgedrukt"));

    serie->bbNieuweLijst->click();
    EXPECT_EQ(Lijst(), 0);
    EXPECT_FALSE(serie->bbVerwijderen->isEnabled());
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog();
    script->Clear();
    serie->bbAfdrukmenu->click();
    EXPECT_EQ(Meldingen(), QStringList({"Aantal gevonden: 0"}));
    EXPECT_EQ(script->Messages()[0].buttons, int(ui::BtnOk));
    EXPECT_FALSE(QFile::exists(pdf));
}

// The loft and code filters narrow the range; the list stays on disk.
TEST_F(SerieVormTest, LoftAndCodeFiltersAndTheListOutlivesTheWindow) {
    Bereik("2021/2100000", "2021/2199999");
    serie->cbDuifcode->setCurrentIndex(1);
    serie->bbSelecteren->click();
    EXPECT_EQ(Lijst(), 4);   // 3, 6, 9 and 12 carry A
    // Entering the loft field moves the radio group to choice 1 by itself.
    serie->edDad->setFocus();
    EXPECT_EQ(serie->rgDad->ItemIndex(), 1);
    serie->edDad->setText("9");
    // A selection adds to the list and does not empty it first: without a match the 4 birds stay.
    serie->bbSelecteren->click();
    EXPECT_EQ(Lijst(), 4);   // no bird has loft 9
    // Assigning the new window directly would build it before the old one is destroyed; with the
    // reset the old one is gone first.
    serie.reset();
    serie = std::make_unique<TfmSerieStambomen>();
    serie->show();
    EXPECT_EQ(Status(), "Aantal duiven: 4");
    dm->tbPrintList.First();
    serie->bbVerwijderen->click();
    EXPECT_EQ(Lijst(), 3);
}

// The search buttons fill an end of the range; a search that found nothing
// says so and empties that end's year and ring. "Duif toevoegen" adds the
// chosen bird once.
TEST_F(SerieVormTest, SearchFillsTheRangeAndAddsSingleBirds) {
    // Plays the user's choice: it moves the cursor of the shared search table and returns OK,
    // after which the window copies that bird's key into its edits.
    script->OnModal("fmZoekRing", [this](QDialog*) {
        EXPECT_EQ(fmZoekRing->Mode(), TfmZoekRing::ModeGewoon);
        dm->tbZoekRing.FindKey({2021, "NL", "2100004"});
        return int(ui::mrOk);
    });
    serie->bbZoekRing2->click();
    EXPECT_EQ(serie->edEndSerieJaar->text(), "2021");
    EXPECT_EQ(serie->edEndSerieRing->text(), "2100004");
    EXPECT_EQ(serie->edEndSerieOrgan->text(), "NL");

    serie->edStartSerieJaar->setText("2021");
    serie->edStartSerieRing->setText("2100001");
    script->OnModal("fmZoekRing", [this](QDialog*) {
        dm->tbZoekRing.SetFilter(db::Filter::Eq("DuifRing", "bestaat niet"));
        dm->tbZoekRing.SetFiltered(true);
        return int(ui::mrOk);
    });
    serie->bbZoekRing1->click();
    EXPECT_EQ(Meldingen(), QStringList({"Geen duiven gevonden"}));
    EXPECT_TRUE(serie->edStartSerieJaar->text().isEmpty());
    EXPECT_TRUE(serie->edStartSerieRing->text().isEmpty());

    for (int keer = 0; keer < 2; ++keer) {
        script->OnModal("fmZoekRing", [this](QDialog*) {
            EXPECT_EQ(fmZoekRing->Mode(), TfmZoekRing::ModePrintList);
            // The filter set above is still on and would hide the bird from FindKey.
            dm->tbZoekRing.SetFiltered(false);
            dm->tbZoekRing.FindKey({2022, "NL", "2200001"});
            return int(ui::mrOk);
        });
        serie->bbToevoegen->click();
    }
    EXPECT_EQ(Lijst(), 1);
    EXPECT_EQ(Status(), "Aantal duiven: 1");
}

// With the notes of all birds a bird with notes takes a page of its own
// after its card.
TEST_F(SerieVormTest, NotesOfAllBirdsAddAPage) {
    // Edit changes the record under the cursor, so a failed search must end the test here.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "2100002"}));
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Notities").SetAsString("Goed in de rui");
    dm->tbDuiven.Post();
    Bereik("2021/2100001", "2021/2100003");
    serie->bbSelecteren->click();
    FmPrintStOptions->cbNotitiesAlleDuiven->setChecked(true);
    const QString pdf = PdfBestand("serie_notities");
    KiesInAfdrukmenu(&TFmPrintStOptions::bbAfdrukken);
    PrintDialoog();
    script->Answer(ui::mrYes);
    serie->bbAfdrukmenu->click();
    // Three cards and one page of notes.
    EXPECT_EQ(printtest::PdfPages(pdf), 4);
    EXPECT_TRUE(printtest::PdfText(pdf).contains("Goed in de rui"));
}

}  // namespace
