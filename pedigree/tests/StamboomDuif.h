#pragma once

// One bird for the pedigree tests: its key and name, its parents of "NL"
// given as "year/ring" ("" for none), its sex and its pigeon codes (one
// letter each).

#include <QString>
#include <utility>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

inline void VoegStamboomDuifToe(db::Dataset& ds, int jaar, const QString& organ, const QString& ring,
                                const QString& naam, const QString& vader, const QString& moeder,
                                const QString& geslacht, const QString& codes = {}) {
    ds.Insert();
    ds.FieldByName("DuifJaar").SetAsInteger(jaar);
    ds.FieldByName("DuifOrgan").SetAsString(organ);
    ds.FieldByName("DuifRing").SetAsString(ring);
    ds.FieldByName("Geslacht").SetAsString(geslacht);
    ds.FieldByName("Duifnaam").SetAsString(naam);
    for (int i = 0; i < codes.size(); ++i) ds.FieldByName(QString("Duifcode%1").arg(i + 1)).SetAsString(codes.mid(i, 1));
    for (auto [rol, ouder] : {std::pair<QString, QString>{"Vader", vader}, {"Moeder", moeder}}) {
        if (ouder.isEmpty()) continue;
        ds.FieldByName(rol + "Jaar").SetAsInteger(ouder.section('/', 0, 0).toInt());
        ds.FieldByName(rol + "Organ").SetAsString("NL");
        ds.FieldByName(rol + "Ring").SetAsString(ouder.section('/', 1, 1));
    }
    ds.Post();
}
