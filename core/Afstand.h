#pragma once

#include <QString>
#include <optional>

// The distance from a release point to the loft, in kilometres, by the two
// formulas the editions use. The edition chooses the formula; an edition
// without one leaves the distance blank.
namespace core {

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

// The last step of each formula: from the exact distance in metres to the
// value shown in kilometres.
double AfstandWUitMeters(double meters);
double AfstandFUitMeters(double meters);

}  // namespace core
