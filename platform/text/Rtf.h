#pragma once

// A small reader of RTF, the rich text that older editions stored: it keeps
// the text with bold, italic, underline, font size, colour and paragraphs
// and gives it as HTML; fonts, style sheets, pictures and every other
// destination are left out. Damaged RTF gives what could be read.

#include <QString>

#include "platform/text/CodePage.h"

namespace text {

// The text begins as an RTF document ("{\rtf", after any blanks).
bool IsRtf(const QString& tekst);

// The document as HTML; bytes written as \'hh are read in the code page
// the document names (\ansicpg1250 or 1252), else in `codePage`; \uN gives
// character N. Never fails.
QString RtfNaarHtml(const QString& rtf, CodePage codePage = CodePage::Cp1252);

}  // namespace text
