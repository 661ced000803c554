/*
 * Drives the bulk-maintenance dialogs through their real widgets and checks what lands in the
 * tables, the messages, the focus and the counters. A test puts rows in through the data module,
 * opens a form, types or clicks, and then reads the outcome from the form or from the tables.
 * Modal dialogs are answered by handlers on the shared script object, which have to be registered
 * before the action that opens the dialog. Messages gather up on that same object, so a test with
 * several steps clears it before a step whose messages it compares exactly.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/forms/PrintIns.h"
#include "pigeons/NotitiesPagina.h"
#include "pigeons/forms/BulkStart.h"
#include "pigeons/forms/DadWijz.h"
#include "pigeons/forms/DfcVerv.h"
#include "pigeons/forms/LandVerv.h"
#include "pigeons/forms/Notities.h"
#include "pigeons/forms/RingSeri.h"
#include "pigeons/forms/StamToevoegen.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "core/Hulpfuncties.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "platform/ui/DataControls.h"

namespace {

// Gives each test a fresh set of the global forms. They live inside the base fixture's span: made
// after its SetUp and deleted before its TearDown, so that order has to stay when a form is added.
class BulkVormen : public VormFixture {
protected:
    // The forms go into the global pointers rather than fixture members, and the tests use them
    // from there.
    void SetUp() override {
        VormFixture::SetUp();
        fmNotities = new TfmNotities;
        fmRingenSeries = new TfmRingenSeries;
        fmHoknrsWijzigen = new TfmHoknrsWijzigen;
        fmLandcodesVervangen = new TfmLandcodesVervangen;
        fmDuifcodesVervangen = new TfmDuifcodesVervangen;
    }
    // Every pointer is nulled after its delete, so nothing that runs afterwards can reach a
    // destroyed form through a global.
    void TearDown() override {
        delete fmDuifcodesVervangen;
        fmDuifcodesVervangen = nullptr;
        delete fmLandcodesVervangen;
        delete fmHoknrsWijzigen;
        delete fmRingenSeries;
        delete fmNotities;
        fmLandcodesVervangen = nullptr;
        fmHoknrsWijzigen = nullptr;
        fmRingenSeries = nullptr;
        fmNotities = nullptr;
        VormFixture::TearDown();
    }
    // Shows the form through the fixture's Toon and keeps the static type, so a test can reach the
    // controls of the concrete form straight from the returned reference.
    template <class F>
    F& Open(F* f) {
        return Toon(*f);
    }
    // Keeps the order of the box, so a comparison with the result checks the sorting as well as
    // the contents. A box without entries gives an empty list.
    static QStringList Items(const QComboBox* c) {
        QStringList uit;
        for (int i = 0; i < c->count(); ++i) uit << c->itemText(i);
        return uit;
    }
    static void Verlaat(QWidget* w) {
        w->clearFocus();
        QApplication::processEvents();
    }
    // Reads through a dataset of its own, which shows the rows of the table itself and leaves the
    // current record of dm->tbDuiven where the test put it.
    QStringList Ringen() {
        db::Dataset ds;
        ds.SetTableName("Duiven.db");
        ds.Open();
        return Column(ds, "DuifRing");
    }
};

// ---- Notes ------------------------------------------------------------------------------

TEST_F(BulkVormen, NotesWindowEditsAndPostsTheCurrentBird) {
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Duifnaam", "Blauwe"}});
    // The notes button of the pigeon form works through this static hook, so it is set before the
    // click.
    TfmStamOnd2::ToonNotities = [] { pigeons::ToonNotitiesVenster(); };
    // Plays the user while the notes window is modal. The click further down does not return until
    // this has run, and the handler passes on the result that the OK button gave the dialog.
    script->OnModal("fmNotities", [](QDialog* d) {
        auto& f = static_cast<TfmNotities&>(*d);
        f.DBMemo1->setFocus();
        QTest::keyClicks(f.DBMemo1, "Snel op de korte fond");
        QTest::mouseClick(f.bbOK, Qt::LeftButton);
        return f.result();
    });
    TfmStamOnd2& s = Toon(2);
    QTest::mouseClick(s.bbNotities, Qt::LeftButton);
    // The pigeon form is left by reject, yet the note must be in the table: cancelling there may
    // not undo a text already confirmed in the notes window.
    s.reject();
    db::Dataset ds;
    ds.SetTableName("Duiven.db");
    ds.Open();
    EXPECT_EQ(ds.FieldByName("Notities").AsString(), "Snel op de korte fond");
}

TEST_F(BulkVormen, PrintingTheNotesFollowsTheMemosLines) {
    // Sixty words of five letters make 359 characters once the last space is trimmed, far too long
    // for one memo line. The trim also lets the wrapped pieces be joined back to exactly this
    // text.
    const QString lang = QString("woord ").repeated(60).trimmed();
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Land", "NL"},
                       {"Geslacht", "M"}, {"Opmerkingen", "goed"}, {"Notities", "eerste\r\n" + lang}});
    // The notes window shows the current bird, so the cursor is placed before the form opens.
    dm->tbDuiven.First();
    TfmNotities& f = Open(fmNotities);
    // The title shortens the year 2021 to 21, and the spaces around the text are part of what is
    // compared.
    EXPECT_EQ(f.windowTitle(), " Ringnummer : NL-21-1234567  ");
    const QStringList regels = f.Pagina().notities;
    ASSERT_GT(regels.size(), 2);   // the long line wraps at the memo's width
    EXPECT_EQ(regels.first(), "eerste");
    // Joining with single spaces gives back the original only if each wrap falls at a space and
    // swallows just that one; a word cut in two or a lost word would show here.
    EXPECT_EQ(regels.mid(1).join(' '), lang);

    TfmPrinterInstellingen printDialoog;
    // The print settings dialog is not one of the fixture's forms, so a local one is lent to its
    // global for this test.
    fmPrinterInstellingen = &printDialoog;
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(ui::mrOk); });
    print::RecordingCanvas canvas(1960, 2900);
    {
        // Printing goes to the recording canvas only while this object lives, so the click has to
        // stay inside the braces.
        print::ScopedPrinter printer(canvas);
        QTest::mouseClick(f.bbAfdrukken, Qt::LeftButton);
    }
    // The dialog is a local of this test, so the global must let go of it before the function
    // ends.
    fmPrinterInstellingen = nullptr;
    EXPECT_TRUE(canvas.Ended());
    EXPECT_EQ(canvas.Title(), "Veldrinax");
    ASSERT_NE(canvas.FindText("Notities van: NL NL-21-1234567   M"), nullptr);
    // FindText gives null for a text that was not drawn, hence an ASSERT before each line whose
    // position is read.
    ASSERT_NE(canvas.FindText("eerste"), nullptr);
    EXPECT_EQ(canvas.FindText("eerste")->y1, 600);
    ASSERT_NE(canvas.FindText(regels[1]), nullptr);
    // The second memo line sits 40 units below the first, 640 against 600, so the print keeps the
    // memo's own line breaks instead of wrapping anew.
    EXPECT_EQ(canvas.FindText(regels[1])->y1, 640);
    EXPECT_NE(canvas.FindText("goed"), nullptr);
}

TEST_F(BulkVormen, MemoLinesFollowBreaksThenWrap) {
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPixelSize(10);
    // The first line has 18 characters and does not fit in 60 pixels, so it gives at least two
    // pieces; with the empty line and "vijf" that makes the minimum of four.
    const QStringList regels = pigeons::MemoRegels("een twee drie vier\r\n\r\nvijf\r\n", f, 60);
    ASSERT_GE(regels.size(), 4);
    // simplified() folds the double space that the empty line leaves in the joined text.
    EXPECT_EQ(regels.join(' ').simplified(), "een twee drie vier vijf");
    EXPECT_TRUE(regels.contains(QString()));
    // A break at the very end adds no empty last line, while the empty line in the middle is kept.
    EXPECT_EQ(regels.last(), "vijf");
    // Empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(pigeons::MemoRegels("", f, 60).isEmpty());
    EXPECT_EQ(pigeons::MemoRegels("kort", f, 600), QStringList({"kort"}));
}

// ---- Ring series --------------------------------------------------------------------------

TEST_F(BulkVormen, RingSeriesFillsItsListsAndTheBreedingYear) {
    // The owner has no breeding year, so opening the form must fill in the current one and also
    // store it, as checked below.
    Put(dm->tbEigenaar, {{"Key", "E1"}});
    Put(dm->tbLanden, {{"Land", "NL"}});
    Put(dm->tbLanden, {{"Land", "BE"}});
    Put(dm->tbAdressen, {{"Naam", "Kweker Jan"}, {"Kweker", "True"}});
    // An address that is not marked as breeder must stay out of the breeder list.
    Put(dm->tbAdressen, {{"Naam", "Koper Piet"}, {"Kweker", "False"}});
    Put(dm->tbDuifCods, {{"Duifcode", "K"}, {"Omschrijving", "Kweek"}});
    TfmRingenSeries& f = Open(fmRingenSeries);
    EXPECT_EQ(f.edDuifJaar1->text(), core::GetHuidigJaar());
    dm->tbEigenaar.First();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), core::GetHuidigJaar());
    QStringList landen, fokkers;
    for (int i = 0; i < f.cbLand->count(); ++i) landen << f.cbLand->itemText(i);
    for (int i = 0; i < f.cbFokker->count(); ++i) fokkers << f.cbFokker->itemText(i);
    // NL was stored before BE, so this also checks the sorting, after a blank entry for no choice.
    EXPECT_EQ(landen, QStringList({"", "BE", "NL"}));
    EXPECT_EQ(fokkers, QStringList({"", "Kweker Jan"}));
    EXPECT_EQ(f.cbDuifcode->itemText(1), "K - Kweek");
    EXPECT_EQ(f.cbDuifcode->currentIndex(), 0);
}

TEST_F(BulkVormen, RingSeriesTypingAidsAndASeriesOfTen) {
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"KweekJaar", "2024"}});
    Put(dm->tbDuifCods, {{"Duifcode", "K"}, {"Omschrijving", "Kweek"}});
    TfmRingenSeries& f = Open(fmRingenSeries);
    f.edDuifOrgan1->clear();
    // The fifth character moves the focus on to the year without a Tab key.
    Typ(f.edDuifOrgan1, "NL123");
    EXPECT_EQ(QApplication::focusWidget(), f.edDuifJaar1);
    EXPECT_EQ(f.edDuifOrgan2->text(), "NL123");
    f.edDuifJaar1->clear();
    Typ(f.edDuifJaar1, "24");
    // Moving the focus away is what completes the year from 24 to 2024 and copies it to the end
    // field; the events are processed before the result is read.
    f.edDuifRing1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.edDuifJaar1->text(), "2024");
    EXPECT_EQ(f.edDuifJaar2->text(), "2024");
    Typ(f.edDuifRing1, "1234501");
    EXPECT_EQ(QApplication::focusWidget(), f.edDuifRing2);
    EXPECT_EQ(f.edDuifRing2->text(), "1234501");   // copied on leaving the start ring
    // The end ring already holds the copied start ring, so it is selected for the typing to
    // replace it.
    f.edDuifRing2->selectAll();
    // Both ends count: 1234501 up to and including 1234510 gives ten birds.
    QTest::keyClicks(f.edDuifRing2, "1234510");
    f.cbDuifcode->setCurrentIndex(1);
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Toevoegen serie voltooid"}));
    const QStringList r = Ringen();
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r.first(), "1234501");
    EXPECT_EQ(r.last(), "1234510");
    EXPECT_EQ(f.StatusBar1->currentMessage(), "NL123-24-1234510");
    dm->tbDuiven.First();
    // Only the code is stored, not the "K - Kweek" text of the list.
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifcode1").AsString(), "K");
}

TEST_F(BulkVormen, RingSeriesRefusalsAddNothing) {
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"KweekJaar", "2024"}});
    TfmRingenSeries& f = Open(fmRingenSeries);
    // One row per refusal. The third pair differs in length, five against four characters, and the
    // fourth in its letters, AB against AC. From 0000001 to 0000201 is 201 birds, just one over
    // the limit. ABCDEF1 ends in a single digit.
    struct Geval {
        const char* van;
        const char* tot;
        const char* melding;
    } gevallen[] = {
        {"", "", "Geen begin ringnummer ingegeven"},
        {"0000001", "", "Geen eind ringnummer ingegeven"},
        {"00001", "0001", "Ongeldig eind ringnummer"},
        {"AB00001", "AC00010", "Ongeldig eind ringnummer"},
        {"0000010", "0000009", "Eindringnummer is kleiner dan startringnummer"},
        {"0000001", "0000201", "Serie is groter dan 200 duiven!"},
        {"ABCDEF1", "ABCDEF9", "Ongeldig start ringnummer"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.melding);
        // Without this the messages of earlier rows would still be in the list and the exact
        // comparison would fail.
        script->Clear();
        f.edDuifRing1->setText(g.van);
        f.edDuifRing2->setText(g.tot);
        QTest::mouseClick(f.bbOK, Qt::LeftButton);
        EXPECT_EQ(Meldingen(), QStringList({g.melding}));
    }
    // Checked once after all rows, so a bird added by any of them is caught.
    EXPECT_TRUE(Ringen().isEmpty());

    // Leaving a start ring ending in one digit says so at once.
    script->Clear();
    f.edDuifRing1->setText("ABCDEF1");
    // The start ring needs the focus first, otherwise going to the end ring would not count as
    // leaving it.
    f.edDuifRing1->setFocus();
    f.edDuifRing2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldig start ringnummer"}));
    // The message does not stop the copy: the refused start ring still arrives in the end field.
    EXPECT_EQ(f.edDuifRing2->text(), "ABCDEF1");
}

TEST_F(BulkVormen, RingSeriesWithoutYearIsRefusedAsAWhole) {
    TfmRingenSeries& f = Open(fmRingenSeries);
    f.edDuifJaar1->setText("");
    f.edDuifRing1->setText("0000001");
    f.edDuifRing2->setText("0000005");
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    // Five birds were asked for, but there is a single message: the series is refused as a whole,
    // not bird by bird.
    EXPECT_EQ(Meldingen(), QStringList({"Duif kan niet worden toegevoegd"}));
    EXPECT_TRUE(Ringen().isEmpty());
    // No override cursor may be left behind when the series is refused.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- Loft move ---------------------------------------------------------------------------

TEST_F(BulkVormen, LoftMoveCountsAndLeavesOtherLofts) {
    // Three of the five birds are in A1, and one is already in the target loft B2.
    const char* lofts[] = {"A1", "B2", "A1", "A1", "C3"};
    for (int i = 0; i < 5; ++i)
        Put(dm->tbDuiven, {{"DuifJaar", "2022"}, {"DuifOrgan", "NL"}, {"DuifRing", QString::number(1000 + i)},
                           {"Dad", lofts[i]}});
    TfmHoknrsWijzigen& f = Open(fmHoknrsWijzigen);
    Typ(f.edDadOud, "a1");
    // Lower-case typing is turned into capitals, so the typed a1 finds the birds of A1.
    EXPECT_EQ(f.edDadOud->text(), "A1");
    Typ(f.edDadNieuw, "b2");
    QTest::mouseClick(f.bbWijzigHokken, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Gereed"}));
    // Panel 0 shows the five birds of the table, the other two the three birds that were in A1.
    EXPECT_EQ(f.Panel(0), "5");
    EXPECT_EQ(f.Panel(1), "3");
    EXPECT_EQ(f.Panel(2), "3");
    db::Dataset ds;
    ds.SetTableName("Duiven.db");
    ds.Open();
    // The bird already in B2 and the one in C3 keep their loft.
    EXPECT_EQ(Column(ds, "Dad"), QStringList({"B2", "B2", "B2", "B2", "C3"}));

    script->Clear();
    f.edDadOud->setText("Z9");
    QTest::mouseClick(f.bbWijzigHokken, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Gereed"}));
    // A loft without birds still ends with "Gereed", but these panels become empty rather than
    // showing 0 or the 3 of the previous run.
    EXPECT_EQ(f.Panel(1), "");
    EXPECT_EQ(f.Panel(2), "");
}

// ---- Country codes --------------------------------------------------------------------------

TEST_F(BulkVormen, CountryCodesAreReplacedAndAnExistingNewCodeIsChosen) {
    Put(dm->tbLanden, {{"Land", "BE"}});
    Put(dm->tbLanden, {{"Land", "NL"}});
    // Stored in lower case on purpose: replacing NL further down must count this bird too.
    Put(dm->tbDuiven, {{"DuifJaar", "2022"}, {"DuifOrgan", "NL"}, {"DuifRing", "1"}, {"Land", "nl"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2022"}, {"DuifOrgan", "NL"}, {"DuifRing", "2"}, {"Land", "BE"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2022"}, {"DuifOrgan", "NL"}, {"DuifRing", "3"}, {"Land", ""}});
    // tbZoekRing is a cursor of its own, so it is refreshed after birds were added through
    // tbDuiven.
    dm->tbZoekRing.Refresh();
    TfmLandcodesVervangen& f = Open(fmLandcodesVervangen);
    EXPECT_EQ(f.cbLandcodeOud->currentIndex(), 0);
    // Nothing is chosen at the start, which is how OK can tell that the new code is still missing.
    EXPECT_EQ(f.cbLandcodeNieuw->currentIndex(), -1);
    EXPECT_EQ(f.cbLandcodeNieuw->itemText(0), "<Nieuw>");

    // No replacement chosen yet: nothing happens.
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Kies de nieuwe landcode"}));

    // The add entry with a code that exists selects it.
    script->Clear();
    script->OnModal("fmToevoegenLand", [](QDialog* d) {
        static_cast<TfmToevoegenBasis*>(d)->SetWaarden("BE", "België");
        return int(ui::mrOk);
    });
    // Entry 0 is "<Nieuw>"; choosing it opens the add dialog, so the handler above has to be in
    // place already.
    Kies(f.cbLandcodeNieuw, 0);
    EXPECT_EQ(Meldingen(), QStringList({"Land bestaat al"}));
    EXPECT_EQ(f.cbLandcodeNieuw->currentText(), "BE");

    script->Clear();
    f.cbLandcodeOud->setCurrentIndex(f.cbLandcodeOud->findText("NL"));
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Voltooid"}));
    // Just the bird with "nl" is changed; the one that already had BE does not count.
    EXPECT_EQ(f.lbAantalVervangen->text(), "1");

    // Same code on both sides: "Voltooid" and nothing changes.
    script->Clear();
    f.cbLandcodeOud->setCurrentIndex(f.cbLandcodeOud->findText("BE"));
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Voltooid"}));
    EXPECT_EQ(f.lbAantalVervangen->text(), "0");

    // A new code through the add entry is stored and chosen; the empty code gets it.
    script->OnModal("fmToevoegenLand", [](QDialog* d) {
        static_cast<TfmToevoegenBasis*>(d)->SetWaarden("DE", "Duitsland");
        return int(ui::mrOk);
    });
    Kies(f.cbLandcodeNieuw, 0);
    EXPECT_EQ(f.cbLandcodeNieuw->currentText(), "DE");
    // Entry 0 of the old list is the empty code, here that of the third bird.
    f.cbLandcodeOud->setCurrentIndex(0);
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    db::Dataset ds;
    ds.SetTableName("Duiven.db");
    ds.Open();
    // The first bird went from nl to BE, the second kept BE, and the third went from empty to DE.
    EXPECT_EQ(Column(ds, "Land"), QStringList({"BE", "BE", "DE"}));
    EXPECT_TRUE(dm->tbLanden.Locate("Land", {"DE"}));
}

TEST_F(BulkVormen, CancelInTheAddDialogAddsNoCountryAndChoosesNone) {
    Put(dm->tbLanden, {{"Land", "NL"}});
    TfmLandcodesVervangen& f = Open(fmLandcodesVervangen);
    // The user types a code and then cancels.
    script->OnModal("fmToevoegenLand", [](QDialog* d) {
        static_cast<TfmToevoegenBasis*>(d)->SetWaarden("DE", "Duitsland");
        return int(ui::mrCancel);
    });
    Kies(f.cbLandcodeNieuw, 0);
    EXPECT_FALSE(dm->tbLanden.Locate("Land", {"DE"}));
    // The choice goes back to none. If "<Nieuw>" stayed chosen, it could pass for a country code.
    EXPECT_EQ(f.cbLandcodeNieuw->currentIndex(), -1);
    EXPECT_EQ(f.cbLandcodeNieuw->findText("DE"), -1);
    EXPECT_TRUE(Meldingen().isEmpty());
}

// ---- Pigeon-code chooser --------------------------------------------------------------------

TEST_F(BulkVormen, CodeChooserListsTheCodesAndOkGivesTheChosenPair) {
    TfmDuifcodesVervangen& f = *fmDuifcodesVervangen;
    // Without codes the old list is empty and gives no code.
    Open(&f);
    EXPECT_TRUE(Items(f.cbDuifcodeOud).isEmpty());
    EXPECT_EQ(f.OudeCode(), "");
    EXPECT_EQ(Items(f.cbDuifcodeNieuw), QStringList({" ", "<Nieuw>"}));
    // Hidden so that the next Open is a real showing, which has to bring in the codes added in
    // between.
    f.hide();

    // Put in as K, then A, while the lists below expect A first.
    Put(dm->tbDuifCods, {{"Duifcode", "K"}, {"Omschrijving", "Kweek"}});
    Put(dm->tbDuifCods, {{"Duifcode", "A"}, {"Omschrijving", "Aanwezig"}});
    Open(&f);
    EXPECT_EQ(f.windowTitle(), "Duifcodes vervangen");
    EXPECT_EQ(Items(f.cbDuifcodeOud), QStringList({"A - Aanwezig", "K - Kweek"}));
    EXPECT_EQ(Items(f.cbDuifcodeNieuw), QStringList({" ", "<Nieuw>", "A - Aanwezig", "K - Kweek"}));
    EXPECT_EQ(f.cbDuifcodeOud->currentIndex(), 0);
    EXPECT_EQ(f.cbDuifcodeNieuw->currentIndex(), 0);
    EXPECT_EQ(f.OudeCode(), "A");
    // The blank entry is a real answer, a single space, and differs from an optional without a
    // value.
    EXPECT_EQ(f.NieuweCode(), std::optional<QString>(" "));
    f.hide();

    // "OK" closes with OK; the opener reads the two codes.
    script->OnModal("fmDuifcodesVervangen", [](QDialog* d) {
        auto& k = static_cast<TfmDuifcodesVervangen&>(*d);
        // Shown before the choices are made, because showing puts the new list back at its blank
        // entry and would wipe an earlier choice.
        k.show();
        k.cbDuifcodeOud->setCurrentIndex(1);
        // Two fixed entries come before the codes in the new list, so index 2 is A here, while
        // index 1 in the old list is K.
        k.cbDuifcodeNieuw->setCurrentIndex(2);
        QTest::mouseClick(k.bbOK, Qt::LeftButton);
        return k.result();
    });
    EXPECT_EQ(ui::ShowModal(&f), ui::mrOk);
    EXPECT_FALSE(f.isVisible());
    // The choices can still be read after the dialog has closed, and that is what an opener
    // depends on.
    EXPECT_EQ(f.OudeCode(), "K");
    EXPECT_EQ(f.NieuweCode(), std::optional<QString>("A"));

    // The close box gives no OK. The old code stays chosen between showings;
    // the new list starts at the blank entry again.
    script->OnModal("fmDuifcodesVervangen", [](QDialog* d) {
        d->show();
        EXPECT_EQ(static_cast<TfmDuifcodesVervangen*>(d)->OudeCode(), "K");
        EXPECT_EQ(static_cast<TfmDuifcodesVervangen*>(d)->cbDuifcodeNieuw->currentIndex(), 0);
        d->close();
        return d->result();
    });
    EXPECT_NE(ui::ShowModal(&f), ui::mrOk);
    EXPECT_TRUE(Meldingen().isEmpty());
}

TEST_F(BulkVormen, CodeChooserAddEntryStoresAndChoosesTheTypedCode) {
    Put(dm->tbDuifCods, {{"Duifcode", "A"}, {"Omschrijving", "Aanwezig"}});
    TfmDuifcodesVervangen& f = Open(fmDuifcodesVervangen);
    // Only registers the answer; the dialog appears later, when "<Nieuw>" is chosen. The inner
    // handler copies its values because it runs after this call has returned.
    const auto typ = [this](const char* code, const char* omschrijving, int antwoord) {
        script->OnModal("fmToevoegenDuifcode", [=](QDialog* d) {
            auto* t = static_cast<TfmToevoegenBasis*>(d);
            EXPECT_EQ(t->Modus(), 0);
            t->SetWaarden(code, omschrijving);
            return antwoord;
        });
    };
    // The rows build on each other: V from the first row stays in the table for the later ones. An
    // existing code is reported but still chosen, while an empty code or a cancel falls back to
    // the blank entry.
    struct Geval {
        const char* naam;
        const char* code;
        int antwoord;
        const char* gekozen;   // the new list's entry afterwards
        QStringList meldingen;
    } gevallen[] = {
        {"new code", "V", ui::mrOk, "V - Vliegduif", {}},
        {"existing code", "A", ui::mrOk, "A - Aanwezig", {"Fout: duifcode bestaat reeds!"}},
        {"empty code", "", ui::mrOk, " ", {}},
        {"cancelled", "W", ui::mrCancel, " ", {}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        script->Clear();
        typ(g.code, "Vliegduif", g.antwoord);
        // In this list "<Nieuw>" is entry 1, after the blank one.
        Kies(f.cbDuifcodeNieuw, 1);
        EXPECT_EQ(Meldingen(), g.meldingen);
        EXPECT_EQ(f.cbDuifcodeNieuw->currentText(), g.gekozen);
        ASSERT_TRUE(f.NieuweCode().has_value());   // "<Nieuw>" never stays chosen
    }
    // Neither the empty code nor the cancelled W was stored, and A is there only once.
    EXPECT_EQ(Column(dm->tbDuifCods, "DuifCode"), QStringList({"A", "V"}));
    EXPECT_EQ(Items(f.cbDuifcodeNieuw), QStringList({" ", "<Nieuw>", "A - Aanwezig", "V - Vliegduif"}));
    // The existing code kept its description, the code table its first row.
    EXPECT_TRUE(dm->tbDuifCods.Locate("DuifCode", {"A"}));
    EXPECT_EQ(dm->tbDuifCods.FieldByName("Omschrijving").AsString(), "Aanwezig");
}

// Every bulk form shown with sample data must draw; with VUDA_SCHERMAFDRUK
// naming a folder, the pictures land there, for looking at the layout.
TEST_F(BulkVormen, ElkeVormTekentMetVoorbeeldgegevens) {
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"KweekJaar", "2024"}});
    Put(dm->tbLanden, {{"Land", "NL"}});
    Put(dm->tbDuifCods, {{"Duifcode", "A"}, {"Omschrijving", "Aanwezig"}});
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"Duifnaam", "Blauwe Jan"},
                       {"Notities", "Wint de eerste vlucht van het jaar.\r\nGoede kweker, rustig op het hok."}});
    // Gives the notes window a current bird to show.
    dm->tbDuiven.First();
    // The forms are held as plain QDialog pointers, so one loop can handle them all; a new bulk
    // form needs a row here to be drawn.
    const std::pair<QDialog*, const char*> vormen[] = {{fmNotities, "fmNotities"},
                                                       {fmRingenSeries, "fmRingenSeries"},
                                                       {fmHoknrsWijzigen, "fmHoknrsWijzigen"},
                                                       {fmLandcodesVervangen, "fmLandcodesVervangen"},
                                                       {fmDuifcodesVervangen, "fmDuifcodesVervangen"}};
    for (const auto& [vorm, naam] : vormen) {
        Open(vorm);
        // Lets pending layout and paint events run before the form is grabbed.
        QApplication::processEvents();
        EXPECT_FALSE(vorm->grab().isNull()) << naam;
        Schermafdruk(*vorm, QString::fromLatin1(naam));
        // Hidden again so that the forms do not pile up on the screen while the next one is drawn.
        vorm->hide();
    }
}

}  // namespace
