// Fuzz target: a map picture of the flight-line program. A refused picture
// says why; a loaded one has a size and a fit factor of at most 1.

#include "flightlines/Kaart.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzsupport::WriteScratchFile("kaart.bmp", fuzzsupport::Bytes(data, size));
    const flightlines::GeladenKaart k = flightlines::LaadKaart(path);
    if (k.beeld.isNull()) {
        FUZZ_CHECK(!k.fout.isEmpty());
        return 0;
    }
    FUZZ_CHECK(k.beeld.width() > 0 && k.beeld.height() > 0);
    const auto zoom = flightlines::PasZoom(1200, 900, k.beeld.width(), k.beeld.height());
    FUZZ_CHECK(zoom && *zoom > 0 && *zoom <= 1);
    return 0;
}
