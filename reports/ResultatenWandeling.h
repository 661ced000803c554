#pragma once

// What the walks over all results of the loft share: a cursor of their own
// on the results table, narrowed to what can count, and the flights and
// birds read once by key and kept, so that no cursor of the data module moves
// under the walk (nothing to put back, also after an error).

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
    // A cursor of its own on the file of `prest`, in its index order,
    // narrowed by `filter`; `prest` itself is not moved.
    ResultatenWandeling(db::Dataset& prest, const db::Filter& filter);
    ~ResultatenWandeling();
    ResultatenWandeling(const ResultatenWandeling&) = delete;
    ResultatenWandeling& operator=(const ResultatenWandeling&) = delete;

    db::Dataset& Cursor() { return *cursor_; }

private:
    std::unique_ptr<db::Dataset> cursor_;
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
