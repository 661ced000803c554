// Fuzz target: a reply of the online service as the interpreter reads it
// (any bytes: empty, binary, broken lines, markers inside other text), for
// every request kind and a few editions. The scan must end with a known
// code, and every code's message must build without fault.

#include "fuzz/FuzzSupport.h"
#include "online/ReplyInterpreter.h"
#include "online/RequestFrame.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::set<int> codes = {-1, 0, 1000, 1010, 1030, 2000, 2010, 2030, 3000, 3010, 4000, 4010,
                                        4020, 4030, 4040, 5000, 5010, 5020, 6000, 6010, 6015, 7000, 7030};
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QStringList regels = online::ReplyLines(bytes);
    for (const QString& r : regels) FUZZ_CHECK(!r.contains(u'\r') && !r.contains(u'\n') && !r.contains(QChar(0)));
    for (int kind : {1, 4, 6, 7, 8, 12, 14})
        for (Edition e : {Edition::NL, Edition::DE, Edition::SP, Edition::BEFR}) {
            const online::Scan s = online::ScanReply(regels, kind, e);
            FUZZ_CHECK(codes.count(s.code) == 1);
            FUZZ_CHECK(s.code == -1 || regels.contains(s.regel));
            (void)online::MeldingVoorCode(s.code, kind, e, QStringLiteral("K"), QStringLiteral("L"), 1);
            if (s.code == 6000) {
                const QString d = online::PBDatum(s.regel);
                FUZZ_CHECK(d.isEmpty() || d.size() == 19);
            }
            if (s.code == 7000) (void)online::IsNieuwer(online::VersieUitRegel(s.regel), online::EigenVersie());
        }
    return 0;
}
