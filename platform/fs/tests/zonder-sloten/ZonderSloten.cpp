// Runs one job of platform/fs in a process of its own, so that a test can
// run it on a file system without locks (GeenFlock preloaded) or on a share
// whose locks exclude nobody (GeenUitsluiting preloaded). Prints what the
// job says; exit code 0 when it did what it was asked.
//
//   ZonderSloten replace <target> <text>    a ReplacementFile, committed
//   ZonderSloten running <folder>          a save of Settings.cfg and a backup
//                                          to Pluvak9.bck with its check folder,
//                                          at work until a line comes in
//   ZonderSloten workfolder <parent>       a WorkFolder with a file in it
//   ZonderSloten cleanup <folder>          RemoveLeftovers of both kinds
//   ZonderSloten hold <path>               a Holder, and IsHeld
//   ZonderSloten leftover <path>           IsHeld, and a Holder of a Leftover
//   ZonderSloten swap <home> <folder>      a SwapJob in the home that takes the folder too, and
//                                          moves a new file into each (work folders of a fixed name)
//   ZonderSloten swapown <home> <folder>   the same, each job's work folders of a name of its own

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>

#include "platform/fs/Replace.h"
#include "platform/fs/Swap.h"
#include "platform/fs/TempName.h"

namespace {

int Say(const QString& text, int code) {
    std::printf("%s\n", text.toUtf8().constData());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Say("ZonderSloten replace|workfolder|cleanup|hold|swap <path> [text|folder]", 2);
    const QString what = QString::fromLocal8Bit(argv[1]), path = QFile::decodeName(argv[2]);
    if (what == u"replace" && argc == 4) {
        fs::ReplacementFile file(path);
        if (!file.IsOpen()) return Say(file.Error(), 1);
        file.File().write(argv[3]);
        QString error;
        return file.Commit(fs::Durability::Durable, &error) ? Say("ok", 0) : Say(error, 1);
    }
    if (what == u"running") {
        const QDir folder(path);
        fs::ReplacementFile save(folder.filePath("Settings.cfg")), archive(folder.filePath("Pluvak9.bck"));
        auto check = std::make_unique<fs::WorkFolder>(folder.path(), fs::CheckFolderName());
        if (!save.IsOpen() || !archive.IsOpen() || !check->IsValid()) return Say("niet begonnen", 1);
        save.File().write("nieuw");
        archive.File().write("archief");
        QFile member(QDir(check->Path()).filePath("Duiven.db"));
        if (!member.open(QIODevice::WriteOnly) || member.write("tabel") != 5) return Say("geen bestand in de werkmap", 1);
        member.close();
        Say("bezig", 0);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        check.reset();
        QString error;
        if (!save.Commit(fs::Durability::Durable, &error) || !archive.Commit(fs::Durability::Durable, &error))
            return Say(error, 1);
        return Say("ok", 0);
    }
    if (what == u"workfolder") {
        const fs::WorkFolder work(path, fs::CheckFolderName());
        if (!work.IsValid()) return Say(work.Error(), 1);
        QFile inside(QDir(work.Path()).filePath("Duiven.db"));
        if (!inside.open(QIODevice::WriteOnly)) return Say("geen bestand in de werkmap", 1);
        return Say(QString("ok %1").arg(fs::IsHeld(work.Path()) ? "vast" : "los"), 0);
    }
    if (what == u"cleanup") {
        const int removed = fs::RemoveLeftovers(path, fs::ReplacementName()) + fs::RemoveLeftovers(path, fs::CheckFolderName());
        return Say(QString::number(removed), 0);
    }
    if (what == u"hold") {
        const fs::Holder holder(path);
        return Say(QString("%1 %2 %3").arg(holder.Holds() ? "holds" : "free", fs::Cause(holder.Failure()),
                                           fs::IsHeld(path) ? "held" : "unheld"),
                   0);
    }
    if (what == u"leftover") {
        const bool held = fs::IsHeld(path);
        const fs::Holder holder(path, fs::Holder::Leftover);
        return Say(QString("%1 %2").arg(held ? "held" : "unheld", holder.Holds() ? "taken" : "left"), 0);
    }
    if ((what == u"swap" || what == u"swapown") && argc == 4) {
        static const fs::SwapKind fixed(QStringLiteral(".wissel-proef"), {});
        static const fs::SwapKind own(QStringLiteral(".wissel-XXXXXXXX"), {});
        const QString folder = QFile::decodeName(argv[3]);
        fs::SwapJob job(what == u"swap" ? fixed : own, path);
        if (!job.Error().isEmpty()) return Say(job.Error(), 1);
        if (const QString why = job.Take(folder); !why.isEmpty()) return Say(why, 1);
        std::vector<fs::SwapJob::Step> steps;
        for (const QString& f : {path, folder}) {
            QFile fresh(job.Staged(f, QStringLiteral("/Nieuw.db")));
            if (!fresh.open(QIODevice::WriteOnly) || fresh.write("nieuw") != 5) return Say("niet klaargezet", 1);
            steps.push_back({f, QStringLiteral("/Nieuw.db")});
        }
        const fs::SwapJob::Outcome out = job.Run(steps);
        return out.ok ? Say("ok", 0) : Say(out.why, 1);
    }
    return Say("onbekende opdracht", 2);
}
