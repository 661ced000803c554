/*
 * Drives the pigeon list's buttons for delete, edit, notes, add and copy, and then the bulk form
 * that replaces one pigeon code by another. A test scripts the answers to dialogs and questions
 * before the click that raises them, and acts inside the callback that runs while the form is
 * shown. Acties stores three birds that the expected counts and codes rest on, and Bulk builds on
 * the same three. Aantal and CodesVan open a dataset of their own on the pigeon table, so they see
 * stored rows and not pending edits or the window's selection.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/forms/RadioGroup.h"
#include "pigeons/forms/CopieDuif.h"
#include "pigeons/forms/DfcToev.h"
#include "pigeons/forms/DfcVerv.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/Notities.h"
#include "pigeons/forms/StamOnd2.h"
#include "pigeons/forms/StamOnd2Start.h"
#include "pigeons/forms/tests/DuivBestFixture.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/clock/Clock.h"
#include "testsupport/GridKolommen.h"

namespace {

class Acties : public DuivBestFixture {
protected:
    std::unique_ptr<TfmDuiven> fm;

    void SetUp() override {
        DuivBestFixture::SetUp();
        Open({&dm->tbDuifCtr, &dm->tbDfKleur, &dm->tbLanden, &dm->tbRassen, &dm->tbAdressen, &dm->tbDiaryPg3});
        Code("A", "Aanwezig");
        Code("K", "Kweek");
        // The tests count on this spread: two birds with A in the first code, a cock of 2020 and a
        // hen of 2021, and one cock of 2021 with K in the second. Only the hen has notes, and only
        // the last has a Dad.
        Bird(2020, "NL", "1000101", {{"Geslacht", "M"}, {"Duifcode1", "A"}, {"Duifnaam", "Eerste"}});
        Bird(2021, "NL", "1000202", {{"Geslacht", "V"}, {"Duifcode1", "A"}, {"Notities", "n"}});
        Bird(2021, "NL", "1000303", {{"Geslacht", "M"}, {"Duifcode2", "K"}, {"Dad", "B"}});
        MaakStamOnd2Vormen();
        fmCopieDuif = new TfmCopieDuif;
        fm = std::make_unique<TfmDuiven>();
    }
    // Goes in the reverse order of SetUp: the window first, then the dialogs it can open, and the
    // base last. The global pointer is cleared so that it does not point to a deleted form.
    void TearDown() override {
        fm.reset();
        delete fmCopieDuif;
        fmCopieDuif = nullptr;
        VernietigStamOnd2Vormen();
        DuivBestFixture::TearDown();
    }
    // Loads the settings before each showing. The call returns when the window has closed, so
    // checks on the open window belong inside the callback.
    void Toon(const std::function<void(TfmDuiven&)>& user) {
        fm->LoadInstellingen();
        ShowModal(*fm, user);
    }
    QString Huidig() { return dm->tbDuiven2.FieldByName("DuifRing").AsString(); }
    // Counts the whole table with a fresh dataset, so a selection on tbDuiven2 does not change the
    // number.
    int Aantal() {
        db::Dataset check;
        check.SetTableName("Duiven.db");
        check.Open();
        return check.RecordCount();
    }
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so it is sent by
    // hand here to act as a real choice.
    static void Kies(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(Acties, DeleteAsksWithTheRingAndRemovesOnlyThePigeonRow) {
    db::Dataset prestaties;
    prestaties.SetTableName("PRESTATS.DB");
    prestaties.Open();
    // A race result under the same year, organ and ring as the bird that is deleted. It has to
    // survive, which is checked at the end.
    Put(prestaties, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000101"},
                         {"Vluchtdatum", "01-05-2022"}, {"Vluchtcode", "V1"}});
    ASSERT_EQ(prestaties.RecordCount(), 1);
    Toon([this](TfmDuiven& d) {
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {"1000101"}));
        // The answer is set before the click, because the question comes up and is answered during
        // it.
        script.Answer(ui::mrNo);
        d.bbVerwijderen->click();
        EXPECT_EQ(Aantal(), 3);
        script.Answer(ui::mrYes);
        d.bbVerwijderen->click();
        EXPECT_EQ(Aantal(), 2);
        EXPECT_EQ(d.StatusTekst(0), "Aantal duiven: 2");
    });
    const auto m = script.Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, "Deze duif verwijderen?");
    EXPECT_EQ(m[0].caption, "Ringnummer NL-20-1000101");
    EXPECT_EQ(m[0].buttons, ui::BtnYes | ui::BtnNo);
    EXPECT_EQ(m[0].icon, ui::Icon::None);
    // The dataset was read before the deletion, so it is read again before its rows are counted.
    prestaties.Refresh();
    EXPECT_EQ(prestaties.RecordCount(), 1);
}

TEST_F(Acties, EmptySelectionRefusesEditAndDelete) {
    Toon([this](TfmDuiven& d) {
        d.edDad->setFocus();
        // No bird has a Dad with Z, so typing it empties the selection and leaves no current bird
        // for either button.
        QTest::keyClicks(d.edDad, "Z");
        ASSERT_TRUE(dm->tbDuiven2.IsEmpty());
        d.bbBewerken->click();
        d.bbVerwijderen->click();
    });
    EXPECT_EQ(Messages(script), QStringList({"Geen duiven gevonden", "Geen duiven gevonden"}));
    EXPECT_EQ(Aantal(), 3);
}

TEST_F(Acties, EditOpensThePigeonFormOnTheGridsBird) {
    QString gezien;
    // Starts at 0, so the final check for 2 fails if the pigeon form never opened.
    int mode = 0;
    script.OnModal("fmStamOnd2", [&](QDialog*) {
        gezien = dm->tbDuiven.FieldByName("DuifRing").AsString();
        mode = int(fmStamOnd2->Mode());
        return int(ui::mrCancel);
    });
    Toon([this](TfmDuiven& d) {
        // The bird is chosen in tbDuiven2 but the handler reads tbDuiven, so this also checks that
        // the window moves the second to the same bird.
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {"1000303"}));
        d.bbBewerken->click();
    });
    EXPECT_EQ(gezien, "1000303");
    EXPECT_EQ(mode, 2);
}

TEST_F(Acties, NotesShowTheNotesOfTheGridsBirdAndFollowWhatWasTyped) {
    TfmNotities notities;
    // The global points to a local form here. It is cleared at the end of the test, before that
    // form is destroyed.
    fmNotities = &notities;
    script.OnModal("fmNotities", [&](QDialog*) {
        EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "1000202");
        // Edit and Post store the emptied notes at once, as the form would. The window has to
        // notice this after the dialog closes and switch its button off.
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName("Notities").SetAsString("");
        dm->tbDuiven.Post();
        return int(ui::mrOk);
    });
    Toon([this](TfmDuiven& d) {
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {"1000202"}));
        ASSERT_TRUE(d.bbNotities->isEnabled());
        d.bbNotities->click();
        EXPECT_FALSE(d.bbNotities->isEnabled());  // the notes were emptied
    });
    fmNotities = nullptr;
}

TEST_F(Acties, AddOutsideTheSelectionAsksToWiden) {
    // The pigeon form adds a bird with code K while the window shows code A.
    auto voegToe = [this](QDialog*) {
        EXPECT_EQ(fmStamOnd2->Mode(), TfmStamOnd2::Modus::Toevoegen);
        Bird(2022, "NL", "1000404", {{"Duifcode1", "K"}, {"Geslacht", "V"}});
        return int(ui::mrOk);
    };
    Toon([&](TfmDuiven& d) {
        Kies(d.cboDuifcode, 2);  // A
        Kies(d.cboGeslacht, 1);  // cocks
        // Code A and cocks leave just 1000101: 1000202 is a hen and 1000303 has K. The bird added
        // below is a hen with K, so it falls outside on both points.
        ASSERT_EQ(dm->tbDuiven2.RecordCount(), 1);
        script.OnModal("fmStamOnd2", voegToe);
        script.Answer(ui::mrYes);
        d.bbToevoegen->click();
        // Yes clears both filters, since either one would still hide the new bird. The count then
        // covers all 3 + 1 = 4.
        EXPECT_EQ(d.cboDuifcode->currentIndex(), 0);
        EXPECT_EQ(d.cboGeslacht->currentIndex(), 0);
        EXPECT_EQ(Huidig(), "1000404");
        EXPECT_EQ(d.StatusTekst(0), "Aantal duiven: 4");
    });
    const auto m = script.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].text, "Selectie uitbreiden?");
    EXPECT_EQ(m[0].caption, "Duif valt buiten selectie");
}

TEST_F(Acties, CopyMakesTheNewBirdAndOpensItForEditing) {
    QString bewerkt;
    Toon([&](TfmDuiven& d) {
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {"1000101"}));
        // The dialog: source filled, an empty target ring refused, then a new ring.
        script.OnModal("fmCopieDuif", [&](QDialog*) {
            EXPECT_EQ(fmCopieDuif->edVanRing->text(), "1000101");
            EXPECT_EQ(fmCopieDuif->edNaarJaar->text(), "2020");
            EXPECT_EQ(fmCopieDuif->edNaarOrgan->text(), "NL");
            EXPECT_EQ(fmCopieDuif->edNaarRing->text(), "");
            fmCopieDuif->bbOK->click();
            // The result is still 0 after OK with an empty ring: the dialog did not accept it, and
            // the same dialog can be filled in further.
            EXPECT_EQ(fmCopieDuif->result(), 0);
            fmCopieDuif->edNaarRing->setText("1000909");
            fmCopieDuif->bbOK->click();
            return fmCopieDuif->result();
        });
        script.OnModal("fmStamOnd2", [&](QDialog*) {
            // Ring and mode in one string, so a single comparison covers both: "1000909/2" is the
            // new bird, opened for editing.
            bewerkt = dm->tbDuiven.FieldByName("DuifRing").AsString() + "/" + QString::number(int(fmStamOnd2->Mode()));
            return int(ui::mrCancel);
        });
        d.bbCopyDuif->click();
        EXPECT_EQ(Huidig(), "1000909");
        EXPECT_EQ(dm->tbDuiven2.FieldByName("Duifnaam").AsString(), "Eerste");

        // Copying onto an existing ring stores nothing and leaves the window.
        script.OnModal("fmCopieDuif", [&](QDialog*) {
            // The year has to change along with the ring, because a bird is known by year, organ
            // and ring together, and 1000202 is of 2021.
            fmCopieDuif->edNaarJaar->setText("2021");
            fmCopieDuif->edNaarRing->setText("1000202");
            fmCopieDuif->bbOK->click();
            return fmCopieDuif->result();
        });
        d.bbCopyDuif->click();
        EXPECT_EQ(Huidig(), "1000909");
    });
    EXPECT_EQ(bewerkt, "1000909/2");
    // Three birds and one copy; the refused copy added nothing.
    EXPECT_EQ(Aantal(), 4);
    EXPECT_EQ(Messages(script), QStringList({"Ongeldig ringnummer", "Fout: duif bestaat reeds!"}));
    EXPECT_EQ(script.Messages()[1].icon, ui::Icon::Stop);
}

// ---- The bulk pigeon-code form ------------------------------------------------------------

class Bulk : public Acties {
protected:
    std::unique_ptr<TfmDfcToev> bulk;
    void SetUp() override {
        Acties::SetUp();
        // The owner's search year is set before the form is made and shown, so the form opens with
        // 2021 in its year box.
        Owner({{"ZoekJaar", "2021"}});
        bulk = std::make_unique<TfmDfcToev>();
        fmDuifcodesVervangen = new TfmDuifcodesVervangen;
    }
    void TearDown() override {
        delete fmDuifcodesVervangen;
        fmDuifcodesVervangen = nullptr;
        bulk.reset();
        Acties::TearDown();
    }
    // Answers the chooser as a user does: shown, the two entries chosen,
    // then "OK".
    void KiesCodes(int oud, int nieuw) {
        script.OnModal("fmDuifcodesVervangen", [oud, nieuw](QDialog* d) {
            auto& k = static_cast<TfmDuifcodesVervangen&>(*d);
            k.show();
            k.cbDuifcodeOud->setCurrentIndex(oud);
            k.cbDuifcodeNieuw->setCurrentIndex(nieuw);
            QTest::mouseClick(k.bbOK, Qt::LeftButton);
            return k.result();
        });
    }
    // Gives the last three characters of the first column, top to bottom, so 1000202 reads as
    // "202" and the order of the rows counts too.
    QStringList Grid() {
        QStringList out;
        auto& m = bulk->DBGrid1->Model();
        for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, 0), Qt::DisplayRole).toString().right(3);
        return out;
    }
    // Joins the ten code fields into one string with a dot for an empty one: "A...Z....." is A in
    // Duifcode1 and Z in Duifcode5. A bird that is not found gives "?".
    QString CodesVan(const char* ring) {
        db::Dataset check;
        check.SetTableName("Duiven.db");
        check.Open();
        if (!check.Locate("DuifRing", {ring})) return "?";
        QString c;
        for (int i = 1; i <= 10; ++i) {
            const QString v = check.FieldByName(QStringLiteral("Duifcode%1").arg(i)).AsString();
            c += v.isEmpty() ? QStringLiteral(".") : v;
        }
        return c;
    }
};

// A two-digit year follows the program's sliding rule: in 2026 "24" is 2024
// and "27" is 1927; the owner's search year gets the whole year.
TEST_F(Bulk, TwoDigitYearSlidesWithTheClock) {
    // Holds the clock at 2026 for the whole test, so the expected years do not shift with the real
    // date.
    const Clock::Fixed klok(QDate(2026, 3, 1));
    ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) {
        for (const auto& [getypt, jaar] : {std::pair{"24", "2024"}, std::pair{"26", "2026"}, std::pair{"27", "1927"}}) {
            f.meJaar->clear();
            f.meJaar->setFocus();
            QTest::keyClicks(f.meJaar, getypt);
            // Moving the focus away is what completes the year. "26" is the current year and stays
            // in this century; "27" is one past it and goes back to 1927.
            f.meDuifRingKort->setFocus();
            EXPECT_EQ(f.meJaar->text(), jaar) << getypt;
            EXPECT_EQ(dm->tbEigenaar.FieldByName("ZoekJaar").AsString(), jaar) << getypt;
        }
    });
}

// The grids show their titles whole ("Geslacht" was cut to "Gesl").
TEST_F(Bulk, ColumnsShowTheirTitlesWhole) {
    ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) {
        ASSERT_GT(f.DBGrid1->Model().rowCount(), 0);
        EXPECT_EQ(testsupport::AfgekapteKolommen(*f.DBGrid1), QStringList());
        EXPECT_EQ(testsupport::AfgekapteKolommen(*f.DBGrid2), QStringList());
    });
}

TEST_F(Bulk, SelectionYearBoxGridEditAndReplacement) {
    ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) {
        EXPECT_EQ(f.meJaar->text(), "2021");
        EXPECT_EQ(f.cbSelCo1->itemText(0), "* - Alle duifcodes");
        EXPECT_EQ(f.cbSelCo1->itemText(2), "K - Kweek");
        // The year is a lower limit: 2021 leaves out 1000101 of 2020, and 2012 further down lets
        // all three in.
        EXPECT_EQ(Grid(), QStringList({"202", "303"}));
        EXPECT_TRUE(f.bbVervangen->isEnabled());

        // Year box: each change is stored; leaving applies the year rule.
        f.meJaar->clear();
        f.meJaar->setFocus();
        QTest::keyClicks(f.meJaar, "12");
        EXPECT_EQ(dm->tbEigenaar.FieldByName("ZoekJaar").AsString(), "12");
        f.meDuifRingKort->setFocus();
        EXPECT_EQ(f.meJaar->text(), "2012");
        EXPECT_EQ(dm->tbEigenaar.FieldByName("ZoekJaar").AsString(), "2012");
        f.meJaar->setFocus();
        // Return in the year box starts the selection by itself, without the button.
        QTest::keyClick(f.meJaar, Qt::Key_Return);
        EXPECT_EQ(Grid(), QStringList({"101", "202", "303"}));

        // Code and sex
        f.cbSelCo1->setCurrentIndex(1);
        // Item 1 is cocks and item 0 sets no limit. With code A that leaves 1000101, as 1000202
        // has A too but is a hen.
        f.rgGeslacht->SetItemIndex(1);
        f.bbStartSelectie->click();
        EXPECT_EQ(Grid(), QStringList({"101"}));
        f.rgGeslacht->SetItemIndex(0);
        f.cbSelCo1->setCurrentIndex(0);
        f.bbStartSelectie->click();

        // A code cell takes any character; leaving the bird posts it.
        auto& m = f.DBGrid2->Model();
        // Columns count from 0, so column 4 is the fifth code and Z shows up in fifth place.
        ASSERT_TRUE(m.flags(m.index(0, 4)) & Qt::ItemIsEditable);
        EXPECT_TRUE(m.setData(m.index(0, 4), "Z", Qt::EditRole));
        EXPECT_EQ(CodesVan("1000101"), "A.........");
        // The edit waits in the current row until the dataset moves on. CodesVan still read the
        // old codes just before this and reads the new ones after it.
        dm->tbZoekRing.Next();
        EXPECT_EQ(CodesVan("1000101"), "A...Z.....");

        // Replace A by K everywhere, also outside the selection.
        f.meDuifRingKort->setText("303");
        f.bbStartSelectie->click();
        EXPECT_EQ(Grid(), QStringList({"303"}));
        KiesCodes(0, 3);   // "A - Aanwezig" by "K - Kweek"
        f.bbVervangen->click();
        EXPECT_EQ(Grid(), QStringList({"303"}));
        EXPECT_EQ(CodesVan("1000101"), "K...Z.....");
        EXPECT_EQ(CodesVan("1000202"), "K.........");
        EXPECT_EQ(CodesVan("1000303"), ".K........");
        // Replace by the blank entry; then a cancelled chooser changes nothing.
        KiesCodes(1, 0);   // "K - Kweek" by the blank entry
        f.bbVervangen->click();
        script.OnModal("fmDuifcodesVervangen", [](QDialog* d) {
            auto& k = static_cast<TfmDuifcodesVervangen&>(*d);
            k.show();
            k.cbDuifcodeOud->setCurrentIndex(0);
            k.cbDuifcodeNieuw->setCurrentIndex(3);
            k.close();
            return k.result();
        });
        f.bbVervangen->click();
        testsupport::Schermafdruk(f, "fmDfcToev");
    });
    EXPECT_EQ(CodesVan("1000101"), "....Z.....");
    EXPECT_EQ(CodesVan("1000202"), "..........");
    EXPECT_EQ(CodesVan("1000303"), "..........");
    EXPECT_TRUE(script.Messages().empty());
}

// Codes typed down a column of the code grid, each followed by Down, are
// all kept, each in its own bird (only the first used to be).
TEST_F(Bulk, CodesTypedDownAColumnAreAllKept) {
    ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) {
        f.meJaar->clear();
        f.meJaar->setFocus();
        QTest::keyClicks(f.meJaar, "2020");
        QTest::keyClick(f.meJaar, Qt::Key_Return);
        ASSERT_EQ(Grid(), QStringList({"101", "202", "303"}));
        // Sets the dataset on the row where the grid's cell is set next, so that typing starts in
        // the first bird.
        dm->tbZoekRing.First();
        f.DBGrid2->setFocus();
        f.DBGrid2->setCurrentIndex(f.DBGrid2->model()->index(0, 2));
        for (const char* code : {"X", "Y", "Z"}) {
            // Keys go to the widget that has the focus, because typing in a cell can open an
            // editor that takes it over from the grid.
            QTest::keyClicks(QApplication::focusWidget(), code);
            // On the last bird there is no row below to move to, yet its code has to be kept as
            // well.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
    });
    EXPECT_EQ(CodesVan("1000101"), "A.X.......");
    EXPECT_EQ(CodesVan("1000202"), "A.Y.......");
    EXPECT_EQ(CodesVan("1000303"), ".KZ.......");
    EXPECT_TRUE(script.Messages().empty());
}

// Another workstation changes birds between the replacement's read and its
// write: those birds keep what the other workstation wrote, the others get
// the new code, and the user is told which birds were left, how many others
// were replaced (nothing of them when none was: it said "(0)"), and to
// replace again.
TEST_F(Bulk, BirdsAnotherWorkstationChangedMeanwhileAreSaidWithWhatToDo) {
    // The birds with "A" are 1000101 and 1000202, and 1000404 where it is added.
    const struct {
        const char* wat;
        bool vierde;
        const char* ander;
        const char* genoemd;
        const char* nietGenoemd;
        QString advies;
    } gevallen[] = {
        {"one of two", false, "UPDATE data SET Duifcode1='Q' WHERE DuifRing='1000202'", "1000202", "1000101",
         "Bij 1 andere duif is de code wel vervangen. Vervang de code opnieuw om ook deze duiven bij te werken."},
        {"one of three", true, "UPDATE data SET Duifcode1='Q' WHERE DuifRing='1000202'", "1000202", "1000404",
         "Bij 2 andere duiven is de code wel vervangen. Vervang de code opnieuw om ook deze duiven bij te werken."},
        {"every one", false, "UPDATE data SET Duifcode1='Q' WHERE DuifRing IN ('1000101', '1000202')", "1000101",
         "1000303", "Vervang de code opnieuw om ook deze duiven bij te werken."},
    };
    const QString duiven = db::TableFile::ResolvePath({}, "Duiven.db");
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        // Every round starts with A in both birds, as the round before left K or Q there. The
        // fourth bird is not reset: it has K by the last round, so "every one" is again these two.
        db::testing::RunSql(duiven, "UPDATE data SET Duifcode1='A' WHERE DuifRing IN ('1000101', '1000202')");
        if (g.vierde) Bird(2021, "NL", "1000404", {{"Duifcode1", "A"}});
        // The statement above went past the dataset, so the form's rows are read again before it
        // is shown.
        dm->tbZoekRing.Refresh();
        meldingen.Wis();
        {
            // The other write is armed while this object lives. The block ends before the codes
            // are checked, so it cannot touch the next round's preparation.
            db::testing::WriteBeforeRowWrites ander(duiven, g.ander);
            ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) {
                KiesCodes(0, 3);  // "A - Aanwezig" by "K - Kweek"
                f.bbVervangen->click();
            });
            // Without this check a round in which the other write never came would fail further
            // down with a less clear reason.
            ASSERT_TRUE(ander.Ran());
            EXPECT_EQ(ander.Said(), "");
        }
        // The other workstation's Q has to stay in every round; K here would mean that its change
        // was overwritten.
        EXPECT_EQ(CodesVan("1000202"), "Q.........");
        EXPECT_EQ(CodesVan("1000303"), ".K........");
        VerwachtNietBijgewerkt(g.genoemd, g.nietGenoemd, g.advies);
        EXPECT_TRUE(meldingen.Lijst()[0].tekst.contains("1000202"));
    }
    EXPECT_EQ(CodesVan("1000101"), "Q.........");
    EXPECT_EQ(CodesVan("1000404"), "K.........");
    // This report goes to meldingen, so the script must have seen no message box.
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(Bulk, WithoutTheChooserTheReplacementIsOff) {
    delete fmDuifcodesVervangen;
    // The form can tell that the chooser is gone by the null pointer. TearDown deletes the pointer
    // again, which does nothing on null.
    fmDuifcodesVervangen = nullptr;
    ShowModal<TfmDfcToev>(*bulk, [&](TfmDfcToev& f) { EXPECT_FALSE(f.bbVervangen->isEnabled()); });
}

TEST_F(Acties, CopyDialogOnScreen) {
    fmCopieDuif->SetDuif("2020", "NL", "1000101");
    fmCopieDuif->show();
    testsupport::Schermafdruk(*fmCopieDuif, "fmCopieDuif");
    EXPECT_EQ(fmCopieDuif->size(), QSize(368, 283));
    // Hidden again before TearDown deletes the dialog.
    fmCopieDuif->hide();
}

}  // namespace
