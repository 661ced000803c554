#pragma once

// A canvas on a picture (the print preview's page, a saved pedigree picture).
// It can be drawn on at once, without BeginDoc; the painter is closed when
// the canvas is destroyed or Finish is called, after which the picture may
// be shown or copied. NewPage starts over on a white picture.

#include "platform/print/PainterCanvas.h"

namespace print {

class ImageCanvas : public PainterCanvas {
public:
    explicit ImageCanvas(QImage& picture);
    ~ImageCanvas() override;
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    void BeginDoc(const QString& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    void SetOrientation(Orientation o) override { orientation_ = o; }
    Orientation GetOrientation() const override { return orientation_; }
    int PageWidth() const override { return picture_.width(); }
    int PageHeight() const override { return picture_.height(); }

    // Closes the painter; the canvas reopens it when drawn on again.
    void Finish();

protected:
    QPainter* Painter() override;
    QPaintDevice* Device() override { return &picture_; }

private:
    QImage& picture_;
    QPainter painter_;
    Orientation orientation_ = Orientation::Portrait;
};

}  // namespace print
