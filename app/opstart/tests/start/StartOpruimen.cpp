// The start's one clean-up in a process of its own, over the current folder
// as the start folder, so that a test can run it on a share whose locks
// exclude nobody (a library preloaded), or kill it at any moment. Prints
// each message for the user on a line of its own ("melding=", its lines
// joined by " | "), and each work that waits ("wacht="), then "ok" when done.
// With the argument "na-tekenen" it sets what settled swaps left aside, as
// the program does before it paints its window, and removes it after "ok"
// (then "weg").

#include <cstdio>
#include <cstring>

#include <QDir>

#include "app/opstart/StartOpruimen.h"

int main(int argc, char** argv) {
    const bool naTekenen = argc > 1 && std::strcmp(argv[1], "na-tekenen") == 0;
    const core::Opruiming uit =
        opstart::OpruimenBijStart(QDir::currentPath(), naTekenen ? opstart::Weg::NaTekenen : opstart::Weg::Meteen);
    for (QString melding : uit.teruggezet + uit.meldingen) std::printf("melding=%s\n", qPrintable(melding.replace(u'\r', QStringLiteral(" | "))));
    for (const core::WachtendWerk& w : uit.wachtend)
        std::printf("wacht=%s\n", qPrintable(QString(w.wat).replace(u'\r', QStringLiteral(" | "))));
    std::printf("ok\n");
    if (naTekenen) {
        std::fflush(stdout);
        opstart::RuimWeggezetOp();
        std::printf("weg\n");
    }
    return 0;
}
