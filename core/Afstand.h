#pragma once

#include <QString>
#include <optional>

// The distance from a release point to the loft, in kilometres, by the two
// formulas the editions use. The edition chooses the formula; an edition
// without one leaves the distance blank.
namespace core {

// The edit mask of a stored coordinate: seven digits shown as degrees,
// minutes, seconds and tenths ("51:30:00,0"), stored without separators.
inline constexpr char kCoordinaatMasker[] = "99\\:99\\:99\\,9;0;_";

// A position as the tables keep it: latitude and longitude each as seven
// digits ddmmsst with a sign character ("-" for south or west; any other
// character counts as north or east).
struct Coordinaten {
    QString yBreedte;
    QString yPosNeg;
    QString xLengte;
    QString xPosNeg;
};

// False when the latitude or the longitude is blank: such a place has no
// position and so no distance to anything.
bool HeeftCoordinaten(const Coordinaten& plaats);

// Reduced latitudes on the WGS 84 ellipsoid: the distance in metres rounded
// half up to six decimals, in kilometres. Nothing when the loft or the
// release point has no coordinates.
std::optional<double> AfstandW(const Coordinaten& hok, const Coordinaten& losplaats);

// Series formula on the Bessel ellipsoid: (metres + 0.5), in kilometres cut
// to six decimals. Nothing when the loft or the release point has no
// coordinates.
std::optional<double> AfstandF(const Coordinaten& hok, const Coordinaten& losplaats);

// A position in radians, north and east positive.
struct Radialen {
    double breedte;
    double lengte;
};

// The exact distances in metres of the two formulas, from radians. The
// arguments of square roots and arc functions are limited to their domain,
// so nearly identical or opposite points give 0 or half the globe, never
// NaN. Both formulas are symmetric in their two points.
double MetersWGS84(const Radialen& a, const Radialen& b);
double MetersBessel(const Radialen& a, const Radialen& b);

// The last step of each formula: from the exact distance in metres to the
// value shown in kilometres.
double AfstandWUitMeters(double meters);
double AfstandFUitMeters(double meters);

}  // namespace core
