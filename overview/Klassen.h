#pragma once

// The seven prize classes of the year overview and their legend colours,
// the one source of those colours for the charts, the results graph and
// the reports that draw them; and the drawing helpers the charts share.

#include <QColor>
#include <QString>
#include <array>

namespace print {
class Canvas;
}

namespace overview {

// The classes by placing percentage p (100 - place x 100 / birds, 0
// without a prize): 0 for p >= 99 (1:100), 1 for 95, 2 for 90, 3 for 80,
// 4 for 75, 5 for 66 (1:3), 6 missed.
int Klasse(double p);
// "=1:100" .. "=1:3", "=Gemist".
QString KlasseLabel(int klasse);
// The legend colours: 1:100 dark green .. missed red.
const std::array<QColor, 7>& KlasseKleuren();

// Drawing in page units: a point (x, y) is the pixel (trunc(x * sx), trunc(y * sy)).
struct Schaal {
    float x = 1, y = 1;
    int X(double units) const { return int(units * x); }
    int Y(double units) const { return int(units * y); }
};

// A text cut to maxLengte characters, its top at pixel y and its middle at pixel xMidden.
void TekstGecentreerd(print::Canvas& c, const QString& tekst, int maxLengte, double y, double xMidden);
// A dotted line in page units (short dashes one pen width long).
void Stippellijn(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2);
// A box in page units, outlined with the pen and filled with the colour;
// the brush is white again afterwards.
void Blok(print::Canvas& c, const Schaal& s, double x1, double y1, double x2, double y2, const QColor& kleur);
// The tally of a bird or flight: "n/prized(c0-..-c4)" with each number padded to `breedte`.
QString Telling(const std::array<int, 7>& aantallen, int breedte);

}  // namespace overview
