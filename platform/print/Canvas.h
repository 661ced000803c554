#pragma once

// A page canvas in device pixels with the state and operations the print
// routines use: a document of pages with a job title, the current font,
// pen and brush, text measurement, text, lines, rectangles, ellipses and
// stretched pictures. Targets: the printer (PrinterCanvas), a picture
// (ImageCanvas) and a recorder for tests (RecordingCanvas).

#include <QColor>
#include <QImage>
#include <QString>
#include <stdexcept>

namespace print {

enum class Orientation { Portrait, Landscape };

enum FontStyle : int { fsNone = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct Font {
    QString name = QStringLiteral("Arial");
    int size = 10;   // points
    int style = fsNone;
    QColor color = Qt::black;
    bool operator==(const Font&) const = default;
};

struct Pen {
    QColor color = Qt::black;
    int width = 1;   // device pixels
    bool operator==(const Pen&) const = default;
};

struct Brush {
    QColor color = Qt::white;
    bool solid = true;   // false: hollow, shapes are not filled
    bool operator==(const Brush&) const = default;
};

// A failure of the printer or of the file it writes; the message says what
// went wrong in words for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Document. BeginDoc starts page 1; NewPage the next; EndDoc finishes the
    // job (the printer gets it, the file is written). Abort drops an open job.
    virtual void BeginDoc(const QString& title) = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    virtual void Abort() = 0;
    bool Printing() const { return printing_; }
    int PageNumber() const { return page_; }
    const QString& Title() const { return title_; }

    virtual void SetOrientation(Orientation o) = 0;
    virtual Orientation GetOrientation() const = 0;
    // The printable page in device pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;

    // Drawing state; kept until changed, across pages.
    const Font& GetFont() const { return font_; }
    void SetFont(const Font& f) { font_ = f; }
    void SetFontName(const QString& name) { font_.name = name; }
    void SetFontSize(int points) { font_.size = points; }
    void SetFontStyle(int style) { font_.style = style; }
    void SetFontColor(const QColor& c) { font_.color = c; }
    const Pen& GetPen() const { return pen_; }
    void SetPen(const Pen& p) { pen_ = p; }
    const Brush& GetBrush() const { return brush_; }
    void SetBrush(const Brush& b) { brush_ = b; }

    // Measurement in device pixels with the current font.
    virtual int TextWidth(const QString& text) = 0;
    virtual int TextHeight(const QString& text) = 0;

    // (x, y) is the top-left corner of the text; the background is left as it is.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    // A line with the pen, from (x1, y1) up to (x2, y2).
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Outline with the pen, inside filled with the brush (when solid).
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // Filled with the brush colour, no outline.
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // The picture stretched over the rectangle.
    virtual void StretchDraw(int left, int top, int right, int bottom, const QImage& picture) = 0;

protected:
    void StartDocument(const QString& title) { title_ = title; printing_ = true; page_ = 1; }
    void NextPage() { ++page_; }
    void StopDocument() { printing_ = false; }

private:
    Font font_;
    Pen pen_;
    Brush brush_;
    QString title_;
    int page_ = 0;
    bool printing_ = false;
};

}  // namespace print
