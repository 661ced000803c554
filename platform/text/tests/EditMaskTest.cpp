/*
 * Checks text::EditMask, which parses a mask of up to three sections (pattern, whether literals
 * are stored, blank character) and converts between a stored value and the text shown in an edit
 * box. Format makes the shown text and Value takes it back to the stored form; FirstInvalid and
 * IsComplete judge a whole text, while Accept judges one typed character at a position. The last
 * test covers the translation to Qt's own mask language. Positions count from 0 in the shown text,
 * literals included.
 */
#include "platform/text/EditMask.h"

#include <gtest/gtest.h>

namespace {

// Stored value <-> edit text for the masks the system uses.
struct ShowCase {
    const char* mask;
    const char* value;     // stored
    const char* editText;  // shown
    // Can differ from the stored value: unfilled positions come back as spaces, so "20" under
    // "9999" returns as "20  ", and characters beyond the mask are gone.
    const char* back;      // stored again from the edit text
};

// With "!90:00;0;_" the value "930" is laid in from the right: 0, 3, then 9 across the colon,
// which leaves the first position blank. Without "!" filling starts at the left, as "052" shows.
const ShowCase kShowCases[] = {
    {"aa\\-aa;0; ", "AB12", "AB-12", "AB12"},
    {"aa\\-aa;0; ", "", "  -  ", "    "},
    {"aa\\-aa;0; ", "A 1", "A -1 ", "A 1 "},
    {"aa\\-aa;0;_", "0102", "01-02", "0102"},
    {"cc\\-cc;0; ", "zzzz", "zz-zz", "zzzz"},
    {"cc-cc;0; ", "ab12", "ab-12", "ab12"},      // an unescaped dash is a literal too
    {"99\\:99\\:99\\,9;0;_", "0523456", "05:23:45,6", "0523456"},
    {"99\\:99\\:99\\,9;0;_", "", "__:__:__,_", "       "},
    {"99\\:99\\:99\\,9;0;_", "052", "05:2_:__,_", "052    "},
    {"!00:00;0;_", "0930", "09:30", "0930"},
    {"!90:00;0;_", "930", "_9:30", " 930"},      // "!": a short value fills from the back
    {"!00:00:00;0;_", "123456", "12:34:56", "123456"},
    {"!99:99;1;_", "12:34", "12:34", "12:34"},   // literals kept
    {"!99:99;1;_", "9:30", "_9:30", " 9:30"},
    {"9999;0; ", "20", "20  ", "20  "},
    {"9999;0; ", "202456", "2024", "2024"},       // cut to the mask
    {"0;0;_", "3", "3", "3"},
    {"9;0; ", "", " ", " "},
};

TEST(EditMask, ShowsStoredValuesAndStoresEditTexts) {
    for (const ShowCase& c : kShowCases) {
        SCOPED_TRACE(testing::Message() << c.mask << " / \"" << c.value << '"');
        const text::EditMask mask(QString::fromUtf8(c.mask));
        const QString shown = mask.Format(QString::fromUtf8(c.value));
        EXPECT_EQ(shown.toStdString(), c.editText);
        // Takes the text Format just made, not the one in the table, so a fault in Format can make
        // this line fail too.
        EXPECT_EQ(mask.Value(shown).toStdString(), c.back);
    }
}

// The backslash only marks the dash as a literal and takes no position, so "aa\\-aa" is 5 long
// with 4 editable positions. A second section of 0 leaves the literals out of the stored value, 1
// keeps them.
TEST(EditMask, ReadsTheThreeSections) {
    const text::EditMask box("aa\\-aa;0; ");
    EXPECT_EQ(box.Length(), 5);
    EXPECT_EQ(box.EditableCount(), 4);
    EXPECT_FALSE(box.SaveLiterals());
    EXPECT_EQ(box.BlankChar(), u' ');
    EXPECT_TRUE(box.IsLiteral(2));
    const text::EditMask time("!99:99;1;_");
    EXPECT_TRUE(time.SaveLiterals());
    EXPECT_TRUE(time.LeadingBlanks());
    EXPECT_EQ(time.BlankChar(), u'_');
    const text::EditMask plain("0000");  // no sections: literals kept, blank "_"
    EXPECT_TRUE(plain.SaveLiterals());
    EXPECT_EQ(plain.BlankChar(), u'_');
    EXPECT_EQ(plain.EmptyText(), "____");
    EXPECT_TRUE(text::EditMask("").IsEmpty());
}

// Which edit texts are complete: -1, or the first wrong position.
TEST(EditMask, FindsTheFirstWrongPosition) {
    const struct {
        const char* mask;
        const char* editText;
        // For a text of the wrong length this is where it departs from the mask: "09:3" gives 4,
        // the position that is absent, and "09:300" gives 5, the first one past the end.
        int firstInvalid;
    } cases[] = {
        {"!00:00;0;_", "09:30", -1},
        {"!00:00;0;_", "09:3_", 4},          // a required digit missing
        {"!00:00;0;_", "__:__", 0},
        {"!00:00;0;_", "0x:30", 1},
        {"!00:00;0;_", "09-30", 2},          // a literal changed
        {"!00:00;0;_", "09:3", 4},           // too short
        {"!00:00;0;_", "09:300", 5},         // too long
        {"!90:00;0;_", "_9:30", -1},         // the first digit is optional
        {"aa\\-aa;0; ", "  -  ", -1},        // all optional
        {"aa\\-aa;0; ", "A!-12", 1},         // not a letter or digit
        {"99\\:99\\:99\\,9;0;_", "05:23:45,6", -1},
        {"99\\:99\\:99\\,9;0;_", "05:2a:45,6", 4},
        {"9999;0; ", "20x4", 2},
        {"LL00", "ab12", -1},
        {"LL00", "a112", 1},
        {"#9", "-5", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " / \"" << c.editText << '"');
        const text::EditMask mask(QString::fromUtf8(c.mask));
        EXPECT_EQ(mask.FirstInvalid(QString::fromUtf8(c.editText)), c.firstInvalid);
        // IsComplete must be true exactly when FirstInvalid gives -1.
        EXPECT_EQ(mask.IsComplete(QString::fromUtf8(c.editText)), c.firstInvalid < 0);
    }
    const text::EditMask time("!00:00;0;_");
    // Blank is not the same as complete: "__:__" counts as blank although its required digits are
    // missing, and the literal colon does not make it filled.
    EXPECT_TRUE(time.IsBlank("__:__"));
    EXPECT_FALSE(time.IsBlank("_1:__"));
}

TEST(EditMask, AcceptsTypedCharactersWithCaseChange) {
    // The case marks take no position: 0 and 1 are raised to capitals, 2 and 3 lowered, and "<>"
    // ends the change, so position 4 keeps the Q as typed.
    const text::EditMask mask(">LL<ll<>c;0;_");
    EXPECT_EQ(mask.Accept(0, u'a'), u'A');
    EXPECT_EQ(mask.Accept(2, u'B'), u'b');
    EXPECT_EQ(mask.Accept(4, u'Q'), u'Q');
    // A refused character is reported as a null QChar.
    EXPECT_TRUE(mask.Accept(0, u'1').isNull());
    EXPECT_TRUE(mask.Accept(0, u' ').isNull());  // required
    EXPECT_EQ(mask.Accept(2, u' '), u' ');        // optional
    EXPECT_TRUE(mask.Accept(9, u'a').isNull());   // beyond the mask
    // Value applies the case marks as well, so text that did not pass through Accept is stored in
    // the right case.
    EXPECT_EQ(mask.Value("abCDe"), "ABcde");
    const text::EditMask digits("!00:00;0;_");
    EXPECT_TRUE(digits.Accept(2, u'1').isNull());  // the separator
    EXPECT_EQ(digits.Accept(3, u'7'), u'7');
}

// The "/" in a mask stands for the date separator of the settings passed in. The second section is
// 1, so the dots are part of the stored value.
TEST(EditMask, SeparatorsFollowTheFormatSettings) {
    text::FormatSettings fs;
    fs.dateSeparator = u'.';
    const text::EditMask date("00/00/0000;1;_", fs);
    EXPECT_EQ(date.EmptyText(), "__.__.____");
    EXPECT_EQ(date.Value("01.02.2024"), "01.02.2024");
}

// The digit letters swap meaning: here 0 is required and 9 optional, in Qt 9 is required and 0
// optional, so "!90:00" becomes "09:99". The leading "!" and the section on literals are dropped,
// "<>" becomes Qt's "!", which ends case conversion, and the blank character follows the
// semicolon.
TEST(EditMask, TranslatesToQtInputMasks) {
    const struct {
        const char* mask;
        const char* qt;
    } cases[] = {
        {"aa\\-aa;0; ", "nn-nn; "},
        {"cc\\-cc;0; ", "xx-xx; "},
        {"99\\:99\\:99\\,9;0;_", "00:00:00,0;_"},
        {"!00:00;0;_", "99:99;_"},
        {"!90:00;0;_", "09:99;_"},
        {"9999;0; ", "0000; "},
        {">LL<ll<>C", ">AA<aa!X;_"},
        {"\\A\\9#", "\\A\\9#;_"},  // literals that are mask letters for Qt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(text::EditMask(QString::fromUtf8(c.mask)).ToQtInputMask().toStdString(), c.qt);
    }
}

}  // namespace
