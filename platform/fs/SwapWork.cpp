#include "platform/fs/SwapWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <iterator>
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
    // Gone from the disk before this returns: a job's work folders go in an
    // order (the home's with its plan last) that must hold after a power cut.
    return HeldFolder::RemoveAt(folder, name, work, kBelongs);
}

namespace {

// What a swap's work folder holds at its top as the program leaves it: its
// folders of new, proven and kept files ("oud", of the builds before), and
// the marks of its job, each also under the name it is written under first.
bool SwapWorkHolds(QStringView name, bool folder) {
    static const char* const kFolders[] = {kStagedFolder, kProofFolder, kKeptFolder, "oud"};
    static const char* const kFiles[] = {kPlan, kMappen, kBack, kDone, kBelongs, kGivenUp, kPutBackFolders};
    if (folder) return std::any_of(std::begin(kFolders), std::end(kFolders), [&](const char* f) { return name == QLatin1String(f); });
    return std::any_of(std::begin(kFiles), std::end(kFiles), [&](const char* f) {
        return name == QLatin1String(f) || name == u'.' + QLatin1String(f) + QLatin1String(".nieuw");
    });
}

}  // namespace

bool RemoveWorkOnly(int folder, const QByteArray& name, int work, QStringList* others) {
    QList<QByteArray> names, kinds;
    if (!NamesIn(work, &names)) return false;
    for (const QByteArray& n : names) {
        struct stat st {};
        if (!StatAt(work, n, &st)) continue;  // gone meanwhile
        const bool folder = S_ISDIR(st.st_mode);
        if (n == kWorkMark || ((folder || S_ISREG(st.st_mode)) && SwapWorkHolds(QFile::decodeName(n), folder)))
            kinds << n;
        else
            *others << QFile::decodeName(n);
    }
    if (others->isEmpty()) return RemoveWork(folder, name, work);
    // The plan, then the record of the job, then the mark go last: what is
    // left after a cut-off still says whose work it was, and once they are
    // gone the folder is the user's alone.
    for (const char* last : {kPlan, kBelongs, kWorkMark})
        if (kinds.removeAll(QByteArray(last)) > 0) kinds << QByteArray(last);
    bool all = true;
    for (const QByteArray& n : kinds) {
        if (::unlinkat(work, n.constData(), 0) == 0 || errno == ENOENT) continue;
        const Fd sub = OpenDirAt(work, n);
        all = sub.ok() && RemoveTreeAt(work, n, sub.get()) && all;
    }
    return ::fsync(work) == 0 && all;
}

bool IsSwapWork(int work, const SwapKind& kind) {
    if (IsMarked(work, kind.FolderName())) return true;
    // Unmarked (a build before the marks, or a user's folder that bears the
    // name): a plan that reads as a plan of a version, or a record that says
    // whose it is, makes it work; under those names anything else is the
    // user's, and so is the folder.
    struct stat st {};
    const bool plan = StatAt(work, kPlan, &st);
    if (plan && S_ISREG(st.st_mode)) {
        QByteArray bytes;
        // What cannot be read, or is larger than any plan can be, cannot be
        // told from a plan without reading it whole: it waits, named.
        if (st.st_size > kMaxPlanBytes || !ReadSmall(work, kPlan, &bytes) || ReadsAsAPlan(bytes)) return true;
    }
    const bool belongs = StatAt(work, kBelongs, &st);
    if (belongs) {
        QString home;
        QByteArray job;
        if (ReadBelongs(work, &home, &job)) return true;
    }
    return !plan && !belongs && MadeByTheProgram(work, kind.FolderName(), SwapWorkHolds);
}

QString InTheWay(const QString& path, const QString& folder, const struct stat& st) {
    const QString what = S_ISLNK(st.st_mode)                          ? QStringLiteral("een koppeling")
                         : S_ISDIR(st.st_mode)                         ? QStringLiteral("een map die niet van het programma is")
                         : S_ISFIFO(st.st_mode)                        ? QStringLiteral("een FIFO (een pijp tussen programma's)")
                         : S_ISSOCK(st.st_mode)                        ? QStringLiteral("een socket")
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("een apparaatbestand")
                                                                       : QStringLiteral("een bestand");
    // All at once: a folder's name may hold "%2" itself.
    return QStringLiteral("Op de plaats van werkmap %1 staat %2. Het programma gebruikt die naam voor zijn werk en laat "
                          "staan wat er staat, maar kan in map %3 niet terugzetten of uitpakken zolang het daar staat. "
                          "Geef het een andere naam of verplaats het; daarna kan het weer.")
        .arg(Shown(path), what, Shown(folder));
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

bool DoneOnDisk(int work) { return ExistsAt(work, kDone) && ::fsync(work) == 0; }

JobState StateOfJob(const QString& home, const QString& name, const QByteArray& job) {
    const Fd homeFd = OpenAnswering(home);
    if (!homeFd.ok()) return JobState::Unreachable;
    const Fd work = OpenDirAt(homeFd.get(), Native(name));
    QByteArray bytes;
    if (!work.ok() || !ReadSmall(work.get(), kPlan, &bytes)) return JobState::Missing;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3 || lines[1] != "taak " + job) return JobState::Missing;
    if (DoneOnDisk(work.get())) return JobState::Settled;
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

int TakeWork(int folder, const QString& name, bool unheldToo, Work* w) {
    Work taken;
    const int failure = taken.Take(folder, Native(name), unheldToo ? HeldFolder::Rule::OwnOrUnheld : HeldFolder::Rule::Own);
    if (failure == 0) *w = std::move(taken);
    return failure;
}

Reached ReachWork(const QString& folder, const QString& name, const Whose& whose) {
    Reached r;
    Fd at = OpenAnswering(folder);
    if (!at.ok() || ::faccessat(at.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
        r.cause = errno;
        return r;
    }
    r.state = Reached::Without;
    r.folder = std::move(at);
    struct stat st {};
    if (!StatAt(r.folder.get(), Native(name), &st)) return r;
    const int failure = TakeWork(r.folder.get(), name, true, &r.w);
    if (failure == EWOULDBLOCK) {
        r.state = Reached::Busy;
        return r;
    }
    QString belongsTo;
    QByteArray job;
    const bool recorded = failure == 0 && ReadBelongs(r.w.Descriptor(), &belongsTo, &job);
    const bool ours = failure == 0 && (whose.unrecorded ? !recorded
                                                        : recorded && job == whose.job &&
                                                              (belongsTo == whose.home ||
                                                               (!whose.movedFrom.isEmpty() && belongsTo == whose.movedFrom)));
    if (ours) {
        r.state = Reached::Ours;
        return r;
    }
    // Holding nothing of a job (what a removal left, or a job cut off as it
    // had made it), it is no one's: it stays held, for a settling to remove. Anything else there (another
    // job's, or what cannot be taken) is let go at once, untouched.
    if (failure == 0 && r.w.HoldsNothingYet(whose.kind ? whose.kind->FolderName() : QString())) return r;
    r.other = failure != ENOENT;
    r.w = Work();
    return r;
}

Fd ReachHome(const QString& folder, QString* real) {
    if (ReachOf(folder) == Reach::Silent) {
        errno = ETIMEDOUT;
        return Fd();
    }
    *real = RealFolder(folder);
    return OpenReal(*real);
}

int TakeHomeWork(int homeFd, const QString& name, bool ownStartFolder, Work* w) {
    const int failure = w->Take(homeFd, Native(name), ownStartFolder ? HeldFolder::Rule::Settling : HeldFolder::Rule::Leftover);
    return failure == 0 || failure == EWOULDBLOCK ? failure : ENOENT;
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
        const Reached r = ReachWork(plan->folders[i], name, {first, {}, plan->job, false, &kind});
        if (r.state == Reached::Busy || (r.state == Reached::Without && (r.other || r.w.IsOpen()))) return why;
        named = named || r.state == Reached::Ours;
    }
    if ((there != JobState::Unreachable && there != JobState::Missing) || !named) return why;
    plan->folders[0] = home;
    *movedFrom = first;
    return {};
}

}  // namespace fs::detail
