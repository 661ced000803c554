#pragma once

// The WHZB competition over the loft's tables: the flights, results and
// birds read once from the data location, the per-pigeon calculation, the
// run over every bird of a season, and the two work tables in the start
// folder, "WHZBDat.db" (the rows of the bird last worked out) and
// "WHZBTot.db" (one row of totals per bird of the last run).

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "competitions/WhzbTotalen.h"
#include "platform/db/Schema.h"

namespace competitions {

class WhzbCodeTabel;

db::TableDef WhzbDatDef();
db::TableDef WhzbTotDef();

struct WhzbSleutel {
    int jaar = 0;
    QString organ, ring;
};

// A flight as the competition reads it.
struct WhzbVlucht {
    QString losplaats;
    double afstand = 0;
    std::array<int, 17> aantal{};       // 0 when blank
    std::array<bool, 17> aantalLeeg{};
};

// A result as stored.
struct WhzbPrestatie {
    QDate datum;
    QString code;
    std::array<int, 17> prijs{};
    std::array<bool, 17> prijsLeeg{};
};

// The results of one bird, in date order.
struct WhzbDuifPrestaties {
    WhzbSleutel sleutel;
    std::vector<WhzbPrestatie> prestaties;
};

// The flights of the data location by key and the sex of every bird.
class WhzbBron {
public:
    // Reads the flights and birds of the folder. Throws the table layer's
    // error when a table cannot be read.
    explicit WhzbBron(const QString& map);
    const WhzbVlucht* Vlucht(const QDate& datum, const QString& code) const;
    // The bird's sex; false when the bird is not in the pigeon table.
    bool Geslacht(const WhzbSleutel& s, QString* geslacht) const;
    // Every result of one bird, or of every bird with a result dated in the
    // season (bird order: year, organisation, ring; then date and code).
    WhzbDuifPrestaties ResultatenVan(const WhzbSleutel& s) const;
    std::vector<WhzbDuifPrestaties> ResultatenVanSeizoen(int seizoen) const;

private:
    QString map_;
    // By day number and code without trailing blanks.
    QHash<std::pair<qint64, QString>, WhzbVlucht> vluchten_;
    QHash<QString, QString> geslacht_;
};

// The outcome of one bird.
struct WhzbDuifUitkomst {
    std::vector<WhzbRij> rijen;   // key order
    WhzbTotalen totalen{};
    QString geslacht;             // "" when the bird was not found
    bool gevonden = false;
};

// The per-pigeon calculation: the rows of the bird's results of the season
// with a prize at the chosen level, valued by the season rules, and the totals.
WhzbDuifUitkomst BerekenDuif(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv, const WhzbCodeTabel& tabel,
                             const WhzbSleutel& duif);
// The same over given results (the bird's sex given; gevonden false: not in the pigeon table).
WhzbDuifUitkomst BerekenDuif(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv, const WhzbCodeTabel& tabel,
                             const WhzbDuifPrestaties& duif);

// One row of "WHZBTot.db".
struct WhzbTotRij {
    WhzbSleutel sleutel;
    QString geslacht;
    std::array<int, 13> cat{}, whzbPnt{}, kmPnt{}, prijs{};
    std::array<double, 13> afstand{};
    std::array<bool, 13> voldoet{};
};
WhzbTotRij TotRijVan(const WhzbSleutel& s, const QString& geslacht, const WhzbTotalen& t);

// The run over every bird with a result in the season, in bird order.
// voortgang (may be empty) hears the count of result rows read and the ring
// text of the bird being worked out.
std::vector<WhzbTotRij> BerekenSeizoen(const WhzbBron& bron, int seizoen, const WhzbNiveaus& niv,
                                       const WhzbCodeTabel& tabel, WhzbDuifUitkomst* laatste = nullptr,
                                       const std::function<void(int, const QString&)>& voortgang = {});

// Writes the work tables in the folder: all rows in one transaction, so a
// failure leaves the table as it was. A missing table or one of another
// layout is made anew first.
void SchrijfWhzbDat(const QString& map, const std::vector<WhzbRij>& rijen);
void SchrijfWhzbTot(const QString& map, const std::vector<WhzbTotRij>& rijen);
// Makes "WHZBTot.db" anew, empty.
void MaakWhzbTot(const QString& map);

}  // namespace competitions
