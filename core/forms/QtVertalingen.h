#pragma once

// Qt's own translations of its standard buttons and dialogs ("Yes", "Look
// in", "File name") in the edition's language, so that they speak the
// language of the program's own screens.

#include <QString>

#include "core/EditionType.h"

namespace core {

// The language of the edition's standard buttons and dialogs: "nl", "de",
// "fr", "es", "hu", "pl", "sk"; "" for English (Qt's own texts).
QString QtTaal(Edition edition);

// Installs the translations of that language in place of the ones installed
// before (none for English). The standard buttons whose texts the
// language's translation lacks, or all of them when the system has no
// translation for it, get the program's own Dutch words. True when
// anything is now installed (every edition but English).
bool LaadQtVertalingen(Edition edition);

}  // namespace core
