/*
 * Drives the owner form TfmGebruiker as a user would and checks where its values end up: in the
 * owner record in Eigenaar.db, or in Settings.cfg. The fixture first builds the tables and the
 * data module, then Make creates the form over a new settings store, and Show puts it on the
 * screen. What is typed or clicked is then compared with the table as a second cursor reads it,
 * with the settings store and with the messages the script recorded. A settings file or owner
 * record that the form must find at creation has to be written before Make.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "core/Diensten.h"
#include "core/Gebruik.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/RadioGroup.h"
#include "core/forms/UiMeldingen.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

namespace {

// Clicks 8 pixels from the left edge, at half height, where the mark of a check box or radio
// button is. Qt accepts clicks on the mark and its text, so the middle of a wide button with a
// short text could miss.
void ClickMark(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// A start folder with empty tables, the owner record "E1", a few pigeon
// codes and a settings store; the owner form over them.
class OwnerForm : public ::testing::Test {
protected:
    testsupport::TempFolder start;
    ui::Script script;
    std::unique_ptr<core::TDM> dm;
    // The form is built over this object and writes to it on closing, so it has to outlive the
    // form; being declared before fm, it is destroyed after it.
    std::unique_ptr<TSettingsFile> settings;
    std::unique_ptr<TfmGebruiker> fm;

    // The tables must be on disk before the data module opens them, and core::DM must point to
    // that module before Make builds the form. The owner starts with 50 percent, the old value
    // that the refusal test expects to find again.
    void SetUp() override {
        core::InstallUiMeldingen();
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        dm = std::make_unique<core::TDM>();
        core::DM = dm.get();
        dm->tbEigenaar.Open();
        dm->tbDuifCods.Open();
        dm->tbEigenaar.Insert();
        dm->tbEigenaar.FieldByName("Key").SetAsString("E1");
        dm->tbEigenaar.FieldByName("MinPerc").SetAsFloat(50);
        dm->tbEigenaar.Post();
        // B and C share a description on purpose: a list that looked its code up by the text would
        // store B for C. The first element is spelled out as a std::pair because the other braces
        // take their type from it.
        for (auto [code, omschrijving] : {std::pair{"A", "Vlieg"}, {"B", "Kweek"}, {"C", "Kweek"}, {"D", "Jong"}}) {
            dm->tbDuifCods.Insert();
            dm->tbDuifCods.FieldByName("DuifCode").SetAsString(code);
            dm->tbDuifCods.FieldByName("Omschrijving").SetAsString(omschrijving);
            dm->tbDuifCods.Post();
        }
    }
    // The form goes first, since it works on the data module. Emptying the services drops the
    // upload callback, which refers to a local counter of a test that has already ended.
    void TearDown() override {
        fm.reset();
        core::GetDiensten() = {};
        dm.reset();
        core::DM = nullptr;
    }

    // The form reads the settings while it is constructed, so a Settings.cfg written after this
    // call has no effect on its first values.
    void Make(Edition edition = Edition::NL) {
        settings = std::make_unique<TSettingsFile>("Settings.cfg", edition, EditionCodePage(edition));
        fm = std::make_unique<TfmGebruiker>(*settings);
    }
    // Showing loads the stored values into the controls again, which the tests use to see what was
    // kept. A failed ASSERT ends just this helper, not the test that called it.
    void Show() {
        fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
    }
    // What a second cursor reads from the table file: what was posted.
    QVariant Stored(const char* field) {
        db::Dataset ds("check");
        ds.SetTableName("Eigenaar.db");
        ds.Open();
        // E1 is the one owner record that the fixture makes, so the first record is the right one.
        ds.First();
        return ds.FieldByName(field).Value();
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& m : script.Messages()) out << m.text;
        return out;
    }
    // Types into an edit and moves the focus on to another control.
    void TypeAndLeave(QLineEdit* edit, const QString& text, QWidget* next) {
        edit->setFocus();
        // With the old text selected, the first key typed replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        next->setFocus();
        // Lets work that was queued by the change of focus finish before the test looks at the
        // result.
        QApplication::processEvents();
    }
};

}  // namespace

// A percentage p is shown as the ratio 100 / (100 - p). Stored as 99.5 it would give 200; brought
// back to 99 it gives the 100 expected here. The Browse state shows that the correction was posted
// and not left as an open edit.
TEST_F(OwnerForm, AStoredPercentageAbove99Becomes99AndIsPostedWhenShown) {
    dm->tbEigenaar.Edit();
    dm->tbEigenaar.FieldByName("MinPerc").SetAsFloat(99.5);
    dm->tbEigenaar.Post();
    Make();
    Show();
    EXPECT_DOUBLE_EQ(Stored("MinPerc").toDouble(), 99.0);
    EXPECT_EQ(dm->tbEigenaar.State(), db::DsState::Browse);
    EXPECT_EQ(fm->edMinPrijsVerh->text(), "100");
}

// The ratio r is stored as 100 - 100 / r, rounded to two decimals: 3 gives 66.67, 4 gives 75 and
// 999 gives 99.8999, so 99.9. A typed 0 is taken as 1, which gives 0. The expected values pass
// through float because the comparison is exact and 66.67f widened to double is not 66.67.
TEST_F(OwnerForm, TheRatioIsStoredAsItsPercentageWhenTheEditIsLeft) {
    Make();
    Show();
    fm->PageControl1->setCurrentWidget(fm->tsPrestatiegegevens);
    struct Case { QString typed; QString shown; double stored; } cases[] = {
        {"3", "3", double(66.67f)},  // the single-precision value nearest 66.67
        {"0", "1", 0.0},
        {"999", "999", double(99.9f)},
        {"4", "4", 75.0},
    };
    for (const auto& c : cases) {
        // The edit is checked and the record posted as soon as the focus leaves, without OK or
        // save; hence the Browse state after each round.
        TypeAndLeave(fm->edMinPrijsVerh, c.typed, fm->dbePrestNiv[0]);
        EXPECT_EQ(fm->edMinPrijsVerh->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(Stored("MinPerc").toDouble(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(dm->tbEigenaar.State(), db::DsState::Browse);
    }
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(OwnerForm, ARatioThatIsNotANumberIsRefusedAndKeepsTheOldValue) {
    Make();
    Show();
    fm->PageControl1->setCurrentWidget(fm->tsPrestatiegegevens);
    for (const QString typed : {"x", ""}) {
        // Empties the record of messages, so that the second round does not count the box of the
        // first.
        script.Clear();
        TypeAndLeave(fm->edMinPrijsVerh, typed, fm->dbePrestNiv[0]);
        ASSERT_EQ(Messages(), QStringList{"Onjuiste waarde voor prijsverhouding"}) << typed.toStdString();
        EXPECT_EQ(script.Messages()[0].icon, ui::Icon::Stop);
        EXPECT_DOUBLE_EQ(Stored("MinPerc").toDouble(), 50.0);
        EXPECT_TRUE(fm->edMinPrijsVerh->hasFocus());
    }
    // Enter on the edit presses OK, which may not close over a wrong ratio.
    script.Clear();
    QTest::keyClick(fm->edMinPrijsVerh, Qt::Key_Return);
    EXPECT_EQ(Messages(), QStringList{"Onjuiste waarde voor prijsverhouding"});
    EXPECT_TRUE(fm->isVisible());
}

TEST_F(OwnerForm, TheIdentityIsWrittenToTheSettingsFileOnOKAndShownAgainLater) {
    Make();
    Show();
    fm->edLidnr->clear();
    fm->edLidnr->setFocus();
    // Nine characters are sent, of which the edit takes the seven digits and a slash is dropped,
    // which gives the 1234567 read back below.
    QTest::keyClicks(fm->edLidnr, "12/34567");  // the slash cannot be typed: it would name a file
    fm->edNaam->setText("P. de Vries");
    fm->edKlantnummer->setText("K-0042");
    QTest::mouseClick(fm->bbOK, Qt::LeftButton);
    EXPECT_FALSE(fm->isVisible());

    // A second store opened on the same file shows what reached the disk; reading through settings
    // could also show values held in memory.
    TSettingsFile later("Settings.cfg", Edition::NL, text::CodePage::Cp1252);
    const core::EigenaarIdentiteit id = core::LeesEigenaarIdentiteit(later);
    EXPECT_EQ(id.lidnummer, "1234567");
    EXPECT_EQ(id.naam, "P. de Vries");
    EXPECT_EQ(id.klantnummer, "K-0042");

    // Cancelled typing is not kept: the next showing has the stored values.
    Show();
    fm->edNaam->setText("Iemand anders");
    QTest::mouseClick(fm->bbAnnuleren, Qt::LeftButton);
    Show();
    EXPECT_EQ(fm->edNaam->text(), "P. de Vries");
}

TEST_F(OwnerForm, CodeListsStoreTheCodeOfTheChosenItem) {
    dm->tbEigenaar.Edit();
    dm->tbEigenaar.FieldByName("DadDfCo1").SetAsString("C");
    dm->tbEigenaar.FieldByName("VliegDfCode").SetAsString("Z");  // no longer in Duifcods.db
    dm->tbEigenaar.Post();
    Make();
    Show();
    // An empty item followed by the codes A to D makes five, so A is item 1 and C is item 3.
    ASSERT_EQ(fm->cbDuifcodeDad1->count(), 5);
    EXPECT_EQ(fm->cbDuifcodeDad1->itemText(0), "");
    EXPECT_EQ(fm->cbDuifcodeDad1->currentIndex(), 3);  // C, the second "Kweek"
    // A code without an item shows the empty item, but showing it does not change the record: Z
    // stays stored until the user picks something, as the last case below does.
    EXPECT_EQ(fm->cbDuifcodeVliegduiven->currentIndex(), 0);
    EXPECT_EQ(Stored("VliegDfCode").toString(), "Z");  // kept until another item is chosen

    struct Case { QComboBox* list; int item; const char* field; const char* code; } cases[] = {
        {fm->cbDuifcodeDad2, 3, "DadDfCo2", "C"},  // same description as B: still C
        {fm->cbDuifcodeDad3, 2, "DadDfCo3", "B"},
        {fm->cbDuifcodeKweekduiven, 4, "KweekDfCode", "D"},
        {fm->cbDuifcodeVliegduiven, 0, "VliegDfCode", ""},
    };
    for (const auto& c : cases) {
        c.list->setCurrentIndex(c.item);
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so the test
        // emits it by hand to reach the form's handler.
        emit c.list->activated(c.item);
    }
    QTest::mouseClick(fm->bbOpslaan, Qt::LeftButton);
    EXPECT_TRUE(fm->isVisible());
    for (const auto& c : cases) EXPECT_EQ(Stored(c.field).toString(), c.code) << c.field;
}

TEST_F(OwnerForm, SettingsAreLoadedAtCreationAndWrittenWhenTheFormCloses) {
    // Font 7 is not accepted: the form falls back to 1 and writes that to the store at creation.
    // The website key is absent here and gets its default 0 in the same way.
    start.Write("Settings.cfg", "StandaardFont=7\r\nDagboekAantalDagenVooruit=5\r\n");
    Make();
    EXPECT_EQ(fm->rgLettertype->ItemIndex(), 1);
    EXPECT_EQ(fm->GetPrintFont(), "Orator10 BT");
    EXPECT_EQ(settings->ReadString("StandaardFont"), "1");
    EXPECT_EQ(settings->ReadString("GegevensTonenTessarionWebsite"), "0");
    EXPECT_EQ(fm->rgGegevensTonenTessarionWebsite->ItemIndex(), 0);
    EXPECT_EQ(fm->edDagboekAantalDagenVooruit->text(), "5");
    EXPECT_EQ(&core::UserPrintPreferences(), fm.get());

    Show();
    // The level boxes count from 0 and their keys from 1, so box 3 belongs to SelPresNiv4. The
    // levels start checked, so one click turns this one off.
    ClickMark(fm->chkSelPresNiv[3]);
    fm->edDagboekAantalDagenVooruit->clear();
    fm->edCloudBackupInterval->clear();
    QTest::mouseClick(fm->bbAnnuleren, Qt::LeftButton);  // the settings are saved on every close
    EXPECT_FALSE(fm->isVisible());
    EXPECT_FALSE(settings->ReadBool("SelPresNiv4"));
    EXPECT_TRUE(settings->ReadBool("SelPresNiv5"));
    // Fields left empty get a default on closing: 10 days ahead and an interval of 1 week. A typed
    // 0 is a real value and is kept, as the end of this test shows.
    EXPECT_EQ(settings->ReadInteger("DagboekAantalDagenVooruit"), 10);
    EXPECT_EQ(settings->ReadInteger("CloudBackupInterval"), 1);

    // Weeks that are not a number: the error is shown, nothing is written
    // and the form stays open.
    Show();
    fm->edCloudBackupInterval->setText("zz");
    ClickMark(fm->chkSelPresNiv[3]);
    script.Clear();
    QTest::mouseClick(fm->bbOK, Qt::LeftButton);
    EXPECT_TRUE(fm->isVisible());
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_TRUE(script.Messages()[0].text.contains("zz"));
    // The click had turned the mark on again, yet the store still says off: the weeks are
    // converted before the first setting is written, so a bad number leaves no half-saved
    // settings.
    EXPECT_FALSE(settings->ReadBool("SelPresNiv4"));
    fm->edCloudBackupInterval->setText("0");
    QTest::mouseClick(fm->bbOK, Qt::LeftButton);
    EXPECT_FALSE(fm->isVisible());
    EXPECT_TRUE(settings->ReadBool("SelPresNiv4"));
    EXPECT_EQ(settings->ReadInteger("CloudBackupInterval"), 0);
}

// The two belong to different stores. The level name is an edit of the owner record, which Cancel
// undoes, while the level choice is a setting, saved on each close.
TEST_F(OwnerForm, CancelDiscardsATypedLevelNameButKeepsTheLevelChoice) {
    Make();
    Show();
    fm->PageControl1->setCurrentWidget(fm->tsPrestatiegegevens);
    fm->dbePrestNiv[1]->setFocus();
    QTest::keyClicks(fm->dbePrestNiv[1], "Fond");
    ClickMark(fm->chkSelPresNiv[1]);
    QTest::mouseClick(fm->bbAnnuleren, Qt::LeftButton);
    EXPECT_EQ(Stored("PrestNiv2").toString(), "");
    EXPECT_EQ(dm->tbEigenaar.State(), db::DsState::Browse);
    EXPECT_FALSE(fm->IsNiveauGeselecteerd(2));
    EXPECT_FALSE(settings->ReadBool("SelPresNiv2"));
}

TEST_F(OwnerForm, OutsideTheDutchEditionNotificationAndPublicationAreOff) {
    start.Write("Settings.cfg", "NotitificatieNieuwPrestatiebestand=1\r\n");
    int uploads = 0;
    // Counts the calls and reports success, as the count is above 0 from the first call on.
    core::GetDiensten().uploadInstellingen = [&] { return ++uploads > 0; };
    // The German round comes first on purpose: its box is off though the file says 1, and the
    // Dutch round after it still finds that 1, so closing the German form must leave the stored
    // value alone.
    for (Edition edition : {Edition::DE, Edition::NL}) {
        Make(edition);
        Show();
        const bool nl = edition == Edition::NL;
        EXPECT_EQ(fm->cbNotitificatieNieuwPrestatiebestand->isChecked(), nl);
        // isHidden tells whether the control itself was hidden; isVisible would also be false for
        // a control on a tab page that is not in front.
        EXPECT_EQ(!fm->cbNotitificatieNieuwPrestatiebestand->isHidden(), nl);
        EXPECT_EQ(!fm->gbToestemmingPublicatie->isHidden(), nl);
        EXPECT_EQ(!fm->lbCity->isHidden(), false);
        fm->close();
    }
    EXPECT_EQ(uploads, 0);
    // A changed publication choice is sent when the form closes.
    Show();
    fm->PageControl1->setCurrentWidget(fm->tsCloud);
    ClickMark(fm->rgGegevensTonenTessarionWebsite->Item(2));
    QTest::mouseClick(fm->bbOK, Qt::LeftButton);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(settings->ReadInteger("GegevensTonenTessarionWebsite"), 2);
}

// The form serves as the print preferences from its creation, without being shown. A new font
// counts for GetPrintFont at once, but its key keeps the old 0 until SaveInstellingen.
TEST_F(OwnerForm, PrintPreferencesFromThePrintDialog) {
    Make();
    core::PrintPreferences& prefs = core::UserPrintPreferences();
    prefs.SetTussenlijnen(true);  // written at once
    EXPECT_TRUE(settings->ReadBool("Underline"));
    prefs.SetLettertype(1);       // written when the print dialog saves
    EXPECT_EQ(settings->ReadInteger("StandaardFont"), 0);
    EXPECT_EQ(fm->GetPrintFont(), "Orator10 BT");
    prefs.SaveInstellingen();
    EXPECT_EQ(settings->ReadInteger("StandaardFont"), 1);
    EXPECT_TRUE(fm->GetTussenlijnen());
}

TEST_F(OwnerForm, BirthDateIsCheckedWhenThePanelIsLeft) {
    Make();
    Show();
    fm->PageControl1->setCurrentWidget(fm->tsHoklijstgegevens);
    fm->edGeboorteDD->setFocus();
    // Two digits fill a part of the date and move the focus to the next. Moving between the parts
    // does not check the date; leaving the panel does.
    QTest::keyClicks(fm->edGeboorteDD, "31");
    EXPECT_TRUE(fm->edGeboorteMM->hasFocus());
    QTest::keyClicks(fm->edGeboorteMM, "04");
    EXPECT_TRUE(fm->edGeboorteJJ->hasFocus());
    QTest::keyClicks(fm->edGeboorteJJ, "70");
    fm->cbDuifcodeDad1->setFocus();
    QApplication::processEvents();
    // 31 April does not exist, so the date is refused and the focus returns to the day. The year
    // was already completed from 70 to 1970, and nothing is stored.
    EXPECT_EQ(Messages(), QStringList{"Ongeldige datum"});
    EXPECT_TRUE(fm->edGeboorteDD->hasFocus());
    EXPECT_EQ(fm->edGeboorteJJ->text(), "1970");
    EXPECT_TRUE(Stored("Geboortedatum").isNull());

    fm->edGeboorteDD->setText("30");
    fm->cbDuifcodeDad1->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(fm->bbOpslaan, Qt::LeftButton);
    EXPECT_EQ(Stored("Geboortedatum").toDate(), QDate(1970, 4, 30));
    Show();
    EXPECT_EQ(fm->edGeboorteDD->text(), "30");
    EXPECT_EQ(fm->edGeboorteMM->text(), "04");
}

TEST_F(OwnerForm, PlusMinusTurnsTheLongitudeSign) {
    Make();
    Show();
    // The button sets the sign and moves the focus to the longitude, ready for typing.
    QTest::mouseClick(fm->bbPlusMin, Qt::LeftButton);
    EXPECT_TRUE(fm->dbeXLengte->hasFocus());
    fm->dbeXLengte->setCursorPosition(0);
    QTest::keyClicks(fm->dbeXLengte, "0512345");
    EXPECT_EQ(fm->dbeXLengte->displayText(), "05:12:34,5");
    QTest::mouseClick(fm->bbOK, Qt::LeftButton);
    // The sign has a field of its own, and the longitude is stored as its bare digits; the colons
    // and the comma exist on the screen alone.
    EXPECT_EQ(Stored("XPosNeg").toString(), "-");
    EXPECT_EQ(Stored("XLengte").toString(), "0512345");
}
