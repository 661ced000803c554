#pragma once

// The country edition of the flight-line program, fixed at start from the
// marker files of the current folder, and what it decides: how positions
// are stored, the grid constants, the distance formula and its unit.

#include <QString>

#include "core/EditieMarkers.h"

namespace flightlines {

// HU/PL is one edition for both markers. Geen: no marker found.
enum class VlEditie { Geen, NL, EN, BE, FR, DE, SP, HUPL, SK };

// The first marker in the order "NLD.9", "ENG.9", "BLG.9", "FR.9", "DEU.9",
// "SP.9", "HNG.9", "POL.9", "SK.9".
VlEditie KiesEditie(const core::EditieMarkers& markers);
VlEditie KiesEditie(const QString& folder);

// Longitude/latitude editions store angles and convert them to the grid;
// the Spanish and Slovak editions store grid X and Y.
bool IsLengteBreedteEditie(VlEditie editie);

enum class Formule { WGS84, Bessel, Raster };
Formule AfstandFormule(VlEditie editie);

// 238 (Central European) for HU/PL and SK, else 1 (the default set).
int Tekenset(VlEditie editie);

}  // namespace flightlines
