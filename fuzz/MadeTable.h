#pragma once

// For the fuzz targets of the table layer's readers of a table's folder: a
// small table as the layer makes it, and files written into the folder.

#include "fuzz/FuzzSupport.h"
#include "platform/db/TableFile.h"
#include "testsupport/TempFolder.h"

#include <QDir>
#include <QFile>

namespace fuzzsupport {

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly));
    FUZZ_CHECK(f.write(bytes) == bytes.size());
}

// The bytes of the table "W.db" (fields Nr and Naam, keyed by Nr) as the
// layer makes it, with one row; made once.
inline const QByteArray& MadeTable() {
    static const QByteArray made = [] {
        db::TableDef d;
        d.fileName = "W.db";
        d.fields = {db::Int32Field("Nr"), db::TextField("Naam", 20)};
        d.primaryKey = {"Nr"};
        const QString folder = QDir(ScratchFolder()).filePath("made");
        QDir().mkpath(folder);
        db::TableFile::Create(folder, d);
        db::TableFile::Open(folder, "W.db")->Insert({"Nr", "Naam"}, {qint64(1), QStringLiteral("oud")});
        db::TableFile::EndReads();
        return testsupport::ReadFile(QDir(folder).filePath("W.db"));
    }();
    return made;
}

// A run's folders, made anew and empty: the table's folder ("hier") and a
// folder beside it ("elders").
struct RunFolders {
    QString hier, elders;
};
inline RunFolders MakeRunFolders() {
    const QString root = QDir(ScratchFolder()).filePath("run");
    QDir().mkpath(root);
    EmptyFolder(root);
    const RunFolders run{root + "/hier", root + "/elders"};
    QDir().mkpath(run.hier);
    QDir().mkpath(run.elders);
    return run;
}

}  // namespace fuzzsupport
