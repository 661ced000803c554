// Writes every table of the schema catalogue, empty, into a folder and packs
// them into the empty-table archive "EmptFil.Res" installed beside the program.

#include <QDir>
#include <QString>
#include <cstdio>

#include "core/Schema.h"
#include "platform/db/Errors.h"
#include "platform/zip/Zip.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "gebruik: mkemptfil <map> <archief>\n");
        return 2;
    }
    const QString map = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(map)) {
        std::fprintf(stderr, "mkemptfil: map %s kan niet gemaakt worden\n", qPrintable(map));
        return 1;
    }
    try {
        core::CreateTables(map, core::TabelPlaats::DataLocatie);
        core::CreateTables(map, core::TabelPlaats::Startmap);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "mkemptfil: %s\n", qPrintable(e.Message()));
        return 1;
    }
    const zipfile::Result r = zipfile::PackFolder(QString::fromLocal8Bit(argv[2]), map, QStringLiteral("*.*"));
    if (!r) {
        std::fprintf(stderr, "mkemptfil: %s\n", qPrintable(r.error));
        return 1;
    }
    return 0;
}
