#pragma once

// Reading the online service's reply: the first line that carries one of
// the service's markers sets the reply code; the code's message is in the
// language of the country edition. The acting on a code (the offer of a new
// results file, the update) is done by the online service (SyncOnline.h).

#include <QString>
#include <QStringList>

#include <optional>

#include "core/EditionType.h"

namespace online {

// The scan: code -1 when no line was recognised; `regel` is the line that
// set the code (for 6000 the "PBDatum" line, for 7000 the version line).
struct Scan {
    int code = -1;
    QString regel;
};
Scan ScanReply(const QStringList& regels, int requestKind, Edition edition);

// The edition's tag in a version line ("NLD", "BNL", ...); "" for editions
// without one.
QString EditieTag(Edition edition);

enum class Taal { NL, DE, FR, EN };
Taal MeldingTaal(Edition edition);

struct Melding {
    QString tekst;
    QString caption;
};
// The message of a code (stop icon, OK); nothing for codes without one, and
// for 4000 to 4040 when toonMelding is not 1. K customer number, L member number.
std::optional<Melding> MeldingVoorCode(int code, int requestKind, Edition edition, const QString& k, const QString& l,
                                       int toonMelding);

// The date of a "PBDatum" line as yyyy-mm-dd hh:mm:ss (from its 13th
// character: day, month, year, time); "" when the line holds no such date.
QString PBDatum(const QString& regel);

// The version of a version line: from its 14th character, trailing blanks removed.
QString VersieUitRegel(const QString& regel);
// The program's own version in the service's form ("09.28").
QString EigenVersie();
// Versions compare as numbers part by part ("09.30" > "9.28" > "9.1");
// a version that is not numbers is never newer.
bool IsNieuwer(const QString& server, const QString& eigen);

}  // namespace online
