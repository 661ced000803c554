#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

namespace bench {

// A line "<naam>: <n> kB" of /proc/self/status (VmRSS, VmHWM, RssAnon, ...)
// in MB; 0 when the line is not there.
inline double StatusMb(const char* naam) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray kop = QByteArray(naam) + ':';
    for (const QByteArray& regel : f.readAll().split('\n'))
        if (regel.startsWith(kop)) return regel.mid(kop.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Sets the peak of the resident memory (VmHWM) back to what is resident
// now, so that the next reading of VmHWM is the peak since this call.
inline void ZetPiekTerug() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The resident memory at its highest during calls of the work measured,
// in MB: the peak of the whole process, and how far it rose above what
// was resident as a call began. Each call is measured on its own.
struct Piek {
    double hoogste = 0;  // VmHWM
    double erbij = 0;    // VmHWM - VmRSS at the start of the call
    double begin = 0;
    void Begin() {
        ZetPiekTerug();
        begin = StatusMb("VmRSS");
    }
    void Einde() {
        const double hwm = StatusMb("VmHWM");
        if (hwm > hoogste) hoogste = hwm;
        if (hwm - begin > erbij) erbij = hwm - begin;
    }
};

}  // namespace bench
