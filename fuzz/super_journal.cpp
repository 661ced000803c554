// Fuzz target: a file under a super-journal's name ("W.db-mj" and nine
// hexadecimal digits) in a folder of tables, as the start's clean-up finds
// it: anyone who can write the folder can put one there. In the input
// "@HIER@" stands for that folder and "@ELDERS@" for a folder beside it
// that holds a table of another program's with a journal of its own.
// Whatever the file holds, the clean-up ends, the folder's tables keep
// their rows, and nothing elsewhere is opened or changed.

#include "fuzz/MadeTable.h"

#include <QDir>
#include <QFile>


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [hier, elders] = fuzzsupport::MakeRunFolders();
    for (const char* name : {"W.db", "X.db"}) fuzzsupport::WriteFile(hier + "/" + name, fuzzsupport::MadeTable());
    // Another program's table elsewhere, with a journal (its first byte
    // set: one the engine would play back at an open).
    fuzzsupport::WriteFile(elders + "/T.db", fuzzsupport::MadeTable());
    const QByteArray journal = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\x01');
    fuzzsupport::WriteFile(elders + "/T.db-journal", journal);
    const QByteArray content = fuzzsupport::Bytes(data, size)
                                   .replace("@HIER@", QFile::encodeName(hier))
                                   .replace("@ELDERS@", QFile::encodeName(elders));
    fuzzsupport::WriteFile(hier + "/W.db-mj0A1B2C93D", content);

    db::TableFile::RemoveLeftovers(hier);

    FUZZ_CHECK(testsupport::ReadFile(elders + "/T.db") == fuzzsupport::MadeTable());
    FUZZ_CHECK(testsupport::ReadFile(elders + "/T.db-journal") == journal);
    for (const char* name : {"W.db", "X.db"}) FUZZ_CHECK(testsupport::ReadFile(hier + "/" + name) == fuzzsupport::MadeTable());
    return 0;
}
