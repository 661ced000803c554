/*
 * Turns the bytes of a Paradox table, and of the memo file beside it, into field definitions and
 * records of QVariants. ReadParadoxFile loads both files whole and hands them to ReadParadox,
 * which checks the header, reads the field types, sizes and names, then walks the chain of data
 * blocks and decodes their records field by field. The later steps lean on the earlier ones:
 * record and field offsets stay inside the bytes because the sizes were checked first. A broken
 * structure throws a ParadoxError and yields no table, while a memo that cannot be found is
 * counted and replaced by the part in the record.
 */
#include "platform/db/Paradox.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/fs/Cause.h"
#include "platform/fs/FindName.h"

namespace db {

namespace {

// Paradox 7 tables hold at most 2 GB; ours are far smaller. A file beyond
// this is not read into memory.
constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
// A text in a shared memo block must end within this many bytes of the block's start; MemoBytes
// rejects an entry that runs past it.
constexpr int kMbBlock = 4096;

// A little-endian view of a file's bytes. U8 to U32 and At check nothing themselves, so the caller
// first proves the range with Has or Need. It keeps references to the bytes and the file name, so
// both must outlive it.
class Bytes {
public:
    Bytes(const QByteArray& b, const QString& file) : b_(b), file_(file) {}
    qsizetype Size() const { return b_.size(); }
    bool Has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= b_.size(); }
    void Need(qint64 offset, qint64 length, const char* what) const {
        if (!Has(offset, length)) throw ParadoxError(file_, QStringLiteral("bestand is afgebroken of beschadigd (%1)").arg(QLatin1String(what)));
    }
    quint8 U8(qint64 o) const { return quint8(b_[qsizetype(o)]); }
    // Low byte first: the bytes 34 12 give 0x1234.
    quint16 U16(qint64 o) const { return quint16(U8(o) | (U8(o + 1) << 8)); }
    qint16 S16(qint64 o) const { return qint16(U16(o)); }
    quint32 U32(qint64 o) const { return quint32(U16(o)) | (quint32(U16(o + 2)) << 16); }
    const char* At(qint64 o) const { return b_.constData() + o; }

private:
    const QByteArray& b_;
    const QString& file_;
};

// The enum has a fixed underlying type, so casting an unlisted byte to it is well defined and
// simply falls out of the switch. Some types accepted here, such as Bcd, still give null values;
// they must be known so that their size counts in the record.
bool KnownType(quint8 t) {
    switch (ParadoxType(t)) {
        case ParadoxType::Alpha: case ParadoxType::Date: case ParadoxType::Short: case ParadoxType::Long:
        case ParadoxType::Currency: case ParadoxType::Number: case ParadoxType::Logical: case ParadoxType::Memo:
        case ParadoxType::Blob: case ParadoxType::FmtMemo: case ParadoxType::Ole: case ParadoxType::Graphic:
        case ParadoxType::Time: case ParadoxType::Timestamp: case ParadoxType::AutoInc: case ParadoxType::Bcd:
        case ParadoxType::Bytes: return true;
    }
    return false;
}

// The test for a blank field. A stored zero does not pass for blank, because the flipped sign bit
// makes it 80 00 in a Short.
bool AllZero(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Big-endian with the sign bit flipped: the stored form of whole numbers and dates.
qint64 SignFlipped(const char* p, int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | quint8(p[i]);
    // Flipping the top bit back gives ordinary two's complement in n bytes, which the return
    // widens to 64 bits. For n = 2, 80 05 becomes 0x0005, so 5; 7F FF becomes 0xFFFF, whose sign
    // bit fills the upper bits, so -1.
    v ^= quint64(1) << (8 * n - 1);
    const quint64 sign = quint64(1) << (8 * n - 1);
    return (v & sign) ? qint64(v | ~((sign << 1) - 1)) : qint64(v);
}

// The stored form of a double: positive values have the sign bit set,
// negative ones are stored with every bit inverted.
double StoredDouble(const char* p) {
    unsigned char b[8];
    std::memcpy(b, p, 8);
    // 1.0 is stored as BF F0 00 ... and needs only its top bit cleared (3F F0 00 ...); -1.0 is
    // stored as 40 0F FF ... and is inverted whole to BF F0 00 ....
    if (b[0] & 0x80)
        b[0] ^= 0x80;
    else
        for (unsigned char& c : b) c = static_cast<unsigned char>(~c);
    // Assembled by shifts from the most significant byte, so the result does not depend on the
    // byte order of the machine.
    quint64 bits = 0;
    for (unsigned char c : b) bits = (bits << 8) | c;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// The text ends at the first zero byte or after n bytes: a value that fills its field has no
// terminator.
QString AlphaText(const char* p, int n, text::CodePage cp) {
    int len = 0;
    while (len < n && p[len]) ++len;
    return text::Decode(QByteArray(p, len), cp);
}

// The text of a memo: in the record when it fits in the record's part,
// else from the ".mb" file. Null when it cannot be found there.
std::optional<QByteArray> MemoBytes(const char* p, int size, const Bytes& mb) {
    // The last 10 bytes of the field describe the memo: the pointer at 0 and the length at 4. What
    // comes before them holds the start of the text. ReadParadox refuses memo fields under 10
    // bytes, so leader is not negative.
    const int leader = size - 10;
    const char* info = p + leader;
    auto u32 = [info](int o) {
        return quint32(quint8(info[o])) | (quint32(quint8(info[o + 1])) << 8) | (quint32(quint8(info[o + 2])) << 16) |
               (quint32(quint8(info[o + 3])) << 24);
    };
    const quint32 pointer = u32(0);
    const quint32 length = u32(4);
    if (length == 0) return QByteArray();
    // The whole text lies in the record: in a field of 30 bytes the leader is 20, so a memo of up
    // to 20 bytes needs no memo file.
    if (length <= quint32(leader)) return QByteArray(p, int(length));
    // The low byte of the pointer picks the entry, the rest is the block's offset in the file:
    // 0x00002005 means entry 5 of the block at 0x2000.
    const quint32 index = pointer & 0xff;
    const qint64 block = pointer & 0xffffff00u;
    // Without a memo file mb is empty, so a longer memo ends here as not found.
    if (!mb.Has(block, 12)) return std::nullopt;
    if (index == 0xff) {
        // A block of its own: type 2, then the length at 3 and the text from 9.
        if (mb.U8(block) != 2 || !mb.Has(block + 9, length)) return std::nullopt;
        return QByteArray(mb.At(block + 9), qsizetype(length));
    }
    // A block shared by small memos: type 3, a table of 64 entries of 5 bytes from 12.
    if (mb.U8(block) != 3 || index >= 64 || !mb.Has(block + 12 + qint64(index) * 5, 5)) return std::nullopt;
    // The first byte of an entry is the text's offset in the block in units of 16 bytes: 21 means
    // 336 bytes from the start of the block.
    const qint64 entry = block + 12 + qint64(index) * 5;
    const qint64 data = block + qint64(mb.U8(entry)) * 16;
    if (mb.U8(entry) == 0 || data + length > block + kMbBlock || !mb.Has(data, length)) return std::nullopt;
    return QByteArray(mb.At(data), qsizetype(length));
}

}  // namespace

// When two fields have the same name apart from case, the first one is found.
int ParadoxTable::FieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

ParadoxTable ReadParadox(const QByteArray& dbBytes, const QByteArray& mbBytes, text::CodePage fallback, const QString& file) {
    const Bytes b(dbBytes, file);
    const Bytes mb(mbBytes, file);
    // These first 0x58 bytes cover the fixed header fields read below without a check of their
    // own; what lies beyond them is checked separately.
    b.Need(0, 0x58, "kop");
    const int recordSize = b.U16(0x00);
    const int headerSize = b.U16(0x02);
    const int fileType = b.U8(0x04);
    const int blockKb = b.U8(0x05);
    const int numFields = b.U16(0x21);
    const int version = b.U8(0x39);
    if (fileType != 0 && fileType != 2) throw ParadoxError(file, QStringLiteral("geen Paradox-tabel"));
    // A block is thus 1024 to 32768 bytes: never zero as a divisor, and small enough for record
    // offsets to fit the signed 16-bit number at the start of a block.
    if (blockKb < 1 || blockKb > 32) throw ParadoxError(file, QStringLiteral("ongeldige blokgrootte"));
    if (numFields < 1 || numFields > 255) throw ParadoxError(file, QStringLiteral("ongeldig aantal velden"));
    if (version < 3 || version > 12) throw ParadoxError(file, QStringLiteral("onbekende Paradox-versie %1").arg(version));
    // Unprotected tables hold 0 or 0xff00ff00 in the first field; later
    // versions keep the protection in a second one.
    if ((b.U32(0x25) != 0 && b.U32(0x25) != 0xff00ff00u) || (version >= 5 && b.Has(0x5c, 4) && b.U32(0x5c) != 0))
        throw ParadoxError(file, QStringLiteral("tabel is met een wachtwoord beveiligd"));
    const int blockSize = blockKb * 1024;
    // With the header inside the file, the field names can be read up to headerSize and the number
    // of blocks cannot come out negative.
    if (headerSize < 0x58 || headerSize > b.Size()) throw ParadoxError(file, QStringLiteral("bestand is afgebroken of beschadigd (kop)"));

    ParadoxTable t;
    t.codePage = fallback;
    const bool extended = version >= 5;
    // From version 5 on the field list starts later, after an extended header that also holds the
    // code page number.
    qint64 pos = extended ? 0x78 : 0x58;
    if (extended) {
        b.Need(0x6a, 2, "kop");
        // An unknown number leaves the fallback in place and codePageFromHeader false. This has to
        // come before the field names, which are decoded with the code page.
        if (const auto cp = text::CodePageVanNummer(b.U16(0x6a))) {
            t.codePage = *cp;
            t.codePageFromHeader = true;
        }
    }
    // Field types and sizes.
    b.Need(pos, qint64(numFields) * 2, "velden");
    int sum = 0;
    for (int i = 0; i < numFields; ++i) {
        const quint8 type = b.U8(pos + 2 * i);
        const int size = b.U8(pos + 2 * i + 1);
        if (!KnownType(type)) throw ParadoxError(file, QStringLiteral("onbekend veldtype %1").arg(type));
        // A size of at least 10 is what MemoBytes relies on when it takes the last 10 bytes of the
        // field.
        if (size == 0 || ((type == quint8(ParadoxType::Memo) || type == quint8(ParadoxType::FmtMemo) ||
                           type == quint8(ParadoxType::Blob) || type == quint8(ParadoxType::Ole) ||
                           type == quint8(ParadoxType::Graphic)) && size < 10))
            throw ParadoxError(file, QStringLiteral("ongeldige veldgrootte"));
        t.fields.push_back({QString(), ParadoxType(type), size});
        sum += size;
    }
    // Because the field sizes add up to the record size exactly, stepping through the fields ends
    // where the record ends. It also proves recordSize is above zero, so the divisions below are
    // sound. The 6 bytes are the header of a data block.
    if (sum != recordSize || recordSize > blockSize - 6) throw ParadoxError(file, QStringLiteral("ongeldige recordgrootte"));
    pos += qint64(numFields) * 2;
    // The pointer to the table name and one pointer per field, then the table name.
    pos += 4 + qint64(numFields) * 4;
    // Skips the room for the table name, whose length depends on the version.
    pos += version >= 12 ? 261 : 79;
    // The names follow one another, each ended by a zero byte, in the order of the types. The loop
    // stops at headerSize, so a pos already past the header is an error and not a read outside it.
    for (ParadoxField& f : t.fields) {
        qint64 end = pos;
        while (end < headerSize && b.U8(end) != 0) ++end;
        if (end >= headerSize) throw ParadoxError(file, QStringLiteral("bestand is afgebroken of beschadigd (veldnamen)"));
        f.name = text::Decode(QByteArray(b.At(pos), qsizetype(end - pos)), t.codePage);
        pos = end + 1;
    }

    // Data blocks, following the chain from the first block.
    const qint64 blocks = (b.Size() - headerSize) / blockSize;
    // Blocks already visited: a chain that leads back to one of them would otherwise run forever.
    std::unordered_set<qint64> seen;
    // Blocks are numbered from 1; 0 ends the chain.
    quint32 block = b.U16(0x0e);
    const qint64 fileBlocks = b.U16(0x0c);
    const qint64 numRecords = b.U32(0x06);
    if (numRecords > 0 && block == 0) throw ParadoxError(file, QStringLiteral("bestand is afgebroken of beschadigd (blokken)"));
    // The header's count serves only to reserve room, capped by what the file could hold: four
    // billion records claimed in a file of 1 MB with records of 100 bytes reserve 10485.
    t.records.reserve(size_t(std::min<qint64>(numRecords, b.Size() / std::max(1, recordSize))));
    while (block != 0) {
        if (qint64(block) > blocks || !seen.insert(block).second || qint64(seen.size()) > std::max(fileBlocks, blocks))
            throw ParadoxError(file, QStringLiteral("bestand is afgebroken of beschadigd (blok %1)").arg(block));
        // With a header of 2048 bytes and blocks of 4096, block 3 starts at 2048 + 2 * 4096 =
        // 10240.
        const qint64 start = headerSize + (qint64(block) - 1) * blockSize;
        b.Need(start, blockSize, "blok");
        const quint32 next = b.U16(start);
        const int last = b.S16(start + 4);  // offset of the last record; negative when the block is empty
        // With records of 26 bytes, a last offset of 52 means three records, and 0 means one.
        const int count = last < 0 ? 0 : last / recordSize + 1;
        // The last offset must fall on a record boundary and the records must fit in the block
        // after its 6 bytes of header, so the loop below needs no further range check.
        if (last >= 0 && (last % recordSize != 0 || 6 + qint64(count) * recordSize > blockSize))
            throw ParadoxError(file, QStringLiteral("bestand is afgebroken of beschadigd (blok %1)").arg(block));
        for (int r = 0; r < count; ++r) {
            const char* p = b.At(start + 6 + qint64(r) * recordSize);
            std::vector<QVariant> values;
            values.reserve(t.fields.size());
            for (const ParadoxField& f : t.fields) {
                QVariant v;
                const bool blank = AllZero(p, f.size);
                switch (f.type) {
                    case ParadoxType::Alpha:
                        if (!blank) v = AlphaText(p, f.size, t.codePage);
                        break;
                    case ParadoxType::Date:
                        // The size checks in these cases keep a field with an odd size null, since
                        // the decoders read a fixed number of bytes.
                        if (!blank && f.size == 4) {
                            const qint64 days = SignFlipped(p, 4);
                            // Day 1 is 1 January of year 1, Julian day 1721426.
                            const QDate d = QDate::fromJulianDay(days + 1721425);
                            if (days > 0 && d.isValid() && d.year() <= 9999) v = d;
                        }
                        break;
                    case ParadoxType::Short:
                        if (!blank && f.size == 2) v = int(SignFlipped(p, 2));
                        break;
                    case ParadoxType::Long:
                    case ParadoxType::AutoInc:
                        if (!blank && f.size == 4) v = int(SignFlipped(p, 4));
                        break;
                    case ParadoxType::Number:
                    case ParadoxType::Currency:
                        if (!blank && f.size == 8) {
                            const double d = StoredDouble(p);
                            if (std::isfinite(d)) v = d;
                        }
                        break;
                    case ParadoxType::Logical:
                        // The top bit only tells a stored value from a blank: 0x80 is false, 0x81
                        // is true.
                        if (!blank) v = (quint8(p[0]) & 0x7f) != 0;
                        break;
                    case ParadoxType::Time:
                        if (!blank && f.size == 4) {
                            const qint64 ms = SignFlipped(p, 4);
                            if (ms >= 0 && ms < 86400000) v = QTime::fromMSecsSinceStartOfDay(int(ms));
                        }
                        break;
                    case ParadoxType::Timestamp:
                        if (!blank && f.size == 8) {
                            // Milliseconds since 1 January of year 1, less one day.
                            const double ms = StoredDouble(p);
                            // The upper bound keeps the conversion to a whole number in range, and
                            // the comparison with zero drops negative values.
                            if (std::isfinite(ms) && ms > 0 && ms < 3.2e14) {
                                const qint64 total = qint64(ms);
                                // Whole days give the date, the rest the time: 90000000 ms is day
                                // 1 plus 3600000 ms, so 1 January of year 1 at 01:00.
                                const QDate d = QDate::fromJulianDay(total / 86400000 + 1721425);
                                if (d.isValid()) v = QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(total % 86400000)));
                            }
                        }
                        break;
                    case ParadoxType::Memo:
                    case ParadoxType::FmtMemo:
                        if (!blank) {
                            // An empty memo is found but stays null; one that cannot be found
                            // gives the start of its text from the record and is counted.
                            if (const auto bytes = MemoBytes(p, f.size, mb)) {
                                if (!bytes->isEmpty()) v = text::Decode(*bytes, t.codePage);
                            } else {
                                ++t.damagedMemos;
                                v = AlphaText(p, f.size - 10, t.codePage);
                            }
                        }
                        break;
                    default: break;
                }
                // Null values are added too, so that a value's position matches its field in
                // t.fields.
                values.push_back(v);
                p += f.size;
            }
            t.records.push_back(std::move(values));
        }
        block = next;
    }
    return t;
}

// Throws when a file cannot be opened or is too large; the size is checked before the bytes are
// read.
ParadoxTable ReadParadoxFile(const QString& path, text::CodePage fallback) {
    auto read = [](const QString& p, QByteArray& out) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) throw ParadoxError(p, QStringLiteral("kan niet gelezen worden (%1)").arg(fs::Cause(f, fs::Doing::Reading)));
        if (f.size() > kMaxFile) throw ParadoxError(p, QStringLiteral("bestand is te groot"));
        out = f.readAll();
    };
    QByteArray db, mb;
    read(path, db);
    const QFileInfo info(path);
    // Only the last extension is replaced: "a.b.db" looks for "a.b.mb".
    const QString mbName = fs::FindName(info.absolutePath(), info.completeBaseName() + QStringLiteral(".mb"));
    // The memo file is read when it exists, before the field types are known, so one that cannot
    // be opened fails the whole read. A missing one is no error here.
    if (!mbName.isEmpty()) read(QDir(info.absolutePath()).filePath(mbName), mb);
    return ReadParadox(db, mb, fallback, path);
}

}  // namespace db
