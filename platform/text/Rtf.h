#pragma once

// A small reader of RTF, the rich text that older editions stored and that
// word processors write: it keeps the text with bold, italic, underline,
// font size, colour, paragraphs and their alignment and gives it as HTML;
// typographic characters written as control words (\rquote, \emdash,
// \bullet, \~, ...) become the characters they stand for. Font faces,
// style sheets, pictures and every other destination are left out. Blanks
// and tabs stand as written: the HTML keeps their runs (white-space
// pre-wrap), so a rich-text document shows and stores them as they were.
// Damaged RTF gives what could be read.

#include <QString>

#include "platform/text/CodePage.h"

namespace text {

// The text begins as an RTF document ("{\rtf", after any blanks).
bool IsRtf(const QString& tekst);

// The document as HTML. Bytes written as \'hh are read in the code page of
// the current font's character set (\fcharset: 0 Western 1252, 238 Central
// European 1250, 204 Cyrillic 1251, 161 Greek 1253, 162 Turkish 1254, 186
// Baltic 1257), else in the one the document names (\ansicpgN), else in
// `codePage`; \uN gives character N and its stand-in (\ucN) is passed
// over. Never fails.
QString RtfNaarHtml(const QString& rtf, CodePage codePage = CodePage::Cp1252);

}  // namespace text
