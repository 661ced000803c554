// The reading rules of the DOS export files: lines, columns, whole numbers,
// the number rule, dates and remarks.

#include <gtest/gtest.h>

#include "core/Hulpfuncties.h"
#include "core/tests/QStringPrint.h"
#include "legacy/DosVelden.h"
#include "platform/text/CodePage.h"

using namespace legacy;

TEST(DosVelden, LinesEndAtCrLfCrOrLfAndTheEndOfFileMarkEndsTheFile) {
    EXPECT_EQ(DosRegels("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(DosRegels("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(DosRegels("a\r\nb\r\n\x1a\r\nrest"), (QStringList{"a", "b"}));
    EXPECT_TRUE(DosRegels("").isEmpty());
    // Code page 850: 0x82 is e acute, 0x81 u diaeresis.
    EXPECT_EQ(DosRegels("Dupr\x82 M\x81ller"), (QStringList{QString::fromUtf8("Dupré Müller")}));
}

TEST(DosVelden, AFieldIsTakenAsItStandsAndIsShorterWhereTheLineEnds) {
    const QString r = "ab  cdef";
    EXPECT_EQ(Veld(r, 1, 4), "ab  ");
    EXPECT_EQ(Veld(r, 3, 3), "  c");
    EXPECT_EQ(Veld(r, 7, 5), "ef");
    EXPECT_EQ(Veld(r, 9, 2), "");
    EXPECT_EQ(Veld(r, 0, 2), "");
}

TEST(DosVelden, WholeNumbersTakeLeadingBlanksAndASignButNothingAfterTheDigits) {
    struct Geval {
        const char* veld;
        std::optional<qint64> waarde;
    } gevallen[] = {
        {"  12", 12}, {"-5", -5}, {" +7", 7}, {"0042", 42},
        {"", std::nullopt}, {"    ", std::nullopt}, {"12 ", std::nullopt}, {"1 2", std::nullopt},
        {"-", std::nullopt}, {"1a", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Geval& g : gevallen) EXPECT_EQ(HeelGetal(QString(g.veld)), g.waarde) << g.veld;
}

TEST(DosVelden, TheNumberRuleTakesTheLongestLeadingNumberAndNeverFails) {
    struct Geval {
        const char* veld;
        double waarde;
    } gevallen[] = {
        {"   1250", 1250}, {"  98765", 98765}, {"12.5xyz", 12.5}, {" -3.25 ", -3.25},
        {"", 0}, {"      ", 0}, {"abc", 0}, {"12 34", 12}, {".5", 0.5}, {"-", 0},
    };
    for (const Geval& g : gevallen) EXPECT_DOUBLE_EQ(GetalRegel(QString(g.veld)), g.waarde) << g.veld;
}

TEST(DosVelden, DatesNeedThreeWholeNumbersThatMakeARealDate) {
    const int j95 = core::VolledigJaar(95);  // the year rule makes 95 whole
    EXPECT_EQ(DatumDDMMYY(QString("150395"), 1), QDate(j95, 3, 15));
    EXPECT_EQ(DatumYYMMDD(QString("950315"), 1), QDate(j95, 3, 15));
    EXPECT_EQ(DatumDDMMYY(QString("xx 5 395"), 3), QDate(j95, 3, 5));
    for (const char* fout : {"000395", "010095", "310495", "290295", "0103  ", "      ", "01 3 ", "aa0395"})
        EXPECT_FALSE(DatumDDMMYY(QString(fout), 1)) << fout;
    // A year of letters counts as the current year (the year rule).
    EXPECT_EQ(DatumDDMMYY(QString("0103xx"), 1), QDate(core::GetHuidigJaar().toInt(), 3, 1));
}

TEST(DosVelden, RemarksAreJoinedWithCrAndTheEndOfTheWholeIsTrimmed) {
    // "a   " CR "b" CR "" CR "   " CR "": everything after "b" is blanks and CRs.
    EXPECT_EQ(VoegOpmerkingenSamen({"a   ", "b", "", "   ", ""}), "a   \rb");
    EXPECT_EQ(VoegOpmerkingenSamen({"", "", "", "", ""}), "");
    EXPECT_EQ(VoegOpmerkingenSamen({"x", "", "", "", "y\x01"}), "x\r\r\r\ry");
}
