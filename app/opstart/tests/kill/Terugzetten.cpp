// A restore in a process of its own, as the backup window runs it, so that
// a test can kill it at any moment: backup::Terugzetten of the archive into
// the start folder and the data location (arguments: archive, start folder,
// data location). Prints "ok" or "fout:" and what the user is told.

#include <cstdio>

#include <QString>

#include "backup/Restore.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "gebruik: %s archief startmap datalocatie\n", argv[0]);
        return 2;
    }
    const backup::TerugzetResultaat r =
        backup::Terugzetten(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::printf("%s%s\n", r.ok ? "ok" : "fout: ", r.ok ? "" : qPrintable(r.melding));
    return r.ok ? 0 : 1;
}
