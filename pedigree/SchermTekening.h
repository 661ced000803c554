#pragma once

// The tree picture of the pedigree screen: 31 boxes of 157 design pixels
// wide in a fixed picture of 788 x 497, each with its shadow, its frame
// (white for a bird that was found, money green otherwise), its connectors
// to its parents' boxes and its texts: the ring line in bold (red for a
// found bird), then in blue the two content lines and the colour where the
// box is high enough. Everything is scaled by the picture's width / 788.

#include <QColor>
#include <QRect>
#include <QString>

#include <array>

#include "pedigree/Stamboom.h"
#include "pedigree/VakInhoud.h"

namespace print {
class Canvas;
}

namespace pedigree {

constexpr int kSchermOntwerpBreedte = 788;
constexpr int kSchermOntwerpHoogte = 497;
// The picture's background and the colour of a box without a found bird.
extern const QColor kGeldGroen;

// The design height of a box: 80 for positions 1 to 7, 40 for 8 to 15, 20 further.
int SchermOntwerpHoogte(int positie);
// The rectangle of each box at the scale (index = position, 0 unused):
// left and top truncated from the design place, width and height likewise.
std::array<QRect, kSchermPosities> SchermVakken(double schaal);

// The connectors of a box (x, y its top-left pixel, h its height in pixels)
// of generation 1 to 4 to its parents' boxes; generation 5 has none.
void TekenSchermVerbindingen(print::Canvas& c, double schaal, int x, int y, int h, int generatie);

// One box: connectors, shadow 5 pixels down and right, frame, texts. The
// texts are in the print font, 11 pixels high on a picture of 72 dots per inch.
void TekenSchermVak(print::Canvas& c, double schaal, int links, int boven, int ontwerpHoogte, int generatie,
                    bool gevonden, const VakTekst& tekst, const QString& printFont);

}  // namespace pedigree
