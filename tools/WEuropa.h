#pragma once

// The map of Western Europe that ships beside the programs: how its pixels
// lie on the map grid. One pixel is 100 grid units (1 km): column 0 is grid
// X 20000, row 0 is grid Y 198000, X grows to the right and Y upwards. The
// picture reaches from about 5.7 degrees west to 18 degrees east at 41
// degrees north, and from 40.2 to 56.8 degrees north.

namespace wkaart {

inline constexpr int kLinksX = 20000;     // grid X of column 0
inline constexpr int kBovenY = 198000;    // grid Y of row 0
inline constexpr int kEenhedenPerPunt = 100;
inline constexpr int kBreedte = 2020;     // pixels
inline constexpr int kHoogte = 1840;

// The part of the globe the coastlines are taken from: wider than the
// picture on every side, so that where the data is cut never shows.
// Sea (and lakes) and land: two quiet colours.
inline constexpr unsigned kZee = 0xD6E4EE, kLand = 0xF4F1E8;

inline constexpr double kWest = -10, kOost = 24, kZuid = 39, kNoord = 58;

}  // namespace wkaart
