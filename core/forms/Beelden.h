#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the application core, drawn rather than shipped: the
// product picture of the splash window and the about box, and the images of
// the main window's tool bar.

namespace core {

QPixmap ProductBeeld(QSize size);

// The tool-bar image of an index of the main window's image list: 0 pigeons,
// 1 results, 2 breeding, 3 address book, 4 settings, 5 help, 7 diary,
// 8 year overview, 9 upload, 10 online service. Other indices give an empty icon.
QIcon ToolbarBeeld(int index);

}  // namespace core
