#pragma once

// A line of the cloud service's backup list as the service writes it: the
// id in columns 16-22, a further field in 42-53, the date in 73-91.

#include <QString>

namespace cloudtest {

inline QString LijstRegel(const QString& id, const QString& datum) {
    QString r = QStringLiteral("ID: ").leftJustified(15, u' ') + id.leftJustified(7, u' ');
    r = r.leftJustified(41, u' ') + QStringLiteral("Pluvak9.bck ");
    r = (r + QStringLiteral(" Datum:")).leftJustified(72, u' ') + datum;
    return r;
}

}  // namespace cloudtest
