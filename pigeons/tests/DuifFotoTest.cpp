/*
 * Checks how pigeon photos are measured, loaded, written and named. The loading tests build a
 * picture file in a temporary folder, hand it to LaadBeeld with or without a box to fit in, and
 * compare the size, the shrunk flag or the reason for refusal. Many of those files are damaged or
 * claim sizes they cannot hold, so that refusal is tested as much as success. The naming tests use
 * two folders, the photo folder and a place elsewhere, and check that copying a photo in never
 * replaces a different one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

#include "core/tests/QStringPrint.h"
#include "pigeons/DuifFotoBeeld.h"
#include "pigeons/DuifFotoNaam.h"
#include "pigeons/tests/FotoBestanden.h"
#include "testsupport/TempFolder.h"

// GoogleTest finds this printer by looking in the namespace of QSize, the global one, so it must
// stay outside any namespace; otherwise a failure would show raw bytes.
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }

using namespace pigeons;
using namespace fototest;

// ---- Panel sizes ------------------------------------------------------------------

struct PanelGeval {
    // A picture size, the side of the square panel and the expected size within it: 300 x 200 in
    // 60 gives 60 x 40, as 200 * 60 / 300 is 40.
    QSize beeld;
    int zijde;
    QSize panel;
};

class PanelMaten : public ::testing::TestWithParam<PanelGeval> {};

TEST_P(PanelMaten, TheLongerSideTakesThePanelAndTheOtherFollowsRounded) {
    EXPECT_EQ(PanelMaat(GetParam().beeld, GetParam().zijde), GetParam().panel);
}

// Rounding may bring the short side to 0, with no minimum of one pixel. An empty picture gives a
// default QSize, which is invalid (-1 x -1) and not 0 x 0.
INSTANTIATE_TEST_SUITE_P(Gevallen, PanelMaten,
                         ::testing::Values(PanelGeval{{300, 200}, 60, {60, 40}}, PanelGeval{{200, 300}, 60, {40, 60}},
                                           PanelGeval{{250, 250}, 60, {60, 60}}, PanelGeval{{360, 240}, 180, {180, 120}},
                                           PanelGeval{{240, 360}, 180, {120, 180}},
                                           // 7 * 60 / 9 = 46.67 and 1000 * 60 / 1 = huge, 1 * 60 / 1000 = 0.06
                                           PanelGeval{{7, 9}, 60, {47, 60}}, PanelGeval{{1000, 1}, 60, {60, 0}},
                                           PanelGeval{{0, 0}, 60, {}}));

// ---- Reading pictures -------------------------------------------------------------

struct LaadGeval {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* naam;
    // Makes the file at the given path; a function that does nothing leaves the file missing, as
    // the last case needs.
    std::function<void(const QString&)> maak;
    // The box the picture must fit in. A default QSize means no box, so the picture is asked for
    // at full size.
    QSize doos;
    bool ok;
    QSize grootte;   // of the picture handed back
    QSize origineel;
    // True only when a picture asked for at full size comes back smaller. Fitting it in a box does
    // not count, even from 10000 x 10000 to 60 x 60.
    bool verkleind;
    const char* fout;  // part of the reason when refused
};

class LaadBeelden : public ::testing::TestWithParam<LaadGeval> {
protected:
    // GoogleTest makes a new fixture for every case, so each starts with an empty folder and no
    // foto.bin from the case before.
    testsupport::TempFolder map;
};

TEST_P(LaadBeelden, SizeComesFromTheHeaderAndBadFilesAreRefusedWithAReason) {
    const LaadGeval& g = GetParam();
    // JPEG and BMP cases share this neutral extension, so the kind has to be recognised from the
    // content.
    const QString pad = map.File("foto.bin");
    g.maak(pad);
    const GeladenBeeld b = LaadBeeld(pad, g.doos);
    EXPECT_EQ(b.Ok(), g.ok) << b.fout.toStdString();
    if (g.ok) {
        EXPECT_EQ(b.beeld.size(), g.grootte);
        EXPECT_EQ(b.origineel, g.origineel);
        EXPECT_EQ(b.verkleind, g.verkleind);
    } else {
        EXPECT_TRUE(b.fout.contains(QString::fromUtf8(g.fout))) << b.fout.toStdString();
    }
}

// Size is judged by pixels and not by width: 9000 x 100 is 0.9 million and stays whole, while
// 10000 x 10000 is 100 million and over the limit. A JPEG of that size is shrunk, a BMP is refused
// even with a box. Files whose header reads well but whose data falls short are called
// "beschadigd"; files without a usable header are "Geen geldige foto".
INSTANTIATE_TEST_SUITE_P(
    Gevallen, LaadBeelden,
    ::testing::Values(
        LaadGeval{"JpegVolledig", [](const QString& p) { MaakJpeg(p, 300, 200); }, {}, true, {300, 200}, {300, 200}, false, ""},
        LaadGeval{"JpegInDoos", [](const QString& p) { MaakJpeg(p, 300, 200); }, {60, 60}, true, {60, 40}, {300, 200}, false, ""},
        LaadGeval{"KleineJpegNietVergroot", [](const QString& p) { MaakJpeg(p, 30, 20); }, {60, 60}, true, {30, 20}, {30, 20}, false, ""},
        LaadGeval{"Bmp", [](const QString& p) { MaakBmp(p, 200, 300); }, {60, 60}, true, {40, 60}, {200, 300}, false, ""},
        LaadGeval{"BmpVolledig", [](const QString& p) { MaakBmp(p, 64, 48); }, {}, true, {64, 48}, {64, 48}, false, ""},
        LaadGeval{"ReuzeJpegVerkleind", [](const QString& p) { MaakGroteJpeg(p, 10000, 10000); }, {}, true,
                  {kVerkleindeZijde, kVerkleindeZijde}, {10000, 10000}, true, ""},
        LaadGeval{"ReuzeJpegAlsDuimnagel", [](const QString& p) { MaakGroteJpeg(p, 10000, 10000); }, {60, 60}, true, {60, 60},
                  {10000, 10000}, false, ""},
        LaadGeval{"BredeJpegVolledig", [](const QString& p) { MaakGroteJpeg(p, 9000, 100); }, {}, true, {9000, 100}, {9000, 100},
                  false, ""},
        LaadGeval{"ReuzeBmpGeweigerd", [](const QString& p) { Schrijf(p, BmpKop(10000, 10000)); }, {60, 60}, false, {}, {}, false,
                  "te groot (10000 x 10000"},
        // Headers of wide pictures within the pixel limit whose rows the file does not hold:
        // one row of 40 million pixels, and 20000 x 2000 pixels of 65535 bits each.
        LaadGeval{"ReuzeRijZonderPunten", [](const QString& p) { Schrijf(p, BmpKop(40000000, 1)); }, {}, false, {}, {}, false,
                  "beschadigd"},
        LaadGeval{"OnmogelijkeBitsPerPunt",
                  [](const QString& p) {
                      QByteArray kop = BmpKop(20000, 2000);
                      // Bytes 28 and 29 of a BMP hold the bits per pixel, low byte first. With
                      // 65535 bits a row would take 20000 * 65535 / 8 = 163,837,500 bytes, far
                      // beyond the 4096 that follow.
                      kop[28] = char(0xFF);
                      kop[29] = char(0xFF);
                      Schrijf(p, kop + QByteArray(4096, '\0'));
                  },
                  {}, false, {}, {}, false, "beschadigd"},
        LaadGeval{"AfgekapteJpeg",
                  [](const QString& p) {
                      MaakRuisJpeg(p, 200, 200);
                      Kap(p, 0.5);
                  },
                  {}, false, {}, {}, false, "beschadigd"},
        LaadGeval{"AfgekapteBmp",
                  [](const QString& p) {
                      MaakBmp(p, 100, 100);
                      Kap(p, 0.5);
                  },
                  {}, false, {}, {}, false, "beschadigd"},
        LaadGeval{"ProgressieveJpeg", [](const QString& p) { MaakProgressieveJpeg(p, 120, 80); }, {}, true, {120, 80}, {120, 80},
                  false, ""},
        // A few hundred bytes that claim 20000 x 20000 pixels: at least one bit per block would be
        // 2500 * 2500 / 8 bytes, so the file cannot hold the picture.
        LaadGeval{"ProgressieveJpegMetReuzeKop",
                  [](const QString& p) {
                      MaakProgressieveJpeg(p, 16, 16);
                      // Only the size in the header changes; the data remains that of 16 x 16. The
                      // bound for the claimed size is 781,250 bytes, which this file does not
                      // reach.
                      ZetJpegMaat(p, 20000, 20000);
                  },
                  {}, false, {}, {}, false, "beschadigd"},
        LaadGeval{"ProgressieveJpegMetReuzeKopInDoos",
                  [](const QString& p) {
                      MaakProgressieveJpeg(p, 16, 16);
                      // A small box must not let the file through: the claimed size counts, not
                      // the size asked for.
                      ZetJpegMaat(p, 20000, 20000);
                  },
                  {60, 60}, false, {}, {}, false, "beschadigd"},
        // Padded past that bound, the coefficients of a progressive picture of 20000 x 20000
        // (at least 2500 * 2500 blocks of 64 two-byte values, 800 MB) are more than it may take.
        LaadGeval{"ProgressieveJpegMetReuzeKopOpgevuld",
                  [](const QString& p) {
                      MaakProgressieveJpeg(p, 16, 16);
                      ZetJpegMaat(p, 20000, 20000);
                      // 2 << 20 is 2,097,152 bytes, more than the 781,250 of the bound above, so
                      // the file passes that check and is stopped by the one on memory.
                      Schrijf(p, Lees(p) + QByteArray(2 << 20, '\0'));
                  },
                  {60, 60}, false, {}, {}, false, "te groot (20000 x 20000"},
        // The scans of the right size but their data stops at the end marker half way.
        LaadGeval{"ProgressieveJpegZonderScans",
                  [](const QString& p) {
                      MaakProgressieveJpeg(p, 400, 400);
                      const QByteArray b = Lees(p);
                      // The first scan begins at marker FF DA. All before it is kept, so the
                      // header stays whole, and half of the bytes from there on; FF D9 then ends
                      // the file in the regular way.
                      const qsizetype sos = b.indexOf(QByteArray("\xFF\xDA", 2));
                      Schrijf(p, b.left(sos + (b.size() - sos) / 2) + QByteArray("\xFF\xD9", 2));
                  },
                  {}, false, {}, {}, false, "beschadigd"},
        LaadGeval{"AlleenJpegKop", [](const QString& p) { Schrijf(p, QByteArray("\xFF\xD8\xFF\xE0", 4)); }, {}, false, {}, {}, false,
                  "Geen geldige foto"},
        LaadGeval{"Tekst", [](const QString& p) { Schrijf(p, "Dit is geen foto\r\n"); }, {}, false, {}, {}, false, "Geen geldige foto"},
        LaadGeval{"Leeg", [](const QString& p) { Schrijf(p, {}); }, {}, false, {}, {}, false, "Geen geldige foto"},
        LaadGeval{"Ontbreekt", [](const QString&) {}, {}, false, {}, {}, false, "niet gevonden"}),
    [](const auto& info) { return std::string(info.param.naam); });

// ---- BMP files of other programs ----------------------------------------------------
//
// Written from the BMP layout (FotoBestanden.h): rows from the bottom up and,
// with a negative height, from the top down; 24 and 32 bits. A picture of
// 6000 x 5800 (a map of Western Europe) lies within the loader's limit of
// 40 million pixels and must open at full size, as must a picture of any
// width within that limit.

struct BmpGeval {
    const char* naam;
    int w, h, bits;
    bool bovenAf;
    // Set for the smaller pictures, where comparing every pixel is affordable.
    bool patroon;  // distinct corners, checked after loading
};

class BmpBestanden : public ::testing::TestWithParam<BmpGeval> {
protected:
    testsupport::TempFolder map;
};

// Each corner its own colour, the rest a mix of the position.
QRgb Patroon(int x, int y, int w, int h) {
    // Four different corners reveal a picture that is upside down or mirrored, and a red corner
    // that comes back blue reveals swapped colour channels.
    if (x == 0 && y == 0) return qRgb(255, 0, 0);
    if (x == w - 1 && y == 0) return qRgb(0, 255, 0);
    if (x == 0 && y == h - 1) return qRgb(0, 0, 255);
    if (x == w - 1 && y == h - 1) return qRgb(255, 255, 0);
    // Neighbouring pixels differ, so a shifted row shows: in a 5 x 3 picture (2, 1) is 14, 11, 9.
    // The masks keep wide pictures within a byte; x = 40 gives 280, which becomes 24.
    return qRgb((x * 7) & 0xFF, (y * 11) & 0xFF, ((x + y) * 3) & 0xFF);
}

TEST_P(BmpBestanden, OpenAtFullSizeTheRightWayUp) {
    const BmpGeval& g = GetParam();
    const QString pad = map.File("kaart.bmp");
    if (g.patroon)
        MaakBmpBestand(pad, g.w, g.h, g.bits, g.bovenAf, [&g](int x, int y) { return Patroon(x, y, g.w, g.h); });
    else
        MaakBmpBestand(pad, g.w, g.h, g.bits, g.bovenAf);

    BeeldKop kop;
    QString fout;
    ASSERT_TRUE(LeesBeeldKop(pad, kop, &fout)) << fout.toStdString();
    EXPECT_EQ(kop.soort, BeeldSoort::Bmp);
    EXPECT_EQ(kop.grootte, QSize(g.w, g.h));

    const GeladenBeeld b = LaadBeeld(pad);
    ASSERT_TRUE(b.Ok()) << b.fout.toStdString();
    EXPECT_FALSE(b.verkleind);
    ASSERT_EQ(b.beeld.size(), QSize(g.w, g.h));
    if (g.patroon) {
        // The mask drops the alpha byte, which is not part of the comparison. ASSERT stops at the
        // first wrong pixel instead of reporting up to 819,300 of them.
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                ASSERT_EQ(b.beeld.pixel(x, y) & 0xFFFFFF, Patroon(x, y, g.w, g.h) & 0xFFFFFF) << x << ", " << y;
    } else {
        // A picture of up to 36 million pixels is sampled at its bottom right corner, expected to
        // be black.
        EXPECT_EQ(b.beeld.pixel(g.w - 1, g.h - 1) & 0xFFFFFF, 0u);
    }
}

// BMP rows are padded to a multiple of four bytes. Width 5 at 24 bits takes 15 bytes and is stored
// as 16, so these cases also fail if the padding is ignored; at 32 bits there is none.
INSTANTIATE_TEST_SUITE_P(Gevallen, BmpBestanden,
                         ::testing::Values(BmpGeval{"OnderOp24", 5, 3, 24, false, true},
                                           BmpGeval{"BovenAf24", 5, 3, 24, true, true},
                                           BmpGeval{"OnderOp32", 5, 3, 32, false, true},
                                           BmpGeval{"BovenAf32", 5, 3, 32, true, true},
                                           BmpGeval{"Kaart6000x5800Bits24", 6000, 5800, 24, false, false},
                                           BmpGeval{"Kaart6000x5800Bits32BovenAf", 6000, 5800, 32, true, false},
                                           // Wider than 8192 pixels, yet 36 million and 0.8 million pixels.
                                           BmpGeval{"Kaart9000x4000Bits24", 9000, 4000, 24, false, false},
                                           BmpGeval{"Strook8193x100Bits24BovenAf", 8193, 100, 24, true, true}),
                         [](const auto& info) { return std::string(info.param.naam); });

TEST(SchrijfJpegTest, APictureWrittenComesBackWithItsSizeAndColour) {
    testsupport::TempFolder map;
    const QString pad = map.File("uit.jpg");
    ASSERT_TRUE(SchrijfJpeg(Beeld(64, 32, QColor(200, 20, 20)), pad));
    const GeladenBeeld b = LaadBeeld(pad);
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(b.beeld.size(), QSize(64, 32));
    const QColor c = b.beeld.pixelColor(32, 16);
    // JPEG is lossy, so the colour may differ a little; the picture is one colour and is sampled
    // in the middle.
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 20, 8);
    EXPECT_NEAR(c.blue(), 20, 8);
    QString fout;
    // The folder geen/map was not made, so writing must fail and give a reason.
    EXPECT_FALSE(SchrijfJpeg(Beeld(4, 4), map.File("geen/map/uit.jpg"), 90, &fout));
    EXPECT_FALSE(fout.isEmpty());
}

// ---- Photo names ------------------------------------------------------------------

class FotoNamen : public ::testing::Test {
protected:
    testsupport::TempFolder start;
    testsupport::TempFolder elders{false};
};

TEST_F(FotoNamen, OnlyBareNamesStandForAPhotoInTheFolder) {
    MaakJpeg(start.File("Duif1.JPG"), 8, 8);
    // The name is matched without regard to case, and the path returned has the spelling on disk.
    EXPECT_EQ(FotoPad("duif1.jpg", start.Path()), start.File("Duif1.JPG"));
    for (const char* naam : {"", "..", "../Duif1.JPG", "sub/Duif1.JPG", "..\\Duif1.JPG", "ontbreekt.jpg"})
        EXPECT_EQ(FotoPad(naam, start.Path()), "") << naam;
    // Even the full path of a photo that is in the folder is refused, as it is not a bare name.
    EXPECT_EQ(FotoPad(start.File("Duif1.JPG"), start.Path()), "");
}

TEST_F(FotoNamen, AChosenFileNeverOverwritesAnotherPhotoOfTheSameName) {
    // Different colours give the two files different contents under one name, which is what forces
    // a new name.
    MaakJpeg(start.File("duif.jpg"), 8, 8, Qt::red);
    MaakJpeg(elders.File("duif.jpg"), 8, 8, Qt::blue);
    const QByteArray oud = Lees(start.File("duif.jpg"));

    const FotoKopie k = KopieerFotoNaarMap(elders.File("duif.jpg"), start.Path());
    ASSERT_TRUE(k.ok) << k.fout.toStdString();
    EXPECT_EQ(k.naam, "duif_1.jpg");
    EXPECT_EQ(Lees(start.File("duif.jpg")), oud);
    EXPECT_EQ(Lees(start.File("duif_1.jpg")), Lees(elders.File("duif.jpg")));

    // The same file again: its copy is found, nothing new is made.
    const FotoKopie nogEens = KopieerFotoNaarMap(elders.File("duif.jpg"), start.Path());
    EXPECT_EQ(nogEens.naam, "duif_1.jpg");
    // Still two files, the original and one copy: choosing the same photo repeatedly does not fill
    // the folder.
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files).size(), 2);
}

// The folder is DUIF.JPG and the photo duif.jpg, so a name is also taken when it differs only in
// case.
TEST_F(FotoNamen, AFolderOfThatNameCountsAsTaken) {
    QDir(start.Path()).mkdir("DUIF.JPG");
    MaakJpeg(elders.File("duif.jpg"), 8, 8);
    const FotoKopie k = KopieerFotoNaarMap(elders.File("duif.jpg"), start.Path());
    ASSERT_TRUE(k.ok) << k.fout.toStdString();
    EXPECT_EQ(k.naam, "duif_1.jpg");
    EXPECT_TRUE(QFileInfo(start.File("duif_1.jpg")).isFile());
}

TEST_F(FotoNamen, AFileAlreadyInTheFolderKeepsItsName) {
    MaakJpeg(start.File("hier.jpg"), 8, 8);
    const FotoKopie k = KopieerFotoNaarMap(start.File("hier.jpg"), start.Path());
    EXPECT_TRUE(k.ok);
    EXPECT_EQ(k.naam, "hier.jpg");
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files).size(), 1);
}

struct LangeNaam {
    const char* bron;
    const char* verwacht;
    const char* bezet;  // a different photo that has the name already, or ""
};

// FotoNamen already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LangeNamen : public FotoNamen, public ::testing::WithParamInterface<LangeNaam> {};

TEST_P(LangeNamen, ANameThatDoesNotFitTheFieldGetsAFreeNameThatFits) {
    const LangeNaam& g = GetParam();
    // An empty string means that no name is taken. The red picture differs from the blue one, so
    // it cannot pass for an earlier copy.
    if (*g.bezet) MaakJpeg(start.File(g.bezet), 8, 8, Qt::red);
    MaakJpeg(elders.File(g.bron), 8, 8, Qt::blue);
    const FotoKopie k = KopieerFotoNaarMap(elders.File(g.bron), start.Path());
    ASSERT_TRUE(k.ok) << k.fout.toStdString();
    EXPECT_EQ(k.naam, g.verwacht);
    EXPECT_LE(k.naam.size(), kFotoNaamLengte);
    EXPECT_EQ(Lees(start.File(k.naam)), Lees(elders.File(g.bron)));
}

// The stem is cut and the extension kept: 26 characters plus .jpg make 30. If that name is taken,
// the suffix has to fit as well, so the stem shrinks to 24 characters before _1 and the total
// stays 30.
INSTANTIATE_TEST_SUITE_P(
    Gevallen, LangeNamen,
    ::testing::Values(LangeNaam{"precies-dertig-tekens-lang.jpg", "precies-dertig-tekens-lang.jpg", ""},
                      LangeNaam{"een-naam-die-te-lang-is-voor-het-veld.jpg", "een-naam-die-te-lang-is-vo.jpg", ""},
                      LangeNaam{"een-naam-die-te-lang-is-voor-het-veld.jpg", "een-naam-die-te-lang-is-_1.jpg",
                                "een-naam-die-te-lang-is-vo.jpg"}));
