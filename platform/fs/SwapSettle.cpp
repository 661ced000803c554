// The settling of a folder's work folders (SettleSwaps, Swap.h), as the
// start runs it: each work folder of a kind the folder holds that no running
// job holds is judged by what it holds. A work folder with a plan is its
// job's home: the plan, judged whole, is carried out or put back once every
// folder it names is reached and every step's evidence allows it
// (Settling, in its stages), else it waits, named, with the way to give it
// up. A work folder that names another home waits for that home's
// settling; one without a plan only goes. What a job done leaves goes with
// its work folders, or is set aside (SetAside.h).

#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/SetAside.h"
#include "platform/fs/SettlingBegins.h"
#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/SwapSteps.h"
#include "platform/fs/SwapWork.h"

namespace fs {

using namespace detail;

namespace {

struct Settler {
    const QString home;      // real
    const QString startFolder;
    SwapSettling* result;

    SwapSettling::Waiting& Wait(const QString& work, const QString& belongs, const QString& why, bool canGiveUp = false) {
        SwapSettling::Waiting w;
        w.folder = work;
        w.home = belongs;
        w.why = why;
        w.canGiveUp = canGiveUp;
        w.folders << home;
        result->waiting.push_back(w);
        return result->waiting.back();
    }

    // A work folder whose hoort-bij names another home: that job's own
    // settling takes it; meanwhile the folder may hold old and new files.
    void Belonging(const QString& work, const QString& name, int homeFd, int workFd, const QString& belongsTo, const QByteArray& job);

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

void Settler::Belonging(const QString& work, const QString& name, int homeFd, int workFd, const QString& belongsTo,
                        const QByteArray& job) {
    const QString shownHome = Shown(belongsTo);
    const JobState state = StateOfJob(belongsTo, name, job);
    const auto remove = [&] {
        if (RemoveWork(homeFd, Native(name), workFd)) ++result->removed;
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

    // What the settling did (forward, or back) is in place, but a disk did
    // not confirm it (the sync of its folder, or of `klaar`, failed): nothing
    // is taken as done, and the plan waits for that alone; the next settling
    // judges each step again as it finds it on the disk, and syncs again.
    bool Unconfirmed(const SyncFailure& failure) {
        const QString what =
            goBack ? QStringLiteral("De bestanden van het afgebroken terugzetten of uitpakken (werkmap %1) zijn teruggezet "
                                    "zoals ze waren, maar de schijf van map %2 heeft nog niet bevestigd dat ze daar staan (%3).")
                   : QStringLiteral("Het afgebroken terugzetten of uitpakken (werkmap %1) is afgemaakt, maar de schijf van "
                                    "map %2 heeft nog niet bevestigd dat de nieuwe bestanden daar staan (%3).");
        SwapSettling::Waiting& w =
            WaitAll(what.arg(Shown(work), Shown(failure.folder), failure.cause) + u' ' +
                        QStringLiteral("Bij de volgende start wordt dat opnieuw nagegaan."),
                    !givenUp);
        w.unconfirmed = failure;
        return false;
    }
    // A mark of the way the job goes, which the home's work folder could
    // not take: the plan waits as it is.
    bool Unmarked(const QString& cause) {
        WaitAll(QStringLiteral("Het afgebroken terugzetten of uitpakken (werkmap %1) wacht: op de schijf van map %2 kon niet "
                               "worden geschreven (%3). Bij de volgende start wordt het opnieuw geprobeerd.")
                    .arg(Shown(work), Shown(settler.home), cause),
                !givenUp);
        return false;
    }

    // The plan, judged (one refused waits until it is given up), and the
    // marks beside it.
    bool Judge() {
        if (const QString why = ReadPlan(workFd, settler.home, settler.home == settler.startFolder, kind, name, &plan, &movedFrom);
            !why.isEmpty()) {
            settler.Refused(work, why);
            return false;
        }
        done = ExistsAt(workFd, kDone) && Confirmed();
        back = ExistsAt(workFd, kBack);
        QByteArray mark;
        givenUp = ReadSmall(workFd, kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
        for (const QString& f : plan.folders) allFolders << f;
        if (givenUp) swapper.left = ReadPutBackFolders(workFd, plan.folders.size());
        loose = done || !plan.swapping;
        return true;
    }

    // `klaar` is trusted only where the disk of the home's work folder
    // confirms it holds it (the folder synced now): a mark renamed in whose
    // sync failed may be in the system's memory alone, and a job taken as
    // done on it would have its work folders removed while the disk still
    // holds the plan without it. Unconfirmed, the job is judged as one not
    // done: the settling carries it on from what it finds, and marks it
    // again.
    bool Confirmed() const { return ::fsync(workFd) == 0; }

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
        if (i == 0) {
            if (::faccessat(homeFd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
                NotHere(i, QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno)));
                return true;
            }
            swapper.folders.push_back(Fd(::dup(homeFd.get())));
            swapper.works.push_back(Fd(::dup(workFd)));
            return true;
        }
        Reached r = ReachWork(folder, name, Owner());
        switch (r.state) {
        case Reached::Away:
            NotHere(i, r.cause == ETIMEDOUT ? QStringLiteral("map %1 antwoordt niet").arg(Shown(folder))
                                            : QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(r.cause)));
            return true;
        case Reached::Busy:
            WaitAll(QStringLiteral("Het werk in %1 wacht: map %2 is in gebruik door een ander programma.")
                        .arg(Shown(work), Shown(QDir(folder).filePath(name))));
            return false;
        case Reached::Without:
            // Before the job moved anything, a work folder not there is gone
            // with the rest of it. Once it is done, only where the folder is
            // seen as the one the job wrote: an empty folder may be the mount
            // point of a disk not mounted yet, whose work folder is still to
            // go; and another job's work folder may stand where the job's own
            // is not seen. Else the job may have moved files there: it waits.
            if (!plan.swapping || (done && !r.other && SeenWithout(r))) break;
            if (!done && !swapper.Left(int(i))) foreign << Shown(folder);
            NotHere(i, QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de juiste schijf aangekoppeld?)")
                           .arg(Shown(folder), name));
            return true;
        case Reached::Ours:
            break;
        }
        swapper.folders.push_back(Fd(::dup(r.folder.get())));
        swapper.works.push_back(r.w.IsOpen() ? Fd(::dup(r.w.Descriptor())) : Fd());
        others.push_back(std::move(r.w));
        return true;
    }

    // Whose a work folder in another folder of the plan must be.
    Whose Owner() const {
        return {settler.home, movedFrom, plan.job, plan.Earlier() && plan.format != SwapPlan::Format::Identities, &kind};
    }

    // A folder there without the job's work folder, and not empty (but for
    // what a removal left of the work folder): the folder the job wrote.
    static bool SeenWithout(const Reached& r) {
        QList<QByteArray> names;
        if (!NamesIn(r.folder.get(), &names)) return false;
        return names.size() > (r.w.IsOpen() ? 1 : 0);
    }

    // A folder of the plan whose work folder is not at hand. One the job
    // given up has put back for good, or forgotten, is no longer waited for.
    void NotHere(qsizetype i, const QString& why) {
        swapper.folders.push_back(Fd());
        swapper.works.push_back(Fd());
        if (swapper.Left(int(i))) return;
        away << plan.folders[i];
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
                // not one the job has let go), or its disk does not confirm
                // that it holds the folder without it: an earlier removal
                // whose sync failed may be gone from the system's memory
                // alone, and after a power cut the work folder would be back
                // without the plan that names it.
                if (swapper.folders[i].ok() ? ::fsync(swapper.folders[i].get()) != 0 : !swapper.Left(int(i))) all = false;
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
    QStringList PutBackNow() const {
        QStringList now;
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (swapper.folders[i].ok() && !swapper.Left(int(i))) now << Shown(plan.folders[i]);
        return now;
    }

    QString PutBackWords() const {
        const QStringList now = PutBackNow();
        if (!givenUp)
            return QStringLiteral("Het afgebroken terugzetten of uitpakken (werkmap %1) is teruggedraaid: de bestanden "
                                  "in %2 zijn weer zoals ze waren voordat het begon.")
                .arg(Shown(work), now.join(QStringLiteral(", ")));
        // Folders are back only where the job given up waited for them: the
        // folders it put back for good are recorded once it does.
        if (!ExistsAt(workFd, kPutBackFolders))
            return QStringLiteral("Het afgebroken terugzetten of uitpakken dat was opgegeven (werkmap %1), is teruggedraaid: "
                                  "de bestanden in %2 zijn weer zoals ze waren voordat het begon.")
                .arg(Shown(work), now.join(QStringLiteral(", ")));
        if (now.size() == 1)
            return QStringLiteral("Map %1 is er weer: het afgebroken terugzetten of uitpakken dat was opgegeven, is daar "
                                  "teruggedraaid. De bestanden in %1 zijn weer zoals ze waren voordat het begon.")
                .arg(now.front());
        return QStringLiteral("De mappen %1 zijn er weer: het afgebroken terugzetten of uitpakken dat was opgegeven, is daar "
                              "teruggedraaid. De bestanden in die mappen zijn weer zoals ze waren voordat het begon.")
            .arg(now.join(QStringLiteral(", ")));
    }

    // Settled before, or nothing moved yet: what is left of the job goes. A
    // job done whose work folder in a folder away is not seen gone keeps its
    // plan for the settling that sees it.
    void RemoveLeft() {
        if (done && away.isEmpty()) ++(back ? settler.result->undone : settler.result->finished);
        if (done && !away.isEmpty()) settler.result->lingering << work;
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
        if (goBack && !back)
            if (const QString why = WriteAt(workFd, kBack, {}); !why.isEmpty()) return Unmarked(why);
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
                                   "worden afgemaakt of teruggedraaid: %2 veranderd nadat het werk werd afgebroken "
                                   "(bijvoorbeeld door een ander werkstation), of het is niet meer na te gaan.")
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
        if (failed.isEmpty()) return true;
        // Plans of the builds before keep no evidence that a target is
        // unchanged since: they are never put back.
        if (plan.Earlier()) {
            WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: een bestand kon "
                                   "niet worden vervangen (%2).")
                        .arg(Shown(work), failed),
                    true);
            return false;
        }
        if (const QString why = WriteAt(workFd, kBack, {}); !why.isEmpty()) return Unmarked(why);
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
        return true;
    }

    // The moves (forward, or back) on the disks of the folders at hand: each
    // disk confirms them, or the plan waits.
    bool Sync() {
        const SyncFailure failure = swapper.Sync();
        return !failure || Unconfirmed(failure);
    }

    // A job given up waits for the folders that are away.
    bool NothingAway() { return !goBack || away.isEmpty() || WaitForAway(); }

    // Given up: put back where it could be, for good (recorded: a job may
    // write those folders now); the rest when its folder is back.
    bool WaitForAway() {
        QByteArray folders;
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (swapper.Left(int(i)) || (swapper.folders[i].ok() && swapper.works[i].ok()))
                folders += QByteArray::number(i) + '\n';
        if (const QString why = WriteAt(workFd, kPutBackFolders, folders); !why.isEmpty()) return Unmarked(why);
        QString why = QStringLiteral("Het afgebroken vervangen van bestanden volgens het plan in %1 is opgegeven; %2.")
                          .arg(Shown(work), PutBackWhenBack(away, false));
        // A folder there without the job's work folder may be another disk
        // or folder at that path: giving up again leaves it as it is and
        // forgets it.
        if (foreign.size() == 1)
            why += u' ' + QStringLiteral("Map %1 is er wel, maar zonder de werkmap %2 van dit werk: is het een andere schijf "
                                         "of map? Opgeven laat die map zoals hij is, en het werk wacht er dan niet meer op.")
                              .arg(foreign.front(), name);
        else if (!foreign.isEmpty())
            why += u' ' + QStringLiteral("De mappen %1 zijn er wel, maar zonder de werkmap %2 van dit werk: zijn het andere "
                                         "schijven of mappen? Opgeven laat die mappen zoals ze zijn, en het werk wacht er dan "
                                         "niet meer op.")
                              .arg(foreign.join(QStringLiteral(", ")), name);
        SwapSettling::Waiting& w = settler.Wait(work, settler.home, why, !foreign.isEmpty());
        w.givenUp = true;
        w.folders = away;
        return false;
    }

    // Settled: every file read is let go (after the holds: see Kept) before
    // any is removed, as a disk through FUSE keeps a removed file that is
    // open, and its folder with it; then `klaar`, and the work folders go.
    // The job is done only once `klaar` is confirmed by its disk: then it is
    // counted and said, and its work folders go.
    void Close() {
        held.clear();
        kept.fds.clear();
        if (const QString why = WriteAt(workFd, kDone, {}, IfUnconfirmed::Goes); !why.isEmpty()) {
            Unconfirmed({settler.home, why});
            return;
        }
        if (goBack) {
            ++settler.result->undone;
            settler.result->putBack << PutBackWords();
        } else {
            ++settler.result->finished;
            settler.result->carriedOut.push_back({work, allFolders});
        }
        RemoveAll();
    }
};

void Settler::Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own) {
    const QString work = QDir(home).filePath(name);
    const int workFd = own.Descriptor();
    {
        QString belongsTo;
        QByteArray job;
        if (ReadBelongs(workFd, &belongsTo, &job)) return Belonging(work, name, homeFd.get(), workFd, belongsTo, job);
    }
    if (!ExistsAt(workFd, kPlan)) return Unplanned(work, Native(name), homeFd, workFd);
    Settling s{*this, work, name, kind, homeFd, workFd};
    if (!s.Judge() || !s.ReachFolders()) return;
    if (s.loose) return s.RemoveLeft();
    if (s.AllAtHand() && s.HoldTargets() && s.ChooseWay() && s.Forward() && s.PutBack() && s.Sync() && s.NothingAway()) s.Close();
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
    // A folder whose disk does not answer is as one that is away: nothing
    // of it is looked at.
    QString home;
    const Fd homeFd = ReachHome(folder, &home);
    if (!homeFd.ok()) return result;
    const bool own = !startFolder.isEmpty() && RealFolder(startFolder) == home;
    Settler settler{home, startFolder.isEmpty() ? QString() : RealFolder(startFolder), &result};
    const QStringList names = QDir(home).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        for (const SwapKind* kind : kinds) {
            if (!kind->Recognises(name)) continue;
            struct stat st {};
            if (!StatAt(homeFd.get(), Native(name), &st) || !S_ISDIR(st.st_mode)) break;
            const QString path = QDir(home).filePath(name);
            Work w;
            const int taken = TakeHomeWork(homeFd.get(), name, own, &w);
            if (taken == ENOENT) break;
            if (taken == EWOULDBLOCK) {
                // A running job's (or, on a share, one that may run): a work
                // folder of another start folder's job in a folder of the
                // loft says that the loft may be half swapped.
                QString belongsTo;
                QByteArray job;
                if (ReadBelongs(w.Descriptor(), &belongsTo, &job) && belongsTo != settler.startFolder &&
                    StateOfJob(belongsTo, name, job) != JobState::Preparing)
                    settler.Wait(path, belongsTo,
                                 QStringLiteral("In map %1 wordt nu teruggezet of uitgepakt vanuit startmap %2, of dat werk "
                                                "is daar afgebroken en nog niet afgemaakt: de bestanden in %3 kunnen deels "
                                                "oud en deels nieuw zijn.")
                                     .arg(Shown(path), Shown(belongsTo), Shown(home)));
                break;
            }
            // Only a work folder of the program's: a user's folder that bears
            // such a name stays, whatever it holds.
            if (IsSwapWork(w.Descriptor(), *kind)) {
                SettlingBegins();
                settler.Settle(name, *kind, homeFd, w);
            }
            break;
        }
    return result;
}

}  // namespace fs
