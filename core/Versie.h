#pragma once

#include <QString>

// The product line and release the windows of the program show.

namespace core {

inline QString ProductRegel() { return QStringLiteral("Veldrinax 2020"); }
inline QString ProductNaam() { return QStringLiteral("Veldrinax voor Windows"); }
inline QString ReleaseNummer() { return QStringLiteral("9.28"); }
// "Release 9.28"
inline QString ReleaseTekst() { return QStringLiteral("Release ") + ReleaseNummer(); }

}  // namespace core
