// Fuzz target: "PR_FLUG.DAT": its flights (numbered, one per date, at most
// 999) and every line through the results reader.

#include <QSet>
#include <cmath>

#include "fuzz/ImportChecks.h"
#include "imports/PrFlug.h"

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PrFlugInhoud inhoud = LeesPrFlug(fuzzsupport::Bytes(data, size), text::CodePage::Cp1252);
    FUZZ_CHECK(inhoud.vluchten.size() <= 999);
    // A set keeps one copy of each value, so a repeated number or date leaves it smaller than the
    // flight list.
    QSet<QString> nummers, datums;
    for (const BestandVlucht& v : inhoud.vluchten) {
        FUZZ_CHECK(v.datum.isValid());
        FUZZ_CHECK(v.flugnummer.size() <= 3 && v.flugdatum.size() == 6 && v.auflassort.size() <= 15);
        FUZZ_CHECK(v.entfernung >= 0 && v.entfernung <= 9999);
        nummers.insert(v.flugnummer);
        datums.insert(v.flugdatum);
    }
    // With three flights, two sharing a date, datums holds 2 against 3 numbers and the check
    // fails; an empty list passes with 0 throughout.
    FUZZ_CHECK(nummers.size() == qsizetype(inhoud.vluchten.size()) && datums.size() == nummers.size());
    // The reader is given i + 1, so the line at index 0 goes in as 1.
    for (int i = 0; i < inhoud.regels.size(); ++i)
        fuzzsupport::CheckRecord(
            LeesPrFlugRegel(i + 1, inhoud.regels[i], inhoud.vluchten, inhoud.geweigerd, fuzzsupport::AlleNiveaus()));
    return 0;
}
