// A backup in a process of its own, as the backup window makes it, so that a
// test can load a library before it (one that stops it at a name it makes)
// while another program works in the same folders: the backup with photos
// of the start folder into the archive (arguments: archive, start folder),
// or with a third argument "auto" the automatic backup the closing makes.
// Prints "ok" and a line "overgeslagen:" for each file it left out and
// named, or "fout:" and what the user is told, on one line.

#include <cstdio>

#include <QByteArray>
#include <QString>

#include "backup/Backup.h"

int main(int argc, char** argv) {
    const bool automatisch = argc == 4 && QByteArray(argv[3]) == "auto";
    if (argc != 3 && !automatisch) {
        std::fprintf(stderr, "gebruik: %s archief startmap [auto]\n", argv[0]);
        return 2;
    }
    const QString archief = QString::fromLocal8Bit(argv[1]), startmap = QString::fromLocal8Bit(argv[2]);
    const backup::ArchiefResultaat r = automatisch ? backup::SchrijfAutoBackup(archief, startmap, {})
                                                   : backup::SchrijfBackupArchief(archief, startmap, {}, true);
    if (r.ok) {
        std::printf("ok\n");
        for (const QString& bestand : r.overgeslagen) std::printf("overgeslagen:%s\n", qPrintable(bestand));
        return 0;
    }
    std::printf("fout:%s\n", qPrintable(QString(r.fout).replace(u'\r', QStringLiteral(" | "))));
    return 1;
}
