#pragma once

// What the walks over all results of the loft share: the results table
// narrowed to what can count for as long as the walk lasts (its filter and
// controls put back afterwards, also after an error), and the flights and
// birds read once by key and kept, so that no cursor of the data module moves
// under the walk.

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <memory>

#include "platform/db/Filter.h"

namespace db {
class Dataset;
}

namespace reports {

class ResultatenWandeling {
public:
    ResultatenWandeling(db::Dataset& prest, const db::Filter& filter);
    ~ResultatenWandeling();
    ResultatenWandeling(const ResultatenWandeling&) = delete;
    ResultatenWandeling& operator=(const ResultatenWandeling&) = delete;

private:
    db::Dataset& prest_;
    db::Filter vorigFilter_;
    bool vorigGefilterd_;
};

struct VluchtGegevens {
    std::array<int, 17> aantal{};  // AantalDuiven(1..16)
    double afstand = 0;
    int temperatuur = 0;
    QString windrichting;
    QString losplaats;
};

class VluchtenOpslag {
public:
    explicit VluchtenOpslag(db::Dataset& vluchten) : vluchten_(vluchten) {}
    // The flight by its key; nullptr when it is not in the table.
    const VluchtGegevens* Zoek(const QDate& datum, const QString& code);

private:
    db::Dataset& vluchten_;
    QHash<QString, std::shared_ptr<VluchtGegevens>> gezien_;
};

struct DuifSleutel {
    int jaar = 0;
    QString organ;
    QString ring;
    bool operator==(const DuifSleutel& o) const { return jaar == o.jaar && organ == o.organ && ring == o.ring; }
};

struct OuderSleutel {
    QString jaar, organ, ring;
};

struct DuifGegevens {
    QString geslacht;
    QString naam;
    std::array<QString, 10> codes;
    OuderSleutel vader, moeder;
};

class DuivenOpslag {
public:
    explicit DuivenOpslag(db::Dataset& duiven) : duiven_(duiven) {}
    // The bird by its key; nullptr when it is not in the table.
    const DuifGegevens* Zoek(const DuifSleutel& sleutel);

private:
    db::Dataset& duiven_;
    QHash<QString, std::shared_ptr<DuifGegevens>> gezien_;
};

}  // namespace reports
