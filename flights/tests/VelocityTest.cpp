#include <gtest/gtest.h>

#include "flights/Velocity.h"

using namespace flights;

// 100 miles in 100 min is 1760 yards/min; 1761 yards in 7 s is
// 15094.285714... yards/min, truncated (not rounded) to 15094.2857;
// 10 miles 5 yards in 20 min 1 s: 17605 x 60 / 1201 = 879.5170691... -> 879.5170.
TEST(Velocity, YardsPerMinuteTruncatedToFourDecimals) {
    struct Geval {
        int miles, yards, uren, minuten, seconden;
        const char* verwacht;
    } gevallen[] = {
        {100, 0, 1, 40, 0, "1760,0000"},
        {1, 1, 0, 0, 7, "15094,2857"},
        {10, 5, 0, 20, 1, "879,5170"},
        {100, 0, 0, 0, 0, "0,0000"},
        {0, 0, 1, 0, 0, "0,0000"},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(VelocityTekst(BerekenVelocity(g.miles, g.yards, g.uren, g.minuten, g.seconden)), g.verwacht)
            << g.miles << " " << g.yards;
}
