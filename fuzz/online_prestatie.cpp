// Fuzz target: the check of a downloaded season results file, which reads
// the file in pieces. It must find the header exactly when the whole file,
// unscrambled at once, holds one.

#include <QBuffer>

#include "fuzz/FuzzSupport.h"
#include "online/PrestatieKeuring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const imports::Sleutel key = *imports::MakeKey(QStringLiteral("87650123"));
    QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (imports::SeizoenSoort soort : {imports::SeizoenSoort::PR9, imports::SeizoenSoort::PR8}) {
        const bool heel = !bytes.isEmpty() &&
                          imports::HeaderIndex(imports::LoadRecords(bytes, imports::RecordGrootte(soort), key, text::CodePage::Cp1252)) >= 0;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FUZZ_CHECK(online::HeeftSeizoenKop(buffer, key, soort, text::CodePage::Cp1252) == heel);
    }
    return 0;
}
