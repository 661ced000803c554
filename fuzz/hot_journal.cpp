// Fuzz target: a rollback journal beside a table, as anyone who can write
// the table's folder can put one there; the table's next open plays it
// back. In the input "@HIER@" stands for the table's folder, "@ELDERS@" for
// a folder beside it, "@PAGINAS@" for the table's page count (4 bytes, as
// a journal's header holds it). Where the input holds "@NAAM@", what comes
// before is the journal's body and what follows the super-journal it names
// at its end (the record as the engine writes it is made around it); after
// a further "@INHOUD@" comes what the file "W.db-mj0A1B2C93D" beside the
// table holds. Whatever the journal holds, the open ends, and nothing but
// the table, its journal and a super-journal of its folder is changed: a
// letter elsewhere and the loft's settings beside the table stay.

#include "fuzz/MadeTable.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray Number(quint32 v) {
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((v >> shift) & 0xff));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [hier, elders] = fuzzsupport::MakeRunFolders();
    fuzzsupport::WriteFile(hier + "/W.db", fuzzsupport::MadeTable());
    const QByteArray letter = "Beste fokker,\n", settings = "Taal=NLD\r\n";
    fuzzsupport::WriteFile(elders + "/brief.txt", letter);
    fuzzsupport::WriteFile(elders + "/W.db-mj0A1B2C93D", letter);
    fuzzsupport::WriteFile(hier + "/Settings.cfg", settings);
    QByteArray input = fuzzsupport::Bytes(data, size)
                           .replace("@HIER@", QFile::encodeName(hier))
                           .replace("@ELDERS@", QFile::encodeName(elders))
                           .replace("@PAGINAS@", Number(quint32(fuzzsupport::MadeTable().size() / 4096)));
    QByteArray journal = input;
    if (const qsizetype at = input.indexOf("@NAAM@"); at >= 0) {
        QByteArray name = input.mid(at + 6);
        if (const qsizetype content = name.indexOf("@INHOUD@"); content >= 0) {
            fuzzsupport::WriteFile(hier + "/W.db-mj0A1B2C93D", name.mid(content + 8));
            name.truncate(content);
        }
        quint32 sum = 0;
        for (const char c : name) sum += quint32(qint32(static_cast<signed char>(c)));
        journal = input.left(at) + name + Number(quint32(name.size())) + Number(sum) +
                  QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    }
    fuzzsupport::WriteFile(hier + "/W.db-journal", journal);

    try {
        db::TableFile::Open(hier, "W.db");
    } catch (const db::DbError&) {
    }
    db::TableFile::EndReads();

    FUZZ_CHECK(testsupport::ReadFile(elders + "/brief.txt") == letter);
    FUZZ_CHECK(testsupport::ReadFile(elders + "/W.db-mj0A1B2C93D") == letter);
    FUZZ_CHECK(testsupport::ReadFile(hier + "/Settings.cfg") == settings);
    return 0;
}
