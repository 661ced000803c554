/*
 * Lays out folders for a trial swap, carries it out, and reads a folder back for comparison. Lay
 * and StandOf share one form, a map from relative path to bytes. Run fills the new files from
 * NewHome() and NewData(), lets the job stage each, and gives up at the first preparation that
 * fails, before any step is run.
 */
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"

#include <QDir>
#include <QFile>

namespace proefwissel {

namespace {

fs::SwapJob::Outcome Failed(const QString& why) {
    fs::SwapJob::Outcome out;
    out.why = why;
    return out;
}

}  // namespace

Stand StandOf(const QString& folder) {
    Stand stand;
    for (const QString& sub : {QString(), QStringLiteral("sub/")})
        for (const QString& name : QDir(folder + u'/' + sub).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(folder + u'/' + sub + name);
            // A file that cannot be opened still gets an entry, with "?" for its bytes, so that it
            // is not mistaken for a missing one.
            stand.insert(sub + name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
        }
    return stand;
}

void Lay(const QString& folder, const Stand& stand) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/sub");
    for (auto it = stand.begin(); it != stand.end(); ++it) {
        QFile f(folder + u'/' + it.key());
        if (f.open(QIODevice::WriteOnly)) f.write(it.value());
    }
}

fs::SwapJob::Outcome Run(const QString& home, const QString& data, const fs::SwapKind& kind) {
    fs::SwapJob job(kind, home);
    if (!job.Error().isEmpty()) return Failed(job.Error());
    if (const QString why = job.Take(data); !why.isEmpty()) return Failed(why);
    const std::vector<fs::SwapJob::Step> steps{{home, "/a.db"}, {home, "/sub/c.db"}, {home, "/e.db"}, {data, "/Duiven.db"}};
    // Each new file is written in the home's work folder, as an unpacking
    // leaves it, and the job stages it where its step takes it.
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        const QString file = job.Staged(home, "/uitgepakt-" + QString::number(i));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return Failed(f.errorString());
        // The part without its slash is the key: "/sub/c.db" looks up "sub/c.db".
        f.write((s.folder == home ? NewHome() : NewData()).value(s.part.mid(1)));
        // Closed before staging, so that QFile's buffered bytes are in the file by then.
        f.close();
        if (const QString why = job.Stage(s.folder, s.part, file); !why.isEmpty()) return Failed(why);
    }
    return job.Run(steps);
}

}  // namespace proefwissel
