#pragma once

// A small loft in a temporary start folder: birds with their parents,
// flights and results, and the owner record.

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pedigree/Stamboom.h"

struct StamboomFixture : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbEigenaar, &dm->tbVluchten, &dm->tbPrestats});
        Put(dm->tbEigenaar, {{"Key", "1"}});
    }

    // A bird "NL", year, ring with its parents given as "year/ring" ("" for none).
    void Duif(int jaar, const QString& ring, const QString& vader = {}, const QString& moeder = {},
              const QString& geslacht = {}) {
        db::Dataset& ds = dm->tbDuiven;
        ds.Insert();
        ds.FieldByName("DuifJaar").SetAsInteger(jaar);
        ds.FieldByName("DuifOrgan").SetAsString("NL");
        ds.FieldByName("DuifRing").SetAsString(ring);
        ds.FieldByName("Geslacht").SetAsString(geslacht);
        ds.FieldByName("Duifnaam").SetAsString("Naam " + ring);
        Ouder(ds, "Vader", vader);
        Ouder(ds, "Moeder", moeder);
        ds.Post();
    }
    static void Ouder(db::Dataset& ds, const QString& rol, const QString& ouder) {
        if (ouder.isEmpty()) return;
        ds.FieldByName(rol + "Jaar").SetAsInteger(ouder.section('/', 0, 0).toInt());
        ds.FieldByName(rol + "Organ").SetAsString("NL");
        ds.FieldByName(rol + "Ring").SetAsString(ouder.section('/', 1, 1));
    }
    static pedigree::DuifSleutel Key(int jaar, const QString& ring) { return {"NL", ring, jaar}; }

    pedigree::TStamboom Vul(int jaar, const QString& ring, int aantal = pedigree::kSchermPosities) {
        pedigree::TStamboom s;
        s.ZetPositie(1, Key(jaar, ring));
        s.Vul(aantal, pedigree::ZoekerOp(dm->tbDuiven));
        return s;
    }
};
