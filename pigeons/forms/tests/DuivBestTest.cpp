/*
 * Drives the pigeon file window and checks what its grid, status line, photo panel and settings
 * show. The fixture stores six birds and makes the window; a test then acts on it from a callback
 * that runs while it is open modally. Two cursors on the same table matter throughout: the tests
 * prepare birds through tbDuiven, while the window filters, sorts and moves through tbDuiven2.
 * Choices are read from the settings store when the window is prepared and are written back by the
 * time it has closed, so tests check stored values after the modal call.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/forms/RadioGroup.h"
#include "pigeons/DuifFotoNaam.h"
#include "pigeons/forms/DuifFoto.h"
#include "pigeons/forms/DuivBest.h"
#include "pigeons/forms/ZoekRing.h"
#include "pigeons/forms/tests/DuivBestFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "testsupport/GridKolommen.h"

namespace {

// The six birds are chosen so that a filter shows its exact rule. Code A stands in the first slot
// of one bird and the tenth of another, with a small "a" in the third slot of a fifth bird. The
// sexes cover M, V, "-", X and an empty field, and the Dad texts include a quote, a percent sign
// and both cases of the letter A.
class Duivenscherm : public DuivBestFixture {
protected:
    std::unique_ptr<TfmDuiven> fm;

    void SetUp() override {
        DuivBestFixture::SetUp();
        Code("A", "Aanwezig");
        Code("K", "Kweek");
        // Three loft codes are set, but two of them are blank; a blank one must not pull birds
        // without a code into the loft selection.
        Owner({{"DadDfCo1", "A"}, {"DadDfCo2", " "}, {"DadDfCo3", ""}, {"PrestNiv1", "Afdeling"}, {"PrestNiv2", "Rayon"}});
        Bird(2019, "NL", "1000101", {{"Geslacht", "M"}, {"Dad", "A"}, {"Duifcode1", "A"}});
        Bird(2020, "NL", "1000202", {{"Geslacht", "V"}, {"Dad", "A1"}, {"Duifcode10", "A"}});
        Bird(2021, "NL", "1000303", {{"Geslacht", "-"}, {"Dad", "B"}, {"Duifcode1", "K"}});
        Bird(2021, "NL", "1000404", {{"Dad", "'%"}, {"Duifcode1", "K"}, {"Duifcode2", "B"}});
        Bird(2022, "NL", "1000505", {{"Geslacht", "X"}, {"Dad", "%"}, {"Duifcode3", "a"}});
        Bird(2022, "NL", "1000606", {{"Geslacht", "M"}, {"Dad", "a"}});
        fm = std::make_unique<TfmDuiven>();
    }
    void TearDown() override {
        // The window goes before the base class takes down the main window and the data module it
        // works with.
        fm.reset();
        DuivBestFixture::TearDown();
    }
    // Prepares and shows the window as the main menu does, lets the user act.
    void Toon(const std::function<void(TfmDuiven&)>& user) {
        // The settings must be loaded before showing: this fills the boxes and applies the stored
        // filter and sort order.
        fm->LoadInstellingen();
        ShowModal(*fm, user);
    }
    // The short rings the grid shows, top to bottom.
    QStringList Grid() {
        QStringList out;
        auto& m = fm->DBGrid1->Model();
        // Column 1 holds the ring text, and its last three characters identify a bird here:
        // 1000101 reads as 101.
        for (int r = 0; r < m.rowCount(); ++r) out << m.data(m.index(r, 1), Qt::DisplayRole).toString().right(3);
        return out;
    }
    // Qt sends activated only when a user picks an item, not on setCurrentIndex, so the signal is
    // sent by hand to make the window react.
    static void Kies(QComboBox* box, int index) {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString Aantal() { return fm->StatusTekst(0); }
    // Moves the window's own cursor, as selecting a row does. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    void NaarDuif(const QString& ring) {
        ASSERT_TRUE(dm->tbDuiven2.Locate("DuifRing", {ring}));
    }
};

}  // namespace

// Goes through the three filters one at a time, setting each box back to entry 0 before the next,
// so that the selections do not combine.
TEST_F(Duivenscherm, SelectionBoxesAndLoftTextWithTheCountAfterEveryChange) {
    Toon([this](TfmDuiven& d) {
        EXPECT_EQ(d.cboDuifcode->itemText(1), "Alle hokduiven");
        EXPECT_EQ(d.cboDuifcode->itemText(3), "K - Kweek");
        EXPECT_EQ(Aantal(), "Aantal duiven: 6");
        EXPECT_FALSE(dm->tbDuiven2.Filtered());

        Kies(d.cboDuifcode, 1);  // the loft codes "A", " " and ""
        // Bird 101 has the code in slot 1 and 202 in slot 10, so later slots count too. Bird 505
        // has a small "a" in slot 3 and stays out, so case matters.
        EXPECT_EQ(Grid(), QStringList({"101", "202"}));
        EXPECT_EQ(Aantal(), "Aantal duiven: 2");
        Kies(d.cboDuifcode, 3);
        EXPECT_EQ(Grid(), QStringList({"303", "404"}));
        Kies(d.cboDuifcode, 0);

        Kies(d.cboGeslacht, 3);  // Onbekend: "-", "" and "X"
        EXPECT_EQ(Grid(), QStringList({"303", "404", "505"}));
        EXPECT_EQ(Aantal(), "Aantal duiven: 3");
        Kies(d.cboGeslacht, 0);

        // Typed letters become capitals and must then match exactly: "a" finds 101 with Dad "A",
        // but neither 202 with "A1" nor 606 with "a". A closing asterisk matches on the beginning,
        // so "a*" finds both "A" and "A1". The quote, percent sign and double quote are plain
        // characters and must not upset the filter.
        struct Typen {
            const char* toetsen;
            const char* tekst;
            QStringList na;  // after the last keystroke
        } gevallen[] = {
            {"*", "*", {"101", "202", "303", "404", "505", "606"}},
            {"a", "A", {"101"}},
            {"a1", "A1", {"202"}},
            {"a*", "A*", {"101", "202"}},
            {"'%", "'%", {"404"}},
            {"%", "%", {"505"}},
            {"\"", "\"", {}},
        };
        for (const auto& g : gevallen) {
            d.edDad->clear();
            d.edDad->setFocus();
            // Types one key at a time, because the count must also be right for the half-typed
            // text, such as "A" on the way to "A1".
            for (const char* c = g.toetsen; *c; ++c) {
                QTest::keyClick(d.edDad, *c);
                EXPECT_EQ(Aantal(), QStringLiteral("Aantal duiven: %1").arg(dm->tbDuiven2.RecordCount()));
            }
            EXPECT_EQ(d.edDad->text(), g.tekst);
            EXPECT_EQ(Grid(), g.na) << g.toetsen;
            EXPECT_EQ(Aantal(), QStringLiteral("Aantal duiven: %1").arg(g.na.size())) << g.toetsen;
            // The filter is on even for "*", although that one lets all six birds through.
            EXPECT_TRUE(dm->tbDuiven2.Filtered());
        }
        // The last case left a single double quote in the box, so one Backspace empties it and
        // must switch the filter off.
        QTest::keyClick(d.edDad, Qt::Key_Backspace);
        EXPECT_EQ(Aantal(), "Aantal duiven: 6");
        EXPECT_FALSE(dm->tbDuiven2.Filtered());
    });
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// The longer side of a photo becomes 65 and the other follows: 640 by 480 gives 65 * 480 / 640 =
// 48.75, so 49. Both upright photos have an exact width of 32.5, yet 33 is expected for one and 32
// for the other, so a change in how the scale is calculated can show up here.
TEST_F(Duivenscherm, ThumbnailKeepsThePhotoAspect) {
    struct Foto {
        const char* ring;
        int w, h;
        QSize paneel;
    } fotos[] = {{"1000101", 640, 480, {65, 49}}, {"1000202", 130, 260, {33, 65}}, {"1000303", 100, 200, {32, 65}}};
    for (const auto& f : fotos) {
        QImage img(f.w, f.h, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        const QString naam = QStringLiteral("foto%1.jpg").arg(f.ring);
        ASSERT_TRUE(img.save(naam));
        ASSERT_TRUE(dm->tbDuiven.Locate("DuifRing", {f.ring}));
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName("Afbeelding").SetAsString(naam);
        dm->tbDuiven.Post();
    }
    Toon([&](TfmDuiven& d) {
        for (const auto& f : fotos) {
            NaarDuif(f.ring);
            EXPECT_EQ(d.pnFoto->size(), f.paneel) << f.ring;
            // The panel is centred with whole-number halves: 65 by 49 gives x = 40 - 32 = 8 and y
            // = 46 - 24 + 5 = 27.
            EXPECT_EQ(d.pnFoto->pos(), QPoint(40 - f.paneel.width() / 2, 46 - f.paneel.height() / 2 + 5)) << f.ring;
            EXPECT_EQ(d.imDuifFotoKlein->toolTip(), "Klik voor vergroting");
            EXPECT_FALSE(d.imDuifFotoKlein->pixmap().isNull());
        }
        // This bird has no photo name, so the message ends after the colon and the panel goes back
        // to its full square instead of keeping the previous bird's shape.
        NaarDuif("1000404");
        EXPECT_EQ(d.imDuifFotoKlein->toolTip(), "Foto niet gevonden: ");
        EXPECT_TRUE(d.imDuifFotoKlein->pixmap().isNull());
        EXPECT_EQ(d.pnFoto->size(), QSize(65, 65));

        NaarDuif("1000101");
        d.cbFoto->click();  // "Tonen foto's" off: the group keeps its size, no picture
        EXPECT_TRUE(d.imDuifFotoKlein->pixmap().isNull());
        EXPECT_EQ(d.gbFoto->size(), QSize(80, 92));
        d.cbFoto->click();
        EXPECT_FALSE(d.imDuifFotoKlein->pixmap().isNull());

        // A click on the thumbnail shows the bird's photo in the photo window.
        TfmDuifFoto foto;
        // The global points at a local object, so it is cleared again right after the click,
        // before that object goes out of scope.
        fmDuifFoto = &foto;
        // A new script hides the fixture's one, so its log starts empty and holds what the click
        // shows.
        ui::Script script;
        QTest::mouseClick(d.imDuifFotoKlein, Qt::LeftButton);
        fmDuifFoto = nullptr;
        // The main cursor must have followed to the thumbnail's bird; this test itself last put it
        // on 1000303.
        EXPECT_EQ(dm->tbDuiven.FieldByName("DuifRing").AsString(), "1000101");
        ASSERT_FALSE(script.Log().empty());
        EXPECT_EQ(script.Log().back().kind, ui::Shown::Form);
    });
}

// The pigeon grid shows its titles and values whole ("Koppelnr" was cut).
TEST_F(Duivenscherm, GridColumnsShowTheirTitlesWhole) {
    Toon([&](TfmDuiven& d) {
        // Without rows the check on cut values would pass with nothing to look at.
        ASSERT_GT(d.DBGrid1->Model().rowCount(), 0);
        EXPECT_EQ(testsupport::AfgekapteKolommen(*d.DBGrid1), QStringList());
    });
}

// The siblings' results need the text-list viewer; until it exists the
// button stays off whichever bird is current, and a click does nothing.
TEST_F(Duivenscherm, SiblingsResultsButtonStaysOffWithoutItsViewer) {
    ui::Script script;
    Toon([&](TfmDuiven& d) {
        // One bird with a sex and one without, so the state does not hang on the current record.
        for (const char* ring : {"1000101", "1000404"}) {
            NaarDuif(ring);
            EXPECT_FALSE(d.bbZoekenPrestatiesBroersZusters->isEnabled()) << ring;
        }
        QTest::mouseClick(d.bbZoekenPrestatiesBroersZusters, Qt::LeftButton);
        EXPECT_TRUE(script.Log().empty());
    });
}

// The thumbnail and the photo window read a name the same way: a bare name in
// the start folder, found whatever its case; a name with a folder is no photo.
TEST_F(Duivenscherm, ThumbnailAndPhotoWindowAgreeOnTheFile) {
    QDir().mkdir("sub");
    // Both files really exist, so a name that is refused below is refused for its folder part and
    // not for a missing file.
    for (const char* bestand : {"duif.jpg", "sub/ander.jpg"}) {
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(bestand));
    }
    struct Geval {
        const char* ring;
        const char* naam;
        bool gevonden;
    } gevallen[] = {{"1000101", "DUIF.JPG", true}, {"1000202", "sub\\ander.jpg", false}, {"1000303", "sub/ander.jpg", false}};
    for (const auto& g : gevallen) {
        ASSERT_TRUE(dm->tbDuiven.Locate("DuifRing", {g.ring}));
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName("Afbeelding").SetAsString(g.naam);
        dm->tbDuiven.Post();
    }
    Toon([&](TfmDuiven& d) {
        for (const auto& g : gevallen) {
            NaarDuif(g.ring);
            EXPECT_EQ(!d.imDuifFotoKlein->pixmap().isNull(), g.gevonden) << g.naam;
            ASSERT_TRUE(dm->tbDuiven.Locate("DuifRing", {g.ring}));
            // The window's picture and the path function must give the same answer for one name.
            EXPECT_EQ(!pigeons::FotoPad(g.naam, QDir::currentPath()).isEmpty(), g.gevonden) << g.naam;
        }
    });
}

// A refresh must bring in new rows and put them by year and ring: 1000250 of 2020 lands between
// 202 and 303. The second round repeats this with the order reversed, which must survive the
// refresh.
TEST_F(Duivenscherm, ABirdAddedElsewhereShowsAfterRefreshInItsPlace) {
    Toon([this](TfmDuiven& d) {
        db::Dataset elders;  // another cursor on the file, as another window or workstation has
        elders.SetTableName("Duiven.db");
        elders.Open();
        Put(elders, {{"DuifJaar", "2020"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000250"}});
        QTest::mouseClick(d.bbRefresh, Qt::LeftButton);
        EXPECT_EQ(Grid(), QStringList({"101", "202", "250", "303", "404", "505", "606"}));
        EXPECT_EQ(Aantal(), "Aantal duiven: 7");

        QTest::mouseClick(d.bbChangeSortorder, Qt::LeftButton);
        Put(elders, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", "1000350"}});
        QTest::mouseClick(d.bbRefresh, Qt::LeftButton);
        EXPECT_EQ(Grid(), QStringList({"606", "505", "404", "350", "303", "250", "202", "101"}));
        EXPECT_EQ(Aantal(), "Aantal duiven: 8");
    });
    // Read after the window has closed; 1 is the reversed order, as the grid above showed.
    EXPECT_EQ(settings->ReadInteger("DuivenSortering"), 1);
}

// Loads good and bad stored values twice without showing the window, then runs one full round of
// showing, changing and closing to see what is written back.
TEST_F(Duivenscherm, StoredChoicesAreReadAndWrittenBack) {
    settings->WriteInteger("Duivenscherm_Duifcode", 3);
    settings->WriteInteger("Duivenscherm_Geslacht", 9);  // beyond the list: no choice
    settings->WriteInteger("Duivenscherm_Niv", 1);
    settings->WriteInteger("Duivenscherm_ExtraDisplay", 2);
    settings->WriteInteger("Duivenscherm_Split", 5);
    settings->WriteInteger("DuivenSortering", 1);
    fm->LoadInstellingen();
    EXPECT_EQ(fm->cboDuifcode->currentText(), "K - Kweek");
    EXPECT_EQ(fm->cboGeslacht->currentIndex(), -1);
    EXPECT_EQ(fm->cbVeldrinaxNiv->currentText(), "Rayon");
    EXPECT_EQ(fm->rgExtraDisplay->ItemIndex(), 2);
    // The splitter position is kept at least 20 from the left, so 5 becomes 20, and at most the
    // window width less 40, so 100000 is cut back below.
    EXPECT_EQ(fm->LinkerBreedte(), 20);
    // The sex box without a choice does not filter: both birds with code K remain, in reversed
    // order.
    EXPECT_EQ(Column(dm->tbDuiven2, "DuifRing"), QStringList({"1000404", "1000303"}));
    EXPECT_EQ(Aantal(), "Aantal duiven: 2");

    settings->WriteInteger("Duivenscherm_Split", 100000);
    settings->WriteInteger("Duivenscherm_ExtraDisplay", 7);
    fm->LoadInstellingen();
    EXPECT_EQ(fm->LinkerBreedte(), fm->width() - 40);
    EXPECT_EQ(fm->rgExtraDisplay->ItemIndex(), 1) << "no choice: the pedigree card";

    fmHoofdScherm->SetPigeonWindowState("0");
    fmHoofdScherm->SetPigeonWindowWidth(700);
    fmHoofdScherm->SetPigeonWindowHeight(500);
    settings->WriteInteger("Duivenscherm_Split", 300);
    Toon([this](TfmDuiven& d) {
        EXPECT_FALSE(d.isMaximized());
        EXPECT_EQ(d.size(), QSize(700, 500));
        // Joins the code K that is still selected: 303 and 404 carry it, but neither is stored as
        // M, so the grid is empty.
        Kies(d.cboGeslacht, 1);
        QTest::mouseClick(d.bbChangeSortorder, Qt::LeftButton);
        EXPECT_TRUE(Grid().isEmpty()) << "no cock carries code K";
        EXPECT_EQ(Aantal(), "Aantal duiven: 0");
    });
    EXPECT_EQ(settings->ReadInteger("Duivenscherm_Geslacht"), 1);
    EXPECT_EQ(settings->ReadInteger("Duivenscherm_Duifcode"), 3);
    EXPECT_EQ(settings->ReadInteger("Duivenscherm_Niv"), 1);
    // The stored 7 was out of range and is now replaced by the value the window fell back to.
    EXPECT_EQ(settings->ReadInteger("Duivenscherm_ExtraDisplay"), 1);
    EXPECT_EQ(settings->ReadInteger("Duivenscherm_Split"), 300);
    // It was loaded as 1 and the one click on the sort button turned it round.
    EXPECT_EQ(settings->ReadInteger("DuivenSortering"), 0);
    EXPECT_EQ(fmHoofdScherm->GetPigeonWindowState(), "0");
    EXPECT_EQ(fmHoofdScherm->GetPigeonWindowWidth(), 700);
    EXPECT_EQ(fm->DBGrid1->Model().DataSource(), nullptr) << "the grid is unbound on closing";
}

TEST_F(Duivenscherm, GoToFindsOnlyBirdsInsideTheSelection) {
    Toon([this](TfmDuiven& d) {
        Kies(d.cboGeslacht, 1);  // cocks: 101 and 606
        d.edDuifOrgan->setText("NL");
        d.edDuifJaar->setFocus();
        QTest::keyClicks(d.edDuifJaar, "22");
        // Leaving the edit by Tab completes the year; the ring is then searched as soon as its
        // text is set.
        QTest::keyClick(d.edDuifJaar, Qt::Key_Tab);
        EXPECT_EQ(d.edDuifJaar->text(), "2022");
        d.edDuifRing->setText("1000606");
        EXPECT_EQ(dm->tbDuiven2.FieldByName("DuifRing").AsString(), "1000606");
        d.edDuifRing->setText("1000505");  // a hen: outside the selection
        // Bird 1000505 is in the table with the same year and organisation, so the filter is what
        // keeps it out. A miss leaves the cursor where it was.
        EXPECT_EQ(dm->tbDuiven2.FieldByName("DuifRing").AsString(), "1000606");
        EXPECT_EQ(d.dbeDuifRingTot->text(), "NL-22-1000606");
    });
}

TEST_F(Duivenscherm, PrintColourPanelAndNotesButtonFollowTheBird) {
    auto zet = [this](const char* ring, std::initializer_list<std::pair<const char*, QString>> v) {
        ASSERT_TRUE(dm->tbDuiven.Locate("DuifRing", {ring}));
        dm->tbDuiven.Edit();
        for (const auto& [f, x] : v) dm->tbDuiven.FieldByName(f).SetAsString(x);
        dm->tbDuiven.Post();
    };
    // The numbers hold blue in the high byte and red in the low one, so 0x0000FF is red and
    // 0xFF0000 is blue.
    zet("1000101", {{"KleurVoorgrond", QString::number(0x0000FF)}, {"KleurAchtergrond", QString::number(0xFF0000)}});
    zet("1000202", {{"KleurAchtergrond", QString::number(0x00FF00)}, {"Notities", "Goede vlieger"}});
    Toon([this](TfmDuiven& d) {
        NaarDuif("1000101");
        EXPECT_TRUE(d.pnAfdrukkleuren->isVisible());
        EXPECT_EQ(d.pnAfdrukkleuren->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(d.pnAfdrukkleuren->palette().color(QPalette::Window), QColor(0, 0, 255));
        EXPECT_FALSE(d.bbNotities->isEnabled());
        NaarDuif("1000202");
        // This bird has a background colour but no foreground, and the text then takes the
        // background's green. With neither colour stored, as for 1000303, the panel is hidden.
        EXPECT_EQ(d.pnAfdrukkleuren->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        EXPECT_TRUE(d.bbNotities->isEnabled());
        NaarDuif("1000303");
        EXPECT_FALSE(d.pnAfdrukkleuren->isVisible());
    });
}

TEST_F(Duivenscherm, HelpKeyNamesTheMissingPage) {
    Toon([](TfmDuiven& d) { QTest::keyClick(&d, Qt::Key_F1); });
    TfmZoekRing zoek;
    // The template argument is written out because the form type cannot be deduced from a lambda
    // passed for a std::function.
    ShowModal<TfmZoekRing>(zoek, [](TfmZoekRing& z) { QTest::keyClick(&z, Qt::Key_F1); });
    EXPECT_EQ(Messages(script), QStringList({"Bestand niet gevonden\r\rhtml\\hs1710.htm",
                                             "Bestand niet gevonden\r\rhtml\\hs1715.htm"}));
}
