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
