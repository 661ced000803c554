#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

// Default settings: decimal separator ",", thousand separator ".".
const FloatCase kFloatCases[] = {
    // Zero shown empty through the third section.
    {"###0.000;;#", 0, ""},
    {"###0.000;;#", 1234.5, "1234,500"},
    {"###0.000;;#", -12.3456, "-12,346"},
    {"###0.000;;#", 0.0004, ""},        // rounds to zero: the zero section
    {"###0.000;;#", -0.0004, ""},
    {"###0.000", 0, "0,000"},
    {"###0.000", 12345.6789, "12345,679"},  // more digits than placeholders
    {"##0.00;;#", 5, "5,00"},
    {"####0.00;;#", 0, ""},
    {"###0.0000;;#", 123.45678, "123,4568"},
    {"###0.000000;;", 0, "0,000000"},   // empty zero section: the positive one
    {"00.00;;", 5.5, "05,50"},
    // A negative section formats the value without its sign.
    {"####.000;#;#", 12.3456, "12,346"},
    {"####.000;#;#", 0.5, ",500"},
    {"####.000;#;#", 0, ""},
    {"####.000;#;#", -5.5, "6"},
    {"######;#;#", 12345, "12345"},
    {"######;#;#", 0, ""},
    // "#" alone.
    {"#", 0, ""},
    {"#", 7.4, "7"},
    {"#", 2.5, "3"},                    // half away from zero
    {"#", -2.5, "-3"},
    {"#", 0.4, ""},
    // Rounding on 15 significant digits, not on the binary value.
    {"0.00", 2.675, "2,68"},
    {"0.00", 1.005, "1,01"},
    {"0.0", 99.96, "100,0"},
    {"0.00", -0.001, "0,00"},           // no "-0,00"
    {"0.00", 1e20, "100000000000000000000,00"},
    // Optional and forced digits.
    {"#0.00", 0.5, "0,50"},
    {"##.##", 0.5, ",5"},
    {"0.##", 1, "1"},
    {"0.##", 1.2, "1,2"},
    {"0.0#", 1.234, "1,23"},
    {"0000", 42, "0042"},
    {"00", 123, "123"},
    {"0", -7, "-7"},
    // Thousands.
    {"#,##0", 1234567, "1.234.567"},
    {"#,##0", 999, "999"},
    {"#,##0", 0, "0"},
    {"#,##0", -1234, "-1.234"},
    {"#,##0.00", 1234567.891, "1.234.567,89"},
    // Literals.
    {"0.00 'km'", 12.5, "12,50 km"},
    {"\"nr \"0", 3, "nr 3"},
    {"00-00", 1234, "12-34"},
    // An empty format is the general format.
    {"", 1.5, "1,5"},
};

TEST(FormatFloat, FormatsTheSectionFormsOfTheSystem) {
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.format << "\" of " << c.value);
        EXPECT_EQ(text::FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected);
    }
}

TEST(FormatFloat, NotANumberAndInfinity) {
    EXPECT_EQ(text::FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(text::FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloat, UsesTheGivenSeparators) {
    text::FormatSettings fs;
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = u',';
    EXPECT_EQ(text::FormatFloat("#,##0.00", 1234.5, fs), "1,234.50");
    {
        text::FormatSettingsScope scope(fs);
        EXPECT_EQ(text::FormatFloat("0.0", 2.25), "2.3");
        EXPECT_EQ(text::FloatToStr(2.25), "2.25");
    }
    EXPECT_EQ(text::FormatFloat("0.0", 2.25), "2,3");  // the scope put the old settings back
}

TEST(FloatToStr, GeneralFormat) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},        {1.5, "1,5"},          {-2, "-2"},       {0.1, "0,1"},
        {0.0001, "0,0001"}, {0.00001, "1E-5"},  {1.5e-7, "1,5E-7"}, {1e14, "100000000000000"},
        {1e15, "1E15"},  {-1.25e20, "-1,25E20"}, {1.0 / 3, "0,333333333333333"}, {123456.789, "123456,789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(text::FloatToStr(c.value).toStdString(), c.expected);
    }
}

TEST(TryStrToFloat, ReadsNumbersWithTheDecimalComma) {
    const struct {
        const char* input;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {" 3 ", true, 3},   {"-0,25", true, -0.25}, {"1,5E3", true, 1500},
        {"1.000", false, 0},  {"1,2,3", false, 0}, {"abc", false, 0},    {"", false, 0},
        {"5-", false, 0},     {"1E999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        double v = -1;
        EXPECT_EQ(text::TryStrToFloat(QString::fromUtf8(c.input), &v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

// Where the point is the separator, the point reads, and a number typed or
// kept with the decimal comma still reads as it always did; one separator at
// most, of either kind.
TEST(TryStrToFloat, WithThePointTheDecimalCommaStillReads) {
    text::FormatSettings fs;
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = u',';
    const struct {
        const char* input;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {"12,5", true, 12.5},  {"1,000", true, 1.0}, {"-0.25E2", true, -25},
        {"1.2,3", false, 0},  {"1,2.3", false, 0},   {"1.2.3", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        double v = -1;
        EXPECT_EQ(text::TryStrToFloat(QString::fromUtf8(c.input), &v, fs), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

}  // namespace
