/*
 * Checks the text helpers that shape values for the online service: ring numbers, escaped fields,
 * memo lines and coordinates, and a delete by file name.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "online/OnlineTekst.h"
#include "testsupport/TempFolder.h"

using namespace online;

TEST(OnlineTekst, RingAndZeros) {
    EXPECT_EQ(RingText(" NL ", "2020", "1234567"), "NL-2020-1234567");
    // An empty country takes its dash along, but an empty number leaves the last dash.
    EXPECT_EQ(RingText("", "2020", "1234567"), "2020-1234567");
    EXPECT_EQ(RingText("NL", "2020", ""), "NL-2020-");
    EXPECT_EQ(RingText("", "", ""), "");
    // Only leading blanks become zeros; the one between the digits stays.
    EXPECT_EQ(FillLeadingZeros("  12 3"), "0012 3");
    EXPECT_EQ(FillLeadingZeros("   "), "000");
    // NL, 2019 and a ring stored with two leading blanks.
    EXPECT_EQ(RingText(FillLeadingZeros("NL"), "2019", FillLeadingZeros("  12345")), "NL-2019-0012345");
}

TEST(OnlineTekst, EscapeAndJoin) {
    EXPECT_EQ(EscapeField("a|b<c", "|"), "a:b&lt;c");
    EXPECT_EQ(EscapeField("A|B & C", "|"), "A:B &amp; C");
    // Quotes turn into blanks and the backslash into a dash, while `>` is written as an entity.
    EXPECT_EQ(EscapeField("\"x'\\>", "|"), " x -&gt;");
    EXPECT_EQ(EscapeField("a|b", ""), "a|b");
    // A line break in a value never splits its data line.
    EXPECT_EQ(EscapeField("a\r\nb", "|"), "a  b");
    EXPECT_EQ(AppendField("x|", "a|b", "|"), "x|a:b");
    // Leading line breaks go and each later one becomes a tilde, so a tilde in the text itself is
    // removed.
    EXPECT_EQ(JoinMemoLines("\na\n\nb~c", "|"), "a~~bc");
    EXPECT_EQ(JoinMemoLines("a\r\n\r\nb\r\n", "|"), "a~~b");
    EXPECT_EQ(JoinMemoLines("\r\n\r\n", "|"), "");
    EXPECT_EQ(DashToUnderscore("C:\\Foto\\NL-2019-12.JPG"), "C:\\Foto\\NL_2019_12.JPG");
}

TEST(OnlineTekst, Coordinates) {
    EXPECT_EQ(CoordToPosText("5212345"), "POS521234.50");
    EXPECT_EQ(CoordToPosText("521234"), "");
    EXPECT_EQ(CoordToDegrees("5212345"), "52.209583");  // 52 + 12/60 + 34.5/3600
    EXPECT_EQ(CoordToDegrees("5230000"), "52.500000");
    EXPECT_EQ(CoordToDegrees("5260000"), "");           // 60 minutes
    // Seven digits, two of them degrees; the result is padded to width 8.
    EXPECT_EQ(CoordToDegrees("0500000"), "5.000000");   // width 8
    // This form only moves the decimal point and does not check the minutes.
    EXPECT_EQ(CoordToPosText("5260000"), "POS526000.00");
    EXPECT_EQ(CoordToDegrees(""), "");
}

TEST(OnlineTekst, DeleteFileIfPresent) {
    testsupport::TempFolder map;
    EXPECT_EQ(DeleteFileIfPresent("tstPD"), 0);
    map.Write("TstPD", "x");
    // The name is found whatever its case, and the result is the number of files deleted.
    EXPECT_EQ(DeleteFileIfPresent("tstpd"), 1);
    EXPECT_FALSE(QFile::exists(map.File("TstPD")));
}
