#include "platform/fs/SwapWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>

#include "platform/fs/PathText.h"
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
    // Gone from the disk before this returns: a job's work folders go in an
    // order (the home's with its plan last) that must hold after a power cut.
    return IsStill(folder, name, work) && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0 && ::fsync(folder) == 0;
}

QByteArray BelongsBytes(const QString& home, const QByteArray& job) { return PathAsText(home) + '\n' + job + '\n'; }

bool ReadBelongs(int work, QString* home, QByteArray* job) {
    QByteArray bytes;
    if (!ReadSmall(work, kBelongs, &bytes)) return false;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 3 || !lines[2].isEmpty() || lines[1].size() != 32 || !PathFromText(lines[0], home)) return false;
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

Reached ReachWork(const QString& folder, const QString& name, const Whose& whose) {
    Reached r;
    Fd at = OpenAnswering(folder);
    if (!at.ok() || ::faccessat(at.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
        r.cause = errno;
        return r;
    }
    r.state = Reached::Without;
    struct stat st {};
    if (!StatAt(at.get(), Native(name), &st)) {
        r.w.folder = std::move(at);
        return r;
    }
    const int failure = TakeWork(folder, at.get(), name, Holder::Own, true, &r.w);
    if (failure == EWOULDBLOCK) {
        r.state = Reached::Busy;
        return r;
    }
    QString belongsTo;
    QByteArray job;
    const bool recorded = failure == 0 && ReadBelongs(r.w.work.get(), &belongsTo, &job);
    const bool ours = failure == 0 && (whose.unrecorded ? !recorded
                                                        : recorded && job == whose.job &&
                                                              (belongsTo == whose.home ||
                                                               (!whose.movedFrom.isEmpty() && belongsTo == whose.movedFrom)));
    if (ours) {
        r.state = Reached::Ours;
        return r;
    }
    // Emptied all but its name (what a removal left), it is no one's: it
    // stays held, for a settling to remove. Anything else there (another
    // job's, or what cannot be taken) is let go at once, untouched.
    if (failure == 0 && IsEmptyDir(r.w.work.get())) return r;
    r.other = failure != ENOENT;
    r.w = Work();
    r.w.folder = std::move(at);
    return r;
}

std::unique_ptr<Holder> HoldForSettling(const QString& path, bool ownStartFolder) {
    if (ownStartFolder) {
        auto own = std::make_unique<Holder>(path, Holder::Own);
        if (own->Holds() || own->Failure() == EWOULDBLOCK || own->Failure() == ENOENT) return own;
    }
    return std::make_unique<Holder>(path, Holder::Leftover);
}

Fd ReachHome(const QString& folder, QString* real) {
    if (ReachOf(folder) == Reach::Silent) {
        errno = ETIMEDOUT;
        return Fd();
    }
    *real = RealFolder(folder);
    return OpenReal(*real);
}

int TakeHomeWork(const QString& home, int homeFd, const QString& name, bool ownStartFolder, Work* w) {
    std::unique_ptr<Holder> hold = HoldForSettling(QDir(home).filePath(name), ownStartFolder);
    w->folder = Fd(::dup(homeFd));
    w->work = OpenDirAt(homeFd, Native(name));
    if (!w->work.ok()) return ENOENT;
    if (!IsStill(homeFd, Native(name), w->work.get())) return ESTALE;
    w->hold = std::move(hold);
    return w->hold->Holds() ? 0 : EWOULDBLOCK;
}

QString PutBackWhenBack(const QStringList& folders, bool start) {
    QStringList shown;
    for (const QString& folder : folders) shown << Shown(folder);
    if (shown.size() == 1) return QStringLiteral("%1 wordt teruggezet zodra die map er weer is").arg(shown.front());
    return (start ? QStringLiteral("De mappen %1 worden teruggezet, elk zodra hij er weer is")
                  : QStringLiteral("de mappen %1 worden teruggezet, elk zodra hij er weer is"))
        .arg(shown.join(QStringLiteral(", ")));
}

std::vector<bool> ReadPutBackFolders(int workFd, qsizetype folders) {
    std::vector<bool> left(size_t(folders), false);
    QByteArray bytes;
    if (!ReadSmall(workFd, kPutBackFolders, &bytes)) return left;
    for (const QByteArray& line : bytes.split('\n')) {
        bool ok = false;
        const int i = line.toInt(&ok);
        if (ok && i >= 0 && i < folders) left[size_t(i)] = true;
    }
    return left;
}

QByteArray GivenUpBytes(const QByteArray& job) { return "taak " + job + '\n'; }

QString PlanHome(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.left(4096).split('\n'))
        if (QString home; line.startsWith("map ") && PathFromText(line.mid(4), &home)) return home;
    return {};
}

QString ReadPlan(int workFd, const QString& home, bool startFolder, const SwapKind& kind, const QString& name,
                 SwapPlan* plan, QString* movedFrom) {
    QByteArray bytes, folders;
    if (!ReadSmall(workFd, kPlan, &bytes)) return QStringLiteral("het plan kan niet worden gelezen");
    const bool hasFolders = ReadSmall(workFd, kMappen, &folders);
    const QString why = JudgePlan(bytes, home, kind, name, hasFolders ? &folders : nullptr, plan);
    const QString first = PlanHome(bytes);
    if (why.isEmpty() || !startFolder || first.isEmpty() || first == home ||
        !JudgePlan(bytes, first, kind, name, nullptr, plan).isEmpty() || plan->format != SwapPlan::Format::Current)
        return why;
    const JobState there = StateOfJob(first, name, plan->job);
    bool named = plan->folders.size() == 1;
    for (qsizetype i = 1; i < plan->folders.size(); ++i) {
        const Reached r = ReachWork(plan->folders[i], name, {first, {}, plan->job});
        if (r.state == Reached::Busy || (r.state == Reached::Without && (r.other || r.w.work.ok()))) return why;
        named = named || r.state == Reached::Ours;
    }
    if ((there != JobState::Unreachable && there != JobState::Missing) || !named) return why;
    plan->folders[0] = home;
    *movedFrom = first;
    return {};
}

}  // namespace fs::detail
