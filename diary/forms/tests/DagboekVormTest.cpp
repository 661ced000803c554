/*
 * Drives the diary window and its dialogs as a user would, with clicks, keys and scripted answers,
 * and checks what ends up in the tables. The fixture fixes today's date, opens the tables and
 * makes the forms that the window works with. Tests prepare data with Entry, open the window with
 * OpenDagboek and usually read results through tbDiary4, while tbDiary gives the window's own list
 * and current entry. The scripted answer or dialog handler has to be set before the click that
 * needs it.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

#include "core/forms/RadioGroup.h"
#include "core/forms/tests/FormFixture.h"
#include "diary/forms/CatOnd.h"
#include "diary/forms/DagbSel.h"
#include "diary/forms/DagbVerpl.h"
#include "diary/forms/DagboekVenster.h"
#include "diary/forms/MaandRooster.h"
#include "platform/clock/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

namespace {

// A Wednesday in a leap year; the expected dates, marks and texts in the tests below are worked
// out from it.
const QDate kVandaag(2008, 3, 5);

// Base for the tests: the window under test, its three dialogs and a clock that stands still.
struct DagboekVorm : FormFixture {
    std::unique_ptr<Clock::Fixed> klok;
    void SetUp() override {
        FormFixture::SetUp();
        // The clock is fixed before the forms are made, so that they find this date from the
        // start.
        klok = std::make_unique<Clock::Fixed>(kVandaag);
        Open({&dm->tbDiary4, &dm->tbDiaryPg2, &dm->tbDiaryCat, &dm->tbDuiven, &dm->tbDuifCods});
        // The dialogs are reached through their global pointers, by the window as well as by the
        // scripted handlers, so they must exist before a test opens one.
        fmDagboek = new TfmDagboek;
        fmDagboekVerplaatsen = new TfmDagboekVerplaatsen;
        fmDagboekDuifSelectie = new TfmDagboekDuifSelectie;
        fmToevoegenCategorie = new TfmToevoegenCategorie;
    }
    void TearDown() override {
        // The forms go before the base fixture is torn down, and each pointer is set to null so
        // that no later test meets a deleted form.
        for (QDialog** f : {(QDialog**)&fmDagboek, (QDialog**)&fmDagboekVerplaatsen, (QDialog**)&fmDagboekDuifSelectie,
                            (QDialog**)&fmToevoegenCategorie}) {
            delete *f;
            *f = nullptr;
        }
        // The hook is static and outlives the window; left set, it would answer in the next test
        // with this test's bird.
        TfmDagboek::ZoekDuif = nullptr;
        klok.reset();
        FormFixture::TearDown();
    }
    // Stores an entry through tbDiary4, outside the window. Date and number together form its key,
    // and by default it has status 0 and no category.
    void Entry(const QDate& d, int nr, const QString& tekst, int status = 0, const QString& cat = {}) {
        Put(dm->tbDiary4, {{"DagboekDatum", d.toString("dd-MM-yyyy")},
                           {"DagVolgnummer", QString::number(nr)},
                           {"Handeling", tekst},
                           {"Status", QString::number(status)},
                           {"CategorieSleutel", cat}});
    }
    TfmDagboek& OpenDagboek(const QDate& d = kVandaag, int nr = 0) {
        // Number 0 asks for no particular entry, so the window starts on the first of the day.
        // Status index 2 is "Alle", which leaves the list unrestricted by status.
        fmDagboek->ShowHandeling(nr, 0, d, {}, {}, 2);
        return Toon(*fmDagboek);
    }
    QString Huidig() { return dm->tbDiary.FieldByName("Handeling").AsString(); }
    QStringList Lijst() {
        QStringList uit;
        db::Dataset& d = dm->tbDiary;
        // Reading the column walks through the window's own dataset. The bookmark puts the current
        // entry back, so that looking at the list does not change what the next click works on.
        const auto waar = d.GetBookmark();
        uit = Column(d, "Handeling");
        if (d.BookmarkValid(waar)) d.GotoBookmark(waar);
        return uit;
    }
    // Collects the rings stored for one entry by scanning the whole bird table. Sorting makes the
    // result independent of the table's order. The scan leaves tbDiaryPg2 at its end.
    QStringList Ringen(const diary::Sleutel& s) {
        QStringList uit;
        for (dm->tbDiaryPg2.First(); !dm->tbDiaryPg2.Eof(); dm->tbDiaryPg2.Next())
            if (dm->tbDiaryPg2.FieldByName("DagboekDatum").AsDate() == s.datum &&
                dm->tbDiaryPg2.FieldByName("DagVolgnummer").AsInteger() == s.nr)
                uit << dm->tbDiaryPg2.FieldByName("DuifRing").AsString();
        uit.sort();
        return uit;
    }
    // The pigeon search answers with this bird (or nothing found).
    void KiesDuif(int jaar, const QString& ring) {
        // An empty ring plays a search without result (0); otherwise the bird is filled in and 1
        // returned. The values are captured by copy, since the hook runs long after this call has
        // ended.
        TfmDagboek::ZoekDuif = [jaar, ring](diary::Duif& d) {
            if (ring.isEmpty()) return 0;
            d = {jaar, "NL", ring};
            return 1;
        };
    }
};

}  // namespace

TEST_F(DagboekVorm, OpeningFromTheMenuShowsTodayWithEveryStatusAndTheFirstEntry) {
    // Number 2 is stored before number 1, so the expected list shows that the window orders by
    // number and not by time of entry. Tomorrow's entry must stay out of the list of a single day,
    // yet still mark its day.
    Entry(kVandaag, 2, "tweede", 1);
    Entry(kVandaag, 1, "eerste", 0);
    Entry(kVandaag.addDays(1), 1, "morgen");
    TfmDagboek& f = OpenDagboek();
    EXPECT_EQ(f.cbStatusSelectie->currentText(), "Alle");
    EXPECT_EQ(f.cbCategorieFilter->currentText(), "Alle categorie\u00ebn");
    EXPECT_EQ(f.cbDagSelectie->currentText(), "Dag");
    EXPECT_EQ(f.edDagboekDatum->text(), "05/03/2008");
    EXPECT_EQ(Lijst(), (QStringList{"eerste", "tweede"}));
    EXPECT_EQ(Huidig(), "eerste");
    EXPECT_TRUE(f.dbeHandeling->isEnabled());
    // Marks: today and tomorrow have entries.
    EXPECT_TRUE(f.DagMarkering()[5]);
    EXPECT_TRUE(f.DagMarkering()[6]);
    EXPECT_FALSE(f.DagMarkering()[7]);
    Schermafdruk(f, "fmDagboek");
    // The status choice limits the list.
    f.cbStatusSelectie->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal that a user's choice would give is
    // sent by hand. The other combo choices in these tests do the same.
    emit f.cbStatusSelectie->activated(1);
    EXPECT_EQ(Lijst(), QStringList{"tweede"});
}

TEST_F(DagboekVorm, OpeningOnAnEntryOfAnotherMonthMakesItCurrentWhateverThePeriod) {
    // Number 1 occurs on both 10 and 12 January. With the period set to a month both are in the
    // list, so number alone would stop at "januari een"; date and number together lead to "ook
    // een".
    Entry(QDate(2008, 1, 10), 1, "januari een");
    Entry(QDate(2008, 1, 12), 1, "ook een");
    Entry(QDate(2008, 1, 12), 2, "gezocht");
    TfmDagboek& f = OpenDagboek();
    f.cbDagSelectie->setCurrentIndex(2);  // Maand
    emit f.cbDagSelectie->activated(2);
    // The window is already open on March here; the call has to change the month shown, refill the
    // list and then find the entry.
    f.ShowHandeling(1, 0, QDate(2008, 1, 12), {}, {}, 2);
    EXPECT_EQ(f.keuze->cbMaand->currentText(), "Januari");
    EXPECT_EQ(Lijst(), (QStringList{"januari een", "ook een", "gezocht"}));
    EXPECT_EQ(Huidig(), "ook een");
}

TEST_F(DagboekVorm, AddingWhileEditingSavesTheEditAndMakesASeparateEntry) {
    Entry(kVandaag, 1, "eerste");
    TfmDagboek& f = OpenDagboek();
    f.dbeHandeling->setFocus();
    f.dbeHandeling->selectAll();
    Typ(f.dbeHandeling, "gewijzigd");
    QTest::mouseClick(f.bbToevoegen, Qt::LeftButton);
    // tbDiary4 is a second dataset on the diary, so finding the new text here proves that it was
    // posted and not just shown in the editor.
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    EXPECT_EQ(dm->tbDiary4.FieldByName("Handeling").AsString(), "gewijzigd");
    // The new entry is already stored before anything is typed in it, with the next free number of
    // the day and status 0.
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 2}));
    EXPECT_EQ(dm->tbDiary4.FieldByName("Status").AsInteger(), 0);
    EXPECT_EQ(dm->tbDiary.FieldByName("DagVolgnummer").AsInteger(), 2);
    // The text goes into entry 2, which adding has made current; saving must write it there.
    Typ(f.dbeHandeling, "nieuw");
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 2}));
    EXPECT_EQ(dm->tbDiary4.FieldByName("Handeling").AsString(), "nieuw");
}

TEST_F(DagboekVorm, TheDescriptionIsStoredAsRichTextOfAnySize) {
    Entry(kVandaag, 1, "kuur");
    TfmDagboek& f = OpenDagboek();
    // setHtml emits textChanged, which puts the dataset in edit state just as typing does, so the
    // save button has something to post.
    f.richedOmschrijving->setHtml("<p><b>drie</b> dagen</p>");
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    const QString html = dm->tbDiary4.FieldByName("Omschrijving").AsString();
    // Either weight is accepted as bold, so the test does not depend on the number that Qt writes
    // for it.
    EXPECT_TRUE(html.contains("font-weight:700") || html.contains("font-weight:600")) << html.toStdString();
    EXPECT_TRUE(html.contains("drie"));
    // A description of a megabyte with control characters is kept whole.
    QString groot = QString(63, QLatin1Char('x')).append(QChar(1)).append(QLatin1Char('\n')).repeated(16384);
    // Each line has 63 + 1 + 1 = 65 characters, and 16384 of them make 1,064,960, just over the
    // 1,048,576 tested below. The closing word shows that the tail was not cut off.
    groot += QStringLiteral("einde");
    f.richedOmschrijving->setPlainText(groot);
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    const QString bewaard = dm->tbDiary4.FieldByName("Omschrijving").AsString();
    EXPECT_GT(bewaard.size(), 1 << 20);
    EXPECT_TRUE(bewaard.contains("einde"));
}

// The description answers the keys of a rich edit control: bold, italic
// and underline switch on and off, the paragraph aligns left, centred,
// right and justified; what was formatted is stored with the entry.
TEST_F(DagboekVorm, TheDescriptionIsFormattedWithTheKeysOfARichEditControl) {
    Entry(kVandaag, 1, "kuur");
    TfmDagboek& f = OpenDagboek();
    QTextEdit* e = f.richedOmschrijving;
    e->setPlainText("drie dagen");
    e->setFocus();
    // Selects the whole text in the editor and returns a copy of the cursor; moving that copy
    // leaves the editor's selection alone.
    auto alles = [e] {
        QTextCursor c = e->textCursor();
        c.select(QTextCursor::Document);
        e->setTextCursor(c);
        return c;
    };
    using Check = std::function<bool(const QTextCharFormat&, Qt::Alignment)>;
    // The order of the cases matters. Each state must be absent before its key is pressed, and a
    // fresh paragraph already counts as left aligned, so left comes last, after justified has
    // replaced it.
    const struct {
        Qt::Key toets;
        const char* naam;
        Check aan;
    } gevallen[] = {
        {Qt::Key_B, "bold", [](const QTextCharFormat& t, Qt::Alignment) { return t.fontWeight() == QFont::Bold; }},
        {Qt::Key_I, "italic", [](const QTextCharFormat& t, Qt::Alignment) { return t.fontItalic(); }},
        {Qt::Key_U, "underline", [](const QTextCharFormat& t, Qt::Alignment) { return t.fontUnderline(); }},
        {Qt::Key_E, "centre", [](const QTextCharFormat&, Qt::Alignment a) { return bool(a & Qt::AlignHCenter); }},
        {Qt::Key_R, "right", [](const QTextCharFormat&, Qt::Alignment a) { return bool(a & Qt::AlignRight); }},
        {Qt::Key_J, "justify", [](const QTextCharFormat&, Qt::Alignment a) { return bool(a & Qt::AlignJustify); }},
        {Qt::Key_L, "left", [](const QTextCharFormat&, Qt::Alignment a) { return bool(a & Qt::AlignLeft); }},
    };
    auto staat = [&](const Check& c) {
        QTextCursor k = alles();
        // Setting a position drops the copy's selection. charFormat then describes the character
        // before the cursor, here the second one.
        k.setPosition(2);
        return c(k.charFormat(), k.blockFormat().alignment());
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        EXPECT_FALSE(staat(g.aan));
        // The selection is made anew so that the key works on the whole text, whatever the check
        // before it did.
        alles();
        QTest::keyClick(e, g.toets, Qt::ControlModifier);
        EXPECT_TRUE(staat(g.aan));
    }
    // Bold, italic and underline switch off again; the paragraph stays left.
    for (Qt::Key toets : {Qt::Key_B, Qt::Key_I, Qt::Key_U}) {
        // The second press on the same selection must take the property away again.
        alles();
        QTest::keyClick(e, toets, Qt::ControlModifier);
    }
    // The first three cases are bold, italic and underline, the ones just switched off.
    EXPECT_TRUE(staat(gevallen[0].aan) == false && staat(gevallen[1].aan) == false && staat(gevallen[2].aan) == false);
    // Formatting what is typed next, then stored.
    alles();
    QTest::keyClick(e, Qt::Key_E, Qt::ControlModifier);
    // Moving to the end drops the selection, so the next Ctrl+B affects only what is typed after
    // it and not the text already there.
    e->moveCursor(QTextCursor::End);
    QTest::keyClick(e, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(e, " vet");
    Schermafdruk(f, "fmDagboek_opmaak");
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    // The stored HTML is read into a separate document, so the test compares text and formatting
    // and not the exact markup.
    QTextDocument bewaard;
    bewaard.setHtml(dm->tbDiary4.FieldByName("Omschrijving").AsString());
    EXPECT_EQ(bewaard.toPlainText(), "drie dagen vet");
    QTextCursor c(&bewaard);
    // Position 3 lies inside "drie", typed before bold was switched on; the end lies after " vet".
    // The pair shows that bold was stored for the added word alone.
    c.setPosition(3);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.blockFormat().alignment() & Qt::AlignHCenter);
    c.movePosition(QTextCursor::End);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

// Pasted rich text keeps its formatting, HTML as it comes and RTF (which
// word processors offer) through the RTF reader.
TEST_F(DagboekVorm, PastedRichTextKeepsItsFormatting) {
    Entry(kVandaag, 1, "kuur");
    TfmDagboek& f = OpenDagboek();
    QTextEdit* e = f.richedOmschrijving;
    // Each case has a bold first word and an italic last one, so the same two checks serve all
    // three. The second also uses byte escapes under a font with its own character set: in \'f3d
    // the escape is f3 and the d is an ordinary letter.
    const struct {
        const char* soort;
        QByteArray inhoud;
        QString tekst;
    } gevallen[] = {
        {"text/html", "<p><b>Vet</b> en <i>schuin</i></p>", "Vet en schuin"},
        {"text/rtf", R"({\rtf1\ansi{\fonttbl{\f0\fcharset238 Arial;}}\f0{\b Vet} en {\i \'a3\'f3d\'9f}\par})",
         QStringLiteral("Vet en \u0141\u00f3d\u017a")},
        {"application/rtf", R"({\rtf1\ansi {\b Vet} en {\i schuin}\par})", "Vet en schuin"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.soort);
        // Emptied first, so that what is read back comes from this paste alone.
        e->clear();
        e->setFocus();
        // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
        auto* bron = new QMimeData;
        bron->setData(g.soort, g.inhoud);
        QGuiApplication::clipboard()->setMimeData(bron);
        e->paste();
        EXPECT_EQ(e->toPlainText(), g.tekst);
        QTextCursor c(e->document());
        // After position 1 the cursor describes the first letter, which must be bold; at the end
        // it describes the last letter, which must be italic.
        c.setPosition(1);
        EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
        c.movePosition(QTextCursor::End);
        EXPECT_TRUE(c.charFormat().fontItalic());
        Schermafdruk(f, QStringLiteral("fmDagboek_plakken_") + QString::fromLatin1(g.soort).replace('/', '_'));
    }
    // The editor still holds the last case, so this save stores text that arrived as RTF.
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    EXPECT_TRUE(dm->tbDiary4.FieldByName("Omschrijving").AsString().contains("font-style:italic"));
}

TEST_F(DagboekVorm, AnRtfDescriptionOfAnOlderEditionShowsWithItsFormattingAndIsStoredAsHtmlOnceEdited) {
    Entry(kVandaag, 1, "oud");
    // The RTF is put straight into the field, because the window itself would store HTML.
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    dm->tbDiary4.Edit();
    dm->tbDiary4.FieldByName("Omschrijving").SetAsString(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Drie {\b dagen}\par kuur})");
    dm->tbDiary4.Post();
    TfmDagboek& f = OpenDagboek();
    EXPECT_EQ(f.richedOmschrijving->toPlainText(), "Drie dagen\nkuur");
    EXPECT_TRUE(f.richedOmschrijving->toHtml().contains("font-weight:700"));
    // Not edited: the stored RTF stays as it was.
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    EXPECT_TRUE(dm->tbDiary4.FieldByName("Omschrijving").AsString().startsWith("{\\rtf1"));
    f.richedOmschrijving->moveCursor(QTextCursor::End);
    // One inserted character is a real change; from here the link writes the whole description as
    // HTML.
    f.richedOmschrijving->insertPlainText("!");
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    const QString html = dm->tbDiary4.FieldByName("Omschrijving").AsString();
    EXPECT_TRUE(html.contains("<!DOCTYPE HTML") || html.contains("<html")) << html.toStdString();
    EXPECT_TRUE(html.contains("kuur!"));
}

// Blanks and tabs of RTF are text: a run of four blanks, the tab of \tab
// and a tab written as itself show as written, pasted or stored by an older
// edition, and come back so from the HTML that is stored.
TEST_F(DagboekVorm, RunsOfBlanksAndTabsOfRtfShowAndAreStoredAsWritten) {
    // In the C++ literal "\\tab" is the RTF control word, while the "\t" between c and d is a tab
    // character itself. Both must come out as tabs.
    const QByteArray rtf = "{\\rtf1\\ansi a    b\\par x\\tab y\\tab\\tab z\\par c\td  \\par}";
    // "\tab " ends at its blank; the blank after "\par" ends the word too.
    const QString tekst = QStringLiteral("a    b\nx\ty\t\tz\nc\td  ");
    // Pasting goes through the editor's insertFromMimeData and a stored text through the link's
    // Laad, two separate paths to the same RTF reader.
    const struct {
        const char* weg;
        bool geplakt;
    } wegen[] = {{"pasted", true}, {"stored by an older edition", false}};
    QDate dag = kVandaag;   // each way its own day
    for (const auto& w : wegen) {
        SCOPED_TRACE(w.weg);
        // The day moves on before its first use: the pasted case gets 6 March, the stored one 7
        // March.
        dag = dag.addDays(1);
        Entry(dag, 1, "kuur");
        if (!w.geplakt) {
            ASSERT_TRUE(dm->tbDiary4.FindKey({dag, 1}));
            dm->tbDiary4.Edit();
            dm->tbDiary4.FieldByName("Omschrijving").SetAsString(QString::fromLatin1(rtf));
            dm->tbDiary4.Post();
        }
        TfmDagboek& f = OpenDagboek(dag);
        QTextEdit* e = f.richedOmschrijving;
        if (w.geplakt) {
            e->clear();
            e->setFocus();
            auto* bron = new QMimeData;
            bron->setData("text/rtf", rtf);
            QGuiApplication::clipboard()->setMimeData(bron);
            e->paste();
        }
        EXPECT_EQ(e->toPlainText().toStdString(), tekst.toStdString());
        // Edited, the description is stored as HTML that reads back the same.
        e->moveCursor(QTextCursor::End);
        // The added character makes the description count as edited, and puts the two trailing
        // blanks inside the text, where their loss would show.
        e->insertPlainText("!");
        QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
        ASSERT_TRUE(dm->tbDiary4.FindKey({dag, 1}));
        QTextDocument bewaard;
        bewaard.setHtml(dm->tbDiary4.FieldByName("Omschrijving").AsString());
        // Reading the HTML back checks the blanks and tabs; ordinary HTML would fold such runs
        // into one blank.
        EXPECT_EQ(bewaard.toPlainText().toStdString(), (tekst + "!").toStdString());
    }
}

TEST_F(DagboekVorm, DeletingAsksThenRemovesTheEntryAndItsBirds) {
    Entry(kVandaag, 1, "weg");
    // The bird is stored directly in the bird table, so that deleting has a row to remove besides
    // the entry.
    ASSERT_TRUE(diary::VoegDuifToe(dm->tbDiaryPg2, {kVandaag, 1}, {2007, "NL", "1234567"}));
    TfmDagboek& f = OpenDagboek();
    // The first question is answered with no and must leave the entry; the second is answered with
    // yes.
    script->Answer(ui::mrNo);
    QTest::mouseClick(f.bbVerwijderen, Qt::LeftButton);
    EXPECT_EQ(Lijst(), QStringList{"weg"});
    script->Answer(ui::mrYes);
    QTest::mouseClick(f.bbVerwijderen, Qt::LeftButton);
    // Both clicks asked the same question, which quotes the entry's text.
    EXPECT_EQ(Meldingen(), (QStringList{"\"weg\"\r\rHandeling verwijderen", "\"weg\"\r\rHandeling verwijderen"}));
    EXPECT_TRUE(Lijst().isEmpty());
    EXPECT_TRUE(Ringen({kVandaag, 1}).isEmpty());
    // With no entry left there is no record to type into, so the editor is disabled.
    EXPECT_FALSE(f.dbeHandeling->isEnabled());
    // An empty list: nothing is asked.
    QTest::mouseClick(f.bbVerwijderen, Qt::LeftButton);
    // The count is still 2, so the third click on the empty list asked nothing.
    EXPECT_EQ(Meldingen().size(), 2);
}

TEST_F(DagboekVorm, BirdsAreAddedOnceRemovedAndCounted) {
    Entry(kVandaag, 1, "mand");
    TfmDagboek& f = OpenDagboek();
    // The hook keeps answering with this bird, so the next two clicks both offer it; the second
    // must add no row.
    KiesDuif(2007, "1234567");
    QTest::mouseClick(f.bbDuifToevoegen, Qt::LeftButton);
    QTest::mouseClick(f.bbDuifToevoegen, Qt::LeftButton);  // already there: nothing said
    KiesDuif(2006, "7654321");
    QTest::mouseClick(f.bbDuifToevoegen, Qt::LeftButton);
    EXPECT_EQ(Ringen({kVandaag, 1}), (QStringList{"1234567", "7654321"}));
    EXPECT_EQ(f.StatusBar1->currentMessage(), "2");
    // An empty ring makes the search report that nothing was found, and that does give a message.
    KiesDuif(0, {});
    QTest::mouseClick(f.bbDuifToevoegen, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList{"Geen duiven gevonden"});
    // The earlier message is cleared away before the questions about removing birds begin.
    script->Clear();
    // Answered with no, removing all birds must leave both rows in place.
    script->Answer(ui::mrNo);
    QTest::mouseClick(f.bbVerwijderAlleDuiven, Qt::LeftButton);
    EXPECT_EQ(Ringen({kVandaag, 1}).size(), 2);
    script->Answer(ui::mrYes);
    QTest::mouseClick(f.bbDuifVerwijderen, Qt::LeftButton);
    // The current bird is the first of the entry.
    EXPECT_EQ(Meldingen().last(), "NL-07-1234567\r\rDuif verwijderen uit selectie");
    EXPECT_EQ(Ringen({kVandaag, 1}), QStringList{"7654321"});
    EXPECT_EQ(f.StatusBar1->currentMessage(), "1");
    script->Answer(ui::mrYes);
    QTest::mouseClick(f.bbVerwijderAlleDuiven, Qt::LeftButton);
    EXPECT_TRUE(Ringen({kVandaag, 1}).isEmpty());
    EXPECT_EQ(f.StatusBar1->currentMessage(), "0");
}

TEST_F(DagboekVorm, TheCriteriaDialogAddsTheSelectedBirdsOfTheLoft) {
    Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Jonge duif"}});
    for (const char* ring : {"0000001", "0000002"})
        Put(dm->tbDuiven, {{"DuifJaar", "2007"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Geslacht", "M"}, {"Dad", "1"}});
    // This bird differs from the other two only in ring and in Dad: 12 begins with a 1, so it
    // would slip through if the criterion "1" matched on the first digit instead of the whole
    // value.
    Put(dm->tbDuiven, {{"DuifJaar", "2007"}, {"DuifOrgan", "NL"}, {"DuifRing", "0000003"}, {"Geslacht", "M"}, {"Dad", "12"}});
    Entry(kVandaag, 1, "kuur");
    TfmDagboek& f = OpenDagboek();
    script->OnModal("fmDagboekDuifSelectie", [](QDialog*) {
        auto* s = fmDagboekDuifSelectie;
        // FormActivate has to run before the combo is read, since the test expects the stored code
        // with its description as item 1.
        s->FormActivate();
        EXPECT_EQ(s->cbSelCo1->itemText(1), "A - Jonge duif");
        s->rgGeslacht->SetItemIndex(1);
        s->rgJaar->SetItemIndex(1);
        // A single digit is entered on purpose; after the dialog the editor must hold the full
        // year 2007.
        s->edJaar->setText("7");
        s->rgDad->SetItemIndex(1);
        s->edDad->setText("1");
        return int(ui::mrOk);
    });
    QTest::mouseClick(f.bbSelectieToevoegen, Qt::LeftButton);
    EXPECT_EQ(fmDagboekDuifSelectie->edJaar->text(), "2007");
    // The birds with Dad 1 are added and the one with 12 is left out.
    EXPECT_EQ(Ringen({kVandaag, 1}), (QStringList{"0000001", "0000002"}));
    EXPECT_EQ(f.StatusBar1->currentMessage(), "2");
}

TEST_F(DagboekVorm, MovingAndCopyingThroughThePicker) {
    Entry(kVandaag, 1, "verhuist");
    ASSERT_TRUE(diary::VoegDuifToe(dm->tbDiaryPg2, {kVandaag, 1}, {2007, "NL", "1234567"}));
    // Number 1 of the target day is taken, so what arrives there must get a number of its own.
    Entry(QDate(2008, 4, 2), 1, "bestaand");
    TfmDagboek& f = OpenDagboek();
    // Cancelling changes nothing.
    script->OnModal("fmDagboekVerplaatsen", [](QDialog*) { return int(ui::mrCancel); });
    f.mnHandelingVerplaatsen->trigger();
    EXPECT_EQ(Lijst(), QStringList{"verhuist"});
    script->OnModal("fmDagboekVerplaatsen", [](QDialog*) {
        EXPECT_EQ(fmDagboekVerplaatsen->windowTitle(), "Copi\u00ebren naar ");
        fmDagboekVerplaatsen->SetDatum(QDate(2008, 4, 2));
        return int(ui::mrOk);
    });
    f.pmHandelingCopieren->trigger();
    // After the copy the window has moved to the target day and stands on the copy.
    EXPECT_EQ(f.edDagboekDatum->text(), "02/04/2008");
    EXPECT_EQ(Huidig(), "verhuist");
    // The copy became number 2, after the existing entry, and has its own row for the bird; the
    // original keeps its row as well.
    EXPECT_EQ(Ringen({QDate(2008, 4, 2), 2}), QStringList{"1234567"});
    EXPECT_EQ(Ringen({kVandaag, 1}), QStringList{"1234567"});
    // Back to the day of the original, so that the move works on that entry and not on the copy.
    f.GaNaarDatum(kVandaag);
    script->OnModal("fmDagboekVerplaatsen", [](QDialog*) {
        // The picker starts on the day of the current entry. It writes dates with dashes, the
        // window with slashes.
        EXPECT_EQ(fmDagboekVerplaatsen->edDagboekDatum->text(), "05-03-2008");
        fmDagboekVerplaatsen->SetDatum(QDate(2008, 4, 2));
        return int(ui::mrOk);
    });
    f.mnHandelingVerplaatsen->trigger();
    EXPECT_EQ(f.keuze->cbMaand->currentText(), "April");
    // Numbers 1 and 2 of 2 April are the existing entry and the copy, so the moved one becomes 3.
    EXPECT_EQ(dm->tbDiary.FieldByName("DagVolgnummer").AsInteger(), 3);
    EXPECT_EQ(Ringen({QDate(2008, 4, 2), 3}), QStringList{"1234567"});
    // Unlike a copy, a move takes the birds away from the old key.
    EXPECT_TRUE(Ringen({kVandaag, 1}).isEmpty());
}

// Cancelling the picker of a move or a copy stores nothing: the edits typed
// into the entry stay pending in the editors, the stored entry is as it was.
TEST_F(DagboekVorm, CancellingAMoveOrCopyStoresNoPendingEdit) {
    const struct {
        const char* naam;
        // A pointer to member names the action without needing a window, so one loop can run both
        // the move and the copy.
        QAction* TfmDagboek::*actie;
    } gevallen[] = {
        {"move", &TfmDagboek::mnHandelingVerplaatsen},
        {"copy", &TfmDagboek::pmHandelingCopieren},
    };
    Entry(kVandaag, 1, "bewaard");
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        TfmDagboek& f = OpenDagboek();
        f.dbeHandeling->setFocus();
        f.dbeHandeling->selectAll();
        Typ(f.dbeHandeling, "getypt");
        f.richedOmschrijving->setPlainText("nieuwe omschrijving");
        // Checks that an edit really is pending; without one the rest of the test would prove
        // nothing.
        ASSERT_TRUE(dm->tbDiary.Editing());
        script->OnModal("fmDagboekVerplaatsen", [](QDialog*) { return int(ui::mrCancel); });
        (f.*g.actie)->trigger();
        ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
        EXPECT_EQ(dm->tbDiary4.FieldByName("Handeling").AsString(), "bewaard");
        EXPECT_EQ(dm->tbDiary4.FieldByName("Omschrijving").AsString(), "");
        // The single row shows that no copy was added either.
        EXPECT_EQ(Column(dm->tbDiary4, "Handeling"), QStringList{"bewaard"});
        // Still being edited: nothing typed is lost either.
        EXPECT_TRUE(dm->tbDiary.Editing());
        EXPECT_EQ(f.dbeHandeling->text(), "getypt");
        EXPECT_EQ(f.richedOmschrijving->toPlainText(), "nieuwe omschrijving");
        // The pending edit is dropped so that the next round again starts from the stored entry.
        dm->tbDiary.Cancel();
        f.close();
    }
}

TEST_F(DagboekVorm, ThePickerKeepsTheDayWithinTheMonth) {
    TfmDagboekVerplaatsen& p = *fmDagboekVerplaatsen;
    // 31 January plus a month has no 31st to land on, so the day is cut to 29, the last of
    // February in the leap year 2008.
    p.SetDatum(QDate(2008, 1, 31));
    QTest::mouseClick(p.keuze->bbMaandLater, Qt::LeftButton);
    EXPECT_EQ(p.GetDatum(), QDate(2008, 2, 29));
    // From December the button also moves the year: the month goes to January and 2007 becomes
    // 2008. The day stays 31.
    p.SetDatum(QDate(2007, 12, 31));
    QTest::mouseClick(p.keuze->bbMaandLater, Qt::LeftButton);
    EXPECT_EQ(p.GetDatum(), QDate(2008, 1, 31));
}

TEST_F(DagboekVorm, MonthGridNavigation) {
    // 31 March followed by the next month gives 30 April, the same limit as in the picker.
    TfmDagboek& f = OpenDagboek(QDate(2008, 3, 31));
    QTest::mouseClick(f.keuze->bbMaandLater, Qt::LeftButton);
    EXPECT_EQ(f.GetDatum(), QDate(2008, 4, 30));
    // June 2008 starts on a Sunday: the 1st in row 1, column 6; the 30th in row 6.
    f.GaNaarDatum(QDate(2008, 6, 1));
    // With w1 = 7 the 1st goes to row (7 + 1 + 5) / 7 = 1 and column (7 + 1 - 2) % 7 = 6; the 30th
    // to row 42 / 7 = 6 and column 35 % 7 = 0. CelVan gives the row first.
    EXPECT_EQ(f.StringGrid1->CelVan(1), QPoint(1, 6));
    EXPECT_EQ(f.StringGrid1->CelVan(30), QPoint(6, 0));
    // A year of fewer than four characters shows nothing yet.
    f.keuze->edJaar->setFocus();
    f.keuze->edJaar->selectAll();
    Typ(f.keuze->edJaar, "20");
    EXPECT_EQ(f.GetDatum(), QDate(2008, 6, 1));
    // The second half is typed behind the "20" already there. At "2009" the year has four
    // characters and the month is shown, with the day kept at 1.
    Typ(f.keuze->edJaar, "09");
    EXPECT_EQ(f.GetDatum(), QDate(2009, 6, 1));
    QTest::mouseClick(f.bbVandaag, Qt::LeftButton);
    EXPECT_EQ(f.GetDatum(), kVandaag);
}

TEST_F(DagboekVorm, ANewCategoryFromTheEntrysComboIsAddedAndChosen) {
    // Adding "Training" stores the key TRAINING, the form in which the second entry refers to it.
    ASSERT_EQ(diary::CategorieToevoegen(dm->tbDiaryCat, "Training"), diary::CategorieUitkomst::Gedaan);
    Entry(kVandaag, 1, "vlucht");
    Entry(kVandaag, 2, "andere", 0, "TRAINING");
    TfmDagboek& f = OpenDagboek();
    EXPECT_EQ(f.cbCategorie->currentIndex(), 0);
    // Cancelled: nothing changes.
    script->OnModal("fmToevoegenCategorie", [](QDialog*) { return int(ui::mrCancel); });
    // Item 0 stands for no category and item 1 opens the dialog for a new one. After cancelling,
    // the combo has to fall back to the entry's own category, not stay on item 1.
    f.cbCategorie->setCurrentIndex(1);
    emit f.cbCategorie->activated(1);
    EXPECT_EQ(f.cbCategorie->currentIndex(), 0);
    script->OnModal("fmToevoegenCategorie", [](QDialog*) {
        fmToevoegenCategorie->edCategorie->setText("Ziekte");
        return int(ui::mrOk);
    });
    f.cbCategorie->setCurrentIndex(1);
    emit f.cbCategorie->activated(1);
    EXPECT_EQ(f.cbCategorie->currentText(), "Ziekte");
    QTest::mouseClick(f.bbOpslaan, Qt::LeftButton);
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    // The entry stores the key, in capitals, not the name that the combo shows.
    EXPECT_EQ(dm->tbDiary4.FieldByName("CategorieSleutel").AsString(), "ZIEKTE");
    // The filter on a category.
    f.cbCategorieFilter->setCurrentIndex(f.cbCategorieFilter->findText("Training"));
    emit f.cbCategorieFilter->activated(f.cbCategorieFilter->currentIndex());
    // The filter leaves "andere" as the only entry, so it is also the current one for the step
    // that follows.
    EXPECT_EQ(Lijst(), QStringList{"andere"});
    // Naming an existing category again is refused.
    script->OnModal("fmToevoegenCategorie", [](QDialog*) {
        // The name differs only in its capital, and so leads to the key that already exists.
        fmToevoegenCategorie->edCategorie->setText("training");
        return int(ui::mrOk);
    });
    f.cbCategorie->setCurrentIndex(1);
    emit f.cbCategorie->activated(1);
    EXPECT_EQ(Meldingen(), QStringList{"Categorie bestaat al!"});
    // After the refusal the combo returns to the category of the current entry, "andere".
    EXPECT_EQ(f.cbCategorie->currentText(), "Training");
}

// The category filter takes the key each category is stored under: one of
// 15 letters with "\u00df" and one an older rule stored cut to the field both
// show their entries, and the entry's combo shows their names.
TEST_F(DagboekVorm, TheCategoryFilterFindsEveryStoredKey) {
    ASSERT_EQ(diary::CategorieToevoegen(dm->tbDiaryCat, QStringLiteral("Stra\u00dfenflug abc")), diary::CategorieUitkomst::Gedaan);
    // Here the key has SS and has lost the final B, so it cannot be derived from the name by the
    // rule that the case above shows. The filter has to look up the stored key.
    Put(dm->tbDiaryCat, {{"CategorieSleutel", "WEISSE TAUBEN A"}, {"CategorieWeergave", QStringLiteral("Wei\u00dfe Tauben ab")}});
    Entry(kVandaag, 1, "vlucht", 0, QStringLiteral("STRA\u00dfENFLUG ABC"));
    Entry(kVandaag, 2, "oud", 0, "WEISSE TAUBEN A");
    // An entry without a category belongs in the unfiltered list alone.
    Entry(kVandaag, 3, "zonder");
    TfmDagboek& f = OpenDagboek();
    const struct {
        QString naam;
        QStringList lijst;
    } gevallen[] = {
        {QStringLiteral("Stra\u00dfenflug abc"), {"vlucht"}},
        {QStringLiteral("Wei\u00dfe Tauben ab"), {"oud"}},
        {QStringLiteral("Alle categorie\u00ebn"), {"vlucht", "oud", "zonder"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam.toStdString());
        const int i = f.cbCategorieFilter->findText(g.naam);
        ASSERT_GE(i, 0);
        f.cbCategorieFilter->setCurrentIndex(i);
        emit f.cbCategorieFilter->activated(i);
        EXPECT_EQ(Lijst(), g.lijst);
        // A list of one leaves no doubt about the current entry, so the combo can be compared with
        // the chosen name.
        if (g.lijst.size() == 1) {
            EXPECT_EQ(f.cbCategorie->currentText(), g.naam);
        }
    }
}

TEST_F(DagboekVorm, TheCategoriesWindowAddsRenamesAndDeletes) {
    // The fixture does not make this window, so the test creates it here and deletes it at the
    // end.
    fmCategorieOnderhoud = new TfmCategorieOnderhoud;
    TfmCategorieOnderhoud& f = Toon(*fmCategorieOnderhoud);
    // Scripts the name dialog to be confirmed with the given name. It has to be called before the
    // click that opens the dialog.
    auto naam = [this](const QString& n) {
        script->OnModal("fmToevoegenCategorie", [n](QDialog*) {
            fmToevoegenCategorie->edCategorie->setText(n);
            return int(ui::mrOk);
        });
    };
    naam("Training");
    QTest::mouseClick(f.bbToevoegen, Qt::LeftButton);
    naam("training");
    QTest::mouseClick(f.bbToevoegen, Qt::LeftButton);
    EXPECT_EQ(Meldingen(), QStringList{"Categorie bestaat al!"});
    Entry(kVandaag, 1, "vlucht", 0, "TRAINING");
    // Puts the category table on the row that the edit button is to change.
    ASSERT_TRUE(dm->tbDiaryCat.FindKey({"TRAINING"}));
    script->OnModal("fmToevoegenCategorie", [](QDialog*) {
        // When renaming, the dialog opens with the present name filled in.
        EXPECT_EQ(fmToevoegenCategorie->edCategorie->text(), "Training");
        fmToevoegenCategorie->edCategorie->setText("Conditie");
        return int(ui::mrOk);
    });
    QTest::mouseClick(f.bbBewerken, Qt::LeftButton);
    EXPECT_EQ(Column(dm->tbDiaryCat, "CategorieWeergave"), QStringList{"Conditie"});
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    // Renaming gives the category a new key, and the entries that used the old one must follow, or
    // they would point to nothing.
    EXPECT_EQ(dm->tbDiary4.FieldByName("CategorieSleutel").AsString(), "CONDITIE");
    script->Answer(ui::mrYes);
    QTest::mouseClick(f.bbVerwijderen, Qt::LeftButton);
    EXPECT_EQ(script->Messages().back().caption, "Categorie \"Conditie\"");
    EXPECT_TRUE(Column(dm->tbDiaryCat, "CategorieSleutel").isEmpty());
    // The entry outlives its category: it is still found under its key, with the category field
    // emptied.
    ASSERT_TRUE(dm->tbDiary4.FindKey({kVandaag, 1}));
    EXPECT_EQ(dm->tbDiary4.FieldByName("CategorieSleutel").AsString(), "");
    delete fmCategorieOnderhoud;
    fmCategorieOnderhoud = nullptr;
}
