#pragma once

// A canvas that draws nothing and records every operation, for tests.
// Text metrics are fixed and font-independent so that tests can work out
// positions by hand: a character is 0.6 em wide, a line 1.15 em high.

#include <QSize>
#include <QStringList>
#include <vector>

#include "platform/print/Canvas.h"

namespace print {

struct Recorded {
    enum Kind { Begin, NewPage, End, Abort, Text, Line, Rectangle, Fill, Ellipse, Picture } kind = Text;
    int page = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // text: x1, y1 is the top-left corner
    QString text;                          // text, or the job title of Begin
    Font font;
    Pen pen;
    Brush brush;
    QSize pictureSize;
};

class RecordingCanvas : public Canvas {
public:
    // Page size of the portrait page in pixels and the resolution that
    // turns points into pixels (A4 less margins at 600 dpi by default).
    explicit RecordingCanvas(int width = 4800, int height = 6800, int dpi = 600);

    void BeginDoc(const QString& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    void SetOrientation(Orientation o) override { orientation_ = o; }
    Orientation GetOrientation() const override { return orientation_; }
    int PageWidth() const override;
    int PageHeight() const override;

    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void TextOut(int x, int y, const QString& text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void StretchDraw(int left, int top, int right, int bottom, const QImage& picture) override;

    // The fixed metrics, for tests that work out positions.
    int CharWidth(const Font& f) const;
    int LineHeight(const Font& f) const;

    const std::vector<Recorded>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }
    std::vector<Recorded> Ops(Recorded::Kind kind, int page = 0) const;   // page 0: all pages
    QStringList Texts(int page = 0) const;
    const Recorded* FindText(const QString& text, int page = 0) const;
    int Pages() const { return pages_; }
    bool Ended() const { return ended_; }

private:
    void Add(Recorded r);

    int width_, height_, dpi_;
    Orientation orientation_ = Orientation::Portrait;
    std::vector<Recorded> ops_;
    int pages_ = 0;
    bool ended_ = false;
};

}  // namespace print
