#pragma once

// The check of a downloaded season results file before it replaces the one
// in "Tmp": it must read as the season file of the owner's member number:
// its records, unscrambled with the member's key, are all text records
// (imports::EersteVreemdRecord) and hold a header. The file is read in
// pieces, never whole: a piece is a whole number of records and of the
// unscrambling's period, so each piece unscrambles on its own, and what
// follows the last whole record (a blank line, ^Z) lies in the last piece.

#include <QIODevice>
#include <QString>

#include "imports/Seizoen.h"
#include "platform/text/CodePage.h"

namespace online {

// True when every record of the stream is a text record and one is the
// header ("#"); reads until a record fails or the stream ends.
bool IsSeizoenVorm(QIODevice& bron, const imports::Sleutel& sleutel, imports::SeizoenSoort soort, text::CodePage codePage);

// The check of the file at pad for the member number, keyed as the import
// keys it (the number as set, blanks included); false with the reason in
// *fout.
bool IsSeizoenBestandVan(const QString& pad, const QString& lidnummer, imports::SeizoenSoort soort, text::CodePage codePage,
                         QString* fout);

}  // namespace online
