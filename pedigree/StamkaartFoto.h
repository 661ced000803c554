#pragma once

// Photos on a printed pedigree: a picture file fitted into an area with its
// proportions kept.

#include <QRect>
#include <QSize>
#include <QString>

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

}  // namespace pedigree
