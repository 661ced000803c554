/*
 * Writes a date and time as text by walking a format string from left to right, one run of equal
 * letters at a time. Invalid values are turned away first; the rest goes to a recursive writer
 * that appends to a single output string. Placeholders that stand for another format send a
 * pattern from the settings through the same writer, one level deeper. Calls without settings use
 * the program-wide ones in force at that moment.
 */
#include "platform/text/Format.h"

namespace text {

namespace {

QString Two(int n) { return QString::number(n).rightJustified(2, u'0'); }

// Counts without regard to case, so "Mm" is one run of two. The index must lie inside the text,
// because its character is read first.
qsizetype RunLength(const QString& f, qsizetype i) {
    const QChar c = f[i].toLower();
    qsizetype n = 1;
    while (i + n < f.size() && f[i + n].toLower() == c) ++n;
    return n;
}

void Append(QString& out, const QString& format, const QDate& date, const QTime& time,
            const FormatSettings& fs, int depth) {
    // The caller's format is depth 0, so nested formats run at depths 1 to 3 and a fourth nesting
    // writes nothing.
    if (depth > 3) return;  // a date format that names itself
    // Set by an hour and cleared by the other placeholders, while literals and separators leave it
    // alone. In "hh:mm" the mm is minutes; in "hh:nn mm" the n has cleared the flag and mm is the
    // month.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the format; i then passes the end and the loop
            // stops.
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'/') {
            out += fs.dateSeparator;
            ++i;
            continue;
        }
        if (c == u':') {
            out += fs.timeSeparator;
            ++i;
            continue;
        }
        const qsizetype n = RunLength(format, i);
        switch (lower.unicode()) {
            case u'd': {
                // Qt numbers Monday 1 to Sunday 7; the remainder turns 7 into 0 to match name
                // lists that start with Sunday.
                const int dow = date.dayOfWeek() % 7;  // Sunday 0
                switch (n) {
                    case 1: out += QString::number(date.day()); break;
                    case 2: out += Two(date.day()); break;
                    // value() gives an empty text, not a failure, when a list of names is too
                    // short.
                    case 3: out += fs.shortDayNames.value(dow); break;
                    case 4: out += fs.longDayNames.value(dow); break;
                    case 5: Append(out, fs.shortDateFormat, date, time, fs, depth + 1); break;
                    default: Append(out, fs.longDateFormat, date, time, fs, depth + 1); break;
                }
                afterHour = false;
                break;
            }
            case u'm':
                if (afterHour && n <= 2) {
                    out += n == 1 ? QString::number(time.minute()) : Two(time.minute());
                } else {
                    switch (n) {
                        case 1: out += QString::number(date.month()); break;
                        case 2: out += Two(date.month()); break;
                        case 3: out += fs.shortMonthNames.value(date.month() - 1); break;
                        default: out += fs.longMonthNames.value(date.month() - 1); break;
                    }
                }
                afterHour = false;
                break;
            case u'y':
                // 2005 gives "05" for y or yy and "2005" for three letters or more.
                out += n <= 2 ? Two(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
                afterHour = false;
                break;
            case u'h':
                out += n == 1 ? QString::number(time.hour()) : Two(time.hour());
                afterHour = true;
                i += n;
                continue;
            case u'n':
                out += n == 1 ? QString::number(time.minute()) : Two(time.minute());
                afterHour = false;
                break;
            case u's':
                out += n == 1 ? QString::number(time.second()) : Two(time.second());
                afterHour = false;
                break;
            case u'z':
                // 7 milliseconds give "7" for z or zz and "007" from zzz on.
                out += n < 3 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
                afterHour = false;
                break;
            case u't':
                Append(out, n == 1 ? fs.shortTimeFormat : fs.longTimeFormat, date, time, fs, depth + 1);
                afterHour = false;
                break;
            case u'c':
                Append(out, fs.shortDateFormat, date, time, fs, depth + 1);
                if (time != QTime(0, 0)) {
                    out += u' ';
                    Append(out, fs.longTimeFormat, date, time, fs, depth + 1);
                }
                afterHour = false;
                break;
            default:
                // Copied from the format itself, not from the lowered letter, so the case of
                // literal text survives.
                out += format.mid(i, n);
                // Blanks and separators between an hour and "mm" keep it minutes.
                break;
        }
        i += n;
    }
}

}  // namespace

QString FormatDateTime(const QString& format, const QDateTime& value) {
    return FormatDateTime(format, value, GetFormatSettings());
}

QString FormatDateTime(const QString& format, const QDateTime& value, const FormatSettings& fs) {
    if (!value.isValid()) return {};
    QString out;
    Append(out, format, value.date(), value.time(), fs, 0);
    return out;
}

QString FormatDate(const QString& format, const QDate& value) {
    return FormatDate(format, value, GetFormatSettings());
}

QString FormatDate(const QString& format, const QDate& value, const FormatSettings& fs) {
    if (!value.isValid()) return {};
    QString out;
    // Midnight makes "c" leave out the time, and hour, minute and second placeholders show zeros.
    Append(out, format, value, QTime(0, 0), fs, 0);
    return out;
}

QString DateToStr(const QDate& value) { return FormatDate(GetFormatSettings().shortDateFormat, value); }

}  // namespace text
