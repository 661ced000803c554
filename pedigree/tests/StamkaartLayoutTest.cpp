/*
 * Checks the geometry of the pedigree card layouts, first as box places in millimetres and then as
 * what is drawn. A StamMaat turns millimetres into pixels: two scales, followed by the left and
 * top margin in pixels. The drawing tests run on a RecordingCanvas and compare the recorded
 * operations, mostly at 10 pixels per millimetre, so that an expected pixel reads as a tenth of a
 * millimetre.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/tests/QStringPrint.h"
#include "pedigree/StamkaartLayout.h"
#include "pedigree/VakInhoud.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/TempFolder.h"

using namespace pedigree;

namespace {

// One expected box in millimetres; with heeft false the place and height are not compared.
struct PlaatsGeval {
    StamLayout layout;
    int positie;
    bool heeft;
    double x, y, h;
};

TEST(StamkaartLayout, PlaatsenPerLayout) {
    // The last boxes of the outer columns share a bottom edge at 277 mm: 263 + 14 in Gen5, 270 + 7
    // in Gen6 and 273.5 + 3.5 in Gen7.
    const PlaatsGeval gevallen[] = {
        {StamLayout::HalfBlad, 1, true, 2.6, 69.8, 20},
        {StamLayout::HalfBlad, 13, true, 152, 94, 10.2},
        {StamLayout::Verticaal, 1, true, 79, 23, 60},
        {StamLayout::Verticaal, 7, true, 150, 144, 60},
        {StamLayout::Verticaal, 8, true, 9, 219, 28},
        {StamLayout::Verticaal, 13, true, 105, 250, 28},
        {StamLayout::Gen4, 3, true, 44, 185, 60},
        {StamLayout::Gen4, 15, true, 152, 252, 28},
        {StamLayout::Gen3, 7, true, 136, 218, 65},
        {StamLayout::Gen3, 8, false, 0, 0, 0},   // looked up, not drawn
        {StamLayout::Gen4Extra, 2, true, 49, 16, 127},
        {StamLayout::Gen5, 16, true, 152, 16, 14},
        {StamLayout::Gen5, 31, true, 152, 263, 14},
        {StamLayout::Gen6, 33, true, 161, 23, 7},
        {StamLayout::Gen6, 63, true, 161, 16 + 7 * 31 + 4 * 7 + 3 * 3, 7},
        {StamLayout::Gen7, 2, true, 17, 65, 28},
        {StamLayout::Gen7, 127, true, 161, 273.5, 3.5},
        {StamLayout::Gen4, 16, false, 0, 0, 0},   // beyond the layout's positions
        {StamLayout::Geen, 1, false, 0, 0, 0},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(testing::Message() << int(g.layout) << " pos " << g.positie);
        VakPlaats v = Plaats(g.layout, g.positie);
        EXPECT_EQ(v.heeft, g.heeft);
        if (!g.heeft) continue;
        EXPECT_DOUBLE_EQ(v.x, g.x);
        EXPECT_DOUBLE_EQ(v.y, g.y);
        EXPECT_DOUBLE_EQ(v.hoogte, g.h);
    }
}

TEST(StamkaartLayout, RegelG5GeeftDeVasteRij) {
    // Boxes are 14 high, so the two of a pair touch; 4 mm separates pairs and 7 mm separates
    // groups of four. The pattern repeats every 67 mm: 16, 83, 150, 217.
    const double verwacht[] = {16, 30, 48, 62, 83, 97, 115, 129, 150, 164, 182, 196, 217, 231, 249, 263};
    for (int k = 0; k < 16; ++k) EXPECT_DOUBLE_EQ(Plaats(StamLayout::Gen5, 16 + k).y, verwacht[k]) << k;
}

// In the outer generations the two parents of a box fill exactly that box.
TEST(StamkaartLayout, OudersVullenHetVakVanHunKind) {
    for (StamLayout l : {StamLayout::Gen5, StamLayout::Gen6, StamLayout::Gen7}) {
        int n = AantalPosities(l);
        // A quarter to half of the position numbers is the last generation but one: with 64
        // positions, children 16 to 31 have their parents at 32 to 63. In Gen6 box 33 starts at 23
        // and is 7 high, so child 16 must end at 30.
        for (int p = n / 4; p < n / 2; ++p) {
            VakPlaats kind = Plaats(l, p), vader = Plaats(l, 2 * p), moeder = Plaats(l, 2 * p + 1);
            // Children in earlier generations are not held to this rule.
            if (GeneratieVan(p) < 5) continue;
            EXPECT_DOUBLE_EQ(vader.y, kind.y) << p;
            EXPECT_DOUBLE_EQ(moeder.y + moeder.hoogte, kind.y + kind.hoogte) << p;
        }
    }
}

TEST(StamkaartLayout, LoopPositiesKaptAfNaarPixels) {
    StamMaat m{816.0 / 196, 1172.0 / 290};
    std::vector<std::array<int, 4>> vakken;
    int voet = 0;
    // The first callback gets only positions that have a box; the second also runs for those
    // without one, hence 15 calls against 7 boxes.
    LoopPosities(StamLayout::Gen3, m, [&](int p, int x, int y, int h) { vakken.push_back({p, x, y, h}); },
                 [&] { ++voet; });
    ASSERT_EQ(vakken.size(), 7u);   // 8 .. 15 have no box
    EXPECT_EQ(voet, 15);
    // The cut shows in these numbers: 2.6 mm is 10.82 pixels and becomes 10, and a height of 134
    // mm is 541.54 and becomes 541.
    EXPECT_EQ(vakken[0], (std::array<int, 4>{1, int(2.6 * m.px), int(81 * m.py), int(134 * m.py)}));
    vakken.clear();
    voet = 0;
    LoopPosities(StamLayout::Geen, m, [&](int p, int x, int y, int h) { vakken.push_back({p, x, y, h}); },
                 [&] { ++voet; });
    EXPECT_TRUE(vakken.empty());
    EXPECT_EQ(voet, 0);
}

// Keeps the order of drawing, so the expected lists fix the order of the strokes as well as their
// ends.
std::vector<std::array<int, 4>> Lijnen(const print::RecordingCanvas& c) {
    std::vector<std::array<int, 4>> r;
    for (const auto& o : c.Ops(print::Recorded::Line)) r.push_back({o.x1, o.y1, o.x2, o.y2});
    return r;
}

TEST(StamkaartLayout, VerbindingenVanDeRandenEnRechts) {
    print::RecordingCanvas c;
    StamMaat m{10, 10};
    // 4 generations, the subject: kind A, a 19, b 35, rise 35.
    TekenVerbindingen(c, StamLayout::Gen4, m, 26, 1160, 600, 1, true, true);
    // x is 26 + 190 = 216. The father's line rises 350 from the top edge at 1160, the mother's
    // drops 350 from the bottom edge at 1160 + 600 = 1760, and both then run 350 to the right.
    EXPECT_EQ(Lijnen(c), (std::vector<std::array<int, 4>>{{216, 1160, 216, 810}, {216, 810, 566, 810},
                                                          {216, 1760, 216, 2110}, {216, 2110, 566, 2110}}));
    // generation 3, mother only: kind B from the right edge, a 8, b 20, rise 17.
    c.Clear();
    // Half of 601 is cut to 300, so the line leaves at 830 + 300 = 1130. It then goes 80 right,
    // 170 down and 200 right.
    TekenVerbindingen(c, StamLayout::Gen4, m, 980, 830, 601, 3, false, true);
    EXPECT_EQ(Lijnen(c), (std::vector<std::array<int, 4>>{{1400, 1130, 1480, 1130}, {1480, 1130, 1480, 1300},
                                                          {1480, 1300, 1680, 1300}}));
    // last generation and the vertical layout: nothing.
    c.Clear();
    TekenVerbindingen(c, StamLayout::Gen4, m, 1520, 160, 280, 4, true, true);
    TekenVerbindingen(c, StamLayout::Verticaal, m, 90, 230, 600, 1, true, true);
    EXPECT_TRUE(Lijnen(c).empty());
}

// The 3-generation parents take their middle 67 mm below the top for the
// father's box and 68 mm for the mother's, with any top margin.
TEST(StamkaartLayout, VastMiddenVanDeOuders) {
    struct Geval {
        StamLayout l;
        double y, marge;
        int midden;
    };
    // Half the height of 1340 used below would be 67 mm for every box; the expected 68, 65 and 64
    // show that the middle is fixed per layout and parent.
    const Geval gevallen[] = {{StamLayout::Gen3, 11, 0, 67},  {StamLayout::Gen3, 149, 0, 68},
                              {StamLayout::Gen3, 11, 100, 67}, {StamLayout::Gen3, 149, 100, 68},
                              {StamLayout::Gen4Extra, 16, 0, 65}, {StamLayout::Gen4Extra, 150, 0, 64}};
    for (const auto& g : gevallen) {
        print::RecordingCanvas c;
        // The margin is already part of the top edge that is passed in, while the scale carries
        // none. With 100 mm the father's box starts at 1110 and its line must leave at 1110 + 670
        // = 1780.
        double boven = (g.y + g.marge) * 10;
        TekenVerbindingen(c, g.l, {10, 10}, 680, boven, 1340, 2, true, false);
        auto l = Lijnen(c);
        // One parent takes three strokes; the first is horizontal, so its y is the middle being
        // checked.
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ(l[0][1], int(boven + g.midden * 10)) << g.y << " " << g.marge;
    }
}

TEST(StamkaartLayout, Voetregel) {
    // Blanks after the owner's name are dropped, and an empty date leaves no gap in front.
    EXPECT_EQ(VoetregelTekst("Jan Jansen   ", ""), "Afgedrukt met Veldrinax voor Jan Jansen");
    EXPECT_EQ(VoetregelTekst("Jan", "14-12-2026"), "14-12-2026   Afgedrukt met Veldrinax voor Jan");
    print::RecordingCanvas c;
    // The scale has margins of 200 and 300 to prove that they are not added: y stays 282 * 10 =
    // 2820, and the text ends at 196 * 10 = 1960.
    TekenVoetregel(c, {10, 10, 200, 300}, 7, 282, 196, "abc");
    const print::Recorded* t = c.FindText("abc");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x1, 1960 - c.TextWidth("abc"));   // no margins
    EXPECT_EQ(t->y1, 2820);
    EXPECT_EQ(t->font.style, print::fsItalic);
    EXPECT_EQ(t->font.name, "Courier New");
}

TEST(StamkaartLayout, KoptekstEnLabelTaal) {
    // Choice 10 uses the caller's own text, put in quotes with a blank behind it.
    EXPECT_EQ(KopTekst(10, "Blauwe", false).tekst, "\"Blauwe\" ");
    EXPECT_EQ(KopTekst(8, "", false).taal, 8);
    EXPECT_EQ(KopTekst(7, "", false).taal, -1);
    // For choice 11 the last argument decides between two texts; an unknown choice such as -1
    // falls back to English.
    EXPECT_EQ(KopTekst(11, "", true).tekst, "Stamkaart Postduif");
    EXPECT_EQ(KopTekst(11, "", false).tekst, "Drzewo genealogiczne Golebia Pocztowego:");
    EXPECT_EQ(KopTekst(-1, "", false).tekst, "Pedigree for Pigeon");

    // Markers are found by file name alone, so the test starts in an empty folder, where the
    // answer must be -1.
    testsupport::TempFolder map;
    EXPECT_EQ(LabelTaalUitMarker(), -1);
    // Opening for writing creates the empty marker file; the temporary QFile closes it again at
    // the end of the statement.
    QFile("HNG.8").open(QIODevice::WriteOnly);
    EXPECT_EQ(LabelTaalUitMarker(), 6);
    QFile("DEU.8").open(QIODevice::WriteOnly);
    EXPECT_EQ(LabelTaalUitMarker(), 2);   // the first marker in the list wins
}

}  // namespace

namespace {

TEST(StamkaartLayout, VerticaalKaderMetEnZonderFoto) {
    print::RecordingCanvas c;
    TekenVerticaalKader(c, {10, 10, 200, 100}, false);
    auto r = c.Ops(print::Recorded::Rectangle);
    ASSERT_EQ(r.size(), 7u);
    // The outer frame runs from (4, 2) to (195, 285) mm with the margins added: 40 + 200 = 240 and
    // 20 + 100 = 120.
    EXPECT_EQ((std::array<int, 4>{r[0].x1, r[0].y1, r[0].x2, r[0].y2}), (std::array<int, 4>{240, 120, 2150, 2950}));
    c.Clear();
    TekenVerticaalKader(c, {10, 10, 0, 0}, true);
    r = c.Ops(print::Recorded::Rectangle);
    ASSERT_EQ(r.size(), 9u);
    // A photo adds two rectangles; the last is 46 by 44 mm.
    EXPECT_EQ((std::array<int, 4>{r[8].x1, r[8].y1, r[8].x2, r[8].y2}), (std::array<int, 4>{765, 910, 1225, 1350}));
}

TEST(StamkaartLayout, VerticaalLabels) {
    const QStringList labels = LabelTeksten(8);
    print::RecordingCanvas c;
    c.SetFontName("Courier New");
    TekenVerticaalLabels(c, {10, 10}, 4, 90, 1440, labels, Qt::blue);
    QStringList t = c.Texts();
    ASSERT_EQ(t.size(), 2);
    // Centring is done with leading blanks over 24 characters, which relies on a fixed-width font:
    // 13 / 2 is cut to 6 blanks.
    EXPECT_EQ(t[0], QString(" ").repeated((24 - 11) / 2) + "Grootouders");
    EXPECT_EQ(t[1], QString(" ").repeated((22 - 10) / 2) + "Grootvader");
    const print::Recorded* g = c.FindText(t[0]);
    // The label starts 20 mm right of the box's left edge (90 + 200) and 9.5 mm above its top
    // (1440 - 95).
    EXPECT_EQ(g->x1, 290);
    EXPECT_EQ(g->y1, 1345);
    EXPECT_EQ(g->font.size, 9);
    EXPECT_EQ(g->font.color, QColor(Qt::blue));
    EXPECT_EQ(g->font.name, "Courier New");   // the boxes' print font stays
    EXPECT_EQ(c.Ops(print::Recorded::Line).size(), 2u);
    // The label colour must not leak into what is drawn next on the same canvas.
    EXPECT_EQ(c.GetFont().color, QColor(Qt::black));

    c.Clear();
    TekenVerticaalLabels(c, {10, 10}, 9, 90, 2500, labels, Qt::blue);   // no label above position 9
    EXPECT_TRUE(c.Ops().empty());
}

}  // namespace

namespace {

// A 2 cm left margin moves a heading that starts at 50 mm, not a
// right-aligned one; both move down with the top margin.
TEST(StamkaartLayout, KopregelUitlijning) {
    struct Geval {
        StamLayout l;
        int uitlijning;
        int x, y;   // x: -1 right-aligned at 1950 px, -2 at 1930 px
    };
    // Left-aligned, x is 50 * 10 + 200 = 700. The top margin of 100 gives 110 for a heading at 1
    // mm and 180 for the vertical layout's at 8 mm.
    const Geval gevallen[] = {{StamLayout::Gen4, 0, 700, 110},
                              {StamLayout::Gen4, 1, -1, 110},
                              {StamLayout::Verticaal, 1, -2, 180},
                              {StamLayout::Verticaal, 0, 700, 180}};
    for (const auto& g : gevallen) {
        print::RecordingCanvas c;
        TekenKopregel(c, {10, 10, 200, 100}, g.l, g.uitlijning, "Kop", Qt::red);
        const print::Recorded* t = c.FindText("Kop");
        ASSERT_NE(t, nullptr);
        // The negative codes are resolved here because the text width is known only from the
        // canvas.
        int x = g.x == -1 ? 1950 - c.TextWidth("Kop") : g.x == -2 ? 1930 - c.TextWidth("Kop") : g.x;
        EXPECT_EQ(t->x1, x) << int(g.l) << " " << g.uitlijning;
        EXPECT_EQ(t->y1, g.y);
        EXPECT_EQ(t->font.color, QColor(Qt::red));
    }
    // The leading blanks are part of the text.
    EXPECT_EQ(ProFormaKopregel(), "        Pro-forma stamboom");
}

}  // namespace
