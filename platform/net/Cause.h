#pragma once

// The one table of the program's words for a request that failed on the
// network, as fs::Cause is for files: every message and protocol line that
// says why a request of the online service failed takes its cause from
// here (a file the request reads or writes takes fs::Cause), so that the
// same failure reads the same everywhere, and in Dutch. libcurl's own
// English words never reach the user; they go to the program's log only.

#include <QString>

#include "platform/net/Http.h"

namespace net {

// The words of libcurl's code `curlCode` (a CURLcode) for a request that
// failed; `systemNumber` is the system's number of a connection that could
// not be made (CURLINFO_OS_ERRNO), 0 when there is none. "netwerkfout n"
// for a code the table does not know; "" for 0 (no failure).
QString Cause(int curlCode, int systemNumber = 0);

// The words of a kind of failure that reads the same whatever code libcurl
// gave, or that has none (the client was busy). "" for Geen, and for the
// kinds that are worded by their code or their file (Naam, Verbinding,
// Bestand, Anders, ...).
QString Cause(Antwoord::Fout kind);

// "Kan bestand <pad> niet lezen: <oorzaak>", "... niet schrijven: ...": a
// file a request or a check reads or writes that failed, with fs::Cause's
// words.
QString ReadFailure(const QString& path, const QString& cause);
QString WriteFailure(const QString& path, const QString& cause);

}  // namespace net
