// A helper for the swap's tests: a job or a settling in a process of its
// own, so that a test can preload a stand-in for the disk (another device
// number, no hard links, a share whose locks exclude nobody) or a kill at
// the K-th change of a name.
//
//   wissel_hulp job <home> <data> <point> [zonder-duiven]
//                                            the tests' job (three files in the home, one in
//                                            the data folder), killed at that point of the swap
//                                            (-1: never); exit 0 when it swapped, else it prints
//                                            "waarom <why>" and "bewaard <file>" for each kept.
//                                            zonder-duiven: the data folder's new Duiven.db is
//                                            gone once the home's files are moved (its step fails)
//   wissel_hulp settle <folder> [<start>]    the settling of the folder; prints what it found:
//                                            "klaar <finished> <undone> <removed>", then a line
//                                            "wacht <why>", "terug <text>" or "melding <text>" each

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>

#include "platform/fs/Swap.h"
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"

namespace {

int killAt = -1;
QString lostAtThree;  // the staged file that goes at point 3
void KillAt(int point) {
    if (point == 3 && !lostAtThree.isEmpty()) QFile::remove(lostAtThree);
    if (point == killAt) ::raise(SIGKILL);
}

QByteArray OneLine(const QString& text) { return text.toUtf8().replace('\r', '|').replace('\n', '|'); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 5 && a[1] == "job") {
        killAt = a[4].toInt();
        if (a.size() > 5 && a[5] == "zonder-duiven") lostAtThree = QDir(a[3]).filePath(".wissel-proef/new/Duiven.db");
        fs::testing::SetSwapObserver(KillAt);
        const fs::SwapJob::Outcome out = proefwissel::Run(a[2], a[3]);
        if (out.ok) return 0;
        std::printf("waarom %s\n", OneLine(out.why).constData());
        for (const QString& k : out.kept) std::printf("bewaard %s\n", OneLine(k).constData());
        return 1;
    }
    if (a.size() >= 3 && a[1] == "settle") {
        const fs::SwapSettling s = fs::SettleSwaps(a[2], {&proefwissel::Kind()}, a.size() > 3 ? a[3] : QString());
        std::printf("klaar %d %d %d\n", s.finished, s.undone, s.removed);
        for (const fs::SwapSettling::Waiting& w : s.waiting) std::printf("wacht %s\n", OneLine(w.why).constData());
        for (const QString& t : s.putBack) std::printf("terug %s\n", OneLine(t).constData());
        for (const QString& t : s.notices) std::printf("melding %s\n", OneLine(t).constData());
        return 0;
    }
    std::fprintf(stderr, "wissel_hulp job <home> <data> <point> | settle <folder> [<start>]\n");
    return 2;
}
