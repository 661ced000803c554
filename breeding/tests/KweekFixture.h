#pragma once

#include "breeding/Kweek.h"
#include "core/tests/DataModuleFixture.h"
#include "breeding/tests/KweekRijen.h"

// The tables of breeding open, with helpers that store pairs and rounds.
struct KweekFixture : DataModuleFixture {
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbKoppels, &dm->tbKweek, &dm->tbZoekKoppel, &dm->tbKweekOpSl1, &dm->tbKweekOpSl2,
              &dm->tbEigenaar, &dm->tbKopSel});
    }

    void AddKoppel(int jaar, const QString& baknr, int nr, const breeding::Ring& vader, const breeding::Ring& moeder,
                   const QString& ras = {}) {
        PutKoppel(dm->tbKoppels, jaar, baknr, nr, vader, moeder, ras);
    }
    void AddRonde(int jaar, const QString& baknr, int nr, int ronde, const breeding::Ring& jong1 = {},
                  const breeding::Ring& jong2 = {}) {
        Put(dm->tbKweekOpSl1, {{"Jaar", QString::number(jaar)},
                               {"Baknr", baknr},
                               {"Koppelnr", QString::number(nr)},
                               {"Rondenr", QString::number(ronde)},
                               {"Jong1Organ", jong1.organ},
                               {"Jong1Jaar", jong1.jaar},
                               {"Jong1Ring", jong1.ring},
                               {"Jong2Organ", jong2.organ},
                               {"Jong2Jaar", jong2.jaar},
                               {"Jong2Ring", jong2.ring}});
    }
    int Tel(const char* tabel) {
        db::Dataset ds;
        ds.SetTableName(QString::fromLatin1(tabel));
        ds.Open();
        return ds.RecordCount();
    }
};
