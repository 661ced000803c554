#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "pedigree/StamkaartFoto.h"
#include "platform/print/RecordingCanvas.h"
#include "testsupport/TempFolder.h"

using namespace pedigree;

namespace {

TEST(StamkaartFoto, PastInHetVak) {
    // square picture in a square area fills it
    EXPECT_EQ(PasFoto({300, 300}, 400, 400, 10, 20), QRect(20, 10, 400, 400));
    // twice as wide as high: full width, centred down
    EXPECT_EQ(PasFoto({600, 300}, 400, 400, 10, 20), QRect(20, 110, 400, 200));
    // taller: full height, centred across
    EXPECT_EQ(PasFoto({100, 300}, 300, 400, 0, 0.9), QRect(150, 0, 100, 300));
    EXPECT_TRUE(PasFoto({0, 0}, 300, 400, 0, 0).isEmpty());
}

TEST(StamkaartFoto, AlleenBestaandeBmpEnJpg) {
    testsupport::TempFolder map;
    QImage beeld(60, 30, QImage::Format_RGB32);
    beeld.fill(Qt::darkCyan);
    ASSERT_TRUE(beeld.save("foto.jpg", "JPG"));
    ASSERT_TRUE(beeld.save("foto.png", "PNG"));
    QFile kapot("kapot.BMP");
    ASSERT_TRUE(kapot.open(QIODevice::WriteOnly));
    kapot.write("geen beeld");
    kapot.close();

    print::RecordingCanvas c;
    EXPECT_TRUE(TekenFoto(c, "foto.jpg", 400, 400, 0, 0));
    EXPECT_FALSE(TekenFoto(c, "foto.png", 400, 400, 0, 0));
    EXPECT_FALSE(TekenFoto(c, "weg.jpg", 400, 400, 0, 0));
    EXPECT_FALSE(TekenFoto(c, "", 400, 400, 0, 0));
    EXPECT_FALSE(TekenFoto(c, "kapot.BMP", 400, 400, 0, 0));
    auto foto = c.Ops(print::Recorded::Picture);
    ASSERT_EQ(foto.size(), 1u);
    EXPECT_EQ(QRect(QPoint(foto[0].x1, foto[0].y1), QPoint(foto[0].x2, foto[0].y2)), QRect(0, 100, 401, 201));
}

}  // namespace

namespace {

TEST(StamkaartFoto, PlaatsVanDeFotoVakken) {
    const StamMaat m{10, 10, 0, 0};
    // default area 40 x 40 mm at the top left; a wide photo stays at the top
    FotoVakPlaats p = PlaatsFotoVak(1, StamLayout::Gen5, false, {600, 300}, m, 100, 100);
    EXPECT_EQ(p.foto, QRect(26, 40, 400, 200));
    EXPECT_EQ(p.naam, QPoint(26, 440));
    // 110 % across: 44 mm wide
    EXPECT_EQ(PlaatsFotoVak(1, StamLayout::Gen5, false, {300, 300}, m, 110, 100).foto, QRect(26, 40, 400, 400));
    EXPECT_EQ(PlaatsFotoVak(1, StamLayout::Gen5, false, {600, 300}, m, 110, 100).foto.width(), 440);
    // 4 generations, slot 2: centred on (71, 145), the name just under it
    p = PlaatsFotoVak(2, StamLayout::Gen4, false, {300, 300}, m, 100, 100);
    EXPECT_EQ(p.foto, QRect(510, 1250, 400, 400));
    EXPECT_EQ(p.naam, QPoint(510, 1650));
    // half page with 3 photos: 60 mm, slot 3 centred on x = 163, name at 210 mm
    p = PlaatsFotoVak(3, StamLayout::HalfBlad, true, {300, 300}, {10, 10, 5, 7}, 100, 100);
    EXPECT_EQ(p.foto, QRect(1635 - 300, 1807 - 300, 600, 600));
    EXPECT_EQ(p.naam, QPoint(1335, 2107));
    // vertical: 38 mm centred on (99, 113), no name
    p = PlaatsFotoVak(1, StamLayout::Verticaal, false, {300, 300}, m, 100, 100);
    EXPECT_EQ(p.foto, QRect(990 - 190, 1130 - 190, 380, 380));
    EXPECT_FALSE(p.metNaam);
}

TEST(StamkaartFoto, NaamWordtAfgekapt) {
    print::RecordingCanvas c;
    const int teken = c.TextWidth("x");
    EXPECT_EQ(PasNaam(c, "abcdef", 3 * teken), "abc");
    EXPECT_EQ(PasNaam(c, "abc", 10 * teken), "abc");
    EXPECT_EQ(PasNaam(c, "abc", 0), "");
}

}  // namespace
