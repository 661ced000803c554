#pragma once

// The German results file "PR_FLUG.DAT": "P" lines hold the flights, "T"
// lines the prizes of the owner's birds at four levels ("1.RV", "2.Kreis",
// "3.Bezirk", "4.National").

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "imports/BestandVluchten.h"
#include "platform/text/CodePage.h"

namespace imports {

inline constexpr int kPrFlugNiveaus = 4;
// The owner levels the file's levels may go to: 1 to 8.
inline constexpr int kPrFlugEigenaarNiveaus = 8;

struct PrFlugInhoud {
    QStringList regels;                    // every line of the file
    std::vector<BestandVlucht> vluchten;   // in the order their dates first appear
    std::map<int, QString> geweigerd;      // "P" lines left out: line number, reason
};

// Reads the file: the first "P" line of each date gives a flight, numbered
// in the order the dates first appear ("F01" .. "F99", then "100" ..
// "999"). A "P" line whose date is not a date is left out, as is a date
// beyond the 999th.
PrFlugInhoud LeesPrFlug(const QByteArray& bytes, text::CodePage codePage);

// One line in the results pass: a "T" line gives the result and its bird,
// under the flight of its date among `vluchten` ("Vlucht niet gevonden"
// when the file has no flight of that date); a refused "P" line is
// refused again with its reason; other lines are passed over.
GelezenRecord LeesPrFlugRegel(int regel, const QString& tekst, const std::vector<BestandVlucht>& vluchten,
                              const std::map<int, QString>& geweigerd, const Toewijzing& toewijzing);

// The whole import: the flights (but those in `behouden`), then the results.
ImportVerslag ImporteerPrFlug(const PrFlugInhoud& inhoud, const std::vector<BestandVlucht>& vluchten,
                              const QStringList& behouden, const Toewijzing& toewijzing, ImportTabellen& tabellen,
                              const Voortgang& voortgang = {});

}  // namespace imports
