#pragma once

// The maps of Western Europe that ship beside the programs, one for each
// grid of the longitude/latitude editions: the English edition places its
// points with grid X constants of its own, every other such edition with
// the common ones. The grid editions (Spanish, Slovak) store grid values
// that neither map describes and get none.
//
// How a map's pixels lie on its grid: one pixel is 100 grid units (1 km),
// column 0 is the map's linksX, row 0 its bovenY, X grows to the right and
// Y upwards. Both reach down to 40.2 degrees north (grid Y 14000). The
// common map reaches from about 5.7 degrees west at 41 degrees north to
// 24.5 degrees east at 45.3 degrees north and further east above it, and
// up to 56.8 degrees north: Poland and Hungary lie on it whole. The English
// map reaches from 8.2 degrees west at 54.4 degrees north (Northern
// Ireland) to 18 degrees east at 41 degrees north, and up to 61 degrees
// north (Shetland).

namespace wkaart {

struct Indeling {
    const char* naam;    // file name without its extension: naam.bmp and naam.coo
    bool engelsRaster;   // drawn through the English edition's grid X constants
    int linksX;          // grid X of column 0
    int bovenY;          // grid Y of row 0
    int breedte, hoogte; // pixels
};

inline constexpr Indeling kKaarten[] = {
    {"W_Europa", false, 20000, 198000, 2460, 1840},
    {"W_Europa_EN", true, 15000, 245000, 2120, 2310},
};

inline constexpr int kEenhedenPerPunt = 100;

// Sea (and lakes) and land: two quiet colours.
inline constexpr unsigned kZee = 0xD6E4EE, kLand = 0xF4F1E8;

// The part of the globe the coastlines are taken from (WEuropa.cmake dumps
// the same): wider than either picture on every side, so that where the
// data is cut never shows. The grids narrow to the north: the common map's
// top right corner lies at 28.1 degrees east, the English map's top left
// corner at 10.1 degrees west.
inline constexpr double kWest = -11, kOost = 29, kZuid = 39, kNoord = 62;

}  // namespace wkaart
