#pragma once

// Writes zip archives byte by byte from the layout of the format (local
// headers, central directory, end record), so that a test can make the
// archives the program's own writer refuses to make: names with "../" or an
// absolute path, links, members whose declared size lies, encrypted
// members, packing methods the library cannot unpack, members that share
// their data.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <vector>

namespace backuptest {

inline uint32_t Crc32(const QByteArray& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct RuwLid {
    QByteArray naam;
    QByteArray gegevens;        // as stored (method 0) or raw deflate (method 8)
    uint16_t methode = 0;
    uint32_t crc = 0;           // 0: worked out from the data (stored members)
    uint32_t uitgepakt = 0;     // 0: the data's own size (stored members)
    uint32_t unixModus = 0100644;  // 0120777 makes a link
    uint16_t vlaggen = 0;       // general purpose flags: bit 0 says encrypted
    int gegevensVan = -1;       // >= 0: no data of its own, the entry points at that earlier member's
};

inline void Le16(QByteArray& b, uint16_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
inline void Le32(QByteArray& b, uint32_t v) { Le16(b, uint16_t(v & 0xFFFF)); Le16(b, uint16_t(v >> 16)); }

inline QByteArray RuweZip(const std::vector<RuwLid>& leden) {
    QByteArray uit, centraal;
    std::vector<uint32_t> plaatsen;
    for (const RuwLid& l : leden) {
        const uint32_t crc = l.crc ? l.crc : Crc32(l.gegevens);
        const uint32_t grootte = l.uitgepakt ? l.uitgepakt : uint32_t(l.gegevens.size());
        const bool eigen = l.gegevensVan < 0;
        const uint32_t plaats = eigen ? uint32_t(uit.size()) : plaatsen[size_t(l.gegevensVan)];
        plaatsen.push_back(plaats);
        if (eigen) {
            Le32(uit, 0x04034b50); Le16(uit, 20); Le16(uit, l.vlaggen); Le16(uit, l.methode); Le16(uit, 0); Le16(uit, 0x5921);
            Le32(uit, crc); Le32(uit, uint32_t(l.gegevens.size())); Le32(uit, grootte);
            Le16(uit, uint16_t(l.naam.size())); Le16(uit, 0);
            uit += l.naam;
            uit += l.gegevens;
        }
        Le32(centraal, 0x02014b50); Le16(centraal, 0x0314); Le16(centraal, 20); Le16(centraal, l.vlaggen); Le16(centraal, l.methode);
        Le16(centraal, 0); Le16(centraal, 0x5921); Le32(centraal, crc); Le32(centraal, uint32_t(l.gegevens.size()));
        Le32(centraal, grootte); Le16(centraal, uint16_t(l.naam.size())); Le16(centraal, 0); Le16(centraal, 0);
        Le16(centraal, 0); Le16(centraal, 0); Le32(centraal, l.unixModus << 16); Le32(centraal, plaats);
        centraal += l.naam;
    }
    const uint32_t begin = uint32_t(uit.size());
    uit += centraal;
    Le32(uit, 0x06054b50); Le16(uit, 0); Le16(uit, 0); Le16(uit, uint16_t(leden.size())); Le16(uit, uint16_t(leden.size()));
    Le32(uit, uint32_t(centraal.size())); Le32(uit, begin); Le16(uit, 0);
    return uit;
}

inline bool SchrijfRuweZip(const QString& pad, const std::vector<RuwLid>& leden) {
    QFile f(pad);
    return f.open(QIODevice::WriteOnly) && f.write(RuweZip(leden)) >= 0;
}

}  // namespace backuptest
