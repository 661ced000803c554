/*
 * Draws one page of arrival rows: a heading with ruled lines and column titles, then the rows in
 * two blocks side by side. Positions are given on a grid of 196 by 290 units, which a helper
 * scales to the canvas, so the layout follows the page size. The heading must be drawn first,
 * because the rows are printed in the font it leaves set.
 */
#include "flights/SchAankPrint.h"

#include "platform/print/Canvas.h"

namespace flights {

namespace {

class Raster {
public:
    // The scale is fixed here from the page size, and the canvas is held by reference, so it must
    // outlive this object.
    explicit Raster(print::Canvas& c) : c_(c), xu_(c.PageWidth() / 196.0), yu_(c.PageHeight() / 290.0) {}
    int X(double x) const { return static_cast<int>(x * xu_); }
    int Y(double y) const { return static_cast<int>(y * yu_); }
    void Tekst(double x, double y, const QString& t) { c_.TextOut(X(x), Y(y), t); }
    void Lijn(double x1, double y1, double x2, double y2) { c_.Line(X(x1), Y(y1), X(x2), Y(y2)); }

private:
    print::Canvas& c_;
    double xu_, yu_;
};

// The 53rd row of a block lies at 44 + 4.25 x 53 = 269.25, just above the closing line at 275.
constexpr int kRijenPerBlok = 53;
constexpr double kSnelheidKol[] = {1, 101};
constexpr double kTijdKol[] = {17, 117};
constexpr double kDagKol[] = {36, 136};

void PrintKop(print::Canvas& c, Raster& r, const AankomstKop& kop) {
    c.SetFont({QStringLiteral("Arial"), 18, print::fsBold});
    r.Tekst(57, 6, QStringLiteral("Schatting aankomsttijd"));
    c.SetFont({kop.printFont, 12, print::fsBold});
    r.Tekst(2, 17, kop.eigenaar);
    r.Tekst(2, 23, kop.plaats);
    r.Tekst(2, 29, kop.lossing);
    for (double y : {38.0, 47.0, 275.0}) r.Lijn(0, y, 196, y);
    for (double x : {17.0, 36.0, 98.0, 99.0, 117.0, 136.0}) r.Lijn(x, 38, x, 275);
    c.SetFont({kop.printFont, 9, print::fsBold});
    for (int b = 0; b < 2; ++b) {
        r.Tekst(kSnelheidKol[b] + 1, 41, kop.engels ? QStringLiteral("Y/Min") : QStringLiteral("M/Min"));
        r.Tekst(kTijdKol[b] + 1, 41, QStringLiteral("Tijd"));
        r.Tekst(kDagKol[b] + 2, 41, QStringLiteral("Dag"));
    }
    c.SetFontStyle(print::fsNone);
}

}  // namespace

void PrintAankomsten(print::Canvas& canvas, const AankomstKop& kop, const std::vector<AankomstRij>& rijen) {
    Raster r(canvas);
    PrintKop(canvas, r, kop);
    // Rows past 106 are left off; the 73 metric and 81 yards rows both fit.
    const int aantal = std::min<int>(static_cast<int>(rijen.size()), 2 * kRijenPerBlok);
    for (int i = 0; i < aantal; ++i) {
        // Index 53 opens the second block, back at height 48.25.
        const int b = i / kRijenPerBlok;
        const double y = 44 + 4.25 * (i % kRijenPerBlok + 1);
        r.Tekst(kSnelheidKol[b] + 3, y, QString::number(rijen[i].snelheid));
        r.Tekst(kTijdKol[b] + 2, y, AankomstTijdTekst(rijen[i].tijd));
        r.Tekst(kDagKol[b] + 4, y, QString::number(rijen[i].dag));
    }
}

}  // namespace flights
