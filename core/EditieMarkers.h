#pragma once

#include "core/EditionType.h"

#include <QString>

#include <vector>

// EditieMarkers: reading the edition marker files of the start folder.
//
// The country edition as the marker files of the start folder give it (the
// main window hands the result to core::SetCurrentEdition).

namespace core {

// Which marker files the start folder holds (names compared without regard
// to case).
struct EditieMarkers {
    bool nld = false;     // "NLD.9"
    bool eng = false;     // "ENG.9"
    bool blg = false;     // "BLG.9"
    bool fr = false;      // "FR.9"
    bool sp = false;      // "SP.9"
    bool deu = false;     // "DEU.9"
    bool hng = false;     // "HNG.9"
    bool pol = false;     // "POL.9"
    bool sk = false;      // "SK.9"
    bool blgFr = false;   // "Blg_Fr.9": Belgian, French-speaking
    bool blgNld = false;  // "Blg_nld.9": Belgian, Dutch-speaking
    bool fr3 = false;     // "fr.3": title "Veldrinaxm"
    bool deu3 = false;    // "deu.3": likewise
    bool blg3 = false;    // "BLG.3": "(België)" on the splash window
};

// Whether a file of that name lies in the folder, without regard to case.
bool MarkerBestaat(const QString& folder, const QString& name);

// Reads the markers of a folder in one listing.
EditieMarkers LeesEditieMarkers(const QString& folder);

// The first marker in the order NLD, ENG, BLG, FR, SP, DEU, HNG, POL, SK;
// a Belgian edition is French-speaking with "Blg_Fr.9", else Dutch-speaking
// with "Blg_nld.9". Edition::None when no marker is there.
Edition KiesEditie(const EditieMarkers& markers);

// The application title: "Veldrinaxm" with "fr.3" or "deu.3", else "Veldrinax".
QString ApplicationTitle(const EditieMarkers& markers);

// The character set of the main window's font: 238 (East European) in the
// Hungarian, Polish and Slovak editions, 1 (the default set) otherwise.
int EditieCharset(Edition edition);

// One visibility setting of a main-menu item, by the item's name.
struct MenuZichtbaarheid {
    QString item;
    bool zichtbaar;
};

// The menu visibility the main window sets while it is created: first the
// base state of every edition, then the block of the edition (none for
// Edition::None). Applied in order; a later setting of an item wins.
std::vector<MenuZichtbaarheid> EditieMenuZichtbaarheid(Edition edition, const EditieMarkers& markers);

}  // namespace core
