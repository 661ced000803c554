#pragma once

// The check of a downloaded season results file before it replaces the one
// in "Tmp": it must read as the season file of the owner's member number
// (its records, unscrambled with the member's key, hold a header). The file
// is read in pieces, never whole: a piece is a whole number of records and
// of the unscrambling's period, so each piece unscrambles on its own.

#include <QIODevice>
#include <QString>

#include "imports/Seizoen.h"
#include "platform/text/CodePage.h"

namespace online {

// True when a record of the stream begins with "#" (the header). Reads
// until it finds one or the stream ends.
bool HeeftSeizoenKop(QIODevice& bron, const imports::Sleutel& sleutel, imports::SeizoenSoort soort, text::CodePage codePage);

// The check of the file at pad for the member number; false with the
// reason in *fout.
bool IsSeizoenBestandVan(const QString& pad, const QString& lidnummer, imports::SeizoenSoort soort, text::CodePage codePage,
                         QString* fout);

}  // namespace online
