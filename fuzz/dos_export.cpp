// Fuzz target: the export files of the old DOS editions. The bytes are read
// as a file (code page 850, any line ends) and every line goes through the
// line reader of each edition and each kind of file. A line gives a key of
// the table's length, or a reason why it is left out or ends the run.

#include "fuzz/FuzzSupport.h"
#include "legacy/DosImport.h"
#include "legacy/DosVelden.h"

using namespace legacy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList regels = DosRegels(fuzzsupport::Bytes(data, size));
    for (const DosEditie editie : {DosEditie::Nl6, DosEditie::Du4, DosEditie::Fr3}) {
        for (const DosBestand& b : DosBestanden(editie)) {
            const qsizetype sleutel = DosSleutel(b.inhoud).size();
            for (const QString& regel : regels.mid(0, 50)) {
                const DosRij rij = LeesDosRegel(editie, b.inhoud, regel);
                switch (rij.actie) {
                    case DosRij::Actie::Schrijven:
                        FUZZ_CHECK(rij.sleutel.size() == sleutel);
                        for (const Toekenning& t : rij.velden) FUZZ_CHECK(!t.veld.isEmpty());
                        break;
                    case DosRij::Actie::Fout: FUZZ_CHECK(!rij.fout.isEmpty()); break;
                    default: break;
                }
            }
        }
    }
    return 0;
}
