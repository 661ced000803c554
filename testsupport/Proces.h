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

// How a program of this system run to quit after its start ended, and what it wrote.
struct NaDeStart {
    bool geeindigd = false;  // it ended by itself before the guard (else it was killed)
    int code = -1;           // its exit code where it exited
    // Its standard output: each message box it closed, "first-paint-ns=" once its main window was painted.
    QString uitvoer;
    QString fouten;  // its standard error
    // Both, for a test that only looks for a text in either, or shows them.
    QString Alles() const { return uitvoer + fouten; }
};

// Runs a program of this system (the main program, the flight-line program,
// or a program that runs one of them beside something) offscreen in the start
// folder `startmap`, told to quit after its start: each message box it would
// show is closed and written to its output. `voorgeladen` and `omgeving` as
// Draai takes them. A test program run this way runs whole, not as a share of
// a sharded run. After `grens` seconds (a guard only, far more than any start
// takes) it is killed.
NaDeStart DraaiTotNaDeStart(const QString& programma, const QString& startmap, const QStringList& args = {},
                            const QByteArray& voorgeladen = {}, const Omgeving& omgeving = {}, int grens = 60);

// Runs `werk` in a forked process of this program, which hands back what
// it returned through a pipe and ends: its answer, once the pipe says it is
// whole; none when the process gave none within `binnen` (it waited, for a
// FIFO, a lock, a disk: it is then killed). The wait is on the pipe, not a
// sleep.
std::optional<QByteArray> InEigenProces(const std::function<QByteArray()>& werk, std::chrono::milliseconds binnen);

}  // namespace testsupport
