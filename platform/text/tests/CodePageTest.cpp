/*
 * Checks the byte tables behind text::Decode and text::Encode, which turn bytes into UTF-16 text
 * and back. A hand-picked table pins characters on which the code pages disagree, the system's
 * iconv serves as an independent reference for all 256 bytes of a page, and a round trip shows
 * that decoding loses nothing. The last test goes the other way, from text that a page may not be
 * able to hold. The tests share no state and can run in any order.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>

using text::CodePage;

namespace {

struct ByteCase {
    CodePage codePage;
    // Unsigned, because the values above 0x7F would be a narrowing error in the braces of the
    // table where plain char is signed.
    unsigned char byte;
    char16_t expected;
};

// Bytes whose meaning differs between the code pages.
const ByteCase kByteCases[] = {
    {CodePage::Cp1252, 0x80, u'€'}, {CodePage::Cp1252, 0xE9, u'é'}, {CodePage::Cp1252, 0x9F, u'Ÿ'},
    {CodePage::Cp1252, 0x8A, u'Š'}, {CodePage::Cp1252, 0xF5, u'õ'}, {CodePage::Cp1252, 0x41, u'A'},
    {CodePage::Cp1250, 0x8A, u'Š'}, {CodePage::Cp1250, 0xF5, u'ő'}, {CodePage::Cp1250, 0xB3, u'ł'},
    {CodePage::Cp1250, 0x9F, u'ź'}, {CodePage::Cp1250, 0x80, u'€'},
    {CodePage::Cp437, 0x82, u'é'},  {CodePage::Cp437, 0x9B, u'¢'},  {CodePage::Cp437, 0xB0, u'░'},
    {CodePage::Cp437, 0xE1, u'ß'},
    {CodePage::Cp850, 0x82, u'é'},  {CodePage::Cp850, 0x9B, u'ø'},  {CodePage::Cp850, 0xD5, u'ı'},
    {CodePage::Cp850, 0xE1, u'ß'},
    // DOS Central European: the Polish, Hungarian, Czech and Slovak letters
    // sit where cp850 has box drawings and accented Western letters.
    {CodePage::Cp852, 0x9D, u'Ł'},  {CodePage::Cp852, 0x88, u'ł'},  {CodePage::Cp852, 0xA5, u'ą'},
    {CodePage::Cp852, 0xE4, u'ń'},  {CodePage::Cp852, 0x98, u'ś'},  {CodePage::Cp852, 0xBE, u'ż'},
    {CodePage::Cp852, 0x8B, u'ő'},  {CodePage::Cp852, 0xFB, u'ű'},  {CodePage::Cp852, 0x9F, u'č'},
    {CodePage::Cp852, 0xE7, u'š'},  {CodePage::Cp852, 0xD8, u'ě'},  {CodePage::Cp852, 0xA2, u'ó'},
    {CodePage::Cp852, 0x82, u'é'},  {CodePage::Cp852, 0xE1, u'ß'},  {CodePage::Cp852, 0xF5, u'§'},
    // The Windows Cyrillic, Greek, Turkish and Baltic pages of rich text.
    {CodePage::Cp1251, 0xCC, u'М'}, {CodePage::Cp1251, 0xEE, u'о'},  {CodePage::Cp1251, 0xA8, u'Ё'},
    {CodePage::Cp1253, 0xC1, u'Α'}, {CodePage::Cp1253, 0xE8, u'θ'},  {CodePage::Cp1253, 0xDE, u'ή'},
    {CodePage::Cp1254, 0xDD, u'İ'}, {CodePage::Cp1254, 0xFE, u'ş'},  {CodePage::Cp1254, 0xF0, u'ğ'},
    {CodePage::Cp1257, 0xEE, u'ī'}, {CodePage::Cp1257, 0xD0, u'Š'},  {CodePage::Cp1257, 0xE0, u'ą'},
};

// The same byte must follow its page: 0xF5 is õ in Cp1252, ő in Cp1250 and § in Cp852, and each
// must encode to 0xF5 again.
TEST(CodePage, DecodesAndEncodesEachCodePagesOwnCharacters) {
    for (const ByteCase& c : kByteCases) {
        // The cast makes the trace print a number; an unsigned char would be streamed as a raw
        // character.
        SCOPED_TRACE(testing::Message() << text::CodePageName(c.codePage) << " byte " << int(c.byte));
        const QByteArray bytes(1, static_cast<char>(c.byte));
        const QString decoded = text::Decode(bytes, c.codePage);
        // Fatal on failure, since decoded[0] on an empty string would be out of range.
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), c.expected);
        EXPECT_EQ(text::Encode(decoded, c.codePage), bytes);
    }
}

// The program carries its own tables; they must read every byte as the
// system's converter does (a byte it leaves undefined reads as itself).
TEST(CodePage, TheTablesAgreeWithIconv) {
    // The pages are listed by hand here and in the round trip below; a new one is tested only
    // after it is added to both.
    for (CodePage cp : {CodePage::Cp1252, CodePage::Cp1250, CodePage::Cp437, CodePage::Cp850, CodePage::Cp852,
                        CodePage::Cp1251, CodePage::Cp1253, CodePage::Cp1254, CodePage::Cp1257}) {
        SCOPED_TRACE(text::CodePageName(cp));
        // The name from CodePageName must be one that iconv knows. Naming the byte order in
        // UTF-16LE keeps a byte order mark out of the output, so one character gives two bytes.
        iconv_t cd = iconv_open("UTF-16LE", text::CodePageName(cp));
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[8] = {};
            char* inPtr = &in;
            char* outPtr = out;
            size_t inLeft = 1, outLeft = sizeof out;
            // Puts the converter back in its initial state, so that a byte it refused cannot
            // influence the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Defined means no error, the input byte used up and exactly one UTF-16 unit written:
            // 6 of the 8 output bytes are left.
            const bool defined = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                                 inLeft == 0 && outLeft == sizeof out - 2;
            // The low byte comes first: 0x80 in Cp1252 gives AC 20, read as 0x20AC, the euro sign.
            // Without the unsigned casts a byte such as AC could be sign-extended and spoil the
            // high half.
            const char16_t expected =
                defined ? char16_t(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8))
                        : char16_t(b);
            const QString decoded = text::Decode(QByteArray(1, in), cp);
            ASSERT_EQ(decoded.size(), 1);
            EXPECT_EQ(decoded[0].unicode(), expected) << "byte " << b;
        }
        iconv_close(cd);
    }
}

// This holds only if no two bytes of a page decode to the same character, the undefined bytes and
// control codes included; otherwise Encode could not tell which byte to give back.
TEST(CodePage, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    for (CodePage cp : {CodePage::Cp1252, CodePage::Cp1250, CodePage::Cp437, CodePage::Cp850, CodePage::Cp852,
                        CodePage::Cp1251, CodePage::Cp1253, CodePage::Cp1254, CodePage::Cp1257}) {
        SCOPED_TRACE(text::CodePageName(cp));
        const QString decoded = text::Decode(all, cp);
        EXPECT_EQ(decoded.size(), 256);
        EXPECT_EQ(text::Encode(decoded, cp), all);
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        CodePage codePage;
        QString input;
        // Some literals are written in two parts because a hex escape takes every hex digit that
        // follows: "\xF3d" would be read as one number.
        QByteArray expected;
    } cases[] = {
        {CodePage::Cp1252, QStringLiteral("Łódź"), QByteArray("?\xF3" "d?")},
        {CodePage::Cp1250, QStringLiteral("Łódź"), QByteArray("\xA3\xF3" "d\x9F")},
        {CodePage::Cp1252, QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), QByteArray("a?b")},  // one ? per pair
        {CodePage::Cp437, QStringLiteral("€5"), QByteArray("?5")},
        {CodePage::Cp852, QStringLiteral("Łódź€"), QByteArray("\x9D\xA2" "d\xAB?")},
        {CodePage::Cp1252, QString(QChar(0xD800)), QByteArray("?")},  // a lone surrogate
        // Lines of ASCII only are their own bytes in every code page.
        {CodePage::Cp1252, QStringLiteral("NL 12-3456789\t~"), QByteArray("NL 12-3456789\t~")},
        {CodePage::Cp437, QStringLiteral("NL 12-3456789\t~"), QByteArray("NL 12-3456789\t~")},
        {CodePage::Cp850, QStringLiteral(""), QByteArray("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(text::Encode(c.input, c.codePage), c.expected);
    }
    // CanEncode must agree with the first two cases: Cp1252 lacks Ł and ź, while Cp1250 has all
    // four letters.
    EXPECT_FALSE(text::CanEncode(QStringLiteral("Łódź"), CodePage::Cp1252));
    EXPECT_TRUE(text::CanEncode(QStringLiteral("Łódź"), CodePage::Cp1250));
}

}  // namespace
