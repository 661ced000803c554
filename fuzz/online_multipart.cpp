// Fuzz target: the multipart body of an online request built from values
// of any bytes. Whatever the values hold, a body that the builder accepts
// must parse back into exactly the parts written, with their values (a
// single-line value with its line breaks turned into blanks); a value that
// holds the boundary must be refused.

#include "fuzz/FuzzSupport.h"
#include "online/Multipart.h"
#include "testsupport/TestHttpServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    // Values separated by a zero byte; the first byte picks the line mode.
    const QList<QByteArray> waarden = bytes.split('\0');
    online::TBody body;
    QList<QByteArray> verwacht;
    bool geweigerd = false;
    for (qsizetype i = 0; i < waarden.size(); ++i) {
        const bool meer = !waarden[i].isEmpty() && (waarden[i][0] & 1);
        const bool ok = body.WriteFieldPart("Veld" + QByteArray::number(i), waarden[i],
                                            meer ? online::TBody::Regels::Meer : online::TBody::Regels::Een);
        FUZZ_CHECK(ok == !waarden[i].contains(online::kBoundary));
        if (!ok) {
            geweigerd = true;
            continue;
        }
        QByteArray w = waarden[i];
        if (!meer) w.replace('\r', ' ').replace('\n', ' ');
        verwacht.append(w);
    }
    FUZZ_CHECK(body.Goed() == !geweigerd);
    if (!body.Goed()) return 0;
    QList<testsupport::HttpDeel> delen;
    const QString fout = testsupport::ParseMultipart(body.Bytes(), online::kBoundary, delen);
    FUZZ_CHECK(fout.isEmpty());
    FUZZ_CHECK(delen.size() == verwacht.size());
    for (qsizetype i = 0; i < delen.size(); ++i) FUZZ_CHECK(delen[i].waarde == verwacht[i]);
    return 0;
}
