// Fuzz target: a map's calibration file. A refused file says why and gives
// no lines; a read one gives at most eight whole numbers, and the
// calibration made from them is either refused or has finite non-zero scales.

#include <cmath>

#include "flightlines/Kaart.h"
#include "flightlines/Kalibratie.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const flightlines::CooInhoud c = flightlines::LeesCoo(fuzzsupport::Bytes(data, size));
    if (!c.fout.isEmpty()) {
        FUZZ_CHECK(c.regels.isEmpty());
        return 0;
    }
    FUZZ_CHECK(c.regels.size() <= 8);
    for (float zoom : {0.2f, 1.0f}) {
        const flightlines::KoppelVelden v = flightlines::VeldenUitCoo(c.regels, zoom, {});
        const flightlines::KalibratieUitkomst u = flightlines::Bereken(v);
        if (!u.ok) continue;
        const flightlines::Kalibratie& k = u.kalibratie;
        FUZZ_CHECK(std::isfinite(k.x0) && std::isfinite(k.y0));
        FUZZ_CHECK(k.schaalX > 0 && k.schaalY > 0 && std::isfinite(k.schaalX) && std::isfinite(k.schaalY));
        // Placing any point is defined.
        for (const char* p : {"1", "-2147483648", "2147483647", "120000"})
            (void)flightlines::Plaats(p, p, k, 6000, 4000);
        (void)flightlines::GridOnder(3000, 2000, k);
    }
    return 0;
}
