/*
 * Checks how dates and times become text: a table of format strings against one fixed moment, the
 * Dutch day and month names, midnight and invalid values, and the settings that hold the
 * separators and the short date format. The tests expect the default settings at their start, so
 * one that changes the program-wide settings does it through a FormatSettingsScope, which ends
 * with its block.
 */
#include "platform/text/Format.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDateTime, FormatsWithDutchNamesAndTheProgramSeparators) {
    // A Tuesday.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // A single d, m, h, n or s gives the bare number and a doubled one pads it: day 5 is "5" and
    // "05". The 45 milliseconds must come out as "045".
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd-mm-yy", "05-03-24"},
        {"dd-mm-yyyy", "05-03-2024"},
        {"dd/mm/yyyy", "05-03-2024"},  // "/" is the date separator
        {"dd-mm", "05-03"},
        {"yymmdd", "240305"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},            // m after an hour is minutes
        {"h:n:s", "14:7:9"},
        {"zzz", "045"},
        {"d", "5"},
        {"m", "3"},
        {"yyyy", "2024"},
        {"ddd", "di"},
        {"dddd", "dinsdag"},
        {"mmm", "mrt"},
        {"mmmm", "maart"},
        {"DDDD D MMMM YYYY", "dinsdag 5 maart 2024"},
        {"ddddd", "05-03-2024"},       // the short date format
        {"c", "05-03-2024 14:07:09"},
        {"'om' hh:nn", "om 14:07"},
        {"\"d\" d", "d 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(text::FormatDateTime(QString::fromUtf8(c.format), moment).toStdString(), c.expected);
    }
}

TEST(FormatDateTime, NamesOfEveryDayAndMonth) {
    const char* days[] = {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};
    for (int i = 0; i < 7; ++i)  // 1 January 2024 was a Monday
        EXPECT_EQ(text::FormatDate("dddd", QDate(2024, 1, 1).addDays(i)).toStdString(), days[i]);
    const char* months[] = {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(text::FormatDate("mmm", QDate(2024, m, 1)).toStdString(), months[m - 1]);
    EXPECT_EQ(text::FormatDate("ddd dddd mmmm", QDate(2008, 3, 2)), "zo zondag maart");
}

TEST(FormatDateTime, MidnightAndInvalidValues) {
    // At exactly midnight "c" gives the date alone, without "00:00:00".
    EXPECT_EQ(text::FormatDateTime("c", QDateTime(QDate(2008, 3, 2), QTime(0, 0))), "02-03-2008");
    EXPECT_EQ(text::FormatDateTime("dd-mm-yyyy", QDateTime()), "");
    EXPECT_EQ(text::DateToStr(QDate()), "");
}

TEST(FormatDateTime, ShortDateFormatIsProgramWideAndScoped) {
    const QDate date(2021, 7, 9);
    EXPECT_EQ(text::DateToStr(date), "09-07-2021");
    text::FormatSettings fs = text::GetFormatSettings();
    fs.shortDateFormat = "dd-mm";
    {
        text::FormatSettingsScope scope(fs);
        EXPECT_EQ(text::DateToStr(date), "09-07");
        EXPECT_EQ(text::FormatDate("ddddd", date), "09-07");
    }
    EXPECT_EQ(text::DateToStr(date), "09-07-2021");
    // A fresh copy, since fs still holds the short format of the scope; the new separator reaches
    // only the call it is passed to.
    fs = text::GetFormatSettings();
    fs.dateSeparator = u'/';
    EXPECT_EQ(text::FormatDate("dd/mm/yy", date, fs), "09/07/21");
}

}  // namespace
