#pragma once

// The WHZB best fancier (from season 2005): the highest number of birds the
// loft sent to one counting flight of the season, and the fancier's total
// over the fancier-category totals of the best qualifying birds.

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace competitions {

// A flight with the number of the loft's own results on it.
struct InkorfVlucht {
    QDate datum;
    QString code;
    int aantal = 0;
};

struct HoogsteInkorving {
    int aantal = 0;
    QString code;  // the flight with that number; "" when none counted
};

// The counting window of a season 2005 .. 2014 (invalid dates otherwise).
std::pair<QDate, QDate> InkorfVenster(int seizoen);
// True when a flight code of the season counts (by its first character).
bool TeltVoorInkorving(int seizoen, const QString& code);
// The flights in date and code order; a tie keeps the earlier flight.
HoogsteInkorving BepaalHoogsteInkorving(int seizoen, const std::vector<InkorfVlucht>& vluchten);
// Every flight of the folder's flights table in key order with its count of results.
std::vector<InkorfVlucht> LeesInkorvingen(const QString& map);

struct BesteLiefhebber {
    double aantalTellen = 0;  // x = N x 0.2
    double totaal = 0;
    double gemiddelde = 0;
};
// rijen: the birds with a positive fancier total, highest first: (Cat4, Voldoet4 is "+").
BesteLiefhebber BerekenBesteLiefhebber(int n, const std::vector<std::pair<int, bool>>& rijen);

}  // namespace competitions
