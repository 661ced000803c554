#pragma once

// The seven prize classes of the year overview and their legend colours,
// the one source of those colours for the charts, the results graph and
// the reports that draw them; and the drawing helpers the charts share.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace print {
class Canvas;
struct Font;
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
// The season axis of the season chart and the results graph: the line
// from x 81 to 181 at y 45 with its end ticks, dotted lines at the first of
// April to September of `jaar` from y 43 down to `onder`, the month labels
// at y 41 and the header of the tally at x 10.
void SeizoenAs(print::Canvas& c, const Schaal& s, int jaar, double onder);

// The page head of the charts and the graph: three lines centred on x 96
// at y 5, 12 and 19 in the heading font, the page text at (170, 5), and the
// owner block at x 5 from y 5 every 5 units. Leaves the text font set.
void KopTekst(print::Canvas& c, const Schaal& s, const QString& titel, const QString& blad, const QString& regel2,
              const QString& regel3, const QStringList& eigenaar);

// The legend at the top: per class a 4 x 4 box at x 10 + 25 k and its label beside it.
void Legenda(print::Canvas& c, const Schaal& s, double boven);

// The fonts of the charts: "Arial" 14 bold for headings, "Courier New" 9 for the rest.
print::Font KopLetter();
print::Font TekstLetter();

// The tally of a bird or flight: "n/prized(c0-..-c4)" with each number padded to `breedte`.
QString Telling(const std::array<int, 7>& aantallen, int breedte);

}  // namespace overview
