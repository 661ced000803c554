#pragma once

// Small pieces the result reports share: cells of fixed width, numbers in
// fixed format with a limit on their significant digits, and the owner's
// level names.

#include <QDate>
#include <QString>
#include <array>

#include "core/EditionType.h"

namespace db {
class Dataset;
}

namespace reports {

// Blanks in front up to the width; a longer text stays whole.
QString Rechts(const QString& tekst, int breedte);

// The value rounded to `precisie` significant digits and written with
// `decimalen` decimals and the program's decimal separator (47.5 with 4 and 2
// gives "47,50"; 99.996 with 4 and 2 gives "100,00").
QString Vast(double waarde, int precisie, int decimalen);
// The same value as a number, for fields that take the value of that text.
double VastWaarde(double waarde, int precisie, int decimalen);

// A date in the program's short date form ("dd-mm-yyyy"); empty when invalid.
QString KorteDatum(const QDate& datum);
// A date text in the short date form read back; invalid for anything else.
QDate LeesKorteDatum(const QString& tekst);

// The name of a per-level field: ("Prijs", 3) gives "Prijs(3)".
QString Niv(const char* veld, int niveau);

// Entries 1 to 16: PrestNiv1..PrestNiv16 of the owner record (entry 0 empty).
std::array<QString, 17> NiveauNamen(db::Dataset& eigenaar);

// The editions whose best results carry the coefficient (lower is better)
// instead of the percentage.
inline bool MetCoefficient(Edition e) { return e == Edition::FR || IsBelgian(e); }

// Trailing blanks do not count in texts of the tables.
QString ZonderSlotspaties(const QString& tekst);

}  // namespace reports
