#pragma once

// Stores pairs and breeding rounds, for the breeding tests of logic and forms.

#include <QFile>

#include "breeding/Kweek.h"
#include "core/Unit3.h"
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

// The loft of the list tests: two pairs of 2024 (one with known parents and
// a round 2 with a young bird, one with an unknown mother and a father
// without a pigeon record) and a pair of 2023 that no list of 2024 shows.
inline void VulLijstenHok(core::TDM& dm) {
    using F = DataModuleFixture;
    F::Put(dm.tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2019"}, {"DuifRing", "1234567"}, {"Duifnaam", "Kees"},
                         {"Ras", "Janssen"}});
    F::Put(dm.tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2020"}, {"DuifRing", "7654321"}, {"Duifnaam", "Mies"},
                         {"Ras", "Aarden"}});
    F::Put(dm.tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2024"}, {"DuifRing", "4567891"}, {"Kleur", "Blauw"},
                         {"Geslacht", "M"}});
    PutKoppel(dm.tbKoppels, 2024, "0312", 1, {"NL", "2019", "1234567"}, {"NL", "2020", "7654321"});
    breeding::ZoekOp(dm.tbKoppels, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}});
    dm.tbKoppels.Edit();
    dm.tbKoppels.FieldByName("Koppeldatum").SetAsDate(QDate(2024, 3, 1));
    dm.tbKoppels.Post();
    PutKoppel(dm.tbKoppels, 2024, "0101", 2, {"BE", "2018", "1111111"}, {});
    PutKoppel(dm.tbKoppels, 2023, "0101", 1, {"NL", "2019", "1234567"}, {});
    PutRonde(dm.tbKweekOpSl1, 2024, "0312", 1, 2, {"NL", "2024", "4567891"}, {}, QDate(2024, 4, 21));
    breeding::ZoekOp(dm.tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}, {"Rondenr", "2"}});
    dm.tbKweekOpSl1.Edit();
    dm.tbKweekOpSl1.FieldByName("Ei1Datum").SetAsDate(QDate(2024, 4, 1));
    dm.tbKweekOpSl1.FieldByName("Ei2Datum").SetAsDate(QDate(2024, 4, 3));
    dm.tbKweekOpSl1.FieldByName("Opmerking").SetAsString("eerste ronde");
    dm.tbKweekOpSl1.Post();
}

// A hand-made golden file of the breeding tests.
inline QByteArray KweekGolden(const char* naam) {
    QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/breeding/tests/golden/") + QString::fromLatin1(naam));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << naam;
    return f.readAll();
}
