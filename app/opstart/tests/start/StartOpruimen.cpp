// The start's one clean-up in a process of its own, over the current folder
// as the start folder, so that a test can run it on a share whose locks
// exclude nobody (a library preloaded). Prints "ok" when done.

#include <cstdio>

#include <QDir>

#include "app/opstart/StartOpruimen.h"

int main() {
    opstart::OpruimenBijStart(QDir::currentPath());
    std::printf("ok\n");
    return 0;
}
