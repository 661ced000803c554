#pragma once

// The text helpers with which the online uploads build their data lines:
// fields separated by a separator ("|"), each value made safe first.

#include <QString>
#include <QStringList>

namespace online {

// Organisation, "-", year, "-", ring, each trimmed; a dash only after a
// part that is not empty ("NL", "2020", "" gives "NL-2020-").
QString RingText(const QString& organ, const QString& jaar, const QString& ring);
// Every blank before the first other character becomes "0".
QString FillLeadingZeros(const QString& tekst);
// Each character by the first rule that applies: the separator ":", a
// double or single quote a blank, "<" "&lt;", ">" "&gt;", "&" "&amp;", a
// backslash "-". CR and LF become blanks as well, so a value never splits
// its line. An empty separator matches nothing.
QString EscapeField(const QString& tekst, const QString& separator);
// The line followed by the escaped value (no padding, no cutting).
QString AppendField(const QString& regel, const QString& waarde, const QString& separator);
// Lines split at CR LF, CR or LF, "~" removed from each, joined with "~"
// once the result is not empty (leading empty lines vanish), escaped.
QString JoinMemoLines(const QString& tekst, const QString& separator);
// The same without the escaping.
QString JoinLines(const QString& tekst);
QString RemoveTildes(const QString& tekst);
QString DashToUnderscore(const QString& tekst);
// Seven digits ddmmsst: "POS" + dd mm ss + "." + t + "0"; else "".
QString CoordToPosText(const QString& coord);
// Seven digits ddmmsst: decimal degrees with 6 decimals (minutes below 60,
// seconds and tenths below 600); else "".
QString CoordToDegrees(const QString& coord);
// 0 absent, 1 deleted, -1 present and not deletable; the name matches
// without regard to case in its folder.
int DeleteFileIfPresent(const QString& naam);

}  // namespace online
