// Fuzz target: the DV results file: flights, the breeders' pick list
// (sorted, each once) and every line through the results reader for each
// breeder of the file, the ring lookup answering yes and no in turn.

#include <cmath>

#include "fuzz/ImportChecks.h"
#include "imports/DvBestand.h"

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DvInhoud inhoud = LeesDv(fuzzsupport::Bytes(data, size), text::CodePage::Cp1252);
    for (const BestandVlucht& v : inhoud.vluchten) {
        FUZZ_CHECK(v.datum.isValid());
        FUZZ_CHECK(v.flugnummer.size() == 3 && v.auflassort.size() <= 15);
    }
    for (int i = 1; i < inhoud.fokkers.size(); ++i)
        FUZZ_CHECK(inhoud.fokkers[i - 1].toCaseFolded() < inhoud.fokkers[i].toCaseFolded());
    int vraag = 0;
    const auto bestaat = [&vraag](const Duifsleutel&) { return ++vraag % 3 == 0; };
    for (const QString& f : inhoud.fokkers.mid(0, 4)) {
        const auto vluchten = DvVluchtenVoorFokker(inhoud, inhoud.vluchten, DvClub(f), DvFokkernummer(f));
        for (int i = 0; i < inhoud.regels.size(); ++i)
            fuzzsupport::CheckRecord(LeesDvRegel(i + 1, inhoud.regels[i], inhoud, vluchten, fuzzsupport::AlleNiveaus(),
                                                 DvClub(f), DvFokkernummer(f), bestaat));
    }
    return 0;
}
