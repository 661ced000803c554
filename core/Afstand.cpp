/*
 * Turns two stored coordinate texts into a distance in kilometres, by one of two ellipsoid
 * formulas. Both ways run alike: blank coordinates end in no value, the texts become signed
 * radians, a formula gives the exact metres, and a last step rounds or cuts these to kilometres.
 * The formulas themselves see only radians, so they can be called without any text. Nothing is
 * kept between calls.
 */
#include "core/Afstand.h"

#include "core/Hulpfuncties.h"

#include <cmath>

namespace core {

namespace {

Radialen InRadialen(const Coordinaten& plaats) {
    // The sign goes behind the digits, so that CoordToRadians gets one text such as "5130000-" for
    // a southern latitude.
    return {CoordToRadians(plaats.yBreedte + plaats.yPosNeg), CoordToRadians(plaats.xLengte + plaats.xPosNeg)};
}

}  // namespace

bool HeeftCoordinaten(const Coordinaten& plaats) {
    return !plaats.yBreedte.trimmed().isEmpty() && !plaats.xLengte.trimmed().isEmpty();
}

// For example 1234.5678904 m becomes 1234567890 whole millionths and so 1.23456789 km.
double AfstandWUitMeters(double meters) { return std::floor(meters * 1000000 + 0.5) * 0.000001 * 0.001; }

double AfstandFUitMeters(double meters) {
    // The half metre stays in the result, it is not only a rounding aid: 1234.5678 m becomes
    // 1235.0678 and is cut to 1.235067 km.
    const double d = meters + 0.5;
    return std::floor(d * 1000) * 0.000001;
}

std::optional<double> AfstandW(const Coordinaten& hok, const Coordinaten& losplaats) {
    if (!HeeftCoordinaten(hok) || !HeeftCoordinaten(losplaats))
        return std::nullopt;
    return AfstandWUitMeters(MetersWGS84(InRadialen(hok), InRadialen(losplaats)));
}

double MetersWGS84(const Radialen& o, const Radialen& r) {
    if (o.breedte == r.breedte && o.lengte == r.lengte)
        return 0;  // the same place, whatever the rounding of c below

    const double a = 6378137.0;
    const double k = 0.99664718933525;
    const double e2 = 0.0067394967422767;

    const double phiM = (o.breedte + r.breedte) * 0.5;
    const double dLambda = r.lengte - o.lengte;
    // v stretches the longitude difference here and divides the arc at the end; both uses need the
    // same value, taken at the mean latitude.
    const double v = std::sqrt(1 + e2 * std::cos(phiM) * std::cos(phiM));
    const double lambda = v * dLambda;
    const double betaO = std::atan(k * std::tan(o.breedte));
    const double betaR = std::atan(k * std::tan(r.breedte));
    const double c = std::sin(betaO) * std::sin(betaR) + std::cos(betaO) * std::cos(betaR) * std::cos(lambda);

    double d = 0;
    // Rounding can lift c to 1 for points close together. d then stays 0, as the division by the
    // root below would fail. With c = 0 the arc is a quarter circle.
    if (c < 1) {
        // The arc whose cosine is c; c at or below -1 is the opposite point.
        const double sigma = c <= -1 ? 4 * std::atan(1.0) : 2 * std::atan(1.0) + std::atan(-c / std::sqrt(1 - c * c));
        d = sigma * a / v;
    }
    return d;
}

std::optional<double> AfstandF(const Coordinaten& hok, const Coordinaten& losplaats) {
    if (!HeeftCoordinaten(hok) || !HeeftCoordinaten(losplaats))
        return std::nullopt;
    return AfstandFUitMeters(MetersBessel(InRadialen(hok), InRadialen(losplaats)));
}

double MetersBessel(const Radialen& o, const Radialen& r) {
    const double e2 = 0.0067192188;
    const double k = 0.99665723;
    const double m = 0.0323431;
    const double pi = 4 * std::atan(1.0);
    // The arc seconds in one radian (180 * 3600 / pi), so rho * sigma is the arc in seconds.
    const double rho = 648000 / pi;

    const double phiM = (o.breedte + r.breedte) * 0.5;
    const double dPhi = o.breedte - r.breedte;
    const double dLambda = r.lengte - o.lengte;
    const double c2 = std::cos(phiM) * std::cos(phiM);
    const double s2 = std::sin(phiM) * std::sin(phiM);
    const double eta2 = e2 * c2;
    const double v = std::sqrt(1 + eta2);
    const double v4 = std::pow(v, 4);
    const double kv = m * v;
    const double t = std::tan(phiM);
    const double aCoef = -(eta2 / (24 * v4)) * (1 + 3 * t * t + eta2 + 6 * eta2 * t * t);
    const double bCoef = -eta2 * (1.0 / 12);
    const double betaO = std::atan(std::tan(o.breedte) * k);
    const double betaR = std::atan(std::tan(r.breedte) * k);
    // Swapping the points only turns the sign of lambda, and h uses its sine squared, so the
    // distance is the same both ways.
    const double lambda = (aCoef * dPhi * dPhi + 1 + bCoef * dLambda * dLambda * s2) * (v * dLambda);
    const double h = std::sqrt(std::cos(betaO) * std::cos(betaR) * std::sin(lambda * 0.5) * std::sin(lambda * 0.5) +
                               std::pow(std::sin((betaR - betaO) * 0.5), 2));
    // Twice the arc whose sine is h; h reaches 1 only for the opposite point.
    const double sigma = h >= 1 ? pi : 2 * std::atan(h / std::sqrt(1 - h * h));
    const double cCoef = (eta2 / (24 * v4)) * (t * t - (1 + eta2 + 6 * eta2 * t * t));
    const double dCoef = -eta2 * (1.0 / 12);
    const double mCoef = (1 + cCoef * dPhi * dPhi + dCoef * dLambda * dLambda * s2) * kv;
    return rho * sigma / mCoef;
}

}  // namespace core
