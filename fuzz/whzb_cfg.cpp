// Fuzz target: a WHZB season file and a club-to-department file. The code
// table takes only its own keys, every saved line is the key and ten fields
// of three characters, and a department is two characters or fewer.

#include "competitions/Tbotb.h"
#include "competitions/WhzbInstel.h"
#include "core/Melding.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static core::MeldingOpname meldingen;
    const QString map = fuzzsupport::ScratchFolder();
    fuzzsupport::WriteScratchFile(QStringLiteral("WHZB2013.CFG"), fuzzsupport::Bytes(data, size));
    fuzzsupport::WriteScratchFile(QStringLiteral("WHZB2010.CFG"), fuzzsupport::Bytes(data, size));
    for (const char* jaar : {"2010", "2013"}) {
        competitions::WhzbCodeTabel t;
        t.LaadBestand(map, QLatin1String(jaar));
        for (const QString& regel : t.Regels()) FUZZ_CHECK(regel.size() == 33);
        for (int r = 0; r < competitions::kWhzbRijen; ++r)
            for (int k = 1; k <= competitions::kWhzbCodes; ++k) {
                FUZZ_CHECK(t.Cel(r, k).size() <= 3);
                t.CodeInEersteN(QStringLiteral("JNG"), t.Cel(r, k), 7);
            }
    }
    const QStringList regels = QString::fromLatin1(fuzzsupport::Bytes(data, size)).split(u'\n');
    FUZZ_CHECK(competitions::ZoekAfdeling(regels, QStringLiteral("1234")).size() <= 2);
    meldingen.Wis();
    return 0;
}
