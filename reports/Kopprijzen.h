#pragma once

// The loft's top prizes: every result whose place at one level is 1 to 10
// and whose flight lies in a period, optionally only of cocks or hens and of
// birds carrying one pigeon code, in the work table "~tmpKopPr.DB" with the
// bird's parents and the flight; counted per place; and the page or text
// list of one place.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Dataset;
}
namespace core {
class TPagina;
}

namespace reports {

struct KopprijzenKeuze {
    int niveau = 1;     // 1..16
    QDate van, tot;     // both included
    int geslacht = 0;   // 0 all, 1 cocks ("M"), 2 hens ("V")
    QString code;       // the pigeon code letter; empty: every bird
};

// Places 1..10 (entry 0 unused).
using KopprijsTellers = std::array<int, 11>;

// What the sex and code test needs of a bird.
struct DuifKenmerken {
    bool gevonden = false;
    QString geslacht;
    std::array<QString, 10> codes;
};

// The sex and code test: with a sex chosen the bird must be found and of
// that sex; with a code chosen the bird must be found and carry it in one of
// its ten code fields (a blank code field never matches). Exact comparisons.
bool DuifVoldoet(int geslacht, const QString& code, const DuifKenmerken& duif);

// A count cell of the count grid: the number right-aligned to 11.
QString TelCel(int aantal);
// The count grid's row title of a place: "Prijs 1" .. "Prijs 9", "Prijs10".
QString PlaatsRij(int plaats);

// Makes the work table anew (closing werk first) and fills it from every
// result of `prest` (walked in its order), the bird from `duiven` and the
// flight from `vluchten` looked up by key (neither cursor moves). werk is left
// open on its primary index without filter. Gives the counts per place.
KopprijsTellers SelecteerKopprijzen(db::Dataset& prest, db::Dataset& vluchten, db::Dataset& duiven, db::Dataset& werk,
                                    const KopprijzenKeuze& keuze);

// Shows one place of the work table (its filter "Prijs = plaats").
void ToonPlaats(db::Dataset& werk, int plaats);

// The page or text list of the shown place: titles with the place, the
// period and the level name, nine columns; the rows of werk as it is filtered.
void DrukKopprijzen(core::TPagina& pagina, db::Dataset& werk, int plaats, const QString& van, const QString& tot,
                    const QString& niveauNaam, QStringList* regels);

}  // namespace reports
