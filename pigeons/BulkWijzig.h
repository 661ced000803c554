#pragma once

// Changes of one value in many pigeon records at once: moving the birds of
// one loft to another, and replacing a country code. Each change is one
// transaction: only the birds that change are written, and a write that
// fails leaves every bird as it was.

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Dataset;
}

namespace pigeons {

struct HokVerplaatsing {
    int aantalDuiven = 0;       // birds in the file
    int gevonden = 0;           // birds in the old loft
    int gewijzigd = 0;          // birds written
    QStringList nietGevonden;   // organisation-year-ring of birds gone meanwhile
};

// Moves every bird whose loft `Dad` equals oud exactly to nieuw on the
// cursor `duiven` over "Duiven.db" (its filter is switched off and it ends
// on its primary index). An empty oud takes the birds without a loft; an
// empty nieuw clears the loft. The keys are collected first and changed
// afterwards. voortgang is told the counts as they grow. A failing write
// rolls everything back and throws the table layer's error.
HokVerplaatsing VerplaatsHok(db::Dataset& duiven, const QString& oud, const QString& nieuw,
                             const std::function<void(const HokVerplaatsing&)>& voortgang = {});

// Gives every bird on the cursor `duiven` whose country code equals oud
// without regard to case the code nieuw exactly as given (its filter is
// cleared and switched off). Equal codes change nothing. voortgang gets the
// number changed so far. Returns the number changed. A failing write rolls
// everything back and throws the table layer's error.
int VervangLandcode(db::Dataset& duiven, const QString& oud, const QString& nieuw,
                    const std::function<void(int)>& voortgang = {});

}  // namespace pigeons
