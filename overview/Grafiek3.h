#pragma once

// The results graph of a pigeon: all its results at one level on a time
// axis from mid-March to the end of September, one band per year, one bar
// per flight whose height and colour give the prize class, and a line of
// counts per year. Drawn in page units (196 x 290) into a 754 x 1083 pixel
// area at the top left of the canvas, whatever the canvas's size.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "overview/Klassen.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace overview {

struct GrafiekRij {
    QDate datum;
    QString code;
    float percentage = 0;  // 100 - place x 100 / birds; 0 without a prize
    QString losplaats;
    QString wind;
};

struct DuifGrafiek {
    QString duifRegel;     // land, ring text and name of the bird
    QString niveauNaam;
    QStringList eigenaar;  // name, address, postcode and place
    QStringList jaren;     // one entry per run of results of one year, in results order
    std::vector<GrafiekRij> rijen;
};

// The owner block of the charts: the name, the address, and the postcode
// and place with two blanks between them (`eigenaar` may be closed or empty).
QStringList EigenaarBlok(db::Dataset& eigenaar, const QString& naam);

// The results of the bird on the current row of `duiven` at the level: its
// rows of `prest` (walked with a cursor of its own, in prest's index order),
// each flight looked up in `vluchten`. A result whose flight had no birds
// at the level is left out, but its year is listed. A level outside 1..16
// is refused with an OverzichtFout.
DuifGrafiek VulGrafiek(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, int niveau);

// One band of the season chart and of the graph with its top at `boven`
// units: the frame, the base line 10 units down and a bar per result of
// the window of days 75 to 273, by class. Gives the counts per class of
// every row, drawn or not.
std::array<int, 7> SeizoenBand(print::Canvas& c, const Schaal& s, double boven, const std::vector<GrafiekRij>& rijen);

// Draws the graph into a breedte x hoogte pixel area (754 x 1083 on a
// picture, the page on a printer); the month lines use the day numbers of
// `huidigJaar`. Leaves the canvas with a white brush, a black pen of width
// 1 and Courier New 9.
void TekenGrafiek(print::Canvas& c, const DuifGrafiek& g, int huidigJaar, int breedte = 754, int hoogte = 1083);

}  // namespace overview
