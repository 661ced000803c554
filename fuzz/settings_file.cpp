// Fuzz target: "Settings.cfg" read into the settings store, in both code
// pages the editions use. Every line of the store must stay one key=value
// line, and every key the file names must read back.

#include "core/Settings.h"
#include "fuzz/FuzzSupport.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzzsupport::WriteScratchFile("Settings.cfg", fuzzsupport::Bytes(data, size));
    // The defaults are written once; each input is merged into a copy of them.
    static const TSettingsFile western(fuzzsupport::ScratchFolder() + "/none.cfg", Edition::NL, text::CodePage::Cp1252, 2024);
    static const TSettingsFile eastern(fuzzsupport::ScratchFolder() + "/none.cfg", Edition::PL, text::CodePage::Cp1250, 2024);
    for (const TSettingsFile* defaults : {&western, &eastern}) {
        TSettingsFile settings = *defaults;
        FUZZ_CHECK(settings.Load(path));
        FUZZ_CHECK(settings.LastError().isEmpty());
        const QStringList& defaultLines = defaults->Lines();
        const QSet<QString> unchanged(defaultLines.begin(), defaultLines.end());
        for (const QString& line : settings.Lines()) {
            FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
            if (unchanged.contains(line)) continue;  // a default the file did not touch
            if (line.startsWith(u';')) continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0) continue;
            const QString key = line.left(eq);
            FUZZ_CHECK(settings.IndexOfKey(key) >= 0);
            (void)settings.ReadInteger(key);
            (void)settings.ReadBool(key);
            (void)settings.ReadString(key);
        }
    }
    return 0;
}
