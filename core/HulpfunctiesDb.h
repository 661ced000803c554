#pragma once

// The helper routines of Hulpfuncties that work on the tables of the data
// module DM: key lookups of birds, flights, results, pairs, breeding rounds
// and pigeon codes, and the opening, closing and upgrading of all tables.

#include <QString>

namespace core {

// ---- Key lookups ---------------------------------------------------------------------
// Each starts a key search on its dataset (a pending edit or insert there is
// posted when modified and cancelled otherwise), sets the key fields from
// the texts and goes to the key. Found: the dataset stands on the row.
// Not found: it keeps its position. A text that a key field cannot take
// fails with the table layer's conversion error (FindDuif uses the year
// 1900 instead); a closed dataset fails with the error that it is not open.

// tbDuifCtr, the control cursor that no screen shows.
bool FindDuifCtr(const QString& organ, const QString& jaar, const QString& ring);
// The bird's name; "Onbekend" when it is not there; "" while tbDuifCtr is closed.
QString GetDuifnaam(const QString& organ, const QString& jaar, const QString& ring);
// The bird's country code, and its sex into geslacht; "" (geslacht untouched)
// when it is not there or tbDuifCtr is closed.
QString GetDuifGeslachtLand(const QString& organ, const QString& jaar, const QString& ring, QString& geslacht);
QString GetDuifRas(const QString& organ, const QString& jaar, const QString& ring);
QString GetDuifAfbeelding(const QString& organ, const QString& jaar, const QString& ring);

// tbDuiven: moves the current bird, and so its results and diary lines.
bool FindDuif(const QString& organ, const QString& jaar, const QString& ring);
// tbVluchten (date as text, "dd-mm-yyyy"): moves the results shown by tbPrestats.
bool FindVlucht(const QString& datum, const QString& code);
// tbPrest.
bool FindPrestatie(const QString& organ, const QString& jaar, const QString& ring, const QString& datum, const QString& code);
// tbKoppels: moves the rounds shown by tbKweek.
bool FindKoppel(const QString& jaar, const QString& baknr, const QString& koppelnr);
// tbKweekOpSl1, refreshed from the table first.
bool FindKweekRonde(const QString& jaar, const QString& baknr, const QString& koppelnr, const QString& rondenr);
// tbDuifCods.
bool DuifcodeExists(const QString& code);

}  // namespace core
