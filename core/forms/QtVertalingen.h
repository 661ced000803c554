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
// before (none for English), from the folder given (default: Qt's own).
// Where Qt has no words of that language for the standard buttons, every
// standard dialog gets the program's own language, Dutch, whole: Qt's Dutch
// translation, and the program's own Dutch words for the buttons where the
// system has none. True when anything is now installed (every edition but
// English).
bool LaadQtVertalingen(Edition edition, const QString& vertalingen = {});

// The same for the edition of a start folder, by its markers: what a
// program of the loft (Vuda, Lijntrek) loads before it shows anything.
bool LaadQtVertalingenVoor(const QString& startmap);

}  // namespace core
