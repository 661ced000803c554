/*
 * Opens a painter on the caller's picture at the first drawing call and closes it at each page or
 * document end.
 */
#include "platform/print/ImageCanvas.h"

namespace print {

ImageCanvas::ImageCanvas(QImage& picture) : picture_(picture) {}

// The picture is the caller's and must outlive the canvas.
ImageCanvas::~ImageCanvas() { Finish(); }

QPainter* ImageCanvas::Painter() {
    if (!painter_.isActive() && !picture_.isNull()) {
        // The conversion replaces the caller's own picture, whose format is RGB32 from then on.
        if (picture_.format() == QImage::Format_Indexed8 || picture_.format() == QImage::Format_Mono ||
            picture_.format() == QImage::Format_MonoLSB)
            picture_ = picture_.convertToFormat(QImage::Format_RGB32);
        painter_.begin(&picture_);
        PainterReset();
    }
    return &painter_;
}

void ImageCanvas::Finish() {
    if (painter_.isActive()) painter_.end();
}

void ImageCanvas::BeginDoc(const QString& title) { StartDocument(title); }

void ImageCanvas::NewPage() {
    if (!picture_.isNull()) {
        Finish();
        picture_.fill(Qt::white);
    }
    NextPage();
}

void ImageCanvas::EndDoc() {
    Finish();
    StopDocument();
}

// What was already drawn stays on the picture.
void ImageCanvas::Abort() { EndDoc(); }

}  // namespace print
