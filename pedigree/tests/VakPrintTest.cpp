/*
 * Draws pedigree boxes on a recording canvas and checks the logged operations instead of real
 * output. The fixture holds the canvas, options, scale, best results and photo list; a test sets
 * these, calls Teken, and reads back texts, rectangles, ellipses or photo paths. The canvas adds
 * up over calls, so a test that wants only the last box assigns a fresh one first. The final test
 * uses no fixture and covers the line breaking of remarks.
 */
#include <gtest/gtest.h>

#include "core/tests/QStringPrint.h"
#include "pedigree/VakPrint.h"
#include "platform/print/RecordingCanvas.h"

using namespace pedigree;

namespace {

// 10 pixels per millimetre, no margins.
struct VakPrintTest : ::testing::Test {
    print::RecordingCanvas canvas;
    VakPrintOpties opties;
    VakPrintMaat maat{10, 10, 0, 0};
    TBestePrestaties best;
    QStringList fotos;

    // Results go in by Reset, Voeg, Sluit; here nothing is added, so a test that does not fill
    // best draws with an empty, closed set.
    VakPrintTest() { best.Reset({}); best.Sluit(); }

    static VakPrintDuif Gevonden(int positie = 2, const QString& geslacht = "M") {
        VakPrintDuif d;
        d.positie = positie;
        d.sleutel = {"NL", "1234567", 2020};
        d.gevonden = true;
        d.d = {"NL", geslacht, "Naam", "Ras", "Fokker", "Blauw"};
        // Thirty remarks are more than the fullest case prints (26), so the box height sets the
        // count and not the supply.
        for (int i = 1; i <= 30; ++i) d.opmerkingen << QString("opm %1").arg(i);
        return d;
    }
    void Teken(const VakPrintDuif& d, double hoogteMm, QStringList* notities = nullptr) {
        TVakPrinter p(canvas, opties, maat);
        // Keeps just the path, so no image file has to exist and the photo's place is not checked.
        p.TekenFoto = [this](const QString& pad, int, int, int, int) { fotos << pad; };
        p.NotitiesLijst = notities;
        p.Teken(100, 200, int(hoogteMm * 10), d, best);
    }
    QStringList Teksten() {
        QStringList uit;
        for (const auto& r : canvas.Ops(print::Recorded::Text)) uit << r.text;
        return uit;
    }
    int Opmerkingen() { return int(Teksten().filter("opm ").size()); }
};

TEST_F(VakPrintTest, EmptyPositionLeavesAGapUnlessAsked) {
    VakPrintDuif leeg;
    leeg.sleutel = {" ", " ", 0};
    Teken(leeg, 40);
    EXPECT_TRUE(canvas.Ops().empty());
    opties.legeVakken = true;
    Teken(leeg, 40);
    EXPECT_EQ(canvas.Ops(print::Recorded::Rectangle).size(), 1u);
    EXPECT_TRUE(Teksten().isEmpty());
}

TEST_F(VakPrintTest, RemarksResultsAndPhotosByBoxHeight) {
    struct Geval {
        const char* naam;
        double hoogte;
        bool opmerking, prestaties, fotoOpties, fotoBestaat;
        int opmerkingen, resultaten, fotos, teksten;
    };
    // teksten is the total of remarks, results and the other texts, which are four unless only the
    // ring fits: 5 + 2 + 4 = 11 at 60 mm. At 80 mm the photo costs ten remark lines, 16 against
    // 26, and with the remarks option off it is not drawn.
    const Geval gevallen[] = {
        {"28 mm with photo: ring and photo", 28, true, false, true, true, 0, 0, 1, 1},
        {"28 mm without photo file", 28, true, false, true, false, 2, 0, 0, 6},
        {"60 mm remarks and results", 60, true, true, false, false, 5, 2, 0, 11},
        {"60 mm remarks only", 60, true, false, false, false, 10, 0, 0, 14},
        {"60 mm photo", 60, true, true, true, true, 0, 0, 1, 4},
        {"80 mm photo without remarks option", 80, false, false, true, true, 0, 0, 0, 4},
        {"80 mm photo with remarks", 80, true, false, true, true, 16, 0, 1, 20},
        {"80 mm remarks, no photo", 80, true, false, false, false, 26, 0, 0, 30},
        {"low box: ring only", 6, true, true, false, false, 0, 0, 0, 1},
    };
    for (const Geval& g : gevallen) {
        canvas = print::RecordingCanvas();
        fotos.clear();
        opties.opmerking = g.opmerking;
        opties.prestaties = g.prestaties;
        opties.fotoPerDuif = g.fotoOpties;
        PrestatieRegels regels;
        regels.niveaus.fill(true);
        // Each case fills best anew with the same result twice; both count, which gives the 2 in
        // the 60 mm case.
        best.Reset(regels);
        PrestatieInvoer u;
        u.losplaats = "Ver";
        u.prijs[0] = 1;
        u.aantal[0] = 10;
        best.Voeg(u);
        best.Voeg(u);
        best.Sluit();
        VakPrintDuif d = Gevonden();
        d.fotoBestaat = g.fotoBestaat;
        d.foto = "foto.jpg";
        Teken(d, g.hoogte);
        EXPECT_EQ(Opmerkingen(), g.opmerkingen) << g.naam;
        EXPECT_EQ(Teksten().filter("Ver ").size(), g.resultaten) << g.naam;
        EXPECT_EQ(fotos.size(), g.fotos) << g.naam;
        EXPECT_EQ(Teksten().size(), g.teksten) << g.naam << " " << Teksten().join('|').toStdString();
    }
}

TEST_F(VakPrintTest, SexAsLetterOrSymbol) {
    Teken(Gevonden(2, "M"), 40);
    EXPECT_TRUE(Teksten().first().endsWith(" M"));
    EXPECT_TRUE(canvas.Ops(print::Recorded::Ellipse).empty());
    // The symbol uses two ellipses in the standard layout and one in Gen6, and replaces the letter
    // after the ring.
    for (auto [layout, ellipsen] : {std::pair{Layout::Standaard, 2u}, {Layout::Gen6, 1u}}) {
        canvas = print::RecordingCanvas();
        opties.layout = layout;
        opties.geslachtAfdrukken = 1;
        Teken(Gevonden(3, "V"), 40);
        EXPECT_FALSE(Teksten().first().endsWith("V"));
        EXPECT_EQ(canvas.Ops(print::Recorded::Ellipse).size(), ellipsen);
    }
    canvas = print::RecordingCanvas();
    // opties still asks for symbols here, so the lack of an ellipse comes from the empty sex
    // alone.
    Teken(Gevonden(3, ""), 40);
    EXPECT_TRUE(canvas.Ops(print::Recorded::Ellipse).empty());
}

TEST_F(VakPrintTest, FillColours) {
    opties.kleurInstelling = 2;
    VakPrintDuif d = Gevonden();
    d.inteeltLijn = 17;
    Teken(d, 40);
    EXPECT_EQ(canvas.Ops(print::Recorded::Rectangle).front().brush.color, QColor(192, 192, 192));
    EXPECT_EQ(canvas.Ops(print::Recorded::Text).front().font.color, QColor(Qt::black));
    canvas = print::RecordingCanvas();
    opties.kleurInstelling = 3;
    opties.doffers = Qt::blue;
    opties.duivinnen = Qt::magenta;
    Teken(Gevonden(1, "V"), 40);
    Teken(Gevonden(6, "V"), 40);  // even position: the cocks' colour, whatever the field says
    const auto vakken = canvas.Ops(print::Recorded::Rectangle);
    EXPECT_EQ(vakken.at(0).brush.color, QColor(Qt::magenta));
    EXPECT_EQ(vakken.at(1).brush.color, QColor(Qt::blue));
    canvas = print::RecordingCanvas();
    opties.kleurInstelling = 1;
    // The lowest byte is red, the reverse of Qt's 0xRRGGBB order, so 0x0000FF must come out as
    // 255, 0, 0.
    d.kleurAchtergrond = 0x0000FF;  // red as a colour number
    Teken(d, 40);
    EXPECT_EQ(canvas.Ops(print::Recorded::Rectangle).front().brush.color, QColor(255, 0, 0));
}

TEST_F(VakPrintTest, NotesAndPlaceholder) {
    QStringList notities;
    VakPrintDuif a = Gevonden(2), b = Gevonden(3, "V");
    a.notities = QStringList({"een", "twee"});
    b.notities = QStringList({"drie"});
    VakPrintDuif zonder = Gevonden(4);
    Teken(a, 40, &notities);
    Teken(zonder, 40, &notities);
    Teken(b, 40, &notities);
    // Index 1 and 2 are the notes of a, 3 is the dividing line and 4 carries the next ring;
    // zonder, drawn in between, has no notes.
    ASSERT_EQ(notities.size(), 7);
    EXPECT_EQ(notities.mid(1, 2), QStringList({"een", "twee"}));
    EXPECT_EQ(notities.at(3), QString(80, '='));
    EXPECT_TRUE(notities.at(4).contains("NL-20-1234567"));
    canvas = print::RecordingCanvas();
    VakPrintDuif jong = Gevonden(1);
    jong.sleutel = {"99999", "9999999", 9999};
    Teken(jong, 40);
    // The ring is otherwise the first text; for this key it is left out and the name moves up.
    EXPECT_EQ(Teksten().first(), "Naam");
}

TEST(WrapOpmerkingen, BreaksAtBlanks) {
    // Four words make 18 characters and a fifth would make 23, over the limit of 21 at which the
    // unbroken alphabet below is cut.
    EXPECT_EQ(WrapOpmerkingen("een twee drie vier vijf zes zeven"),
              QStringList({"een twee drie vier", "vijf zes zeven"}));
    EXPECT_EQ(WrapOpmerkingen("a\r\n\r\nb"), QStringList({"a", "", "b"}));
    EXPECT_EQ(WrapOpmerkingen("abcdefghijklmnopqrstuvwxyz"), QStringList({"abcdefghijklmnopqrstu", "vwxyz"}));
}

}  // namespace
