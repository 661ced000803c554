/*
 * Turns a distance and a flying time into yards per minute and formats that speed for display.
 */
#include "flights/Velocity.h"

#include <cmath>

#include "flights/Snelheid.h"

namespace flights {

double BerekenVelocity(int miles, int yards, int uren, int minuten, int seconden) {
    const double tijd = uren * 3600.0 + minuten * 60.0 + seconden;
    if (tijd <= 0) return 0;
    // 100 miles in 2 hours: 176000 x 60 / 7200 = 1466.666..., which the floor below cuts to
    // 1466.6666.
    const double velocity = (miles * 1760.0 + yards) * 60.0 / tijd;
    return std::floor(velocity * 10000.0) * 0.0001;
}

QString VelocityTekst(double velocity) { return FixedTekst(velocity, 9, 4); }

}  // namespace flights
