#pragma once

// Writes a zip archive byte by byte from the layout of the format (local
// headers, central directory, end record), stored members only, so that a
// test can make archives no zip writer makes: a local header that names
// its member otherwise than the central directory does.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ziptest {

// CRC-32 as zip uses it (reflected, polynomial 0xEDB88320), by a table of
// the 256 byte values.
inline uint32_t Crc32(const QByteArray& data) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = ~0u;
    for (char byte : data) crc = table[(crc ^ uint8_t(byte)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

struct RawEntry {
    QByteArray name;       // in the central directory
    QByteArray data;       // stored as it is
    QByteArray localName;  // in the local header; the same name when empty
};

// `flags`: the general purpose flags of every member (0x0800: names in UTF-8).
inline QByteArray RawZip(const std::vector<RawEntry>& entries, quint16 flags = 0) {
    QByteArray out, central;
    QDataStream o(&out, QIODevice::WriteOnly), c(&central, QIODevice::WriteOnly);
    o.setByteOrder(QDataStream::LittleEndian);
    c.setByteOrder(QDataStream::LittleEndian);
    const quint16 time = 0x6000, date = 0x5921;  // 12:00, 1 September 2024
    for (const RawEntry& e : entries) {
        const QByteArray local = e.localName.isEmpty() ? e.name : e.localName;
        const quint32 crc = Crc32(e.data), size = quint32(e.data.size()), at = quint32(out.size());
        // Local header: signature, version needed, flags, method (stored),
        // time, date, crc, packed and unpacked size, name and extra length.
        o << quint32(0x04034b50) << quint16(20) << flags << quint16(0) << time << date << crc << size << size
          << quint16(local.size()) << quint16(0);
        o.writeRawData(local.constData(), int(local.size()));
        o.writeRawData(e.data.constData(), int(e.data.size()));
        // Central entry: signature, version made by (Unix) and needed, flags,
        // method, time, date, crc, sizes, name, extra and comment length,
        // disk, internal and external attributes, offset of the local header.
        c << quint32(0x02014b50) << quint16(0x0314) << quint16(20) << flags << quint16(0) << time << date << crc
          << size << size << quint16(e.name.size()) << quint16(0) << quint16(0) << quint16(0) << quint16(0)
          << quint32(0100644u << 16) << at;
        c.writeRawData(e.name.constData(), int(e.name.size()));
    }
    const quint32 begin = quint32(out.size());
    o.writeRawData(central.constData(), int(central.size()));
    // End record: signature, disk numbers, entries here and in all, the
    // central directory's size and offset, comment length.
    o << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(entries.size()) << quint16(entries.size())
      << quint32(central.size()) << begin << quint16(0);
    return out;
}

inline bool WriteRawZip(const QString& path, const std::vector<RawEntry>& entries, quint16 flags = 0) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(RawZip(entries, flags)) >= 0;
}

}  // namespace ziptest
