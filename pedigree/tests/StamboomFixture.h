#pragma once

// A small loft in a temporary start folder: birds with their parents,
// flights and results, and the owner record.

#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pedigree/Stamboom.h"
#include "pedigree/tests/StamboomDuif.h"

struct StamboomFixture : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbEigenaar, &dm->tbVluchten, &dm->tbPrestats});
        Put(dm->tbEigenaar, {{"Key", "1"}});
    }

    // A bird "NL", year, ring with its parents given as "year/ring" ("" for none).
    void Duif(int jaar, const QString& ring, const QString& vader = {}, const QString& moeder = {},
              const QString& geslacht = {}, const QString& codes = {}) {
        VoegStamboomDuifToe(dm->tbDuiven, jaar, "NL", ring, "Naam " + ring, vader, moeder, geslacht, codes);
    }
    static pedigree::DuifSleutel Key(int jaar, const QString& ring) { return {"NL", ring, jaar}; }

    pedigree::TStamboom Vul(int jaar, const QString& ring, int aantal = pedigree::kSchermPosities) {
        pedigree::TStamboom s;
        s.ZetPositie(1, Key(jaar, ring));
        s.Vul(aantal, pedigree::ZoekerOp(dm->tbDuiven));
        return s;
    }
};
