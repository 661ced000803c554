/*
 * Parses two end points from text, computes a distance in double precision and cuts it to an int.
 * The angle functions go through Punt and a core routine that yields metres, the grid function
 * works on its numbers directly. Geheel comes last in each, so the formulas differ in how they
 * round before that cut.
 */
#include "flightlines/Afstanden.h"

#include <cmath>

#include "core/Afstand.h"
#include "flightlines/Coordconv.h"

namespace flightlines {

namespace {

double GetalOfNul(const QString& tekst) {
    bool ok = false;
    const double v = tekst.trimmed().toDouble(&ok);
    // The finite test turns a text that parses as infinity or NaN into 0; "-12.7" becomes -12.
    return ok && std::isfinite(v) ? std::trunc(v) : 0;
}

core::Radialen Punt(const QString& lengte, const QString& breedte) {
    return {DmsToRadians(breedte), DmsToRadians(lengte)};
}

// A whole number from a value that a hostile table may make huge.
int Geheel(double v) {
    // The negated range also sends NaN to 0, since NaN fails every comparison.
    if (!(v > -2e9 && v < 2e9)) return 0;
    return int(std::trunc(v));
}

}  // namespace

int AfstandRaster(const QString& losX, const QString& losY, const QString& plaatsX, const QString& plaatsY) {
    const double dx = GetalOfNul(losX) - GetalOfNul(plaatsX);
    const double dy = GetalOfNul(losY) - GetalOfNul(plaatsY);
    const double d = std::sqrt(dx * dx + dy * dy) * 0.01;
    // Rounding to six decimals first keeps 4.9999999999 from being cut to 4; 5.7 still gives 5.
    return Geheel(std::floor(d * 1000000 + 0.5) * 0.000001);
}

int KilometersWGS84(double meters) { return Geheel(std::floor(meters * 0.001 + 0.5)); }
int MijlenWGS84(double meters) { return Geheel(std::floor(meters * (1 / 1609.344) + 0.5)); }
// Rounds to metres, then cuts: 1999.6 gives 2 but 1999.4 gives 1, where KilometersWGS84 gives 2
// for both.
int KilometersBessel(double meters) { return Geheel(std::floor(meters + 0.5) * 0.001); }

int AfstandWGS84(const QString& losLengte, const QString& losBreedte, const QString& plaatsLengte,
                 const QString& plaatsBreedte, bool inMijlen) {
    const double m = core::MetersWGS84(Punt(losLengte, losBreedte), Punt(plaatsLengte, plaatsBreedte));
    return inMijlen ? MijlenWGS84(m) : KilometersWGS84(m);
}

int AfstandBessel(const QString& losLengte, const QString& losBreedte, const QString& plaatsLengte,
                  const QString& plaatsBreedte) {
    return KilometersBessel(core::MetersBessel(Punt(losLengte, losBreedte), Punt(plaatsLengte, plaatsBreedte)));
}

}  // namespace flightlines
