#include "platform/fs/SwapWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>

#include "platform/fs/Reach.h"
#include "platform/fs/SwapPlan.h"

namespace fs::detail {

bool RemoveWork(int folder, const QByteArray& name, int work) {
    struct stat st {};
    if (StatAt(work, kPlan, &st)) {
        for (const char* sub : {kStagedFolder, kProofFolder, kKeptFolder}) {
            const Fd d = OpenDirAt(work, sub);
            if (d.ok()) EmptyBelow(d.get());
        }
        if (::unlinkat(work, kPlan, 0) != 0 || ::fsync(work) != 0) return false;
    }
    if (!EmptyBelow(work, 0, kBelongs)) return false;
    return IsStill(folder, name, work) && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0;
}

QByteArray BelongsBytes(const QString& home, const QByteArray& job) { return Native(home).toPercentEncoding("/") + '\n' + job + '\n'; }

bool ReadBelongs(int work, QString* home, QByteArray* job) {
    QByteArray bytes;
    if (!ReadSmall(work, kBelongs, &bytes)) return false;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 3 || !lines[2].isEmpty() || lines[1].size() != 32) return false;
    *home = QFile::decodeName(QByteArray::fromPercentEncoding(lines[0]));
    *job = lines[1];
    return true;
}

QString RandomJob() {
    QByteArray job;
    for (int i = 0; i < 4; ++i) job += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    return QString::fromLatin1(job);
}

QString RealFolder(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : real;
}

Fd OpenAnswering(const QString& path) {
    if (ReachOf(path) == Reach::Silent) {
        errno = ETIMEDOUT;
        return Fd();
    }
    return OpenReal(path);
}

Fd OpenPlanFolder(const QStringList& folders, qsizetype i, int home) {
    return i == 0 ? Fd(::dup(home)) : OpenAnswering(folders[i]);
}

JobState StateOfJob(const QString& home, const QString& name, const QByteArray& job) {
    const Fd homeFd = OpenAnswering(home);
    if (!homeFd.ok()) return JobState::Unreachable;
    const Fd work = OpenDirAt(homeFd.get(), Native(name));
    QByteArray bytes;
    if (!work.ok() || !ReadSmall(work.get(), kPlan, &bytes)) return JobState::Missing;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines[1] != "taak " + job) return JobState::Missing;
    if (ExistsAt(work.get(), kDone)) return JobState::Settled;
    return lines[2] == "fase klaarzetten" ? JobState::Preparing : JobState::Swapping;
}

bool KeepsOldFiles(int work) {
    for (const char* sub : {kKeptFolder, "oud"}) {
        const Fd d = OpenDirAt(work, sub);
        QList<QByteArray> names;
        if (!d.ok() || !NamesIn(d.get(), &names)) continue;
        for (const QByteArray& n : names) {
            struct stat st {};
            // A second name of a file still in its place is not all that is
            // left of it; a copy (a disk without hard links) may be.
            if (!StatAt(d.get(), n, &st) || !S_ISREG(st.st_mode) || st.st_nlink == 1) return true;
        }
    }
    return false;
}

int TakeWork(const QString& path, int folder, const QString& name, Holder::Of of, bool unheldToo, Work* w) {
    auto hold = std::make_unique<Holder>(QDir(path).filePath(name), of);
    if (!hold->Holds()) {
        if (!unheldToo || hold->Failure() == EWOULDBLOCK || hold->Failure() == ENOENT) return hold->Failure();
        hold.reset();
    }
    Fd work = OpenDirAt(folder, Native(name));
    if (!work.ok()) return errno;
    struct stat named {};
    if (!StatAt(folder, Native(name), &named) || !IsStill(folder, Native(name), work.get())) return EWOULDBLOCK;
    w->folder = Fd(::dup(folder));
    w->work = std::move(work);
    w->hold = std::move(hold);
    return 0;
}

std::unique_ptr<Holder> HoldForSettling(const QString& path, bool ownStartFolder) {
    if (ownStartFolder) {
        auto own = std::make_unique<Holder>(path, Holder::Own);
        if (own->Holds() || own->Failure() == EWOULDBLOCK || own->Failure() == ENOENT) return own;
    }
    return std::make_unique<Holder>(path, Holder::Leftover);
}

}  // namespace fs::detail
