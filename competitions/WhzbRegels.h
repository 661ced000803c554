#pragma once

// The WHZB season rules: the points of one result of a bird in one season
// (2000 .. 2014) and its value in each of the twelve categories, and the
// result level the competition uses for a flight.

#include <QDate>
#include <QString>
#include <array>

namespace competitions {

class WhzbCodeTabel;

inline constexpr int kWhzbCategorieen = 12;

// One result as the rules read it.
struct WhzbResultaat {
    int duifJaar = 0;      // the bird's ring year
    QDate datum;           // flight date
    QString code;          // flight code as stored
    double afstand = 0;    // km; 0 when the flight is missing
    int prijs = 0;         // place at the chosen level
    int aantal = 0;        // birds competing at that level; 0 when blank
};

// What the rules give for one result.
struct WhzbWaarde {
    float punten = 0;
    std::array<double, kWhzbCategorieen + 1> cat{};  // 1 .. 12
    bool cat12Gezet = false;  // before 2009 category 12 is left alone
};

// The six dates of a season's calendar (all bounds included).
struct WhzbKalender {
    QDate oudStart, oudEind, jongStart, jongEind, natourStart, laatEind;
};
WhzbKalender KalenderVan(int seizoen);

// Values one result. The geslacht letter chooses between categories 1 and 2
// ("V" hen, anything else cock). A count of 0 gives 0 points (no division).
WhzbWaarde BerekenRegel(int seizoen, const WhzbCodeTabel& tabel, const WhzbResultaat& r, const QString& geslacht);

// The five result levels of the competition (1 .. 16).
struct WhzbNiveaus {
    int whzb = 1, afdeling = 1, sector = 1, zlu = 1, midfond = 1;
};

// The level of a result of the flight with that code: the season's choice,
// then the fall-backs of the sector and afdeling levels when no birds are
// recorded there (aantal[n] for level n, 0 when blank).
int KiesNiveau(int seizoen, const QString& code, const WhzbNiveaus& niv, const std::array<int, 17>& aantal,
               const WhzbCodeTabel& tabel);

// The float value of a text season ("2005" gives 2005; anything else 0).
int SeizoenGetal(const QString& seizoen);

}  // namespace competitions
