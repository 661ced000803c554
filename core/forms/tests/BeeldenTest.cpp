#include "core/Tekeningen.h"
#include "core/forms/Beelden.h"
#include "core/forms/Voorgetekend.h"

#include <gtest/gtest.h>

namespace {

// The build draws the pictures once; what the program shows must be what
// the drawing code draws now, pixel for pixel, whatever changed since.
TEST(Beelden, PredrawnPicturesEqualTheDrawing) {
    for (int i = 0; i < core::kToolbarBeelden; ++i) {
        SCOPED_TRACE(i);
        const QImage getekend = core::TekenToolbarBeeld(i);
        EXPECT_EQ(core::voorgetekend::kToolbar[i].Image(), getekend);
        EXPECT_EQ(core::ToolbarBeeld(i).pixmap(core::kToolbarMaat).toImage(), getekend);
    }
    const QImage product = core::TekenProductBeeld(core::kProductBeeldMaat);
    EXPECT_EQ(core::voorgetekend::kProduct.Image(), product);
    EXPECT_EQ(core::ProductBeeld(core::kProductBeeldMaat).toImage(), product);
}

TEST(Beelden, OtherSizesAndIndicesAreDrawnNow) {
    const QSize klein(80, 60);
    const QPixmap product = core::ProductBeeld(klein);
    EXPECT_EQ(product.size(), klein);
    EXPECT_EQ(product.toImage(), core::TekenProductBeeld(klein));
    // An index without a picture: a transparent square.
    const QImage leeg = core::ToolbarBeeld(core::kToolbarBeelden).pixmap(core::kToolbarMaat).toImage();
    ASSERT_EQ(leeg.size(), QSize(core::kToolbarMaat, core::kToolbarMaat));
    for (int y = 0; y < leeg.height(); ++y)
        for (int x = 0; x < leeg.width(); ++x) ASSERT_EQ(qAlpha(leeg.pixel(x, y)), 0) << x << "," << y;
}

}  // namespace
