// Fuzz target: the results text file "Prestats.pr6": its header and every
// line through the record reader with all eight levels mapped.

#include <cmath>

#include "fuzz/ImportChecks.h"
#include "imports/PrestatsPr6.h"

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList regels = LeesPrestatsRegels(fuzzsupport::Bytes(data, size), text::CodePage::Cp1252);
    const int header = PrestatsHeader(regels);
    if (header >= 0) FUZZ_CHECK(PrestatsNiveauNamen(regels[header]).size() == kPrestatsNiveaus);
    for (const QString& r : regels) fuzzsupport::CheckRecord(LeesPrestatsRecord(r, fuzzsupport::AlleNiveaus()));
    return 0;
}
