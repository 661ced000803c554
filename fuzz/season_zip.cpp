// Fuzz target: a member's season file that is a zip archive, taken from a
// folder into the work folder: whatever the archive holds, nothing lands
// outside "Tmp" and only the member's season files are unpacked there.

#include <QDir>
#include <stdexcept>

#include "fuzz/FuzzSupport.h"
#include "imports/SeizoenMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString lid = QStringLiteral("21441234");
    const QString& map = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(map);
    QDir(map).mkpath(QStringLiteral("stick"));
    fuzzsupport::WriteScratchFile(QStringLiteral("stick/") + lid + QStringLiteral(".zip"), fuzzsupport::Bytes(data, size));
    const QString tmp = QDir(map).filePath(QStringLiteral("Tmp"));
    try {
        imports::HaalVanMap(QDir(map).filePath(QStringLiteral("stick")), tmp, lid);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(QString::fromUtf8(e.what()) == QStringLiteral("Fout bij uitpakken bestand"));
    }
    FUZZ_CHECK(QDir(map).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name) ==
               (QStringList{QStringLiteral("Tmp"), QStringLiteral("stick")}));
    for (const QString& naam : QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        FUZZ_CHECK(naam.startsWith(lid, Qt::CaseInsensitive));
        FUZZ_CHECK(QFileInfo(QDir(tmp).filePath(naam)).isFile());
    }
    return 0;
}
