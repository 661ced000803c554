#pragma once

#include <QString>

// The small text unit of the import and list routines.
namespace core::Verutil2 {

// The same rules as IsAllDigits, PadRight and PadLeft (core/Hulpfuncties.h).
bool IsDigits(const QString& tekst);
QString PadRight(const QString& prefix, const QString& tekst, int breedte, const QString& vul);
QString PadLeft(const QString& prefix, const QString& tekst, int breedte, const QString& vul);

// The number when the text is all digits, else 0 (also for "" and for a
// number beyond the 32-bit range). Picks no digits out of a mixed text.
int DigitsToInt(const QString& tekst);

// Every digit d becomes 9 - d, other characters stay: a descending sort key.
QString InvertDigits(const QString& tekst);

// floor(value x 10^decimals) written with the separator before its last
// decimals digits, blanks in front up to width (a longer text is not cut):
// (8, 6, ".", 0.05) gives " .050000".
QString FormatFixed(int breedte, int decimalen, const QString& scheiding, double waarde);

// text with part written over it from the 1-based position on; the text is
// not lengthened with blanks: ("abc", "XY", 6) gives "abcXY".
QString OverwriteText(const QString& tekst, const QString& deel, int positie);

}  // namespace core::Verutil2
