#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>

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

QString WaitSentence(const QString& work, const QString& why) {
    return QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: %2. Het plan blijft staan "
                          "tot een volgende start.")
        .arg(Shown(work), why);
}

struct Settler {
    const QString home;      // real
    const QString startFolder;
    SwapSettling* result;

    void Wait(const QString& work, const QString& belongs, const QString& why) {
        result->waiting.push_back({Shown(work), Shown(belongs), why});
    }

    // A work folder whose hoort-bij names another home: that job's own
    // settling takes it; meanwhile the folder may hold old and new files.
    void Belonging(const QString& work, const QString& name, int workFd, const QString& belongsTo, const QByteArray& job) {
        const QString shownHome = Shown(belongsTo);
        const JobState state = StateOfJob(belongsTo, name, job);
        if (belongsTo == startFolder) {
            if (state != JobState::Missing) return;  // its home's settling says what becomes of it
            // This start folder's job, whose plan is gone: nothing can finish
            // or undo it. Without kept files it holds nothing of the user's.
            if (!KeepsOldFiles(workFd)) {
                Fd folder = OpenReal(home);
                if (folder.ok() && RemoveWork(folder.get(), Native(name), workFd)) ++result->removed;
                return;
            }
            Wait(work, belongsTo,
                 QStringLiteral("Map %1 hoort bij een terugzetten of uitpakken vanuit startmap %2 waarvan het plan "
                                "ontbreekt; het kan niet worden afgemaakt of teruggedraaid. Er is niets aan veranderd. "
                                "In de map old staan de bestanden die het verving: zet ze zelf terug als u die wilt "
                                "houden, en verwijder de map daarna.")
                     .arg(Shown(work), shownHome));
            return;
        }
        if (state == JobState::Preparing || state == JobState::Settled) return;  // nothing here is swapped half
        Wait(work, belongsTo,
             QStringLiteral("In map %1 staat werk van een terugzetten of uitpakken vanuit startmap %2 dat niet is "
                            "afgemaakt: de bestanden in %3 kunnen deels oud en deels nieuw zijn. Het wordt afgemaakt of "
                            "teruggedraaid bij de volgende start van het programma in startmap %2.")
                 .arg(Shown(work), shownHome, Shown(home)));
    }

    void Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own);
};

void Settler::Settle(const QString& name, const SwapKind& kind, const Fd& homeFd, Work& own) {
    const QString work = QDir(home).filePath(name);
    const int workFd = own.work.get();
    const QByteArray nameBytes = Native(name);
    {
        QString belongsTo;
        QByteArray job;
        if (ReadBelongs(workFd, &belongsTo, &job)) return Belonging(work, name, workFd, belongsTo, job);
    }
    QByteArray bytes;
    if (!ExistsAt(workFd, kPlan)) {
        // Nothing was swapped yet, or all is settled. An earlier build's work
        // folder that kept old files or recorded folders elsewhere ("oud",
        // "mappen") without a plan moved nothing; what it keeps is left.
        if (ExistsAt(workFd, kBelongs)) {
            result->notices << QStringLiteral("In map %1 staat werk dat dit programma niet afmaakt of terugdraait: het "
                                              "zegt niet bij welk werk het hoort. Er is niets mee gedaan. Bekijk wat "
                                              "erin staat en verwijder de map daarna.")
                                   .arg(Shown(work));
            return;
        }
        // In a folder other than its home it may be the work folder of an
        // earlier build's plan (which recorded no home in it).
        if (kind.IsEarlierName(name) && (ExistsAt(workFd, "oud") || ExistsAt(workFd, kMappen) ||
                                         (home != startFolder && !IsEmptyDir(workFd)))) {
            result->notices << QStringLiteral("Map %1 is van een eerdere versie van het programma, die er niets mee heeft "
                                              "vervangen (er staat geen plan in). Er is niets mee gedaan. Bekijk wat "
                                              "erin staat en verwijder de map daarna.")
                                   .arg(Shown(work));
            return;
        }
        if (RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
        return;
    }
    SwapPlan plan;
    QByteArray folders;
    const bool hasFolders = ReadSmall(workFd, kMappen, &folders);
    const QString why = ReadSmall(workFd, kPlan, &bytes)
                            ? JudgePlan(bytes, home, kind, name, hasFolders ? &folders : nullptr, &plan)
                            : QStringLiteral("het plan kan niet worden gelezen");
    if (!why.isEmpty()) {
        result->notices << QStringLiteral("In map %1 staat een plan om bestanden te vervangen dat dit programma niet "
                                          "uitvoert: %2. Er is niets mee gedaan, en dat gebeurt ook later niet. Bekijk "
                                          "wat erin staat en verwijder de map daarna.")
                               .arg(Shown(work), why);
        return;
    }
    const bool done = ExistsAt(workFd, kDone), back = ExistsAt(workFd, kBack);
    // Every folder of the plan must be there with this job's work folder,
    // held here; else the plan waits. Once the job is settled (klaar) or
    // before it moved anything, a work folder already gone is no matter.
    Kept kept{bool(kind.options().hold)};
    Swapper swapper{kind, plan, nameBytes, {}, {}, &kept};
    std::vector<Work> others;
    const bool loose = done || !plan.swapping;
    for (qsizetype i = 0; i < plan.folders.size(); ++i) {
        const QString folder = plan.folders[i];
        Fd fd = i == 0 ? Fd(::dup(homeFd.get())) : OpenReal(folder);
        if (!fd.ok() || ::faccessat(fd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) {
            if (loose && errno == ENOENT) {
                swapper.folders.push_back(Fd());
                swapper.works.push_back(Fd());
                continue;
            }
            return Wait(work, home, WaitSentence(work, QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(folder), Cause(errno))));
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
                                                   : ReadBelongs(taken.work.get(), &belongsTo, &job) && belongsTo == home &&
                                                         job == plan.job);
            // Settled, a work folder emptied all but its name is the rest of
            // the job's own removal.
            const bool rest = failure == 0 && !ours && loose && IsEmptyDir(taken.work.get());
            if (failure == EWOULDBLOCK)
                return Wait(work, home, WaitSentence(work, QStringLiteral("map %1 is in gebruik door een ander programma").arg(Shown(QDir(folder).filePath(name)))));
            if (!ours && !loose) {
                // A folder without the job's work folder: another disk mounted
                // there, or one not yet mounted on its mount point.
                return Wait(work, home,
                            WaitSentence(work, QStringLiteral("in map %1 ontbreekt de werkmap %2 van dit werk (is de "
                                                              "juiste schijf aangekoppeld?)")
                                                   .arg(Shown(folder), name)));
            }
            if (ours || rest) {
                w = Fd(::dup(taken.work.get()));
                others.push_back(std::move(taken));
            }
        }
        swapper.folders.push_back(std::move(fd));
        swapper.works.push_back(std::move(w));
    }
    // Removes the work folders: every other first, the home's (with its
    // plan) last; `klaar` is on the disk before.
    const auto removeAll = [&] {
        for (size_t i = plan.folders.size(); i-- > 1;)
            if (swapper.works[i].ok() && swapper.folders[i].ok() && RemoveWork(swapper.folders[i].get(), nameBytes, swapper.works[i].get()))
                ++result->removed;
        if (RemoveWork(homeFd.get(), nameBytes, workFd)) ++result->removed;
    };
    const QString putBack = QStringLiteral("Het vervangen van bestanden volgens het plan in %1 was afgebroken en is "
                                           "teruggedraaid: de bestanden zijn weer zoals ze waren voordat het begon.")
                                .arg(Shown(work));
    if (!plan.swapping || done) {
        if (done) ++(back ? result->undone : result->finished);
        if (done && back) result->putBack << putBack;
        removeAll();
        return;
    }
    std::vector<SwapJob::Held> held;
    {
        QString unheld;
        held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) return Wait(work, home, WaitSentence(work, unheld));
    }
    struct Release {
        std::vector<SwapJob::Held>& held;
        ~Release() { held.clear(); }
    } release{held};
    // What each step allows: to go forward, the new file must wait with its
    // target as the job left it (or be in place); to go back, the file in
    // place must be the job's and its old file's second name the job's (or
    // the step not done). A step that allows neither keeps the plan waiting.
    std::vector<Look> looks;
    QStringList forwardBlocked, neither;
    bool backward = true;  // every step can go back now
    for (size_t n = 0; n < plan.steps.size(); ++n) {
        const Look look = swapper.LookAt(n);
        const QString target = Shown(swapper.Target(plan.steps[n]));
        const bool forward = look.where == Where::InPlace || (look.where == Where::Waiting && look.unchanged);
        const bool back = look.where == Where::Waiting || look.where == Where::Back ||
                          (look.where == Where::InPlace && look.canGoBack);
        if (!forward)
            forwardBlocked << QStringLiteral("%1: %2").arg(
                target, look.why.isEmpty() ? QStringLiteral("het is veranderd nadat het werk werd afgebroken") : look.why);
        if (!back && look.where == Where::InPlace) {
            neither << QStringLiteral("%1: %2").arg(
                target, plan.Earlier() ? QStringLiteral("dat plan van een eerdere versie laat niet zien of het daarna is veranderd")
                                       : QStringLiteral("het bewaarde oude bestand is niet meer dat van dit werk"));
        } else if (!forward && !back && !look.unreachable) {
            neither << forwardBlocked.back();
        }
        backward = backward && back;
        looks.push_back(look);
    }
    // A step whose place cannot be reached now stays as it is while the rest
    // goes back; the plan then keeps it for a later settling.
    const bool forwardOk = forwardBlocked.isEmpty() && !back;
    if (!forwardOk && (!neither.isEmpty() || (plan.Earlier() && !backward))) {
        QStringList oldFolders;
        for (size_t i = 0; i < swapper.works.size(); ++i)
            if (swapper.works[i].ok() && KeepsOldFiles(swapper.works[i].get())) oldFolders << Shown(swapper.WorkPath(int(i)));
        QStringList said = neither;
        for (const QString& f : (back ? QStringList() : forwardBlocked))
            if (!said.contains(f)) said << f;
        return Wait(work, home,
                    QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt en niet "
                                   "teruggedraaid: van deze bestanden kan niet worden vastgesteld of ze al zijn vervangen, "
                                   "of ze zijn daarna veranderd:")
                            .arg(Shown(work)) +
                        u'\r' + said.join(u'\r') + u'\r' +
                        QStringLiteral("Er is niets veranderd; het plan en wat het bewaart blijven staan.") +
                        (oldFolders.isEmpty() ? QString()
                                              : u' ' + QStringLiteral("De bestanden die het verving staan in %1.")
                                                           .arg(oldFolders.join(QStringLiteral(", ")))) +
                        u' ' +
                        QStringLiteral("Kies zelf welke bestanden u houdt en verwijder daarna de map %1.").arg(Shown(work)));
    }
    bool goBack = back || !forwardOk;
    if (goBack && !back) WriteAt(workFd, kBack, {});
    if (!goBack) {
        QString failed = swapper.MakeFolders();
        for (size_t n = 0; failed.isEmpty() && n < plan.steps.size(); ++n)
            if (looks[n].where == Where::Waiting) failed = swapper.CarryOut(n);
        if (!failed.isEmpty()) {
            // Plans of the builds before keep no evidence that a target is
            // unchanged since: they are never put back.
            if (plan.Earlier())
                return Wait(work, home, WaitSentence(work, QStringLiteral("een bestand kon niet worden vervangen (%1)").arg(failed)));
            WriteAt(workFd, kBack, {});
            goBack = true;
        }
    }
    if (goBack) {
        const QStringList left = swapper.PutBackAll();
        if (!left.isEmpty()) {
            Wait(work, home,
                 QStringLiteral("Deze bestanden konden niet worden teruggezet zoals ze waren; ze zijn bewaard met het plan "
                                "in %1:")
                         .arg(Shown(work)) +
                     u'\r' + left.join(u'\r'));
            return;
        }
        ++result->undone;
        result->putBack << putBack;
    } else {
        swapper.SyncTargets();
        ++result->finished;
    }
    held.clear();
    if (WriteAt(workFd, kDone, {}).isEmpty()) removeAll();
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

}  // namespace fs
