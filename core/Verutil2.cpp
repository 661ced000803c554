/*
 * Small text helpers that build and convert fixed-layout text; each works only on its arguments
 * and keeps no state.
 */
#include "core/Verutil2.h"

#include "core/Hulpfuncties.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core::Verutil2 {

bool IsDigits(const QString& tekst) { return IsAllDigits(tekst); }

QString PadRight(const QString& prefix, const QString& tekst, int breedte, const QString& vul) {
    return core::PadRight(prefix, tekst, breedte, vul);
}

QString PadLeft(const QString& prefix, const QString& tekst, int breedte, const QString& vul) {
    return core::PadLeft(prefix, tekst, breedte, vul);
}

// Checks the whole text first, so a sign, blank or letter gives 0 instead of a partial number.
int DigitsToInt(const QString& tekst) {
    if (!IsAllDigits(tekst))
        return 0;
    qint64 waarde = 0;
    for (QChar c : tekst) {
        waarde = waarde * 10 + (c.unicode() - u'0');
        // Tested after every digit, so the 64-bit sum never grows far past the int range and
        // cannot overflow: 2147483647 passes, 2147483648 gives 0.
        if (waarde > std::numeric_limits<int>::max())
            return 0;
    }
    return int(waarde);
}

QString InvertDigits(const QString& tekst) {
    QString result = tekst;
    for (QChar& c : result)
        if (c >= u'0' && c <= u'9')
            c = QChar(u'9' - (c.unicode() - u'0'));
    return result;
}

QString FormatFixed(int breedte, int decimalen, const QString& scheiding, double waarde) {
    double v = waarde;
    for (int i = 0; i < decimalen; ++i)
        v *= 10;
    // The whole number as decimal text, without a cast that could overflow.
    QString t = QString::number(std::floor(v), 'f', 0);
    QString teken;
    // The sign is set aside so that zeros are filled in behind it: -0.05 with 2 decimals goes from
    // 5 to 05 and comes out as -.05.
    if (t.startsWith(u'-')) {
        teken = QStringLiteral("-");
        t.remove(0, 1);
    }
    const int d = std::max(decimalen, 0);
    if (t.size() < d)
        t = QString(d - t.size(), u'0') + t;
    QString result = teken + t.left(t.size() - d) + scheiding + t.right(d);
    if (result.size() < breedte)
        result = QString(breedte - result.size(), u' ') + result;
    return result;
}

QString OverwriteText(const QString& tekst, const QString& deel, int positie) {
    // Both cuts are held inside the text: for (abcdef, XY, 3) voor is 2 and na is 4, giving
    // abXYef.
    const qint64 voor = std::clamp<qint64>(qint64(positie) - 1, 0, tekst.size());
    const qint64 na = std::max<qint64>(qint64(positie) - 1 + deel.size(), 0);
    return tekst.left(voor) + deel + (na < tekst.size() ? tekst.mid(na) : QString());
}

}  // namespace core::Verutil2
