#pragma once

// What the walks over all results of the loft share: one forward read of
// the results table, narrowed to what can count, into a dataset of their
// own, and the flights and birds read once by key and kept, so that no
// cursor of the data module moves under the walk (nothing to put back, also
// after an error).

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "platform/db/Filter.h"
#include "platform/db/TableFile.h"

namespace db {
class Dataset;
class RecordReader;
}

namespace reports {

class ResultatenWandeling {
public:
    // The results of the file of `prest` in its index order, narrowed by
    // `filter` (and by the filter of `prest` when it has one on), reading
    // only the fields named; `prest` itself is not moved.
    ResultatenWandeling(db::Dataset& prest, const db::Filter& filter, const QStringList& velden);
    ~ResultatenWandeling();
    ResultatenWandeling(const ResultatenWandeling&) = delete;
    ResultatenWandeling& operator=(const ResultatenWandeling&) = delete;

    // The fields of the result the walk is on.
    db::Dataset& Rijen() { return *rijen_; }
    // To the first result, then each next one; false after the last.
    bool Volgende();

private:
    db::ReadScope lezen_;  // the results and the flights and birds looked up, under one lock per file
    std::unique_ptr<db::Dataset> rijen_;
    std::unique_ptr<db::RecordReader> lezer_;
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
    // By day number and code: a walk asks for every result's flight.
    QHash<std::pair<qint64, QString>, std::shared_ptr<VluchtGegevens>> gezien_;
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
    // The walks go bird by bird: the bird asked for last is asked for again.
    std::optional<DuifSleutel> laatste_;
    const DuifGegevens* laatsteGegevens_ = nullptr;
};

}  // namespace reports
