/*
 * Checks the rules for completing short years and for building ring texts. Tests of the year rule
 * pin the clock, because the border between 19xx and 20xx moves with the current year. The ring
 * tests set no clock: their two-digit year comes from the given year alone. The print form builds
 * on the display form, adding land and mark around it.
 */
#include "core/Hulpfuncties.h"
#include "core/Klok.h"

#include "core/tests/QStringPrint.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

struct JaarGeval {
    const char* invoer;
    const char* verwacht;
};

// One or two digits up to 26 fall in 2000, higher ones in 1900. Four or more digits stay as typed,
// even "0000". Other text gives the current year, and spaces are not trimmed: " 5" becomes 2026.
// One to four blanks count as empty, five do not.
TEST(NormalizeJaar, FollowsTheYearRuleIn2026) {
    VasteKlok klok(QDate(2026, 5, 1));
    const JaarGeval gevallen[] = {
        {"7", "2007"},   {"0", "2000"},      {"20", "2020"},       {"26", "2026"},   {"27", "1927"},
        {"99", "1999"},  {"00", "2000"},     {"123", "2026"},      {"abc", "2026"},  {" 5", "2026"},
        {"5 ", "2026"},  {"-5", "2026"},     {"1998", "1998"},     {"12345", "12345"}, {"0000", "0000"},
        {"", ""},        {" ", ""},          {"  ", ""},           {"   ", ""},       {"    ", ""},
        {"     ", "2026"},
    };
    for (const JaarGeval& g : gevallen) {
        // The quotes make the blanks of the space-only inputs visible in a failure message.
        SCOPED_TRACE(QStringLiteral("'%1'").arg(g.invoer).toStdString());
        EXPECT_EQ(NormalizeJaar(QString::fromLatin1(g.invoer)), QString::fromLatin1(g.verwacht));
    }
}

// The last two digits of the clock's year still belong to this century, the next number to the
// previous one: in 2030, 30 gives 2030 and 31 gives 1931. The fallback for unreadable text moves
// along.
TEST(NormalizeJaar, PivotMovesWithTheCalendar) {
    {
        VasteKlok klok(QDate(2030, 1, 1));
        EXPECT_EQ(NormalizeJaar("27"), "2027");
        EXPECT_EQ(NormalizeJaar("30"), "2030");
        EXPECT_EQ(NormalizeJaar("31"), "1931");
        EXPECT_EQ(NormalizeJaar("abc"), "2030");
    }
    {
        // On the last day of 2020, 21 is still 1921: the year counts, not how near the next one
        // is.
        VasteKlok klok(QDate(2020, 12, 31));
        EXPECT_EQ(NormalizeJaar("20"), "2020");
        EXPECT_EQ(NormalizeJaar("21"), "1921");
    }
}

// The numeric form has no fallback: 100 and -1, just outside 0 to 99, come back unchanged.
TEST(VolledigJaar, CompletesOnlyTwoDigitYears) {
    VasteKlok klok(QDate(2026, 5, 1));
    EXPECT_EQ(VolledigJaar(0), 2000);
    EXPECT_EQ(VolledigJaar(26), 2026);
    EXPECT_EQ(VolledigJaar(27), 1927);
    EXPECT_EQ(VolledigJaar(99), 1999);
    EXPECT_EQ(VolledigJaar(100), 100);
    EXPECT_EQ(VolledigJaar(-1), -1);
}

struct RingGeval {
    const char* organ;
    const char* jaar;
    const char* ring;
    const char* verwacht;
};

TEST(RingToText, BuildsTheDisplayForm) {
    // The rows sit on both sides of each border: 99 and 100, 1900 and 1901, 2099 and 2100. Between
    // 1901 and 2099 the last two digits are shown.
    const RingGeval gevallen[] = {
        {"NL", "2021", "1234", "NL-21-1234"},
        {"", "1999", "1234", "99-1234"},          // no organisation, no dash
        {"", "", "", ""},                          // empty ring
        {"NL", "2021", "", ""},                    // empty ring, whatever the rest
        {"NL", "", "1234", "NL-00-1234"},          // empty year
        {"NL", "abc", "1234", "NL-00-1234"},       // year not a number
        {"NL", "1900", "7", "NL-00-7"},            // 100..1900 shows 00
        {"NL", "100", "7", "NL-00-7"},
        {"NL", "1901", "7", "NL-01-7"},
        {"NL", "2000", "5", "NL-00-5"},
        {"NL", "2005", "5", "NL-05-5"},
        {"NL", "2099", "5", "NL-99-5"},
        {"NL", "2100", "5", "NL-00-5"},            // 2100 and later show 00
        {"NL", "99999999999999999999", "5", "NL-00-5"},
        {"NL", "7", "5", "NL-07-5"},               // 0..99 as they are
        {"NL", "99", "5", "NL-99-5"},
        {"DV", "-21", "5", "DV-00-5"},
        {"12345", "2021", "1234567", "12345-21-1234567"},
    };
    for (const RingGeval& g : gevallen) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(g.organ, g.jaar, g.ring).toStdString());
        EXPECT_EQ(RingToText(g.organ, g.jaar, g.ring), QString::fromLatin1(g.verwacht));
    }
}

TEST(RingToPrintText, PutsTheLandInFrontOfShortRings) {
    struct Geval {
        const char *land, *organ, *jaar, *ring, *merk, *verwacht;
    };
    // The ring text decides on its length: NL-21-1234567 has 2+1+2+1+7 = 13 characters and keeps
    // the land, one more drops it. The land takes three places and a space; a space also precedes
    // the mark, even an empty one.
    const Geval gevallen[] = {
        {"NLD", "NL", "2021", "1234567", "M", "NLD NL-21-1234567 M"},   // 13 characters
        {"NLD", "NL1", "2021", "1234567", "M", "NL1-21-1234567 M"},     // 14 characters: no land
        {"B", "BE", "2019", "123", "V", "B   BE-19-123 V"},              // land filled to three
        {"Nederland", "NL", "2021", "12", "-", "Ned NL-21-12  "},        // cut to three; "-" is a blank
        {"NLD", "NL", "2021", "12", "", "NLD NL-21-12 "},
        {"NLD", "", "", "", "M", "NLD  M"},                              // empty ring text
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.verwacht);
        EXPECT_EQ(RingToPrintText(g.land, g.organ, g.jaar, g.ring, g.merk), QString::fromLatin1(g.verwacht));
    }
}

TEST(MakeDuifRingKort, TakesTheLastThreeDigits) {
    // Only the last three characters are judged. "A1234" gives "234", but "12 34" ends in a space
    // and two digits and gives "000". Fewer than three characters give an empty text.
    const JaarGeval gevallen[] = {
        {"", ""}, {"1", ""}, {"12", ""}, {"123", "123"}, {"1234567", "567"},
        {"12345AB", "000"}, {"12A45", "000"}, {"A1234", "234"}, {"12 34", "000"},
    };
    for (const JaarGeval& g : gevallen) {
        SCOPED_TRACE(g.invoer);
        EXPECT_EQ(MakeDuifRingKort(g.invoer), QString::fromLatin1(g.verwacht));
    }
}

}  // namespace
