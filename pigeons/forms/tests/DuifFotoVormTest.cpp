/*
 * Puts photos on pigeons through the pigeon form and the photo dialog, then checks the stored
 * name, the file in the start folder, the messages and what is drawn. GeefFoto carries most tests:
 * it finds the bird, opens the form, scripts the dialog's answer, and clicks assign and OK. The
 * outcome is read back with Foto through a second dataset, so it shows what was stored and not
 * what the form still holds. Photos to choose lie in the elders folders; accepted ones are
 * expected in the start folder.
 */
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/FotoSelect.h"
#include "pigeons/forms/tests/VormFixture.h"
#include "pigeons/tests/FotoBestanden.h"
#include "platform/ui/DataControls.h"

using namespace fototest;

class Fotos : public VormFixture {
protected:
    // Two source folders, because one test needs the same file name twice with different contents.
    testsupport::TempFolder elders1{false};
    testsupport::TempFolder elders2{false};

    // The photo dialog picks this file when it is shown; returns its result.
    void KiesFoto(const QString& pad) {
        // This registers an answer and opens nothing, so it has to come before the click that
        // shows the dialog. The path is captured by value because the handler runs after KiesFoto
        // has returned.
        script->OnModal("fmFotoSelect", [pad](QDialog* d) {
            auto* dlg = static_cast<TfmFotoSelect*>(d);
            dlg->KiesBestand(pad);
            dlg->Bevestig();
            // Whatever is not Accepted counts as Cancel, so a photo the dialog refuses reaches the
            // pigeon form as a cancelled choice.
            return dlg->result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
        });
    }

    // Opens the bird in the pigeon form, assigns the photo and presses OK.
    void GeefFoto(const QString& ring, const QString& pad) {
        // The form opens on the bird where tbDuiven stands, so the key (year, organ, ring) is
        // looked up first. A failed ASSERT here leaves this helper but not the test that called
        // it.
        ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", ring}));
        TfmStamOnd2& f = Toon(2);
        KiesFoto(pad);
        QTest::mouseClick(f.bbToekennenFoto, Qt::LeftButton);
        QTest::mouseClick(f.bbOK, Qt::LeftButton);
    }

    // Gives "" for a bird without a photo and "?" for a bird that is not found, so a lost bird
    // cannot pass for an empty photo. Refresh comes before the search because the form writes
    // through another dataset.
    QString Foto(const QString& ring) {
        dm->tbDuiven2.Open();
        dm->tbDuiven2.Refresh();
        return dm->tbDuiven2.FindKey({2021, "NL", ring}) ? dm->tbDuiven2.FieldByName("Afbeelding").AsString() : "?";
    }

    void SetUp() override {
        VormFixture::SetUp();
        AddBird(dm->tbDuiven, 2021, "NL", "1000001", "Eerste");
        AddBird(dm->tbDuiven, 2021, "NL", "1000002", "Tweede");
    }
};

TEST_F(Fotos, TheSameNameChosenForTwoBirdsKeepsTwoFilesAndTwoPhotos) {
    // Different colours give the two files different bytes, so the comparisons below can tell
    // which photo ended up under which name.
    MaakJpeg(elders1.File("duif.jpg"), 30, 20, Qt::red);
    MaakJpeg(elders2.File("duif.jpg"), 30, 20, Qt::blue);
    GeefFoto("1000001", elders1.File("duif.jpg"));
    GeefFoto("1000002", elders2.File("duif.jpg"));
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_EQ(Foto("1000001"), "duif.jpg");
    // The name is taken by then, so the second copy gets a number before its extension, and the
    // first bird's file stays as it was.
    EXPECT_EQ(Foto("1000002"), "duif_1.jpg");
    EXPECT_EQ(Lees(start.File("duif.jpg")), Lees(elders1.File("duif.jpg")));
    EXPECT_EQ(Lees(start.File("duif_1.jpg")), Lees(elders2.File("duif.jpg")));
}

// The photo's file name box is narrower than a long name: it shows the
// name's start ("duif3_...", not "...f3_topdown.bmp"), both for a photo just
// chosen in the add-pigeon form and for a bird that has one. Where the first
// character stands follows from the cursor's place on the painted box.
TEST_F(Fotos, TheFileNameBoxShowsTheStartOfALongName) {
    const QString naam = QStringLiteral("duif3_topdown.bmp");
    MaakBmp(elders1.File(naam), 30, 20);
    // Takes the width of the text before the cursor off the cursor's x. With the cursor at 100
    // after 130 pixels of text the name starts at -30, left of the box, so it has scrolled. With
    // the cursor at position 0 nothing is taken off.
    const auto beginX = [](QLineEdit* e) {
        e->grab();   // painting places the text in the box
        const QRect cursor = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return cursor.center().x() - e->fontMetrics().horizontalAdvance(e->text().left(e->cursorPosition()));
    };

    TfmStamOnd2& f = Toon(1);
    KiesFoto(elders1.File(naam));
    QTest::mouseClick(f.bbToekennenFoto, Qt::LeftButton);
    ASSERT_EQ(f.dbeAfbeelding->text(), naam);
    // The name does not fit, so only its start can show.
    ASSERT_GT(f.dbeAfbeelding->fontMetrics().horizontalAdvance(naam), f.dbeAfbeelding->contentsRect().width());
    EXPECT_EQ(f.dbeAfbeelding->cursorPosition(), 0);
    EXPECT_GE(beginX(f.dbeAfbeelding), f.dbeAfbeelding->contentsRect().left());
    Schermafdruk(f, "fmStamOnd2_lange_fotonaam");
    f.reject();

    // This bird gets the long name straight in the table, so the box is filled by opening the form
    // and not by the photo dialog.
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000004"}, {"Afbeelding", naam}});
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "1000004"}));
    TfmStamOnd2& g = Toon(2);
    ASSERT_EQ(g.dbeAfbeelding->text(), naam);
    EXPECT_EQ(g.dbeAfbeelding->cursorPosition(), 0);
    EXPECT_GE(beginX(g.dbeAfbeelding), g.dbeAfbeelding->contentsRect().left());
}

TEST_F(Fotos, AFailedCopyIsReportedAndTheBirdKeepsItsPhoto) {
    // This photo already lies in the start folder and is expected to keep its name, without a
    // numbered copy.
    MaakJpeg(start.File("oud.jpg"), 30, 20);
    MaakJpeg(elders1.File("nieuw.jpg"), 30, 20, Qt::red);
    GeefFoto("1000001", start.File("oud.jpg"));
    ASSERT_EQ(Foto("1000001"), "oud.jpg");

    // The photo dialog's start folder goes away (a share that is gone).
    QDir(start.Path()).mkdir("weg");
    // The dialog is rebuilt while "weg" is the current folder, so that becomes its start folder.
    // The current folder is set back before the removal, since some systems refuse to delete a
    // folder that is in use as the current one.
    delete fmFotoSelect;
    QDir::setCurrent(start.File("weg"));
    fmFotoSelect = new TfmFotoSelect;
    QDir::setCurrent(start.Path());
    QDir(start.File("weg")).removeRecursively();

    // Wipes what the first, successful assignment left, so the count of 1 below is about the
    // failed copy alone.
    script->Clear();
    GeefFoto("1000001", elders1.File("nieuw.jpg"));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].text.startsWith("Bestand kon niet worden gecopieerd!"));
    EXPECT_EQ(Foto("1000001"), "oud.jpg");
}

// One refused file: naam becomes part of the test's name, so it must be unique and hold just
// letters, digits or underscores. The maak field is a plain function pointer, so its lambdas
// cannot capture anything. The melding field is a fragment looked for in the message.
struct SlechteFoto {
    const char* naam;
    void (*maak)(const QString&);
    const char* melding;
};

class SlechteFotos : public Fotos, public ::testing::WithParamInterface<SlechteFoto> {};

TEST_P(SlechteFotos, AreRefusedByThePhotoDialogWithTheReason) {
    const QString pad = elders1.File("slecht.jpg");
    GetParam().maak(pad);
    GeefFoto("1000001", pad);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(script->Messages()[0].text.contains(GetParam().melding)) << script->Messages()[0].text.toStdString();
    EXPECT_EQ(script->Messages()[0].icon, ui::Icon::Stop);
    // "" and not "?": the bird is still there and has no photo.
    EXPECT_EQ(Foto("1000001"), "");
    EXPECT_FALSE(QFileInfo::exists(start.File("slecht.jpg")));
}

// Every case is written to "slecht.jpg", the BMP one too, so the expected reasons depend on the
// contents and not on the extension.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, SlechteFotos,
    ::testing::Values(SlechteFoto{"GeenFoto", [](const QString& p) { Schrijf(p, "Geen foto maar tekst"); }, "Geen geldige foto"},
                      SlechteFoto{"Afgekapt",
                                  [](const QString& p) {
                                      MaakRuisJpeg(p, 200, 200);
                                      Kap(p, 0.5);
                                  },
                                  "beschadigd"},
                      SlechteFoto{"ReuzeBmp", [](const QString& p) { Schrijf(p, BmpKop(10000, 10000)); }, "te groot"}),
    [](const auto& info) { return std::string(info.param.naam); });

TEST_F(Fotos, AHugePhotoIsShownSmallerWithAMessage) {
    MaakGroteJpeg(elders1.File("groot.jpg"), 10000, 10000);
    GeefFoto("1000001", elders1.File("groot.jpg"));
    ASSERT_EQ(Foto("1000001"), "groot.jpg");
    // Puts tbDuiven back on the bird, whose ring and name are expected in the window's title
    // below.
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "1000001"}));
    script->Clear();
    // Filled while the window is up. A default QSize is invalid, so the comparison fails if the
    // window was never shown.
    QSize getoond;
    script->OnModal("fmDuifFoto", [&getoond](QDialog* d) {
        getoond = static_cast<TfmDuifFoto*>(d)->imDuifFoto->pixmap().size();
        return ui::mrOk;
    });
    fmDuifFoto->ShowDuifFoto();
    EXPECT_EQ(Meldingen(), QStringList({"Deze foto is erg groot (10000 x 10000 punten) en wordt verkleind getoond."}));
    EXPECT_EQ(getoond, QSize(pigeons::kVerkleindeZijde, pigeons::kVerkleindeZijde));
    // The title has the year's last two digits, 2021 giving "21", and two spaces before the name.
    EXPECT_EQ(fmDuifFoto->windowTitle(), "NL-21-1000001  Eerste");
}

TEST_F(Fotos, AMissingPhotoFileIsSaidAndNoWindowOpens) {
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000003"}, {"Afbeelding", "weg.jpg"}});
    TfmStamOnd2& f = Toon(2);
    EXPECT_EQ(f.imDuifFotoKlein->toolTip(), "Foto niet gevonden");
    QTest::mouseClick(f.imDuifFotoKlein, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList({"Geen foto van deze duif gevonden"}));
    for (const ui::Shown& s : script->Log()) EXPECT_NE(s.kind, ui::Shown::Form);

    script->Clear();
    // Asking for a file by name gives a different text from asking for the photo of a bird.
    fmDuifFoto->ShowFotoBestand("ook-weg.jpg");
    EXPECT_EQ(Meldingen(), QStringList({"Foto niet gevonden"}));
}

struct DuimnagelGeval {
    int w, h;
    QRect plaats;  // in the 114 x 131 group
};

class Duimnagels : public Fotos, public ::testing::WithParamInterface<DuimnagelGeval> {};

TEST_P(Duimnagels, ThePanelTakesTheProportionsTwentyPixelsAboveTheMiddle) {
    const auto& g = GetParam();
    MaakJpeg(start.File("foto.jpg"), g.w, g.h);
    // The stored name is in capitals and the file's name is not, yet the photo must be found.
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000003"}, {"Afbeelding", "FOTO.JPG"}});
    TfmStamOnd2& f = Toon(2);
    EXPECT_EQ(f.gbFoto->size(), QSize(114, 131));
    EXPECT_EQ(f.imDuifFotoKlein->geometry(), g.plaats);
    EXPECT_EQ(f.imDuifFotoKlein->toolTip(), "Klik voor vergroting");
    EXPECT_FALSE(f.imDuifFotoKlein->pixmap().isNull());

    // Removing the photo empties the name; the file stays.
    QTest::mouseClick(f.bbVerwijderenFoto, Qt::LeftButton);
    EXPECT_EQ(f.dbeAfbeelding->text(), "");
    EXPECT_EQ(f.imDuifFotoKlein->toolTip(), "Foto niet gevonden");
    EXPECT_TRUE(QFileInfo::exists(start.File("foto.jpg")));
}

// The longest side becomes 60: 300 x 200 gives 60 x 40. Left is (114 - 60) / 2 = 27; top is 131 /
// 2 = 65, less half the height (20), less the 20 pixels of the rule, so 25.
INSTANTIATE_TEST_SUITE_P(Maten, Duimnagels,
                         ::testing::Values(DuimnagelGeval{300, 200, QRect(27, 25, 60, 40)},
                                           DuimnagelGeval{200, 300, QRect(37, 15, 40, 60)},
                                           DuimnagelGeval{250, 250, QRect(27, 15, 60, 60)}));

TEST_F(Fotos, ThePreviewOfThePhotoDialogFollowsTheSelectedFile) {
    MaakBmp(elders1.File("liggend.bmp"), 360, 240);
    MaakJpeg(elders1.File("staand.jpg"), 240, 360);
    TfmFotoSelect& d = *fmFotoSelect;
    d.show();
    EXPECT_EQ(d.Edit1->text(), TfmFotoSelect::kMasker);
    d.KiesBestand(elders1.File("liggend.bmp"));
    EXPECT_EQ(d.Edit1->text(), "liggend.bmp");
    // 360 x 240 is halved to 180 x 120 and centred in 195 x 197, five pixels lower. Whole-number
    // division gives left 97 - 90 = 7 and top 98 - 60 + 5 = 43.
    EXPECT_EQ(d.imFoto->geometry(), QRect(195 / 2 - 90, 197 / 2 - 60 + 5, 180, 120));
    d.KiesBestand(elders1.File("staand.jpg"));
    EXPECT_EQ(d.imFoto->geometry(), QRect(195 / 2 - 60, 197 / 2 - 90 + 5, 120, 180));
    // The list shows both the BMP and the JPEG, so the mask lets both kinds through.
    EXPECT_EQ(d.FileListBox1->count(), 2);
    d.cbTonenFotos->click();
    EXPECT_TRUE(d.imFoto->pixmap().isNull());
    d.reject();
}
