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

// What the judging of a plan found beside it (Settling::Judge): the marks
// of the way its job went, read by every stage after it.
struct Marks {
    bool done = false;     // `klaar`, confirmed by its disk
    bool back = false;     // `terug`: the job goes back
    bool givenUp = false;  // `opgegeven`: the job was given up
};

// What reaching the folders of a plan (Settling::ReachFolders) found of
// those whose work folder is not at hand: the plan waits for them
// (AllAtHand), a job given up puts them back once they are there
// (WaitForAway), a job settled keeps its plan for them (RemoveLeft).
struct Away {
    QStringList folders;  // of the plan
    QStringList foreign;  // of those, the ones there without the job's work folder, as shown
    QString why;          // why the first of them is not at hand
};

// The way the job goes, as choosing it (Settling::ChooseWay), going forward
// (Forward) and putting back (PutBack) found it; the words and Close read it.
struct Way {
    bool back = false;
    QStringList turned;     // what turned the job back: "<file> (<why>)"
    QStringList untouched;  // of a job given up: files left as they are, their old file no longer kept
};

// The job in words, as its kind names it (the settling may run a moment
// after the job itself, in the same program).
QString JobInWords(const SwapKind& kind) {
    return kind.options().what.isEmpty() ? QStringLiteral("terugzetten of uitpakken") : kind.options().what;
}

// What turned a job back, to follow the words that say it went back.
QString TurnedWords(const QStringList& turned) {
    if (turned.isEmpty()) return {};
    return u' ' + QStringLiteral("Het kon niet worden afgemaakt door %1.").arg(turned.join(QStringLiteral(", ")));
}

// The end of a sentence that says the files are as they were: the files of
// a job given up that were left as they are excepted.
QString ExceptUntouched(const QStringList& untouched) {
    if (untouched.isEmpty()) return QStringLiteral(".");
    return untouched.size() == 1
               ? QStringLiteral(", behalve %1: het oude bestand dat het werk daarvan bewaarde, is er niet meer, en het "
                                "staat zoals het stond.")
                     .arg(untouched.front())
               : QStringLiteral(", behalve %1: de oude bestanden die het werk daarvan bewaarde, zijn er niet meer, en ze "
                                "staan zoals ze stonden.")
                     .arg(untouched.join(QStringLiteral(", ")));
}

// The settling of the plan in a home's work folder, in the stages
// Settler::Settle runs in order. What a stage finds for the stages after it
// is its own result (Marks, Away, Way), handed on by name; the plan, the
// folders reached (in the swapper) and the holds are what they all work on.
// A stage that ends the settling (the plan waits, is refused, or is
// settled) returns false.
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
    Marks marks;  // Judge's
    QStringList allFolders;
    Kept kept;
    Swapper swapper{kind, plan, nameBytes, {}, {}, &kept};
    std::vector<Work> others;
    std::vector<SwapJob::Held> held;
    bool holding = false;

    // Waits, with every folder of the plan possibly half swapped.
    SwapSettling::Waiting& WaitAll(const QString& why, bool canGiveUp = false) {
        SwapSettling::Waiting& w = settler.Wait(work, settler.home, why, canGiveUp);
        w.folders = allFolders;
        return w;
    }

    // What the settling did (forward, or back) is in place, but a disk did
    // not confirm it (the sync of its folder, or of `klaar`, failed): nothing
    // is taken as done, and the plan waits for that alone; the next settling
    // (asked again now, or the next start) judges each step again as it
    // finds it on the disk, and syncs again. Said of this job (it may have
    // run a moment ago), and promising no moment.
    bool Unconfirmed(const SyncFailure& failure, const Way& way) {
        const QString what = QStringLiteral("het %1 (werkmap %2)").arg(JobInWords(kind), Shown(work));
        const QString words = SaidUnconfirmed(what, failure, way.back, {}) + (way.back ? TurnedWords(way.turned) : QString()) +
                              u' ' + QStringLiteral("Het werk wacht tot die schijf dat bevestigt.");
        SwapSettling::Waiting& w = WaitAll(words, !marks.givenUp);
        w.unconfirmed = failure;
        return false;
    }
    // A mark of the way the job goes, which the home's work folder could
    // not take: the plan waits as it is, until that disk can be written.
    bool Unmarked(const QString& cause) {
        WaitAll(QStringLiteral("Het %1 (werkmap %2) wacht: %3. Het werk wacht tot op die schijf weer kan worden geschreven.")
                    .arg(JobInWords(kind), Shown(work), SaidUnwritten({settler.home, cause})),
                !marks.givenUp);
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
        // `klaar` unconfirmed by its disk: the job is judged as one not
        // done; the settling carries it on from what it finds, and marks it
        // again.
        marks.done = DoneOnDisk(workFd);
        marks.back = ExistsAt(workFd, kBack);
        QByteArray mark;
        marks.givenUp = ReadSmall(workFd, kGivenUp, &mark) && mark == GivenUpBytes(plan.job);
        for (const QString& f : plan.folders) allFolders << f;
        if (marks.givenUp) swapper.left = ReadPutBackFolders(workFd, plan.folders.size());
        return true;
    }

    // Settled (klaar), or nothing moved yet: what is left of it only goes.
    bool Loose() const { return marks.done || !plan.swapping; }

    // Every folder of the plan must be there with this job's work folder,
    // held here; else the plan waits (but for a job given up: it goes back
    // where it can). Once the job is settled (klaar) or before it moved
    // anything, a work folder not there is no matter.
    bool ReachFolders(Away* away) {
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (!ReachFolder(i, away)) return false;
        return true;
    }

    bool ReachFolder(qsizetype i, Away* away) {
        const QString folder = plan.folders[i];
        if (i == 0) {
            if (::faccessat(homeFd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
                NotHere(i, QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno)), away);
                return true;
            }
            swapper.folders.push_back(Fd(::dup(homeFd.get())));
            swapper.works.push_back(Fd(::dup(workFd)));
            return true;
        }
        Reached r = ReachWork(folder, name, Owner());
        switch (r.state) {
        case Reached::Away:
            NotHere(i,
                    r.cause == ETIMEDOUT ? QStringLiteral("map %1 antwoordt niet").arg(Shown(folder))
                                         : QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(r.cause)),
                    away);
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
            if (!plan.swapping || (marks.done && !r.other && SeenWithout(r))) break;
            if (!marks.done && !swapper.Left(int(i))) away->foreign << Shown(folder);
            NotHere(i,
                    QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de juiste schijf aangekoppeld?)")
                        .arg(Shown(folder), name),
                    away);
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
    void NotHere(qsizetype i, const QString& why, Away* away) {
        swapper.folders.push_back(Fd());
        swapper.works.push_back(Fd());
        if (swapper.Left(int(i))) return;
        away->folders << plan.folders[i];
        if (away->why.isEmpty()) away->why = why;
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

    QString PutBackWords(const Way& way) const {
        const QStringList now = PutBackNow();
        if (!marks.givenUp)
            return QStringLiteral("Het afgebroken terugzetten of uitpakken (werkmap %1) is teruggedraaid: de bestanden "
                                  "in %2 zijn weer zoals ze waren voordat het begon.")
                       .arg(Shown(work), now.join(QStringLiteral(", "))) +
                   TurnedWords(way.turned);
        // Folders are back only where the job given up waited for them: the
        // folders it put back for good are recorded once it does.
        if (!ExistsAt(workFd, kPutBackFolders))
            return QStringLiteral("Het afgebroken terugzetten of uitpakken dat was opgegeven (werkmap %1), is teruggedraaid: "
                                  "de bestanden in %2 zijn weer zoals ze waren voordat het begon")
                       .arg(Shown(work), now.join(QStringLiteral(", "))) +
                   ExceptUntouched(way.untouched);
        if (now.size() == 1)
            return QStringLiteral("Map %1 is er weer: het afgebroken terugzetten of uitpakken dat was opgegeven, is daar "
                                  "teruggedraaid. De bestanden in %1 zijn weer zoals ze waren voordat het begon")
                       .arg(now.front()) +
                   ExceptUntouched(way.untouched);
        return QStringLiteral("De mappen %1 zijn er weer: het afgebroken terugzetten of uitpakken dat was opgegeven, is daar "
                              "teruggedraaid. De bestanden in die mappen zijn weer zoals ze waren voordat het begon")
                   .arg(now.join(QStringLiteral(", "))) +
               ExceptUntouched(way.untouched);
    }

    // Settled before, or nothing moved yet: what is left of the job goes. A
    // job done whose work folder in a folder away is not seen gone keeps its
    // plan for the settling that sees it.
    void RemoveLeft(const Away& away) {
        const bool done = marks.done, here = away.folders.isEmpty();
        if (done && here) ++(marks.back ? settler.result->undone : settler.result->finished);
        if (done && !here) settler.result->lingering << work;
        if (done && marks.back && here && !marks.givenUp) settler.result->putBack << PutBackWords(Way{});
        kept.fds.clear();
        RemoveAll();
    }

    // A folder away keeps the plan waiting, but for a job given up.
    bool AllAtHand(const Away& away) {
        if (away.folders.isEmpty() || marks.givenUp) return true;
        WaitAll(QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt en kan nu niet worden "
                               "afgemaakt of teruggedraaid: %2.")
                    .arg(Shown(work), away.why),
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
    bool ChooseWay(Way* way) {
        way->back = marks.back || marks.givenUp;
        if (!way->back && !CanGoForward(&way->turned)) {
            if (!CanGoBackOrWait()) return false;
            way->back = true;
        }
        if (way->back && !marks.back)
            if (const QString why = WriteAt(workFd, kBack, {}); !why.isEmpty()) return Unmarked(why);
        return true;
    }

    // Whether every step is done or can be done; each that cannot is noted
    // in *turned, with why.
    bool CanGoForward(QStringList* turned) const {
        for (size_t n = 0; n < plan.steps.size(); ++n) {
            const Look look = swapper.LookAt(n, false);
            if (look.where == Where::InPlace || (look.where == Where::Waiting && look.unchanged)) continue;
            *turned << QStringLiteral("%1 (%2)").arg(Shown(swapper.Target(plan.steps[n])), WhyNotForward(look));
        }
        return turned->isEmpty();
    }

    static QString WhyNotForward(const Look& look) {
        if (look.where == Where::Back) return QStringLiteral("het oude bestand staat er weer");
        if (!look.why.isEmpty()) return look.why;
        return look.where == Where::Waiting ? QStringLiteral("het is veranderd nadat het werk werd afgebroken")
                                            : QStringLiteral("het is niet na te gaan");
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
    bool Forward(Way* way) {
        if (way->back) return true;
        QString failed = swapper.MakeFolders();
        if (!failed.isEmpty()) way->turned << QStringLiteral("een map die het moest maken (%1)").arg(failed);
        for (size_t n = 0; failed.isEmpty() && n < plan.steps.size(); ++n)
            if (swapper.LookAt(n, false).where == Where::Waiting) {
                failed = swapper.CarryOut(n);
                if (!failed.isEmpty())
                    way->turned << QStringLiteral("%1 (%2)").arg(Shown(swapper.Target(plan.steps[n])), failed);
            }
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
        way->back = true;
        return true;
    }

    // Back: every file put back that can be; a job given up waits for the
    // folders that are away.
    bool PutBack(Way* way) {
        if (!way->back) return true;
        const QStringList left = swapper.PutBackAll(marks.givenUp, &way->untouched);
        if (!way->untouched.isEmpty()) settler.result->untouched.push_back({work, way->untouched});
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
    bool Sync(const Way& way) {
        const SyncFailure failure = swapper.Sync();
        return !failure || Unconfirmed(failure, way);
    }

    // A job given up waits for the folders that are away.
    bool NothingAway(const Way& way, const Away& away) { return !way.back || away.folders.isEmpty() || WaitForAway(away); }

    // Given up: put back where it could be, for good (recorded: a job may
    // write those folders now); the rest when its folder is back.
    bool WaitForAway(const Away& away) {
        QByteArray folders;
        for (qsizetype i = 0; i < plan.folders.size(); ++i)
            if (swapper.Left(int(i)) || (swapper.folders[i].ok() && swapper.works[i].ok()))
                folders += QByteArray::number(i) + '\n';
        if (const QString why = WriteAt(workFd, kPutBackFolders, folders); !why.isEmpty()) return Unmarked(why);
        QString why = QStringLiteral("Het afgebroken vervangen van bestanden volgens het plan in %1 is opgegeven; %2.")
                          .arg(Shown(work), PutBackWhenBack(away.folders, false));
        // A folder there without the job's work folder may be another disk
        // or folder at that path: giving up again leaves it as it is and
        // forgets it.
        const QStringList& foreign = away.foreign;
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
        w.folders = away.folders;
        return false;
    }

    // Settled: every file read is let go (after the holds: see Kept) before
    // any is removed, as a disk through FUSE keeps a removed file that is
    // open, and its folder with it; then `klaar`, and the work folders go.
    // The job is done only once `klaar` is confirmed by its disk: then it is
    // counted and said, and its work folders go.
    void Close(const Way& way) {
        held.clear();
        kept.fds.clear();
        if (const QString why = WriteAt(workFd, kDone, {}, IfUnconfirmed::Goes); !why.isEmpty()) {
            Unconfirmed({settler.home, why}, way);
            return;
        }
        if (way.back) {
            ++settler.result->undone;
            settler.result->putBack << PutBackWords(way);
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
    Away away;
    if (!s.Judge() || !s.ReachFolders(&away)) return;
    if (s.Loose()) return s.RemoveLeft(away);
    Way way;
    if (s.AllAtHand(away) && s.HoldTargets() && s.ChooseWay(&way) && s.Forward(&way) && s.PutBack(&way) && s.Sync(way) &&
        s.NothingAway(way, away))
        s.Close(way);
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
