/*
 * Tests the print options of the pedigree, the page setup and the connectors drawn from those
 * options, by working the real controls and reading back settings, result codes and recorded
 * drawing. Most tests build the options form with Maak, and where a bird matters they put
 * dm->tbDuiven on it before photos or heading are resolved. The page values live in the fixture's
 * scherm and reach both forms through static hooks, so the two share one copy. Hooks and global
 * form pointers outlive a test and have to be cleared after it.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "core/Settings.h"
#include "core/forms/PrintIns.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/forms/PagInst.h"
#include "pedigree/forms/PrintStStart.h"
#include "pedigree/forms/PrintStOptions.h"
#include "pedigree/forms/SchermStam.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "platform/print/ImageCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

struct PrintStOptionsTest : VormFixture {
    std::unique_ptr<TSettingsFile> store;
    std::unique_ptr<TFmPrintStOptions> opties;
    std::unique_ptr<TfmPagInst> pagInst;
    pedigree::PagInstWaarden scherm;  // the screen's page setup

    void SetUp() override {
        VormFixture::SetUp();
        Eigenaar("NL");
        // Both forms get the address of the same struct, so a value typed in the page setup is
        // also the one the options form stores on closing. The lambdas hold the fixture's this and
        // are valid only as long as the fixture lives.
        TFmPrintStOptions::PagInstBron = [this] { return &scherm; };
        TfmPagInst::Bron = [this] { return &scherm; };
    }
    void TearDown() override {
        // The options form goes first, because it was given a plain pointer to store. The printer
        // dialog has no smart pointer, so it is deleted by hand; in tests that never make one the
        // pointer is null and delete does nothing.
        opties.reset();
        pagInst.reset();
        FmPrintStOptions = nullptr;
        fmPagInst = nullptr;
        delete fmPrinterInstellingen;
        fmPrinterInstellingen = nullptr;
        pedigree::VerwijderPrintStHaken();
        VormFixture::TearDown();
    }
    // The lines are written before the store is built, and the form is built on that store. The
    // form is also made the global one, since the functions in the pedigree namespace take no form
    // as argument. Without lines no settings file is written here. Call it once in a test: a
    // second call would replace the store while the first form still points to it.
    TFmPrintStOptions& Maak(const QByteArray& regels = {}) {
        if (!regels.isEmpty()) start.Write("Settings.cfg", regels);
        store = std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
        opties = std::make_unique<TFmPrintStOptions>(store.get());
        FmPrintStOptions = opties.get();
        return *opties;
    }
    // The year 2020 and NL are fixed, and a father is always entered as a bird of 2018. The
    // father's own record therefore cannot be made with this helper and has to be added with Put.
    void Duif(const QString& ring, const QString& naam, const QString& foto, const QString& vader = {}) {
        Put(dm->tbDuiven, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Duifnaam", naam},
                           {"Afbeelding", foto}, {"VaderJaar", vader.isEmpty() ? "" : "2018"},
                           {"VaderOrgan", vader.isEmpty() ? "" : "NL"}, {"VaderRing", vader}});
    }
    // The extension in the name decides the file format. An ASSERT in a helper leaves only the
    // helper, so after a failed save the test is marked as failed but runs on.
    void Foto(const QString& naam, int w, int h) {
        QImage beeld(w, h, QImage::Format_RGB32);
        beeld.fill(Qt::darkCyan);
        ASSERT_TRUE(beeld.save(naam));
    }
    // Photos and heading follow the bird that tbDuiven stands on, so this has to come before the
    // Resolve and Fill calls. Being static, it reaches the table through core::DM instead of
    // through the fixture.
    static void Op(const QString& ring) { ASSERT_TRUE(core::DM->tbDuiven.FindKey({2020, "NL", ring})); }
    // The options on a bird without a photo of its own, the first slot on
    // the owner's default photo "eigen.png".
    TFmPrintStOptions& MetStandaardFoto() {
        Foto("eigen.png", 100, 100);
        dm->tbEigenaar.Edit();
        dm->tbEigenaar.FieldByName("StandaardAfbeelding").SetAsString("eigen.png");
        dm->tbEigenaar.Post();
        Duif("1", "Rapido", "");
        TFmPrintStOptions& f = Maak();
        // This bird has an empty photo field, so a photo in the first slot can come only from the
        // owner's record.
        Op("1");
        f.cbFoto1->setCurrentIndex(pedigree::FotoStandaard);
        f.ResolveFoto1();
        return f;
    }
};

TEST_F(PrintStOptionsTest, OpensWithTheStoredChoicesMendedAndWritesThemBackOnClose) {
    // Two formats are switched on at once, and the half page wins over five generations. The
    // colour 65535 is not accepted for the owner's name and becomes 0. Photo choices 5 and 9 both
    // become 0; with six entries, 9 even lies past the end of the list.
    TFmPrintStOptions& f =
        Maak("StamGen5=1\r\nStamHalfBlad=1\r\nNaamEigenaarKleur=65535\r\nFoto2=5\r\nFoto3=9\r\nDrukOpmerking=1\r\n"
             "RingKleur=16711680\r\nTaalKoptekst=14\r\n");
    EXPECT_EQ(f.windowTitle(), "Stamkaart opties");
    EXPECT_TRUE(f.rbHalfBlad->isChecked());
    EXPECT_FALSE(f.rbGen5->isChecked());
    EXPECT_TRUE(f.cbOpmerking->isChecked());  // the stored value, but not to be changed
    EXPECT_FALSE(f.cbOpmerking->isEnabled());
    EXPECT_FALSE(f.gb1Foto[1]->isVisibleTo(&f));
    EXPECT_EQ(f.pnNaamEigenaarKleur->Kleur(), 0);
    // Colours are numbers with blue in the highest byte: 16711680 is FF0000 and means blue. Unlike
    // the colour of the owner's name, this one is kept as stored.
    EXPECT_EQ(f.pnRingKleur->Kleur(), 16711680);
    EXPECT_EQ(f.cbFoto2->currentIndex(), 0);
    EXPECT_EQ(f.cbFoto3->currentIndex(), 0);
    EXPECT_EQ(f.cbFoto1->count(), 6);
    EXPECT_FALSE(f.bbHelp->isVisibleTo(&f));

    // A format with three photos shows slots 2 and 3; 4 generations only slot 2.
    f.rbHalfBlad3Fotos->click();
    EXPECT_TRUE(f.gb1Foto[2]->isVisibleTo(&f));
    f.rbGen4->click();
    // Clicking a format adjusts the slots and boxes at once. The remark box, locked under the half
    // page, can be changed again with four generations.
    EXPECT_TRUE(f.gb1Foto[1]->isVisibleTo(&f));
    EXPECT_FALSE(f.gb1Foto[2]->isVisibleTo(&f));
    EXPECT_TRUE(f.cbOpmerking->isEnabled());
    // These values are filled in after the form was built, so what is stored on closing has to be
    // fetched through the hook and cannot be a copy made at construction.
    scherm = {1.25, 0.3, 95.5, 104};
    f.show();
    f.cbFoto2->setCurrentIndex(pedigree::FotoSelecteren);  // chosen in the open form
    f.bbOK->click();
    EXPECT_TRUE(store->ReadBool("StamGen4"));
    EXPECT_FALSE(store->ReadBool("StamHalfBlad"));
    EXPECT_EQ(store->ReadInteger("NaamEigenaarKleur"), 0);
    // The entry for selecting a file is valid only in the open form, so it is stored as 0.
    EXPECT_EQ(store->ReadInteger("Foto2"), 0);
    EXPECT_EQ(store->ReadInteger("TaalKoptekst"), 11);  // above the last item: the last
    // Margins are stored in tenths without the remainder: 1.25 gives 12.5 and is stored as 12, and
    // 0.3 is stored as 3. Percentages are stored whole, so 95.5 becomes 95.
    EXPECT_EQ(store->ReadInteger("StamkaartBMarge"), 12);
    EXPECT_EQ(store->ReadInteger("StamkaartLMarge"), 3);
    EXPECT_EQ(store->ReadInteger("StamkaartXCorPerc"), 95);
}

TEST_F(PrintStOptionsTest, NoFormatKeySetLeavesEveryFormatOffAndTheBoxesOn) {
    TFmPrintStOptions& f = Maak("StamGen4Extra=0\r\n");
    // The one key in the file is 0, so nothing switches a format on. The name of the button is
    // added to the failure text, because the loop would otherwise not tell which one was on.
    for (QRadioButton* r : f.Formaten) EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    EXPECT_TRUE(f.cbPrestaties->isEnabled());
}

TEST_F(PrintStOptionsTest, PrintActionsCloseWithTheirCode) {
    TFmPrintStOptions& f = Maak();
    // The print button opens this global dialog, so it has to exist before the click. TearDown
    // deletes it.
    fmPrinterInstellingen = new TfmPrinterInstellingen;
    f.ToonAlsAfdrukmenu(true);
    EXPECT_FALSE(f.bbOK->isVisibleTo(&f));
    EXPECT_TRUE(f.bbPreview->isVisibleTo(&f));

    f.show();
    // As a print menu the form closes with a code: 21 for preview, 20 for the printer and 22 for a
    // file. GetAfdrukKeuze still returns the code after the form has closed.
    f.bbPreview->click();
    EXPECT_EQ(f.result(), 21);
    EXPECT_EQ(f.GetAfdrukKeuze(), 21);

    // Cancelled print dialog: result 1, the last choice stays.
    script->OnModal("fmPrinterInstellingen", [](QDialog*) { return int(QDialog::Rejected); });
    f.show();
    f.bbAfdrukken->click();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(f.GetAfdrukKeuze(), 21);

    // One button gives both codes, and the check box in the print dialog decides: 22 when it is
    // ticked, 20 when it is not. The form is shown again in each round because the click before it
    // closed it.
    for (bool naarBestand : {true, false}) {
        script->OnModal("fmPrinterInstellingen", [naarBestand](QDialog*) {
            fmPrinterInstellingen->cbAfdrukkenNaarBestand->setChecked(naarBestand);
            return int(QDialog::Accepted);
        });
        f.show();
        f.bbAfdrukken->click();
        EXPECT_EQ(f.result(), naarBestand ? 22 : 20);
        EXPECT_EQ(f.GetAfdrukKeuze(), naarBestand ? 22 : 20);
    }
    f.SetAfdrukKeuze(22);
    EXPECT_EQ(f.GetAfdrukKeuze(), 22);
}

TEST_F(PrintStOptionsTest, HeaderListFollowsThePigeon) {
    Duif("1", "Rapido", "");
    Duif("2", "", "");
    TFmPrintStOptions& f = Maak();
    Op("1");
    // The form is still hidden, so the list is built by a direct call. Later in the test showing
    // the form does the same.
    f.FillKoptekst();
    ASSERT_EQ(f.rgKoptekst->Item(10)->text(), "Duifnaam   <Rapido>");
    EXPECT_EQ(f.rgKoptekst->ItemIndex(), 8);  // the Dutch edition's default
    f.show();
    f.rgKoptekst->SetItemIndex(3);
    // OK keeps the chosen index. The rebuilt list selects it again, although the text of entry 10
    // has changed with the bird.
    f.bbOK->click();
    EXPECT_EQ(f.KoptekstIndex, 3);
    Op("2");
    f.show();  // showing rebuilds the list
    EXPECT_EQ(f.rgKoptekst->Item(10)->text(), "Duifnaam   <>");
    EXPECT_EQ(f.rgKoptekst->ItemIndex(), 3);
    f.hide();
}

TEST_F(PrintStOptionsTest, PhotoSlotsResolveForTheCurrentPigeon) {
    Foto("breed.png", 300, 200);
    Foto("hoog.png", 200, 300);
    Duif("2", "Vader", "hoog.png");
    // Bird 1 names a father of 2018, while Duif makes birds of 2020. This record is therefore the
    // one that supplies the father's photo.
    Put(dm->tbDuiven, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "2"}, {"Afbeelding", "hoog.png"}});
    Duif("1", "Rapido", "breed.png", "2");
    Duif("3", "Zonder", "weg.jpg");
    TFmPrintStOptions& f = Maak();
    Op("1");
    f.ResolveFoto1();
    EXPECT_EQ(f.GetFotoBestand(1), "breed.png");
    EXPECT_EQ(f.GetFotoNaam(1), "breed");
    // The picture keeps its shape and its longest side becomes 36: 300 by 200 times 0.12 gives 36
    // by 24, and the upright 200 by 300 further down gives 24 by 36.
    EXPECT_EQ(f.pnFoto[0]->size(), QSize(36, 24));
    EXPECT_EQ(f.pnFoto[0]->pos(), QPoint(3, 14));
    EXPECT_EQ(f.gb2Foto[0]->toolTip(), "Klik voor vergroting");
    f.cbFoto2->setCurrentIndex(pedigree::FotoVader);
    f.ResolveFoto2();
    EXPECT_EQ(f.GetFotoBestand(2), "hoog.png");
    EXPECT_EQ(f.pnFoto[1]->size(), QSize(24, 36));
    // Slots count from 1 in these calls, while the arrays of controls start at 0. Numbers outside
    // 1 to 3, such as 0 and 4, give an empty text.
    EXPECT_EQ(f.GetFotoBestand(0), "");
    EXPECT_EQ(f.GetFotoNaam(4), "");

    // A missing file still goes to the drawing.
    Op("3");
    f.ResolveFoto1();
    // No file weg.jpg was made, yet its name is returned. The hint on the slot is what tells the
    // user that the photo is not there.
    EXPECT_EQ(f.GetFotoBestand(1), "weg.jpg");
    EXPECT_EQ(f.gb2Foto[0]->toolTip(), "Foto niet gevonden: weg.jpg");

    // "Foto selecteren" while the form is hidden: no photo.
    f.cbFoto1->setCurrentIndex(pedigree::FotoSelecteren);
    f.ResolveFoto1();
    // A hidden form does not ask for a file, so the choice falls back to no photo. The empty
    // script log at the end shows that no dialog was opened.
    EXPECT_EQ(f.cbFoto1->currentIndex(), pedigree::FotoGeen);
    EXPECT_EQ(f.GetFotoBestand(1), "");
    EXPECT_EQ(f.gb2Foto[0]->toolTip(), "Geen foto van deze duif gevonden");
    EXPECT_TRUE(script->Log().empty());
}

TEST_F(PrintStOptionsTest, CaptionOfTheDefaultPhotoIsKeptInItsFile) {
    TFmPrintStOptions& f = MetStandaardFoto();
    EXPECT_EQ(f.GetFotoBestand(1), "eigen.png");
    EXPECT_EQ(f.GetFotoNaam(1), "eigen");
    f.show();
    f.edFotoBestandsnaam[0]->setFocus();
    f.edFotoBestandsnaam[0]->setText("Mijn hok");
    // Setting the text from code does not send editingFinished, so the test sends it, as leaving
    // the field would do. The caption is saved on that signal.
    emit f.edFotoBestandsnaam[0]->editingFinished();
    f.hide();
    ASSERT_TRUE(QFile::exists("DefaultPict.cfg"));
    // The field is emptied first, so a caption that comes back must have been read from
    // DefaultPict.cfg and not left over in the control.
    f.edFotoBestandsnaam[0]->clear();
    f.ResolveFoto1();
    EXPECT_EQ(f.GetFotoNaam(1), "Mijn hok");

    // A caption typed for another choice is not kept.
    f.cbFoto1->setCurrentIndex(pedigree::FotoDuif);
    // DefaultPict.cfg belongs to the owner's default photo. With the bird's own photo chosen, a
    // typed caption must not overwrite it.
    f.edFotoBestandsnaam[0]->setText("Anders");
    emit f.edFotoBestandsnaam[0]->editingFinished();
    f.cbFoto1->setCurrentIndex(pedigree::FotoStandaard);
    f.ResolveFoto1();
    EXPECT_EQ(f.GetFotoNaam(1), "Mijn hok");
}

// The caption is kept in one step: a caption that cannot be written whole
// (the disk fills up) leaves the one kept before, and says why in Dutch.
TEST_F(PrintStOptionsTest, ACaptionThatCannotBeWrittenWholeLeavesTheOneKeptBefore) {
    TFmPrintStOptions& f = MetStandaardFoto();
    f.show();
    f.edFotoBestandsnaam[0]->setFocus();
    f.edFotoBestandsnaam[0]->setText("Mijn hok");
    emit f.edFotoBestandsnaam[0]->editingFinished();
    const QByteArray vorige = testsupport::ReadFile("DefaultPict.cfg");
    ASSERT_EQ(vorige, "Mijn hok\r\n");
    // Earlier messages are dropped, so that the single message counted below can come only from
    // the failed write.
    script->Clear();
    f.edFotoBestandsnaam[0]->setText(QString(200, u'x'));
    {
        // The object lives just for this block. Hiding the form and reading the file back happen
        // after it has gone, so they are not troubled by the full disk.
        testsupport::DiskFull vol(64);
        emit f.edFotoBestandsnaam[0]->editingFinished();
    }
    f.hide();
    EXPECT_EQ(testsupport::ReadFile("DefaultPict.cfg"), vorige);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Kan DefaultPict.cfg niet schrijven: de schijf is vol");
    // A half-written temporary file would show up in this listing, hidden or not, next to the real
    // one.
    EXPECT_EQ(QDir().entryList({"*DefaultPict*"}, QDir::Files | QDir::Hidden), QStringList{"DefaultPict.cfg"});
}

TEST_F(PrintStOptionsTest, OwnerNameColourComesFromTheFourColours) {
    TFmPrintStOptions& f = Maak();
    // The handler takes the place of the user: it picks a colour and closes the dialog. Blue must
    // come out as 16711680, which is FF0000 with blue in the highest byte.
    script->OnModal("fmKleurDialoog2", [](QDialog* d) {
        static_cast<TfmKleurDialoog2*>(d)->sbBlue->setChecked(true);
        return int(QDialog::Accepted);
    });
    f.KleurClick(f.pnNaamEigenaarKleur);
    EXPECT_EQ(f.pnNaamEigenaarKleur->Kleur(), 16711680);
    script->OnModal("fmKleurDialoog2", [](QDialog* d) {
        static_cast<TfmKleurDialoog2*>(d)->sbRed->setChecked(true);
        return int(QDialog::Rejected);
    });
    // Red was picked, but the dialog was rejected, so the blue chosen before has to stay.
    f.KleurClick(f.pnNaamEigenaarKleur);
    EXPECT_EQ(f.pnNaamEigenaarKleur->Kleur(), 16711680);
}

TEST_F(PrintStOptionsTest, SettingsDialogPutsASelectChoiceBack) {
    TFmPrintStOptions& f = Maak();
    f.cbFoto3->setCurrentIndex(pedigree::FotoSelecteren);
    // Both flags start at the opposite of what is expected, so the test also fails when the window
    // never opens.
    bool okZichtbaar = false, printZichtbaar = true;
    script->OnModal("FmPrintStOptions", [&](QDialog*) {
        okZichtbaar = f.bbOK->isVisibleTo(&f);
        printZichtbaar = f.bbAfdrukken->isVisibleTo(&f) || f.bbPreview->isVisibleTo(&f) ||
                         f.bbPrintToFile->isVisibleTo(&f);
        return 1;
    });
    pedigree::ToonPrintOptiesAlsInstellingen();
    EXPECT_TRUE(okZichtbaar);
    EXPECT_FALSE(printZichtbaar);
    // Opened as a settings dialog, the form turns the select entry into the bird's own photo.
    // Resolving a photo in a hidden form turns the same entry into no photo.
    EXPECT_EQ(f.cbFoto3->currentIndex(), pedigree::FotoDuif);
}

TEST_F(PrintStOptionsTest, TheDrawingReadsTheChoicesOfTheControls) {
    TFmPrintStOptions& f = Maak();
    f.rbGen6->click();
    f.rgNaamRasFokker->SetItemIndex(4);
    f.cbRasCursief->setChecked(true);
    f.pnDoffersKleur->SetKleur(0x00FF8000);  // blue 255, green 128
    // The choices are read straight from the controls, so they count before OK has stored them.
    // The result is a snapshot, which is why the layout is asked for again after the next click.
    pedigree::VakPrintOpties v = f.VakOpties();
    EXPECT_EQ(v.layout, pedigree::Layout::Gen6);
    EXPECT_EQ(v.naamRasFokker, 4);
    EXPECT_TRUE(v.rasCursief);
    // SetKleur takes a number with blue in the highest byte, whereas QColor starts with red.
    // FF8000 therefore becomes red 0, green 128 and blue 255.
    EXPECT_EQ(v.doffers, QColor(0, 128, 255));
    EXPECT_EQ(v.ring, QColor(255, 0, 0));  // default 255 is red
    f.rbVerticaal->click();
    EXPECT_EQ(f.VakOpties().layout, pedigree::Layout::Verticaal);
}

TEST_F(PrintStOptionsTest, PigeonWindowShowsTheOptionsAsASettingsDialog) {
    Open({&dm->tbDuiven2});
    TFmPrintStOptions& f = Maak();
    auto venster = std::make_unique<TfmDuiven>();
    // The button in the pigeon window calls this static hook, which leads to the same function as
    // in the settings dialog test.
    TfmDuiven::ToonPrintOpties = pedigree::ToonPrintOptiesAlsInstellingen;
    f.cbFoto1->setCurrentIndex(pedigree::FotoSelecteren);
    int keer = 0;
    // The select entry has already been replaced when the window opens, so the handler can check
    // it. The counter proves that the window opened exactly once.
    script->OnModal("FmPrintStOptions", [&](QDialog*) {
        ++keer;
        EXPECT_TRUE(f.bbOK->isVisibleTo(&f));
        EXPECT_FALSE(f.bbAfdrukken->isVisibleTo(&f));
        EXPECT_EQ(f.cbFoto1->currentIndex(), pedigree::FotoDuif);
        return 1;
    });
    venster->bbAfdrukmenu->click();
    EXPECT_EQ(keer, 1);
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
}

// ---- Page setup ---------------------------------------------------------------------

struct PagInstTest : PrintStOptionsTest {
    // Each call builds a new form in place of the previous one, and the form shows the values of
    // scherm. Tests that care about the values therefore fill scherm first.
    TfmPagInst& Toon() {
        pagInst = std::make_unique<TfmPagInst>();
        pagInst->show();
        return *pagInst;
    }
    // Typing and leaving a field takes two steps here, because setText by itself does not send
    // editingFinished and the value is checked on that signal.
    static void Typ(QLineEdit* ed, const QString& tekst) {
        ed->setText(tekst);
        emit ed->editingFinished();
    }
};

TEST_F(PagInstTest, TypedValuesAreCheckedAndCountAtOnce) {
    scherm = {0.5, 0, 100, 100};
    TfmPagInst& f = Toon();
    EXPECT_EQ(f.windowTitle(), "Pagina-instelling");
    EXPECT_EQ(f.edBMarge->text(), "0,5");
    EXPECT_EQ(f.edXCorPerc->text(), "100");

    // A value out of range is treated differently from one that cannot be read. 12 is above 10 cm,
    // and the margin becomes 0 instead of returning to 0.5. 85 is below 90 and gives 100. The text
    // abc, however, leaves the earlier 1.25 in place.
    Typ(f.edBMarge, "12");
    EXPECT_EQ(scherm.bMarge, 0);
    EXPECT_EQ(f.edBMarge->text(), "0");
    Typ(f.edLMarge, "1,25");
    EXPECT_DOUBLE_EQ(scherm.lMarge, 1.25);
    Typ(f.edXCorPerc, "85");
    EXPECT_EQ(scherm.xCorPerc, 100);
    Typ(f.edYCorPerc, "95,5");
    EXPECT_DOUBLE_EQ(scherm.yCorPerc, 95.5);
    EXPECT_EQ(f.edYCorPerc->text(), "95,5");
    Typ(f.edLMarge, "abc");
    EXPECT_DOUBLE_EQ(scherm.lMarge, 1.25);
    // Rounding affects the display only: the field shows 1,3 with a decimal comma while scherm
    // still holds 1.25.
    EXPECT_EQ(f.edLMarge->text(), "1,3");  // one decimal shown
    const QStringList m = Meldingen();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], "Waarde moet liggen tussen 0 en 10 cm");
    EXPECT_EQ(m[1], "Waarde moet liggen tussen 90 en 110%");
    EXPECT_EQ(m[2], "Ongeldige waarde");
}

TEST_F(PagInstTest, ArrowsStepWithinTheirBound) {
    // The third value, xCorPerc, starts at 0 and so below its range. One step down must then land
    // on the lower bound 90 and not on a value below 0.
    scherm = {0, 0, 0, 100};
    TfmPagInst& f = Toon();
    // A click adds 0.1 cm, so 15 clicks give 1,5. Another 101 would come to 11.6, but the value
    // stops at 10.
    for (int i = 0; i < 15; ++i) f.sbBMargeUp->click();
    EXPECT_EQ(f.edBMarge->text(), "1,5");
    for (int i = 0; i < 101; ++i) f.sbBMargeUp->click();
    EXPECT_EQ(scherm.bMarge, 10);
    f.sbXCorPercDown->click();
    EXPECT_EQ(scherm.xCorPerc, 90);
    // Percentages go up by a whole 1 at a time, from 100 to 101.
    f.sbYCorPercUp->click();
    EXPECT_EQ(f.edYCorPerc->text(), "101");
    f.BitBtn1->click();
    EXPECT_EQ(f.result(), 1);
}

}  // namespace

namespace {

// Every page of the print options, the page settings and the colour dialog
// must draw; with VUDA_SCHERMAFDRUK naming a folder the pictures land there.
TEST_F(PagInstTest, ElkeVormTekent) {
    // Grabbing the window makes Qt paint it, so painting is exercised even when no pictures are
    // asked for. The name in the failure text tells which window or page it was.
    auto bewaar = [](QWidget& w, const QString& naam) {
        EXPECT_FALSE(w.grab().isNull()) << naam.toStdString();
        Schermafdruk(w, naam);
    };
    Foto("breed.png", 300, 200);
    Duif("1", "Rapido", "breed.png");
    TFmPrintStOptions& f = Maak();
    Op("1");
    f.ToonAlsAfdrukmenu(true);
    f.show();
    // The tabs are shown one by one, because a grab holds only the page that is in front.
    for (int i = 0; i < 3; ++i) {
        f.PageControl1->setCurrentIndex(i);
        bewaar(f, QStringLiteral("printopties%1").arg(i));
    }
    f.hide();
    bewaar(Toon(), QStringLiteral("paginst"));
    TfmKleurDialoog2 k;
    k.show();
    bewaar(k, QStringLiteral("kleur"));
}

}  // namespace

namespace {

// The printed box's connectors follow the layout chosen in the options and
// leave out a missing parent unless empty boxes are printed.
TEST_F(PrintStOptionsTest, ConnectorsFollowTheChosenLayout) {
    Maak();
    // A pointer to a member names a button without needing a form, so the table can be constant
    // and each case is applied to opties in the loop.
    struct Geval {
        QRadioButton* TFmPrintStOptions::* knop;
        pedigree::StamLayout layout;
    };
    const Geval gevallen[] = {{&TFmPrintStOptions::rbGen5, pedigree::StamLayout::Gen5},
                              {&TFmPrintStOptions::rbHalfBladNotities, pedigree::StamLayout::HalfBlad},
                              {&TFmPrintStOptions::rbVerticaal, pedigree::StamLayout::Verticaal}};
    // The half page with notes has a button of its own but must give the plain HalfBlad layout.
    for (const auto& g : gevallen) {
        (opties.get()->*g.knop)->setChecked(true);
        EXPECT_EQ(opties->GetStamLayout(), g.layout);
    }
    opties->rbGen4->setChecked(true);

    TFrmSchermStam s;
    print::RecordingCanvas canvas;
    s.PrintCanvas = &canvas;
    s.PixelsPerMmX = s.PixelsPerMmY = 10;
    // The parents of a box sit at twice its position and one further, so box 2 has its father at 4
    // and its mother at 5.
    s.HuidigePos = 2;
    s.Stamboom.PosRing[4] = "123";
    s.Stamboom.PosRing[5] = " ";   // the mother was not found
    opties->cbLegeVakkenAfdrukken->setChecked(false);
    pedigree::DrawVerbindingenVolgensOpties(s, 440, 500, 600, 2);
    EXPECT_EQ(canvas.Ops(print::Recorded::Line).size(), 3u);   // the father's three lines
    canvas.Clear();
    opties->cbLegeVakkenAfdrukken->setChecked(true);
    // With empty boxes printed the missing mother gets her three lines as well, which doubles the
    // count to six.
    pedigree::DrawVerbindingenVolgensOpties(s, 440, 500, 600, 2);
    EXPECT_EQ(canvas.Ops(print::Recorded::Line).size(), 6u);

    canvas.Clear();
    opties->rbVerticaal->setChecked(true);
    // The vertical layout writes labels with its connectors, so the label texts have to be filled
    // before drawing.
    s.LabelTeksten = pedigree::LabelTeksten(8);
    pedigree::DrawVerbindingenVolgensOpties(s, 230, 640, 600, 2);
    ASSERT_EQ(canvas.Texts().size(), 1);
    EXPECT_EQ(canvas.Texts().front().trimmed(), "Vader");
    // The canvas was declared after s and is therefore destroyed first. Clearing the pointer keeps
    // s from holding the address of a canvas that is gone.
    s.PrintCanvas = nullptr;
}

}  // namespace

namespace {

// A 5-generation page drawn with the options' layout has the connectors of
// the found parents only.
TEST_F(PrintStOptionsTest, PageWithConnectorsOfTheFoundParents) {
    Maak();
    opties->rbGen5->setChecked(true);
    opties->cbLegeVakkenAfdrukken->setChecked(false);
    // Duif cannot make this bird, since it has to be of 2018 to match the father entered for bird
    // 1. It names a father with ring 4, who gets no record of his own.
    Put(dm->tbDuiven, {{"DuifJaar", "2018"}, {"DuifOrgan", "NL"}, {"DuifRing", "2"}, {"VaderJaar", "2018"},
                       {"VaderOrgan", "NL"}, {"VaderRing", "4"}});
    Duif("1", "Jong", "", "2");
    ASSERT_TRUE(dm->tbDuiven.FindKey({2020, "NL", "1"}));
    TFrmSchermStam s;
    TFrmSchermStam::DrawVerbindingenPrint = pedigree::DrawVerbindingenVolgensOpties;
    print::RecordingCanvas canvas;
    s.PrintCanvas = &canvas;
    // The scale spreads 196 by 290 mm over the 816 by 1172 pixels of the picture made below, so
    // the recorded page and that picture share the same measures.
    s.PixelsPerMmX = 816.0 / 196;
    s.PixelsPerMmY = 1172.0 / 290;
    s.AantalPosities = 32;
    // The first pass runs without the hook and counts the lines that are not connectors. Taking
    // that number off the second pass leaves the connectors alone.
    TFrmSchermStam::DrawVerbindingenPrint = nullptr;
    s.DrawStamkaart();
    const size_t zonder = canvas.Ops(print::Recorded::Line).size();   // lines inside the boxes
    canvas.Clear();
    TFrmSchermStam::DrawVerbindingenPrint = pedigree::DrawVerbindingenVolgensOpties;
    // The subject's father accounts for two lines and bird 2's father for three, as for box 2 in
    // the previous test. Ring 4 counts as found because bird 2's record names it.
    s.DrawStamkaart();
    // the subject and bird 2 have a father each; no mothers
    EXPECT_EQ(canvas.Ops(print::Recorded::Line).size() - zonder, 2u + 3u);
    // The picture is an extra for looking at and is made only on request. It has empty boxes
    // switched on, so it shows more connectors than were counted above.
    if (testsupport::SchermafdrukGevraagd()) {
        QImage beeld(816, 1172, QImage::Format_RGB32);
        beeld.fill(Qt::white);
        print::ImageCanvas ic(beeld);
        s.PrintCanvas = &ic;
        opties->cbLegeVakkenAfdrukken->setChecked(true);
        s.DrawStamkaart();
        testsupport::Schermafdruk(beeld, "stamkaart-opties");
    }
    // The image canvas ended with its block, so the pointer must not stay behind in s. The hook is
    // static and would otherwise still be set for a later test that draws a pedigree.
    s.PrintCanvas = nullptr;
    TFrmSchermStam::DrawVerbindingenPrint = nullptr;
}

}  // namespace
