#pragma once

// The list of birds present in a breeding year: the cocks and hens of that
// year's pairs with the box of their pair, and every bird with a loft with
// its loft, one line per bird, saved as text.

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Dataset;
}

namespace lists {

// One line of a bird, 46 characters: Land (5), a blank, DuifOrgan (6),
// DuifJaar (4), "-", DuifRing (7), two blanks and Locatie (20), each cut to
// its width or filled with blanks on the right; a Locatie of more than 20
// runs on whole, so that no box of the bird is lost.
QString AanwezigRegel(const QString& land, const QString& organ, const QString& jaar, const QString& ring,
                      const QString& locatie);

// Makes the work table of `dfSel2` ("~DfSel2.DB") anew and fills it in one
// transaction from the pairs of `koppels` of the breeding year and the birds
// of `duiven` that have a loft (neither cursor is moved); gives the lines
// of the text: the four heading lines and a line per row in key order.
// Nothing (and nothing made) when the year is not four digits.
std::optional<QStringList> MaakAanwezigeDuiven(const QString& kweekJaar, db::Dataset& koppels, db::Dataset& duiven,
                                               db::Dataset& dfSel2);

}  // namespace lists
