// The start's one clean-up in a process of its own, over the current folder
// as the start folder, so that a test can run it on a share whose locks
// exclude nobody (a library preloaded), or kill it at any moment. Prints
// each message for the user on a line of its own ("melding=", its lines
// joined by " | "), and each work that waits ("wacht="), then "ok" when done.

#include <cstdio>

#include <QDir>

#include "app/opstart/StartOpruimen.h"

int main() {
    const core::Opruiming uit = opstart::OpruimenBijStart(QDir::currentPath());
    for (QString melding : uit.teruggezet + uit.meldingen) std::printf("melding=%s\n", qPrintable(melding.replace(u'\r', QStringLiteral(" | "))));
    for (const core::WachtendWerk& w : uit.wachtend)
        std::printf("wacht=%s\n", qPrintable(QString(w.wat).replace(u'\r', QStringLiteral(" | "))));
    std::printf("ok\n");
    return 0;
}
