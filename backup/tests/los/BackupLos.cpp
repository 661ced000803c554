// A backup in a process of its own, as the backup window makes it, so that a
// test can load a library before it (one that stops it at a name it makes)
// while another program works in the same folders: the backup with photos
// of the start folder into the archive (arguments: archive, start folder).
// Prints "ok", or "fout:" and what the user is told, on one line.

#include <cstdio>

#include <QString>

#include "backup/Backup.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "gebruik: %s archief startmap\n", argv[0]);
        return 2;
    }
    const backup::ArchiefResultaat r =
        backup::SchrijfBackupArchief(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), {}, true);
    if (r.ok) {
        std::printf("ok\n");
        return 0;
    }
    std::printf("fout:%s\n", qPrintable(QString(r.fout).replace(u'\r', QStringLiteral(" | "))));
    return 1;
}
