#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

// Variables added to a program's environment, in this order.
using Omgeving = std::vector<std::pair<QByteArray, QByteArray>>;

// How a program run to its end ended, and what it wrote.
struct Gedraaid {
    bool gedood = false;  // ended by SIGKILL
    int code = -1;        // its exit code where it exited
    QByteArray uitvoer;   // its standard output
};

// Runs `programma` with `args` in `map` to its end, reading its standard
// output meanwhile. `voorgeladen` (LD_PRELOAD; empty: none) is loaded
// before the sanitizer's runtime, and AddressSanitizer is told so;
// `omgeving` comes after. Any other descriptor this process has open
// without close-on-exec is the program's too (a pipe it is to talk over).
Gedraaid Draai(const QString& programma, const QStringList& args, const QString& map, const QByteArray& voorgeladen = {},
               const Omgeving& omgeving = {});

// Runs `werk` in a forked process of this program, which hands back what
// it returned through a pipe and ends: its answer, once the pipe says it is
// whole; none when the process gave none within `binnen` (it waited, for a
// FIFO, a lock, a disk: it is then killed). The wait is on the pipe, not a
// sleep.
std::optional<QByteArray> InEigenProces(const std::function<QByteArray()>& werk, std::chrono::milliseconds binnen);

}  // namespace testsupport
