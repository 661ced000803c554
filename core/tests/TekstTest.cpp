/*
 * Pins down the small text helpers: coordinates, padding, digits, prize percentages, fixed-point
 * numbers and the Lorstring buffer type. Most tests are tables of input and expected output,
 * weighted towards the edges: empty text, malformed digits, overflow and positions outside the
 * text. Some helpers exist both in core and in Verutil2, and the tests record where the two behave
 * differently.
 */
#include "core/Hulpfuncties.h"
#include "core/Lorstring.h"
#include "core/Verutil2.h"

#include "core/tests/QStringPrint.h"
#include "testsupport/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Expected angle in radians; `t` is tenths of a second, hence 36000. The shortened pi matters: at
// 52 degrees the full value differs by about 3e-14, more than the tolerance of 1e-15 used below.
double Graden(double g, double m, double s, double t) {
    return (g + m / 60 + s / 3600 + t / 36000) * 3.1415926535897 / 180;
}

TEST(CoordToRadians, ReadsSevenDigitsAndASign) {
    struct Geval {
        const char* tekst;
        double verwacht;
    };
    const Geval gevallen[] = {
        {"0523456-", -Graden(5, 23, 45, 6)},
        {"0523456", Graden(5, 23, 45, 6)},
        {"0523456+", Graden(5, 23, 45, 6)},        // any sign but "-" is positive
        {"0523456W", Graden(5, 23, 45, 6)},
        {"5205263 ", Graden(52, 5, 26, 3)},
        {"9999999-", -Graden(99, 99, 99, 9)},       // no range check on the parts
        {"05a3456-", 0},                            // malformed: 0, the sign is lost
        {"", 0},
        {"-", 0},
        {"12345", Graden(12, 34, 50, 0)},           // filled up with zeros at the end
        {"12345-", 0},                               // the sign within the first seven
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.tekst);
        EXPECT_NEAR(CoordToRadians(g.tekst), g.verwacht, 1e-15);
    }
}

// The digits are cut by position and not filled up, so "0523" gives empty seconds and tenths. The
// sign is put in front as it is, even a blank, but without digits the result is empty.
TEST(CoordToText, PrintsDegreesMinutesSecondsTenths) {
    EXPECT_EQ(CoordToText("-", "0523456"), "-05:23:45,6");
    EXPECT_EQ(CoordToText("", "5205263"), "52:05:26,3");
    EXPECT_EQ(CoordToText("-", ""), "");
    EXPECT_EQ(CoordToText(" ", "0523"), " 05:23:,");
}

// The first argument is a prefix that does not count towards the width: ">" and "ab" at width 4
// give five characters. Text that is too long loses its end, in PadLeft too. The filler is added
// once per missing place, so "xy" for two places adds four characters. A negative width leaves
// just the prefix.
TEST(Padding, CutsAndFills) {
    EXPECT_EQ(PadRight("", "abcdef", 4, " "), "abcd");
    EXPECT_EQ(PadRight(">", "ab", 4, "."), ">ab..");
    EXPECT_EQ(PadRight("", "ab", 4, "xy"), "abxyxy");
    EXPECT_EQ(PadLeft(">", "ab", 4, "0"), ">00ab");
    EXPECT_EQ(PadLeft("", "", 3, "0"), "000");
    EXPECT_EQ(PadLeft("", "abcdef", 4, "0"), "abcd");
    EXPECT_EQ(PadLeft("p", "abc", -2, "0"), "p");
    EXPECT_EQ(Verutil2::PadRight(">", "ab", 4, "."), ">ab..");
    EXPECT_EQ(Verutil2::PadLeft(">", "ab", 4, "0"), ">00ab");
}

TEST(Digits, AllDigitsAndNumbers) {
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12 "));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits(QString::fromUtf8("١٢")));  // other scripts' digits do not count
    EXPECT_TRUE(Verutil2::IsDigits("0123"));

    // Empty text counts as 0 and a leading blank is allowed, but a trailing blank or a blank alone
    // throws.
    EXPECT_EQ(TextToInt(""), 0);
    EXPECT_EQ(TextToInt("42"), 42);
    EXPECT_EQ(TextToInt("-17"), -17);
    EXPECT_EQ(TextToInt(" 8"), 8);
    EXPECT_EQ(TextToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(TextToInt("-2147483648"), -2147483647 - 1);
    for (const char* fout : {"abc", "12a", "8 ", "2147483648", "-", " "}) {
        SCOPED_TRACE(fout);
        EXPECT_THROW(TextToInt(fout), ConvertError);
    }

    // Characters that are not digits are skipped, so a decimal comma vanishes and "7,4000" becomes
    // 74000. Leading zeros do not count as overflow; a value that is really too large throws.
    EXPECT_EQ(DigitsToInt("A-12b3"), 123);
    EXPECT_EQ(DigitsToInt("abc"), 0);
    EXPECT_EQ(DigitsToInt("7,4000"), 74000);
    EXPECT_EQ(DigitsToInt("000000000000000012"), 12);
    EXPECT_THROW(DigitsToInt("99999999999"), ConvertError);

    // The Verutil2 version is stricter and does not throw here: one character that is not a digit,
    // or a value too large, gives 0. The two cannot be swapped.
    EXPECT_EQ(Verutil2::DigitsToInt("123"), 123);
    EXPECT_EQ(Verutil2::DigitsToInt("A-12b3"), 0);
    EXPECT_EQ(Verutil2::DigitsToInt(""), 0);
    EXPECT_EQ(Verutil2::DigitsToInt("99999999999"), 0);

    // At least one digit remains: "000" and even empty text give "0".
    EXPECT_EQ(StripLeadingZeros("000"), "0");
    EXPECT_EQ(StripLeadingZeros("0102"), "102");
    EXPECT_EQ(StripLeadingZeros(""), "0");
    EXPECT_EQ(StripLeadingZeros("a0"), "a0");

    // Each digit becomes 9 minus itself, and the dash stays.
    EXPECT_EQ(Verutil2::InvertDigits("2021-07"), "7978-92");
}

TEST(ReplaceChar, ReplacesEveryOccurrence) {
    EXPECT_EQ(ReplaceChar("1,2,3", ",", "."), "1.2.3");
    EXPECT_EQ(ReplaceChar("a b", " ", ""), "ab");
    EXPECT_EQ(ReplaceChar("a;b", ";", "<>"), "a<>b");
    // An empty search text matches nothing and leaves the text unchanged.
    EXPECT_EQ(ReplaceChar("abc", "", "x"), "abc");
}

// The table fits one prize for every three entrants or part of three. Ten entrants give 4 prizes
// and steps of 25, so place 2 gets 75 and place 5 gets 0. Results are rounded to two decimals, and
// places or entrant counts below 1 give 0.
TEST(PrijsPercentage, FallsInEqualStepsOverThePrizes) {
    struct Geval {
        int deelnemers, plaats;
        double verwacht;
    };
    const Geval gevallen[] = {
        {10, 1, 100}, {10, 2, 75}, {10, 3, 50}, {10, 4, 25}, {10, 5, 0},
        {1, 1, 100},  {3, 2, 0},   {4, 2, 50},  {7, 3, 33.33}, {9, 2, 66.67},
        {300, 100, 1}, {0, 1, 0},  {10, 0, 0},  {-3, 1, 0},    {10, -1, 0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(g.deelnemers).arg(g.plaats).toStdString());
        EXPECT_NEAR(PrijsPercentage(g.deelnemers, g.plaats), g.verwacht, 1e-9);
    }
}

// Two digits give a place in the alphabet, with capitals following after 26: 08 is h and 34 is H.
// After "~" the next character is taken literally.
TEST(UnscrambleText, ReadsPairs) {
    EXPECT_EQ(UnscrambleText("0809"), "hi");
    EXPECT_EQ(UnscrambleText("3452"), "HZ");
    EXPECT_EQ(UnscrambleText("23232300~/"), "www./");
    EXPECT_EQ(UnscrambleText("~:~1~~"), ":1~");
    EXPECT_EQ(UnscrambleText("5301"), "a");    // beyond the table: nothing
    EXPECT_EQ(UnscrambleText("010"), "a");     // a last odd character is ignored
    EXPECT_EQ(UnscrambleText("a1"), "a");      // the digits of the pair
    EXPECT_EQ(UnscrambleText(""), "");
}

TEST(ClearReadOnly, MakesAFileWritable) {
    testsupport::TempFolder map;
    map.Write("a.txt", "x");
    QFile bestand(map.File("a.txt"));
    // This sets exactly these two rights, so the write right is gone before the call.
    ASSERT_TRUE(bestand.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(ClearReadOnly(map.File("a.txt")));
    EXPECT_TRUE(bestand.permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(bestand.permissions() & QFileDevice::ReadGroup);
    EXPECT_FALSE(ClearReadOnly(map.File("ontbreekt.txt")));
}

// Decimals are cut, not rounded: 1.239 gives 1.23. A zero before the separator is dropped, the
// width is filled with blanks on the left, and the separator stays even with no decimals.
TEST(Verutil2, FormatFixed) {
    struct Geval {
        int breedte, decimalen;
        double waarde;
        const char* verwacht;
    };
    const Geval gevallen[] = {
        {8, 6, 52.5, "52.500000"},
        {8, 6, 0.05, " .050000"},
        {8, 6, 5.3834833, "5.383483"},
        {10, 2, 1.239, "      1.23"},
        {0, 0, 7.9, "7."},
        {4, 2, 0, " .00"},
        {8, 6, -0.05, "-.050000"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.verwacht);
        EXPECT_EQ(Verutil2::FormatFixed(g.breedte, g.decimalen, ".", g.waarde), QString::fromLatin1(g.verwacht));
    }
    // A huge value is written out in full, without overflow.
    const QString groot = Verutil2::FormatFixed(8, 6, ",", 1e30);
    // The last seven characters are the separator and six decimals.
    EXPECT_EQ(groot.indexOf(u','), groot.size() - 7);
    EXPECT_TRUE(IsAllDigits(groot.left(groot.size() - 7)));
}

// Positions count from 1. The result may grow past the old end, but a position beyond it leaves no
// gap. Position 0 puts the text in front and overwrites just one character.
TEST(Verutil2, OverwriteText) {
    EXPECT_EQ(Verutil2::OverwriteText("abcdef", "XY", 3), "abXYef");
    EXPECT_EQ(Verutil2::OverwriteText("abc", "XY", 6), "abcXY");
    EXPECT_EQ(Verutil2::OverwriteText("abc", "XY", 2), "aXY");
    EXPECT_EQ(Verutil2::OverwriteText("abcdef", "XY", 1), "XYcdef");
    EXPECT_EQ(Verutil2::OverwriteText("abcdef", "", 3), "abcdef");
    EXPECT_EQ(Verutil2::OverwriteText("abcdef", "XY", 0), "XYbcdef");
}

TEST(Lorstring, OwnsAZeroTerminatedCopy) {
    QString bron = "abc";
    Lorstring s(bron);
    // Changing the source afterwards shows that the Lorstring does not share its characters.
    bron[0] = u'x';
    ASSERT_EQ(s.Length(), 3);
    EXPECT_EQ(s.ToString(), "abc");
    EXPECT_EQ(s.Buffer()[3], QChar(0));
    Lorstring kopie = s;
    // Assigning to itself must not release the buffer before it is copied.
    kopie = kopie;
    Lorstring leeg;
    leeg = s;
    EXPECT_EQ(kopie.ToString(), "abc");
    EXPECT_EQ(leeg.ToString(), "abc");
    EXPECT_EQ(Lorstring().Length(), 0);
    EXPECT_EQ(Lorstring().Buffer()[0], QChar(0));
}

// A field is a start, counted from 1, and a length.
TEST(Lorstring, CutRecordVeld) {
    const Lorstring record("abcdef");
    EXPECT_EQ(CutRecordVeld(record, 1, 6).ToString(), "abcdef");
    EXPECT_EQ(CutRecordVeld(record, 2, 3).ToString(), "bcd");
    EXPECT_EQ(CutRecordVeld(record, 6, 1).ToString(), "f");
    EXPECT_EQ(CutRecordVeld(record, 3, 0).ToString(), "");
    // A field that reaches outside the record gives the part inside it.
    EXPECT_EQ(CutRecordVeld(record, 5, 10).ToString(), "ef");
    // Positions 0, 1 and 2 are asked for, and only 1 and 2 exist.
    EXPECT_EQ(CutRecordVeld(record, 0, 3).ToString(), "ab");
    EXPECT_EQ(CutRecordVeld(record, 9, 2).ToString(), "");
    EXPECT_EQ(CutRecordVeld(record, 2, -4).ToString(), "");
    // Start plus length does not fit an int here, so the bounds must be worked out without adding
    // them as ints.
    EXPECT_EQ(CutRecordVeld(record, 2147483647, 2147483647).ToString(), "");
    const Lorstring veld = CutRecordVeld(record, 2, 3);
    EXPECT_EQ(veld.Buffer()[veld.Length()], QChar(0));
}

TEST(Lorstring, Align) {
    EXPECT_EQ(AlignRight(Lorstring("12"), 5), "   12");
    EXPECT_EQ(AlignRight(QString("123456"), 3), "123456");
    EXPECT_EQ(AlignRight(QString(""), 2), "  ");
    // AlignCenter fills only the left side, with half the free room rounded down: (8 - 3) / 2 is
    // 2. Neither function cuts text that is too long.
    EXPECT_EQ(AlignCenter(Lorstring("abc"), 8), "  abc");
    EXPECT_EQ(AlignCenter(Lorstring("abc"), 9), "   abc");
    EXPECT_EQ(AlignCenter(Lorstring("abcdef"), 3), "abcdef");
}

}  // namespace
