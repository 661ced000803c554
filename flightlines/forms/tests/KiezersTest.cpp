/*
 * Tests the choosers for release points and places and the dialogs that add, edit and delete their
 * rows, against real tables in a temporary folder. Rows written with Rij before Start are there
 * when the windows are made. A dialog is driven by a callback given to script->OnModal before the
 * button handler that opens it, and its return value is the dialog's result. The outcome is then
 * read from the tables of DM, the chooser's getters and the messages the script has collected.
 */
#include <QLineEdit>
#include <QPushButton>

#include "flightlines/forms/tests/LijntrekFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

using namespace flightlines;

namespace {

struct KiezersTest : LijntrekFixture {};

// An angle typed through its mask from the first position, as the user does.
void TypHoek(QLineEdit* e, const QString& cijfers) {
    e->setCursorPosition(0);
    testsupport::Typ(e, cijfers);
}

TEST_F(KiezersTest, SearchNarrowsAndTheGettersFollowTheEdition) {
    Rij("Losplts.db", "Amsterdam", "5222000", "0454000");
    // In lower case on purpose: the search for "AMST" must find it as well as Amsterdam, and leave
    // out Arras.
    Rij("Losplts.db", "amstelveen", "5218000", "0452000");
    Rij("Losplts.db", "Arras", "5017000", "0246000");
    Rij("Plaatsen.db", "Brest", "4824000", "0430000", "13", "14");
    Start(VlEditie::NL);
    TfmLosplaatsen& k = *fmLosplaatsen;
    k.FormActivate();
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 3);
    k.edPlaats->setText("AMST");
    testsupport::Schermafdruk(k, "lijntrek-losplaatsen");
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 2);
    // Quotes in the search text must simply match nothing and not upset the filter.
    k.edPlaats->setText("x'\"");
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 0);
    // Each showing starts with an empty search.
    k.FormActivate();
    EXPECT_TRUE(k.edPlaats->text().isEmpty());
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 3);
    // Leaves one row, Arras, which the getters then read.
    k.edPlaats->setText("arr");
    // Rij writes no sign fields, and an empty sign reads as "+".
    EXPECT_EQ(k.GeefLengte(), "0246000+");
    EXPECT_EQ(k.GeefBreedte(), "5017000+");
    // This edition derives the grid value from the stored angle, as the row has no grid position.
    EXPECT_EQ(k.GeefY(), CoordToGridY("5017000", ""));

    // The grid editions take the stored grid position.
    TearDown();
    // The edition is fixed when the windows are made, so another one needs new windows. The
    // fixture's two steps are run by hand, and the framework runs TearDown once more at the end.
    SetUp();
    Rij("Plaatsen.db", "Brest", "4824000", "0430000", "13", "14");
    Start(VlEditie::SP);
    fmZoekPlaats->FormActivate();
    EXPECT_EQ(fmZoekPlaats->GeefX(), "13");
    EXPECT_EQ(fmZoekPlaats->GeefY(), "14");
    // The longitude still comes from the angle, also in a grid edition.
    EXPECT_EQ(fmZoekPlaats->GeefLengte(), "0430000+");
    // The member list is made when it is first opened.
    TDM::OpenTabel(DM->tbLeden);
    EXPECT_TRUE(db::TableFile::Exists("", "Leden.db"));
}

TEST_F(KiezersTest, AddEditAndDeleteThroughTheEditionsDialogs) {
    Rij("Losplts.db", "Arras", "5017000", "0246000");
    Start(VlEditie::NL);
    TfmLosplaatsen& k = *fmLosplaatsen;
    k.FormActivate();
    // Add: the longitude/latitude dialog with its sign buttons.
    script->OnModal("fmLosplaatsenOnderhoudDu", [](QDialog* d) {
        auto* o = static_cast<OnderhoudVenster*>(d);
        testsupport::Typ(o->DBEdit1, "Brest");
        TypHoek(o->edBreedte, "4824000");
        TypHoek(o->edLengte, "0430000");
        o->Button2->click();  // west
        testsupport::Schermafdruk(*d, "lijntrek-onderhoud-losplaats");

        // Button2 has set the longitude's sign; Button1 below works on the latitude's.
        EXPECT_EQ(o->DBText1->text(), "-");
        o->Button1->click();
        o->Button1->click();  // twice: back to north
        EXPECT_EQ(o->DBText2->text(), "");
        o->bbOK->click();
        return ui::mrOk;
    });
    k.bbToevoegenClick();
    ASSERT_TRUE(DM->tbLosplaatsen.Locate("Losplaats", {"Brest"}));
    EXPECT_EQ(DM->tbLosplaatsen.FieldByName("XPosNeg").AsString(), "-");
    EXPECT_EQ(DM->tbLosplaatsen.FieldByName("YBreedte").AsString(), "4824000");
    // Read from the row Locate has just found; the "-" is the west sign set in the dialog.
    EXPECT_EQ(k.GeefLengte(), "0430000-");

    // A name that exists: "Bestaat reeds" with the name as caption, the dialog stays open.
    script->OnModal("fmLosplaatsenOnderhoudDu", [](QDialog* d) {
        auto* o = static_cast<OnderhoudVenster*>(d);
        testsupport::Typ(o->DBEdit1, "Arras");
        // A result of 0 beforehand shows whether bbOK closes the dialog: accepting it would set
        // another value.
        d->setResult(0);
        o->bbOK->click();
        EXPECT_EQ(d->result(), 0);
        // The new row is still pending, so the user can correct the name; cancelling below drops
        // it.
        EXPECT_TRUE(DM->tbLosplaatsen.Editing());
        o->bbAnnuleren->click();
        return d->result();
    });
    k.bbToevoegenClick();
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_EQ(script->Messages().back().text, "Bestaat reeds");
    EXPECT_EQ(script->Messages().back().caption, "\"Arras\"");
    // Arras and Brest, without a second Arras.
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 2);

    // An incomplete angle is refused with a message before it is stored.
    script->OnModal("fmLosplaatsenOnderhoudDu", [](QDialog* d) {
        auto* o = static_cast<OnderhoudVenster*>(d);
        testsupport::Typ(o->DBEdit1, "Noyon");
        // Four of the seven digits.
        TypHoek(o->edBreedte, "4935");
        o->bbOK->click();
        return ui::mrCancel;
    });
    // Clears the "Bestaat reeds" message, so that the count below covers this dialog alone.
    script->Clear();
    k.bbToevoegenClick();
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].text.contains("7 cijfers")) << script->Messages()[0].text.toStdString();
    EXPECT_FALSE(DM->tbLosplaatsen.Locate("Losplaats", {"Noyon"}));

    // A sign pressed on a browsed row, then the window's close button: nothing kept.
    ASSERT_TRUE(DM->tbLosplaatsen.Locate("Losplaats", {"Arras"}));
    script->OnModal("fmLosplaatsenOnderhoudDu", [](QDialog* d) {
        // Pressing the sign button puts the browsed row into edit mode, which closing the window
        // must undo.
        static_cast<OnderhoudVenster*>(d)->Button1Click();
        EXPECT_TRUE(DM->tbLosplaatsen.Editing());
        d->close();
        return ui::mrCancel;
    });
    k.bbBewerkenClick();
    EXPECT_FALSE(DM->tbLosplaatsen.Editing());
    // The sign is empty again, as it was stored.
    EXPECT_EQ(DM->tbLosplaatsen.FieldByName("YPosNeg").AsString(), "");

    // Delete asks first; No keeps the row, Yes deletes it.
    k.edPlaats->setText("arr");
    script->Clear();
    // Answers are set before the handler runs, since the question is asked inside it.
    script->Answer(ui::mrNo);
    k.bbVerwijderenClick();
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Verwijderen?");
    EXPECT_EQ(script->Messages()[0].caption, "Arras");
    script->Answer(ui::mrYes);
    k.bbVerwijderenClick();
    // The search would hide the remaining row, Brest, from the count.
    k.edPlaats->clear();
    EXPECT_EQ(DM->tbLosplaatsen.RecordCount(), 1);
}

TEST_F(KiezersTest, GridEditionsEditTheGridAndPlacesAskByName) {
    Start(VlEditie::SK);
    TfmZoekPlaats& k = *fmZoekPlaats;
    k.FormActivate();
    script->OnModal("fmPlaatsenOnderhoud", [](QDialog* d) {
        auto* o = static_cast<OnderhoudVenster*>(d);
        testsupport::Typ(o->DBEdit1, "Bratislava");
        testsupport::Typ(d->findChild<ui::DBEdit*>("DBEdit2"), "81101");
        testsupport::Typ(d->findChild<ui::DBEdit*>("DBEdit3"), "1234567");
        testsupport::Typ(d->findChild<ui::DBEdit*>("DBEdit4"), "140000");
        testsupport::Schermafdruk(*d, "lijntrek-onderhoud-plaats-raster");
        o->bbOK->click();
        return ui::mrOk;
    });
    k.bbToevoegenClick();
    ASSERT_EQ(DM->tbPlaatsen.RecordCount(), 1);
    EXPECT_EQ(DM->tbPlaatsen.FieldByName("Postcode").AsString(), "8110");  // at most 4 typed
    // Seven digits were typed and the seventh is dropped.
    EXPECT_EQ(k.GeefX(), "123456");                                        // at most 6
    EXPECT_EQ(k.GeefY(), "140000");
    script->Answer(ui::mrYes);
    k.bbVerwijderenClick();
    // Here the name runs straight into the question and the caption is fixed, while release points
    // carry the name in the caption.
    EXPECT_EQ(script->Messages().back().text, "BratislavaVerwijderen?");
    EXPECT_EQ(script->Messages().back().caption, "Verwijderen");
    EXPECT_EQ(DM->tbPlaatsen.RecordCount(), 0);
}

}  // namespace
