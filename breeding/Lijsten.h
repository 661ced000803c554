#pragma once

// The breeding lists: the pair list (pairs of a year within a range of
// boxes, with the parents' names or breeds) built in "KopSel.DB", and the
// list of one breeding round of all pairs of a year built in "KwkRnd.db";
// each printed as a table page or turned into the lines of a text file.

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace breeding {

// ---- Pair list

// Empties kopSel and fills it with the pairs of `jaar` from box `start` on
// (nearest key) while the box does not sort after `eind`, in key order;
// the parents' names (their breeds when `ras`) and colours come from
// duifCtr. One transaction. Returns the number of rows.
int VulKoppelLijst(db::Dataset& zoekKoppel, db::Dataset& duifCtr, db::Dataset& kopSel, const QString& jaar,
                   const QString& start, const QString& eind, bool ras);
// The rows of kopSel on the program's printer (or canvas), one table page
// of five columns with "Koppellijst" and the year as title.
void PrintKoppelLijst(db::Dataset& kopSel, const QString& jaar, print::Canvas* canvas = nullptr);
// The same as the lines of a text file.
QStringList KoppelLijstTekst(db::Dataset& kopSel, const QString& jaar);

// ---- Breeding-round list

// Empties kwkRnd and fills it with a row per pair of `jaar` (key order)
// holding what round `ronde` of that pair produced; young birds' colour and
// sex from duiven. Ordered by box and pair, or by first-egg date when
// `opEi1`. One transaction. Returns the number of rows.
int VulKweekRonde(db::Dataset& zoekKoppel, db::Dataset& kweek, db::Dataset& duiven, db::Dataset& kwkRnd, int jaar,
                  int ronde, bool opEi1);
// The round number as the list takes it: empty, not a number or outside
// 1 to 9 is 1.
int LijstRonde(const QString& tekst);
void PrintKweekRonde(db::Dataset& kwkRnd, const QString& jaar, int ronde, print::Canvas* canvas = nullptr);
QStringList KweekRondeTekst(db::Dataset& kwkRnd, const QString& jaar, int ronde);

// A file name for a list saved as text: ".txt" added when it is missing.
QString TekstBestandsnaam(const QString& gekozen);

}  // namespace breeding
