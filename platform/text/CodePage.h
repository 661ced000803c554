#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace text {

// The 8-bit code pages of the system's files: the Windows code pages of the
// editions and the DOS code pages of the older editions' text files.
enum class CodePage {
    Cp1252,  // Windows Western (all editions but the East European ones)
    Cp1250,  // Windows Central European (Hungarian, Polish, Slovak editions)
    Cp437,   // DOS United States
    Cp850,   // DOS Western European
    Cp852,   // DOS Central European
    // Windows code pages that rich text of other programs names for its fonts.
    Cp1251,  // Windows Cyrillic
    Cp1253,  // Windows Greek
    Cp1254,  // Windows Turkish
    Cp1257,  // Windows Baltic
};

// The name of a code page as iconv knows it ("CP1252", ...).
const char* CodePageName(CodePage codePage);

// The code page of its number (1252, 1250, 850, ...); none for one the
// program does not carry.
std::optional<CodePage> CodePageVanNummer(int nummer);

// Bytes in the code page to text. Every byte gives one character; a byte
// that the code page leaves undefined (0x81 in cp1252, ...) gives the
// character with the same number, so that encoding it again restores it.
QString Decode(const QByteArray& bytes, CodePage codePage);

// Text to bytes in the code page, one byte per character. A character the
// code page cannot hold becomes '?' (a pair of surrogates counts as one).
QByteArray Encode(const QString& textValue, CodePage codePage);
// The same, appended to `out` (for many lines into one buffer).
void EncodeAppend(QByteArray& out, QStringView textValue, CodePage codePage);

// Whether every character of the text survives Encode unchanged.
bool CanEncode(const QString& textValue, CodePage codePage);

}  // namespace text
