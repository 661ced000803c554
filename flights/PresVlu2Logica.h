#pragma once

// The rules of the results windows, without widgets: the level columns, the
// placing percentage and placing table of a flight, the year filter of the
// flights view and the date/nomination filter of a bird's results.

#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <tuple>

#include "core/EditionType.h"
#include "core/Schema.h"
#include "platform/db/Filter.h"

namespace flights {

// The field of the fourth level column (performance points, or the
// coefficient in the Belgian and French editions) and its title.
QString PresPuntenVeld(Edition e, int niveau);
QString PresPuntenTitel(Edition e);

// The placing percentage of a result: 100 - the best (100 - P x 100 / N)
// over the levels where N and P are both non-zero; 100 when no level places
// the bird (P >= N everywhere, or no prize). A tie keeps the lower level.
// aantal = AantalDuiven(1..16) of the flight, prijs = Prijs(1..16).
double KlasseringsPerc(const std::array<int, core::kNiveaus>& aantal, const std::array<int, core::kNiveaus>& prijs);

// Clock dates before the flight date (or empty) sort after every timed bird.
inline QDate LateKlokdatum() { return QDate(2040, 12, 30); }

// The name and sex of every bird with a result in the flight, from the
// pigeon file in one read, by (year, organisation, ring) as the results
// store them (an empty year as -1).
using VluchtDuif = std::tuple<qint64, QString, QString>;
std::map<VluchtDuif, std::pair<QString, QString>> NamenVanVlucht(const QString& map, const QDate& datum, const QString& code);

// Rebuilds "PresKlas.DB" in the current folder from the results of the
// current flight of DM->tbVluchten (tbPrestats), numbered 1..n in placing
// order. tbPresKlas is left open on its first row, tbPrestats on its first.
void VulKlassering();

// The year edit's text as applied to the flights: empty stays empty (no
// filter); otherwise the normalised year, or the current year when that is
// not all digits.
QString ZetJaarTekst(const QString& tekst);
// Applies it to DM->tbVluchten: empty switches the filter off.
void ZetJaarFilter(const QString& jaarTekst);

// The filter of a bird's results: flight date inside [start, eind] when
// datum is set; 0 < Getekende <= aantal when getekend is set; all results
// when neither.
db::Filter PrestatieFilter(bool datum, const QDate& start, const QDate& eind, bool getekend, int aantal);

}  // namespace flights
