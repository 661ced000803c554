#pragma once

// The family results: the results of a pigeon's children, full and half
// brothers and sisters (or of the pigeon itself) that pass the owner's
// quality rules, one line per result and level, best place first.

#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Dataset;
}

namespace overview {

struct FamilieSleutel {
    int jaar = 0;
    QString organ, ring;
};

struct FamilieKeuze {
    int minVerhouding = 1;          // n: the place lies within the first 1/n of the birds
    int minMee = 0;                 // M: the least number of competing birds
    std::array<bool, 17> niveaus{}; // levels 1..16 that count
    std::array<QString, 17> namen;  // their names
    bool engels = false;            // distances in miles with the yards as four decimals
};

// The minimum ratio that belongs to the owner's prize percentage
// (100 - 100 / n): trunc(100 / (100 - perc) + 0.5). A percentage of 100 or
// more has no ratio: 0.
int MinVerhouding(double minPerc);

// The report: its four head lines and one line per qualifying result and
// level. modus 1: the close family of the subject (children first by the
// relation word, then full and half siblings; the subject itself left
// out); modus 0: the subject alone. `duiven` and `prest` are read with
// cursors of their own; `vluchten` gives release point, wind, distance and
// competing birds.
QStringList FamilieRapport(db::Dataset& duiven, db::Dataset& prest, db::Dataset& vluchten, const FamilieSleutel& subject,
                           int modus, const FamilieKeuze& keuze);

}  // namespace overview
