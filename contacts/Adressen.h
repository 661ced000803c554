#pragma once

// The address book: the selections by role, the search over every field and
// the address list, printed or as text lines.

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace contacts {

// 0 buyers, 1 sellers, 2 breeders, 3 none of the three, 4 all.
enum Selectie { Kopers = 0, Verkopers = 1, Kwekers = 2, Overige = 3, Alle = 4 };

// Rewrites the work field Selectie of every address for the selection
// ("J" when it belongs to it), in one transaction.
void MarkeerSelectie(db::Dataset& adressen, int soort);
// Applies a selection: "Alle" takes the filter off, the others mark and
// filter on Selectie "J".
void SetSelectie(db::Dataset& adressen, int soort);

// Searches the addresses of the selection from the first (or from the one
// after the current) for one with any field holding the text, letter case
// aside. False, on the first address, when none does.
bool ZoekAdres(db::Dataset& adressen, const QString& tekst, bool volgende);

// The address list of the current selection: as text lines (titles, a
// blank line, the column heads, a blank line, a line per address) or to
// the printer.
QStringList AdressenLijstTekst(db::Dataset& adressen, const QString& kop1, const QString& kop2);
void PrintAdressenLijst(db::Dataset& adressen, const QString& kop1, const QString& kop2, print::Canvas* canvas = nullptr);

}  // namespace contacts
