#pragma once

// The results report per flight: the results of the flight the flights
// table stands on, by ring (the flight's results) or by placing (the placing
// table the results-per-flight window built), at one level with every figure
// and a prize count, or with the prizes of four or eight levels side by
// side; printed through the table-page printer or as the lines of a text
// file.

#include <QString>
#include <QStringList>

#include "reports/PrestatieLijst.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace reports {

// The flight's distance as the heading prints it: the plain number, or in
// the English edition miles and yards ("123:0456").
QString VluchtAfstandTekst(db::Dataset& vlucht, Edition editie);

// "Aantal prijzen: P (R Duiven)   Prijspercentage: X", the percentage with
// at most four digits (one third gives 33,33; 30 gives 30).
QString PerVluchtTotaalRegel(int prijzen, int rijen);

// Lays out the page for the chosen layout (only one, four or eight levels)
// and prints the rows, or fills `regels`: by placing the rows of the placing
// table `rijen` (walked with its data controls still, left on its first
// row); by ring the results of the flight `vlucht` stands on in the order
// of `rijen` (the flight's results; read through a cursor of their own, so
// `rijen` does not move). afstandTekst is the distance of the heading.
void PrestatiesPerVlucht(const LijstKeuze& keuze, bool opKlassering, db::Dataset& vlucht, db::Dataset& rijen,
                         const QString& afstandTekst, QStringList* regels, print::Canvas* canvas = nullptr);

}  // namespace reports
