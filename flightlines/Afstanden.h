#pragma once

// The distance of a flight line by the edition's formula, as a whole
// number: kilometres (miles in the English edition) on the WGS84
// ellipsoid, whole kilometres rounded down by the Bessel series formula
// (French edition), or the straight grid distance (grid editions).

#include <QString>

#include "flightlines/Editie.h"

namespace flightlines {

// Grid positions as decimal texts (units of 10 m); each is read as a
// number and cut toward zero; an unreadable text counts as 0.
int AfstandRaster(const QString& losX, const QString& losY, const QString& plaatsX, const QString& plaatsY);

// Signed angle texts (8 characters, see DmsToRadians). Throws
// db::ConversionError for an unreadable angle.
int AfstandWGS84(const QString& losLengte, const QString& losBreedte, const QString& plaatsLengte,
                 const QString& plaatsBreedte, bool inMijlen = false);
int AfstandBessel(const QString& losLengte, const QString& losBreedte, const QString& plaatsLengte,
                  const QString& plaatsBreedte);

// The last steps of the two ellipsoid formulas, from metres.
int KilometersWGS84(double meters);
int MijlenWGS84(double meters);
int KilometersBessel(double meters);

}  // namespace flightlines
