/*
 * Opens the datasets that the breeding tests share and stores pairs and rounds through them.
 * Counting goes through a dataset of its own, so the shared ones keep their place in the table.
 */
#pragma once

#include "breeding/Kweek.h"
#include "core/tests/DataModuleFixture.h"
#include "breeding/tests/KweekRijen.h"

// The tables of breeding open, with helpers that store pairs and rounds.
struct KweekFixture : DataModuleFixture {
    void SetUp() override {
        // The base set-up runs first, because the next line already uses dm.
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
        PutRonde(dm->tbKweekOpSl1, jaar, baknr, nr, ronde, jong1, jong2);
    }
    int Tel(const char* tabel) {
        db::Dataset ds;
        ds.SetTableName(QString::fromLatin1(tabel));
        ds.Open();
        return ds.RecordCount();
    }
};
