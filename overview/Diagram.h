#pragma once

// The three charts of the year overview, paged on portrait pages of 196 x
// 290 units: the square chart (per bird one square per result, best class
// first), the season chart (per bird a time line from April to September
// with one bar per result) and the flight chart (per chosen flight one bar
// split into the shares of the classes). One drawing serves the preview
// picture, the printer and the PDF file.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "overview/Grafiek3.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace overview {

enum class DiagramSoort { Vierkant, Seizoen, Vlucht };

struct DiagramRegel {
    QString tekst;                  // the first part of the tally text
    std::vector<GrafiekRij> rijen;  // the results of the line, by date
};

struct Diagram {
    DiagramSoort soort = DiagramSoort::Vierkant;
    QString jaar;
    QString niveauNaam;
    QStringList eigenaar;           // name, address, postcode and place
    std::vector<DiagramRegel> regels;

    int RegelsPerBlad() const;
    int AantalBladen() const;
};

// The lines of a chart: per row of tmpLst in its current order (square and
// season chart), or per flight marked in tmpVlu (flight chart), each with
// its rows of grafiek: a bird's by its ring text, a flight's by its code and
// date. tmpLst stays on its first row.
Diagram MaakDiagram(DiagramSoort soort, db::Dataset& tmpLst, db::Dataset& tmpVlu, db::Dataset& grafiek);

// Draws page `blad` (1-based) of the chart on the canvas, whose page is
// `breedte` x `hoogte` pixels.
void TekenDiagramBlad(print::Canvas& c, const Diagram& d, int blad, int breedte, int hoogte);

// Prints every page of the chart, portrait, on the program's printer in
// one job titled "Veldrinax".
void DrukDiagram(const Diagram& d);

}  // namespace overview
