#include "platform/fs/Swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/fs/HeldFolder.h"
#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapKinds.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/SwapSteps.h"
#include "platform/fs/SwapWork.h"

namespace fs {

using namespace detail;

namespace {
void (*swapObserver)(int) = nullptr;
}  // namespace

struct SwapJob::Impl {
    const SwapKind& kind;
    SwapPlan plan;
    QString work;             // the work folders' name
    std::vector<Work> works;  // per plan folder, once made and held
    std::vector<Held> held;   // the targets' holds
    bool keep = false;        // a file could not be put back: everything stays for the next settling
    // Digests of new files the caller made as it wrote them, by folder and place.
    QHash<QPair<int, QString>, QByteArray> told;

    explicit Impl(const SwapKind& k) : kind(k) {}
    struct Running;

    int IndexOf(const QString& folder) const { return int(plan.folders.indexOf(RealFolder(folder))); }
    int HomeWork() const { return works.empty() ? -1 : works.front().Descriptor(); }

    // The settling of the folders met with earlier work, by folder.
    QHash<QString, SwapSettling> settled;

    // Makes the work folder in `folder` and holds it. Empty, or why not.
    // Earlier work of the kind met there is settled first (for the job's
    // home as the start folder that settles); what that leaves waiting
    // refuses the job, but for a job given up that waits only for other
    // folders: in its home the job works beside it under a name of its own.
    QString Make(const QString& folder, bool home, bool* busy) {
        // Each job of a kind that names its own work folders has one of its
        // own: another's, running or cut off, is no matter to it.
        if (kind.MakesOwnNames()) return MakeAs(folder, busy);
        const QDir dir(folder);
        // The kind's work folders there: a link, or a user's folder that only
        // bears such a name, is none (what stands at the job's own name is
        // named when it is made).
        const auto earlier = [&] {
            QStringList names;
            const Fd at = OpenReal(RealFolder(folder));
            for (const QString& n : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (!kind.Recognises(n)) continue;
                const Fd w = at.ok() ? OpenDirAt(at.get(), Native(n)) : Fd();
                if (w.ok() && IsSwapWork(w.get(), kind)) names << n;
            }
            return names;
        };
        QStringList met = earlier();
        if (!met.isEmpty()) {
            std::vector<const SwapKind*> kinds = KnownSwapKinds();
            if (std::find(kinds.begin(), kinds.end(), &kind) == kinds.end()) kinds.push_back(&kind);
            settled.insert(folder, SettleSwaps(folder, kinds, plan.folders.front()));
            met = earlier();
        }
        if (home) {
            for (int n = 2; met.contains(work) && GivenUpElsewhere(folder, dir.filePath(work)) && n <= SwapKind::kMaxSideNames; ++n)
                work = kind.SideName(n);
            if (met.contains(work) && GivenUpElsewhere(folder, dir.filePath(work))) return NoRoomBeside(folder);
        }
        for (const QString& other : met)
            if (other != work && !(home && GivenUpElsewhere(folder, dir.filePath(other)))) return Unfinished(folder, dir.filePath(other));
        return MakeAs(folder, busy);
    }

    // Whether the work folder at `path` is that of a job given up that waits
    // only for folders other than `folder`, or of a job done that keeps its
    // plan until it sees a folder away now.
    bool GivenUpElsewhere(const QString& folder, const QString& path) const {
        if (settled.value(folder).lingering.contains(path)) return true;
        for (const SwapSettling::Waiting& w : settled.value(folder).waiting)
            if (w.folder == path) return w.givenUp && !w.folders.contains(folder);
        return false;
    }

    // Makes the work folder under the job's name in `folder`, holds it and
    // marks it (HeldFolder).
    QString MakeAs(const QString& folder, bool* busy) {
        const QString path = QDir(folder).filePath(work);
        const QString notMade = QStringLiteral("Map %1 kon niet worden gemaakt: %2").arg(Shown(path));
        const Fd at = OpenAnswering(folder);
        if (!at.ok())
            return notMade.arg(errno == ETIMEDOUT ? QStringLiteral("de schijf antwoordt niet") : Cause(errno));
        // Made, then held: another program's settling may hold a work folder
        // a moment while it looks in it, or remove it as an empty leftover in
        // the moment between; so it is tried again for about a second.
        for (int attempt = 0;; ++attempt) {
            HeldFolder made;
            int failure = made.Make(at.get(), [&] { return Native(work); }, kind.FolderName(),
                                    kind.MakesOwnNames() ? HeldFolder::Naming::Once : HeldFolder::Naming::Fixed);
            // The user knows the folder, not the work folder in it.
            if (failure == EACCES || failure == EPERM || failure == EROFS)
                return QStringLiteral("In map %1 kan niet worden geschreven: %2").arg(Shown(folder), Cause(failure));
            if (failure == 0) {
                works.push_back(std::move(made));
                return {};
            }
            if (failure == EEXIST) {
                struct stat st {};
                if (StatAt(at.get(), Native(work), &st) && !S_ISDIR(st.st_mode)) return InTheWay(path, folder, st);
                Work w;
                failure = TakeWork(at.get(), work, false, &w);
                if (failure == 0) {
                    // Left empty by a removal, or by a job cut off as it
                    // made it: this job's now, marked as it would have been.
                    const int adopted = w.Adopt(kind.FolderName());
                    if (adopted == 0) {
                        works.push_back(std::move(w));
                        return {};
                    }
                    if (adopted != ENOTEMPTY) return notMade.arg(Cause(adopted));
                    if (!IsSwapWork(w.Descriptor(), kind)) return InTheWay(path, folder, st);
                    return Unfinished(folder, path);
                }
            } else if (failure != ENOLCK) {
                return notMade.arg(Cause(failure));
            }
            if (failure != EWOULDBLOCK && failure != ENOENT && failure != EEXIST) {
                // Nothing can be held here (a share without a lock service):
                // a fixed name is no one's alone, and the job cannot go on.
                return QStringLiteral("Map %1 kan niet voor dit werk worden vastgehouden: %2. Op deze schijf kan niet "
                                      "worden teruggezet of uitgepakt.")
                    .arg(Shown(path), Cause(failure));
            }
            if (attempt == 50) {
                if (busy) *busy = true;
                return QStringLiteral("Map %1 is in gebruik door een ander programma dat bestanden terugzet of uitpakt.")
                    .arg(Shown(path));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Every name a job may take beside jobs given up is taken by one: what
    // they wait for, and when a job can work here again.
    QString NoRoomBeside(const QString& folder) const {
        QStringList away;
        int jobs = 0;
        for (const SwapSettling::Waiting& w : settled.value(folder).waiting) {
            if (!w.givenUp) continue;
            ++jobs;
            for (const QString& f : w.folders)
                if (!away.contains(f)) away << f;
        }
        // All at once: a folder's name may hold "%2" itself.
        if (away.size() == 1)
            return QStringLiteral("In map %1 wachten %2 opgegeven terugzettingen of uitpakkingen tot map %3 er weer is; "
                                  "naast zoveel kan hier niet worden teruggezet of uitgepakt. Zodra die map er weer is, maakt "
                                  "de volgende start van het programma ze af, en kan het weer.")
                .arg(Shown(folder), QString::number(jobs), away.front());
        return QStringLiteral("In map %1 wachten %2 opgegeven terugzettingen of uitpakkingen tot een van deze mappen er weer is: "
                              "%3; naast zoveel kan hier niet worden teruggezet of uitgepakt. Zodra een van die mappen er weer "
                              "is, maakt de volgende start van het programma het werk af dat erop wacht, en kan het weer.")
            .arg(Shown(folder), QString::number(jobs), away.join(QStringLiteral(", ")));
    }

    // Earlier work the settling of the folder left: what it waits for, as
    // the start says it; the start asks what becomes of it.
    QString Unfinished(const QString& folder, const QString& path) const {
        for (const SwapSettling::Waiting& w : settled.value(folder).waiting) {
            if (w.folder != path) continue;
            if (!w.canGiveUp) return w.why;
            return w.why + u' ' +
                   QStringLiteral("Zolang dit werk wacht, kan hier niet worden teruggezet of uitgepakt. Start het programma "
                                  "opnieuw: het vraagt dan wat ermee gebeurt.");
        }
        return QStringLiteral("In map %1 staat werk van een eerder terugzetten of uitpakken dat niet is afgemaakt. Start het "
                              "programma opnieuw: het maakt dat werk af of draait het terug, of vraagt wat ermee gebeurt.")
            .arg(Shown(path));
    }

    QString WritePlan() { return WriteAt(HomeWork(), kPlan, PlanBytes(plan)); }

    void RemoveAll() {
        // The folders elsewhere first, each gone from its disk: the home's,
        // with the plan, only once every other is, so that what is left
        // anywhere after a power cut is known by its plan.
        bool all = true;
        for (size_t i = works.size(); i-- > 1;) all = RemoveWork(works[i].Parent(), Native(work), works[i].Descriptor()) && all;
        if (all && !works.empty()) RemoveWork(works[0].Parent(), Native(work), works[0].Descriptor());
        works.clear();
    }
};

SwapJob::SwapJob(const SwapKind& kind, const QString& home, bool* busy) : impl_(std::make_unique<Impl>(kind)) {
    impl_->plan.job = RandomJob().toLatin1();
    impl_->plan.folders << RealFolder(home);
    impl_->work = kind.MakeName();
    error_ = impl_->Make(impl_->plan.folders.front(), true, busy);
    if (!error_.isEmpty()) impl_->plan.folders.clear();
}

SwapJob::~SwapJob() {
    impl_->held.clear();
    if (!impl_->keep) impl_->RemoveAll();
}

QString SwapJob::Take(const QString& folder, bool* busy) {
    if (!error_.isEmpty()) return error_;
    const QString real = RealFolder(folder);
    if (impl_->plan.folders.contains(real)) return {};
    // Recorded before it is made, so that a settling after a kill finds it.
    impl_->plan.folders << real;
    // What cannot be written is said of the disk it is on.
    const auto unprepared = [](const QString& folder, const QString& why) {
        return QStringLiteral("Het werk kon niet worden voorbereid: ") + SaidUnwritten({folder, why});
    };
    if (const QString why = impl_->WritePlan(); !why.isEmpty()) {
        impl_->plan.folders.removeLast();
        return unprepared(impl_->plan.folders.front(), why);
    }
    if (QString why = impl_->Make(real, false, busy); !why.isEmpty()) {
        impl_->plan.folders.removeLast();
        impl_->WritePlan();
        return why;
    }
    if (const QString why = WriteAt(impl_->works.back().Descriptor(), kBelongs, BelongsBytes(impl_->plan.folders.front(), impl_->plan.job));
        !why.isEmpty())
        return unprepared(real, why);
    return {};
}

QString SwapJob::WorkFolder(const QString& folder) const {
    const int i = impl_->IndexOf(folder);
    return i < 0 || i >= int(impl_->works.size()) ? QString() : QDir(impl_->plan.folders[i]).filePath(impl_->work);
}

QString SwapJob::Staged(const QString& folder, const QString& part) const {
    const int i = impl_->IndexOf(folder);
    if (i < 0 || i >= int(impl_->works.size())) return {};
    // Its folder made, for the caller to write the file in ("new" itself
    // for an empty part).
    QByteArray leaf;
    const Fd at = OpenParent(impl_->works[i].Descriptor(), StagedPlace(part), &leaf, true);
    if (part.isEmpty() && at.ok()) ::mkdirat(at.get(), leaf.constData(), 0700);
    return WorkFolder(folder) + u'/' + StagedPlace(part);
}

void SwapJob::Digested(const QString& folder, const QString& part, const QByteArray& digest) {
    const int i = impl_->IndexOf(folder);
    if (i >= 0 && !digest.isEmpty()) impl_->told.insert({i, part}, digest);
}

QString SwapJob::Stage(const QString& folder, const QString& part, const QString& from, const QByteArray& digest) {
    const int i = impl_->IndexOf(folder);
    if (!error_.isEmpty()) return error_;
    if (i < 0 || i >= int(impl_->works.size()) || !IsValidPart(part)) return Cause(ENOENT);
    impl_->told.remove({i, part});
    const int w = impl_->works[i].Descriptor();
    QByteArray leaf;
    const Fd at = OpenParent(w, StagedPlace(part), &leaf, true);
    if (!at.ok()) return Cause(errno);
    if (::renameat(AT_FDCWD, Native(from).constData(), at.get(), leaf.constData()) == 0) {
        Digested(folder, part, digest);
        return {};
    }
    if (errno != EXDEV) return Cause(errno);
    // Another disk: copied, on the disk, and only then is `from` gone.
    const QFileInfo source(from);
    const Fd fromDir(::open(Native(source.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fromDir.ok()) return Cause(errno);
    Kept kept;
    QByteArray copied;
    if (const int cause = CopyAt(fromDir.get(), Native(source.fileName()), at.get(), leaf, &kept, &copied); cause != 0)
        return Cause(cause);
    if (::fsync(at.get()) != 0) return Cause(errno);
    ::unlinkat(fromDir.get(), Native(source.fileName()).constData(), 0);
    Digested(folder, part, copied);
    return {};
}

QString SwapJob::Hold(const std::vector<Step>& steps) {
    if (!error_.isEmpty()) return error_;
    QStringList targets;
    for (const Step& step : steps) targets << RealFolder(step.folder) + step.part;
    QString why;
    impl_->held = HoldAll(impl_->kind, targets, &why);
    return why;
}

const std::vector<SwapJob::Held>& SwapJob::Holds() const { return impl_->held; }

namespace {

// The second name `number` in `into` of the file `leaf` below `at`: a hard
// link where the disk makes one, else a copy, whose digest is then made as
// it is copied (*e). Where the disk is known to make hard links (`links`),
// a link refused is refused for the file's own rights (another user's file
// this one may not write): no copy then, for a copy put back in its place
// would not be that user's. 0, or the cause.
int SecondName(int at, const QByteArray& leaf, int into, const QByteArray& number, Kept* kept, SwapPlan::Evidence* e,
               bool links = false) {
    if (::linkat(at, leaf.constData(), into, number.constData(), 0) == 0) {
        e->kind = SwapPlan::Evidence::Link;
        return 0;
    }
    const int cause = errno;
    if (!NoHardLinks(cause) || (links && (cause == EPERM || cause == EACCES))) return cause;
    if (const int copied = CopyAt(at, leaf, into, number, kept, &e->digest); copied != 0) return copied;
    e->kind = SwapPlan::Evidence::Copy;
    return 0;
}

// The files below a new folder waiting in a work folder, as places below the
// target's folder (files), and the folders among them to make, parents first.
bool ExpandFolder(int at, const QString& place, int depth, QStringList* files, QStringList* folders) {
    QList<QByteArray> names;
    if (depth > 64 || !NamesIn(at, &names)) return false;
    std::sort(names.begin(), names.end());
    for (const QByteArray& n : names) {
        struct stat st {};
        if (!StatAt(at, n, &st)) return false;
        const QString sub = place + u'/' + QFile::decodeName(n);
        if (!S_ISDIR(st.st_mode)) {
            *files << sub;
            continue;
        }
        *folders << sub;
        const Fd inner = OpenDirAt(at, n);
        if (!inner.ok() || !ExpandFolder(inner.get(), sub, depth + 1, files, folders)) return false;
    }
    return true;
}

}  // namespace

// One run of a job, in its stages: the targets held, the steps as files,
// the evidence of each, the plan written, and the swap. A stage that fails
// says so in `out` and returns false.
struct SwapJob::Impl::Running {
    Impl& d;
    SwapJob::Outcome out;
    // The descriptors of what is read go after the holds (see Kept).
    Kept kept;
    // A step as files: a new folder whole is its files, and the folders
    // among them made first.
    struct File {
        int folder;
        QString part, given;  // the place, and the step's own
    };
    std::vector<File> files;
    int point = 0;  // the points of the swap the observer is told of

    ~Running() { d.held.clear(); }

    bool Fail(const QString& target, const QString& part, const QString& why) {
        out.failed = target;
        out.part = part;
        out.why = why;
        return false;
    }

    // Every target held first: no other program writes to one while its
    // old file gets a second name and the new file takes its place.
    bool Hold(SwapJob& job, const std::vector<Step>& steps) {
        if (d.held.empty())
            if (const QString unheld = job.Hold(steps); !unheld.isEmpty()) return Fail({}, {}, unheld);
        for (const Held& h : d.held) kept.Holding(h.target);
        return true;
    }

    bool Expand(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            const int f = d.IndexOf(step.folder);
            const QString target = RealFolder(step.folder) + step.part;
            if (f < 0 || f >= int(d.works.size()) || !IsValidPart(step.part)) return Fail(target, step.part, Cause(ENOENT));
            QByteArray leaf;
            const Fd at = OpenParent(d.works[f].Descriptor(), StagedPlace(step.part), &leaf);
            struct stat st {};
            if (!at.ok() || !StatAt(at.get(), leaf, &st))
                return Fail(target, step.part, QStringLiteral("het bestand dat klaarstond is verdwenen"));
            if (!S_ISDIR(st.st_mode)) {
                files.push_back({f, step.part, step.part});
                continue;
            }
            QStringList inner, folders;
            const Fd dir = OpenDirAt(at.get(), leaf);
            if (!dir.ok() || !ExpandFolder(dir.get(), step.part, 0, &inner, &folders))
                return Fail(target, step.part, Cause(errno ? errno : EIO));
            d.plan.made.push_back({f, step.part});
            for (const QString& folder : folders) d.plan.made.push_back({f, folder});
            for (const QString& file : inner) files.push_back({f, file, step.part});
        }
        if (int(files.size()) > kMaxSteps) return Fail({}, {}, QStringLiteral("het zijn meer dan %1 bestanden").arg(kMaxSteps));
        return true;
    }

    // The evidence of each file: a second name of the new file (its proof)
    // and of the file it replaces, hard links where the disk makes them,
    // else copies; and the digest of each one's content, read for it only
    // where neither the caller nor a copy made one as the bytes passed.
    bool MakeEvidence() {
        for (const File& file : files)
            if (!Evidence(file)) return false;
        return true;
    }

    bool Evidence(const File& file) {
        SwapPlan& plan = d.plan;
        const size_t n = plan.steps.size();
        const QString target = plan.folders[file.folder] + file.part;
        const auto noEvidence = [&](int cause) {
            return Fail(target, file.given,
                        QStringLiteral("op de schijf van map %1 kan niet worden bewaard wat nodig is om dit werk na een "
                                       "onderbreking af te maken of terug te draaien: %2")
                            .arg(Shown(plan.folders[file.folder]), Cause(cause)));
        };
        const int w = d.works[file.folder].Descriptor();
        SwapPlan::Step s;
        s.folder = file.folder;
        s.part = file.part;
        PlaceStep(&s, n);
        QByteArray sLeaf, pLeaf, tLeaf;
        const Fd sAt = OpenParent(w, s.staged, &sLeaf);
        const Fd pAt = OpenParent(w, s.proof, &pLeaf, true);
        const Fd folder(::dup(d.works[file.folder].Parent()));
        if (!sAt.ok() || !pAt.ok() || !folder.ok()) return Fail(target, file.given, Cause(errno));
        if (!ExistsAt(sAt.get(), sLeaf)) return Fail(target, file.given, QStringLiteral("het bestand dat klaarstond is verdwenen"));
        if (const int cause = SecondName(sAt.get(), sLeaf, pAt.get(), pLeaf, &kept, &s.fresh); cause != 0) return noEvidence(cause);
        if (s.fresh.kind == SwapPlan::Evidence::Link && !RecordState(sAt.get(), sLeaf, &s.fresh))
            return Fail(target, file.given, QStringLiteral("het bestand dat klaarstond is verdwenen"));
        if (s.fresh.digest.isEmpty()) s.fresh.digest = d.told.value({file.folder, file.part});
        if (s.fresh.digest.isEmpty()) s.fresh.digest = DigestAt(sAt.get(), sLeaf, &kept);
        if (s.fresh.digest.isEmpty()) return Fail(target, file.given, QStringLiteral("het bestand dat klaarstond is verdwenen"));
        const Fd tAt = OpenParent(folder.get(), file.part, &tLeaf);
        struct stat t {};
        if (tAt.ok() && StatAt(tAt.get(), tLeaf, &t)) {
            if (S_ISDIR(t.st_mode)) return Fail(target, file.given, Cause(EISDIR));
            // A file put in place takes the rights of the file it replaces;
            // a new one keeps those it was made with, as any file made there.
            if (!S_ISLNK(t.st_mode))
                if (const int cause = SetRightsAt(sAt.get(), sLeaf, t.st_mode & 07777); cause != 0)
                    return Fail(target, file.given, Cause(cause));
            s.replaces = true;
            PlaceStep(&s, n);
            QByteArray oLeaf;
            const Fd oAt = OpenParent(w, s.kept, &oLeaf, true);
            if (!oAt.ok()) return Fail(target, file.given, Cause(errno));
            const bool links = s.fresh.kind == SwapPlan::Evidence::Link;
            if (const int cause = SecondName(tAt.get(), tLeaf, oAt.get(), oLeaf, &kept, &s.old, links); cause != 0) {
                if (links && (cause == EPERM || cause == EACCES))
                    return Fail(target, file.given,
                                QStringLiteral("er kan geen tweede naam van worden gemaakt om het na een onderbreking terug "
                                               "te kunnen zetten (%1): het is van een andere gebruiker en mag hier alleen "
                                               "worden gelezen")
                                    .arg(Cause(cause)));
                return noEvidence(cause);
            }
            if (s.old.kind == SwapPlan::Evidence::Link && !RecordState(tAt.get(), tLeaf, &s.old))
                return Fail(target, file.given, Cause(errno));
            if (s.old.digest.isEmpty()) s.old.digest = DigestAt(tAt.get(), tLeaf, &kept);
            if (s.old.digest.isEmpty()) return Fail(target, file.given, Cause(errno ? errno : EIO));
        } else if (!tAt.ok() && errno != ENOENT) {
            return Fail(target, file.given, Cause(errno));
        }
        plan.steps.push_back(s);
        return true;
    }

    // Everything the plan relies on on the disk, then the plan. A disk that
    // cannot write it (a failing stick) refuses the job before anything moves.
    bool WritePlan() {
        for (size_t i = 0; i < d.works.size(); ++i) {
            const Work& w = d.works[i];
            int failed = ::syncfs(w.Descriptor()) == 0 ? 0 : errno;
            for (const char* sub : {kStagedFolder, kKeptFolder, kProofFolder})
                if (const Fd sub2 = OpenDirAt(w.Descriptor(), sub); sub2.ok() && ::fsync(sub2.get()) != 0 && failed == 0) failed = errno;
            if (::fsync(w.Descriptor()) != 0 && failed == 0) failed = errno;
            if (failed != 0)
                return Fail({}, {}, SaidUnwritten({d.plan.folders[qsizetype(i)], Cause(failed)}) + QStringLiteral("; er is niets vervangen"));
        }
        d.plan.swapping = true;
        // A plan no settling would take is not written: the job stops here.
        if (PlanBytes(d.plan).size() > kMaxPlanBytes) {
            d.plan.swapping = false;
            return Fail({}, {}, QStringLiteral("de namen van de bestanden zijn samen te lang voor het plan (ten hoogste %1 MB)")
                                    .arg(kMaxPlanBytes >> 20));
        }
        if (const QString why = d.WritePlan(); !why.isEmpty())
            return Fail({}, {}, QStringLiteral("het plan kon niet worden geschreven: %1").arg(why));
        return true;
    }

    // The job's life from here, in its stages: the moves, the sync of every
    // folder they touched, and `klaar`.
    void Swap() {
        Swapper swapper{d.kind, d.plan, Native(d.work), {}, {}, &kept};
        for (const Work& w : d.works) {
            swapper.folders.push_back(Fd(::dup(w.Parent())));
            swapper.works.push_back(Fd(::dup(w.Descriptor())));
        }
        Move(swapper);
        Sync(swapper);
        Close();
    }

    // Every new file moved into place; where one cannot be, the job is
    // marked to go back, and every step done is put back.
    void Move(const Swapper& swapper) {
        const SwapPlan& plan = d.plan;
        if (swapObserver) swapObserver(point++);
        QString why = swapper.MakeFolders();
        size_t n = 0;
        for (; why.isEmpty() && n < plan.steps.size(); ++n) {
            why = swapper.CarryOut(n);
            if (why.isEmpty() && swapObserver) swapObserver(point++);
        }
        if (why.isEmpty()) return;
        const SwapPlan::Step& s = plan.steps[n == 0 ? 0 : n - 1];
        const File& file = files[n == 0 ? 0 : n - 1];
        out.failed = plan.steps.empty() ? QString() : swapper.Target(s);
        out.part = file.given;
        out.why = why;
        // Marked to go back before anything goes back: a settling after a
        // cut-off never takes it forward again.
        if (const QString cause = WriteAt(d.HomeWork(), kBack, {}); !cause.isEmpty()) out.unsynced = {d.plan.folders.front(), cause};
        out.kept = swapper.PutBackAll();
    }

    // The moves (forward, or back) on the disks: else a power cut could
    // leave new files in one folder and old ones in another, with a plan
    // that says all is done.
    void Sync(const Swapper& swapper) {
        if (!out.unsynced) out.unsynced = swapper.Sync();
    }

    // Done (every step, or every step put back): from here on the work
    // folders hold only what is to go, once `klaar` is on the disk and its
    // disk confirmed it. A job that could not put everything back, or whose
    // disk did not confirm the moves or the mark, keeps its plan for the
    // next settling.
    void Close() {
        d.keep = !out.kept.isEmpty() || bool(out.unsynced);
        if (d.keep) return;
        if (const QString cause = WriteAt(d.HomeWork(), kDone, {}, IfUnconfirmed::Goes); !cause.isEmpty()) {
            d.keep = true;
            out.unsynced = {d.plan.folders.front(), cause};
            return;
        }
        if (!out.failed.isEmpty()) return;
        if (swapObserver) swapObserver(point++);
        out.ok = true;
    }
};

SwapJob::Outcome SwapJob::Run(const std::vector<Step>& steps) {
    if (!error_.isEmpty()) {
        Outcome out;
        out.why = error_;
        return out;
    }
    impl_->plan.steps.clear();
    impl_->plan.made.clear();
    Impl::Running run{*impl_};
    if (run.Hold(*this, steps) && run.Expand(steps) && run.MakeEvidence() && run.WritePlan()) run.Swap();
    return run.out;
}

namespace testing {
void SetSwapObserver(void (*observer)(int point)) { swapObserver = observer; }
}  // namespace testing

}  // namespace fs
