// Another workstation's program writing one row (Nr 99, "mijn") into table
// files of a folder, and saying what the table layer answered: "ok", or
// its refusal. For a test that makes the commit wait at the sync of its
// journal or of a table (PauseAtSync.c) while another program does
// something to the files.
//
//   commit_writer <folder> insert <table>       a post outside a transaction
//   commit_writer <folder> transaction <table>  a transaction over one file
//   commit_writer <folder> two <first> <second> a transaction over both files

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/db/TableFile.h"
#include "platform/db/Transaction.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray how = argv[2];
    try {
        std::vector<std::shared_ptr<db::TableFile>> files;
        for (int i = 3; i < argc; ++i) files.push_back(db::TableFile::Open(folder, QString::fromLocal8Bit(argv[i])));
        const auto write = [](db::TableFile& f) { f.Insert({"Nr", "Naam"}, {qint64(99), QStringLiteral("mijn")}); };
        if (how == "insert") {
            write(*files.front());
        } else if (how == "transaction") {
            files.front()->Begin();
            write(*files.front());
            files.front()->Commit();
        } else if (how == "two") {
            auto group = db::AttachedFiles::Begin(files);
            for (auto& f : files) write(*f);
            group->Commit();
        } else {
            return 2;
        }
        std::puts("ok");
    } catch (const db::DbError& e) {
        std::puts(e.Message().toUtf8().constData());
    }
    return 0;
}
