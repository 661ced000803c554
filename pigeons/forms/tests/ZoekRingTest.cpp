/*
 * Drives the bird search dialog over five stored birds, through its go-to, short go-to, text and
 * extended selection tabs. Each test shows the dialog modally with a callback that plays the user;
 * the callback reads the grid while the dialog is open, and results that outlive it are checked
 * afterwards. The dialog and the tests share the table dm->tbZoekRing, so its current record,
 * filter and index carry over from one showing to the next within a test.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/Hulpfuncties.h"
#include "core/forms/RadioGroup.h"
#include "pigeons/forms/ZoekRing.h"
#include "pigeons/forms/tests/DuivBestFixture.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/ui/DBGrid.h"

namespace {

// Fixture whose five birds differ in year, organisation, sex, code, name and notes, so that each
// kind of search leaves a different subset.
class Zoeken : public DuivBestFixture {
protected:
    std::unique_ptr<TfmZoekRing> fm;

    // The codes and birds are stored before the form is made, so the form starts out with complete
    // tables.
    void SetUp() override {
        DuivBestFixture::SetUp();
        Code("A", "Aanwezig");
        Code("K", "Kweek");
        // This bird lies before 1900, so a selection from 1900 drops it. Its ring is shown with 00
        // for the year, not 50.
        Bird(1850, "NL", "1000001", {{"Duifnaam", "Oude"}, {"Geslacht", "M"}});
        Bird(2019, "NL", "1000101", {{"Duifnaam", "Blauwe Jan"}, {"Geslacht", "M"}, {"Duifcode1", "K"}});
        Bird(2020, "NL", "1000202", {{"Duifnaam", "Rode"}, {"Geslacht", "V"}, {"Notities", "eerste jaar"}});
        Bird(2021, "BE", "2000404", {{"Duifnaam", "Witpen"}, {"Geslacht", "M"}, {"Duifcode2", "A"}});
        Bird(2021, "NL", "1000404", {{"Duifnaam", "Schalie"}, {"Geslacht", "V"}});
        fm = std::make_unique<TfmZoekRing>();
    }
    void TearDown() override {
        // The form goes first, while the data module and settings it works with still exist.
        fm.reset();
        DuivBestFixture::TearDown();
    }
    // Shows the search modally, lets the user act on it, and gives the result.
    int Toon(int tab, const std::function<void(TfmZoekRing&)>& user) {
        // The tab is passed through the stored setting, which the dialog reads on opening; it has
        // to be written before the dialog is shown.
        settings->WriteInteger("ZoekschermTabblad", tab);
        return ShowModal(*fm, user);
    }
    // The rings the grid shows, top to bottom.
    QStringList Grid() {
        QStringList out;
        auto& m = fm->DBGrid1->Model();
        // The display role gives the ring as the user sees it, such as "NL-19-1000101", not the
        // bare "1000101" of the DuifRing field.
        for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, 0), Qt::DisplayRole).toString();
        return out;
    }
    QString Huidig() { return dm->tbZoekRing.FieldByName("DuifRingTot").AsString(); }
    // Rows count from 0 in the grid's present order. The click position comes from the row's
    // rectangle on screen, so call this while the dialog is showing.
    void DubbelKlik(int row) {
        QWidget* vp = fm->DBGrid1->viewport();
        const QPoint p = fm->DBGrid1->visualRect(fm->DBGrid1->Model().index(row, 0)).center();
        QTest::mouseClick(vp, Qt::LeftButton, {}, p);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
    }
    // Reads the table through a dataset of its own, so the result is what was stored and no cursor
    // of the form moves.
    QStringList PrintList() {
        db::Dataset check;
        check.SetTableName("~PrtList.db");
        check.Open();
        return Column(check, "DuifRing");
    }
};

// The order is year first, then organisation: within 2021, BE comes before NL. mid(1) therefore
// drops the bird of 1850, and mid(2) also the one of 2019.
const QStringList kAlleRingen = {"NL-00-1000001", "NL-19-1000101", "NL-20-1000202", "BE-21-2000404", "NL-21-1000404"};

}  // namespace

TEST_F(Zoeken, AnEmptyYearSelectsFrom1900AndShowsIt) {
    Toon(TfmZoekRing::TabUitgebreid, [this](TfmZoekRing& z) {
        EXPECT_EQ(z.meJaar->text(), core::GetHuidigJaar()) << "an empty from-year becomes this year";
        z.meJaar->clear();
        QTest::mouseClick(z.bbStartSelectie, Qt::LeftButton);
        EXPECT_EQ(z.meJaar->text(), "1900");
        EXPECT_EQ(Grid(), kAlleRingen.mid(1));

        z.meJaar->setFocus();
        z.meJaar->setText("2020");
        QTest::keyClick(z.meJaar, Qt::Key_Return);
        EXPECT_TRUE(z.isVisible()) << "Enter in the year box selects, it does not close";
        EXPECT_EQ(Grid(), kAlleRingen.mid(2));

        // Item 2 leaves the birds with sex V, and index 0 of the code list stands for all codes.
        // With the year still 2020, the three birds left become two, as 2000404 is M.
        z.rgGeslacht->Item(2)->click();
        z.cboDuifcode->setCurrentIndex(0);
        QTest::mouseClick(z.bbStartSelectie, Qt::LeftButton);
        EXPECT_EQ(Grid(), QStringList({"NL-20-1000202", "NL-21-1000404"}));
    });
    EXPECT_EQ(dm->tbEigenaar.FieldByName("ZoekJaar").AsString(), "2020") << "leaving the year box stores it";
}

TEST_F(Zoeken, AYearThatIsNoNumberIsReportedAndNotApplied) {
    Toon(TfmZoekRing::TabUitgebreid, [this](TfmZoekRing& z) {
        z.meJaar->setText("20x");
        QTest::mouseClick(z.bbStartSelectie, Qt::LeftButton);
        // The grid keeps all five birds, the one of 1850 included, which shows that no selection
        // ran with a substitute year.
        EXPECT_EQ(Messages(script), QStringList({"Ongeldig jaar: 20x"}));
        EXPECT_EQ(Grid(), kAlleRingen);
    });
}

TEST_F(Zoeken, PrintListModeAddsADoubleClickedBirdOnceAndStaysOpen) {
    fm->PrepareMode("*", TfmZoekRing::ModePrintList);
    const int r = Toon(TfmZoekRing::TabGaNaar, [this](TfmZoekRing& z) {
        // Row 1 is 1000101, double-clicked twice on purpose: the list must hold it once. Row 3 is
        // 2000404.
        DubbelKlik(1);
        DubbelKlik(1);
        EXPECT_TRUE(z.isVisible());
        DubbelKlik(3);
        EXPECT_TRUE(z.isVisible());
        QTest::mouseClick(z.bbOK, Qt::LeftButton);
    });
    EXPECT_EQ(r, ui::mrOk);
    EXPECT_EQ(PrintList(), QStringList({"1000101", "2000404"}));
}

TEST_F(Zoeken, ADoubleClickInOtherModesChoosesTheBird) {
    fm->Prepare("*");
    // The callback presses no button, so the mrOk can only come from the double click closing the
    // dialog.
    EXPECT_EQ(Toon(TfmZoekRing::TabGaNaar, [this](TfmZoekRing&) { DubbelKlik(2); }), ui::mrOk);
    EXPECT_EQ(Huidig(), "NL-20-1000202");
    EXPECT_TRUE(PrintList().isEmpty());
}

TEST_F(Zoeken, TakeAllRunsTheSelectionFirstAndGivesChoiceTwo) {
    fm->PrepareMode("*", TfmZoekRing::ModeAllesOvernemen);
    const int r = Toon(TfmZoekRing::TabUitgebreid, [this](TfmZoekRing& z) {
        EXPECT_TRUE(z.bbAllesOvernemen->isVisible());
        z.meJaar->setText("1900");
        QTest::mouseClick(z.bbStartSelectie, Qt::LeftButton);
        EXPECT_EQ(Grid(), kAlleRingen.mid(1));
        // The sex is changed after the last selection, so the grid still shows four birds when
        // take-all is pressed. Only a fresh selection can reduce them to the two M birds; the M
        // bird of 1850 stays out because the year 1900 still applies.
        z.rgGeslacht->Item(1)->click();  // not yet applied
        QTest::mouseClick(z.bbAllesOvernemen, Qt::LeftButton);
    });
    EXPECT_EQ(r, ui::mrOk);
    EXPECT_EQ(fm->GetKeuze(), 2);
    EXPECT_EQ(Column(dm->tbZoekRing, "DuifRing"), QStringList({"1000101", "2000404"}));

    // The same form object is used again, so preparing it must undo the choice and mode left by
    // the previous use.
    fm->Prepare("*");
    EXPECT_EQ(fm->GetKeuze(), 1);
    EXPECT_EQ(fm->Mode(), TfmZoekRing::ModeGewoon);
    // isHidden is tested because the dialog itself is closed here: isVisible would be false for
    // any of its children.
    EXPECT_TRUE(fm->bbAllesOvernemen->isHidden());
}

TEST_F(Zoeken, PrepareChoosesTheCodeOrAllCodes) {
    fm->Prepare("K");
    EXPECT_EQ(fm->cboDuifcode->currentText(), "K - Kweek");
    EXPECT_EQ(fm->cboDuifcode->itemText(0), "* - Alle duifcodes");
    // Three entries: the line for all codes, plus A and K from the fixture.
    EXPECT_EQ(fm->cboDuifcode->count(), 3);
    // No code Z exists. Coming after K, this shows that an unknown code moves the list back to all
    // codes instead of leaving the old choice.
    fm->Prepare("Z");
    EXPECT_EQ(fm->cboDuifcode->currentIndex(), 0);
    fm->Prepare("K");
    Toon(TfmZoekRing::TabUitgebreid, [this](TfmZoekRing& z) {
        z.meJaar->setText("1900");
        QTest::mouseClick(z.bbStartSelectie, Qt::LeftButton);
        EXPECT_EQ(Grid(), QStringList({"NL-19-1000101"}));
    });
}

TEST_F(Zoeken, TextSearchShowsTheMarkedBirdsAndOpeningOnGoToShowsAllInKeyOrder) {
    Toon(TfmZoekRing::TabTekst, [this](TfmZoekRing& z) {
        // Lower-case "ja" is found in the name "Blauwe Jan" and in the notes "eerste jaar", so
        // both fields are searched and case does not count.
        z.edZoektekst->setText("ja");
        QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
        EXPECT_EQ(z.lbStatus->text(), "Aantal gevonden: 2");
        EXPECT_EQ(Grid(), QStringList({"NL-19-1000101", "NL-20-1000202"}));
    });
    // Opening on "Zoekterm" again keeps the last text search.
    Toon(TfmZoekRing::TabTekst, [this](TfmZoekRing&) { EXPECT_EQ(Grid().size(), 2); });
    // Opening on "Ga naar" shows every bird in key order.
    dm->tbZoekRing.SetIndexName("OpRingAflopend");
    // The table comes in on another index and after a text search, so opening on this tab must
    // itself restore the order and lift the filter.
    Toon(TfmZoekRing::TabGaNaar, [this](TfmZoekRing& z) {
        EXPECT_EQ(Grid(), kAlleRingen);
        EXPECT_FALSE(dm->tbZoekRing.Filtered());
        z.PageControl1->setCurrentIndex(TfmZoekRing::TabVerkort);
    });
    // The tab the user switched to is stored, not the one the dialog opened on.
    EXPECT_EQ(settings->ReadInteger("ZoekschermTabblad"), TfmZoekRing::TabVerkort);
}

// Another workstation changes found birds between the search's read and
// its write: the others are marked, the status counts the birds that match
// (as the search found them, not the rows the grid shows), and the user is
// told which birds were left, how many others were marked (nothing of them
// when none was), and to search again; a second search marks them.
TEST_F(Zoeken, BirdsAnotherWorkstationChangedMeanwhileAreSaidAndTheCountIsOfTheMatches) {
    // "ja" matches "Blauwe Jan" (1000101) and "eerste jaar" (1000202).
    const struct {
        const char* wat;
        // Run on the table file between the search's read and its write. The second case touches
        // only Dad, which the search text does not depend on: any change to the row is enough for
        // its mark to be left.
        const char* ander;
        QStringList getoond;
        const char* genoemd;
        const char* nietGenoemd;
        QString advies;
    } gevallen[] = {
        {"one of the two", "UPDATE data SET Duifnaam='Rood' WHERE DuifRing='1000202'", {"NL-19-1000101"}, "1000202",
         "1000101",
         "Bij 1 andere duif is de markering wel bijgewerkt. Zoek opnieuw om ook de markering van deze duiven bij te "
         "werken."},
        {"both", "UPDATE data SET Dad='B' WHERE DuifRing IN ('1000101', '1000202')", {}, "1000101", "1000404",
         "Zoek opnieuw om ook de markering van deze duiven bij te werken."},
    };
    const QString duiven = db::TableFile::ResolvePath({}, "Duiven.db");
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        // Wipes the marks of the previous case directly in the file; the refresh then makes the
        // open table see it.
        db::testing::RunSql(duiven, "UPDATE data SET Selectie=''");
        dm->tbZoekRing.Refresh();
        meldingen.Wis();
        {
            // Lives only in this block, so the second search below runs without interference.
            db::testing::WriteBeforeRowWrites ander(duiven, g.ander);
            Toon(TfmZoekRing::TabTekst, [&](TfmZoekRing& z) {
                z.edZoektekst->setText("ja");
                QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
                EXPECT_EQ(Grid(), g.getoond);
                EXPECT_EQ(z.lbStatus->text(), "Aantal gevonden: 2");
                if (g.getoond.size() == 1) testsupport::Schermafdruk(z, "fmZoekRing-ander-werkstation");
            });
            // Without this the case could go on as an ordinary search, with no change in between.
            ASSERT_TRUE(ander.Ran());
            EXPECT_EQ(ander.Said(), "");
        }
        VerwachtNietBijgewerkt(g.genoemd, g.nietGenoemd, g.advies);
        // Both cases change 1000202, so each message must name it; in the second case this is the
        // other bird beside 1000101.
        EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("1000202"));

        Toon(TfmZoekRing::TabTekst, [this](TfmZoekRing& z) {
            // The text box still holds "ja" from the first showing, as the form object is the
            // same.
            QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
            EXPECT_EQ(Grid(), QStringList({"NL-19-1000101", "NL-20-1000202"}));
            EXPECT_EQ(z.lbStatus->text(), "Aantal gevonden: 2");
        });
        // The list was emptied at the start of the case, so one entry means the second search
        // reported nothing.
        EXPECT_EQ(meldingen.Lijst().size(), 1u);
    }
}

// A bird without year (as an import of an older edition writes it, past
// the key rule) is never given the mark, so the grid cannot show it; it is
// counted all the same when it matches.
TEST_F(Zoeken, TheCountIsOfEveryBirdThatMatchesAlsoOneTheGridCannotShow) {
    {
        // The block closes this dataset before the search table is refreshed.
        db::Dataset bestand;
        bestand.SetTableName("Duiven.db");
        bestand.Open();
        Put(bestand, {{"DuifOrgan", "NL"}, {"DuifJaar", ""}, {"DuifRing", "1000999"}, {"Duifnaam", "Jansen"}});
    }
    dm->tbZoekRing.Refresh();
    Toon(TfmZoekRing::TabTekst, [this](TfmZoekRing& z) {
        z.edZoektekst->setText("ja");
        QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
        // "Blauwe Jan", "eerste jaar" and "Jansen".
        EXPECT_EQ(z.lbStatus->text(), "Aantal gevonden: 3");
        EXPECT_EQ(Grid(), QStringList({"NL-19-1000101", "NL-20-1000202"}));
    });
    EXPECT_TRUE(meldingen.Lijst().empty());
}

TEST_F(Zoeken, SearchTextsOfAnyContentAreValues) {
    Toon(TfmZoekRing::TabTekst, [this](TfmZoekRing& z) {
        // Quotes, wildcards, a backslash, an SQL fragment, a very long text and a non-Latin
        // character must all be looked up literally. A "_" or "*" taken as a wildcard would match
        // birds instead of giving 0.
        for (const QString& t : {QString("'"), QString("\"%\""), QString("_"), QString("*"), QString("' OR 1=1 --"),
                                 QString(1000, QChar(u'ß')), QString("鳩"), QString("\\")}) {
            z.edZoektekst->setText(t);
            QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
            EXPECT_EQ(z.lbStatus->text(), "Aantal gevonden: 0") << qPrintable(t);
            EXPECT_TRUE(Grid().isEmpty());
        }
        // An ordinary search still works afterwards, and capitals find "Witpen".
        z.edZoektekst->setText("WITPEN");
        QTest::mouseClick(z.bbZoeken, Qt::LeftButton);
        EXPECT_EQ(Grid(), QStringList({"BE-21-2000404"}));
    });
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_TRUE(meldingen.Lijst().empty());
}

TEST_F(Zoeken, GoToAndShortGoToMoveToTheRingAsItIsTyped) {
    Toon(TfmZoekRing::TabGaNaar, [this](TfmZoekRing& z) {
        EXPECT_TRUE(z.edDuifJaar->hasFocus());
        z.edDuifOrgan->setText("NL");
        // Typed key by key rather than set, since the focus is to move on after the fourth digit.
        QTest::keyClicks(z.edDuifJaar, "2021");
        EXPECT_TRUE(z.edDuifRing->hasFocus()) << "four digits move on to the ring";
        QTest::keyClicks(z.edDuifRing, "1000404");
        EXPECT_EQ(Huidig(), "NL-21-1000404");
        // The year box still holds 2021, so only organisation and ring change to reach the Belgian
        // bird.
        z.edDuifOrgan->setText("BE");
        z.edDuifRing->setText("2000404");
        EXPECT_EQ(Huidig(), "BE-21-2000404");
        z.edDuifRing->setText("9999999");
        EXPECT_EQ(Huidig(), "BE-21-2000404") << "an unknown ring leaves the bird";

        z.PageControl1->setCurrentIndex(TfmZoekRing::TabVerkort);
        EXPECT_TRUE(z.edDuifRing->text().isEmpty());
        z.edJaarVerkort->setFocus();
        // Here two digits complete the year. The last digits "101" then suffice to find 1000101 of
        // 2019, and the focus passes to the grid.
        QTest::keyClicks(z.edJaarVerkort, "19");
        EXPECT_TRUE(z.edRingVerkort->hasFocus());
        QTest::keyClicks(z.edRingVerkort, "101");
        EXPECT_EQ(Huidig(), "NL-19-1000101");
        EXPECT_TRUE(z.DBGrid1->hasFocus());
    });
}
