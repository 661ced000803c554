#include <gtest/gtest.h>

#include "platform/text/Rtf.h"

using text::RtfNaarHtml;

namespace {
// The body of the HTML.
QString Body(const QString& rtf) {
    QString h = RtfNaarHtml(rtf);
    h.remove(QStringLiteral("<html><body>"));
    h.remove(QStringLiteral("</body></html>"));
    return h;
}
}  // namespace

TEST(Rtf, KeepsTextFormattingAndParagraphsAndLeavesOutTheRest) {
    struct Case { const char* rtf; const char* html; } cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Hallo\par})", R"(<p><span style="">Hallo</span></p>)"},
        // One blank ends a control word; a second one is text.
        {R"({\rtf1 een {\b vet} en \i schuin\i0  recht})",
         R"(<p><span style="">een </span><span style="font-weight:bold">vet</span><span style=""> en </span>)"
         R"(<span style="font-style:italic">schuin</span><span style=""> recht</span></p>)"},
        {R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf1\fs28\ul rood\ulnone\par tweede})",
         R"(<p><span style="text-decoration:underline;font-size:14pt;color:#ff0000">rood</span></p>)"
         R"(<p><span style="font-size:14pt;color:#ff0000">tweede</span></p>)"},
        // Bytes in the code page, Unicode with its stand-in, escaped braces, markup characters.
        {R"({\rtf1 caf\'e9 \u8364?\{x\} <a&b>})", R"(<p><span style="">café €{x} &lt;a&amp;b&gt;</span></p>)"},
        {R"({\rtf1{\*\generator Writer;}{\info{\title T}}tekst})", R"(<p><span style="">tekst</span></p>)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Body(QString::fromUtf8(c.rtf)).toStdString(), c.html) << c.rtf;
}

TEST(Rtf, BytesAreReadInTheDocumentsCodePageElseTheCallers) {
    // 0xB9 is "ą" in Windows 1250 and "¹" in Windows 1252.
    const QString aOgonek = QString(QChar(0x0105)), superOne = QString(QChar(0x00B9));
    struct Case { const char* rtf; text::CodePage caller; QString tekst; } cases[] = {
        {R"({\rtf1\ansi\ansicpg1250 \'b9})", text::CodePage::Cp1252, aOgonek},
        {R"({\rtf1\ansi\ansicpg1252 \'b9})", text::CodePage::Cp1250, superOne},
        {R"({\rtf1\ansi \'b9})", text::CodePage::Cp1250, aOgonek},
        {R"({\rtf1\ansi \'b9})", text::CodePage::Cp1252, superOne},
        // A code page the reader does not know: the caller's.
        {R"({\rtf1\ansi\ansicpg1251 \'b9})", text::CodePage::Cp1250, aOgonek},
    };
    for (const Case& c : cases) {
        const QString html = RtfNaarHtml(QString::fromUtf8(c.rtf), c.caller);
        EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"\">") + c.tekst + QStringLiteral("</span>"))) << c.rtf << " " << html.toStdString();
    }
}

TEST(Rtf, DamagedRtfGivesWhatCouldBeRead) {
    // Unclosed groups, a stray closing brace, a cut escape, a huge number.
    for (const char* rtf : {"{\\rtf1 {\\b half", "{\\rtf1 }} x", "{\\rtf1 abc\\'", "{\\rtf1 \\fs99999999999999 x",
                            "{\\rtf1 \\u-3 \\uc9999 \\", "\\", "{{{{{{{{{{"}) {
        const QString html = RtfNaarHtml(QString::fromUtf8(rtf));
        EXPECT_TRUE(html.startsWith("<html><body>")) << rtf;
    }
    EXPECT_TRUE(Body("{\\rtf1 {\\b half").contains("half"));
    EXPECT_TRUE(text::IsRtf("  {\\rtf1 x}"));
    EXPECT_FALSE(text::IsRtf("<p>html</p>"));
}
