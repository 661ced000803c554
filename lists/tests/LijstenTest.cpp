/*
 * Checks how a text is split into lines and where those lines land on paper. The print tests run
 * PrintLijst on a recording canvas, then look up the recorded texts with their page, position and
 * font. Expected positions are worked out here from the page size, so a change of layout has to be
 * made here as well as in the print code.
 */
#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "lists/Lijsten.h"
#include "platform/print/RecordingCanvas.h"

TEST(TekstRegels, LinesAsTheViewerCountsThem) {
    const struct {
        const char* tekst;
        QStringList regels;
    } gevallen[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},             // the empty line after the last break does not count
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\rb\r\n\r\n", {"a", "b", ""}},
        {"\n", {""}},
    };
    for (const auto& g : gevallen) EXPECT_EQ(lists::TekstRegels(QString::fromLatin1(g.tekst)), g.regels) << g.tekst;
}

namespace {

// Where the print puts a line: x and y in pixels of the recording canvas.
struct Punt {
    int x, y;
};
// The page is taken as 196 units wide and 290 high, with columns 70 units apart and rows 4.25.
// Column 2, row 4 is therefore at x 73 and y 20 units, scaled to pixels. The cut to int comes
// after the sum, because the test compares exact pixels.
Punt Verwacht(const print::RecordingCanvas& c, int kolom, int rij) {
    const float ey = float(c.PageHeight()) / 290.0f;
    const float ex = float(c.PageWidth()) / 196.0f;
    return {int(float(kolom - 1) * 70.0f * ex + 3.0f * ex), int(float(rij) * 4.25f * ey + 3.0f * ey)};
}

QStringList Regels(int n) {
    QStringList r;
    for (int i = 1; i <= n; ++i) r << QStringLiteral("regel %1").arg(i);
    return r;
}

}  // namespace

TEST(PrintLijst, ThreeNewspaperColumnsAPage) {
    print::RecordingCanvas c;
    lists::PrintLijst(c, Regels(187 + 183));
    EXPECT_EQ(c.Pages(), 3);
    EXPECT_TRUE(c.Ended());
    EXPECT_EQ(c.Ops().front().text, "Veldrinax");
    EXPECT_EQ(c.GetOrientation(), print::Orientation::Portrait);
    // Line: page, column, row. The first column of page 1 holds 64 lines,
    // every later column 61, from row 4.
    const struct {
        int regel, blad, kolom, rij;
    } gevallen[] = {
        {1, 1, 1, 1},    {64, 1, 1, 64},  {65, 1, 2, 4},    {125, 1, 2, 64}, {126, 1, 3, 4},
        {186, 1, 3, 64}, {187, 2, 1, 4},  {247, 2, 1, 64},  {248, 2, 2, 4},  {309, 2, 3, 4},
        {369, 2, 3, 64}, {370, 3, 1, 4},
    };
    for (const auto& g : gevallen) {
        const QString tekst = QStringLiteral("regel %1").arg(g.regel);
        const print::Recorded* r = c.FindText(tekst, g.blad);
        // ASSERT, not EXPECT: it leaves the test on a null pointer, which the lines below would
        // dereference.
        ASSERT_NE(r, nullptr) << g.regel;
        const Punt p = Verwacht(c, g.kolom, g.rij);
        EXPECT_EQ(r->x1, p.x) << g.regel;
        EXPECT_EQ(r->y1, p.y) << g.regel;
        EXPECT_EQ(r->font.name, "Courier New");
        EXPECT_EQ(r->font.size, 10);
    }
}

TEST(PrintLijst, LinesAreDrawnAsTheyAre) {
    print::RecordingCanvas c;
    // Eighty characters must come back as one text, neither wrapped nor cut.
    const QString lang = QString(80, u'x');
    lists::PrintLijst(c, {lang, "  ingesprongen"});
    EXPECT_NE(c.FindText(lang), nullptr);
    EXPECT_NE(c.FindText("  ingesprongen"), nullptr);
}

TEST(PrintLijst, AnEmptyTextStartsAndEndsAJob) {
    print::RecordingCanvas c;
    lists::PrintLijst(c, lists::TekstRegels(QString()));
    EXPECT_TRUE(c.Ended());
    EXPECT_EQ(c.Pages(), 1);
    EXPECT_TRUE(c.Texts().isEmpty());
}
