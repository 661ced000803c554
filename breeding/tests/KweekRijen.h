#pragma once

// Stores a pair in the pairs table, for the breeding tests of logic and forms.

#include "breeding/Kweek.h"
#include "core/tests/DataModuleFixture.h"

inline void PutKoppel(db::Dataset& koppels, int jaar, const QString& baknr, int nr, const breeding::Ring& vader,
                      const breeding::Ring& moeder, const QString& ras = {}) {
    DataModuleFixture::Put(koppels, {{"Jaar", QString::number(jaar)},
                                     {"Baknr", baknr},
                                     {"Koppelnr", QString::number(nr)},
                                     {"VaderOrgan", vader.organ},
                                     {"VaderJaar", vader.jaar},
                                     {"VaderRing", vader.ring},
                                     {"MoederOrgan", moeder.organ},
                                     {"MoederJaar", moeder.jaar},
                                     {"MoederRing", moeder.ring},
                                     {"Ras", ras}});
}
