#pragma once

// Work on whole pairs: the box of a pair written into its parents' pigeon
// records, deleting a pair with its rounds, the short-ring marks of the pair
// search and copying a breeding year. Each runs as one transaction.

#include <QString>

#include "breeding/Kweek.h"

namespace db {
class Dataset;
}

namespace breeding {

// The parents of the pair get Dad := characters 1-2 and Bak := characters
// 3-4 of its box. A parent with an empty ring, or not in the file, is
// skipped; one without a year is the bird stored without a year. Returns how
// many birds were written.
int ZetDadBak(db::Dataset& duiven, const Koppel& koppel);

// Deletes the pair on which koppels stands and all its rounds (kweek is a
// cursor on "Kweek.db" without master), all or nothing.
void VerwijderKoppel(db::Dataset& koppels, db::Dataset& kweek);

// Every pair of the year in key order writes its box into its parents
// (a parent of several pairs ends with the last pair's box), as one
// transaction. zoekKoppel is reopened unfiltered on its primary index.
int UpdateDadBakJaar(db::Dataset& zoekKoppel, db::Dataset& duiven, const QString& jaar);

// The short ring of a ring: its last three characters when it has more
// than two, else "".
QString KorteRing(const QString& ring);

// Marks Selectie "J" on every pair (of every year) whose father's
// (vader true) or mother's year equals kortJaar and whose short ring equals
// kortRing, "N" on every other pair; one transaction. zoekKoppel is left
// unfiltered on its primary index. Returns the number of "J" marks.
int SelecteerVerkort(db::Dataset& zoekKoppel, bool vader, const QString& kortJaar, const QString& kortRing);

// Copies the pairs of year oud into year nieuw: each pair of oud with a
// box whose key (nieuw, box, number) is free gets a new pair with the same
// box, number, parents and breed, and an empty pairing date. kopSel (the
// pair list's work table) holds the source year's pairs afterwards. One
// transaction. Returns the number of pairs added.
int CopieerKweekjaar(db::Dataset& zoekKoppel, db::Dataset& koppels, db::Dataset& kopSel, int oud, int nieuw);

}  // namespace breeding
