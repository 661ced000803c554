// Fuzz target: the ".LP" release-point file. A refused file names why and
// gives no release point; a read one gives names of at most 20 characters
// and coordinates of at most 7.

#include "flights/LospOndLogica.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const flights::LPInhoud inhoud = flights::LeesLP(fuzzsupport::Bytes(data, size));
    if (!inhoud.fout.isEmpty()) {
        FUZZ_CHECK(inhoud.losplaatsen.empty());
        return 0;
    }
    for (const flights::LPLosplaats& lp : inhoud.losplaatsen) {
        FUZZ_CHECK(lp.naam.size() <= 20);
        FUZZ_CHECK(lp.yBreedte.size() <= 7 && lp.xLengte.size() <= 7);
        FUZZ_CHECK(lp.xPosNeg.isEmpty() || lp.xPosNeg == u"-");
        (void)flights::KaartCoordinatenGeldig(lp.yBreedte, lp.xLengte);
    }
    return 0;
}
