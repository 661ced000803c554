/*
 * Tests the form that adds and edits one bird, from its ring and parents to its lookup lists,
 * purchase date, colours and diary page. Toon opens it in a mode: 1 adds, 2 edits, 3 is a young
 * bird with locked parents and 0 means no mode was set. The form works on the record of tbDuiven,
 * so that cursor must stand on the right bird before an edit. Stored results are read through the
 * second cursor tbDuiven2. Static hooks of the form stand in for the parent search, the notes and
 * the diary window.
 */
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include "core/forms/RadioGroup.h"
#include "pigeons/forms/StamToevoegen.h"
#include "pigeons/forms/ZoekRing.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "platform/ui/DataControls.h"

using db::DsState;

// A separate name for the tests that need no stored parents; those that do use the class Ouders
// further down.
class StamOnd2 : public VormFixture {};

// ---- Adding ---------------------------------------------------------------------------

struct OrganGeval {
    const char* land;
    // Whether the organisation edit is locked when the owner comes from this country.
    bool slot;
};

class OrganSlotBijToevoegen : public VormFixture, public ::testing::WithParamInterface<OrganGeval> {};

// A new bird begins as an unposted insert with the owner's country and sex "-", the third radio
// button. The cursor starts in the first edit that can be typed in: the year when the organisation
// is locked, otherwise the organisation.
TEST_P(OrganSlotBijToevoegen, AddModeStartsANewUnknownBirdOfTheOwnersCountry) {
    Eigenaar(GetParam().land);
    TfmStamOnd2& f = Toon(1);
    EXPECT_EQ(f.windowTitle(), "Nieuwe duif toevoegen");
    EXPECT_EQ(dm->tbDuiven.State(), DsState::Insert);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Geslacht").AsString(), "-");
    EXPECT_EQ(f.drGeslacht->ItemIndex(), 2);
    EXPECT_EQ(f.dbcLand->currentText(), GetParam().land);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Land").AsString(), GetParam().land);
    EXPECT_EQ(f.edDuifOrgan->isReadOnly(), GetParam().slot);
    EXPECT_EQ(f.edDuifOrgan->focusPolicy() == Qt::StrongFocus, !GetParam().slot);
    EXPECT_FALSE(f.edDuifJaar->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), GetParam().slot ? f.edDuifJaar : f.edDuifOrgan);
}

INSTANTIATE_TEST_SUITE_P(Landen, OrganSlotBijToevoegen,
                         ::testing::Values(OrganGeval{"NL", true}, OrganGeval{"BEL", true}, OrganGeval{"D", false}));

TEST_F(StamOnd2, PickingAnotherCountryUnlocksTheOrganisationButTypingDoesNot) {
    Put(dm->tbLanden, {{"Land", "D"}, {"Landnaam", "Duitsland"}});
    Put(dm->tbLanden, {{"Land", "NL"}, {"Landnaam", "Nederland"}});
    Eigenaar("NL");
    TfmStamOnd2& f = Toon(1);
    ASSERT_TRUE(f.edDuifOrgan->isReadOnly());
    Kies(f.dbcLand, f.dbcLand->findText("D"));
    EXPECT_FALSE(f.edDuifOrgan->isReadOnly());
    EXPECT_EQ(dm->tbDuiven.FieldByName("Land").AsString(), "D");
    // Even typing the country that locked the edit at the start does not lock it again; the state
    // changes on a pick from the list.
    f.dbcLand->setEditText("NL");
    EXPECT_FALSE(f.edDuifOrgan->isReadOnly());
}

// The refused OK must cost the user nothing: the form stays open and the record stays in insert
// mode with the typed name, while the table has no new row.
TEST_F(StamOnd2, OkWithoutRingSaysOngeldigRingnummerAndTheFormStays) {
    Eigenaar("NL");
    TfmStamOnd2& f = Toon(1);
    Typ(f.EditDUIFNAAM, "Zonder ring");
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldig ringnummer"}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(dm->tbDuiven.State(), DsState::Insert);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Zonder ring");
    EXPECT_TRUE(AlleDuiven().isEmpty());
}

// Years may be typed in two digits, and 21 is stored as 2021. The short ring is derived from the
// last three digits, so 1234567 gives 567, and the country comes from the owner.
TEST_F(StamOnd2, ATypedRingIsStoredWithItsYearMadeWholeOnOk) {
    Eigenaar("NL");
    TfmStamOnd2& f = Toon(1);
    Typ(f.edDuifJaar, "21");
    Typ(f.edDuifRing, "1234567");  // full: the cursor moves on to the name
    EXPECT_EQ(QApplication::focusWidget(), f.EditDUIFNAAM);
    EXPECT_EQ(f.edDuifJaar->text(), "2021");
    QTest::keyClicks(f.EditDUIFNAAM, "Snelle");
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Opened after the OK, so this second cursor reads what was really stored and not the form's
    // own record.
    dm->tbDuiven2.Open();
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifRing"), QStringList({"1234567"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifJaar"), QStringList({"2021"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifRingKort"), QStringList({"567"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "Duifnaam"), QStringList({"Snelle"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "Land"), QStringList({"NL"}));
}

TEST_F(StamOnd2, TheRingOfAStoredBirdIsReportedOnceAndTheRingEditsAreEmptied) {
    // Stored without an organisation, so year and ring alone, as typed below, make the same key.
    AddBird(dm->tbDuiven, 2021, "", "1234567", "Bestaande");
    const QStringList voor = AlleDuiven();
    Eigenaar("NL");
    TfmStamOnd2& f = Toon(1);
    Typ(f.edDuifJaar, "2021");  // full: on to the ring
    QTest::keyClicks(f.edDuifRing, "1234567");  // full: out of the group
    // Two edits are left in a row while the key is complete, yet the message may appear once.
    EXPECT_EQ(Meldingen(), QStringList({"Fout: duif bestaat reeds!"}));
    for (QLineEdit* e : {f.edDuifOrgan, f.edDuifJaar, f.edDuifRing}) EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    // The record's fields must be emptied along with the edits, or the refused key would still be
    // there when posting.
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifJaar").AsString(), "");
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "");
    EXPECT_EQ(QApplication::focusWidget(), f.edDuifJaar);  // the organisation is locked for "NL"

    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    // The list keeps earlier messages, so the new one is added behind the first. The emptied ring
    // now fails as invalid.
    EXPECT_EQ(Meldingen(), QStringList({"Fout: duif bestaat reeds!", "Ongeldig ringnummer"}));
    EXPECT_EQ(AlleDuiven(), voor);
}

// ---- Parents ----------------------------------------------------------------------------

class Ouders : public VormFixture {
protected:
    // Stores a hen from NL and a cock from B, so that a test can offer a parent of the right or
    // the wrong sex and tell them apart by name and country.
    void SetUp() override {
        VormFixture::SetUp();
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1111111"}, {"Geslacht", "V"},
                           {"Duifnaam", "Hen"}, {"Land", "NL"}});
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "2222222"}, {"Geslacht", "M"},
                           {"Duifnaam", "Doffer"}, {"Land", "B"}});
        // Country "D" leaves the organisation edit unlocked, so new birds here are keyed without
        // one. The "K" is the code that the parent search receives.
        Eigenaar("D", "K");
    }
    // The ring goes last, because it completes the key with which the parent is looked up; its
    // seventh character also moves the cursor on.
    void TypOuder(TfmStamOnd2& f, bool vader, const QString& ring) {
        Typ(vader ? f.dbeVaderOrgan : f.dbeMoederOrgan, "NL");
        Typ(vader ? f.dbeVaderJaar : f.dbeMoederJaar, "2020");
        Typ(vader ? f.dbeVaderRing : f.dbeMoederRing, ring);
    }
};

// Swaps the sexes on purpose, with a hen as father and a cock as mother. The user gets a warning
// for each, but the entry stands and its name and country are still shown.
TEST_F(Ouders, AParentOfTheWrongSexIsNamedWithAStopWarningAndKept) {
    TfmStamOnd2& f = Toon(1);
    TypOuder(f, true, "1111111");
    TypOuder(f, false, "2222222");
    const auto m = script->Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, "NL-20-1111111\n\nDeze duif is een duivin!");
    EXPECT_EQ(m[1].text, "NL-20-2222222\n\nDeze duif is een doffer!");
    for (const auto& s : m) {
        EXPECT_EQ(s.caption, "Veldrinax");
        EXPECT_EQ(s.icon, ui::Icon::Stop);
        EXPECT_EQ(s.buttons, ui::BtnOk);
    }
    // Moves the texts of the edits into the record without posting it, so the fields can be read
    // while the bird is still being added.
    dm->tbDuiven.UpdateRecord();
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "1111111");
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederRing").AsString(), "2222222");
    EXPECT_EQ(f.lbVaderNaam->text(), "Hen");
    EXPECT_EQ(f.edMoederLand->text(), "B");
}

// A ring that is not in the table is no error: there is no message, the name reads as unknown and
// the country stays empty.
TEST_F(Ouders, AnUnknownParentIsKeptAndReadsOnbekend) {
    TfmStamOnd2& f = Toon(1);
    TypOuder(f, true, "7654321");
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_EQ(f.lbVaderNaam->text(), "Onbekend");
    EXPECT_EQ(f.edVaderLand->text(), "");
}

TEST_F(Ouders, AParentPickedThroughTheSearchGetsNoWarning) {
    int gevraagd = -1;
    QString code;
    // Replaces the search window. Returning true means a bird was chosen, and tbZoekRing must then
    // stand on that bird, since the form takes the parent from there.
    TfmStamOnd2::KiesOuder = [&](int geslacht, const QString& c) {
        gevraagd = geslacht;
        code = c;
        return dm->tbZoekRing.FindKey({2020, "NL", "1111111"});
    };
    TfmStamOnd2& f = Toon(1);
    // The search stores the new bird first, so it needs a valid ring before the button is clicked.
    Typ(f.edDuifJaar, "2021");
    QTest::keyClicks(f.edDuifRing, "3333333");
    QTest::mouseClick(f.bbZoekVader, Qt::LeftButton);
    // The father's search asks for sex 1; the mother's, tested further down, asks for 2.
    EXPECT_EQ(gevraagd, 1);
    EXPECT_EQ(code, "K");
    // The chosen father is a hen, which gives a warning when typed but not when picked through the
    // search.
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "1111111");
    EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "3333333");
    EXPECT_EQ(f.dbeVaderRing->text(), "1111111");
    EXPECT_EQ(f.lbVaderNaam->text(), "Hen");
    // The new bird was stored by the search; its key is no longer typed here.
    EXPECT_TRUE(f.edDuifRing->isReadOnly());
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    dm->tbDuiven2.Open();
    // The stored key has an empty organisation, as none was typed and the owner's country fills
    // none in.
    ASSERT_TRUE(dm->tbDuiven2.FindKey({2021, "", "3333333"}));
    EXPECT_EQ(dm->tbDuiven2.FieldByName("VaderRing").AsString(), "1111111");
}

// The parent search offers every bird, the one being added too: it is
// refused as its own father with a stop message and the father stays
// empty; typed as its own mother it is refused on OK and the form stays.
TEST_F(Ouders, ABirdIsNeverItsOwnParent) {
    // The key is that of the bird being added; it can be found because the search has stored the
    // new bird by then.
    TfmStamOnd2::KiesOuder = [&](int, const QString&) { return dm->tbZoekRing.FindKey({2021, "", "3333333"}); };
    TfmStamOnd2& f = Toon(1);
    Typ(f.edDuifJaar, "2021");
    QTest::keyClicks(f.edDuifRing, "3333333");
    QTest::mouseClick(f.bbZoekVader, Qt::LeftButton);
    ASSERT_EQ(script->Messages().size(), 1u);
    // With an empty organisation the name starts at the year: "21-3333333" and not "-21-3333333".
    EXPECT_EQ(script->Messages()[0].text, "21-3333333\n\nEen duif kan niet zijn eigen vader zijn!");
    EXPECT_EQ(script->Messages()[0].icon, ui::Icon::Stop);
    EXPECT_EQ(f.dbeVaderRing->text(), "");
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "");
    Typ(f.dbeMoederJaar, "2021");
    Typ(f.dbeMoederRing, "3333333");
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"21-3333333\n\nEen duif kan niet zijn eigen vader zijn!",
                                        "21-3333333\n\nEen duif kan niet zijn eigen moeder zijn!"}));
    EXPECT_TRUE(f.isVisible());
    dm->tbDuiven2.Open();
    ASSERT_TRUE(dm->tbDuiven2.FindKey({2021, "", "3333333"}));
    // The row from the search step is still there, but the refused mother did not reach it.
    EXPECT_EQ(dm->tbDuiven2.FieldByName("MoederRing").AsString(), "");
    QTest::mouseClick(f.bbAnnuleren, Qt::LeftButton);
}

// A Tab typed after the mother's ring (whose last character moves the
// cursor into the remarks) moves on; no tab character goes into the remarks.
TEST_F(Ouders, ATabAfterTheParentsRingMovesOn) {
    TfmStamOnd2& f = Toon(1);
    // The seventh digit completes the ring, which is what sends the cursor to the remarks.
    TypOuder(f, false, "7654321");
    ASSERT_EQ(QApplication::focusWidget(), f.DBMemo1);
    QTest::keyClick(f.DBMemo1, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.DBMemo1);
    EXPECT_EQ(f.DBMemo1->toPlainText(), "");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Opmerkingen").AsString(), "");
    QTest::mouseClick(f.bbAnnuleren, Qt::LeftButton);
}

TEST_F(Ouders, TheParentSearchIsThePigeonSearchSetToHens) {
    // No hook is set in this test, so the button uses the real search window through its global
    // pointer. The test makes that window and has to delete it and clear the pointer at the end.
    fmZoekRing = new TfmZoekRing;
    int geslacht = -1;
    script->OnModal("fmZoekRing", [&](QDialog* d) {
        geslacht = static_cast<TfmZoekRing*>(d)->rgGeslacht->ItemIndex();
        // Choosing a bird means moving this cursor; OK then makes the form read the parent from
        // it.
        EXPECT_TRUE(dm->tbZoekRing.FindKey({2020, "NL", "1111111"}));
        return ui::mrOk;
    });
    TfmStamOnd2& f = Toon(1);
    Typ(f.edDuifJaar, "2021");
    QTest::keyClicks(f.edDuifRing, "3333333");
    QTest::mouseClick(f.bbZoekMoeder, Qt::LeftButton);
    EXPECT_EQ(geslacht, 2);
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederRing").AsString(), "1111111");
    EXPECT_EQ(f.lbMoederNaam->text(), "Hen");
    delete fmZoekRing;
    fmZoekRing = nullptr;
}

// The steps that post early (the parent search, the notes window) never let
// a new bird without its ring fall back onto another bird.
struct VroegePost {
    const char* naam;
    // A pointer to a member, so the table can name a button before a form exists; the test applies
    // it to the open form.
    QPushButton* TfmStamOnd2::*knop;
};

class GeweigerdePost : public Ouders, public ::testing::WithParamInterface<VroegePost> {};

// Runs for the search and the notes button alike. Each must stop at the missing ring before its
// window opens, and the record must stay in insert mode. Otherwise the edits would show another
// bird and the next typing would change that one.
TEST_P(GeweigerdePost, ANewBirdWithoutRingStaysNewAndNoOtherBirdChanges) {
    bool gevraagd = false;
    TfmStamOnd2::KiesOuder = [&](int, const QString&) {
        gevraagd = true;
        return dm->tbZoekRing.FindKey({2020, "NL", "1111111"});
    };
    TfmStamOnd2::ToonNotities = [&] { gevraagd = true; };
    const QStringList voor = AlleDuiven();
    TfmStamOnd2& f = Toon(1);
    Typ(f.EditDUIFNAAM, "Nieuw");
    // A half-typed father is left in as well; the message must be about the bird's own ring.
    Typ(f.dbeVaderRing, "12");
    QTest::mouseClick(f.*(GetParam().knop), Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldig ringnummer"}));
    EXPECT_FALSE(gevraagd);
    EXPECT_EQ(dm->tbDuiven.State(), DsState::Insert);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Nieuw");
    // More typing still goes into the new bird.
    Typ(f.dbeDad, "A1");
    QTest::mouseClick(f.bbAnnuleren, Qt::LeftButton);
    // Compares all rows with those from before, which also proves that the later typing did not
    // land in another bird.
    EXPECT_EQ(AlleDuiven(), voor);
}

INSTANTIATE_TEST_SUITE_P(Stappen, GeweigerdePost,
                         ::testing::Values(VroegePost{"Zoeken", &TfmStamOnd2::bbZoekVader},
                                           VroegePost{"Notities", &TfmStamOnd2::bbNotities}),
                         [](const auto& info) { return std::string(info.param.naam); });

TEST_F(Ouders, ADuplicateThatGetsPastTheCheckIsRefusedAndTheSearchStops) {
    bool gevraagd = false;
    // Notes the call and answers that a bird was chosen; it must never be reached here.
    TfmStamOnd2::KiesOuder = [&](int, const QString&) { return gevraagd = true; };
    TfmStamOnd2& f = Toon(1);
    Typ(f.edDuifJaar, "2021");
    QTest::keyClicks(f.edDuifRing, "4444444");
    // The ring was free when it was typed, so the form's own check had nothing to report.
    ASSERT_TRUE(Meldingen().isEmpty());
    // Another workstation stores the same ring after the check.
    dm->tbDuiven2.Open();
    AddBird(dm->tbDuiven2, 2021, "", "4444444", "Elders");
    // Taken after the other workstation's row was added, so that row belongs to the expected
    // result.
    const QStringList voor = AlleDuiven();
    QTest::mouseClick(f.bbZoekVader, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Fout: duif bestaat reeds!"}));
    EXPECT_FALSE(gevraagd);
    EXPECT_EQ(dm->tbDuiven.State(), DsState::Insert);
    // The ring stays open for typing, because the bird was not stored and the user has to be able
    // to correct it.
    EXPECT_FALSE(f.edDuifRing->isReadOnly());
    EXPECT_EQ(AlleDuiven(), voor);
}

// ---- Editing ----------------------------------------------------------------------------

TEST_F(StamOnd2, EditingStoresABlankSexAsUnknownEvenWhenCancelled) {
    // Added without a sex, and this is also the current row that edit mode opens.
    AddBird(dm->tbDuiven, 2019, "NL", "7777777", "Oude");
    TfmStamOnd2& f = Toon(2);
    EXPECT_EQ(f.windowTitle(), "Bewerken duifgegevens");
    EXPECT_TRUE(f.edDuifRing->isReadOnly());
    EXPECT_EQ(f.edDuifRing->text(), "7777777");
    EXPECT_EQ(f.edDuifJaar->text(), "2019");
    Typ(f.EditDUIFNAAM, "X");
    QTest::mouseClick(f.bbAnnuleren, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    dm->tbDuiven2.Open();
    // The sex was stored as soon as the form opened, so cancelling does not undo it, while the
    // typed name "X" is dropped.
    EXPECT_EQ(Column(dm->tbDuiven2, "Geslacht"), QStringList({"-"}));
    EXPECT_EQ(Column(dm->tbDuiven2, "Duifnaam"), QStringList({"Oude"}));
}

TEST_F(StamOnd2, AYoungBirdKeepsItsParents) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    // A search is available here, so the buttons below are off because of the mode and not for
    // want of a search.
    TfmStamOnd2::KiesOuder = [](int, const QString&) { return false; };
    TfmStamOnd2& f = Toon(3);
    for (ui::DBEdit* e : {f.dbeVaderOrgan, f.dbeVaderJaar, f.dbeVaderRing, f.dbeMoederOrgan, f.dbeMoederJaar, f.dbeMoederRing})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(f.bbZoekVader->isEnabled());
    EXPECT_FALSE(f.bbZoekMoeder->isEnabled());
    f.reject();
    // Opening the same bird in edit mode must lift the locks that the previous opening set.
    TfmStamOnd2& g = Toon(2);
    EXPECT_FALSE(g.dbeVaderRing->isReadOnly());
    EXPECT_TRUE(g.bbZoekMoeder->isEnabled());
}

// Mode 0 takes the editing title, but opening the form does not put the record in edit mode.
TEST_F(StamOnd2, WithoutASetterTheFormEdits) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    TfmStamOnd2& f = Toon(0);
    EXPECT_EQ(f.Mode(), TfmStamOnd2::Modus::Geen);
    EXPECT_EQ(f.windowTitle(), "Bewerken duifgegevens");
    EXPECT_EQ(dm->tbDuiven.State(), DsState::Browse);
}

// ---- Lookup lists and codes -------------------------------------------------------------

TEST_F(StamOnd2, QuickAddOfAColourAddsItOnceAndSelectsIt) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    Put(dm->tbDfKleur, {{"DuifKleur", "Rood"}});
    TfmStamOnd2& f = Toon(2);
    // Entry 0 is not a colour but the command to add one; picking it opens the dialog.
    ASSERT_EQ(f.dbcKleur->itemText(0), "<Nieuwe kleur>");

    // Sets the answer for the next opening of the colour dialog, with the typed colour and the
    // button pressed.
    auto typ = [this](const QString& kleur, int antwoord) {
        script->OnModal("fmToevoegenKleur", [kleur, antwoord](QDialog* d) {
            static_cast<TfmToevoegenKleur*>(d)->edKleur->setText(kleur);
            return antwoord;
        });
    };
    typ("Blauw", ui::mrOk);
    Kies(f.dbcKleur, 0);
    EXPECT_EQ(f.dbcKleur->currentText(), "Blauw");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Kleur").AsString(), "Blauw");

    // A colour that exists is reported and not added twice, but it is still selected for the bird,
    // which saves the user a second pick.
    typ("Rood", ui::mrOk);
    Kies(f.dbcKleur, 0);
    EXPECT_EQ(Meldingen(), QStringList({"Fout: duifkleur bestaat reeds!"}));
    EXPECT_EQ(script->Messages()[0].caption, "Fout: duifkleur bestaat reeds!");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Kleur").AsString(), "Rood");

    typ("Groen", ui::mrCancel);
    Kies(f.dbcKleur, 0);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Kleur").AsString(), "Rood");
    // After Cancel the box must go back to the bird's colour and not stay on the command entry.
    EXPECT_EQ(f.dbcKleur->currentText(), "Rood");

    EXPECT_EQ(Column(dm->tbDfKleur, "DuifKleur"), QStringList({"Blauw", "Rood"}));
    QTest::mouseClick(f.bbOK, Qt::LeftButton);
    dm->tbDuiven2.Open();
    EXPECT_EQ(Column(dm->tbDuiven2, "Kleur"), QStringList({"Rood"}));
}

TEST_F(StamOnd2, ANewCodeInSlotThreeIsAddedStoredAndOfferedInEveryList) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Asduif"}});
    TfmStamOnd2& f = Toon(2);
    script->OnModal("fmToevoegenDuifcode", [](QDialog* d) {
        auto* dlg = static_cast<TfmToevoegenDuifcode*>(d);
        dlg->edDuifCode->setText("K");
        dlg->edOmschrijving->setText("Kweek");
        return ui::mrOk;
    });
    // Index 2 is the third code slot. In these lists entry 1 adds a new code and entry 0 empties
    // the slot, as the last step shows.
    Kies(f.cbDuifcode[2], 1);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifcode3").AsString(), "K");
    EXPECT_EQ(Column(dm->tbDuifCods, "DuifCode"), QStringList({"A", "K"}));
    // Adding from one slot must refresh the other lists too, or the new code could not be picked
    // there.
    for (QComboBox* cb : f.cbDuifcode) EXPECT_GE(cb->findText("K - Kweek"), 0);
    EXPECT_EQ(f.cbDuifcode[2]->currentText(), "K - Kweek");

    Kies(f.cbDuifcode[0], f.cbDuifcode[0]->findText("A - Asduif"));
    Kies(f.cbDuifcode[2], 0);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifcode1").AsString(), "A");
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifcode3").AsString(), "");
}

TEST_F(StamOnd2, ABuyerInSmallLettersTakesTheRowOfABreederInCapitals) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    Put(dm->tbAdressen, {{"Naam", "JANSEN"}, {"Kweker", "True"}, {"Plaats", "Ons Dorp"}, {"Postcode", "1234"}});
    TfmStamOnd2& f = Toon(2);
    script->OnModal("fmToevoegenAdres", [](QDialog* d) {
        auto* dlg = static_cast<TfmToevoegenAdres*>(d);
        EXPECT_EQ(dlg->lbNaam->text(), "Koper");
        dlg->edNaam->setText("jansen");
        return ui::mrOk;
    });
    Kies(f.dbcVerkochtAan, 0);
    // The name is matched without regard to case, so no second address is made, and the bird gets
    // the spelling already stored.
    EXPECT_EQ(dm->tbAdressen.RecordCount(), 1);
    EXPECT_EQ(dm->tbDuiven.FieldByName("VerkochtAan").AsString(), "JANSEN");
    // Postcode and town are joined by two spaces; the two line breaks remain although there are no
    // further details.
    EXPECT_EQ(f.memoKoperAdres->toPlainText(), "1234  Ons Dorp\n\n");
    // Found behind entry 0, which is the command to add an address.
    EXPECT_GE(f.dbcFokker->findText("JANSEN"), 1);
}

TEST_F(StamOnd2, AnImpossiblePurchaseDateKeepsTheStoredOne) {
    Put(dm->tbDuiven, {{"DuifJaar", "2022"}, {"DuifRing", "1000001"}, {"Aankoopdatum", "2021-05-04"}});
    TfmStamOnd2& f = Toon(2);
    f.PageControl1->setCurrentWidget(f.tsAankoopVerkoop);
    EXPECT_EQ(f.edAankoopDD->text(), "04");
    EXPECT_EQ(f.edAankoopMM->text(), "05");
    EXPECT_EQ(f.edAankoopJJ->text(), "2021");
    f.edAankoopDD->setFocus();
    // Setting a text does not move the focus, so 31 February can be built up without a check. The
    // date is checked once the focus leaves for the amount.
    f.edAankoopDD->setText("31");
    f.edAankoopMM->setText("02");
    f.dbeAankoopbedrag->setFocus();
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige datum"}));
    // The cursor is sent back to the day, so the user can correct the date at once.
    EXPECT_EQ(QApplication::focusWidget(), f.edAankoopDD);
    EXPECT_EQ(dm->tbDuiven.FieldByName("Aankoopdatum").AsDate(), QDate(2021, 5, 4));

    for (QLineEdit* e : {f.edAankoopDD, f.edAankoopMM, f.edAankoopJJ}) e->clear();
    f.dbeAankoopbedrag->setFocus();
    // Three empty edits are not an invalid date but a way to clear it, and the field becomes null
    // and not some zero date.
    EXPECT_TRUE(dm->tbDuiven.FieldByName("Aankoopdatum").IsNull());
}

TEST_F(StamOnd2, MarkingColoursAreStoredAsWindowsColourValues) {
    AddBird(dm->tbDuiven, 2022, "NL", "1000001");
    TfmStamOnd2& f = Toon(2);
    script->OnModal("ColorDialog1", [](QDialog* d) {
        static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0x10, 0x20, 0x30));
        return ui::mrOk;
    });
    QTest::mouseClick(f.pnKleurVak, Qt::LeftButton);
    // Windows keeps red in the lowest byte, so red 0x10, green 0x20 and blue 0x30 become 0x302010.
    EXPECT_EQ(dm->tbDuiven.FieldByName("KleurAchtergrond").AsInteger(), 0x302010);
    EXPECT_EQ(f.pnKleurVak->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(f.bbUitschakelenVak, Qt::LeftButton);
    // Switching the marking off stores null, because 0 would be a real colour, black.
    EXPECT_TRUE(dm->tbDuiven.FieldByName("KleurAchtergrond").IsNull());
}

TEST_F(Ouders, LeavingAParentsYearMakesItWhole) {
    TfmStamOnd2& f = Toon(1);
    Typ(f.dbeVaderJaar, "19");
    // The year is completed when the focus leaves it, in the record as well as in the edit,
    // without waiting for OK.
    f.dbeVaderRing->setFocus();
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderJaar").AsString(), "2019");
    EXPECT_EQ(f.dbeVaderJaar->text(), "2019");
}

// ---- Diary page -------------------------------------------------------------------------

TEST_F(StamOnd2, TheDiaryPageShowsTheEntriesThatNameTheBird) {
    AddBird(dm->tbDuiven, 2021, "NL", "1234567");
    // The second bird has a diary link of its own, to show that the page leaves out other birds'
    // entries.
    AddBird(dm->tbDuiven, 2021, "NL", "7654321");
    Open({&dm->tbDiary});
    Put(dm->tbDiary, {{"DagboekDatum", "01-03-2022"}, {"DagVolgnummer", "1"}, {"Handeling", "Enten"}, {"Status", "1"}});
    Put(dm->tbDiary, {{"DagboekDatum", "02-03-2022"}, {"DagVolgnummer", "1"}, {"Handeling", "Wegen"}, {"Status", "0"}});
    // The link rows tie a bird to a diary entry by date and sequence number. They are written
    // through a separate cursor, so the form's own cursors are not moved.
    db::Dataset links;
    links.SetTableName("DiaryPg.DB");
    links.Open();
    Put(links, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"DagboekDatum", "01-03-2022"}, {"DagVolgnummer", "1"}});
    Put(links, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1234567"}, {"DagboekDatum", "02-03-2022"}, {"DagVolgnummer", "1"}});
    Put(links, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "7654321"}, {"DagboekDatum", "02-03-2022"}, {"DagVolgnummer", "1"}});
    // Adding the second bird moved the cursor, so it is put back on the one to edit.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "1234567"}));

    std::vector<QString> geopend;
    TfmStamOnd2::ToonDagboek = [&](int volgnummer, int jaar, const QDate& datum, const QString& organ, const QString& ring, int status) {
        geopend.push_back(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(volgnummer).arg(jaar).arg(datum.toString("dd-MM-yyyy"), organ, ring).arg(status));
    };
    TfmStamOnd2& f = Toon(2);
    // Action and status are not in the link rows; they are looked up in the diary, where status
    // "1" reads as True and "0" as False.
    EXPECT_EQ(Column(dm->tbDiaryPg3, "TmpHandeling"), QStringList({"Enten", "Wegen"}));
    EXPECT_EQ(Column(dm->tbDiaryPg3, "TmpStatus"), QStringList({"True", "False"}));
    // The button opens the entry of the current row, here number 1 of 1 March.
    dm->tbDiaryPg3.First();
    QTest::mouseClick(f.bbDagboek, Qt::LeftButton);
    EXPECT_EQ(geopend, std::vector<QString>({"1 2021 01-03-2022 NL 1234567 2"}));
    f.reject();

    // A new bird has no entries: the diary opens on today.
    Toon(1);
    EXPECT_EQ(dm->tbDiaryPg3.RecordCount(), 0);
    QTest::mouseClick(f.bbDagboek, Qt::LeftButton);
    // Number and year are 0, and the empty organisation and ring leave three spaces in a row
    // before the last value.
    EXPECT_EQ(geopend.back(), QStringLiteral("0 0 %1   2").arg(QDate::currentDate().toString("dd-MM-yyyy")));
}

TEST_F(StamOnd2, F1NamesAMissingHelpPage) {
    Eigenaar("NL");
    TfmStamOnd2& f = Toon(1);
    QTest::keyClick(&f, Qt::Key_F1);
    ASSERT_EQ(Meldingen().size(), 1);
    EXPECT_TRUE(Meldingen()[0].startsWith("Bestand niet gevonden"));
    // The folder in front of the page name is left out of the check.
    EXPECT_TRUE(Meldingen()[0].endsWith("hs1711.htm"));
}
