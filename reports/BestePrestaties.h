#pragma once

// The best results of one pigeon: per result the best of the ticked levels
// (place, competing birds and percentage), kept in the work table
// "BestPres" with the best result first, and the page or text list of them.

#include <QString>
#include <QStringList>
#include <array>

#include "core/EditionType.h"
#include "platform/db/Schema.h"

namespace db {
class Dataset;
}
namespace core {
class TPagina;
}

namespace reports {

// The level test of one result: the state after each level.
struct BesteStand {
    float nivPerc = 0;    // the level under test
    float bestePerc = 0;  // the best so far
    int besteNivNr = 0;   // the level that gave it (0 when none)
};

// Level `niveau` with place `prijs` among `aantal` birds: 100 - prijs x 100 /
// aantal in single precision, 0 when fewer than minDuifMee birds competed,
// without a prize or birds, or below minPerc. A strictly better percentage
// becomes the best, so of equal levels the first tested is named.
void TestNiveau(BesteStand& stand, int niveau, int prijs, int aantal, int minDuifMee, float minPerc);

// MinDuifMee of the owner record as a whole number. A value that is not one
// (an empty field) is repaired: the record is stored with "0" and 0 is used.
int LeesMinDuifMee(db::Dataset& eigenaar);

// "BestPres" as it is made before each run: its "Klassering" index descends
// on the percentage, or ascends on the coefficient in the editions that show
// one, so the best result always comes first.
db::TableDef BestPresDef(Edition editie);

struct BestePrestatiesKeuze {
    std::array<bool, 17> niveaus{};    // entries 1..16: the level counts
    std::array<QString, 17> namen;     // entries 1..16: the owner's level names
    Edition editie = Edition::NL;
};

// Makes "BestPres" anew (closing bestPres first) and fills it from the
// results that `prestaties` yields for the bird `duif` stands on (its filter
// holds; read through a cursor of its own), with each flight looked up once
// in `vluchten`; bestPres is left open on index "Klassering", on its first
// row. Flights shorter than the owner's MinAfstand (a missing flight has
// distance 0) are skipped.
void VulBestPres(db::Dataset& duif, db::Dataset& prestaties, db::Dataset& vluchten, db::Dataset& eigenaar,
                 db::Dataset& bestPres, const BestePrestatiesKeuze& keuze);

// The distance cell: blank for 0; 3 decimals, or in the English edition
// miles and yards ("123:4567"); right-aligned to 9.
QString AfstandCel(double afstand, Edition editie);

// Lays out the page of the best results of the bird `duif` stands on and
// prints the rows of bestPres in its order, or with `regels` fills the text
// lines instead (titles, header and a blank line before the rows).
void DrukBestePrestaties(core::TPagina& pagina, db::Dataset& duif, db::Dataset& bestPres, Edition editie,
                         QStringList* regels);

}  // namespace reports
