// A restore in a process of its own, as the backup window runs it, so that
// a test can kill it at any moment: backup::Terugzetten of the archive into
// the start folder and the data location (arguments: archive, start folder,
// data location). Prints "ok" or "fout:" and what the user is told.
//
// With VUDA_BREEK=<name> the file of that name in the start folder becomes a
// folder (with a file in it) once the plan stands: its step fails, and the
// restore puts back what it had replaced.

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QString>

#include "backup/Restore.h"

namespace {

QString teBreken;

void Breek(int punt) {
    if (punt != 0 || teBreken.isEmpty()) return;
    QFile::remove(teBreken);
    QDir().mkpath(teBreken);
    QFile brief(teBreken + QStringLiteral("/brief.txt"));
    if (brief.open(QIODevice::WriteOnly)) brief.write("van de gebruiker");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "gebruik: %s archief startmap datalocatie\n", argv[0]);
        return 2;
    }
    const QString startmap = QString::fromLocal8Bit(argv[2]);
    if (const QString naam = qEnvironmentVariable("VUDA_BREEK"); !naam.isEmpty()) {
        teBreken = QDir(startmap).filePath(naam);
        backup::SetWisselHaak(Breek);
    }
    const backup::TerugzetResultaat r =
        backup::Terugzetten(QString::fromLocal8Bit(argv[1]), startmap, QString::fromLocal8Bit(argv[3]));
    std::printf("%s%s\n", r.ok ? "ok" : "fout: ", r.ok ? "" : qPrintable(QString(r.melding).replace(u'\r', u' ')));
    return r.ok ? 0 : 1;
}
