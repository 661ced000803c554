#include <gtest/gtest.h>

#include <QImage>

#include "pedigree/StamkaartLayout.h"
#include "platform/print/ImageCanvas.h"
#include "testsupport/Vormen.h"

using namespace pedigree;

namespace {

// A 5-generation page drawn into the 816 x 1172 pedigree picture: frames and
// connectors land where the grid puts them.
TEST(StamkaartLayout, PaginaInDePedigreeAfbeelding) {
    QImage beeld(816, 1172, QImage::Format_RGB32);
    beeld.fill(Qt::white);
    StamMaat m{816.0 / 196, 1172.0 / 290};
    {
        print::ImageCanvas c(beeld);
        LoopPosities(
            StamLayout::Gen5, m,
            [&](int p, int x, int y, int h) {
                TekenVerbindingen(c, StamLayout::Gen5, m, x, y, h, GeneratieVan(p), true, true);
                c.Rectangle(x, y, x + int(BreedteMm(StamLayout::Gen5) * m.px), y + h);
            },
            [&] {
                VoetregelPlaats v = Voetregel(StamLayout::Gen5);
                TekenVoetregel(c, m, 7, v.y, v.rechts, VoetregelTekst("Jan", ""));
            });
    }
    testsupport::Schermafdruk(beeld, "stamkaartbeeld");
    auto donker = [&](double xMm, double yMm) { return qGray(beeld.pixel(int(xMm * m.px), int(yMm * m.py))) < 128; };
    EXPECT_TRUE(donker(2.6, 140));          // left frame of the subject
    // the subject's line up to its father, a = 8 mm right of the box's left
    EXPECT_LT(qGray(beeld.pixel(int(int(2.6 * m.px) + 8 * m.px), int(100 * m.py))), 128);
    EXPECT_TRUE(donker(152, 263 + 7));      // left frame of position 31
    EXPECT_FALSE(donker(100, 5));           // nothing above the boxes
}

}  // namespace
