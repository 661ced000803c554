// Fuzz target: the season results file. The input is taken as plain record
// text (scrambled here and unscrambled by the reader, so the record parser
// sees it as written) and as scrambled bytes; both kinds of record and the
// ".PR6" lines go through the record reader.

#include <cmath>

#include "fuzz/ImportChecks.h"
#include "imports/Seizoen.h"

using namespace imports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Sleutel key = *MakeKey(QStringLiteral("21441234"));
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    QByteArray gescrambled;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        gescrambled.append(char((unsigned(quint8(bytes[i])) + key[size_t(i % 64)] + unsigned(i + 1)) % 256u));

    for (SeizoenSoort soort : {SeizoenSoort::PR9, SeizoenSoort::PR8}) {
        const int grootte = RecordGrootte(soort);
        for (const QByteArray& invoer : {gescrambled, bytes}) {
            const QStringList records = LoadRecords(invoer, grootte, key, text::CodePage::Cp1252);
            FUZZ_CHECK(records.size() == std::max<qsizetype>(1, (invoer.size() + grootte - 1) / grootte));
            for (const QString& r : records) {
                FUZZ_CHECK(r.size() <= grootte - 2);
                fuzzsupport::CheckRecord(LeesSeizoenRecord(r, soort, fuzzsupport::AlleNiveaus()));
            }
            const int header = HeaderIndex(records);
            if (header >= 0) FUZZ_CHECK(NiveauNamen(records[header], AantalNiveaus(soort)).size() == AantalNiveaus(soort));
        }
    }
    for (const QString& regel : PlainRegels(bytes, text::CodePage::Cp1252))
        fuzzsupport::CheckRecord(LeesSeizoenRecord(regel, SeizoenSoort::PR6, fuzzsupport::AlleNiveaus()));
    return 0;
}
