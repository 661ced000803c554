#pragma once

// The work of the pigeon search that is not its window: the text search
// that marks birds in the pigeon file, and the print list that its mode 9
// fills.

#include <QString>

#include "pigeons/Bijgewerkt.h"

namespace db {
class Dataset;
}

namespace pigeons {

// The mark of a bird found by the last text search, in `Selectie`.
inline constexpr const char* kSelectieVeld = "Selectie";
inline constexpr const char* kGevonden = "J";

// Whether one of the record's fields (stored and calculated, every field
// but the mark itself), each as text, contains the search text; both are
// compared in upper case. An empty search text matches nothing.
bool BevatZoektekst(db::Dataset& ds, const QString& zoekHoofdletters);

// Walks every record of the dataset from the first (the caller has switched
// its filter off) and sets the mark of the birds that match to "J" and of
// the others to empty, writing only the birds whose mark changes, all in one
// transaction. A bird without year or ring (which the key rule never
// writes) keeps its mark. The number of matches (aantal), of the birds
// written (geschreven), and the birds another workstation changed between
// the read and the write, whose marks stay as they were (see Bijgewerkt).
// A failure of the table (a lock) writes nothing and reaches the caller.
Bijgewerkt MarkeerZoektekst(db::Dataset& ds, const QString& zoektekst);

// The print list: adds the bird that is current in `duiven` by its key (year
// as text, organisation, ring) unless the list holds it already; the row is
// posted at once. Opens the list when it is closed. True when a row was added.
bool VoegToeAanPrintList(db::Dataset& duiven, db::Dataset& printList);

}  // namespace pigeons
