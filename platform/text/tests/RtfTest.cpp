#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/text/Rtf.h"

using text::RtfNaarHtml;

namespace {
// The body of the HTML.
QString Body(const QString& rtf) {
    QString h = RtfNaarHtml(rtf);
    h.remove(QStringLiteral("<html><body style=\"white-space:pre-wrap\">"));
    h.remove(QStringLiteral("</body></html>"));
    return h;
}
// The text the HTML shows: a line per paragraph or line break, no markup.
QString Tekst(const QString& html) {
    QString t = html;
    t.replace(QStringLiteral("</p>"), QStringLiteral("\n")).replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}
QString Fixture(const QString& naam) {
    QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/platform/text/tests/data/") + naam);
    // RTF is 7-bit text; anything else would show here as a test failure.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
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
        {R"({\rtf1\ansi\ansicpg932 \'b9})", text::CodePage::Cp1250, aOgonek},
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
        EXPECT_TRUE(html.startsWith("<html><body")) << rtf;
    }
    EXPECT_TRUE(Body("{\\rtf1 {\\b half").contains("half"));
    EXPECT_TRUE(text::IsRtf("  {\\rtf1 x}"));
    EXPECT_FALSE(text::IsRtf("<p>html</p>"));
}

// Rich text as other programs write it (see data/maak_rtf.sh): the
// typographic characters, the letters of other scripts and the paragraphs'
// alignment come through; nothing of the font table, style sheet or page
// setup shows as text.
TEST(Rtf, TextOfPandocLibreOfficeAndWordPadReadsAsWritten) {
    const struct {
        const char* bestand;
        QString tekst;
        QStringList alineas;   // how each paragraph opens
    } gevallen[] = {
        {"pandoc.rtf",
         QStringLiteral("Kuur paramyxo \u2014 \u2018enting\u2019 van de jongen: \u201c2 ml\u201d per duif \u2013 herhalen na 3 weken.\n"
                        "\u2022\tHok 1 \u2022 Hok 2\n"
                        "Reis naar \u0141\u00f3d\u017a en Krak\u00f3w; \u041c\u043e\u0441\u043a\u0432\u0430; "
                        "\u0391\u03b8\u03ae\u03bd\u03b1; \u0130stanbul; R\u012bga.\n"),
         {"<p>", "<p>", "<p>"}},
        {"libreoffice.rtf",
         QStringLiteral("Kuur paramyxo\n"
                        "\u2018Enting\u2019 van de jongen \u2014 \u201c2 ml\u201d per duif \u2013 herhalen na 3\u00a0weken \u2022 hok 1\n"
                        "Reis naar \u0141\u00f3d\u017a; \u041c\u043e\u0441\u043a\u0432\u0430; "
                        "\u0391\u03b8\u03ae\u03bd\u03b1; \u0130stanbul; R\u012bga.\n"),
         {"<p align=\"center\">", "<p>", "<p align=\"right\">"}},
        {"wordpad.rtf",
         QStringLiteral("Kuur paramyxo\n"
                        "Vaccinatie \u2018paramyxo\u2019 \u2014 \u201calle jongen\u201d \u2013 2 ml \u2022 klaar\n"
                        "Reis naar \u0141\u00f3d\u017a, \u041c\u043e\u0441\u043a\u0432\u0430, "
                        "\u0391\u03b8\u03ae\u03bd\u03b1, \u0130stanbul en R\u012bga.\n"),
         {"<p align=\"center\">", "<p>", "<p>"}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.bestand);
        const QString rtf = Fixture(QString::fromLatin1(g.bestand));
        ASSERT_FALSE(rtf.isEmpty());
        const QString html = Body(rtf);
        EXPECT_EQ(Tekst(html).toStdString(), g.tekst.toStdString());
        QStringList opent;
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("<p[^>]*>")).globalMatch(html))
            opent << m.captured();
        EXPECT_EQ(opent, g.alineas);
        EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"font-weight:bold")));
    }
}

// Each character that RTF writes as a control word or symbol, the
// character set of the current font and the document's code page; the
// stand-in after \uN is passed over as \ucN says.
TEST(Rtf, ControlWordsFontCharacterSetsAndCodePages) {
    const QString ce = QStringLiteral(R"({\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset238 Arial CE;}{\f2\fcharset2 Symbol;}{\f3\cpg1251 X;}})");
    const struct {
        QString rtf;
        QString tekst;
    } gevallen[] = {
        {QStringLiteral(R"(\lquote a\rquote  \ldblquote b\rdblquote)"), QStringLiteral("\u2018a\u2019 \u201cb\u201d")},
        {QStringLiteral(R"(1\endash 2\emdash 3\bullet 4)"), QStringLiteral("1\u20132\u20143\u20224")},
        {QStringLiteral(R"(a\enspace b\emspace c\qmspace d)"), QStringLiteral("a\u2002b\u2003c\u2005d")},
        {QStringLiteral(R"(a\~b\_c\-d)"), QStringLiteral("a\u00a0b\u2011c\u00add")},
        {QStringLiteral(R"(a\tab b\line c\cell d)"), QStringLiteral("a\tb\nc\td")},
        {QStringLiteral(R"(a\zwj\zwnj b\ltrmark\rtlmark)"), QStringLiteral("a\u200d\u200cb\u200e\u200f")},
        // \uN and its stand-ins: one by default, \ucN of them, a byte as one.
        {QStringLiteral(R"(\u321?\uc2\u322\'b3\'b3x\uc0\u378 y)"), QStringLiteral("\u0141\u0142x\u017ay")},
        {QStringLiteral(R"({\uc3\u8364 ab}c)"), QStringLiteral("\u20acc")},   // a group ends the stand-in
        // The font's character set decides the byte; \plain returns to the default font.
        {ce + QStringLiteral(R"(\deff0\f1\'a3\'f3d\'9f\plain  \'a3)"), QStringLiteral("\u0141\u00f3d\u017a \u00a3")},
        {ce + QStringLiteral(R"({\f1\'a3}\'a3)"), QStringLiteral("\u0141\u00a3")},
        {ce + QStringLiteral(R"(\f3\'cc\f2\'b7)"), QStringLiteral("\u041c\u2022")},
        {QStringLiteral(R"(\ansi\ansicpg1251 \'cc\'ee)"), QStringLiteral("\u041c\u043e")},
        {QStringLiteral(R"(\ansicpg1253 \'c1\ansicpg1254 \'dd\ansicpg1257 \'ee)"), QStringLiteral("\u0391\u0130\u012b")},
        // Binary data is passed over whole, braces and backslashes included.
        {QStringLiteral(R"(a{\*\blipuid x}{\pict\bin3 {}\}b)"), QStringLiteral("ab")},
        {QStringLiteral(R"(a\bin3 {\}b)"), QStringLiteral("ab")},
    };
    for (const auto& g : gevallen) {
        const QString rtf = QStringLiteral("{\\rtf1\\ansi ") + g.rtf + QStringLiteral("}");
        EXPECT_EQ(Tekst(Body(rtf)).toStdString(), (g.tekst + QStringLiteral("\n")).toStdString()) << rtf.toStdString();
    }
}
