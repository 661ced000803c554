#include "core/forms/VudaStijl.h"

#include <QApplication>
#include <QImage>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// The progress bar's filled part, drawn by the program's style: its share of
// the inner width (the bar less its two-pixel edge) is the value's share of
// the range.
TEST(VudaStijl, ProgressBarFillFollowsTheValue) {
    TVudaStijl stijl(QApplication::style()->name());
    struct Geval {
        int min, max, waarde;
    };
    const Geval gevallen[] = {{0, 40, 0}, {0, 40, 14}, {0, 40, 40}, {10, 20, 15}, {0, 40, 60}, {5, 5, 5}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(testing::Message() << g.min << ".." << g.max << " at " << g.waarde);
        QProgressBar balk;
        balk.setStyle(&stijl);
        balk.setTextVisible(false);
        balk.setRange(g.min, g.max);
        balk.setValue(g.waarde);
        balk.resize(204, 20);
        const QImage beeld = balk.grab().toImage();
        const QRgb vol = balk.palette().highlight().color().rgb();
        int gevuld = 0;
        for (int x = 0; x < beeld.width(); ++x) gevuld += beeld.pixel(x, beeld.height() / 2) == vol;
        const int binnen = 204 - 4;
        const int waarde = std::clamp(balk.value(), g.min, g.max);  // the bar keeps a value within its range
        const int verwacht = g.max > g.min ? (binnen * (waarde - g.min) + (g.max - g.min) / 2) / (g.max - g.min) : 0;
        EXPECT_EQ(gevuld, verwacht);
    }
}

}  // namespace
