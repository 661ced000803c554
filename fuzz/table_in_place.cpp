// Fuzz target: a table open in the layer that another program copies over
// in place (the same file, new content). The input gives the new content:
//   byte 0: how (bit 0: the input from byte 1 on is the whole file, else
//           it is laid over the start of the table as the layer made it;
//           bit 1: the new content then carries the counters of the open
//           table's header, bytes 24-39 and 92-99, so that the engine takes
//           nothing for changed)
//   byte 1 on: the bytes
// Whatever the file now holds, the layer's next read and write answer
// without crashing: they are done, or refused with a message.

#include "fuzz/FuzzSupport.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>

namespace {

db::TableDef Work() {
    db::TableDef d;
    d.fileName = "W.db";
    d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
    d.primaryKey = {"Nr"};
    d.indexes = {{"OpNaam", {"Naam"}, false, true, false}};
    return d;
}

// The table as the layer makes it, with a few rows.
const QByteArray& Made() {
    static const QByteArray made = [] {
        const QString folder = QDir(fuzzsupport::ScratchFolder()).filePath("made");
        QDir().mkpath(folder);
        db::TableFile::Create(folder, Work());
        auto f = db::TableFile::Open(folder, "W.db");
        for (int i = 1; i <= 5; ++i) f->Insert({"Nr", "Naam"}, {qint64(i), QStringLiteral("oud")});
        f.reset();
        db::TableFile::EndReads();
        QFile file(QDir(folder).filePath("W.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return made;
}

// The new content the input gives.
QByteArray Copy(const QByteArray& input) {
    const int how = uchar(input[0]);
    const QByteArray bytes = input.mid(1);
    QByteArray copy = how & 1 ? bytes : Made();
    if (!(how & 1)) copy.replace(0, std::min(bytes.size(), copy.size()), bytes.first(std::min(bytes.size(), copy.size())));
    if (how & 2) {
        if (copy.size() < 100) copy.append(QByteArray(100 - copy.size(), '\0'));
        copy.replace(24, 16, Made().mid(24, 16));
        copy.replace(92, 8, Made().mid(92, 8));
    }
    return copy;
}

void Refused(const std::function<void()>& use) {
    try {
        use();
    } catch (const db::DbError& e) {
        FUZZ_CHECK(!e.Message().isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray made = Made();
    FUZZ_CHECK(!made.isEmpty());
    const QString folder = QDir(fuzzsupport::ScratchFolder()).filePath("open");
    QDir().mkpath(folder);
    fuzzsupport::EmptyFolder(folder);
    fuzzsupport::WriteScratchFile("open/W.db", made);
    {
        auto file = db::TableFile::Open(folder, "W.db");
        {
            db::ReadScope scope;
            db::Stmt count = file->Read(QStringLiteral("SELECT count(*) FROM data"));
            FUZZ_CHECK(count.Step() && count.Int64(0) == 5);
        }
        // Written in place while no lock is held here: the file stays the same.
        db::TableFile::EndReads();
        fuzzsupport::WriteScratchFile("open/W.db", Copy(fuzzsupport::Bytes(data, size)));
        Refused([&] {
            db::ReadScope scope;
            file->Sync();
            db::Stmt all = file->Read(QStringLiteral("SELECT Nr, Naam FROM data"));
            while (all.Step()) {
            }
        });
        db::TableFile::EndReads();
        Refused([&] { file->Insert({"Nr", "Naam"}, {qint64(99), QStringLiteral("mijn")}); });
        Refused([&] {
            file->Begin();
            file->Insert({"Nr", "Naam"}, {qint64(100), QStringLiteral("mijn")});
            file->Commit();
        });
        file->Rollback();
    }
    db::TableFile::EndReads();
    return 0;
}
