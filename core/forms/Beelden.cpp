/*
 * Hands out the ready-drawn picture when the asked size or index has one and draws it on the spot
 * otherwise; the range test keeps the array read in bounds.
 */
#include "core/forms/Beelden.h"

#include "core/Tekeningen.h"
#include "core/forms/Voorgetekend.h"

namespace core {

QPixmap ProductBeeld(QSize size) {
    if (size == kProductBeeldMaat) return QPixmap::fromImage(voorgetekend::kProduct.Image());
    return QPixmap::fromImage(TekenProductBeeld(size));
}

QIcon ToolbarBeeld(int index) {
    if (index >= 0 && index < kToolbarBeelden) return QIcon(QPixmap::fromImage(voorgetekend::kToolbar[index].Image()));
    return QIcon(QPixmap::fromImage(TekenToolbarBeeld(index)));
}

}  // namespace core
