/*
 * Drives the descendants window, its button in the pigeon window and the pro forma pedigree
 * screens through their real controls, with modal windows answered by the script. The fixture lays
 * down three generations: cock A and hen B, their children C and D, and F, the child of C and D,
 * so the expected counts can be worked out by hand. A search starts from the ring typed in the
 * form and leaves its rows in dm->tbNakomel, which the other actions then read. Choices go through
 * one settings store, reached by a static pointer that SetUp sets and TearDown clears.
 */
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "core/HulpfunctiesDb.h"
#include "core/Settings.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/forms/NakomScherm.h"
#include "pedigree/forms/NakomStart.h"
#include "pedigree/forms/ProFormaScherm.h"
#include "pedigree/forms/SchermStam.h"
#include "pedigree/tests/StamboomDuif.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

namespace {

struct NakomSchermTest : VormFixture {
    std::unique_ptr<TSettingsFile> store;
    std::unique_ptr<TfmNakomelingen> nakom;
    std::unique_ptr<TFrmSchermStam> scherm;

    // The base class comes first because the owner, the codes and the birds are put in its tables.
    // The settings pointer is set before the form is built. FrmSchermStam only borrows the object
    // that the fixture owns.
    void SetUp() override {
        VormFixture::SetUp();
        Eigenaar("NL");
        Put(dm->tbDuifCods, {{"DuifCode", "K"}, {"Omschrijving", "Kweek"}});
        Put(dm->tbDuifCods, {{"DuifCode", "V"}, {"Omschrijving", "Vlieg"}});
        store = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
        store->LoadDefaults();
        TfmNakomelingen::instellingen = store.get();
        nakom = std::make_unique<TfmNakomelingen>();
        scherm = std::make_unique<TFrmSchermStam>();
        FrmSchermStam = scherm.get();
        // Sex and codes are chosen so that the filters tell the birds apart: C is a cock with code
        // K, D a hen without a code, and F a hen whose text VK holds two codes.
        Duif(2020, "A", {}, {}, "M");
        Duif(2020, "B", {}, {}, "V");
        Duif(2021, "C", "2020/A", "2020/B", "M", "K");
        Duif(2021, "D", "2020/A", "2020/B", "V");
        Duif(2022, "F", "2021/C", "2021/D", "V", "VK");
    }
    // The forms go while the settings and the tables still exist. After that the global pointers
    // are cleared, so that the next test does not meet a pointer to a destroyed object.
    void TearDown() override {
        nakom.reset();
        scherm.reset();
        FrmSchermStam = nullptr;
        TfmNakomelingen::instellingen = nullptr;
        VormFixture::TearDown();
    }
    // Parents are written as year/ring, for example 2020/A, and stay empty when unknown. The bird
    // itself gets organisation NL.
    void Duif(int jaar, const QString& ring, const QString& vader = {}, const QString& moeder = {},
              const QString& geslacht = {}, const QString& codes = {}) {
        VoegStamboomDuifToe(dm->tbDuiven, jaar, "NL", ring, "Naam " + ring, vader, moeder, geslacht, codes);
    }
    // The year is passed as text so that a test can type something that is not a number. A new
    // year or ring empties the list, so calling this after a search can discard the rows found.
    void Ring(const QString& organ, const QString& jaar, const QString& ring) {
        nakom->edDuifOrgan->setText(organ);
        nakom->edDuifJaar->setText(jaar);
        nakom->edDuifRing->setText(ring);
    }
    int Rijen() { return dm->tbNakomel.RecordCount(); }
};

TEST_F(NakomSchermTest, SearchFillsTheGridAndStoresTheChoices) {
    TfmNakomelingen& f = *nakom;
    // 100 is outside what the form accepts. It falls back to 1 instead of being cut to some
    // maximum.
    store->WriteInteger("Nakomelingen_AantalGeneraties", 100);
    f.LoadInstellingen();
    EXPECT_EQ(f.edAantalGeneraties->text(), "1");
    // The first box opens with a star entry for all codes, the second with an empty one. The codes
    // follow from index 1, which puts K at 1 and V at 2.
    EXPECT_EQ(f.cbDuifcode1->itemText(0), "* - Alle duifcodes");
    EXPECT_EQ(f.cbDuifcode2->itemText(0), "");
    EXPECT_EQ(f.cbDuifcode3->itemText(2), "V - Vlieg");
    Ring("NL", "2020", "A");
    f.edAantalGeneraties->setText("2");
    f.show();
    // C and D are the first generation from A and F is the second, so three rows. The search
    // itself stores the choices: the saved count goes from 100 to 2 while the form is still open.
    QTest::mouseClick(f.bbZoeken, Qt::LeftButton);
    EXPECT_EQ(f.lbAantalGevonden->text(), "3");
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Zoeken voltooid");
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(store->ReadInteger("Nakomelingen_AantalGeneraties"), 2);
    Schermafdruk(f, "nakomelingen");

    // Codes and sex narrow the list; the hidden birds' children still count.
    f.cbDuifcode1->setCurrentIndex(2);  // V
    f.cbGeslacht->setCurrentIndex(2);   // hens
    // F is the one match, since C is a cock and D has no code. V has to be found inside F's text
    // VK, so the code is not compared with the whole field.
    QTest::mouseClick(f.bbZoeken, Qt::LeftButton);
    EXPECT_EQ(f.lbAantalGevonden->text(), "1");
    EXPECT_EQ(dm->tbNakomel.FieldByName("DuifRing").AsString(), "F");
    // What is stored is the index in the list, not the letter of the code.
    EXPECT_EQ(store->ReadInteger("Nakomelingen_Duifcode1"), 2);

    // A new year or ring empties the list; the organisation does not.
    f.edDuifOrgan->setText("BE");
    EXPECT_EQ(Rijen(), 1);
    f.edDuifRing->setText("X");
    EXPECT_EQ(Rijen(), 0);
}

TEST_F(NakomSchermTest, ClosingKeepsTheChoicesAndHandsBackTheSearchCursor) {
    TfmNakomelingen& f = *nakom;
    f.LoadInstellingen();
    // Loading the settings also links this field to the result table. Closing removes the link and
    // the next load makes it again, as checked further down.
    EXPECT_EQ(f.edDuifRingTot->Link().DataSource(), &dm->dsNakomel);
    Ring("NL", "2020", "A");
    f.show();
    QTest::mouseClick(f.bbZoeken, Qt::LeftButton);
    // The generation count was left at its default of one, so only the children C and D are found.
    ASSERT_EQ(Rijen(), 2);
    // The search walked the parents' indexes of the search cursor.
    EXPECT_FALSE(dm->tbZoekRing.IndexName().isEmpty());

    // Choices changed after the search are kept when the window closes.
    f.cbDuifcode2->setCurrentIndex(1);
    f.edAantalGeneraties->setText("3");
    // Closing does two things: it stores the choices and it takes the parents' index off the
    // shared search cursor. With that index left on, the next user of tbZoekRing would walk the
    // birds in the wrong order.
    f.close();
    EXPECT_EQ(store->ReadInteger("Nakomelingen_Duifcode2"), 1);
    EXPECT_EQ(store->ReadInteger("Nakomelingen_AantalGeneraties"), 3);
    EXPECT_TRUE(dm->tbZoekRing.IndexName().isEmpty());
    EXPECT_EQ(f.edDuifRingTot->Link().DataSource(), nullptr);
    // Birds come back in key order through the search cursor.
    dm->tbZoekRing.First();
    // A and B share year and organisation, so the ring decides and A comes first.
    EXPECT_EQ(dm->tbZoekRing.FieldByName("DuifRing").AsString(), "A");

    // A generation count without digits is stored as 1.
    f.LoadInstellingen();
    EXPECT_EQ(f.edDuifRingTot->Link().DataSource(), &dm->dsNakomel);
    f.show();
    f.edAantalGeneraties->setText("x");
    f.close();
    EXPECT_EQ(store->ReadInteger("Nakomelingen_AantalGeneraties"), 1);
}

TEST_F(NakomSchermTest, BadInputAndNotANumber) {
    TfmNakomelingen& f = *nakom;
    f.LoadInstellingen();
    Ring("NL", "ab", "A");
    f.edAantalGeneraties->setText("x");
    // The wrong year stops the search with one message and no rows. The wrong generation count
    // adds no message of its own.
    QTest::mouseClick(f.bbZoeken, Qt::LeftButton);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Onjuiste waarde voor ringjaar");
    EXPECT_EQ(Rijen(), 0);
    Ring("NL", "2020", "A");
    // The x typed above is still in the count field. The search replaces it by 1 in the field
    // itself, and so finds just the two children.
    f.FindNakomelingen();
    EXPECT_EQ(f.edAantalGeneraties->text(), "1");
    EXPECT_EQ(Rijen(), 2);
}

TEST_F(NakomSchermTest, SaveAsTextAndPedigreeOfARow) {
    TfmNakomelingen& f = *nakom;
    f.LoadInstellingen();
    Ring("NL", "2020", "A");
    f.FindNakomelingen();
    // The extension is added even when the answer already has one, so lijst.txt becomes
    // lijst.txt.txt.
    script->AnswerFile("lijst.txt");
    f.OpslaanTekst();
    EXPECT_TRUE(QFile::exists("lijst.txt.txt"));
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_EQ(script->Messages().back().text, "Gereed");

    // The folder geen/map was not made, so the file cannot be written and the message must say so.
    script->AnswerFile("geen/map/lijst");
    f.OpslaanTekst();
    EXPECT_EQ(script->Messages().back().text, "Fout bij opslaan");

    QString getoond;
    // The handler runs in place of the modal window, so it sees the bird that tbDuiven stands on
    // at that moment: C, the first row of the list.
    script->OnModal("FrmSchermStam", [&](QDialog*) {
        getoond = dm->tbDuiven.FieldByName("DuifRing").AsString();
        return 0;
    });
    f.bbStamboomClick();
    EXPECT_EQ(getoond, "C");

    // A bird that left the file since the search.
    ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "C"}));
    // Delete removes the current record, hence the Locate before it. The row in the result list
    // stays, so the button still has a ring to look for but no longer a bird.
    dm->tbDuiven.Delete();
    f.bbStamboomClick();
    EXPECT_EQ(script->Messages().back().text, "Duif niet gevonden");
}

TEST_F(NakomSchermTest, PigeonWindowButtonSearchesTheSelectedBird) {
    // The pigeon window's function reaches the form through this global. It is set back to null
    // below, before the fixture destroys the form.
    fmNakomelingen = nakom.get();
    // With this table closed there is no selected bird to start from, so a message is expected.
    dm->tbDuiven2.Close();
    pedigree::ToonNakomelingenVanDuiven();
    EXPECT_EQ(script->Messages().back().text, "Geen duiven gevonden");

    Open({&dm->tbDuiven2});
    ASSERT_TRUE(dm->tbDuiven2.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "C"}));
    QString gevonden;
    // The count is read inside the handler, which proves that the search has already run when the
    // window opens. C has one child, F, hence 1.
    script->OnModal("fmNakomelingen", [&](QDialog*) {
        gevonden = nakom->lbAantalGevonden->text();
        return 0;
    });
    pedigree::ToonNakomelingenVanDuiven();
    fmNakomelingen = nullptr;
    EXPECT_EQ(gevonden, "1");
    EXPECT_EQ(nakom->edDuifJaar->text(), "2021");
    EXPECT_EQ(nakom->edDuifRing->text(), "C");
}

TEST_F(NakomSchermTest, ExtraPaneShowsTheGraphOfTheRowAndResultsOpenForItsBird) {
    TfmNakomelingen& f = *nakom;
    dm->tbEigenaar.Edit();
    // The owner's record supplies the name of level 3. It must turn up as entry 2 of the level
    // list, because the entries count from 0.
    dm->tbEigenaar.FieldByName("PrestNiv3").SetAsString("Afdeling");
    dm->tbEigenaar.Post();
    std::vector<std::pair<QString, int>> getekend;
    TfmNakomelingen::TekenGrafiek = [&](QImage& beeld, int niveau) {
        getekend.emplace_back(dm->tbDuiven.FieldByName("DuifRing").AsString(), niveau);
        beeld.setPixel(0, 0, qRgb(0, 0, 0));
    };
    QString prestatiesVan;
    TfmNakomelingen::ToonPrestaties = [&] { prestatiesVan = dm->tbDuiven.FieldByName("DuifRing").AsString(); };
    // The hooks are static and refer to local variables of this test. The destructor clears them
    // even when an ASSERT leaves the test early, and it runs before those locals are destroyed,
    // since los is declared after them.
    struct Los {
        ~Los() {
            TfmNakomelingen::TekenGrafiek = nullptr;
            TfmNakomelingen::ToonPrestaties = nullptr;
        }
    } los;

    // Level 3 stored as entry 2; a stored pane choice past the last item takes the last.
    store->WriteInteger("Nakomelingen_Niv", 2);
    store->WriteInteger("Nakomelingen_ExtraDisplay", 7);
    f.LoadInstellingen();
    ASSERT_EQ(f.cbVeldrinaxNiv->count(), 16);
    EXPECT_EQ(f.cbVeldrinaxNiv->currentText(), "Afdeling");
    EXPECT_EQ(f.rgExtraDisplay->ItemIndex(), 1);

    // The children of A: C and D, in that order; each row's graph at level 3.
    Ring("NL", "2020", "A");
    f.show();
    f.FindNakomelingen();
    ASSERT_FALSE(getekend.empty());
    EXPECT_EQ(getekend.back(), std::make_pair(QString("C"), 3));
    // Moving to another row of the result table is enough to have the graph drawn again, without a
    // call to the form.
    dm->tbNakomel.Next();
    EXPECT_EQ(getekend.back(), std::make_pair(QString("D"), 3));
    Schermafdruk(f, "fmNakomelingen");
    EXPECT_EQ(f.Afbeelding().size(), QSize(816, 1172));
    EXPECT_EQ(f.Afbeelding().pixel(0, 0), qRgb(0, 0, 0));

    f.bbPrestaties->click();
    EXPECT_EQ(prestatiesVan, "D");

    // "Uit": a white picture, nothing drawn.
    const size_t voor = getekend.size();
    f.rgExtraDisplay->SetItemIndex(0);
    f.ToonExtra();
    EXPECT_EQ(getekend.size(), voor);
    EXPECT_EQ(f.Afbeelding().pixel(0, 0), qRgb(255, 255, 255));

    // A bird that left the pigeon file: no results window, a message.
    ASSERT_TRUE(dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {2021, "NL", "D"}));
    // The result row of D stays current while its record goes, so the button finds a row without a
    // bird.
    dm->tbDuiven.Delete();
    prestatiesVan.clear();
    f.bbPrestaties->click();
    EXPECT_TRUE(prestatiesVan.isEmpty());
    EXPECT_EQ(script->Messages().back().text, "Duif niet gevonden  (01)");

    // The level is stored as the list index 5, not as level number 6. The pane is stored as 0, the
    // choice made above.
    f.cbVeldrinaxNiv->setCurrentIndex(5);
    f.SaveInstellingen();
    EXPECT_EQ(store->ReadInteger("Nakomelingen_Niv"), 5);
    EXPECT_EQ(store->ReadInteger("Nakomelingen_ExtraDisplay"), 0);
}

struct ProFormaSchermTest : NakomSchermTest {
    // This is the reserved key of the temporary young bird. Locate also moves the cursor, so after
    // a true result tbDuiven stands on the record found.
    bool Jong() { return dm->tbDuiven.Locate("DuifJaar;DuifOrgan;DuifRing", {9999, "99999", "9999999"}); }
};

TEST_F(ProFormaSchermTest, ShowsThePlaceholderAndRemovesItAfterwards) {
    TfmProForma f;
    f.edVaderOrgan->setText("NL");
    f.edVaderJaar->setText("20");
    f.edVaderRing->setText("A");
    f.edMoederOrgan->setText("NL");
    f.edMoederJaar->setText("2020");
    f.edMoederRing->setText("B");
    f.show();
    Schermafdruk(f, "proforma");
    QString vader;
    // The temporary bird can be read only from within this handler: once the click returns, Jong()
    // no longer finds it.
    script->OnModal("FrmSchermStam", [&](QDialog*) {
        EXPECT_TRUE(scherm->pnProForma->isVisibleTo(scherm.get()));
        vader = dm->tbDuiven.FieldByName("VaderJaar").AsString() + "/" + dm->tbDuiven.FieldByName("VaderRing").AsString();
        EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Jonge duif");
        return 0;
    });
    QTest::mouseClick(f.btStamboom, Qt::LeftButton);
    EXPECT_EQ(vader, "2020/A");  // the year typed as 20 is completed first
    EXPECT_FALSE(Jong());
    EXPECT_EQ(f.edVaderJaar->text(), "2020");

    // A failing screen leaves nothing behind either.
    script->OnModal("FrmSchermStam", [&](QDialog*) -> int { throw std::runtime_error("kapot"); });
    // The exception must not escape from the click. Its text ends up as a message instead.
    QTest::mouseClick(f.btStamboom, Qt::LeftButton);
    EXPECT_FALSE(Jong());
    EXPECT_EQ(script->Messages().back().text, "kapot");
}

TEST_F(ProFormaSchermTest, ARealBirdUnderTheReservedKeyStays) {
    Put(dm->tbDuiven, {{"DuifJaar", "9999"}, {"DuifOrgan", "99999"}, {"DuifRing", "9999999"}, {"Duifnaam", "Echt"},
                       {"Geslacht", "M"}});
    TfmProForma f;
    f.edVaderRing->setText("A");
    QTest::mouseClick(f.btStamboom, Qt::LeftButton);
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_TRUE(script->Messages().back().text.contains("in gebruik"));
    // Closing the form must not clean up here, because the record under the reserved key was not
    // made by the form.
    f.done(0);
    ASSERT_TRUE(Jong());
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Echt");
}

TEST_F(ProFormaSchermTest, BrowsingCodes) {
    TfmProformaBladeren b;
    EXPECT_EQ(b.Keuzes(0), (QStringList{"*", "", ""}));
    EXPECT_EQ(b.cbDuivinDuifcode1->itemText(0), "* - Alle duifcodes");
    EXPECT_EQ(b.cbDofferDuifcode2->count(), 3);
    b.cbDuivinDuifcode1->setCurrentIndex(1);
    b.cbDuivinDuifcode3->setCurrentIndex(2);
    // The argument 1 selects the Duivin boxes. Codes come back without their description, and the
    // untouched second box stays an empty text in its own place.
    EXPECT_EQ(b.Keuzes(1), (QStringList{"K", "", "V"}));
    // Filled once: a new code appears only when the choices are lost.
    Put(dm->tbDuifCods, {{"DuifCode", "Z"}, {"Omschrijving", "Zomer"}});
    // A second call leaves filled boxes alone: the first entry plus K and V still makes three.
    b.VulDuifcodes();
    EXPECT_EQ(b.cbDofferDuifcode1->count(), 3);
    b.show();
    Schermafdruk(b, "proformabladeren");
}

}  // namespace
