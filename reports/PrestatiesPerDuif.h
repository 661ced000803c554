#pragma once

// The results report per pigeon: the results of the bird the pigeon table
// stands on, as the results view yields them (its filter holds), at one
// level with every figure and a totals line, at four or eight levels side by
// side, or at every level the bird competed at; printed through the
// table-page printer or as the lines of a text file.

#include <QStringList>

#include "reports/PrestatieLijst.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace reports {

// What the one-level and all-levels layouts count.
struct PerDuifTotalen {
    int prijzen = 0;
    int vluchten = 0;
    float km = 0;       // the distances of the prized results
    float punten = 0;   // one level: the points
    float extra = 0;    // one level: the last column (coefficient or performance points)
    int mijlen = 0;     // English edition: the prized distances as miles and yards
    int yards = 0;

    // A counted flight: a prize when the place is above 0.
    void Tel(int prijs, double afstand, Edition editie);
};

// The totals line of the one-level layout (een) or of the all-levels one.
QString PerDuifTotaalRegel(const PerDuifTotalen& t, bool een, Edition editie);

// Lays out the page for the chosen layout, walks the results (`prestaties`,
// the results view of the bird `duif` stands on, with its data controls
// still and left on its first row) and prints them, or fills `regels`. The
// page goes to `canvas`, or to the program's printer when it is null.
// Refuses a level choice as ControleerNiveaus does, before anything else.
void PrestatiesPerDuif(const LijstKeuze& keuze, db::Dataset& duif, db::Dataset& prestaties, QStringList* regels,
                       print::Canvas* canvas = nullptr);

}  // namespace reports
