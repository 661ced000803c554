/*
 * Paints the pictures into fresh QImages, one painter per image. TekenProductBeeld scales its
 * scene to the size asked, while TekenToolbarBeeld hands a transparent square to TekenIcoon, which
 * draws in fixed coordinates of 0 to 48. Both use the shape helpers: Duif and Vleugel give
 * outlines in a 100 x 100 box that TekenDuif maps onto a rectangle, and Wolk builds a cloud from
 * fractions of its rectangle. TekenDuif restores the painter it is given; TekenIcoon and Pijl
 * leave their pen and brush behind, so later steps must set their own.
 */
#include "core/Tekeningen.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace core {

namespace {

// A pigeon in profile, facing left, inside a 100 x 100 box.
QPainterPath Duif() {
    QPainterPath body;
    body.moveTo(4, 36);                        // beak tip
    body.lineTo(12, 31);
    body.cubicTo(13, 17, 31, 15, 33, 28);      // crown and nape
    body.cubicTo(37, 39, 56, 41, 72, 44);      // back
    body.lineTo(98, 50);                       // tail top
    body.lineTo(96, 61);                       // tail end
    body.lineTo(74, 59);
    body.cubicTo(64, 80, 34, 84, 23, 62);      // belly and breast
    body.cubicTo(19, 53, 19, 44, 13, 38);      // throat
    body.closeSubpath();
    return body;
}

// Uses the same 100 x 100 box as Duif, so both fit under one transform. The last curve returns to
// the start at (34, 45), which closes the wing.
QPainterPath Vleugel() {
    QPainterPath wing;
    wing.moveTo(34, 45);
    wing.cubicTo(50, 35, 72, 41, 90, 55);
    wing.cubicTo(70, 62, 48, 63, 34, 45);
    return wing;
}

void TekenDuif(QPainter& p, const QRectF& box, const QColor& body, const QColor& wing) {
    p.save();
    p.translate(box.topLeft());
    // Pen widths scale along with the shapes: in a 48 pixel box the leg pen of 3 becomes 1.44
    // pixels. A box that is not square would stretch the bird, so callers pass equal sides.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    p.setPen(QPen(QColor(200, 70, 60), 3, Qt::SolidLine, Qt::RoundCap));  // legs
    // The legs come before the body, whose fill and outline then cover their upper ends.
    p.drawLine(QPointF(45, 76), QPointF(43, 90));
    p.drawLine(QPointF(52, 77), QPointF(53, 90));
    p.setPen(QPen(body.darker(170), 1.5));
    p.setBrush(body);
    p.drawPath(Duif());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 150, 135));
    p.drawEllipse(QRectF(17, 36, 16, 12));     // neck sheen
    p.setPen(QPen(wing.darker(140), 1.2));
    p.setBrush(wing);
    p.drawPath(Vleugel());
    p.setPen(QPen(wing.darker(160), 1));
    // Starts step by 9 and ends by 8, so the feather lines steepen slightly: the first runs from
    // (60, 50) to (68, 57), the last from (78, 53) to (84, 57).
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(60 + i * 9, 50 + i * 1.5), QPointF(68 + i * 8, 57));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 90, 40));
    p.drawEllipse(QPointF(20, 27), 3, 3);      // eye
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(20, 27), 1.3, 1.3);
    p.restore();
}

QPainterPath Wolk(const QRectF& r) {
    QPainterPath cloud;
    // The parts overlap; with the default odd-even rule the overlaps would show as holes.
    cloud.setFillRule(Qt::WindingFill);
    const qreal w = r.width(), h = r.height();
    // Both outer ellipses and the rectangle end at 0.95 of the height, which gives the cloud its
    // flat base.
    cloud.addEllipse(QRectF(r.left(), r.top() + h * 0.35, w * 0.45, h * 0.6));
    cloud.addEllipse(QRectF(r.left() + w * 0.2, r.top(), w * 0.5, h * 0.75));
    cloud.addEllipse(QRectF(r.left() + w * 0.5, r.top() + h * 0.25, w * 0.5, h * 0.7));
    cloud.addRect(QRectF(r.left() + w * 0.2, r.top() + h * 0.6, w * 0.6, h * 0.35));
    return cloud;
}

void Pijl(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Widget coordinates grow downwards, so an arrow pointing up, as for index 9, has an angle of
    // minus 90 degrees.
    const qreal angle = qAtan2(to.y() - from.y(), to.x() - from.x());
    // The head is a triangle with two corners 9 units back from the tip, 0.6 radians to either
    // side. For the arrow from (10, 40) to (40, 40) they lie near (32.6, 34.9) and (32.6, 45.1).
    QPolygonF head;
    head << to << to - QPointF(qCos(angle - 0.6) * 9, qSin(angle - 0.6) * 9)
         << to - QPointF(qCos(angle + 0.6) * 9, qSin(angle + 0.6) * 9);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(head);
}

void TekenIcoon(QPainter& p, int index) {
    const QColor ink(40, 60, 110);
    switch (index) {
        case 0:  // pigeons
            TekenDuif(p, QRectF(0, 0, 48, 48), QColor(150, 160, 180), QColor(110, 120, 145));
            break;
        case 1: {  // results: a cup
            p.setPen(QPen(QColor(150, 110, 10), 2));
            p.setBrush(QColor(235, 190, 50));
            QPainterPath cup;
            cup.moveTo(12, 6);
            cup.lineTo(36, 6);
            cup.cubicTo(36, 24, 30, 30, 24, 30);
            cup.cubicTo(18, 30, 12, 24, 12, 6);
            p.drawPath(cup);
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at 90 draws the left half as one handle; starting at -90 draws the right
            // half as the other.
            p.drawArc(QRectF(4, 8, 12, 12), 90 * 16, 180 * 16);
            p.drawArc(QRectF(32, 8, 12, 12), -90 * 16, 180 * 16);
            p.setBrush(QColor(235, 190, 50));
            p.drawRect(QRectF(21, 30, 6, 8));
            p.drawRect(QRectF(14, 38, 20, 6));
            break;
        }
        case 2: {  // breeding: two eggs in a nest
            p.setPen(QPen(QColor(170, 160, 140), 1.5));
            p.setBrush(QColor(250, 248, 240));
            p.drawEllipse(QRectF(10, 10, 15, 21));
            p.drawEllipse(QRectF(23, 12, 15, 21));
            // The nest is painted over the eggs, hiding their lower parts.
            p.setPen(QPen(QColor(120, 80, 40), 2));
            p.setBrush(QColor(165, 115, 60));
            QPainterPath nest;
            nest.moveTo(4, 26);
            nest.cubicTo(8, 44, 40, 44, 44, 26);
            nest.closeSubpath();
            p.drawPath(nest);
            p.setPen(QPen(QColor(120, 80, 40), 1));
            // The straws shorten with depth to stay within the bowl: 32 units wide at y = 30, 14
            // units at y = 36.
            for (int i = 0; i < 4; ++i) p.drawLine(QPointF(8 + i * 3, 30 + i * 2), QPointF(40 - i * 3, 30 + i * 2));
            break;
        }
        case 3: {  // address book
            p.setPen(QPen(ink, 2));
            p.setBrush(QColor(90, 140, 200));
            p.drawRoundedRect(QRectF(9, 4, 32, 40), 3, 3);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(19, 12, 12, 12));
            // Half a turn of the ellipse closed by a straight edge at y = 33 makes the shoulders
            // under the head.
            p.drawChord(QRectF(14, 24, 22, 18), 0, 180 * 16);
            p.setPen(QPen(QColor(60, 60, 60), 3));
            for (int y : {10, 20, 30, 40}) p.drawLine(QPointF(6, y), QPointF(11, y));
            break;
        }
        case 4: {  // settings: a gear
            // With the origin in the centre, each rotate turns the next tooth around the middle of
            // the gear.
            p.translate(24, 24);
            p.setPen(QPen(QColor(70, 70, 80), 1.5));
            p.setBrush(QColor(150, 155, 165));
            // Eight steps of 45 degrees complete the circle. A tooth reaches from 21 to 11 units
            // out, and the disc of radius 15 drawn afterwards hides the inner ends.
            for (int i = 0; i < 8; ++i) {
                p.drawRect(QRectF(-4, -21, 8, 10));
                p.rotate(45);
            }
            p.drawEllipse(QPointF(0, 0), 15, 15);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(0, 0), 6, 6);
            break;
        }
        case 5: {  // help
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 110, 200));
            p.drawEllipse(QRectF(4, 4, 40, 40));
            QFont f(QStringLiteral("Liberation Sans"));
            // A size in pixels rather than points keeps the sign the same whatever the resolution
            // of the screen.
            f.setPixelSize(30);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case 7: {  // diary: a calendar page
            p.setPen(QPen(QColor(80, 80, 90), 1.5));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(6, 8, 36, 34));
            p.setBrush(QColor(200, 50, 50));
            p.drawRect(QRectF(6, 8, 36, 9));
            p.setPen(QPen(QColor(130, 130, 140), 1));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) p.drawRect(QRectF(10 + c * 8, 21 + r * 7, 5, 4));
            p.setPen(QPen(QColor(80, 80, 90), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(14, 4), QPointF(14, 11));
            p.drawLine(QPointF(34, 4), QPointF(34, 11));
            break;
        }
        case 8: {  // year overview: a chart
            p.setPen(QPen(QColor(60, 60, 60), 2));
            p.drawLine(QPointF(6, 4), QPointF(6, 42));
            p.drawLine(QPointF(6, 42), QPointF(44, 42));
            const QColor colours[] = {QColor(60, 130, 210), QColor(230, 140, 40), QColor(70, 170, 90),
                                      QColor(200, 60, 60)};
            const int heights[] = {16, 28, 22, 34};
            p.setPen(Qt::NoPen);
            // Bars stand on y = 41, just above the axis, so the top is 41 minus the height: the
            // last one starts at y = 7. Both arrays need an entry for each step of this loop.
            for (int i = 0; i < 4; ++i) {
                p.setBrush(colours[i]);
                p.drawRect(QRectF(10 + i * 8.5, 41 - heights[i], 6.5, heights[i]));
            }
            break;
        }
        case 9:    // upload to the online service
        case 10: {  // the online service's site
            // The outlines of all parts first, then the fill over the inner
            // ones: only the outer edge stays.
            const QPainterPath cloud = Wolk(QRectF(3, 7, 42, 28));
            p.setPen(QPen(QColor(70, 110, 170), 3));
            p.setBrush(Qt::NoBrush);
            p.drawPath(cloud);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 225, 250));
            p.drawPath(cloud);
            if (index == 9)
                Pijl(p, QPointF(24, 46), QPointF(24, 20), QColor(30, 140, 60));
            else
                Pijl(p, QPointF(10, 40), QPointF(40, 40), QColor(40, 80, 170));
            break;
        }
        // Index 6 and values outside the list draw nothing, which leaves the caller's image
        // transparent.
        default:
            break;
    }
}

}  // namespace

QImage TekenProductBeeld(QSize size) {
    // A new QImage has undefined contents; the row loop below overwrites all of it.
    QImage beeld(size, QImage::Format_RGB32);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky to horizon to grass, row by row (a gradient brush would start the
    // painter's worker threads for this one small picture).
    const int h = size.height();
    auto mix = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t);
    };
    const QColor top(70, 130, 200), horizon(180, 215, 240), grass(120, 170, 90);
    for (int y = 0; y < h; ++y) {
        // A picture one row high would otherwise divide by zero.
        const double t = h > 1 ? static_cast<double>(y) / (h - 1) : 0;
        // The upper 70 percent blends sky into horizon, the rest horizon into grass. At a height
        // of 141, row 98 has t = 0.7, and both branches give the horizon colour there.
        p.fillRect(0, y, size.width(), 1, t < 0.7 ? mix(top, horizon, t / 0.7) : mix(horizon, grass, (t - 0.7) / 0.3));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 237, 247));
    p.drawPath(Wolk(QRectF(size.width() * 0.55, size.height() * 0.08, size.width() * 0.4, size.height() * 0.2)));
    // The bird takes 90 percent of the shorter side and sits 5 percent of its own size below the
    // middle. At 165 x 141 that is 126.9 square with its top near 13.4, so it just stays inside.
    const qreal s = qMin(size.width(), size.height()) * 0.9;
    TekenDuif(p, QRectF((size.width() - s) / 2, (size.height() - s) / 2 + s * 0.05, s, s), QColor(165, 175, 195),
              QColor(120, 130, 155));
    // The painter must let go of the image before it is returned, as its destructor runs only
    // after the return value is made.
    p.end();
    return beeld;
}

QImage TekenToolbarBeeld(int index) {
    QImage beeld(kToolbarMaat, kToolbarMaat, QImage::Format_ARGB32_Premultiplied);
    // Without this the pixels no icon touches would be undefined.
    beeld.fill(Qt::transparent);
    QPainter p(&beeld);
    p.setRenderHint(QPainter::Antialiasing);
    TekenIcoon(p, index);
    p.end();
    return beeld;
}

}  // namespace core
