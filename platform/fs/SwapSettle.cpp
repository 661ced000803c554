#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/SetAside.h"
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
        const Fd folder = OpenAnswering(plan->folders[i]);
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

// A kept file opened for the packing: its descriptor, and its folder's with
// its name there, so that it is let go below them and never by its path.
struct Keeping {
    KeptFile file;
    Fd fd, parent;
    QByteArray leaf;
};

// Opens the kept file `leaf` below the open folder `parent`, never through
// a link; false when it is not a plain file there.
bool OpenKept(Fd parent, const QByteArray& leaf, Keeping* k) {
    k->parent = std::move(parent);
    k->leaf = leaf;
    if (!k->parent.ok()) return false;
    k->fd = Fd(::openat(k->parent.get(), leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    return k->fd.ok() && ::fstat(k->fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

using Identity = std::pair<dev_t, ino_t>;

// The places of the plain files below an open folder by their identity:
// its own files and those one folder down, work folders and hidden names
// passed by.
void PlacesIn(int dir, const QString& below, int depth, std::map<Identity, QString>* places) {
    QList<QByteArray> names;
    if (!NamesIn(dir, &names)) return;
    for (const QByteArray& n : names) {
        if (n.startsWith('.')) continue;
        struct stat st {};
        if (!StatAt(dir, n, &st)) continue;
        const QString place = below + QFile::decodeName(n);
        if (S_ISREG(st.st_mode)) {
            places->emplace(Identity{st.st_dev, st.st_ino}, place);
        } else if (S_ISDIR(st.st_mode) && depth < 1) {
            const Fd sub = OpenDirAt(dir, n);
            if (sub.ok()) PlacesIn(sub.get(), place + u'/', depth + 1, places);
        }
    }
}

// The files a work folder keeps of the files its job replaced (its "old",
// or an earlier build's "oud"), opened below the work folder, each with its
// place below the folder the work folder is in where that can be known: as
// a plan beside it, judged against its own first folder, says (a plan whose
// start folder moved or was copied); else as the names show, a file of the
// folder being the job's new file of that step (its second name in "in");
// an earlier build's kept its files under their names. A kept file that is
// still a file of the folder (its step not done) is no file replaced, and
// is left out. False, with *why, when what it keeps cannot be read.
bool KeptFiles(const QString& work, int folderFd, int workFd, const SwapKind& kind, std::vector<Keeping>* files, QString* why) {
    QHash<QString, QString> places;
    QByteArray bytes;
    SwapPlan plan;
    const QString name = QFileInfo(work).fileName();
    const QString folder = Shown(QFileInfo(work).absolutePath());
    if (ReadSmall(workFd, kPlan, &bytes) && JudgePlan(bytes, PlanHome(bytes), kind, name, nullptr, &plan).isEmpty())
        for (const SwapPlan::Step& step : plan.steps)
            if (!step.kept.isEmpty() && step.folder == 0) places.insert(step.kept, step.part.mid(1));
    std::map<Identity, QString> present;
    bool looked = false;
    const Fd proofs = OpenDirAt(workFd, kProofFolder);
    for (const char* sub : {kKeptFolder, "oud"}) {
        struct stat st {};
        if (!StatAt(workFd, sub, &st)) continue;
        const Fd dir = OpenDirAt(workFd, sub);
        QList<QByteArray> names;
        if (!dir.ok() || !NamesIn(dir.get(), &names)) {
            *why = QStringLiteral("map %1 kan niet worden gelezen (%2)").arg(Shown(work + u'/' + QLatin1String(sub)), Cause(errno));
            return false;
        }
        std::sort(names.begin(), names.end());
        for (const QByteArray& n : names) {
            Keeping k;
            const QString kept = QLatin1String(sub) + u'/' + QFile::decodeName(n);
            if (!OpenKept(Fd(::dup(dir.get())), n, &k)) continue;
            k.file.folder = folder;
            k.file.kept = Shown(work + u'/' + kept);
            k.file.place = places.value(kept);
            if (k.file.place.isEmpty() && qstrcmp(sub, "oud") == 0) k.file.place = QFile::decodeName(n);
            if (k.file.place.isEmpty()) {
                if (!looked) PlacesIn(folderFd, {}, 0, &present);
                looked = true;
                struct stat proof {}, self {};
                // Still in its place (its step not done): nothing to keep.
                if (::fstat(k.fd.get(), &self) == 0 && present.count({self.st_dev, self.st_ino})) continue;
                if (proofs.ok() && StatAt(proofs.get(), n, &proof) && present.count({proof.st_dev, proof.st_ino}))
                    k.file.place = present[{proof.st_dev, proof.st_ino}];
            }
            files->push_back(std::move(k));
        }
    }
    return true;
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

    // A work folder without a plan: nothing was swapped yet, or all is
    // settled. An earlier build's work folder without a plan was left when
    // that build removed it after its job: it only goes too.
    void Unplanned(const QString& work, const QByteArray& name, const Fd& homeFd, int workFd) {
        if (ExistsAt(workFd, kBelongs)) return Refused(work, QStringLiteral("het zegt niet bij welk werk het hoort"));
        if (RemoveWork(homeFd.get(), name, workFd)) ++result->removed;
    }

    // The settling of the work folder `name` of this home, held as `own`,
    // in its stages (Settling).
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
    // gone was one of those (a home's plan goes only after the rest), unless
    // it still keeps a file it replaced: then the plan was taken from it (by
    // hand, or its start folder is another now), and the folder may be half
    // swapped; it waits, and giving it up packs what it keeps.
    if (state == JobState::Preparing || state == JobState::Settled) return remove();
    if (state == JobState::Missing && belongsTo == startFolder) {
        if (!KeepsOldFiles(workFd)) return remove();
        Wait(work, belongsTo,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit deze startmap waarvan het plan "
                            "ontbreekt; het bewaart bestanden die het heeft vervangen: de bestanden in %2 kunnen deels oud "
                            "en deels nieuw zijn.")
                 .arg(Shown(work), Shown(home)),
             true);
        return;
    }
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

// The settling of the plan in a home's work folder, in the stages
// Settler::Settle runs in order, with the state they share. A stage that
// ends the settling (the plan waits, is refused, or is settled) returns
// false.
struct Settling {
    Settling(Settler& settler, const QString& work, const QString& name, const SwapKind& kind, const Fd& homeFd, int workFd)
        : settler(settler), name(name), kind(kind), homeFd(homeFd), work(work), workFd(workFd), nameBytes(Native(name)) {}
    // Once the targets are held, what is held and every file read are let
    // go on every way out.
    ~Settling() {
        if (!holding) return;
        held.clear();
        kept.fds.clear();
    }

    Settler& settler;
    const QString& name;
    const SwapKind& kind;
    const Fd& homeFd;
    const QString work;
    const int workFd;
    const QByteArray nameBytes;
    SwapPlan plan;
    QString movedFrom;
    bool done = false, back = false, givenUp = false;
    QStringList allFolders;
    Kept kept;
    Swapper swapper{kind, plan, nameBytes, {}, {}, &kept};
    std::vector<Work> others;
    bool loose = false;   // settled (klaar), or nothing moved yet
    QStringList away;     // folders of the plan whose work folder is not at hand
    QStringList foreign;  // of those, the ones there without it
    QString awayWhy;
    std::vector<SwapJob::Held> held;
    bool holding = false;
    bool goBack = false;

    // Waits, with every folder of the plan possibly half swapped.
    SwapSettling::Waiting& WaitAll(const QString& why, bool canGiveUp = false) {
        SwapSettling::Waiting& w = settler.Wait(work, settler.home, why, canGiveUp);
        w.folders = allFolders;
        return w;
    }

    // The plan, judged (one refused waits until it is given up), and the
    // marks beside it.
    bool Judge() {
        if (const QString why = ReadPlan(workFd, settler.home, settler.home == settler.startFolder, kind, name, &plan, &movedFrom);
            !why.isEmpty()) {
            settler.Refused(work, why);
            return false;
        }
        done = ExistsAt(workFd, kDone);
        back = ExistsAt(workFd, kBack);
        QByteArray mark;
        givenUp = ReadSmall(workFd, kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
        for (const QString& f : plan.folders) allFolders << Shown(f);
        if (givenUp) swapper.left = ReadPutBackFolders(workFd, plan.folders.size());
        loose = done || !plan.swapping;
        return true;
    }

    // Every folder of the plan must be there with this job's work folder,
    // held here; else the plan waits (but for a job given up: it goes back
    // where it can). Once the job is settled (klaar) or before it moved
    // anything, a work folder not there is no matter.
    bool ReachFolders() {
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (!ReachFolder(i)) return false;
        return true;
    }

    bool ReachFolder(qsizetype i) {
        const QString folder = plan.folders[i];
        Fd fd = OpenPlanFolder(plan.folders, i, homeFd.get());
        if (!fd.ok() || ::faccessat(fd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
            NotHere(i, errno == ETIMEDOUT ? QStringLiteral("map %1 antwoordt niet").arg(Shown(folder))
                                          : QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno)));
            return true;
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
                                                         (belongsTo == settler.home || (!movedFrom.isEmpty() && belongsTo == movedFrom)) &&
                                                         job == plan.job);
            // Settled, a work folder emptied all but its name is the rest of
            // the job's own removal.
            const bool rest = failure == 0 && !ours && loose && IsEmptyDir(taken.work.get());
            if (failure == EWOULDBLOCK) {
                WaitAll(QStringLiteral("Het werk in %1 wacht: map %2 is in gebruik door een ander programma.")
                            .arg(Shown(work), Shown(QDir(folder).filePath(name))));
                return false;
            }
            if (!ours && !rest && !loose) {
                // A folder without the job's work folder: another disk
                // mounted there, or one not yet mounted on its mount point.
                if (!swapper.Left(int(i))) foreign << Shown(folder);
                NotHere(i, QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de juiste schijf aangekoppeld?)")
                               .arg(Shown(folder), name));
                return true;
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
        return true;
    }

    // A folder of the plan whose work folder is not at hand. One the job
    // given up has put back for good, or forgotten, is no longer waited for.
    void NotHere(qsizetype i, const QString& why) {
        swapper.folders.push_back(Fd());
        swapper.works.push_back(Fd());
        if (swapper.Left(int(i))) return;
        away << Shown(plan.folders[i]);
        if (awayWhy.isEmpty()) awayWhy = why;
    }

    // Removes the work folders: every other first; the home's (with its
    // plan, and `klaar` on the disk before) only once every other is gone,
    // so that what is left elsewhere is always known by its plan.
    void RemoveAll() {
        bool all = true;
        for (size_t i = plan.folders.size(); i-- > 1;) {
            if (!swapper.works[i].ok()) {
                // Gone already, unless its folder cannot be reached (and is
                // not one the job has let go).
                if (!swapper.folders[i].ok() && !swapper.Left(int(i))) all = false;
                continue;
            }
            // Its garbage set aside first where the start asks for that (SetAside.h).
            SetAside(swapper.folders[i].get(), swapper.works[i].get());
            if (RemoveWork(swapper.folders[i].get(), nameBytes, swapper.works[i].get()))
                ++settler.result->removed;
            else
                all = false;
        }
        if (!all) return;
        SetAside(homeFd.get(), workFd);
        if (RemoveWork(homeFd.get(), nameBytes, workFd)) ++settler.result->removed;
    }

    // The folders put back now: every one at hand that the job had not
    // let go before.
    QString PutBackNow() const {
        QStringList now;
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (swapper.folders[i].ok() && !swapper.Left(int(i))) now << Shown(plan.folders[i]);
        return now.join(QStringLiteral(", "));
    }

    QString PutBackWords() const {
        return givenUp ? QStringLiteral("Map %1 is er weer: het afgebroken terugzetten of uitpakken dat was opgegeven, is daar "
                                        "teruggedraaid. De bestanden in %1 zijn weer zoals ze waren voordat het begon.")
                             .arg(PutBackNow())
                       : QStringLiteral("Het afgebroken terugzetten of uitpakken (werkmap %1) is teruggedraaid: de bestanden "
                                        "in %2 zijn weer zoals ze waren voordat het begon.")
                             .arg(Shown(work), PutBackNow());
    }

    // Settled before, or nothing moved yet: what is left of the job goes.
    void RemoveLeft() {
        if (done && away.isEmpty()) ++(back ? settler.result->undone : settler.result->finished);
        if (done && back && away.isEmpty() && !givenUp) settler.result->putBack << PutBackWords();
        kept.fds.clear();
        RemoveAll();
    }

    // A folder away keeps the plan waiting, but for a job given up.
    bool AllAtHand() {
        if (away.isEmpty() || givenUp) return true;
        WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt en kan nu niet worden "
                               "afgemaakt of teruggedraaid: %2.")
                    .arg(Shown(work), awayWhy),
                true);
        return false;
    }

    bool HoldTargets() {
        QString unheld;
        held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            WaitAll(QStringLiteral("Het werk in %1 wacht: %2.").arg(Shown(work), unheld));
            return false;
        }
        holding = true;
        return true;
    }

    // Back when the job went back or was given up. Else forward when every
    // step is done or can be done: the new file waits with its target as
    // the job left it, or is in place. Else back, when every step can go
    // back: the file in place is the job's and its old file's second name
    // the job's (or the step not done). A step that allows neither keeps
    // the plan waiting. The way back is recorded.
    bool ChooseWay() {
        goBack = back || givenUp;
        if (!goBack && !CanGoForward()) {
            if (!CanGoBackOrWait()) return false;
            goBack = true;
        }
        if (goBack && !back) WriteAt(workFd, kBack, {});
        return true;
    }

    bool CanGoForward() const {
        for (size_t n = 0; n < plan.steps.size(); ++n) {
            const Look look = swapper.LookAt(n, false);
            if (!(look.where == Where::InPlace || (look.where == Where::Waiting && look.unchanged))) return false;
        }
        return true;
    }

    bool CanGoBackOrWait() {
        QStringList neither;
        bool backward = true;
        for (size_t n = 0; n < plan.steps.size(); ++n) {
            const Look look = swapper.LookAt(n);
            const bool stepBack = look.GoesBack();
            const QString target = Shown(swapper.Target(plan.steps[n]));
            if (!stepBack && look.where == Where::InPlace)
                neither << QStringLiteral("%1: %2").arg(
                    target, plan.Earlier() ? QStringLiteral("dat plan van een eerdere versie laat niet zien of het daarna is veranderd")
                                           : QStringLiteral("het bewaarde oude bestand is niet meer dat van dit werk"));
            else if (!stepBack && !look.unreachable)
                neither << QStringLiteral("%1: %2").arg(target, look.why);
            backward = backward && stepBack;
        }
        if (neither.isEmpty() && !(plan.Earlier() && !backward)) return true;
        SwapSettling::Waiting& w =
            WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken en kan niet "
                                   "worden afgemaakt of teruggedraaid: %2 daarna door een ander programma "
                                   "veranderd, of het is niet meer na te gaan.")
                        .arg(Shown(work), neither.size() == 1 ? QStringLiteral("1 bestand is")
                                                               : QStringLiteral("%1 bestanden zijn").arg(neither.size())),
                    true);
        w.files = neither;
        return false;
    }

    // Forward: every step that waits carried out. Where one cannot be, the
    // job goes back instead (recorded).
    bool Forward() {
        if (goBack) return true;
        QString failed = swapper.MakeFolders();
        for (size_t n = 0; failed.isEmpty() && n < plan.steps.size(); ++n)
            if (swapper.LookAt(n, false).where == Where::Waiting) failed = swapper.CarryOut(n);
        if (failed.isEmpty()) {
            swapper.SyncTargets();
            ++settler.result->finished;
            return true;
        }
        // Plans of the builds before keep no evidence that a target is
        // unchanged since: they are never put back.
        if (plan.Earlier()) {
            WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: een bestand kon "
                                   "niet worden vervangen (%2).")
                        .arg(Shown(work), failed),
                    true);
            return false;
        }
        WriteAt(workFd, kBack, {});
        goBack = true;
        return true;
    }

    // Back: every file put back that can be; a job given up waits for the
    // folders that are away.
    bool PutBack() {
        if (!goBack) return true;
        const QStringList left = swapper.PutBackAll(givenUp);
        if (!left.isEmpty()) {
            SwapSettling::Waiting& w =
                WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is afgebroken; %2")
                            .arg(Shown(work), left.size() == 1
                                                  ? QStringLiteral("1 bestand kon niet worden teruggezet zoals het was en is "
                                                                   "bewaard met het plan.")
                                                  : QStringLiteral("%1 bestanden konden niet worden teruggezet zoals ze waren "
                                                                   "en zijn bewaard met het plan.")
                                                        .arg(left.size())),
                        true);
            w.files = left;
            return false;
        }
        if (!away.isEmpty()) return WaitForAway();
        ++settler.result->undone;
        settler.result->putBack << PutBackWords();
        return true;
    }

    // Given up: put back where it could be, for good (recorded: a job may
    // write those folders now); the rest when its folder is back.
    bool WaitForAway() {
        QByteArray folders;
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (swapper.Left(int(i)) || (swapper.folders[i].ok() && swapper.works[i].ok()))
                folders += QByteArray::number(i) + '\n';
        WriteAt(workFd, kPutBackFolders, folders);
        QString why = QStringLiteral("Het afgebroken vervangen van bestanden volgens het plan in %1 is opgegeven; %2 wordt "
                                     "teruggezet zodra die map er weer is.")
                          .arg(Shown(work), away.join(QStringLiteral(", ")));
        // A folder there without the job's work folder may be another disk
        // or folder at that path: giving up again leaves it as it is and
        // forgets it.
        if (!foreign.isEmpty())
            why += u' ' + QStringLiteral("Map %1 is er wel, maar zonder de werkmap %2 van dit werk: is het een andere schijf "
                                         "of map? Opgeven laat die map zoals hij is, en het werk wacht er dan niet meer op.")
                              .arg(foreign.join(QStringLiteral(", ")), name);
        SwapSettling::Waiting& w = settler.Wait(work, settler.home, why, !foreign.isEmpty());
        w.givenUp = true;
        w.folders = away;
        return false;
    }

    // Settled: every file read is let go (after the holds: see Kept) before
    // any is removed, as a disk through FUSE keeps a removed file that is
    // open, and its folder with it; then `klaar`, and the work folders go.
    void Close() {
        held.clear();
        kept.fds.clear();
        if (WriteAt(workFd, kDone, {}).isEmpty()) RemoveAll();
    }
};

void Settler::Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own) {
    const QString work = QDir(home).filePath(name);
    const int workFd = own.work.get();
    {
        QString belongsTo;
        QByteArray job;
        if (ReadBelongs(workFd, &belongsTo, &job)) return Belonging(work, name, workFd, belongsTo, job);
    }
    if (!ExistsAt(workFd, kPlan)) return Unplanned(work, Native(name), homeFd, workFd);
    Settling s{*this, work, name, kind, homeFd, workFd};
    if (!s.Judge() || !s.ReachFolders()) return;
    if (s.loose) return s.RemoveLeft();
    if (s.AllAtHand() && s.HoldTargets() && s.ChooseWay() && s.Forward() && s.PutBack()) s.Close();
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

QString JudgeFoundPlan(const QString& home, const SwapKind& kind, const QString& name, const QString& startFolder) {
    const QString real = RealFolder(home);
    const Fd homeFd = OpenReal(real);
    const Fd work = homeFd.ok() ? OpenDirAt(homeFd.get(), Native(name)) : Fd();
    if (!work.ok()) return QStringLiteral("het plan kan niet worden gelezen");
    SwapPlan plan;
    QString movedFrom;
    return ReadPlan(work.get(), real, !startFolder.isEmpty() && RealFolder(startFolder) == real, kind, name, &plan, &movedFrom);
}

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

QString KeptFolder::Write(const QString& name, const std::function<QString(int fd)>& write, QString* path) const {
    const QByteArray leaf = Native(name), fresh = '.' + leaf + ".nieuw";
    ::unlinkat(fd_, fresh.constData(), 0);
    Fd fd(::openat(fd_, fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.ok()) return QStringLiteral("%1 kon niet worden gemaakt: %2").arg(detail::Shown(QDir(shown_).filePath(name)), Cause(errno));
    QString why = write(fd.get());
    if (why.isEmpty() && ::fsync(fd.get()) != 0) why = Cause(errno);
    // Under its name only when whole; never over a file raced in there.
    if (why.isEmpty() && ::renameat2(fd_, fresh.constData(), fd_, leaf.constData(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::faccessat(fd_, leaf.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0 ||
         ::renameat(fd_, fresh.constData(), fd_, leaf.constData()) != 0))
        why = QStringLiteral("%1 kon niet worden geschreven: %2").arg(detail::Shown(QDir(shown_).filePath(name)), Cause(errno));
    if (!why.isEmpty()) {
        ::unlinkat(fd_, fresh.constData(), 0);
        return why;
    }
    ::fsync(fd_);
    *path = QDir(shown_).filePath(name);
    return {};
}

namespace {

// The start folder's new folder for the archive of what a giving up keeps,
// made and opened below the start folder's descriptor: a name taken gets a
// number; a link or anything else put in its place is refused.
QString MakeKeptFolder(const QString& startFolder, const QString& base, Fd* start, Fd* made, QByteArray* name, QString* shown) {
    const QString real = RealFolder(startFolder);
    *start = OpenReal(real);
    if (!start->ok()) return QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(real), Cause(errno));
    for (int i = 1; i < 1000; ++i) {
        const QString n = i == 1 ? base : QStringLiteral("%1 (%2)").arg(base).arg(i);
        *name = Native(n);
        *shown = QDir(real).filePath(n);
        if (::mkdirat(start->get(), name->constData(), 0777) != 0) {
            if (errno == EEXIST) continue;
            return QStringLiteral("map %1 kon niet worden gemaakt (%2)").arg(Shown(*shown), Cause(errno));
        }
        *made = OpenDirAt(start->get(), *name);
        if (!made->ok() || !IsStill(start->get(), *name, made->get()) || !IsEmptyDir(made->get()))
            return QStringLiteral("map %1 is direct na het maken vervangen door iets anders").arg(Shown(*shown));
        ::fsync(start->get());
        return {};
    }
    return QStringLiteral("er is geen vrije naam voor een map %1 in %2").arg(base, Shown(real));
}

// Packs the kept files through `pack` into a new folder of the start
// folder; *archive and *said as the packer set them. "" or why not.
QString PackKept(std::vector<Keeping>& keeping, const QString& startFolder, const KeptPacker& pack, QString* archive,
                 QStringList* said) {
    if (keeping.empty()) return {};
    std::vector<KeptFile> files;
    for (Keeping& k : keeping) {
        k.file.fd = k.fd.get();
        files.push_back(k.file);
    }
    Fd start, made;
    QByteArray name;
    QString shown;
    QString why = MakeKeptFolder(startFolder, pack.folder, &start, &made, &name, &shown);
    QStringList words;
    if (why.isEmpty()) why = pack.pack(files, KeptFolder(made.get(), Shown(shown)), archive, &words);
    if (!why.isEmpty()) {
        // What was made of it goes again, below the descriptors.
        if (made.ok() && IsStill(start.get(), name, made.get()) && EmptyBelow(made.get()))
            ::unlinkat(start.get(), name.constData(), AT_REMOVEDIR);
        archive->clear();
        return QStringLiteral("Het werk kon niet worden opgegeven: de bewaarde bestanden konden niet worden ingepakt "
                              "(%1). Er is niets veranderd.")
            .arg(why);
    }
    *said << words;
    return {};
}

// Lets a packed file go, below its folder's descriptor, while its name is
// still the file packed.
void LetGo(const Keeping& k) {
    if (k.parent.ok() && k.fd.ok() && IsStill(k.parent.get(), k.leaf, k.fd.get())) ::unlinkat(k.parent.get(), k.leaf.constData(), 0);
}

}  // namespace

namespace {

// The giving up of one job, in the stages GiveUpSwap runs in order; each
// that fails leaves `out` saying why, with nothing changed by it.
struct GivingUp {
    GivingUp(const QString& startFolder, const KeptPacker& pack) : startFolder(startFolder), pack(pack) {}
    const QString& startFolder;
    const KeptPacker& pack;
    SwapGivingUp out;
    HeldWork h;
    QString path;  // the work folder, real
    SwapPlan plan;
    bool givenUpBefore = false;
    std::vector<Keeping> keeping;  // the kept files that cannot go back, open
    QByteArray forget;             // folders there without the job's work folder

    int WorkFd() const { return h.w.work.get(); }
    bool Fail(const QString& why) {
        out.why = why;
        return false;
    }

    bool Take(const QString& work, const std::vector<const SwapKind*>& kinds) {
        if (const QString why = TakeForGivingUp(work, kinds, startFolder, &h); !why.isEmpty())
            return Fail(QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why));
        path = QDir(h.folder).filePath(h.name);
        return true;
    }

    // Whether a plan of ours carries the work out here (else it is an
    // orphan, or a plan refused).
    bool HasPlan() {
        QString movedFrom, belongsTo;
        QByteArray job;
        if (ReadBelongs(WorkFd(), &belongsTo, &job) || !ExistsAt(WorkFd(), kPlan)) return false;
        const bool own = !startFolder.isEmpty() && RealFolder(startFolder) == h.folder;
        return ReadPlan(WorkFd(), h.folder, own, *h.kind, h.name, &plan, &movedFrom).isEmpty();
    }

    // Work without a plan of ours: what it kept of the files it replaced is
    // packed, then it goes.
    bool PackAndRemove() {
        QString why;
        if (!KeptFiles(path, h.folderFd.get(), WorkFd(), *h.kind, &keeping, &why))
            return Fail(QStringLiteral("Het werk kon niet worden opgegeven: %1. Er is niets veranderd.").arg(why));
        if (!Pack()) return false;
        keeping.clear();
        if (!RemoveWork(h.folderFd.get(), Native(h.name), WorkFd())) {
            const int cause = errno;
            // What it kept is packed by now; what is left of the folder is
            // met again by the next start, which asks about it again.
            why = QStringLiteral("Map %1 kon niet helemaal worden verwijderd (%2).").arg(Shown(path), Cause(cause));
            if (!out.archive.isEmpty())
                why += u' ' + QStringLiteral("De bestanden die het bewaarde, staan al in %1.").arg(Shown(out.archive));
            return Fail(why + u' ' +
                        QStringLiteral("Start het programma opnieuw: de start ruimt op wat er over is, of vraagt er opnieuw "
                                       "naar."));
        }
        out.ok = true;
        out.said.prepend(QStringLiteral("Het afgebroken werk in %1 is opgegeven en verwijderd.").arg(Shown(path)));
        return true;
    }

    // The kept files of the steps that cannot go back now, opened below
    // their work folders; the folders there without the job's work folder
    // noted.
    bool OpenWhatCannotGoBack() {
        QByteArray mark;
        givenUpBefore = ReadSmall(WorkFd(), kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
        Kept kept;
        Swapper swapper{*h.kind, plan, Native(h.name), {}, {}, &kept};
        if (givenUpBefore) swapper.left = ReadPutBackFolders(WorkFd(), plan.folders.size());
        for (qsizetype i = 0; i < plan.folders.size(); ++i) {
            Fd fd = OpenPlanFolder(plan.folders, i, h.folderFd.get());
            Fd w = !fd.ok() ? Fd() : i == 0 ? Fd(::dup(WorkFd())) : OpenDirAt(fd.get(), Native(h.name));
            if (fd.ok() && !w.ok() && !swapper.Left(int(i))) forget += QByteArray::number(i) + '\n';
            if (!w.ok()) fd.Reset();
            swapper.folders.push_back(std::move(fd));
            swapper.works.push_back(std::move(w));
        }
        QString unheld;
        std::vector<SwapJob::Held> held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) return Fail(QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(unheld));
        for (size_t n = 0; n < plan.steps.size() && plan.swapping; ++n) {
            const SwapPlan::Step& s = plan.steps[n];
            if (!swapper.folders[s.folder].ok() || s.kept.isEmpty() || swapper.Left(s.folder)) continue;
            const Look look = swapper.LookAt(n);
            if (look.GoesBack() || look.unreachable) continue;
            Keeping k;
            QByteArray leaf;
            if (!OpenKept(swapper.InWork(s.folder, s.kept, &leaf), leaf, &k)) continue;
            k.file.place = s.part.mid(1);
            k.file.folder = Shown(plan.folders[s.folder]);
            k.file.kept = Shown(swapper.WorkPath(s.folder) + u'/' + s.kept);
            keeping.push_back(std::move(k));
        }
        return true;
    }

    bool Pack() {
        const QString why = PackKept(keeping, startFolder, pack, &out.archive, &out.said);
        return why.isEmpty() || Fail(why);
    }

    // The decision, with the job: given up (and the folders it lets go of);
    // then the packed files go.
    bool Record() {
        if (const QString why = WriteAt(WorkFd(), kGivenUp, GivenUpBytes(plan.job)); !why.isEmpty())
            return Fail(QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(why));
        if (givenUpBefore && !forget.isEmpty()) {
            // Given up again where a folder is back without its work folder:
            // it is not the folder the job left (another disk, an empty mount
            // point); the job forgets it and leaves it as it is.
            QByteArray left;
            ReadSmall(WorkFd(), kPutBackFolders, &left);
            WriteAt(WorkFd(), kPutBackFolders, left + forget);
        }
        if (plan.swapping) WriteAt(WorkFd(), kBack, {});
        for (const Keeping& k : keeping) LetGo(k);
        keeping.clear();
        return true;
    }

    // Puts back what can go back now (the settling of a job given up), and
    // says what became of it.
    void PutBackAndSay() {
        h.hold.reset();
        const SwapSettling settled = SettleSwaps(h.folder, {h.kind}, startFolder);
        const bool allBack = out.said.isEmpty();  // nothing packed
        QString away;
        for (const SwapSettling::Waiting& w : settled.waiting) {
            if (w.folder != Shown(path)) continue;
            if (w.givenUp) {
                away = w.folders.join(QStringLiteral(", "));
            } else {
                // It could not put back every file: it waits, saying which.
                out.said << w.why << w.files;
            }
        }
        const bool everyFile = allBack && out.said.isEmpty();
        QString words = away.isEmpty() ? QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden zijn teruggezet "
                                                        "zoals ze waren")
                                       : QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden die bereikbaar "
                                                        "zijn, zijn teruggezet zoals ze waren");
        words += everyFile ? QStringLiteral(".") : QStringLiteral(", behalve de bestanden die hieronder worden genoemd.");
        if (!away.isEmpty()) words += u' ' + QStringLiteral("%1 wordt teruggezet zodra die map er weer is.").arg(away);
        out.said.prepend(words);
        out.ok = true;
    }
};

}  // namespace

SwapGivingUp GiveUpSwap(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        const KeptPacker& pack) {
    GivingUp g{startFolder, pack};
    if (!g.Take(work, kinds)) return g.out;
    if (!g.HasPlan()) {
        g.PackAndRemove();
        return g.out;
    }
    // A plan: the files that cannot go back now are packed first and let
    // go; then the job, recorded as given up, is put back where it can be.
    if (g.OpenWhatCannotGoBack() && g.Pack() && g.Record()) g.PutBackAndSay();
    return g.out;
}

}  // namespace fs
