/*
 * Checks that the archive exists, lets the zip layer extract, and turns its result into one
 * outcome with a Dutch message.
 */
#include "core/Uitpakken.h"

#include <QDir>
#include <QFileInfo>

#include "platform/fs/PathText.h"
#include "platform/fs/Replace.h"

#include "platform/zip/Zip.h"

namespace core {

UitpakResultaat PakUit(const QString& archief, const QString& masker, const QString& map) {
    UitpakResultaat r;
    const QString doel = fs::AbsolutePath(map);
    const QString bron = QFileInfo(archief).absoluteFilePath();
    if (!QFileInfo(bron).isFile()) {
        r.fout = QStringLiteral("Bestand niet gevonden: %1").arg(fs::Shown(bron));
        return r;
    }
    const zipfile::Result uit = zipfile::Extract(bron, masker, doel);
    r.namen = uit.names;
    // An extraction that succeeds with no names is still a failure here, and gets its own message
    // since the zip layer reports no error.
    r.ok = uit.ok && !uit.names.isEmpty();
    if (!uit.ok) r.fout = uit.error;
    else if (uit.names.isEmpty()) r.fout = QStringLiteral("Geen bestand %1 gevonden in %2").arg(masker, bron);
    return r;
}

}  // namespace core
