#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of core/Tekeningen.h for the windows: at their usual sizes as
// the build drew them, at other sizes drawn now.

namespace core {

QPixmap ProductBeeld(QSize size);

// The tool-bar image of an index of the main window's image list (see
// core::TekenToolbarBeeld); other indices give an empty icon.
QIcon ToolbarBeeld(int index);

}  // namespace core
