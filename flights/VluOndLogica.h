#pragma once

// The rules of the flights window and its helpers, without widgets: the
// key lookup of a flight, deleting a flight with its results, renaming a
// flight's code in the flight and in every result, the year filter of the
// flight search and the pages of a flight's printed notes.

#include <QDate>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Filter.h"

namespace print {
class Canvas;
}

namespace flights {

// The wind directions of the flights window, in their list order.
const QStringList& Windrichtingen();

// Key lookup of the flights window on tbVluchten. A pending new record
// without changes is dropped first, a pending edit is posted. Found: the
// flight becomes current in edit state (true). Not found: a new flight is
// inserted with that date and code (false). An empty date starts nothing
// and leaves tbVluchten as it is (false).
bool ZoekOfStartVlucht(const QDate& datum, const QString& code);

// Deletes the current flight of tbVluchten and all its results (the rows of
// "PRESTATS.DB" with its date and code) in one transaction; gives the
// number of results deleted.
int VerwijderVlucht();

enum class HernoemUitkomst { Gelukt, OngeldigeCode, CodeBestaat };

// Renames the flight (datum, oudeCode) to nieuweCode, in the flight and in
// every result of that flight, in one transaction. An empty new code, or
// one equal to the old code, gives OngeldigeCode; a flight of that date
// with the new code gives CodeBestaat; then nothing changes. Results of
// other flights keep their codes. tbVluchten is left on the renamed flight.
HernoemUitkomst HernoemVluchtcode(const QDate& datum, const QString& oudeCode, const QString& nieuweCode);

// The year box of the flight search made into its filter year: trimmed at
// the right, empty becomes "1900".
QString ZoekJaarTekst(const QString& jaar);
// The flights dated after 1 January of the year.
db::Filter ZoekVluFilter(int jaar);

// The printed notes split into pages: the first page takes 61 lines, each
// further page 62. No empty page after the last line.
std::vector<QStringList> NotitiePaginas(const QStringList& regels);

// Prints the notes: the header "Notities van vlucht: " + omschrijving in
// Arial 15 pt bold on the first page, then the lines in Orator10 BT 8 pt,
// one per row of 4 page units (196 x 290 units per page), from row 8 on
// the first page and row 7 on each later page.
void PrintNotities(print::Canvas& canvas, const QString& omschrijving, const QStringList& regels);

// The calculated distance of the release point of exactly that name in
// tbLosplts (primary index), or nothing when there is none.
std::optional<double> AfstandVanLosplaats(const QString& naam);

// "code release-point date" as the flights window shows it in captions.
QString VluchtOmschrijving(const QString& code, const QString& losplaats, const QDate& datum);

}  // namespace flights
