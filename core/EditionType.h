#pragma once

#include "platform/text/CodePage.h"

#include <QChar>

// EditionType: the Edition type itself, its code page and the edition the
// program runs as. What the marker files say lives in EditieMarkers.h.
//
// The country edition, chosen once at start from the marker files in the
// start folder. The Belgian edition comes in three forms: without a language
// marker, Dutch-speaking ("Blg_nld.9") and French-speaking ("Blg_Fr.9").
enum class Edition {
    None,  // no marker found
    NL,
    BE,    // Belgian, no language marker
    BENL,  // Belgian, Dutch-speaking
    BEFR,  // Belgian, French-speaking
    DE,
    FR,
    SP,
    EN,
    HU,
    PL,
    SK,
};

inline bool IsBelgian(Edition edition) {
    return edition == Edition::BE || edition == Edition::BENL || edition == Edition::BEFR;
}

// The Windows code page of the edition's text files.
inline text::CodePage EditionCodePage(Edition edition) {
    switch (edition) {
        case Edition::HU:
        case Edition::PL:
        case Edition::SK: return text::CodePage::Cp1250;
        default: return text::CodePage::Cp1252;
    }
}

// The decimal separator of the numbers the edition shows and prints: a point
// in the English edition, a comma in every other.
inline QChar EditionDecimalSeparator(Edition edition) { return edition == Edition::EN ? u'.' : u','; }

// The edition the program runs as: fixed at start by the main window,
// asked here by everything else. Setting it also sets the program-wide
// decimal and thousand separators of the formats (text::GetFormatSettings)
// to the edition's; the files the system keeps and exchanges are written
// with text::FileFormatSettings whatever the edition.
namespace core {
using ::Edition;
Edition CurrentEdition();
void SetCurrentEdition(Edition edition);
}  // namespace core
