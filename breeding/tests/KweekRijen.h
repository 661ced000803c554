#pragma once

// Stores pairs and breeding rounds, for the breeding tests of logic and forms.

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

// A round of a pair with at most two young birds (a young bird left empty is
// none); the hatch date only when one is given.
inline void PutRonde(db::Dataset& kweek, int jaar, const QString& baknr, int nr, int ronde,
                     const breeding::Ring& jong1 = {}, const breeding::Ring& jong2 = {}, const QDate& jongen = {}) {
    kweek.Insert();
    const std::pair<const char*, QString> velden[] = {
        {"Jaar", QString::number(jaar)}, {"Baknr", baknr},           {"Koppelnr", QString::number(nr)},
        {"Rondenr", QString::number(ronde)}, {"Jong1Organ", jong1.organ}, {"Jong1Jaar", jong1.jaar},
        {"Jong1Ring", jong1.ring},       {"Jong2Organ", jong2.organ}, {"Jong2Jaar", jong2.jaar},
        {"Jong2Ring", jong2.ring}};
    for (const auto& [veld, waarde] : velden) kweek.FieldByName(veld).SetAsString(waarde);
    if (jongen.isValid()) kweek.FieldByName("JongenDatum").SetAsDate(jongen);
    kweek.Post();
}
