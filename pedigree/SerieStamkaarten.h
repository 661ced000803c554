#pragma once

// The print list of a series of pedigree cards: the birds of a ring range,
// narrowed to one loft and one pigeon code, added to the work table
// "~PrtList.db" in key order, each bird once.

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace pedigree {

struct SerieBereik {
    QString startOrgan, startJaar, startRing;
    QString eindOrgan, eindJaar, eindRing;
    QString code;          // empty: every pigeon code
    bool opHok = false;    // only birds whose loft is exactly `hok`
    QString hok;
};

// The key text a range compares in character-code order: the year as text,
// the organisation padded with blanks to 5 characters, the ring.
QString SerieSleutel(const QString& jaar, const QString& organ, const QString& ring);

// Whether the current bird of `duiven` carries `code` in one of its ten
// code fields.
bool HeeftDuifcode(db::Dataset& duiven, const QString& code);

// Walks `duiven` (the pigeon file, its filter and index reset to the key
// order) from the first bird at or after the start ring; every bird that
// passes the loft and code filters is added to `printList` when absent,
// until a passing bird's key lies beyond the end key. `teller` hears the
// list's count after each addition. Returns the number added.
int SelecteerSerie(db::Dataset& duiven, db::Dataset& printList, const SerieBereik& b,
                   const std::function<void(int)>& teller = {});

}  // namespace pedigree
