// Fuzz target: stored angle and grid texts of release points and places,
// through the grid conversion, the placement and the three distances. An
// unreadable angle gives "" or the conversion error, never a crash or NaN.

#include <QString>

#include "flightlines/Afstanden.h"
#include "flightlines/Coordconv.h"
#include "flightlines/Kaart.h"
#include "fuzz/FuzzSupport.h"
#include "platform/db/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString t = QString::fromLatin1(fuzzsupport::Bytes(data, size)).left(64);
    const QString a = t.left(8), b = t.mid(8, 8), c = t.mid(16, 8), d = t.mid(24, 8);
    for (bool engels : {false, true}) {
        const QString x = flightlines::CoordToGridX(a.left(7), b.left(1), c.left(7), engels);
        const QString y = flightlines::CoordToGridY(c.left(7), d.left(1));
        const bool leesbaar = flightlines::DecimaleGraden(a.left(7)) && flightlines::DecimaleGraden(c.left(7));
        FUZZ_CHECK(x.isEmpty() == !leesbaar);
        (void)flightlines::Plaats(x, y, {100000, 150000, 0.1f, 0.1f}, 6000, 4000);
    }
    (void)flightlines::AfstandRaster(a, b, c, d);
    try {
        FUZZ_CHECK(flightlines::AfstandWGS84(a, b, c, d) >= 0);
        FUZZ_CHECK(flightlines::AfstandWGS84(a, b, c, d, true) >= 0);
        FUZZ_CHECK(flightlines::AfstandBessel(a, b, c, d) >= 0);
    } catch (const db::ConversionError&) {
    }
    return 0;
}
