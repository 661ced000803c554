#pragma once

// Reading the fixed-column export files of the old DOS editions: the lines
// of a file, fields by column, and the number, date and remark rules those
// files were written with. Every field is taken as it stands (blanks and
// all); a line that ends inside a field gives the part that is there.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace legacy {

// The lines of an export file: the bytes read in DOS code page 850, split at
// CR LF, a lone CR or a lone LF (the last line needs no line end). The DOS
// end-of-file mark (Ctrl-Z) and whatever follows it are not part of the file.
QStringList DosRegels(const QByteArray& bytes);

// The characters of columns van .. van + lengte - 1 (1-based), unchanged;
// shorter, or empty, where the line ends before.
QString Veld(QStringView regel, int van, int lengte);

// A whole number: optional blanks in front, an optional sign, digits and
// nothing after them. Empty, all-blank, trailing blanks: nothing.
std::optional<qint64> HeelGetal(QStringView veld);

// The number rule: leading blanks skipped, then the longest leading part
// that reads as a decimal number (optional sign, digits, a point as decimal
// separator); 0 when there is none. Never fails.
double GetalRegel(QStringView veld);

// A date from the texts of day, month and two-digit year: the year through
// the year rule, all three whole numbers, and a real calendar date.
std::optional<QDate> DosDatum(QStringView dag, QStringView maand, QStringView jaar);
// Six columns from van: day, month, year (DDMMYY) or year, month, day (YYMMDD).
std::optional<QDate> DatumDDMMYY(QStringView regel, int van);
std::optional<QDate> DatumYYMMDD(QStringView regel, int van);

// A two-character year field through the year rule ("" for blanks).
QString DosJaar(QStringView veld);

// Remark lines joined with one CR between each two; blanks and control
// characters at the end of the whole are removed.
QString VoegOpmerkingenSamen(const QStringList& regels);

// True when the line holds nothing but blanks and control characters.
bool LegeRegel(QStringView regel);

}  // namespace legacy
