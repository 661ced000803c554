#include "core/forms/VudaStijl.h"

#include <QPainter>
#include <QPixmap>

TVudaStijl::TVudaStijl(const QString& baseStyle) : QProxyStyle(baseStyle) {}

QIcon TVudaStijl::standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const {
    if (pixmap != SP_ToolBarHorizontalExtensionButton && pixmap != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(pixmap, option, widget);
    QPixmap chevron(16, 16);
    chevron.fill(Qt::transparent);
    QPainter p(&chevron);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    if (pixmap == SP_ToolBarVerticalExtensionButton) {
        p.translate(16, 0);
        p.rotate(90);
    }
    for (int x : {4, 9}) p.drawPolyline(QPolygonF({QPointF(x, 4), QPointF(x + 3.5, 8), QPointF(x, 12)}));
    return QIcon(chevron);
}
