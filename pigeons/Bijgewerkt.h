#pragma once

// The outcome of a walk that writes many birds at once (the marks of the
// text search, the replacement of a code). Each bird is written only while
// it is as the walk read it: a bird another workstation changed or deleted
// meanwhile keeps what that workstation left, and the others are written
// all the same.

#include <QString>

namespace pigeons {

struct Bijgewerkt {
    int aantal = 0;
    int geschreven = 0;  // the birds written
    // The table layer's message naming the birds left as another
    // workstation left them; empty when every bird was written.
    QString nietBijgewerkt;
    bool Heel() const { return nietBijgewerkt.isEmpty(); }

    // The warning when birds were left: the birds, how many others got what
    // the walk gave them ("is de code wel vervangen"; said only when some
    // did), and what the user is to do.
    QString Waarschuwing(const QString& welGedaan, const QString& opnieuw) const {
        QString andere;
        if (geschreven == 1) andere = QStringLiteral("Bij 1 andere duif ") + welGedaan + QStringLiteral(". ");
        if (geschreven > 1)
            andere = QStringLiteral("Bij %1 andere duiven ").arg(geschreven) + welGedaan + QStringLiteral(". ");
        return nietBijgewerkt + QStringLiteral("\r\r") + andere + opnieuw;
    }
};

}  // namespace pigeons
