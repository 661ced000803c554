// Fuzz target: the check of a downloaded season results file, which reads
// the file in pieces. It must take the file exactly when the whole file,
// unscrambled at once, is all text records and holds a header.

#include <QBuffer>

#include "fuzz/FuzzSupport.h"
#include "online/PrestatieKeuring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const imports::Sleutel key = *imports::MakeKey(QStringLiteral("87650123"));
    QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (imports::SeizoenSoort soort : {imports::SeizoenSoort::PR9, imports::SeizoenSoort::PR8}) {
        const QStringList records = imports::LoadRecords(bytes, imports::RecordGrootte(soort), key, text::CodePage::Cp1252);
        const bool heel = !bytes.isEmpty() && imports::HeaderIndex(records) >= 0 && imports::EersteVreemdRecord(records, soort) == 0;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FUZZ_CHECK(online::IsSeizoenVorm(buffer, key, soort, text::CodePage::Cp1252) == heel);
    }
    return 0;
}
