#pragma once

// What the backup windows say when a backup stops. Each packs into a
// temporary archive of its own in the start folder (backup::TijdelijkArchief).

#include <QString>

namespace backup {

inline const QString kBeveiligingAfgebroken = QStringLiteral("Beveiliging bestanden is afgebroken!");

}  // namespace backup
