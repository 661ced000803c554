// Fuzz target: the reader of older editions' Paradox tables. The input is
// a table and its memo file: the first two bytes give the memo file's
// length (little-endian, taken modulo what is left), the table comes next
// and the memo file last. Every read either gives records of the table's
// field count or a ParadoxError naming the table.

#include "fuzz/FuzzSupport.h"
#include "platform/db/Paradox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t rest = size - 2;
    const size_t mbLength = rest ? (size_t(data[0]) | (size_t(data[1]) << 8)) % (rest + 1) : 0;
    const QByteArray db = fuzzsupport::Bytes(data + 2, rest - mbLength);
    const QByteArray mb = fuzzsupport::Bytes(data + 2 + rest - mbLength, mbLength);
    try {
        const db::ParadoxTable t = db::ReadParadox(db, mb, text::CodePage::Cp1252, QStringLiteral("Fuzz.db"));
        FUZZ_CHECK(!t.fields.empty() && t.fields.size() <= 255);
        for (const auto& r : t.records) FUZZ_CHECK(r.size() == t.fields.size());
        FUZZ_CHECK(t.damagedMemos >= 0);
    } catch (const db::ParadoxError& e) {
        FUZZ_CHECK(e.Message().startsWith(QStringLiteral("Fuzz.db: ")));
    }
    return 0;
}
