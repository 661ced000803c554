#pragma once

// Taking the arrivals of a Bricon clock file into the results of flights
// that already exist: per chosen flight, the nomination of every bird that
// the slot's categories mark, and the clock time of arrivals evaluated "1";
// then every bird of the file that the loft lacks, and a sex and country
// for stored birds that have none.

#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "imports/Briconfile.h"
#include "imports/Schrijver.h"

namespace imports {

struct BriconSlot {
    QString vluchtId;                 // the clock's flight id
    QDate datum;                      // the chosen flight of the loft
    QString code;
    std::array<bool, 4> categorie{};  // O, X, J, D: take Position1 .. Position4
};

// The nomination a record gets in a slot: of the checked categories in the
// order O, X, J, D, the last whose position is neither "0" nor empty;
// empty when none.
QString Nominatie(const TBriconDuifRecord& rec, const std::array<bool, 4>& categorie);

// Runs the chosen vakken in order, as one run over "PRESTATS.DB" and
// "Duiven.db" ("VLUCHTEN.db" is only read). Records are numbered by their
// place in the file's sorted pigeon list. A record whose ring gives no bird
// key, whose ring year is not two digits, or whose position, clock time or
// clock date is malformed, or whose organisation or ring is longer than
// the pigeon key holds (cutting it could make two birds one), is left out
// and counted; so is a record cut at the field limit, which is reported.
ImportVerslag ImporteerBricon(const TBriconFile& bestand, const std::vector<BriconSlot>& vakken, ImportTabellen& tabellen,
                              const Voortgang& voortgang = {});

}  // namespace imports
