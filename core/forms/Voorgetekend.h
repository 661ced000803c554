#pragma once

#include <QImage>

// The pictures of core/Tekeningen.h as the build drew them (mkbeelden), in
// the program as raw pixels.

namespace core::voorgetekend {

struct Beeld {
    int breedte;
    int hoogte;
    QImage::Format formaat;
    const unsigned char* pixels;

    // The picture over the stored pixels, without a copy.
    QImage Image() const { return QImage(pixels, breedte, hoogte, breedte * 4, formaat); }
};

extern const Beeld kProduct;     // at core::kProductBeeldMaat
extern const Beeld kToolbar[];   // core::kToolbarBeelden images, core::kToolbarMaat square

}  // namespace core::voorgetekend
