/*
 * Places and paints the boxes of an on-screen family tree. A table of design coordinates is
 * multiplied by one scale to give the rectangles, and each box is painted from the back forwards:
 * connectors, shadow, frame, then text. Shadow and text offsets are fixed pixels and do not follow
 * the scale.
 */
#include "pedigree/SchermTekening.h"

#include "platform/print/Canvas.h"

namespace pedigree {

const QColor kGeldGroen(192, 220, 192);

namespace {

struct Plaats {
    int x, y;
};
// Design places of the 31 boxes (index = position).
const Plaats kPlaats[kSchermPosities] = {
    {0, 0},     {10, 203},  {98, 81},   {98, 325},  {271, 20},  {271, 142}, {271, 264}, {271, 386},
    {444, 10},  {444, 71},  {444, 132}, {444, 193}, {444, 254}, {444, 315}, {444, 376}, {444, 437},
    {617, 10},  {617, 32},  {617, 71},  {617, 93},  {617, 132}, {617, 154}, {617, 193}, {617, 215},
    {617, 254}, {617, 276}, {617, 315}, {617, 337}, {617, 376}, {617, 398}, {617, 437}, {617, 459}};

}  // namespace

int SchermOntwerpHoogte(int positie) { return positie <= 7 ? 80 : (positie <= 15 ? 40 : 20); }

// At scale 0.5 position 2 gets left 49, top 40 (from 40.5), right 49 + 78 and bottom 40 + 40.
// These are corner points that QRect counts as inside, so its width() is 79.
std::array<QRect, kSchermPosities> SchermVakken(double schaal) {
    std::array<QRect, kSchermPosities> vakken{};
    for (int p = 1; p < kSchermPosities; ++p) {
        const int l = int(kPlaats[p].x * schaal), t = int(kPlaats[p].y * schaal);
        vakken[size_t(p)] =
            QRect(QPoint(l, t), QPoint(l + int(157 * schaal), t + int(SchermOntwerpHoogte(p) * schaal)));
    }
    return vakken;
}

void TekenSchermVerbindingen(print::Canvas& c, double s, int x, int y, int h, int generatie) {
    c.SetPen({Qt::black, 1});
    auto lijn = [&c](double x1, double y1, double x2, double y2) { c.Line(int(x1), int(y1), int(x2), int(y2)); };
    if (generatie == 1) {
        // The subject's lines leave from its top and bottom edges, since its parents stand above
        // and below and overlap it in x.
        const double mx = x + 75 * s;
        lijn(mx, y, mx, y - 80 * s);
        lijn(mx, y - 80 * s, mx + 15 * s, y - 80 * s);
        lijn(mx, y + h, mx, y + h + 80 * s);
        lijn(mx, y + h + 80 * s, mx + 15 * s, y + h + 80 * s);
    } else if (generatie >= 2 && generatie <= 4) {
        // Indexed by generation - 2. For position 2 at scale 1 the middle is 81 + 40 = 121, so the
        // father's line runs at 61 and the mother's at 191, inside the boxes at 20 and 142.
        const double stijg[] = {60, 30, 10}, daal[] = {70, 35, 12};
        // The two stretches of 11 reach x 277 from position 2, slightly past the parents' left
        // edge at 271; a parent box painted later covers that end.
        const double bx = x + 157 * s + 11 * s, by = y + h / 2;
        lijn(x + 157 * s, by, bx, by);
        const double op = by - stijg[generatie - 2] * s, neer = by + daal[generatie - 2] * s;
        lijn(bx, by, bx, op);
        lijn(bx, op, bx + 11 * s, op);
        lijn(bx, by, bx, neer);
        lijn(bx, neer, bx + 11 * s, neer);
    }
}

void TekenSchermVak(print::Canvas& c, double s, int links, int boven, int ontwerpHoogte, int generatie,
                    bool gevonden, const VakTekst& tekst, const QString& printFont) {
    const int h = int(ontwerpHoogte * s), w = int(157 * s);
    TekenSchermVerbindingen(c, s, links, boven, h, generatie);
    c.SetBrush({Qt::black, true});
    // Painted before the frame, which then covers all but a strip at the right and bottom.
    c.FillRect(links + 5, boven + 5, links + 5 + w + 1, boven + 5 + h + 1);
    c.SetPen({Qt::black, 1});
    c.SetBrush({gevonden ? QColor(Qt::white) : kGeldGroen, true});
    c.Rectangle(links, boven, links + w + 1, boven + h + 1);

    c.SetFont({printFont, 11, print::fsBold, gevonden ? QColor(Qt::red) : QColor(Qt::black)});
    // Without a found bird only the ring can be shown, and nothing if that is empty too.
    if (!gevonden) {
        if (!tekst.ring.isEmpty()) c.TextOut(links + 4, boven + 3, tekst.ring);
        return;
    }
    c.TextOut(links + 3, boven + 3, tekst.ring);
    c.SetFont({printFont, 11, print::fsNone, Qt::blue});
    // A box of design height 20 has room for the ring only, 40 adds the first line, and 80 adds
    // the second line and the colour.
    if (ontwerpHoogte > 20) c.TextOut(links + 3, boven + 22, tekst.regelA);
    if (ontwerpHoogte > 40) {
        c.TextOut(links + 3, boven + 38, tekst.regelB);
        c.TextOut(links + 3, boven + 54, tekst.kleur);
    }
}

}  // namespace pedigree
