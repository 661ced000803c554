#pragma once

// The race entry sheet: the birds of a flight with a mark per entry column
// ("Nom", "A" to "E"), the price table whose counts follow from the marks,
// and the printed sheet with its declaration. Both tables lie in the start
// folder and keep their contents between uses.

#include <QDate>
#include <QString>
#include <array>

namespace db {
class Dataset;
}
namespace print {
class Canvas;
}

namespace reports {

// The entry columns of the sheet, in order.
const std::array<QString, 6>& SheetKolommen();

// A mark is any character but a blank.
bool IsMerk(const QString& waarde);

// Unpacks "Sheet.db" or "RaceStand.db" from the empty-table archive into
// `map` when it is missing there (by its own name, nothing else); a new
// price table gets its eight rows. False, with the reason in *fout, when a
// missing table cannot be unpacked.
bool ControleerTabellen(const QString& archief, const QString& map, QString* fout);

// The eight rows of a new price table: field numbers 1 to 8, their items,
// unit prices 0.
void VulPrijsTabel(db::Dataset& prijzen);

// Makes the sheet anew (one transaction) from the results of the flight
// (datum, code) in `prest` (any results dataset: a cursor of its own is
// used), in clocking order, numbered 1..n; colour and sex come from the
// pigeon record when `duiven` has it. The sheet is left on its first row.
int NieuwSheet(db::Dataset& sheet, db::Dataset& prest, db::Dataset& duiven, const QDate& datum, const QString& code);

// The counts of the price table from the sheet: field number 1 counts 1,
// 2 the birds, 3 the marks under "Nom", 4 to 8 those under "A" to "E"; a
// row with another field number is deleted. A pending edit of either table
// is posted first. Gives the total of the subtotals (single precision).
float Bereken(db::Dataset& sheet, db::Dataset& prijzen);

// The total as the window and the print show it ("12.50" with the program's
// decimal separator).
QString TotaalTekst(float totaal);

struct SheetKop {
    QString eigenaar, adres, woonplaats, city, postcode;
    QString datum, losplaats, afstand, club;
};

// Prints the sheet as one portrait job "Veldrinax": 24 birds a page, every
// page with the frame, the price block with its total and the declaration.
void DrukRaceSheet(print::Canvas& canvas, const SheetKop& kop, db::Dataset& sheet, db::Dataset& prijzen, float totaal);

}  // namespace reports
