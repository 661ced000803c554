// Fuzz target: the code pages. Decoding gives one character per byte and
// encoding that text again restores the bytes; encoding any text gives one
// byte per character, and text that CanEncode accepts survives the trip.

#include "fuzz/FuzzSupport.h"
#include "platform/text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QString asText = QString::fromUtf8(bytes);
    qsizetype codePoints = 0;
    for (qsizetype i = 0; i < asText.size(); ++i) {
        if (asText[i].isHighSurrogate() && i + 1 < asText.size() && asText[i + 1].isLowSurrogate()) ++i;
        ++codePoints;
    }
    for (text::CodePage cp : {text::CodePage::Cp1252, text::CodePage::Cp1250, text::CodePage::Cp437, text::CodePage::Cp850,
                                  text::CodePage::Cp852}) {
        const QString decoded = text::Decode(bytes, cp);
        FUZZ_CHECK(decoded.size() == bytes.size());
        FUZZ_CHECK(text::Encode(decoded, cp) == bytes);
        FUZZ_CHECK(text::CanEncode(decoded, cp));

        const QByteArray encoded = text::Encode(asText, cp);
        FUZZ_CHECK(encoded.size() == codePoints);
        if (text::CanEncode(asText, cp)) FUZZ_CHECK(text::Decode(encoded, cp) == asText);
    }
    return 0;
}
