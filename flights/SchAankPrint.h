#pragma once

// The printed arrival table: one portrait page with a header and two blocks
// of speed, time and day columns.

#include <QString>

#include <vector>

#include "flights/SchAank.h"

namespace print {
class Canvas;
}

namespace flights {

struct AankomstKop {
    QString eigenaar;      // name, address, post code, town
    QString plaats;        // release point and its position, or the distance in miles and yards
    QString lossing;       // release time, day and distance
    QString printFont;     // the user's print font
    bool engels = false;   // yards per minute
};

// Draws the page on a canvas whose document has begun.
void PrintAankomsten(print::Canvas& canvas, const AankomstKop& kop, const std::vector<AankomstRij>& rijen);

}  // namespace flights
