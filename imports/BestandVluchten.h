#pragma once

// The flights of the German results files ("PR_FLUG.DAT" and the DV file):
// read from the file's flight lines, shown and numbered in the work table
// "~Temp" of the start folder (where the user may change a flight's number),
// and written once each, before the results, in the same run.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "imports/Schrijver.h"

namespace imports {

struct BestandVlucht {
    QString sleutel;     // "PR_FLUG.DAT": the date "yymmdd"; DV: the flight index
    QString flugdatum;   // "yymmdd"
    QDate datum;
    QString flugnummer;  // the flight's code
    QString auflassort;  // release point, 15 characters at most
    double entfernung = 0;  // kilometres, 0 when the file gives none
    std::array<qint64, 6> anzahl{};  // birds competing at file levels 1 to 5
};

// The two layouts of "~Temp": that of "PR_FLUG.DAT" (4 levels, keyed by the
// date) and that of the DV file (5 levels, keyed by the flight index).
enum class TempSoort { PrFlug, Dv };
int TempNiveaus(TempSoort soort);
inline const QString kTempTabel = QStringLiteral("~Temp.db");

// Makes "~Temp" anew in the folder and fills it with the flights.
void MaakTempTabel(const QString& map, TempSoort soort, const std::vector<BestandVlucht>& vluchten);
// The flights as "~Temp" holds them now, in key order; a flight number the
// user changed is taken over. A row whose date is not a date is left out.
std::vector<BestandVlucht> LeesTempTabel(const QString& map, TempSoort soort);

// The flights among them that "VLUCHTEN.db" already holds, by their key.
QStringList BestaandeVluchten(ImportTabellen& tabellen, const std::vector<BestandVlucht>& vluchten);

// Writes the flights (all but those whose keys are in `behouden`: stored
// flights the user keeps), their birds competing mapped from file levels
// 1 .. TempNiveaus onto the owner levels; then reads and writes the records
// of the file's lines in the same run.
ImportVerslag ImporteerMetVluchten(const std::vector<BestandVlucht>& vluchten, TempSoort soort,
                                   const QStringList& behouden, const Toewijzing& toewijzing, const QStringList& regels,
                                   const RecordLezer& lees, ImportTabellen& tabellen, const Voortgang& voortgang = {});

// "F0" + a one-character index, "F" + two; PR_FLUG numbers: "F01" .. "F99", then
// the bare counter.
QString PrFlugNummer(int teller);

}  // namespace imports
