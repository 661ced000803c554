#pragma once

#include <QString>
#include <QStringList>

namespace text {

// The program-wide number and date settings that the Delphi-style formats
// read: separators, the short date format and the Dutch day and month names.
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'-';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd-mm-yyyy");
    QString longDateFormat = QStringLiteral("dddd d mmmm yyyy");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    // Sunday first, as the system counts the days of the week.
    QStringList shortDayNames = {"zo", "ma", "di", "wo", "do", "vr", "za"};
    QStringList longDayNames = {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"};
    QStringList shortMonthNames = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                   "jul", "aug", "sep", "okt", "nov", "dec"};
    QStringList longMonthNames = {"januari", "februari", "maart", "april", "mei", "juni",
                                  "juli", "augustus", "september", "oktober", "november", "december"};
};

// The one program-wide instance: what the program shows and prints, with
// the edition's separators. The formats without an explicit settings
// argument use it. User-interface thread only.
const FormatSettings& GetFormatSettings();
void SetFormatSettings(const FormatSettings& settings);

// The settings of the files the system keeps and exchanges (the online
// uploads among them): their numbers have the decimal comma in every
// edition, so that a file reads the same whichever edition wrote it.
const FormatSettings& FileFormatSettings();

// Changes the program-wide settings for the life of the object and puts the
// previous ones back afterwards (a form that shows dates as "dd-mm" while it
// is open).
class FormatSettingsScope {
public:
    explicit FormatSettingsScope(const FormatSettings& settings);
    ~FormatSettingsScope();
    FormatSettingsScope(const FormatSettingsScope&) = delete;
    FormatSettingsScope& operator=(const FormatSettingsScope&) = delete;

private:
    FormatSettings previous_;
};

}  // namespace text
