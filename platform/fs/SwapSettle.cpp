#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/SwapSteps.h"
#include "platform/fs/SwapWork.h"

namespace fs {

using namespace detail;

namespace {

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

// The first folder a plan names (its home), read without judging the rest.
QString PlanHome(const QByteArray& bytes) {
    for (const QByteArray& line : bytes.left(4096).split('\n'))
        if (line.startsWith("map ")) return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(4)));
    return {};
}

// The plan in a home's work folder, judged. A plan whose home is another
// folder is this start folder's own (`startFolder`: the home is the start
// folder that settles) when this folder is where that home went (moved):
// the job is no longer in its home, and every other folder's work folder
// that is there names that home and the job. *movedFrom then names the home
// the plan was written in.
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
        const Fd folder = OpenReal(plan->folders[i]);
        const Fd work = folder.ok() ? OpenDirAt(folder.get(), Native(name)) : Fd();
        QString belongsTo;
        QByteArray job;
        if (!work.ok()) continue;
        if (!ReadBelongs(work.get(), &belongsTo, &job) || belongsTo != first || job != plan->job) return why;
        named = true;
    }
    if ((there != JobState::Unreachable && there != JobState::Missing) || !named) return why;
    plan->folders[0] = home;
    *movedFrom = first;
    return {};
}

// The files a work folder keeps of the files its job replaced (its "old",
// or an earlier build's "oud"), each as (its name in an archive, its path):
// the place of the file it replaced where a plan beside it, judged against
// its own first folder, says which (a plan whose start folder moved or was
// copied); else below "Bewaard".
std::vector<std::pair<QString, QString>> KeptFiles(const QString& work, int workFd, const SwapKind& kind) {
    QHash<QString, QString> places;
    QByteArray bytes;
    SwapPlan plan;
    const QString name = QFileInfo(work).fileName();
    if (ReadSmall(workFd, kPlan, &bytes) && JudgePlan(bytes, PlanHome(bytes), kind, name, nullptr, &plan).isEmpty())
        for (const SwapPlan::Step& step : plan.steps)
            if (!step.kept.isEmpty() && step.folder == 0) places.insert(step.kept, step.part.mid(1));
    std::vector<std::pair<QString, QString>> files;
    for (const char* sub : {"old", "oud"}) {
        const QDir dir(QDir(work).filePath(QLatin1String(sub)));
        for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QString kept = QLatin1String(sub) + u'/' + f;
            files.push_back({places.value(kept, QStringLiteral("Bewaard/") + kept), dir.filePath(f)});
        }
    }
    return files;
}

struct Settler {
    const QString home;      // real
    const QString startFolder;
    SwapSettling* result;

    SwapSettling::Waiting& Wait(const QString& work, const QString& belongs, const QString& why, bool canGiveUp = false) {
        SwapSettling::Waiting w;
        w.folder = Shown(work);
        w.home = Shown(belongs);
        w.why = why;
        w.canGiveUp = canGiveUp;
        w.folders << Shown(home);
        result->waiting.push_back(w);
        return result->waiting.back();
    }

    // A work folder whose hoort-bij names another home: that job's own
    // settling takes it; meanwhile the folder may hold old and new files.
    void Belonging(const QString& work, const QString& name, int workFd, const QString& belongsTo, const QByteArray& job);

    // A work folder whose plan this build does not carry out: it may lie on
    // a loft half swapped, so it waits until it is given up.
    void Refused(const QString& work, const QString& why) {
        Wait(work, home,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken dat dit programma niet afmaakt of "
                            "terugdraait: %2. De bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                 .arg(Shown(work), why, Shown(home)),
             true);
    }

    void Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own);
};

void Settler::Belonging(const QString& work, const QString& name, int workFd, const QString& belongsTo, const QByteArray& job) {
    const QString shownHome = Shown(belongsTo);
    const JobState state = StateOfJob(belongsTo, name, job);
    const auto remove = [&] {
        const Fd folder = OpenReal(home);
        if (folder.ok() && RemoveWork(folder.get(), Native(name), workFd)) ++result->removed;
    };
    // Nothing here is swapped half while the job prepares or once it is
    // done: what is left of it only goes. This build's own job whose plan is
    // gone was one of those (a home's plan goes only after the rest).
    if (state == JobState::Preparing || state == JobState::Settled || (state == JobState::Missing && belongsTo == startFolder))
        return remove();
    if (state == JobState::Swapping) {
        if (belongsTo == startFolder) return;  // its home's settling says what becomes of it
        Wait(work, belongsTo,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 dat niet is afgemaakt: "
                            "de bestanden in %3 kunnen deels oud en deels nieuw zijn. Het wordt afgemaakt of teruggedraaid "
                            "bij de volgende start van het programma in startmap %2.")
                 .arg(Shown(work), shownHome, Shown(home)));
        return;
    }
    // The start folder moved here holds the job: its own settling takes it.
    if (!startFolder.isEmpty() && StateOfJob(startFolder, name, job) != JobState::Missing) return;
    Wait(work, belongsTo,
         state == JobState::Unreachable
             ? QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 dat niet is afgemaakt, "
                              "en die startmap is niet bereikbaar: de bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                   .arg(Shown(work), shownHome, Shown(home))
             : QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 waarvan het plan "
                              "ontbreekt: de bestanden in %3 kunnen deels oud en deels nieuw zijn.")
                   .arg(Shown(work), shownHome, Shown(home)),
         true);
}

void Settler::Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own) {
    const QString work = QDir(home).filePath(name);
    const int workFd = own.work.get();
    const QByteArray nameBytes = Native(name);
    {
        QString belongsTo;
        QByteArray job;
        if (ReadBelongs(workFd, &belongsTo, &job)) return Belonging(work, name, workFd, belongsTo, job);
    }
    if (!ExistsAt(workFd, kPlan)) {
        // Nothing was swapped yet, or all is settled. An earlier build's
        // work folder without a plan was left when that build removed it
        // after its job: it only goes too.
        if (ExistsAt(workFd, kBelongs)) return Refused(work, QStringLiteral("het zegt niet bij welk werk het hoort"));
        if (RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
        return;
    }
    SwapPlan plan;
    QString movedFrom;
    if (const QString why = ReadPlan(workFd, home, home == startFolder, kind, name, &plan, &movedFrom); !why.isEmpty()) return Refused(work, why);
    const bool done = ExistsAt(workFd, kDone), back = ExistsAt(workFd, kBack);
    QByteArray mark;
    const bool givenUp = ReadSmall(workFd, kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
    QStringList allFolders;
    for (const QString& f : plan.folders) allFolders << Shown(f);
    // Waits, with every folder of the plan possibly half swapped.
    const auto waitAll = [&](const QString& why, bool canGiveUp = false) -> SwapSettling::Waiting& {
        SwapSettling::Waiting& w = Wait(work, home, why, canGiveUp);
        w.folders = allFolders;
        return w;
    };
    // Every folder of the plan must be there with this job's work folder,
    // held here; else the plan waits (but for a job given up: it goes back
    // where it can). Once the job is settled (klaar) or before it moved
    // anything, a work folder not there is no matter.
    Kept kept;
    Swapper swapper{kind, plan, nameBytes, {}, {}, &kept};
    if (givenUp) swapper.left = ReadPutBackFolders(workFd, plan.folders.size());
    std::vector<Work> others;
    const bool loose = done || !plan.swapping;
    QStringList away;  // folders of the plan whose work folder is not at hand
    QString awayWhy;
    for (qsizetype i = 0; i < plan.folders.size(); ++i) {
        const QString folder = plan.folders[i];
        Fd fd = i == 0 ? Fd(::dup(homeFd.get())) : OpenReal(folder);
        const auto notHere = [&](const QString& why) {
            swapper.folders.push_back(Fd());
            swapper.works.push_back(Fd());
            away << Shown(folder);
            if (awayWhy.isEmpty()) awayWhy = why;
        };
        if (!fd.ok() || ::faccessat(fd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
            notHere(QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno)));
            continue;
        }
        Fd w;
        if (i == 0) {
            w = Fd(::dup(workFd));
        } else {
            struct stat st {};
            const bool there = StatAt(fd.get(), nameBytes, &st);
            Work taken;
            const int failure = there ? TakeWork(folder, fd.get(), name, Holder::Own, true, &taken) : ENOENT;
            QString belongsTo;
            QByteArray job;
            const bool ours = failure == 0 && (plan.Earlier() && plan.format != SwapPlan::Format::Identities
                                                   ? !ReadBelongs(taken.work.get(), &belongsTo, &job)
                                                   : ReadBelongs(taken.work.get(), &belongsTo, &job) &&
                                                         (belongsTo == home || (!movedFrom.isEmpty() && belongsTo == movedFrom)) &&
                                                         job == plan.job);
            // Settled, a work folder emptied all but its name is the rest of
            // the job's own removal.
            const bool rest = failure == 0 && !ours && loose && IsEmptyDir(taken.work.get());
            if (failure == EWOULDBLOCK) {
                waitAll(QStringLiteral("Het werk in %1 wacht: map %2 is in gebruik door een ander programma.")
                            .arg(Shown(work), Shown(QDir(folder).filePath(name))));
                return;
            }
            if (!ours && !rest && !loose) {
                // A folder without the job's work folder: another disk
                // mounted there, or one not yet mounted on its mount point.
                notHere(QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de juiste schijf aangekoppeld?)")
                            .arg(Shown(folder), name));
                continue;
            }
            // Once the job is done or before it moved anything, a work folder
            // not there is gone with the rest of it.
            if (ours || rest) {
                w = Fd(::dup(taken.work.get()));
                others.push_back(std::move(taken));
            }
        }
        swapper.folders.push_back(std::move(fd));
        swapper.works.push_back(std::move(w));
    }
    // Removes the work folders: every other first; the home's (with its
    // plan, and `klaar` on the disk before) only once every other is gone,
    // so that what is left elsewhere is always known by its plan.
    const auto removeAll = [&] {
        bool all = true;
        for (size_t i = plan.folders.size(); i-- > 1;) {
            if (!swapper.works[i].ok()) {
                // Gone already, unless its folder cannot be reached.
                if (!swapper.folders[i].ok()) all = false;
                continue;
            }
            if (RemoveWork(swapper.folders[i].get(), nameBytes, swapper.works[i].get()))
                ++result->removed;
            else
                all = false;
        }
        if (all && RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
    };
    const QString putBack = QStringLiteral("Het vervangen van bestanden volgens het plan in %1 was afgebroken en is "
                                           "teruggedraaid: de bestanden zijn weer zoals ze waren voordat het begon.")
                                .arg(Shown(work));
    if (loose) {
        if (done && away.isEmpty()) ++(back ? result->undone : result->finished);
        if (done && back && away.isEmpty() && !givenUp) result->putBack << putBack;
        kept.fds.clear();
        removeAll();
        return;
    }
    if (!away.isEmpty() && !givenUp) {
        waitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt en kan nu niet worden "
                               "afgemaakt of teruggedraaid: %2.")
                    .arg(Shown(work), awayWhy),
                true);
        return;
    }
    std::vector<SwapJob::Held> held;
    {
        QString unheld;
        held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            waitAll(QStringLiteral("Het werk in %1 wacht: %2.").arg(Shown(work), unheld));
            return;
        }
    }
    // Lets go of every file read (after the holds: see Kept) before any is
    // removed: a disk through FUSE keeps a removed file that is open, and
    // its folder with it.
    const auto letGo = [&] {
        held.clear();
        kept.fds.clear();
    };
    struct Release {
        std::vector<SwapJob::Held>& held;
        Kept& kept;
        ~Release() {
            held.clear();
            kept.fds.clear();
        }
    } release{held, kept};
    bool goBack = back || givenUp;
    if (!goBack) {
        // Forward when every step is done or can be done: the new file waits
        // with its target as the job left it, or is in place. Else back, when
        // every step can go back: the file in place is the job's and its old
        // file's second name the job's (or the step not done). A step that
        // allows neither keeps the plan waiting.
        bool forward = true;
        for (size_t n = 0; forward && n < plan.steps.size(); ++n) {
            const Look look = swapper.LookAt(n, false);
            forward = look.where == Where::InPlace || (look.where == Where::Waiting && look.unchanged);
        }
        if (!forward) {
            QStringList neither;
            bool backward = true;
            for (size_t n = 0; n < plan.steps.size(); ++n) {
                const Look look = swapper.LookAt(n);
                const bool stepBack = look.where == Where::Waiting || look.where == Where::Back ||
                                      (look.where == Where::InPlace && look.canGoBack);
                const QString target = Shown(swapper.Target(plan.steps[n]));
                if (!stepBack && look.where == Where::InPlace)
                    neither << QStringLiteral("%1: %2").arg(
                        target, plan.Earlier() ? QStringLiteral("dat plan van een eerdere versie laat niet zien of het daarna is veranderd")
                                               : QStringLiteral("het bewaarde oude bestand is niet meer dat van dit werk"));
                else if (!stepBack && !look.unreachable)
                    neither << QStringLiteral("%1: %2").arg(target, look.why);
                backward = backward && stepBack;
            }
            if (!neither.isEmpty() || (plan.Earlier() && !backward)) {
                SwapSettling::Waiting& w =
                    waitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken en kan niet "
                                           "worden afgemaakt of teruggedraaid: %2 daarna door een ander programma "
                                           "veranderd, of het is niet meer na te gaan.")
                                .arg(Shown(work), neither.size() == 1 ? QStringLiteral("1 bestand is")
                                                                       : QStringLiteral("%1 bestanden zijn").arg(neither.size())),
                            true);
                w.files = neither;
                return;
            }
            goBack = true;
        }
    }
    if (goBack && !back) WriteAt(workFd, kBack, {});
    if (!goBack) {
        QString failed = swapper.MakeFolders();
        for (size_t n = 0; failed.isEmpty() && n < plan.steps.size(); ++n)
            if (swapper.LookAt(n, false).where == Where::Waiting) failed = swapper.CarryOut(n);
        if (!failed.isEmpty()) {
            // Plans of the builds before keep no evidence that a target is
            // unchanged since: they are never put back.
            if (plan.Earlier()) {
                waitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: een bestand kon "
                                       "niet worden vervangen (%2).")
                            .arg(Shown(work), failed),
                        true);
                return;
            }
            WriteAt(workFd, kBack, {});
            goBack = true;
        }
    }
    if (goBack) {
        const QStringList left = swapper.PutBackAll(givenUp);
        if (!left.isEmpty()) {
            SwapSettling::Waiting& w =
                waitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken; %2 niet worden "
                                       "teruggezet zoals het was en is bewaard met het plan.")
                            .arg(Shown(work), left.size() == 1 ? QStringLiteral("1 bestand kon")
                                                               : QStringLiteral("%1 bestanden konden").arg(left.size())),
                        true);
            w.files = left;
            return;
        }
        if (!away.isEmpty()) {
            // Given up: put back where it could be, for good (recorded: a job
            // may write those folders now); the rest when its folder is back.
            QByteArray done;
            for (qsizetype i = 0; i < plan.folders.size(); ++i)
                if (swapper.Left(int(i)) || (swapper.folders[i].ok() && swapper.works[i].ok()))
                    done += QByteArray::number(i) + '\n';
            WriteAt(workFd, kPutBackFolders, done);
            SwapSettling::Waiting& w =
                Wait(work, home,
                     QStringLiteral("Het afgebroken vervangen van bestanden volgens het plan in %1 is opgegeven; %2 wordt "
                                    "teruggezet zodra die map er weer is.")
                         .arg(Shown(work), away.join(QStringLiteral(", "))));
            w.givenUp = true;
            w.folders = away;
            return;
        }
        ++result->undone;
        result->putBack << putBack;
    } else {
        swapper.SyncTargets();
        ++result->finished;
    }
    letGo();
    if (WriteAt(workFd, kDone, {}).isEmpty()) removeAll();
}

// The work folder named, held for settling by this start folder; false, with
// *why, when it cannot be.
struct HeldWork {
    QString folder, name;  // real
    const SwapKind* kind = nullptr;
    Fd folderFd;
    std::unique_ptr<Holder> hold;
    Work w;
};

QString TakeForGivingUp(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        HeldWork* h) {
    const QFileInfo info(work);
    h->folder = RealFolder(info.absolutePath());
    h->name = info.fileName();
    for (const SwapKind* k : kinds)
        if (k->Recognises(h->name)) h->kind = k;
    if (!h->kind) return QStringLiteral("%1 is geen werkmap van een terugzetten of uitpakken").arg(Shown(work));
    h->folderFd = OpenReal(h->folder);
    if (!h->folderFd.ok()) return QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(h->folder), Cause(errno));
    const QString path = QDir(h->folder).filePath(h->name);
    h->hold = HoldForSettling(path, !startFolder.isEmpty() && RealFolder(startFolder) == h->folder);
    h->w.work = OpenDirAt(h->folderFd.get(), Native(h->name));
    if (!h->w.work.ok()) return QStringLiteral("map %1 is er niet meer").arg(Shown(path));
    if (!h->hold->Holds() || !IsStill(h->folderFd.get(), Native(h->name), h->w.work.get()))
        return QStringLiteral("map %1 is in gebruik door een ander programma").arg(Shown(path));
    return {};
}

}  // namespace

SwapSettling SettleSwaps(const QString& folder, const std::vector<const SwapKind*>& kinds, const QString& startFolder) {
    SwapSettling result;
    const QString home = RealFolder(folder);
    const bool own = !startFolder.isEmpty() && RealFolder(startFolder) == home;
    Settler settler{home, startFolder.isEmpty() ? QString() : RealFolder(startFolder), &result};
    const Fd homeFd = OpenReal(home);
    if (!homeFd.ok()) return result;
    const QStringList names = QDir(home).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        for (const SwapKind* kind : kinds) {
            if (!kind->Recognises(name)) continue;
            struct stat st {};
            if (!StatAt(homeFd.get(), Native(name), &st) || !S_ISDIR(st.st_mode)) break;
            const QString path = QDir(home).filePath(name);
            const std::unique_ptr<Holder> hold = HoldForSettling(path, own);
            Work w;
            w.work = OpenDirAt(homeFd.get(), Native(name));
            if (!w.work.ok() || !IsStill(homeFd.get(), Native(name), w.work.get())) break;
            if (!hold->Holds()) {
                // A running job's (or, on a share, one that may run): a work
                // folder of another start folder's job in a folder of the
                // loft says that the loft may be half swapped.
                QString belongsTo;
                QByteArray job;
                if (ReadBelongs(w.work.get(), &belongsTo, &job) && belongsTo != settler.startFolder &&
                    StateOfJob(belongsTo, name, job) != JobState::Preparing)
                    settler.Wait(path, belongsTo,
                                 QStringLiteral("In map %1 wordt nu teruggezet of uitgepakt vanuit startmap %2, of dat werk "
                                                "is daar afgebroken en nog niet afgemaakt: de bestanden in %3 kunnen deels "
                                                "oud en deels nieuw zijn.")
                                     .arg(Shown(path), Shown(belongsTo), Shown(home)));
                break;
            }
            settler.Settle(name, *kind, homeFd, w);
            break;
        }
    return result;
}

SwapGivingUp GiveUpSwap(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        const KeptPacker& pack) {
    SwapGivingUp out;
    HeldWork h;
    if (const QString why = TakeForGivingUp(work, kinds, startFolder, &h); !why.isEmpty()) {
        out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why);
        return out;
    }
    const QString path = QDir(h.folder).filePath(h.name);
    const int workFd = h.w.work.get();
    const auto packed = [&](const std::vector<std::pair<QString, QString>>& members) {
        if (members.empty()) return QString();
        if (const QString why = pack(members, &out.archive); !why.isEmpty())
            return QStringLiteral("Het werk kon niet worden opgegeven: de bewaarde bestanden konden niet worden ingepakt "
                                  "(%1). Er is niets veranderd.")
                .arg(why);
        out.said << QStringLiteral("De bestanden die niet konden worden teruggezet, zijn bewaard in %1; dat kan later worden "
                                   "teruggezet.")
                        .arg(Shown(out.archive));
        return QString();
    };
    SwapPlan plan;
    QString movedFrom, belongsTo;
    QByteArray job;
    const bool belongs = ReadBelongs(workFd, &belongsTo, &job);
    if (belongs || !ExistsAt(workFd, kPlan) || !ReadPlan(workFd, h.folder, !startFolder.isEmpty() && RealFolder(startFolder) == h.folder, *h.kind, h.name, &plan,
                      &movedFrom)
             .isEmpty()) {
        // Work no plan of ours carries out here (an orphan, a plan refused):
        // what it kept of the files it replaced is packed, then it goes.
        if (QString why = packed(KeptFiles(path, workFd, *h.kind)); !why.isEmpty()) {
            out.why = why;
            return out;
        }
        if (!RemoveWork(h.folderFd.get(), Native(h.name), workFd)) {
            out.why = QStringLiteral("Map %1 kon niet helemaal worden verwijderd.").arg(Shown(path));
            return out;
        }
        out.ok = true;
        out.said.prepend(QStringLiteral("Het afgebroken werk in %1 is opgegeven en verwijderd.").arg(Shown(path)));
        return out;
    }
    // A plan: the files that cannot go back now are packed first and let
    // go; then the job, recorded as given up, is put back where it can be.
    std::vector<std::pair<QString, QString>> members;
    std::vector<QString> packedFiles;
    {
        Kept kept;
        Swapper swapper{*h.kind, plan, Native(h.name), {}, {}, &kept};
        for (qsizetype i = 0; i < plan.folders.size(); ++i) {
            Fd fd = i == 0 ? Fd(::dup(h.folderFd.get())) : OpenReal(plan.folders[i]);
            Fd w = !fd.ok() ? Fd() : i == 0 ? Fd(::dup(workFd)) : OpenDirAt(fd.get(), Native(h.name));
            if (!w.ok()) fd.Reset();
            swapper.folders.push_back(std::move(fd));
            swapper.works.push_back(std::move(w));
        }
        QString unheld;
        std::vector<SwapJob::Held> held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(unheld);
            return out;
        }
        QSet<QString> names;
        for (size_t n = 0; n < plan.steps.size() && plan.swapping; ++n) {
            const SwapPlan::Step& s = plan.steps[n];
            if (!swapper.folders[s.folder].ok() || s.kept.isEmpty()) continue;
            const Look look = swapper.LookAt(n);
            const bool stepBack = look.where == Where::Waiting || look.where == Where::Back ||
                                  (look.where == Where::InPlace && look.canGoBack);
            if (stepBack || look.unreachable) continue;
            const QString kept = swapper.WorkPath(s.folder) + u'/' + s.kept;
            if (!QFileInfo::exists(kept)) continue;
            QString name = s.part.mid(1);
            if (names.contains(name)) name = QStringLiteral("Bewaard/%1/%2").arg(s.folder).arg(name);
            names.insert(name);
            members.push_back({name, kept});
            packedFiles.push_back(kept);
        }
        held.clear();
    }
    if (QString why = packed(members); !why.isEmpty()) {
        out.why = why;
        return out;
    }
    if (const QString why = WriteAt(workFd, kGivenUp, GivenUpBytes(plan.job)); !why.isEmpty()) {
        out.why = QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why);
        return out;
    }
    if (plan.swapping) WriteAt(workFd, kBack, {});
    for (const QString& f : packedFiles) QFile::remove(f);
    h.hold.reset();
    const SwapSettling settled = SettleSwaps(h.folder, {h.kind}, startFolder);
    for (const SwapSettling::Waiting& w : settled.waiting) {
        if (w.folder != Shown(path)) continue;
        if (!w.givenUp) {
            out.said << w.why << w.files;
            continue;
        }
        out.said.prepend(QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden die bereikbaar zijn, zijn "
                                        "teruggezet zoals ze waren. %1 wordt teruggezet zodra die map er weer is.")
                             .arg(w.folders.join(QStringLiteral(", "))));
        out.ok = true;
        return out;
    }
    out.ok = true;
    out.said.prepend(QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden zijn teruggezet zoals ze waren."));
    return out;
}

}  // namespace fs
