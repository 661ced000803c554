#pragma once

// Photos on a printed pedigree: a picture file fitted into an area with its
// proportions kept.

#include <QRect>
#include <QSize>
#include <QString>

#include "pedigree/StamkaartLayout.h"

namespace print {
class Canvas;
}

namespace pedigree {

// Only ".BMP" and ".JPG" files (any letter case) are drawn.
bool IsStamkaartFoto(const QString& pad);

// The drawn rectangle of a picture of size foto in the area (pixels): a
// relatively taller picture takes the area's height and is centred across,
// any other its width and is centred down.
QRect PasFoto(QSize foto, double hoogte, double breedte, double boven, double links);

// Draws the picture file into the area; nothing for an empty name, a file
// that is missing, of another kind or cannot be read. False when nothing
// was drawn.
bool TekenFoto(print::Canvas& c, const QString& pad, double hoogte, double breedte, double boven, double links);

// Where a photo slot of the print options goes on the page: the drawn
// photo and the start of the name line under it (pixels).
struct FotoVakPlaats {
    QRect foto;
    QPoint naam;
    bool metNaam = true;   // the vertical layout prints no name
};
FotoVakPlaats PlaatsFotoVak(int slot, StamLayout l, bool drieFotos, QSize beeld, const StamMaat& m,
                            double corPercX, double corPercY);

// The name cut from its end until it fits the width in the canvas's font.
QString PasNaam(print::Canvas& c, const QString& naam, int breedte);

}  // namespace pedigree
