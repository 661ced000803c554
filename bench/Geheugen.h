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

}  // namespace bench
