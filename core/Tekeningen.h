#pragma once

#include <QImage>
#include <QSize>

// The pictures of the application core, drawn rather than shipped: the
// product picture of the splash window and the about box, and the images of
// the main window's tool bar. The build draws them once at their usual
// sizes into the program (core/forms/Beelden.h); drawing them at every start
// cost a noticeable part of the time before the main window showed.

namespace core {

inline constexpr int kToolbarMaat = 48;
inline constexpr int kToolbarBeelden = 11;  // indices 0 .. 10
inline constexpr QSize kProductBeeldMaat{165, 141};

QImage TekenProductBeeld(QSize size);

// The tool-bar image of an index of the main window's image list: 0 pigeons,
// 1 results, 2 breeding, 3 address book, 4 settings, 5 help, 7 diary,
// 8 year overview, 9 upload, 10 online service. Other indices give an empty
// (transparent) image.
QImage TekenToolbarBeeld(int index);

}  // namespace core
