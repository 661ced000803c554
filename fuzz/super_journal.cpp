// Fuzz target: a file under a super-journal's name ("W.db-mj" and nine
// hexadecimal digits) in a folder of tables, as the start's clean-up finds
// it: anyone who can write the folder can put one there. In the input
// "@HIER@" stands for that folder and "@ELDERS@" for a folder beside it
// that holds a table of another program's with a journal of its own.
// Whatever the file holds, the clean-up ends, the folder's tables keep
// their rows, and nothing elsewhere is opened or changed.

#include "fuzz/FuzzSupport.h"
#include "testsupport/TempFolder.h"
#include "platform/db/TableFile.h"

#include <QDir>
#include <QFile>

namespace {

db::TableDef Work(const char* name) {
    db::TableDef d;
    d.fileName = name;
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
    d.primaryKey = {"Nr"};
    return d;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

// A table as the layer makes it, with a row.
const QByteArray& Made() {
    static const QByteArray made = [] {
        const QString folder = QDir(fuzzsupport::ScratchFolder()).filePath("made");
        QDir().mkpath(folder);
        db::TableFile::Create(folder, Work("W.db"));
        db::TableFile::Open(folder, "W.db")->Insert({"Nr", "Naam"}, {qint64(1), QStringLiteral("oud")});
        db::TableFile::EndReads();
        return testsupport::ReadFile(QDir(folder).filePath("W.db"));
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = QDir(fuzzsupport::ScratchFolder()).filePath("run");
    QDir().mkpath(root);
    fuzzsupport::EmptyFolder(root);
    const QString hier = root + "/hier", elders = root + "/elders";
    QDir().mkpath(hier);
    QDir().mkpath(elders);
    for (const char* name : {"W.db", "X.db"}) Write(hier + "/" + name, Made());
    // Another program's table elsewhere, with a journal (its first byte
    // set: one the engine would play back at an open).
    Write(elders + "/T.db", Made());
    const QByteArray journal = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\x01');
    Write(elders + "/T.db-journal", journal);
    const QByteArray content = fuzzsupport::Bytes(data, size)
                                   .replace("@HIER@", QFile::encodeName(hier))
                                   .replace("@ELDERS@", QFile::encodeName(elders));
    Write(hier + "/W.db-mj0A1B2C93D", content);

    db::TableFile::RemoveLeftovers(hier);

    FUZZ_CHECK(testsupport::ReadFile(elders + "/T.db") == Made());
    FUZZ_CHECK(testsupport::ReadFile(elders + "/T.db-journal") == journal);
    for (const char* name : {"W.db", "X.db"}) FUZZ_CHECK(testsupport::ReadFile(hier + "/" + name) == Made());
    return 0;
}
