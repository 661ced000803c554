/*
 * Checks the paged list printer by drawing on a canvas that records each text and line, then on
 * real PDF files, and last as plain text lines. A list follows a fixed order: titles and columns,
 * BeginDoc, PrintKop, then cells and PrintRegel for each row, and EndDoc. PrintRegel itself starts
 * a new page with its header when the page is full. Expected positions are worked out in page
 * units and turned into pixels, so the comparisons are exact.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Pagina.h"
#include "core/PrintKinds.h"
#include "core/TekstBestand.h"
#include "platform/print/Printer/PrinterCanvas.h"
#include "platform/print/RecordingCanvas.h"
#include "core/tests/PrintTestSupport.h"
#include "testsupport/TempFolder.h"

using core::TPagina;
using print::Recorded;

namespace {

// The recording page: 4800 x 6800 pixels, 600 dpi; a 9-point character is
// 45 pixels wide and a 9-point line 86 pixels high.
constexpr int PageW = 4800, PageH = 6800;

// Turns page units into pixels. The cast cuts off the fraction, and the expected values need the
// same cut: X(92) in portrait is 2253.06 and becomes 2253.
struct Scale {
    double xs, ys;
    int X(double u) const { return int(u * xs); }
    int Y(double u) const { return int(u * ys); }
};
const Scale Portrait{PageW / 196.0, PageH / 290.0};
// Turning the paper swaps both sizes: 290 units across the long side and 196 down, so the pixels
// per unit swap as well.
const Scale Landscape{PageH / 290.0, PageW / 196.0};

// The top of the text of row n on its page, worked out from the layout rule
// for a 9-point font (86 pixels high).
int RowY(const Scale& s, int n) {
    // Row n has its upper edge at 42 + 4.5 n, and the text is centred in a height of 4.9. In
    // portrait the 86 pixels are 3.67 units, so row 1 starts at 47.12 units, pixel 1104.
    const double h = 86 / s.ys;
    return s.Y(42 + 4.5 * n + (4.9 - h) / 2);
}

std::vector<int> HorizontalRuleYs(const print::RecordingCanvas& rec, int page) {
    // The values keep the order of drawing and are not sorted; tests that compare the whole list
    // or take its last value rely on that.
    std::vector<int> ys;
    for (const auto& l : rec.Ops(Recorded::Line, page))
        if (l.y1 == l.y2) ys.push_back(l.y1);
    return ys;
}

class PaginaTest : public ::testing::Test {
protected:
    printtest::Settings settings;
    print::RecordingCanvas rec{PageW, PageH, 600};
    // Makes rec the printer for pages built without a canvas of their own. It refers to rec and
    // must therefore be declared after it.
    print::ScopedPrinter scoped{rec};

    static void DefineColumns(TPagina& p) {
        p.SetTitel1("Lijst per hok");
        p.SetTitel2("Seizoen 2024");
        // The arguments are column number, width in characters, two header lines, and whether a
        // separator line is drawn; columns 2 and 3 have one.
        p.SetKolom(1, 5, "Ring", "nr", false);
        p.SetKolom(2, 10, "Naam", "", true);
        p.SetKolom(3, 4, "Jaar", "", true);
    }
    // Cell 1 holds "R" and the row number, the unique text by which tests find a row. The page
    // break is left to PrintRegel.
    static void PrintRows(TPagina& p, int rows) {
        for (int r = 1; r <= rows; ++r) {
            p.SetCel(1, QString("R%1").arg(r));
            p.SetCel(2, QString("Duif %1").arg(r));
            p.SetCel(3, "2024");
            p.PrintRegel();
        }
    }
    // The header of a page: every text and line drawn on it before its first row.
    std::vector<Recorded> Header(int page, const QString& firstRow) const {
        std::vector<Recorded> out;
        for (const auto& op : rec.Ops())
            if (op.page == page && (op.kind == Recorded::Text || op.kind == Recorded::Line)) {
                // The first cell of the row ends the header. If that text is not on the page,
                // everything drawn there is returned, so the caller must name the right row.
                if (op.text == firstRow) break;
                out.push_back(op);
            }
        return out;
    }
};

}  // namespace

TEST_F(PaginaTest, Row51InPortraitStartsPage2WithTheFullHeader) {
    // The arguments are 0 for portrait or 1 for landscape, the number of columns, the font size in
    // points and the number of header lines.
    TPagina p(0, 3, 9, 2);
    DefineColumns(p);
    p.BeginDoc();
    p.PrintKop();
    // Row 50 begins at 42 + 225 = 267 units, above the bottom rule at 272. Row 51 would begin at
    // 271.5 and run through that rule, so it has to move to page 2.
    PrintRows(p, 51);
    p.EndDoc();

    ASSERT_EQ(rec.Pages(), 2);
    EXPECT_EQ(rec.Ops().front().text, "Veldrinax");
    EXPECT_TRUE(rec.Texts(1).contains("R50"));
    EXPECT_FALSE(rec.Texts(1).contains("R51"));
    // Row 51 is the first row of page 2, where row 1 was on page 1.
    const Recorded* r51 = rec.FindText("R51", 2);
    ASSERT_NE(r51, nullptr);
    EXPECT_EQ(r51->y1, RowY(Portrait, 1));
    EXPECT_EQ(rec.FindText("R1", 1)->y1, RowY(Portrait, 1));
    EXPECT_EQ(rec.FindText("R50", 1)->y1, RowY(Portrait, 50));

    // Page 2 repeats page 1's header exactly, with its own page number.
    const auto h1 = Header(1, "R1");
    const auto h2 = Header(2, "R51");
    ASSERT_EQ(h1.size(), h2.size());
    for (size_t i = 0; i < h1.size(); ++i) {
        // The page number is the one text that may differ, so it is replaced before comparing;
        // positions must be equal without exception.
        const QString t1 = h1[i].text == "Blad 1" ? QString("Blad 2") : h1[i].text;
        EXPECT_EQ(t1, h2[i].text);
        EXPECT_EQ(h1[i].x1, h2[i].x1);
        EXPECT_EQ(h1[i].y1, h2[i].y1);
    }
    const Recorded* blad2 = rec.FindText("Blad 2", 2);
    ASSERT_NE(blad2, nullptr);
    EXPECT_EQ(blad2->x1, Portrait.X(92));
    EXPECT_EQ(blad2->y1, Portrait.Y(272 + 8.5));
    EXPECT_TRUE(blad2->font.style & print::fsBold);
    for (const char* t : {"J. Jansen", "Lijst per hok", "Seizoen 2024", "Ring", "nr", "Naam", "Jaar"})
        EXPECT_TRUE(rec.Texts(2).contains(t)) << t;
    // The rules above and below the two header lines, and the one at the bottom of the page.
    EXPECT_EQ(HorizontalRuleYs(rec, 2), (std::vector<int>{Portrait.Y(33), Portrait.Y(46), Portrait.Y(272)}));
}

TEST_F(PaginaTest, LandscapeBreaksAfter30Rows) {
    TPagina p(1, 3, 9, 2);
    // The constructor already turns the canvas, before BeginDoc.
    EXPECT_EQ(rec.GetOrientation(), print::Orientation::Landscape);
    DefineColumns(p);
    p.BeginDoc();
    p.PrintKop();
    // Row 30 begins at 42 + 135 = 177 units; row 31 would begin at 181.5 and cross the bottom rule
    // at 184.
    PrintRows(p, 31);
    p.EndDoc();
    ASSERT_EQ(rec.Pages(), 2);
    EXPECT_TRUE(rec.Texts(1).contains("R30"));
    ASSERT_NE(rec.FindText("R31", 2), nullptr);
    EXPECT_EQ(rec.FindText("R31", 2)->y1, RowY(Landscape, 1));
    EXPECT_EQ(rec.FindText("Blad 2", 2)->x1, Landscape.X(135));
    // The rules run across the whole landscape page, the bottom one at 184.
    for (const auto& l : rec.Ops(Recorded::Line, 2))
        if (l.y1 == l.y2) {
            EXPECT_EQ(l.x2, Landscape.X(290));
        }
    EXPECT_EQ(HorizontalRuleYs(rec, 2).back(), Landscape.Y(184));
}

TEST_F(PaginaTest, ColumnCountIsCutTo30AndColumn31IsIgnored) {
    // Asks for 35 columns, so column 31 lies within the number asked for but past the limit of 30.
    // Setting it must do nothing and raise no error.
    TPagina p(0, 35, 9, 1);
    EXPECT_EQ(p.Kolommen(), 30);
    for (int k = 1; k <= 31; ++k) {
        p.SetKolom3(k, 1, "K", "", "", false);
        p.SetCel(k, k == 31 ? "Z" : "a");
    }
    EXPECT_EQ(p.GetKolomBreedte(30), 1);
    EXPECT_EQ(p.GetKolomBreedte(31), 0);
    // Each column is filled to its width and followed by one space, so thirty columns of width 1
    // give thirty times "a ".
    EXPECT_EQ(p.RegelTekst(), QString("a ").repeated(30));
    EXPECT_EQ(p.KopTekst(1), QString("K ").repeated(30));
    p.BeginDoc();
    p.PrintKop();
    p.PrintRegel();
    p.EndDoc();
    EXPECT_EQ(rec.Texts().count("a"), 30);
    EXPECT_FALSE(rec.Texts().contains("Z"));
}

TEST_F(PaginaTest, CellsAndHeadersAreCutToTheirColumn) {
    TPagina p(0, 2, 9, 3);
    p.SetKolom3(1, 3, "Ringnummer van de duif", "Tweede regel", "Derde", false);
    p.SetKolom(2, 2, "Nm", "", false);
    // Widens only the first header line in print. The second and third lines, and the text form
    // from KopTekst, are still cut to the column's 3 characters.
    p.SetKopBreedte(1, 25);
    p.SetCel(1, "1234");
    p.SetCel(2, "A");
    EXPECT_EQ(p.RegelTekst(), "123 A  ");
    EXPECT_EQ(p.KopTekst(1), "Rin Nm ");
    EXPECT_EQ(p.KopTekst(2), "Twe    ");
    // A header line number past the three that exist gives an empty text.
    EXPECT_EQ(p.KopTekst(4), "");

    p.BeginDoc();
    p.PrintKop();
    p.PrintRegel();
    p.EndDoc();
    const QStringList texts = rec.Texts();
    EXPECT_TRUE(texts.contains("123"));
    EXPECT_TRUE(texts.contains("Ringnummer van de duif"));   // the header width reaches past the column
    EXPECT_TRUE(texts.contains("Twe"));
    EXPECT_TRUE(texts.contains("Der"));
    // Three header lines at 34, 38 and 42; column 2 starts 4 units and three 9-point "W"s after column 1.
    EXPECT_EQ(rec.FindText("Twe")->y1, Portrait.Y(38));
    // Column 1 starts at 2 units, so this is 48.98 + 97.96 + 135 = 281.94, cut to 281. The sum is
    // cut once, at the end; cutting each part first would give 280.
    EXPECT_EQ(rec.FindText("Nm")->x1, int(4 * Portrait.xs + 3 * 45 + 2 * Portrait.xs));
}

TEST_F(PaginaTest, LinesBetweenRowsStartAtTheSecondRowOfAPage) {
    settings.prefs.tussenlijnen = true;
    TPagina p(0, 3, 9, 2);
    DefineColumns(p);
    p.BeginDoc();
    p.PrintKop();
    PrintRows(p, 3);
    p.EndDoc();
    // Rows 2 and 3 have their upper edges at 42 + 9 and 42 + 13.5, so three rows give two lines.
    // They come last because the header, with the bottom rule, is drawn first.
    EXPECT_EQ(HorizontalRuleYs(rec, 1), (std::vector<int>{Portrait.Y(33), Portrait.Y(46), Portrait.Y(272),
                                                         Portrait.Y(42 + 9), Portrait.Y(42 + 13.5)}));
    // The separators of columns 2 and 3 run from the upper rule to the bottom rule.
    int verticals = 0;
    for (const auto& l : rec.Ops(Recorded::Line, 1))
        if (l.x1 == l.x2) {
            ++verticals;
            EXPECT_EQ(l.y1, Portrait.Y(33));
            EXPECT_EQ(l.y2, Portrait.Y(272));
        }
    EXPECT_EQ(verticals, 2);
}

// The English form puts the town on its own line, then the county with the postcode, and leaves
// out the fax even when there is one. Without a fax number the Dutch form has no empty "Fax:"
// line.
TEST(PaginaOwnerBlock, LinesPerEdition) {
    struct Case {
        bool engels;
        QString fax;
        QStringList lines;
    } cases[] = {
        {false, "0123-456789",
         {"J. Jansen", "Duivenstraat 12", "1234 AB  Hokdorp", "Tel.: 0123-111111", "     06-22222222",
          "Fax: 0123-456789"}},
        {false, "", {"J. Jansen", "Duivenstraat 12", "1234 AB  Hokdorp", "Tel.: 0123-111111", "     06-22222222"}},
        {true, "0123-456789",
         {"J. Jansen", "Duivenstraat 12", "Hokdorp", "Kent 1234 AB", "Tel.: 0123-111111", "     06-22222222"}},
    };
    for (const auto& c : cases) {
        // The owner differs per case, so settings and canvas are made anew each time and the
        // canvas is handed to the page directly.
        printtest::Settings settings(printtest::Owner(c.engels, c.fax));
        print::RecordingCanvas rec(PageW, PageH, 600);
        TPagina p(0, 1, 9, 1, &rec);
        p.BeginDoc();
        p.PrintKop();
        QStringList block;
        std::vector<int> ys;
        // The owner block is recognised by its left edge at 2 units. The single column gets no
        // header here, so no column text can mix in at that edge.
        for (const auto& t : rec.Ops(Recorded::Text))
            if (t.x1 == Portrait.X(2)) {
                block << t.text;
                ys.push_back(t.y1);
            }
        EXPECT_EQ(block, c.lines) << c.engels << " " << c.fax.toStdString();
        for (size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(ys[i], Portrait.Y(2.5 + 4.5 * i));
    }
}

TEST_F(PaginaTest, BigTitleIsCentredUnlessTooWide) {
    TPagina p(0, 1, 9, 1);
    p.SetTitel1("Kort");
    p.SetTitel2(QString(40, 'X'));
    p.SetTitel3("Gewoon");
    p.SetGroteTitel(1);
    p.SetGroteTitel(2);
    p.BeginDoc();
    p.PrintKop();
    // Arial 18 in the recorder: 90 pixels a character.
    const Recorded* kort = rec.FindText("Kort");
    ASSERT_NE(kort, nullptr);
    // "Kort" is 360 pixels wide and the middle, 98 units, is pixel 2400, so it starts at 2220.
    EXPECT_EQ(kort->x1, Portrait.X(98 - (4 * 90 / Portrait.xs) / 2));
    EXPECT_EQ(kort->y1, Portrait.Y(4));
    EXPECT_EQ(kort->font, (print::Font{"Arial", 18, print::fsBold, Qt::black}));
    const Recorded* lang = rec.FindText(QString(40, 'X'));
    // Forty characters of 90 pixels would start at 2400 - 1800 = 600 when centred, over the owner
    // block. The title then starts at 57 units, like an ordinary one.
    EXPECT_EQ(lang->x1, Portrait.X(57));
    EXPECT_EQ(lang->y1, Portrait.Y(12));
    const Recorded* gewoon = rec.FindText("Gewoon");
    EXPECT_EQ(gewoon->x1, Portrait.X(57));
    EXPECT_EQ(gewoon->y1, Portrait.Y(23));
    EXPECT_EQ(gewoon->font, (print::Font{"Courier New", 12, print::fsBold, Qt::black}));
}

// A title too wide for the room between the owner block and the page's
// right edge (2 units from it) is set smaller until it fits; one that fits
// keeps its size.
TEST_F(PaginaTest, ATitleTooWideForThePageIsSetSmallerToFit) {
    TPagina p(0, 1, 9, 1);
    p.SetTitel1(QString(60, 'A'));
    p.SetTitel2(QString(80, 'B'));
    p.SetTitel3("Past");
    p.SetGroteTitel(1);
    p.BeginDoc();
    p.PrintKop();
    // This comes to 4751 - 1395 = 3356 pixels. Both ends are cut to whole pixels first, as in the
    // drawing.
    const int ruimte = Portrait.X(194) - Portrait.X(57);
    // Courier New bold in the recorder: 0.6 em a character, 600 dpi. 80
    // characters at 12 points take 80 x 60 pixels, more than the room;
    // 8 points (80 x 40) is the largest size that fits.
    const Recorded* b = rec.FindText(QString(80, 'B'));
    ASSERT_NE(b, nullptr);
    ASSERT_GT(80 * 60, ruimte);
    EXPECT_EQ(b->font.size, 8);
    EXPECT_LE(80 * 40, ruimte);
    EXPECT_GT(80 * 45, ruimte);  // 9 points would not
    EXPECT_EQ(b->x1, Portrait.X(57));
    // The big title too: 60 characters of Arial at 18 points do not fit.
    const Recorded* a = rec.FindText(QString(60, 'A'));
    ASSERT_NE(a, nullptr);
    // The size is not named. It has to fit while one point more does not, which makes it the
    // largest whole size that fits.
    EXPECT_LE(60 * rec.CharWidth(a->font), ruimte);
    EXPECT_GT(60 * rec.CharWidth({a->font.name, a->font.size + 1, a->font.style, a->font.color}), ruimte);
    // Titles are fitted one by one: the short third one keeps its 12 points though the other two
    // shrank.
    EXPECT_EQ(rec.FindText("Past")->font, (print::Font{"Courier New", 12, print::fsBold, Qt::black}));
}

TEST_F(PaginaTest, GrootPrintsInOratorAndTheFootnoteLandsOnTheLastPage) {
    settings.prefs.lettertype = 1;
    TPagina p(0, 3, 8, 1);
    DefineColumns(p);
    p.BeginDoc();
    p.PrintKop();
    // A skipped row uses up its place like a printed one. Fifty of them fill page 1, so the next
    // row opens page 2.
    for (int i = 0; i < 50; ++i) p.SkipRegel();
    PrintRows(p, 1);
    p.PrintVoettekst("Einde lijst");
    // An empty footnote must not wipe out or move the one before it.
    p.PrintVoettekst("");
    p.EndDoc();
    ASSERT_EQ(rec.Pages(), 2);
    const Recorded* row = rec.FindText("R1", 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->font, (print::Font{"Orator10 BT", 8, print::fsNone, Qt::black}));
    const Recorded* voet = rec.FindText("Einde lijst", 2);
    ASSERT_NE(voet, nullptr);
    // The footnote stands at 276, below the bottom rule at 272, and so takes no room from the
    // rows.
    EXPECT_EQ(voet->y1, Portrait.Y(276));
    EXPECT_EQ(voet->x1, Portrait.X(2));
}

// The options are bits that are combined per kind and compared as a whole, so one bit too many
// fails as well. In this table only kinds 21 and 24 offer the page orientation and the letter
// size; a kind such as -1 gives 0 rather than an error.
TEST(PrintKinds, OptionsPerKind) {
    using namespace core;
    const int all = poAfdrukstand | poLettertype | poTussenlijnen | poNaarBestand | poLetterGrootte;
    const int fontLinesFile = poLettertype | poTussenlijnen | poNaarBestand;
    struct Case { std::vector<int> kinds; int options; } cases[] = {
        {{6, 10, 11, 12, 14, 15, 16, 17, 18, 22, 23, 39}, fontLinesFile},
        {{7}, poLettertype | poNaarBestand},
        {{21, 24}, all},
        {{26, 32}, poLettertype | poTussenlijnen},
        {{28, 33}, poLettertype},
        {{36}, poNaarBestand},
        {{0, 8, 9, 19, 20, 25, 27, 29, 30, 31, 34, 35, 37, 38, 40, -1}, 0},
    };
    for (const auto& c : cases)
        for (int k : c.kinds) EXPECT_EQ(PrintKindOptions(k), c.options) << "kind " << k;
}

// ---- Real output ---------------------------------------------------------

class PaginaPdf : public ::testing::Test {
protected:
    void SetUp() override { pdf.SelectPdf(); }
    printtest::GuiApp app;   // before the printer
    printtest::Settings settings;
    testsupport::TempFolder folder;
    // Declared after the folder, so it is destroyed first and the folder still exists while the
    // printer shuts down.
    print::PrinterCanvas pdf;
};

TEST_F(PaginaPdf, ListReadsBackInOrderOnTheRightNumberOfPages) {
    const QString file = folder.File("lijst.pdf");
    pdf.SetPdfFile(file);
    {
        // The inner block ends the life of the page object before the PDF is read back.
        TPagina p(0, 3, 9, 2, &pdf);
        p.SetTitel1("Lijst per hok");
        p.SetTitel2("Seizoen 2024");
        p.SetKolom(1, 8, "Ring", "nr", false);
        p.SetKolom(2, 12, "Naam", "duif", true);
        p.SetKolom(3, 4, "Jaar", "", true);
        p.BeginDoc();
        p.PrintKop();
        for (int r = 1; r <= 120; ++r) {
            // The number is filled to four digits, so "NL0051" cannot turn up as part of another
            // row's text.
            p.SetCel(1, QString("NL%1").arg(r, 4, 10, QChar('0')));
            p.SetCel(2, QString("Duif%1").arg(r));
            p.SetCel(3, "2024");
            p.PrintRegel();
        }
        p.EndDoc();
    }
    // 120 rows at 50 a page make 50 + 50 + 20, so three pages.
    EXPECT_EQ(printtest::PdfPages(file), 3);
    const QString text = printtest::PdfText(file);
    // The extracted text has a form feed between pages. A piece may follow the last one, hence the
    // check for at least three.
    const QStringList pages = text.split('\f');
    ASSERT_GE(pages.size(), 3);
    int last = -1;
    for (const char* t : {"J. Jansen", "Lijst per hok", "Seizoen 2024", "Ring", "Naam", "NL0001", "Duif1 ", "NL0050",
                          "Blad 1"}) {
        const int at = pages[0].indexOf(t);
        // Each text must come after the one before it. A text that is not found gives -1, which
        // fails too, even for the first because last starts at -1.
        EXPECT_GT(at, last) << t;
        last = at;
    }
    EXPECT_FALSE(pages[0].contains("NL0051"));
    EXPECT_TRUE(pages[1].contains("Lijst per hok"));
    EXPECT_LT(pages[1].indexOf("Naam"), pages[1].indexOf("NL0051"));
    EXPECT_TRUE(pages[1].contains("Blad 2"));
    EXPECT_TRUE(pages[2].contains("NL0120"));
    EXPECT_TRUE(pages[2].contains("Blad 3"));
}

TEST_F(PaginaPdf, PathThatCannotBeWrittenStopsTheJobWithAMessage) {
    const QString file = folder.File("weg/lijst.pdf");
    pdf.SetPdfFile(file);
    TPagina p(0, 1, 9, 1, &pdf);
    try {
        // The folder "weg" is never made. The error has to come here, before anything is drawn,
        // and not at EndDoc when the whole list has been sent.
        p.BeginDoc();
        FAIL() << "no error";
    } catch (const print::PrintError& e) {
        EXPECT_EQ(e.Message(), "Het bestand kan niet worden geschreven (de map bestaat niet):\n" + QDir::toNativeSeparators(file));
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PaginaPdf, ListBrokenOffLeavesNothingUnderTheName) {
    const QString file = folder.File("lijst.pdf");
    pdf.SetPdfFile(file);
    try {
        // Lives inside the try block, so the exception destroys it before EndDoc is reached. Its
        // destruction has to end the job, which the checks below rely on.
        TPagina p(0, 1, 9, 1, &pdf);
        p.SetKolom(1, 10, "Ring", "", false);
        p.BeginDoc();
        p.PrintKop();
        p.SetCel(1, "NL1");
        p.PrintRegel();
        throw std::runtime_error("caller failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(pdf.Printing());
    // Hidden files are listed too, so a half-written file under another name would be noticed.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PaginaText, ListSavedAsTextFile) {
    printtest::Settings settings;
    testsupport::TempFolder folder;
    print::RecordingCanvas rec;
    TPagina p(0, 2, 9, 2, &rec);
    p.SetTitel1("Adressen");
    p.SetKolom(1, 6, "Naam", "", false);
    p.SetKolom(2, 4, "Plaats", "", false);
    // The text form needs no print job: neither BeginDoc nor PrintKop is called before the header
    // lines are asked for.
    QStringList lines = p.TekstKop();
    p.SetCel(1, "Jansen");
    p.SetCel(2, "Ede");
    lines << p.RegelTekst();
    ASSERT_TRUE(core::SaveTextLines(folder.File("adres.txt"), lines));
    QFile f(folder.File("adres.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The columns take 6 + 1 and 4 + 1 characters, so "Plaats" is cut to "Plaa" and the empty
    // second header line is still 12 spaces. Lines of one space set off the title and the header;
    // the unused titles leave no line.
    EXPECT_EQ(f.readAll(), QByteArray("Adressen\r\n \r\nNaam   Plaa \r\n            \r\n \r\nJansen Ede  \r\n"));

    QString error;
    // Saving does not create the missing folder "geen"; it returns false and puts the reason in
    // the error text.
    EXPECT_FALSE(core::SaveTextLines(folder.File("geen/adres.txt"), lines, &error));
    EXPECT_FALSE(error.isEmpty());
}
