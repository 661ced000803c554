/*
 * Carries out the canvas operations with the QPainter that Painter() gives and measures text for
 * the device that Device() gives. Font, pen and brush settings reach the painter only when a
 * drawing call needs them, and what was last applied is remembered so that unchanged state is not
 * set again. Without an active painter nothing is drawn.
 */
#include "platform/print/PainterCanvas.h"

#include "platform/print/Fonts.h"

namespace print {

const QFontMetrics& PainterCanvas::Metrics() {
    QPaintDevice* device = Device();
    // Sizes in points give other pixel counts on another device, so a change of device renews the
    // metrics just as a change of font does.
    if (!fontKey_ || !(*fontKey_ == GetFont()) || metricsDevice_ != device || !metrics_) {
        fontKey_ = GetFont();
        qfont_ = MakeFont(GetFont());
        metrics_.emplace(qfont_, device);
        metricsDevice_ = device;
    }
    return *metrics_;
}

int PainterCanvas::TextWidth(const QString& text) { return Metrics().horizontalAdvance(text); }

// The height of the font's line, the same for every text, even an empty one.
int PainterCanvas::TextHeight(const QString&) { return Metrics().height(); }

QPainter* PainterCanvas::Ready(bool withPen, bool withBrush) {
    QPainter* p = Painter();
    if (!p || !p->isActive()) return nullptr;
    // The flag is part of the key: the same pen counts as changed when the previous shape was
    // drawn without it.
    const std::pair<bool, Pen> pen{withPen, GetPen()};
    if (!appliedPen_ || *appliedPen_ != pen) {
        if (withPen)
            p->setPen(QPen(GetPen().color, GetPen().width < 1 ? 1 : GetPen().width, Qt::SolidLine, Qt::SquareCap,
                           Qt::MiterJoin));
        else
            p->setPen(Qt::NoPen);
        appliedPen_ = pen;
    }
    const std::pair<bool, Brush> brush{withBrush, GetBrush()};
    if (!appliedBrush_ || *appliedBrush_ != brush) {
        if (withBrush && GetBrush().solid)
            p->setBrush(GetBrush().color);
        else
            p->setBrush(Qt::NoBrush);
        appliedBrush_ = brush;
    }
    return p;
}

void PainterCanvas::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty()) return;
    QPainter* p = Painter();
    if (!p || !p->isActive()) return;
    // This call also brings qfont_ up to date, so it must come before setFont.
    const QFontMetrics& fm = Metrics();
    if (!appliedFont_ || !(*appliedFont_ == GetFont())) {
        p->setFont(qfont_);
        appliedFont_ = GetFont();
    }
    // Text takes the font colour, not the pen's.
    p->setPen(GetFont().color);
    // The painter now holds the font colour; forgetting the pen makes the next outline set it
    // again.
    appliedPen_.reset();
    // drawText wants the baseline: with y 100 and an ascent of 12 it is 112.
    p->drawText(QPoint(x, y + fm.ascent()), text);
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
    if (QPainter* p = Ready(true, false)) p->drawLine(x1, y1, x2, y2);
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
    QPainter* p = Ready(true, true);
    if (!p || right <= left || bottom <= top) return;
    const int w = GetPen().width < 1 ? 1 : GetPen().width;
    // The outline lies inside the rectangle, right and bottom excluded.
    const qreal inset = w / 2.0;
    // From 10 to 20 with pen 1 the path runs from 10.5 to 19.5, and its stroke covers exactly 10
    // to 20.
    p->drawRect(QRectF(left + inset, top + inset, right - left - w, bottom - top - w));
}

void PainterCanvas::FillRect(int left, int top, int right, int bottom) {
    QPainter* p = Painter();
    if (!p || !p->isActive() || right <= left || bottom <= top) return;
    // A hollow brush fills here too: only its colour counts.
    p->fillRect(QRect(left, top, right - left, bottom - top), GetBrush().color);
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
    QPainter* p = Ready(true, true);
    if (!p || right <= left || bottom <= top) return;
    const int w = GetPen().width < 1 ? 1 : GetPen().width;
    const qreal inset = w / 2.0;
    p->drawEllipse(QRectF(left + inset, top + inset, right - left - w, bottom - top - w));
}

void PainterCanvas::StretchDraw(int left, int top, int right, int bottom, const QImage& picture) {
    QPainter* p = Painter();
    if (!p || !p->isActive() || picture.isNull() || right <= left || bottom <= top) return;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRect(left, top, right - left, bottom - top), picture);
}

}  // namespace print
