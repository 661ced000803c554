// Fuzz target: the workstation file "Local.cfg". The window states read
// only "0", "1" or nothing, the sizes never below zero, and writing the
// values and reading them again gives the same values.

#include "core/LocalCfg.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool SameValues(const core::LocalCfg& a, const core::LocalCfg& b) {
    return a.databaseLocation == b.databaseLocation && a.mainWindowState == b.mainWindowState &&
           a.mainWidth == b.mainWidth && a.mainHeight == b.mainHeight && a.pigeonWindowState == b.pigeonWindowState &&
           a.pigeonWindowWidth == b.pigeonWindowWidth && a.pigeonWindowHeight == b.pigeonWindowHeight;
}

bool GoodState(const QString& state) { return state.isEmpty() || state == u"0" || state == u"1"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzsupport::WriteScratchFile("Local.cfg", fuzzsupport::Bytes(data, size));
    core::LocalCfg cfg;
    const core::LocalCfgRead read = core::LoadLocalCfg(path, text::CodePage::Cp1252, cfg);
    FUZZ_CHECK(read.exists && read.ok);
    FUZZ_CHECK(GoodState(cfg.mainWindowState) && GoodState(cfg.pigeonWindowState));
    FUZZ_CHECK(cfg.mainWidth >= 0 && cfg.mainHeight >= 0 && cfg.pigeonWindowWidth >= 0 && cfg.pigeonWindowHeight >= 0);

    // A location with a line break cannot be written as one line; the rest must survive a round trip.
    if (cfg.databaseLocation.contains(u'\r') || cfg.databaseLocation.contains(u'\n')) return 0;
    core::LocalCfg again;
    core::ParseLocalCfg(core::LocalCfgLines(cfg), again);
    FUZZ_CHECK(SameValues(cfg, again));
    return 0;
}
