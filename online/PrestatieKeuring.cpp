#include "online/PrestatieKeuring.h"

#include <QFile>

namespace online {

bool HeeftSeizoenKop(QIODevice& bron, const imports::Sleutel& sleutel, imports::SeizoenSoort soort, text::CodePage codePage) {
    // 256 records: a multiple of the key's 64 bytes and of the byte
    // counter's 256, so every piece begins where the unscrambling begins.
    const qint64 stuk = qint64(imports::RecordGrootte(soort)) * 256;
    QByteArray bytes;
    for (;;) {
        bytes = bron.read(stuk);
        if (bytes.isEmpty()) return false;
        if (imports::HeaderIndex(imports::LoadRecords(bytes, imports::RecordGrootte(soort), sleutel, codePage)) >= 0) return true;
        if (bytes.size() < stuk) return false;
    }
}

bool IsSeizoenBestandVan(const QString& pad, const QString& lidnummer, imports::SeizoenSoort soort, text::CodePage codePage,
                         QString* fout) {
    QFile f(pad);
    const auto sleutel = imports::MakeKey(lidnummer.trimmed());
    if (sleutel && f.open(QIODevice::ReadOnly) && HeeftSeizoenKop(f, *sleutel, soort, codePage)) return true;
    if (fout) *fout = QStringLiteral("Het ontvangen bestand is geen prestatiebestand voor lidnummer ") + lidnummer;
    return false;
}

}  // namespace online
