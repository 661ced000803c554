/*
 * Accepts or refuses a results file by decoding it with the key made from a member number.
 * IsSeizoenBestandVan makes the key and opens the file, then IsSeizoenVorm decodes it piece by
 * piece from the stream's current position.
 */
#include "online/PrestatieKeuring.h"

#include <QFile>

namespace online {

bool IsSeizoenVorm(QIODevice& bron, const imports::Sleutel& sleutel, imports::SeizoenSoort soort, text::CodePage codePage) {
    // 256 records: a multiple of the key's 64 bytes and of the byte
    // counter's 256, so every piece begins where the unscrambling begins.
    const int grootte = imports::RecordGrootte(soort);
    const qint64 stuk = qint64(grootte) * 256;
    bool kop = false;
    for (;;) {
        const QByteArray bytes = bron.read(stuk);
        // An empty stream ends here with no header found, so it is refused.
        if (bytes.isEmpty()) return kop;
        const QStringList records = imports::LoadRecords(bytes, grootte, sleutel, codePage);
        if (imports::EersteVreemdRecord(records, soort) > 0) return false;
        // Reading goes on after the header is found, since a later record can still fail.
        kop = kop || imports::HeaderIndex(records) >= 0;
        if (bytes.size() < stuk) return kop;
    }
}

bool IsSeizoenBestandVan(const QString& pad, const QString& lidnummer, imports::SeizoenSoort soort, text::CodePage codePage,
                         QString* fout) {
    QFile f(pad);
    const auto sleutel = imports::MakeKey(lidnummer);
    // The key is tested before it is dereferenced; a missing key, a failed open and a refused
    // content all give the same message.
    if (sleutel && f.open(QIODevice::ReadOnly) && IsSeizoenVorm(f, *sleutel, soort, codePage)) return true;
    if (fout) *fout = QStringLiteral("Het ontvangen bestand is geen prestatiebestand voor lidnummer ") + lidnummer;
    return false;
}

}  // namespace online
