#pragma once

// The temporary archive of the backup windows: made in the start folder,
// cleared before a new backup starts.

#include <QFile>
#include <QString>

#include "core/Melding.h"

namespace backup {

inline const QString kTijdelijkArchief = QStringLiteral("~Pluvak9.bck");
inline const QString kBeveiligingAfgebroken = QStringLiteral("Beveiliging bestanden is afgebroken!");

// False, after the warning, when an archive of an earlier run cannot be removed.
inline bool TijdelijkArchiefVrij() {
    if (!QFile::exists(kTijdelijkArchief) || QFile::remove(kTijdelijkArchief)) return true;
    core::ToonWaarschuwing(QStringLiteral("Bestand ~Pluvak.bck kon niet worden overschreven") + QStringLiteral("\r\r") +
                           kBeveiligingAfgebroken);
    return false;
}

}  // namespace backup
