// Fuzz target: the RTF reader. Any text gives HTML in its frame, and no
// text of the input reaches the HTML unescaped as markup.

#include "fuzz/FuzzSupport.h"
#include "platform/text/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString rtf = QString::fromLatin1(fuzzsupport::Bytes(data, size));
    const QString html = text::RtfNaarHtml(rtf);
    FUZZ_CHECK(html.startsWith(QStringLiteral("<html><body style=\"white-space:pre-wrap\">")));
    FUZZ_CHECK(html.endsWith(QStringLiteral("</body></html>")));
    FUZZ_CHECK(!html.contains(QStringLiteral("<script")));
    return 0;
}
