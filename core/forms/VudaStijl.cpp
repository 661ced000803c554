#include "core/forms/VudaStijl.h"

#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <algorithm>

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

namespace {

// A colour laid over another with its alpha, as one opaque colour.
QColor Over(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// A line of one pixel, as a filled rectangle of an opaque colour.
void Lijn(QPainter* p, int x, int y, int w, int h, const QColor& c) { p->fillRect(QRect(x, y, w, h), c); }

}  // namespace

// The tool bar and the progress bar are drawn here with opaque lines and
// plain fills. The platform style draws them with see-through lines across
// their whole width, and Qt's painter then spreads each such line over
// worker threads; at start-up that made the first paint wait for new
// threads, about a sixth of the start.
void TVudaStijl::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const QRect r = option->rect;
    const QColor venster = option->palette.window().color();
    switch (element) {
        case CE_ToolBar: {
            // Only a main window's tool bars have a band of their own.
            if (widget && !qobject_cast<const QMainWindow*>(widget->parentWidget())) return;
            // A band a shade lighter at the top, a light line above and a
            // double line below, to blend with the window under it.
            QLinearGradient verloop(r.topLeft(), r.bottomLeft());
            if (!(option->state & State_Horizontal)) verloop = QLinearGradient(r.topLeft(), r.topRight());
            verloop.setColorAt(0, venster.lighter(104));
            verloop.setColorAt(1, venster);
            painter->fillRect(r, verloop);
            const QColor licht = Over(QColor(255, 255, 255, 90), venster);
            const QColor donker = Over(QColor(0, 0, 0, 60), venster);
            if (option->state & State_Horizontal) {
                Lijn(painter, r.left(), r.top(), r.width(), 1, licht);
                Lijn(painter, r.left(), r.bottom() - 1, r.width(), 1, donker);
                Lijn(painter, r.left(), r.bottom(), r.width(), 1, licht);
            } else {
                Lijn(painter, r.left(), r.top(), 1, r.height(), licht);
                Lijn(painter, r.right(), r.top(), 1, r.height(), donker);
            }
            return;
        }
        case CE_ProgressBarGroove: {
            painter->fillRect(r, option->palette.base());
            const QColor rand = Over(QColor(0, 0, 0, 90), venster);
            Lijn(painter, r.left(), r.top(), r.width(), 1, rand);
            Lijn(painter, r.left(), r.bottom(), r.width(), 1, rand);
            Lijn(painter, r.left(), r.top(), 1, r.height(), rand);
            Lijn(painter, r.right(), r.top(), 1, r.height(), rand);
            return;
        }
        case CE_ProgressBarContents:
            if (const auto* balk = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
                const qint64 bereik = qint64(balk->maximum) - balk->minimum;
                if (bereik <= 0 || balk->progress <= balk->minimum) return;
                const QRect binnen = r.adjusted(2, 2, -2, -2);
                const double deel = double(qint64(balk->progress) - balk->minimum) / double(bereik);
                const int breedte = int(binnen.width() * std::min(deel, 1.0) + 0.5);
                QRect vol(binnen.left(), binnen.top(), breedte, binnen.height());
                if (balk->invertedAppearance != (balk->direction == Qt::RightToLeft)) vol.moveRight(binnen.right());
                painter->fillRect(vol, option->palette.highlight());
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
