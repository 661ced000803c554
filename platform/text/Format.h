#pragma once

#include "platform/text/FormatSettings.h"

#include <QDateTime>
#include <QString>

namespace text {

// Number formats of the class library: placeholders "0" (a digit always
// shown) and "#" (a digit shown when significant), "." (the first one places
// the decimal separator), "," (anywhere: group the whole part in thousands),
// texts in single or double quotes, and up to three sections separated by
// ";": positive, negative, zero. The negative section formats the value
// without its sign; an empty or missing negative or zero section takes the
// positive one (with a leading "-" for a negative value). A value that rounds
// to zero in its section counts as zero. The value is first taken to 15
// significant digits, then rounded half away from zero. An empty format gives
// FloatToStr. Examples with the default settings: "###0.000" of 1234.5 gives
// "1234,500"; "###0.000;;#" of 0 gives ""; "#,##0" of 1234567 gives
// "1.234.567".
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const FormatSettings& settings);

// The general number format: at most 15 significant digits, no trailing
// zeros, exponent form ("1,5E-7", "1E20") for very small and very large values.
QString FloatToStr(double value);
QString FloatToStr(double value, const FormatSettings& settings);

// Reads a number typed with the program's decimal separator or with the
// decimal comma that every edition has always read ("12,5", and "12.5" where
// the point is the separator; blanks around it allowed; no thousand
// separators). False for anything else.
bool TryStrToFloat(const QString& textValue, double* value);
bool TryStrToFloat(const QString& textValue, double* value, const FormatSettings& settings);

// Date and time formats of the class library: d, dd, ddd (short day name),
// dddd (long day name), ddddd (short date format), dddddd (long date format),
// m, mm, mmm, mmmm (month; after an hour m and mm are minutes), yy, yyyy,
// h, hh, n, nn, s, ss, z, zzz, t (short time), tt (long time), c (short date
// and long time, the time left out at midnight), "/" the date separator,
// ":" the time separator, quoted texts. Letters are case-insensitive. An
// invalid date-time gives the empty text.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDateTime(const QString& format, const QDateTime& value, const FormatSettings& settings);
QString FormatDate(const QString& format, const QDate& value);
QString FormatDate(const QString& format, const QDate& value, const FormatSettings& settings);

// A date in the short date format of the program-wide settings.
QString DateToStr(const QDate& value);

}  // namespace text
