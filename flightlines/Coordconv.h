#pragma once

// Stored longitude and latitude texts to the two numbers the program works
// with: the map grid position (whole grid units of 10 m, as decimal text)
// and the angle in radians that the ellipsoid distances take.
//
// An angle text is 7 digits: degrees (2), minutes (2), seconds (2) and
// tenths of a second (1). Its sign is a separate field: "-" is west or
// south, anything else (the empty text too) east or north.

#include <QString>

#include <optional>

namespace flightlines {

// The per-edition constants of the east-west grid, single precision as the
// map grid has always used them.
struct GridXConstanten {
    float ref;    // reference longitude
    float base;   // grid X at the reference longitude
    float f0;     // units per degree of longitude at 40 degrees north
    float kEast;  // decrease of f per degree of latitude above 40, east of ref
    float kWest;  // the same west of ref (a longitude equal to ref counts as west)
};
GridXConstanten GridXConstantenVoor(bool engelseEditie);

// Decimal degrees of an angle text, unsigned; nothing when one of the four
// digit groups is not a number (an empty or short text included).
std::optional<double> DecimaleGraden(const QString& hoek);

// Whether a stored angle text can be read: empty (not given) or 7 digits.
bool HoekTekstGeldig(const QString& hoek);

// Grid X from the longitude (its sign applied) and the unsigned latitude;
// "" when a digit group cannot be read.
QString CoordToGridX(const QString& lengte, const QString& teken, const QString& breedte, bool engelseEditie = false);

// Grid Y from the latitude and its sign; "" when a digit group cannot be read.
QString CoordToGridY(const QString& breedte, const QString& teken);

// An 8-character signed angle text (the 7 digits and "-" or "+") in
// radians. A digit group that cannot be read throws db::ConversionError.
double DmsToRadians(const QString& hoekMetTeken);

// The signed angle text of a stored angle and its sign field.
QString MetTeken(const QString& hoek, const QString& teken);

}  // namespace flightlines
