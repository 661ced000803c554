#pragma once

// The drawing shared by the printer and the picture: every operation of
// Canvas on an open QPainter, with the font, pen and brush of the canvas.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <optional>

#include "platform/print/Canvas.h"

namespace print {

class PainterCanvas : public Canvas {
public:
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void StretchDraw(int left, int top, int right, int bottom, const QImage& picture) override;

protected:
    // The painter to draw with; open while the target can be drawn on.
    virtual QPainter* Painter() = 0;
    // The device that measures text when no painter is open.
    virtual QPaintDevice* Device() = 0;
    // Call when the painter was (re)opened: its state is set again on next use.
    void PainterReset() { appliedFont_.reset(); appliedPen_.reset(); appliedBrush_.reset(); }

private:
    const QFontMetrics& Metrics();
    QPainter* Ready(bool withPen, bool withBrush);

    // The QFont of the last font state, built once per change.
    std::optional<Font> fontKey_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    QPaintDevice* metricsDevice_ = nullptr;
    std::optional<Font> appliedFont_;
    std::optional<std::pair<bool, Pen>> appliedPen_;
    std::optional<std::pair<bool, Brush>> appliedBrush_;
};

}  // namespace print
