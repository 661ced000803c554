#pragma once

// The vaccination list: the birds that carry one of the owner's loft-list
// codes, numbered, thirty rows by four columns a page, under the page head
// of the edition (a vaccination declaration, or in the Belgian edition's
// loft-list mode the federation's loft list).

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "core/EditionType.h"

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace lists {

enum class EntPagina { NL, FR, DE, BENL, BEFR, BEHoklijst };

// The page of the edition and mode (1 = the Belgian loft list), asked in the
// order Dutch, French, German, Belgian. An edition without a page of its own
// prints the Dutch one.
EntPagina KiesEntPagina(Edition editie, int modus);

// The ring column of the list: the first three characters of the country,
// a blank, the ring text, a blank and the sex, cut to 20 characters.
QString EntRingTot(const QString& land, const QString& organ, const QString& jaar, const QString& ring,
                   const QString& geslacht);

// The ring columns of the birds on the list (loft-list codes, as the loft
// list takes them) in the order of the pigeon file; `duiven` is not moved.
QStringList EntDuiven(db::Dataset& duiven, const QString& hokCodes);

// A cell: the number padded on the left to 3, a blank, the ring column
// padded on the right to 20 (never cut).
QString EntCel(int nummer, const QString& ringTot);

// The print lines: numbering runs down the four columns of a page, 30 rows
// each; a line holds the cells of its row. Tekst joins them with four blanks.
using EntRegel = QStringList;
std::vector<EntRegel> VulEntLijst(const QStringList& ringen);
// The same of the birds EntDuiven gives, made during the walk: no list of
// ring columns is held besides the lines.
std::vector<EntRegel> VulEntLijst(db::Dataset& duiven, const QString& hokCodes);
QString EntRegelTekst(const EntRegel& regel);

struct EntGegevens {
    QString eigenaarNaam;   // as it comes
    QString adres, postCode, woonplaats;
    int aantal = 0;         // the birds of the whole list
    int hoklijstJaar = 0;   // the owner's loft-list year
    std::array<QString, 6> ringSeries;  // RingSerie1A, 1B, 2A, 2B, 3A, 3B
    QString printFont = QStringLiteral("Courier New");
    bool tussenlijnen = false;
};
// The owner's values from the owner record (the name and count are the caller's).
void LeesEigenaar(db::Dataset& eigenaar, EntGegevens& g);

// The address line of the heads: Adres, ", ", PostCode, two blanks, Woonplaats.
QString AdresRegel(const EntGegevens& g);
// The federation page's year: below 100 the year 2000 is added.
int FederatieJaar(int hoklijstJaar);

// Prints the lines, every page with its head and grid.
void PrintEntingsLijst(print::Canvas& canvas, const std::vector<EntRegel>& lijst, EntPagina pagina, const EntGegevens& g);

// The federation's postal address line on the Belgian loft list.
extern const char* const kBondAdres;

}  // namespace lists
