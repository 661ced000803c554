/*
 * The tests pin down how grid coordinates become pixels on a shown map and go back again, how a
 * picture is fitted to its panel, and how maps are listed, loaded and drawn over. Plaats and
 * GridOnder share one calibration: X0 and Y0 are the grid values at the top-left corner, and a
 * scale gives pixels per grid unit. Pictures and folders are real files in a temporary folder. The
 * last test picks the edition from marker files and checks what follows from that choice.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "flightlines/Editie.h"
#include "flightlines/Kaart.h"
#include "testsupport/TempFolder.h"

using namespace flightlines;

namespace {

// 1 pixel per 10 grid units, X0 = 100000 at the left edge, Y0 = 150000 at the top.
Kalibratie Tiende() { return {100000, 150000, 0.1f, 0.1f}; }

// A column is (x - X0) x scale, a row is (Y0 - y) x scale, since grid Y grows upwards and rows
// downwards. For 106000 : 146000 that is 6000 x 0.1 = 600 and 4000 x 0.1 = 400.
TEST(GaNaar, EdgesOfTheShownMapAndMissingCoordinates) {
    struct Geval {
        const char* x;
        const char* y;
        Plaatsing::Uitkomst uitkomst;
        // A point outside the map still reports its computed pixel, such as -1 for X 99990; only
        // missing or unreadable coordinates leave both at 0.
        int sx, sy;
    };
    // Shown map 600 x 400 pixels.
    const Geval gevallen[] = {
        {"100000", "150000", Plaatsing::Geplaatst, 0, 0},
        {"106000", "146000", Plaatsing::Geplaatst, 600, 400},       // right and bottom edge are inside
        {"99990", "150000", Plaatsing::BuitenBereik, -1, 0},        // one column left of the map
        {"106010", "150000", Plaatsing::BuitenBereik, 601, 0},
        {"100000", "145990", Plaatsing::BuitenBereik, 0, 401},
        {"100004", "149995", Plaatsing::Geplaatst, 0, 1},           // 0.4 rounds down, 0.5 up
        {"100005", "150000", Plaatsing::Geplaatst, 1, 0},
        {"0", "140000", Plaatsing::NietIngegeven, 0, 0},             // X = 0 with a non-zero Y
        {"", "", Plaatsing::NietIngegeven, 0, 0},
        {"100000", "", Plaatsing::NietIngegeven, 0, 0},
        {"abc", "140000", Plaatsing::NietIngegeven, 0, 0},
        {"99999999999999", "140000", Plaatsing::NietIngegeven, 0, 0},
    };
    for (const Geval& g : gevallen) {
        // The trace names the failing row, because all rows share the same three checks.
        SCOPED_TRACE(std::string(g.x) + " : " + g.y);
        const Plaatsing p = Plaats(g.x, g.y, Tiende(), 600, 400);
        EXPECT_EQ(p.uitkomst, g.uitkomst);
        EXPECT_EQ(p.sx, g.sx);
        EXPECT_EQ(p.sy, g.sy);
    }
    // Far away but whole numbers: outside, without overflow.
    EXPECT_EQ(Plaats("2000000000", "-2000000000", Tiende(), 600, 400).uitkomst, Plaatsing::BuitenBereik);
    EXPECT_EQ(PlaatsingMelding(Plaatsing::NietIngegeven), "Coördinaten niet ingegeven");
    EXPECT_EQ(PlaatsingMelding(Plaatsing::BuitenBereik), "Coördinaten vallen buiten bereik van kaart");
    // Without calibration every point lands at the top-left corner.
    EXPECT_EQ(Plaats("120000", "140000", {}, 600, 400).sx, 0);
    // The grid under the pointer is the inverse.
    EXPECT_EQ(GridOnder(600, 400, Tiende()), QPoint(106000, 146000));
    // Going back divides by the scale (600 / 0.1 = 6000 units), so without a calibration there is
    // no grid point to give.
    EXPECT_FALSE(GridOnder(1, 1, {}).has_value());
}

TEST(Zoom, FitFactorAndPanelSize) {
    // fx = 1200 / 6000 = 0.2, fy = 900 / 4000 = 0.225: the smaller.
    EXPECT_FLOAT_EQ(*PasZoom(1200, 900, 6000, 4000), 0.2f);
    // Each factor is at most 1: a small picture is not enlarged.
    EXPECT_FLOAT_EQ(*PasZoom(1200, 900, 300, 200), 1.0f);
    // 1000 / 2000 = 0.5 against 900 / 1000 = 0.9: here the width decides.
    EXPECT_FLOAT_EQ(*PasZoom(1000, 900, 2000, 1000), 0.5f);
    // A picture without width or height would mean dividing by zero, so there is no factor.
    EXPECT_FALSE(PasZoom(1000, 900, 0, 1000).has_value());
    EXPECT_FALSE(PasZoom(1000, 900, 1000, 0).has_value());
    // Panel = floor(border + shown + 0.5).
    EXPECT_EQ(PaneelMaat(4, 6000 * 0.2f), 1204);
    // The halves around the rounding step: 4 + 333.5 + 0.5 is exactly 338, while 333.49 + 0.5 =
    // 333.99 drops to 333.
    EXPECT_EQ(PaneelMaat(4, 333.5f), 338);
    EXPECT_EQ(PaneelMaat(0, 333.49f), 333);
}

TEST(Kaartlijst, CooFilesOfTheFolderAndTheirPictures) {
    testsupport::TempFolder map;
    for (const char* n : {"W_Europa.coo", "benelux.COO", "Frankrijk.Coo", "notities.txt", "W_Europa.bmp"}) map.Write(n, "1\r\n");
    // The extension matches in any case, and the order ignores case too: a plain byte order would
    // put "benelux" last.
    EXPECT_EQ(KaartLijst(map.Path()), QStringList({"benelux.COO", "Frankrijk.Coo", "W_Europa.coo"}));
    EXPECT_EQ(KaartNaam("W_Europa.coo"), "W_Europa.BMP");
    EXPECT_EQ(CooBestand("W_Europa.BMP"), "W_Europa.COO");
    // The extension takes the place of the last three characters, so a name shorter than that
    // leaves nothing but "BMP".
    EXPECT_EQ(KaartNaam("ab"), "BMP");
}

TEST(Kaart, LoadsAPictureWhateverTheCaseAndRefusesBadOnes) {
    testsupport::TempFolder map;
    QImage beeld(60, 40, QImage::Format_RGB32);
    beeld.fill(Qt::green);
    ASSERT_TRUE(beeld.save(map.File("W_Europa.bmp"), "BMP"));
    // The name carries no folder and differs in case from the saved file, so both the place and
    // the spelling have to be resolved by LaadKaart.
    const GeladenKaart k = LaadKaart("W_Europa.BMP");
    ASSERT_TRUE(k.fout.isEmpty()) << k.fout.toStdString();
    EXPECT_EQ(k.beeld.size(), QSize(60, 40));

    map.Write("kapot.bmp", "BM this is no picture");
    map.Write("leeg.bmp", "");
    // Three ways to fail: BMP letters followed by rubbish, a file of zero bytes, and no file at
    // all. Each must give a message and a null picture.
    for (const char* slecht : {"kapot.BMP", "leeg.bmp", "ontbreekt.bmp"}) {
        const GeladenKaart s = LaadKaart(slecht);
        EXPECT_TRUE(s.beeld.isNull()) << slecht;
        EXPECT_FALSE(s.fout.isEmpty()) << slecht;
    }
}

TEST(Tekenlaag, MarkersAndLinesLieOverTheMapAndClearingShowsItAgain) {
    QImage kaart(200, 100, QImage::Format_RGB32);
    kaart.fill(Qt::white);
    Tekenlaag laag;
    laag.Markeer({20, 50});
    laag.Markeer({180, 50});
    laag.Lijn({20, 50}, {180, 50}, QColor(0, 128, 64), 2);
    // Only the column is given here; the length comes from the height passed to Teken.
    laag.Loodlijn(100, Qt::red);

    // QImage shares its pixels until one copy is written to, so painting on this copy leaves the
    // white map intact for the comparison at the end.
    QImage beeld = kaart;
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter p(&beeld);
        laag.Teken(p, beeld.height());
    }
    // Column 14 lies 6 left of the marker's centre and before the start of the line at 20, so only
    // the disc can colour it.
    EXPECT_EQ(beeld.pixelColor(14, 50), QColor(Qt::black));        // the marker's disc
    EXPECT_EQ(beeld.pixelColor(60, 50), QColor(0, 128, 64));        // on the line
    EXPECT_EQ(beeld.pixelColor(60, 49), QColor(0, 128, 64));        // width 2
    EXPECT_EQ(beeld.pixelColor(60, 52), QColor(Qt::white));
    EXPECT_EQ(beeld.pixelColor(100, 5), QColor(Qt::red));           // the vertical line
    laag.Wis();
    QImage schoon = kaart;
    {
        QPainter p(&schoon);
        laag.Teken(p, schoon.height());
    }
    // After clearing, the layer paints nothing, and the result must equal the map pixel for pixel.
    EXPECT_EQ(schoon, kaart);
}

// When several markers lie in one folder, a fixed ranking decides and not the order in which they
// were written: DEU goes before SP, but FR before DEU and BLG before FR.
TEST(Editie, MarkersInTheirOrder) {
    struct Geval {
        QStringList markers;
        VlEditie editie;
        int tekenset;
    };
    const Geval gevallen[] = {
        {{"NLD.9", "SK.9"}, VlEditie::NL, 1},
        {{"sk.9", "ENG.9"}, VlEditie::EN, 1},
        {{"DEU.9", "SP.9"}, VlEditie::DE, 1},      // German before Spanish
        {{"SP.9", "HNG.9"}, VlEditie::SP, 1},
        {{"POL.9"}, VlEditie::HUPL, 238},
        {{"hng.9"}, VlEditie::HUPL, 238},
        {{"SK.9"}, VlEditie::SK, 238},
        {{"FR.9", "DEU.9"}, VlEditie::FR, 1},
        {{"BLG.9", "FR.9"}, VlEditie::BE, 1},
        {{"fr.3", "Pluvak9.cfg"}, VlEditie::Geen, 1},
    };
    for (const Geval& g : gevallen) {
        testsupport::TempFolder map(false);
        // The markers are empty files: the name alone counts, in any letter case. "fr.3" shows
        // that the extension matters as well.
        for (const QString& m : g.markers) map.Write(m, "");
        SCOPED_TRACE(g.markers.join(' ').toStdString());
        EXPECT_EQ(KiesEditie(map.Path()), g.editie);
        EXPECT_EQ(Tekenset(g.editie), g.tekenset);
    }
    EXPECT_EQ(AfstandFormule(VlEditie::FR), Formule::Bessel);
    EXPECT_EQ(AfstandFormule(VlEditie::SK), Formule::Raster);
    EXPECT_EQ(AfstandFormule(VlEditie::HUPL), Formule::WGS84);
    EXPECT_FALSE(IsLengteBreedteEditie(VlEditie::SP));
}

}  // namespace
