// Fuzz target: "PresDisk.cfg": every level choice that comes out is one the
// lists have, or none.

#include "fuzz/FuzzSupport.h"
#include "imports/SeizoenMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString pad = fuzzsupport::WriteScratchFile(QStringLiteral("PresDisk.cfg"), fuzzsupport::Bytes(data, size));
    const imports::PresDiskCfg cfg = imports::LeesPresDiskCfg(pad, text::CodePage::Cp1252);
    FUZZ_CHECK(cfg.bestaat);
    for (int n = 1; n <= 16; ++n) FUZZ_CHECK(cfg.niveaus[size_t(n)] >= -1 && cfg.niveaus[size_t(n)] <= 16);
    return 0;
}
