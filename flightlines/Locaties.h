#pragma once

// The rows of the release-point and place tables as the flight lines use
// them: the grid position and the signed angles of the current row (by the
// edition's way of storing positions), the name search of the choosers,
// and the sign toggle of the edit dialogs.

#include <QString>

#include "flightlines/Editie.h"

namespace db {
class Dataset;
}

namespace flightlines {

// A position as the analysis keeps it: grid X and Y (decimal texts) and
// the signed longitude and latitude texts (8 characters) for the distance.
struct Positie {
    QString x, y, lengte, breedte;
    bool Gezet() const { return !x.isEmpty() && !y.isEmpty(); }
    void Wis() { *this = {}; }
};

// The current row's position: grid X and Y converted from longitude and
// latitude in the longitude/latitude editions, the stored XCoord and YCoord
// in the grid editions; the signed angles in every edition.
Positie PositieVanRij(db::Dataset& ds, VlEditie editie);

// Narrows the table to the names that begin with the typed text (without
// regard to case); the text is a plain value, never part of a condition.
// Goes to the first row.
void ZoekOpNaam(db::Dataset& ds, const QString& naamVeld, const QString& tekst);

// Flips the sign field between "-" and empty, putting a browsed row into
// edit state first.
void WisselTeken(db::Dataset& ds, const QString& tekenVeld);

}  // namespace flightlines
