#pragma once

// The WHZB totals of one bird: per category the best results up to a number
// fixed per season, their points and distances, the capped km points and
// whether the bird meets the category's minimum ("Voldoet").

#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "competitions/WhzbRegels.h"

namespace competitions {

// One row of the bird's season (a row of "WHZBDat.db").
struct WhzbRij {
    int duifJaar = 0;
    QString duifOrgan, duifRing;
    QDate datum;
    QString code;          // as stored
    QString losplaats;
    double afstand = 0;
    int prijs = 0;
    int aantal = 0;
    bool aantalLeeg = false;
    float punten = 0;
    std::array<double, kWhzbCategorieen + 1> cat{};
    bool cat12Gezet = false;
};

// The totals grid: [category 1..12][row 1..6] as texts; rows 1 "Prijzen",
// 2 "WHZB pnt", 3 "Afstand", 4 "KM pnt", 5 "Totaal pnt", 6 "Voldoet".
using WhzbTotalen = std::array<std::array<QString, 7>, kWhzbCategorieen + 1>;

// The most results that count per category in the season (999 every
// positive row, 0 the category is not worked out).
int WhzbMaxTellen(int seizoen, int categorie);

// The totals of the rows (in key order: flight date, then code).
WhzbTotalen BesteResultaten(int seizoen, const std::vector<WhzbRij>& rijen);

// The order a category counts its rows in: category 4 in key order, every
// other one by its value, highest first (equal values in key order).
std::vector<int> CategorieVolgorde(const std::vector<WhzbRij>& rijen, int categorie);

}  // namespace competitions
