// Giving up a cut-off job (GiveUpSwap, Swap.h): the files it kept that
// cannot go back now are packed into an archive in a new folder of the start
// folder (KeptFolder), on the disk before they are let go; the job is then
// marked given up, and its settling puts back what it can reach, now and
// when the rest of its folders come back. A work folder without a plan of
// ours has what it kept packed, and goes. Everything is read, made and
// removed below the descriptors held.

#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/PlainFile.h"
#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/SwapSteps.h"
#include "platform/fs/SwapWork.h"

namespace fs {

using namespace detail;

namespace {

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
    // A regular file only, and a FIFO swapped in never waited on.
    PlainFile file(k->parent.get(), leaf);
    k->fd = Fd(file.Release());
    return k->fd.ok();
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
    const QString folder = QFileInfo(work).absolutePath();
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
            k.file.kept = work + u'/' + kept;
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

// The work folder named, held for settling by this start folder; false, with
// *why, when it cannot be.
struct HeldWork {
    QString folder, name;  // real
    const SwapKind* kind = nullptr;
    Fd folderFd;
    Work w;  // held (its hold) while the giving up runs
};

QString TakeForGivingUp(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        HeldWork* h) {
    const QFileInfo info(work);
    h->name = info.fileName();
    for (const SwapKind* k : kinds)
        if (k->Recognises(h->name)) h->kind = k;
    if (!h->kind) return QStringLiteral("%1 is geen werkmap van een terugzetten of uitpakken").arg(Shown(work));
    h->folderFd = ReachHome(info.absolutePath(), &h->folder);
    if (!h->folderFd.ok())
        return errno == ETIMEDOUT ? QStringLiteral("map %1 antwoordt niet").arg(Shown(info.absolutePath()))
                                  : QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(h->folder), Cause(errno));
    const QString path = QDir(h->folder).filePath(h->name);
    const int taken =
        TakeHomeWork(h->folderFd.get(), h->name, !startFolder.isEmpty() && RealFolder(startFolder) == h->folder, &h->w);
    if (taken == ENOENT) return QStringLiteral("map %1 is er niet meer").arg(Shown(path));
    if (taken != 0) return QStringLiteral("map %1 is in gebruik door een ander programma").arg(Shown(path));
    // A user's folder that only bears the name is no work to give up.
    if (!IsSwapWork(h->w.Descriptor(), *h->kind)) return QStringLiteral("%1 is geen werkmap van een terugzetten of uitpakken").arg(Shown(path));
    return {};
}

}  // namespace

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
    // Its name on the disk before anything it keeps is let go.
    if (::fsync(fd_) != 0) {
        why = SaidUnwritten({shown_, Cause(errno)});
        ::unlinkat(fd_, leaf.constData(), 0);
        return why;
    }
    *path = QDir(shown_).filePath(name);
    return {};
}

namespace {

// The start folder's new folder for the archive of what a giving up keeps,
// made and opened below the start folder's descriptor: a name taken gets a
// number; a link or anything else put in its place is refused.
QString MakeKeptFolder(const QString& startFolder, const std::function<QString(int n)>& folder, Fd* start, Fd* made,
                       QByteArray* name, QString* shown) {
    const QString real = RealFolder(startFolder);
    *start = OpenReal(real);
    if (!start->ok()) return QStringLiteral("map %1 is niet bereikbaar (%2)").arg(Shown(real), Cause(errno));
    for (int i = 1; i < 1000; ++i) {
        const QString n = folder(i);
        *name = Native(n);
        *shown = QDir(real).filePath(n);
        const int failure = HeldFolder::MakeBelow(start->get(), *name, 0777, made);
        if (failure == EEXIST) continue;
        if (failure == EAGAIN || (failure == 0 && !IsEmptyDir(made->get())))
            return QStringLiteral("map %1 is direct na het maken vervangen door iets anders").arg(Shown(*shown));
        if (failure != 0) return QStringLiteral("map %1 kon niet worden gemaakt (%2)").arg(Shown(*shown), Cause(failure));
        // The folder's name on the disk, as the archive's will be in it.
        if (::fsync(start->get()) != 0) {
            const int cause = errno;
            RemoveTreeAt(start->get(), *name, made->get());
            made->Reset();
            return SaidUnwritten({real, Cause(cause)});
        }
        return {};
    }
    return QStringLiteral("er is geen vrije naam voor een map %1 in %2").arg(folder(1), Shown(real));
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
    if (why.isEmpty()) why = pack.pack(files, KeptFolder(made.get(), shown), archive, &words);
    if (!why.isEmpty()) {
        // What was made of it goes again, below the descriptors.
        if (made.ok()) HeldFolder::RemoveAt(start.get(), name, made.get());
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
    QStringList forgotten;         // those folders, as shown
    QStringList backNow;           // the folders with the job's work folder at hand, not put back before
    QString movedFrom;             // the home the plan was written in, where its start folder moved since
    std::vector<Work> others;      // the job's work folders in its other folders, held while it packs and lets go
    QStringList packed;            // the targets whose kept files are packed, as shown

    int WorkFd() const { return h.w.Descriptor(); }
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
        QString belongsTo;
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
        // Only what the kind's work folders hold goes: what else is in it
        // is the user's, and stays with the folder.
        QStringList others;
        if (!RemoveWorkOnly(h.folderFd.get(), Native(h.name), WorkFd(), &others)) {
            const int cause = errno;
            // What it kept is packed by now; what is left of the folder is
            // met again by the next start, which asks about it again.
            why = QStringLiteral("Werkmap %1 kon niet helemaal worden verwijderd (%2).").arg(Shown(path), Cause(cause));
            if (!out.archive.isEmpty())
                why += u' ' + QStringLiteral("De bestanden die het afgebroken werk daarin bewaarde, staan al in %1.").arg(Shown(out.archive));
            return Fail(why + u' ' +
                        QStringLiteral("Start het programma opnieuw: de start ruimt op wat er van die werkmap over is, of "
                                       "vraagt er opnieuw naar."));
        }
        out.ok = true;
        QStringList shown;
        for (const QString& n : others) shown << Shown(n);
        out.said.prepend(others.isEmpty()
                             ? QStringLiteral("Het afgebroken werk in %1 is opgegeven en verwijderd.").arg(Shown(path))
                             : QStringLiteral("Het afgebroken werk in %1 is opgegeven en het werk van het programma is eruit "
                                              "verwijderd. Wat er verder in die map staat, is niet van het programma en is "
                                              "gebleven: %2.")
                                   .arg(Shown(path), shown.join(QStringLiteral(", "))));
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
        swapper.folders.push_back(Fd(::dup(h.folderFd.get())));
        swapper.works.push_back(Fd(::dup(WorkFd())));
        if (!swapper.Left(0)) backNow << Shown(plan.folders[0]);
        const Whose whose{h.folder, movedFrom, plan.job, plan.Earlier() && plan.format != SwapPlan::Format::Identities, h.kind};
        for (qsizetype i = 1; i < plan.folders.size(); ++i) {
            Reached r = ReachWork(plan.folders[i], h.name, whose);
            if (r.state == Reached::Busy)
                return Fail(QStringLiteral("Het werk kon niet worden opgegeven: map %1 is in gebruik door een ander programma.")
                                .arg(Shown(QDir(plan.folders[i]).filePath(h.name))));
            const bool ours = r.state == Reached::Ours;
            if (r.state == Reached::Without && !swapper.Left(int(i))) {
                forget += QByteArray::number(i) + '\n';
                forgotten << Shown(plan.folders[i]);
            }
            if (ours && !swapper.Left(int(i))) backNow << Shown(plan.folders[i]);
            swapper.folders.push_back(ours ? Fd(::dup(r.folder.get())) : Fd());
            swapper.works.push_back(ours ? Fd(::dup(r.w.Descriptor())) : Fd());
            if (ours) others.push_back(std::move(r.w));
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
            k.file.folder = plan.folders[s.folder];
            k.file.kept = swapper.WorkPath(s.folder) + u'/' + s.kept;
            k.file.changed = look.changed;
            keeping.push_back(std::move(k));
            packed << Shown(swapper.Target(s));
        }
        return true;
    }

    bool Pack() {
        const QString why = PackKept(keeping, startFolder, pack, &out.archive, &out.said);
        return why.isEmpty() || Fail(why);
    }

    // A mark the work folder could not take: refused, naming its disk.
    bool Unwritten(const QString& cause) {
        return Fail(QStringLiteral("Het werk kon niet worden opgegeven: %1.").arg(SaidUnwritten({path, cause})));
    }

    // The decision, with the job: given up (and the folders it lets go of);
    // then the packed files go.
    bool Record() {
        if (const QString why = WriteAt(WorkFd(), kGivenUp, GivenUpBytes(plan.job)); !why.isEmpty()) return Unwritten(why);
        if (givenUpBefore && !forget.isEmpty()) {
            // Given up again where a folder is back without its work folder:
            // it is not the folder the job left (another disk, an empty mount
            // point); the job forgets it and leaves it as it is.
            QByteArray left;
            ReadSmall(WorkFd(), kPutBackFolders, &left);
            if (const QString why = WriteAt(WorkFd(), kPutBackFolders, left + forget); !why.isEmpty()) return Unwritten(why);
        }
        // A job given up only goes back, marked so or not.
        if (plan.swapping) WriteAt(WorkFd(), kBack, {});
        for (const Keeping& k : keeping) LetGo(k);
        keeping.clear();
        return true;
    }

    // Puts back what can go back now (the settling of a job given up), and
    // says what became of it.
    void PutBackAndSay() {
        h.w.Unhold();
        others.clear();
        const SwapSettling settled = SettleSwaps(h.folder, {h.kind}, startFolder);
        const bool allBack = out.said.isEmpty();  // nothing packed
        QStringList away;
        SyncFailure unconfirmed;
        qsizetype named = packed.size();  // the files named below
        for (const SwapSettling::Waiting& w : settled.waiting) {
            if (w.folder != path) continue;
            if (w.givenUp) {
                away = w.folders;
            } else if (w.unconfirmed) {
                // Every file is back, but a disk has not confirmed it yet.
                unconfirmed = w.unconfirmed;
            } else {
                // It could not put back every file: it waits, saying which.
                out.said << w.why << w.files;
                named += w.files.size();
            }
        }
        // A file whose kept old file was gone (taken away by hand, or by
        // another program) and that was not packed is neither back nor in
        // the archive: it is named as left as it is.
        QStringList lost;
        for (const SwapSettling::Untouched& u : settled.untouched)
            if (u.work == path)
                for (const QString& file : u.files)
                    if (!packed.contains(file)) lost << file;
        if (!lost.isEmpty())
            out.said << (lost.size() == 1 ? QStringLiteral("Dit bestand is niet teruggezet en staat zoals het stond: het oude "
                                                           "bestand dat het werk ervan bewaarde, is er niet meer.")
                                          : QStringLiteral("Deze bestanden zijn niet teruggezet en staan zoals ze stonden: de "
                                                           "oude bestanden die het werk ervan bewaarde, zijn er niet meer."))
                     << lost;
        named += lost.size();
        const bool everyFile = allBack && out.said.isEmpty();
        const QString except = everyFile    ? QStringLiteral(".")
                               : named == 1 ? QStringLiteral(", behalve het bestand dat hieronder wordt genoemd.")
                                            : QStringLiteral(", behalve de bestanden die hieronder worden genoemd.");
        // Back, but not yet confirmed by a disk: the settling's question that
        // follows says so, naming the disk; here it is not said again, nor
        // that the files are as they were.
        const QString back = unconfirmed ? QStringLiteral("teruggezet") : QStringLiteral("teruggezet zoals ze waren");
        QString words;
        if (givenUpBefore) {
            // Given up again: only the folders at hand with the job's work
            // folder are put back now; one without it is left as it is.
            words = QStringLiteral("Het afgebroken terugzetten is opnieuw opgegeven.");
            if (!backNow.isEmpty())
                words += u' ' + QStringLiteral("De bestanden in %1 zijn %2").arg(backNow.join(QStringLiteral(", ")), back) + except;
            else if (!everyFile)
                words += u' ' + (named == 1 ? QStringLiteral("Het bestand dat hieronder wordt genoemd, kon niet worden teruggezet.")
                                            : QStringLiteral("De bestanden die hieronder worden genoemd, konden niet worden "
                                                             "teruggezet."));
            if (!forgotten.isEmpty())
                words += u' ' + (forgotten.size() == 1 ? QStringLiteral("Map %1 is gelaten zoals hij is: de werkmap van dit werk staat er niet in.")
                                                       : QStringLiteral("De mappen %1 zijn gelaten zoals ze zijn: de werkmap van dit werk staat er niet in."))
                                    .arg(forgotten.join(QStringLiteral(", ")));
        } else {
            words = (away.isEmpty() ? QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden zijn %1").arg(back)
                                    : QStringLiteral("Het afgebroken terugzetten is opgegeven: de bestanden die bereikbaar zijn, zijn "
                                                     "%1")
                                          .arg(back)) +
                    except;
        }
        if (!away.isEmpty()) words += u' ' + PutBackWhenBack(away, true) + u'.';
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
