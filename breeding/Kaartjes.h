#pragma once

// Pair cards for the breeding boxes: per pair of a year within a range of
// boxes a card with box and number, pairing date, breed, the parents and a
// row per breeding round; small or large, three cards to a portrait page,
// drawn straight on the canvas in page units (x: width / 196, y: height / 290).

#include <QString>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace breeding {

struct KaartKeuze {
    int jaar = 0;
    QString start, eind;  // boxes, compared in lower case
    bool groot = false;
};

// Draws the cards on a canvas whose document has begun (new pages as
// needed). Rounds 1 to 5 fit a card; later rounds are left off so that
// nothing is drawn over the next card. zoekKoppel is reopened unfiltered;
// kweek is a cursor on "Kweek.db" without master. Returns the cards drawn.
int PrintKaartjes(print::Canvas& canvas, db::Dataset& zoekKoppel, db::Dataset& kweek, db::Dataset& duifCtr,
                  const KaartKeuze& keuze);

}  // namespace breeding
