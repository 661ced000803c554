/*
 * Drives the release-point window through its buttons, grid and menu, and checks the outcome in
 * tbLosplts, in the grid's model and in the messages shown. A test picks an edition with Maak,
 * shows the window with Toon and queues answers in the script before the action that asks for
 * them, since the question is answered while that action is still running.
 */
#include <QFile>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/TekstBestand.h"
#include "flights/forms/LospOnd.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {

struct LospOndVormTest : VluchtenFixture {
    std::unique_ptr<TfmLosplaatsen> vorm;
    // The edition is set before the window is built, because the constructor chooses the columns
    // by it. A second call in one test replaces the window.
    void Maak(Edition e) {
        core::SetCurrentEdition(e);
        vorm = std::make_unique<TfmLosplaatsen>();
    }
    // The window goes first, while the tables its controls are bound to still exist.
    void TearDown() override {
        vorm.reset();
        VluchtenFixture::TearDown();
    }
    // Coordinates are stored as bare digits: two each for degrees, minutes and seconds, then one
    // for tenths.
    void Losplaats(const char* naam, const char* y, const char* x) {
        Put(dm->tbLosplts, {{"Losplaats", naam}, {"YBreedte", y}, {"XLengte", x}});
    }
};

TEST_F(LospOndVormTest, ColumnsAndControlsFollowTheEdition) {
    Maak(Edition::NL);
    EXPECT_EQ(vorm->DBGrid1->Model().Columns().size(), 6u);
    Toon(*vorm);
    EXPECT_FALSE(vorm->gbSortering->isVisible());
    Schermafdruk(*vorm, "fmLosplaatsen");
    vorm->close();

    Maak(Edition::DE);
    EXPECT_EQ(vorm->DBGrid1->Model().Columns().size(), 4u);
    Toon(*vorm);
    EXPECT_TRUE(vorm->gbSortering->isVisible());
}

TEST_F(LospOndVormTest, AddPostAndDeleteWithQuestion) {
    Maak(Edition::NL);
    Toon(*vorm);
    vorm->bbToevoegen->click();
    dm->tbLosplts.FieldByName("Losplaats").SetAsString("Orleans");
    vorm->bbOpslaan->click();
    EXPECT_EQ(Column(dm->tbLosplts, "Losplaats"), QStringList({"Orleans"}));

    // After No the record must still be there; the same click answered with Yes removes it.
    script->Answer(ui::mrNo);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(dm->tbLosplts.RecordCount(), 1);
    // One message in total, so adding and saving asked nothing.
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Deze losplaats verwijderen?");
    EXPECT_EQ(script->Messages()[0].caption, "Losplaats Orleans");
    script->Answer(ui::mrYes);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(dm->tbLosplts.RecordCount(), 0);
}

// "Toevoegen" gives the new release point a row of its own, with the name
// cell open for typing; the rows already there keep showing their records.
TEST_F(LospOndVormTest, AddedReleasePointIsItsOwnRowTypedInPlace) {
    Maak(Edition::NL);
    Losplaats("Blois", "5061000", "0500000");
    Losplaats("Orleans", "4754123", "0145107");
    Toon(*vorm);
    auto& model = vorm->DBGrid1->Model();
    auto cel = [&model](int rij, int kolom) { return model.data(model.index(rij, kolom), Qt::DisplayRole).toString(); };
    ASSERT_EQ(model.rowCount(), 2);

    vorm->bbToevoegen->click();
    ASSERT_EQ(model.rowCount(), 3);
    // Where the new row lands is not fixed by the test: its position is asked from the model, and
    // the names are sorted before they are compared.
    const int nieuw = model.CurrentRow();
    EXPECT_EQ(vorm->DBGrid1->currentIndex(), model.index(nieuw, 0));
    QStringList namen;
    for (int r = 0; r < 3; ++r) namen << cel(r, 0);
    namen.sort();
    EXPECT_EQ(namen, QStringList({"", "Blois", "Orleans"}));
    EXPECT_EQ(cel(nieuw, 0), "");
    QApplication::processEvents();
    Schermafdruk(*vorm, "fmLosplaatsen-toevoegen");

    // The name cell is open for typing.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Being a child of the grid's viewport shows that this is the in-place cell editor and not
    // some other text field with the focus.
    EXPECT_EQ(editor->parentWidget(), vorm->DBGrid1->viewport());
    QTest::keyClicks(editor, "Angers");
    vorm->bbOpslaan->click();  // the open cell is written before the post
    EXPECT_EQ(Column(dm->tbLosplts, "Losplaats"), QStringList({"Angers", "Blois", "Orleans"}));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(Meldingen().isEmpty());
}

// A release point without a name is refused as a bird without a ring is:
// nothing is stored, the window stays, and a second try says no more.
TEST_F(LospOndVormTest, ReleasePointWithoutANameIsRefused) {
    Maak(Edition::NL);
    Losplaats("Blois", "5061000", "0500000");
    Toon(*vorm);
    // The second round would show a half-made record left by the first: the row count must be back
    // at 1 after each.
    for (int keer = 0; keer < 2; ++keer) {
        vorm->bbToevoegen->click();
        vorm->bbOK->click();
        EXPECT_EQ(Column(dm->tbLosplts, "Losplaats"), QStringList({"Blois"})) << keer;
        EXPECT_TRUE(vorm->isVisible());
        EXPECT_EQ(vorm->DBGrid1->Model().rowCount(), 1);
    }
    EXPECT_TRUE(Meldingen().isEmpty());
    EXPECT_TRUE(script->Messages().empty());
}

// Latitude and longitude show as dd:mm:ss,t in the grid and the loft panel,
// and the grid takes digits only, in the mask's places.
TEST_F(LospOndVormTest, CoordinatesShowAndAreTypedThroughTheirMask) {
    Maak(Edition::NL);
    Put(dm->tbEigenaar, {{"Key", "E1"}, {"YBreedte", "5105300"}, {"XLengte", "0412345"}});
    Losplaats("Blois", "5061000", "0500000");
    Toon(*vorm);
    auto& model = vorm->DBGrid1->Model();
    // The mask only places separators: 5061000 becomes 50:61:00,0, although 61 is no valid number
    // of minutes.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "50:61:00,0");
    EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), "05:00:00,0");
    EXPECT_EQ(vorm->lbHokBreedte->text(), "51:05:30,0");
    // The last digit is the tenth of a second: 0412345 reads as 04:12:34,5.
    EXPECT_EQ(vorm->lbHokLengte->text(), "04:12:34,5");

    const QModelIndex breedte = model.index(0, 2);
    vorm->DBGrid1->setFocus();
    vorm->DBGrid1->setCurrentIndex(breedte);
    vorm->DBGrid1->edit(breedte);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->inputMask().isEmpty());
    editor->selectAll();
    editor->del();
    // Without x, a and b the digits 4754123 remain, which fill the seven places exactly.
    QTest::keyClicks(editor, "4x7a5412b3");  // letters are not taken
    EXPECT_EQ(editor->displayText(), "47:54:12,3");
    vorm->bbOpslaan->click();
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Blois"}));
    // The separators belong to the display; the field receives the digits alone.
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "4754123");
    EXPECT_EQ(model.data(breedte, Qt::DisplayRole).toString(), "47:54:12,3");
}

TEST_F(LospOndVormTest, ImportRefusesOtherFilesAndReportsCompletion) {
    Maak(Edition::NL);
    Toon(*vorm);
    // Values that differ from those in the import file, so it shows afterwards whether the stored
    // or the imported ones won.
    Losplaats("Orleans", "1111111", "2222222");
    const QString fout = start.Path() + "/fout.LP", goed = start.Path() + "/goed.LP";
    {
        QFile f(fout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Differs from the good file's first line in the last digit, and that line alone is enough
        // to be refused.
        f.write("0LP    02\r\n");
    }
    {
        QFile f(goed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The record is positional: five blanks, the name padded to 40 characters, then latitude
        // and longitude, each with its sign or letter in front and a letter behind.
        f.write("0LP    01\r\n" + (QString(5, ' ') + QString("Orleans").leftJustified(40) + "N475412.3N-014510.7W\r\n").toLatin1());
    }
    script->AnswerFile(fout);
    script->Answer(ui::mrYes);
    vorm->mnImporteren->trigger();
    EXPECT_EQ(Meldingen().last(), "Onbekend formaat voor losplaatsenbestand");

    script->AnswerFile(goed);
    // No keeps the release point already stored, yet the import still runs to its end and reports
    // completion.
    script->Answer(ui::mrNo);
    vorm->mnImporteren->trigger();
    EXPECT_EQ(Meldingen().last(), "Importeren losplaatsen voltooid");
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "1111111");

    script->AnswerFile(goed);
    script->Answer(ui::mrYes);
    vorm->mnImporteren->trigger();
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    // With Yes the file wins: N475412.3N is stored as 4754123, without the point, and the minus of
    // the longitude goes to a field of its own.
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "4754123");
    EXPECT_EQ(dm->tbLosplts.FieldByName("XPosNeg").AsString(), "-");
}

TEST_F(LospOndVormTest, SavedListGetsTxtAppendedAndMapRefusesBadCoordinates) {
    Maak(Edition::NL);
    Toon(*vorm);
    Losplaats("Blois", "5061000", "0500000");
    script->AnswerFile(start.Path() + "/lijst.txt");
    vorm->BewaarAlsTekst();
    EXPECT_EQ(Meldingen().last(), "Gereed");
    // The extension is added even when the chosen name already has it, so lijst.txt is written as
    // lijst.txt.txt.
    QFile f(start.Path() + "/lijst.txt.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Blois"));

    dm->tbLosplts.First();
    // The current record is Blois with latitude 50:61:00,0, whose minutes exceed 59; the map
    // button answers with a stop message.
    vorm->bbGoogleMaps->click();
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_EQ(script->Messages().back().text, QString::fromUtf8("Ongeldige co\u00f6rdinaten"));
    EXPECT_EQ(script->Messages().back().icon, ui::Icon::Stop);

    // Cancelled save: nothing more is shown.
    script->Clear();
    // An empty file name plays the cancelled file dialog. The earlier messages were cleared, so
    // the final check counts only what this attempt shows.
    script->AnswerFile({});
    vorm->BewaarAlsTekst();
    EXPECT_TRUE(script->Messages().empty());
}

}  // namespace
