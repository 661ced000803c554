/*
 * Loads birds, flights and results through the helpers of whichever fixture is passed in, then
 * sets the level numbers and code table that the calculation takes beside that data. Pairs on a
 * flight are level and birds, pairs on a result level and prize.
 */
#pragma once

// A small loft with a WHZB season 2010: two old birds (a cock and a hen), a
// young bird, flights at three levels and one flight of the season before.

#include "competitions/WhzbData.h"
#include "competitions/WhzbInstel.h"
#include "reports/tests/RapportFixture.h"

template <class Basis>
struct WhzbSeizoen : RapportData<Basis> {
    void SetUp() override {
        RapportData<Basis>::SetUp();
        // The base class depends on Basis, so its helpers are found only through this->.
        this->Duif(2008, "1000001", "Kees", "M");
        this->Duif(2008, "1000002", "Mien", "V");
        this->Duif(2010, "1000003", "Jong", "M");
        this->Vlucht(QDate(2010, 5, 8), "V14", "Quievrain", 150, {{1, 300}});
        this->Vlucht(QDate(2010, 5, 15), "E19", "Orleans", 600, {{1, 1000}, {2, 2000}});
        // Kees scores 980.5 at level 2 (8 of 2000) but 975.5 at level 1 (5 of 1000), so the points
        // reveal the level used.
        this->Vlucht(QDate(2010, 5, 22), "A22", "Bergerac", 800, {{1, 500}, {2, 1000}, {3, 0}});
        // Zero birds at level 3 forces the fallback to level 2.
        this->Vlucht(QDate(2009, 5, 9), "V14", "Quievrain", 150, {{1, 300}});
        this->Vlucht(QDate(2010, 8, 21), "J29", "Pommeroeul", 120, {{1, 400}});
        this->Resultaat(2008, "1000001", QDate(2010, 5, 8), "V14", {{1, 1}});
        this->Resultaat(2008, "1000001", QDate(2010, 5, 15), "E19", {{1, 5}, {2, 8}});
        this->Resultaat(2008, "1000001", QDate(2010, 5, 22), "A22", {{1, 2}, {2, 3}});
        // Only the date sets this apart from his V14 result of 2010.
        this->Resultaat(2008, "1000001", QDate(2009, 5, 9), "V14", {{1, 1}});
        this->Resultaat(2008, "1000002", QDate(2010, 5, 8), "V14", {{1, 2}});
        this->Resultaat(2010, "1000003", QDate(2010, 8, 21), "J29", {{1, 4}});
        niveaus.whzb = 1, niveaus.afdeling = 2, niveaus.sector = 3, niveaus.zlu = 4, niveaus.midfond = 1;
        tabel.Laad("2010", competitions::WhzbCodeTabel::Standaard("2010"));
    }
    competitions::WhzbNiveaus niveaus;
    competitions::WhzbCodeTabel tabel;
};
