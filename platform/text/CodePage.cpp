/*
 * Converts between text and the bytes of an 8-bit code page. iconv is used only to fill a table at
 * the first use of a code page; after that Decode, Encode and CanEncode just look things up in it.
 * Decoding goes by byte number, while encoding and the check share the reverse map, so they agree
 * on which characters fit. A finished table does not change, so threads can read it without a
 * lock.
 */
#include "platform/text/CodePage.h"

#include <QHash>

#include <array>
#include <iconv.h>
#include <mutex>

namespace text {

namespace {

// One table per code page, built once through iconv: the code pages are all
// single-byte, so decoding is a table lookup and encoding a hash lookup.
struct Table {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
};

// Converts one byte by itself. In cp1252, 0x80 gives the bytes AC 20, which join to 0x20AC. An
// undefined byte comes back as its own number, with defined set to false.
char16_t DecodeByte(iconv_t cd, unsigned char byte, bool& defined) {
    char in = static_cast<char>(byte);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Puts the converter back in its initial state, so that a failed byte cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Defined means that the byte was consumed and gave exactly one UTF-16 unit, leaving 6 of the
    // 8 bytes of out.
    defined = rc != static_cast<size_t>(-1) && inLeft == 0 && outLeft == sizeof out - 2;
    if (!defined) return byte;
    // UTF-16LE: two bytes, low first.
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

Table BuildTable(CodePage codePage) {
    Table table;
    iconv_t cd = iconv_open("UTF-16LE", CodePageName(codePage));
    // All 256 bytes still decode here, but those from 0x80 have no way back: 0xE9 becomes U+00E9,
    // which Encode then writes as "?".
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without the converter only ASCII is trusted; the rest maps to itself.
        for (int b = 0; b < 256; ++b) {
            table.toUnicode[b] = static_cast<char16_t>(b);
            if (b < 0x80) table.fromUnicode.insert(static_cast<char16_t>(b), static_cast<char>(b));
        }
        return table;
    }
    // Defined bytes first, so an undefined byte never shadows a real mapping.
    std::array<bool, 256> defined{};
    for (int b = 0; b < 256; ++b) {
        table.toUnicode[b] = DecodeByte(cd, static_cast<unsigned char>(b), defined[b]);
        // When two bytes give the same character, the lower one is kept for encoding.
        if (defined[b] && !table.fromUnicode.contains(table.toUnicode[b]))
            table.fromUnicode.insert(table.toUnicode[b], static_cast<char>(b));
    }
    // An undefined byte gets its own number in the reverse map only if no defined byte has claimed
    // that character.
    for (int b = 0; b < 256; ++b) {
        if (!defined[b] && !table.fromUnicode.contains(table.toUnicode[b]))
            table.fromUnicode.insert(table.toUnicode[b], static_cast<char>(b));
    }
    iconv_close(cd);
    return table;
}

const Table& TableFor(CodePage codePage) {
    constexpr size_t kCodePages = static_cast<size_t>(CodePage::Cp852) + 1;
    static std::array<Table, kCodePages> tables;
    static std::array<std::once_flag, kCodePages> built;
    const auto index = static_cast<size_t>(codePage);
    // Threads that arrive together wait here until one of them has built the table. The array is
    // static, so the returned reference stays valid.
    std::call_once(built[index], [&] { tables[index] = BuildTable(codePage); });
    return tables[index];
}

}  // namespace

const char* CodePageName(CodePage codePage) {
    switch (codePage) {
        case CodePage::Cp1252: return "CP1252";
        case CodePage::Cp1250: return "CP1250";
        case CodePage::Cp437: return "CP437";
        case CodePage::Cp850: return "CP850";
        case CodePage::Cp852: return "CP852";
    }
    return "CP1252";
}

QString Decode(const QByteArray& bytes, CodePage codePage) {
    const Table& table = TableFor(codePage);
    // One byte gives one character, so the loop fills the whole string and it need not be cleared
    // first.
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    // The cast matters where char is signed: 0xE9 would otherwise index at -23.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(table.toUnicode[static_cast<unsigned char>(bytes[i])]);
    return result;
}

QByteArray Encode(const QString& textValue, CodePage codePage) {
    const Table& table = TableFor(codePage);
    QByteArray result;
    result.reserve(textValue.size());
    for (qsizetype i = 0; i < textValue.size(); ++i) {
        const QChar c = textValue[i];
        // Steps over the second half as well, so "a", an emoji and "b" give the three bytes "a?b".
        // A surrogate without its partner goes through the lookup below.
        if (c.isHighSurrogate() && i + 1 < textValue.size() && textValue[i + 1].isLowSurrogate()) {
            ++i;
            result.append('?');
            continue;
        }
        auto it = table.fromUnicode.constFind(c.unicode());
        result.append(it == table.fromUnicode.constEnd() ? '?' : it.value());
    }
    return result;
}

// A surrogate pair fails here, as its halves are looked up one by one. Empty text passes.
bool CanEncode(const QString& textValue, CodePage codePage) {
    const Table& table = TableFor(codePage);
    for (QChar c : textValue)
        if (!table.fromUnicode.contains(c.unicode())) return false;
    return true;
}

}  // namespace text
