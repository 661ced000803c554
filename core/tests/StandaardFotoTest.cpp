/*
 * Checks that a picture that fits is centred at its own size, and that a larger one is shrunk in
 * proportion.
 */
#include "core/StandaardFoto.h"

#include <gtest/gtest.h>

namespace {

TEST(StandaardFoto, FitsCentresOrScales) {
    struct {
        int W, H, w, h;
        // For example, 300 by 1078 halves to 150 by 539, and its left edge is (455 - 150) / 2, cut
        // to 152.
        QRect expected;
    } cases[] = {
        {455, 539, 100, 100, QRect(177, 219, 100, 100)},  // fits: centred
        {455, 539, 910, 539, QRect(0, 134, 455, 270)},    // wide: 269.5 + 0.5 truncated
        {455, 539, 300, 1078, QRect(152, 0, 150, 539)},   // tall: full height
        {455, 539, 455, 539, QRect(0, 0, 455, 539)},      // exactly the area
        {455, 539, 0, 10, QRect(0, 0, 0, 0)},             // no picture
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::StandaardFotoPlaats(c.W, c.H, c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace
