#pragma once

// Where the boxes, connectors and footer of a printed pedigree go, for each
// of the page layouts, on the portrait grid of 196 x 290 mm. Positions
// follow the pedigree numbering: 1 the subject, 2p the father of p, 2p + 1
// the mother.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

namespace print {
class Canvas;
}

namespace pedigree {

enum class StamLayout { Geen, HalfBlad, Verticaal, Gen4, Gen3, Gen4Extra, Gen5, Gen6, Gen7 };

// The place of one box in grid millimetres, before the margins.
struct VakPlaats {
    bool heeft = false;   // false: the position is looked up but not drawn
    double x = 0, y = 0, hoogte = 0;
};

struct VoetregelPlaats {
    double y = 0, rechts = 0;
};

// The page choices of the print options that a whole page reads.
struct StamkaartKeuzes {
    StamLayout layout = StamLayout::Gen4;
    int uitlijningKop = 0;       // 0 at 50 mm, 1 right-aligned
    int kleurInstelling = 0;     // 2: inbreeding lines
    QColor kopKleur = Qt::black, standaardKleur = Qt::black;
    bool datumAfdrukken = false;
    bool legeVakken = false;
    bool fotoKader = false;      // photo slot 1 has a file
    bool drieFotos = false;      // half page with 3 photos
    QString fotoBestand[3], fotoNaam[3];   // the photo slots: resolved path and printed name
    bool halfBladNotities = false;   // half page with the subject's notes below
    bool notitiesAlleDuiven = false; // a notes page after the pedigree page
    QColor naamEigenaarKleur = Qt::black;
};

// Positions 1 .. N - 1 are looked up (16, 32, 64 or 128).
int AantalPosities(StamLayout l);
double BreedteMm(StamLayout l);
double SchaduwOffsetMm(StamLayout l);
VakPlaats Plaats(StamLayout l, int positie);
// Not drawn for StamLayout::Geen (heeft of the result is then irrelevant; rechts 0).
VoetregelPlaats Voetregel(StamLayout l);
int GeneratieVan(int positie);

// Scale and margins in device pixels.
struct StamMaat {
    double px = 1, py = 1;
    double margeLinksPx = 0, margeBovenPx = 0;
};

// The connector lines from a box to its parents' boxes. links, boven and
// hoogte are the box's left, top (margins included) and height in pixels.
// The father's lines are drawn when vader is true, the mother's when
// moeder is true. The vertical layout has labels instead and gets nothing
// here.
void TekenVerbindingen(print::Canvas& c, StamLayout l, const StamMaat& m, double links, double boven,
                       int hoogte, int generatie, bool vader, bool moeder);

// The footer line: Courier New italic of the given size, black, its right
// end at the given right edge (grid mm); the margins are not applied.
void TekenVoetregel(print::Canvas& c, const StamMaat& m, int grootte, double yMm, double rechtsMm,
                    const QString& tekst);

// The footer text: the notice, then the owner's name without trailing
// blanks; with a date, the date and three blanks go in front.
QString VoetregelTekst(const QString& eigenaar, const QString& datum);

// The vertical layout's page frame (margins added); the double frame around
// photo 1 only when that slot has a file.
void TekenVerticaalKader(print::Canvas& c, const StamMaat& m, bool fotoKader);

// The vertical layout's labels above the box of `positie` (x, y its left
// and top in pixels, margins included), in the canvas's font, regular, size
// 9, in `kleur`; labels are the ten label texts. Leaves the font colour black.
void TekenVerticaalLabels(print::Canvas& c, const StamMaat& m, int positie, double x, double y,
                          const QStringList& labels, const QColor& kleur);

// The heading text of heading item `item` and the label language it
// chooses (-1: the labels stay as they are). `naam` is the bird's name,
// `editiePL` the Polish edition.
struct KopKeuze {
    QString tekst;
    int taal = -1;
};
KopKeuze KopTekst(int item, const QString& naam, bool editiePL);

// The heading line in the canvas's font and the heading colour: alignment
// item 0 starts it at 50 mm (with the left margin); item 1 puts its right
// end at 195 mm (193 mm in the vertical layout) without margin. y is 1 mm
// (8 mm in the vertical layout) plus the top margin.
void TekenKopregel(print::Canvas& c, const StamMaat& m, StamLayout l, int uitlijning, const QString& tekst,
                   const QColor& kleur);

// The pro-forma young bird's heading line.
QString ProFormaKopregel();

// The label language chosen by the edition marker files in the current
// folder, -1 when none is there.
int LabelTaalUitMarker();

// The layout's boxes in device pixels before the margins (truncated), in
// the order of the positions; for each position 1 .. N - 1 `vak` is called
// when the layout has a box for it, and `voet` after every position.
void LoopPosities(StamLayout l, const StamMaat& m, const std::function<void(int positie, int x, int y, int h)>& vak,
                  const std::function<void()>& voet);

}  // namespace pedigree
