/*
 * Turns values into text that fits in one field of an upload line, and deletes files by name.
 * EscapeField is the central step: AppendField and JoinMemoLines both put their value through it,
 * JoinMemoLines after JoinLines has folded the lines into one. The two coordinate functions return
 * an empty string for input they reject, so a caller tests for that instead of an error code. No
 * function keeps state between calls.
 */
#include "online/OnlineTekst.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "platform/fs/FindName.h"

namespace online {

QString RingText(const QString& organ, const QString& jaar, const QString& ring) {
    const QString o = organ.trimmed(), j = jaar.trimmed(), r = ring.trimmed();
    QString uit = o;
    if (!o.isEmpty()) uit += u'-';
    uit += j;
    if (!j.isEmpty()) uit += u'-';
    return uit + r;
}

QString FillLeadingZeros(const QString& tekst) {
    QString uit = tekst;
    // Stops at the first character that is not a blank, so " 7 1" becomes "07 1"; text of blanks
    // alone becomes all zeros, and the length stays the same.
    for (qsizetype i = 0; i < uit.size() && uit[i] == u' '; ++i) uit[i] = u'0';
    return uit;
}

QString EscapeField(const QString& tekst, const QString& separator) {
    // Only the first character of the separator counts; further ones are ignored.
    const QChar eerste = separator.isEmpty() ? QChar() : separator[0];
    bool schoon = true;
    for (const QChar c : tekst)
        if ((!separator.isEmpty() && c == eerste) || c == u'"' || c == u'\'' || c == u'\r' || c == u'\n' || c == u'<' ||
            c == u'>' || c == u'&' || c == u'\\') {
            schoon = false;
            break;
        }
    if (schoon) return tekst;
    QString uit;
    uit.reserve(tekst.size());
    const QChar sep = separator.isEmpty() ? QChar() : separator[0];
    for (const QChar c : tekst) {
        // The separator is tested first, so it becomes ":" even if it is a character with a rule
        // of its own below. With "|", the value "a|b<c" becomes "a:b&lt;c".
        if (!separator.isEmpty() && c == sep)
            uit += u':';
        else if (c == u'"' || c == u'\'' || c == u'\r' || c == u'\n')
            uit += u' ';
        else if (c == u'<')
            uit += QLatin1String("&lt;");
        else if (c == u'>')
            uit += QLatin1String("&gt;");
        else if (c == u'&')
            uit += QLatin1String("&amp;");
        else if (c == u'\\')
            uit += u'-';
        else
            uit += c;
    }
    return uit;
}

QString AppendField(const QString& regel, const QString& waarde, const QString& separator) {
    return regel + EscapeField(waarde, separator);
}

QString RemoveTildes(const QString& tekst) {
    QString uit = tekst;
    return uit.remove(u'~');
}

QString DashToUnderscore(const QString& tekst) {
    QString uit = tekst;
    return uit.replace(u'-', u'_');
}

// The lines must be joined before the escaping, which turns CR and LF into blanks and would lose
// the line ends.
QString JoinMemoLines(const QString& tekst, const QString& separator) { return EscapeField(JoinLines(tekst), separator); }

QString JoinLines(const QString& tekst) {
    QString t = tekst;
    // CR LF goes first; otherwise each pair would count as two line ends and add an empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList regels = t.split(u'\n');
    // Drops just the empty piece behind a final line end: "a" with two line ends still gives "a~".
    if (!regels.isEmpty() && regels.last().isEmpty()) regels.removeLast();
    QString uit;
    for (const QString& r : regels) {
        if (!uit.isEmpty()) uit += u'~';
        uit += RemoveTildes(r);
    }
    return uit;
}

QString CoordToPosText(const QString& coord) {
    if (coord.size() != 7) return {};
    return QStringLiteral("POS") + coord.left(6) + u'.' + coord.mid(6, 1) + u'0';
}

namespace {

int AlleCijfers(const QString& t) {
    if (t.isEmpty()) return 0;
    for (const QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    return t.toInt();
}

}  // namespace

QString CoordToDegrees(const QString& coord) {
    if (coord.size() != 7) return {};
    const int d = AlleCijfers(coord.mid(0, 2)), m = AlleCijfers(coord.mid(2, 2)), s = AlleCijfers(coord.mid(4, 3));
    if (m >= 60 || s >= 600) return {};
    // The last three digits are tenths of a second, hence 36000 to a degree: "5230300" is 52 +
    // 30/60 + 300/36000, which is cut to 52.508333.
    const long double waarde = (long double)d + (long double)m / 60 + (long double)s / 36000;
    // floor(value x 10^6), the separator before the last six digits, width 8.
    const double alsDouble = double(waarde);
    const long long micro = (long long)std::floor((long double)alsDouble * 1000000.0L);
    // Seven digits leave at least one before the separator: "0030000" gives 500000, then
    // "0500000", then "0.500000".
    QString cijfers = QString::number(micro).rightJustified(7, u'0');
    QString uit = cijfers.left(cijfers.size() - 6) + u'.' + cijfers.right(6);
    return uit.rightJustified(8, u' ');
}

int DeleteFileIfPresent(const QString& naam) {
    const QFileInfo info(naam);
    const QStringList namen = fs::NamesLike(info.absolutePath(), info.fileName());
    if (namen.isEmpty()) return 0;
    bool goed = true;
    // The remove stands before the && so that the other matches are still tried after one has
    // failed.
    for (const QString& n : namen) goed = QFile::remove(QDir(info.absolutePath()).filePath(n)) && goed;
    return goed ? 1 : -1;
}

}  // namespace online
