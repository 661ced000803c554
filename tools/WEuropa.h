#pragma once

// The maps of Western Europe that ship beside the programs, one for each
// grid of the longitude/latitude editions: the English edition places its
// points with grid X constants of its own, every other such edition with
// the common ones. The grid editions (Spanish, Slovak) store grid values
// that neither map describes and get none.
//
// How a map's pixels lie on its grid: one pixel is 100 grid units (1 km),
// column 0 is the map's linksX, row 0 is grid Y 198000, X grows to the
// right and Y upwards. Both reach from about 5.7 degrees west to 18 degrees
// east at 41 degrees north, and from 40.2 to 56.8 degrees north.

namespace wkaart {

struct Indeling {
    const char* naam;    // file name without its extension: naam.bmp and naam.coo
    bool engelsRaster;   // drawn through the English edition's grid X constants
    int linksX;          // grid X of column 0
};

inline constexpr Indeling kKaarten[] = {
    {"W_Europa", false, 20000},
    // 5.7 degrees west at 41 north lies at grid X 25100 on the English grid.
    {"W_Europa_EN", true, 25000},
};

inline constexpr int kBovenY = 198000;    // grid Y of row 0
inline constexpr int kEenhedenPerPunt = 100;
inline constexpr int kBreedte = 2020;     // pixels
inline constexpr int kHoogte = 1840;

// Sea (and lakes) and land: two quiet colours.
inline constexpr unsigned kZee = 0xD6E4EE, kLand = 0xF4F1E8;

// The part of the globe the coastlines are taken from (WEuropa.cmake dumps
// the same): wider than either picture on every side, so that where the
// data is cut never shows. The English grid narrows faster to the north:
// its top right corner lies at 24.4 degrees east.
inline constexpr double kWest = -10, kOost = 26, kZuid = 39, kNoord = 58;

}  // namespace wkaart
