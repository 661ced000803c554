#pragma once

// The velocity calculator: yards per minute from miles, yards and a flying
// time in hours, minutes and seconds.

#include <QString>

namespace flights {

// Yards per minute, truncated to 4 decimals; 0 for a flying time of 0.
double BerekenVelocity(int miles, int yards, int uren, int minuten, int seconden);

// Fixed notation with 4 decimals (9 significant digits).
QString VelocityTekst(double velocity);

}  // namespace flights
