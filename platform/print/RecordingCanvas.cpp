/*
 * Turns each job step and drawing call into a Recorded entry instead of drawing it. Op fills in
 * the kind and coordinates, and Add stamps the page, font, pen and brush in force at that moment,
 * so later changes of state do not alter earlier entries. Tests then query the list by kind, page
 * or text.
 */
#include "platform/print/RecordingCanvas.h"

namespace print {

RecordingCanvas::RecordingCanvas(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}

int RecordingCanvas::PageWidth() const { return orientation_ == Orientation::Portrait ? width_ : height_; }
int RecordingCanvas::PageHeight() const { return orientation_ == Orientation::Portrait ? height_ : width_; }

namespace {
Recorded Op(Recorded::Kind kind, int x1 = 0, int y1 = 0, int x2 = 0, int y2 = 0) {
    Recorded r;
    r.kind = kind;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    return r;
}
}  // namespace

void RecordingCanvas::Add(Recorded r) {
    r.page = PageNumber();
    r.font = GetFont();
    r.pen = GetPen();
    r.brush = GetBrush();
    ops_.push_back(std::move(r));
}

// Earlier entries stay in the list, so a second job follows the first until Clear() is called.
void RecordingCanvas::BeginDoc(const QString& title) {
    StartDocument(title);
    pages_ = 1;
    ended_ = false;
    Recorded r = Op(Recorded::Begin);
    r.text = title;
    Add(r);
}

void RecordingCanvas::NewPage() {
    // The page advances first, so the NewPage entry carries the number of the page it opens.
    NextPage();
    pages_ = PageNumber();
    Add(Op(Recorded::NewPage));
}

void RecordingCanvas::EndDoc() {
    // Recorded while the document is still open, so that the entry gets its page number before
    // StopDocument runs.
    Add(Op(Recorded::End));
    ended_ = true;
    StopDocument();
}

void RecordingCanvas::Abort() {
    // ended_ stays false here, which lets a test tell a dropped job from a finished one.
    Add(Op(Recorded::Abort));
    StopDocument();
}

// Multiplies before the integer division, which rounds down: 10 points at 600 dpi gives 10 * 600 *
// 6 / 720 = 50 pixels, and a line height of 95.
int RecordingCanvas::CharWidth(const Font& f) const { return f.size * dpi_ * 6 / 720; }
int RecordingCanvas::LineHeight(const Font& f) const { return f.size * dpi_ * 115 / 7200; }

int RecordingCanvas::TextWidth(const QString& text) { return int(text.size()) * CharWidth(GetFont()); }
int RecordingCanvas::TextHeight(const QString&) { return LineHeight(GetFont()); }

void RecordingCanvas::TextOut(int x, int y, const QString& text) {
    Recorded r = Op(Recorded::Text, x, y);
    r.text = text;
    Add(r);
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2) { Add(Op(Recorded::Line, x1, y1, x2, y2)); }
void RecordingCanvas::Rectangle(int l, int t, int r, int b) { Add(Op(Recorded::Rectangle, l, t, r, b)); }
void RecordingCanvas::FillRect(int l, int t, int r, int b) { Add(Op(Recorded::Fill, l, t, r, b)); }
void RecordingCanvas::Ellipse(int l, int t, int r, int b) { Add(Op(Recorded::Ellipse, l, t, r, b)); }

void RecordingCanvas::StretchDraw(int l, int t, int r, int b, const QImage& picture) {
    Recorded rec = Op(Recorded::Picture, l, t, r, b);
    rec.pictureSize = picture.size();
    Add(rec);
}

std::vector<Recorded> RecordingCanvas::Ops(Recorded::Kind kind, int page) const {
    std::vector<Recorded> out;
    for (const auto& r : ops_)
        if (r.kind == kind && (page == 0 || r.page == page)) out.push_back(r);
    return out;
}

QStringList RecordingCanvas::Texts(int page) const {
    QStringList out;
    for (const auto& r : ops_)
        if (r.kind == Recorded::Text && (page == 0 || r.page == page)) out << r.text;
    return out;
}

// The result points into ops_, so it is valid until the next recorded operation or Clear(); null
// means no text matched exactly.
const Recorded* RecordingCanvas::FindText(const QString& text, int page) const {
    for (const auto& r : ops_)
        if (r.kind == Recorded::Text && r.text == text && (page == 0 || r.page == page)) return &r;
    return nullptr;
}

}  // namespace print
