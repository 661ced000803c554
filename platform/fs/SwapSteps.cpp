#include "platform/fs/SwapSteps.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fs/Cause.h"
#include "platform/fs/Replace.h"

namespace fs::detail {

qint64 ChangedAt(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

bool RecordState(int at, const QByteArray& leaf, SwapPlan::Evidence* e) {
    struct stat st {};
    if (!StatAt(at, leaf, &st)) return false;
    // The second name just made stamped the file's status change with the
    // disk's own clock, in the disk's own ticks: the moment of recording as
    // the disk tells time. (A disk that stamps nothing there, or keeps a
    // time of making in it, gives a moment no later than now: the rule
    // then records less, never more.)
    const qint64 recorded = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    if (recorded - ChangedAt(st) <= kCoarsestTick) return true;
    e->size = st.st_size;
    e->changed = ChangedAt(st);
    return true;
}

bool UnchangedSince(const struct stat& st, const SwapPlan::Evidence& e) {
    return e.Stated() && st.st_size == e.size && ChangedAt(st) == e.changed;
}

QByteArray Swapper::Companion(size_t n) const {
    const SwapPlan::Step& s = plan.steps[n];
    if (!s.kept.isEmpty()) return Native(s.kept);
    return plan.Earlier() && plan.format != SwapPlan::Format::Identities
               ? "oud/" + Native(s.staged.section(u'/', -1))
               : QByteArray(kKeptFolder) + '/' + QByteArray::number(qulonglong(n));
}

Fd Swapper::InWork(int i, const QString& place, QByteArray* leaf, bool make) const {
    return OpenParent(WorkFd(i), place, leaf, make);
}

namespace {

// One of a step's files as it lies now: the folder it lies in and its
// name there, what the disk says of it, and the digest of its content,
// read once and only when asked.
struct Seen {
    Fd at;
    QByteArray leaf;
    struct stat st {};
    bool there = false;
    bool read = false;
    QByteArray digest;
};

// A step's files: the new file that waits, the target, the new file's
// proof and the old file's second name.
struct StepFiles {
    Seen staged, target, proof, old;
    Kept* kept = nullptr;

    const QByteArray& Digest(Seen& f) {
        if (!f.read) f.digest = DigestAt(f.at.get(), f.leaf, kept);
        f.read = true;
        return f.digest;
    }
    bool SameContent(Seen& a, Seen& b) { return !Digest(a).isEmpty() && Digest(a) == Digest(b); }
};

// What a step of this build's plans shows.
Look LookCurrent(const SwapPlan::Step& s, StepFiles& f, bool back) {
    Look look;
    const bool staged = f.staged.there, target = f.target.there, proof = f.proof.there, old = f.old.there;
    const struct stat &S = f.staged.st, &T = f.target.st, &P = f.proof.st, &O = f.old.st;
    const bool linked = s.fresh.kind == SwapPlan::Evidence::Link;
    const bool oldLinked = s.old.kind == SwapPlan::Evidence::Link;
    // A name proves which file the target is; its size and time,
    // else its content, that its bytes are still the plan's.
    const bool newByName = target && linked && proof && SameFile(T, P);
    const bool oldByName = target && s.replaces && oldLinked && old && SameFile(T, O);
    const auto targetIsNew = [&] {
        return (newByName && UnchangedSince(T, s.fresh)) || f.Digest(f.target) == s.fresh.digest;
    };
    const auto targetIsOld = [&] {
        return s.replaces && ((oldByName && UnchangedSince(T, s.old)) || f.Digest(f.target) == s.old.digest);
    };
    // The old file's second name still the job's.
    const auto oldKept = [&] { return old && (oldLinked || f.Digest(f.old) == s.old.digest); };
    // A target whose content is neither the new file's nor the old
    // one's: another program saved into it after the cut-off, and
    // neither way may lose that.
    const auto changed = [&] {
        look.where = Where::Unknown;
        look.why = QStringLiteral("het is veranderd nadat het werk werd afgebroken");
        look.changed = true;
        return look;
    };
    const auto inPlace = [&] {
        // The file it replaced, written through a descriptor still
        // open on it after it went aside, would be lost forward.
        const bool aside = old && !(target && SameFile(T, O));
        if (s.replaces && aside && oldLinked && !UnchangedSince(O, s.old) && f.Digest(f.old) != s.old.digest) {
            look.why = QStringLiteral("het bewaarde oude bestand is veranderd nadat het werk werd afgebroken");
            look.changed = true;
            return look;
        }
        look.where = Where::InPlace;
        look.canGoBack = back && (!s.replaces || oldKept());
        return look;
    };
    if (staged && !((linked && proof && SameFile(S, P) && UnchangedSince(S, s.fresh)) || f.Digest(f.staged) == s.fresh.digest)) {
        look.why = QStringLiteral("het nieuwe bestand dat klaarstaat is niet meer dat van dit werk");
        return look;
    }
    if (newByName && UnchangedSince(T, s.fresh)) return inPlace();
    if (staged) {
        look.where = Where::Waiting;
        if (!target) {
            // Nothing in its place: the step may be done where it
            // replaces nothing; else its old file goes back.
            look.unchanged = !s.replaces;
            look.restore = s.replaces && back && oldKept();
            if (s.replaces) look.why = QStringLiteral("het ontbreekt");
            return look;
        }
        if (targetIsOld()) {
            look.unchanged = true;
            return look;
        }
        // The new file's content already in place (the backup put
        // back another way): done.
        if (targetIsNew()) return inPlace();
        // The old file saved into where it is (the file the job keeps,
        // or bytes for bytes what it keeps): going back leaves it as it
        // is and loses nothing. Going forward would lose the save.
        if (s.replaces && old && (SameFile(T, O) || f.SameContent(f.target, f.old))) {
            look.why = QStringLiteral("het is veranderd nadat het werk werd afgebroken");
            return look;
        }
        // Another program's file where none was: the step is not
        // done and there is nothing to put back. One in place of
        // the old file: that file cannot go back without it.
        if (s.replaces || newByName) return changed();
        look.why = QStringLiteral("op die plaats staat een bestand dat een ander programma er heeft neergezet");
        return look;
    }
    if (target && targetIsNew()) {
        // Going back, a target that holds the old file's content is back,
        // whichever file it is (a new file may have the old one's content):
        // only the new file itself with the old one's second name beside it
        // is put back by name.
        if (back && !(newByName && oldKept()) && targetIsOld()) {
            look.where = Where::Back;
            return look;
        }
        return inPlace();
    }
    if (target && targetIsOld()) {
        // Not done, and never to be: the new file is gone from
        // the work folder, the target as it was.
        look.where = old ? Where::Waiting : Where::Back;
        if (old) look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
        return look;
    }
    if (!target && !s.replaces) {
        look.where = Where::Waiting;
        look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
        return look;
    }
    if (target) return changed();
    look.why = QStringLiteral("het ontbreekt, en het nieuwe bestand staat niet meer klaar");
    return look;
}

// What a step of a plan of the builds with identities or of four columns
// shows.
Look LookEarlier(const SwapPlan& plan, const SwapPlan::Step& s, StepFiles& f) {
    Look look;
    const bool staged = f.staged.there, target = f.target.there, proof = f.proof.there, old = f.old.there;
    const struct stat &T = f.target.st, &P = f.proof.st, &O = f.old.st;
    // Those plans kept no digests: the target is compared with
    // the second names they kept, by name and by content.
    const auto isOld = [&] { return old && (SameFile(T, O) || f.SameContent(f.target, f.old)); };
    if (staged) {
        look.where = Where::Waiting;
        look.unchanged = s.replaces ? target && isOld() : !target;
        return look;
    }
    bool inPlace = false;
    if (target && plan.format == SwapPlan::Format::Identities && proof)
        inPlace = SameFile(T, P) || f.SameContent(f.target, f.proof);
    else if (target)
        // No proof of the new file (a disk without hard links
        // made none): with the new file gone from the work
        // folder, a target that is not the old file is it.
        inPlace = !s.replaces || (old && !isOld());
    if (inPlace) {
        look.where = Where::InPlace;
        return look;
    }
    if (s.replaces ? target && isOld() : !target) {
        look.where = Where::Waiting;
        look.why = QStringLiteral("het nieuwe bestand staat niet meer klaar");
        return look;
    }
    look.why = QStringLiteral("dat plan van een eerdere versie laat niet zien of het al is vervangen");
    return look;
}

// What a step of a plan of two columns shows.
Look LookTwoColumns(StepFiles& f) {
    Look look;
    const bool staged = f.staged.there, target = f.target.there;
    // That build's plan promised to go forward whatever happened,
    // and kept nothing to compare the target with.
    if (staged || target) {
        look.where = staged ? Where::Waiting : Where::InPlace;
        look.unchanged = true;
        return look;
    }
    look.why = QStringLiteral("het ontbreekt, en het nieuwe bestand staat niet meer klaar");
    return look;
}

}  // namespace

// The step's files opened where they lie and looked at; then what they show
// under the rules of its plan's format.
Look Swapper::LookAt(size_t n, bool back) const {
    const SwapPlan::Step& s = plan.steps[n];
    Look look;
    StepFiles f;
    f.kept = kept;
    f.staged.at = InWork(s.folder, s.staged, &f.staged.leaf);
    f.target.at = OpenParent(folders[s.folder].get(), s.part, &f.target.leaf);
    const int tCause = errno;
    if (!s.proof.isEmpty()) f.proof.at = InWork(s.folder, s.proof, &f.proof.leaf);
    if (!s.kept.isEmpty()) f.old.at = InWork(s.folder, s.kept, &f.old.leaf);
    f.staged.there = Exists(f.staged.at, f.staged.leaf, &f.staged.st) && !S_ISDIR(f.staged.st.st_mode);
    // A target whose folder is not there is not there; one whose folder
    // cannot be reached (now a link, say) cannot be told.
    if (!f.target.at.ok() && tCause != ENOENT) {
        look.why = QStringLiteral("de map kan niet worden bereikt (%1)").arg(Cause(tCause));
        look.unreachable = true;
        return look;
    }
    f.target.there = Exists(f.target.at, f.target.leaf, &f.target.st);
    // A folder in the target's place is never taken for a file of the
    // job's: a step not done then stays not done, any other is not told.
    if (f.target.there && S_ISDIR(f.target.st.st_mode)) {
        look.where = f.staged.there ? Where::Waiting : Where::Unknown;
        look.why = QStringLiteral("daar staat een map");
        return look;
    }
    f.proof.there = Exists(f.proof.at, f.proof.leaf, &f.proof.st);
    f.old.there = Exists(f.old.at, f.old.leaf, &f.old.st);
    switch (plan.format) {
        case SwapPlan::Format::Current:
            return LookCurrent(s, f, back);
        case SwapPlan::Format::Identities:
        case SwapPlan::Format::FourColumns:
            return LookEarlier(plan, s, f);
        case SwapPlan::Format::TwoColumns:
            return LookTwoColumns(f);
    }
    return look;
}

QString Swapper::CarryOut(size_t n) const {
    const SwapPlan::Step& s = plan.steps[n];
    QByteArray tLeaf, sLeaf, cLeaf;
    const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
    if (!tAt.ok()) return Cause(errno);
    const Fd sAt = InWork(s.folder, s.staged, &sLeaf);
    if (!sAt.ok() || !ExistsAt(sAt.get(), sLeaf)) return QStringLiteral("het bestand dat klaarstond is verdwenen");
    const Fd cAt = InWork(s.folder, QString::fromUtf8(Companion(n)), &cLeaf, true);
    for (const QString& c : kind.options().companions) {
        const QByteArray name = tLeaf + Native(c);
        if (!ExistsAt(tAt.get(), name)) continue;
        if (!cAt.ok() || ::renameat(tAt.get(), name.constData(), cAt.get(), (cLeaf + Native(c)).constData()) != 0)
            return Cause(errno);
    }
    const bool overwrite = s.replaces || plan.format == SwapPlan::Format::TwoColumns;
    if (!overwrite) {
        if (::renameat2(sAt.get(), sLeaf.constData(), tAt.get(), tLeaf.constData(), RENAME_NOREPLACE) == 0) return {};
        // A disk that cannot rename without replacing (FUSE) says EINVAL:
        // then the place is looked at first.
        const int cause = errno;
        if (cause == EEXIST || ((cause == EINVAL || cause == ENOSYS) && ExistsAt(tAt.get(), tLeaf)))
            return QStringLiteral("op die plaats staat al een bestand dat een ander programma er heeft neergezet");
        if (cause != EINVAL && cause != ENOSYS) return Cause(cause);
    }
    if (::renameat(sAt.get(), sLeaf.constData(), tAt.get(), tLeaf.constData()) != 0) return Cause(errno);
    return {};
}

bool Swapper::PutBack(size_t n) const {
    const SwapPlan::Step& s = plan.steps[n];
    QByteArray tLeaf, leaf;
    const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
    if (!tAt.ok()) return false;
    if (s.replaces) {
        const Fd oAt = InWork(s.folder, s.kept, &leaf);
        if (!oAt.ok() || ::renameat(oAt.get(), leaf.constData(), tAt.get(), tLeaf.constData()) != 0) return false;
        CompanionsBack(n);
        return true;
    }
    const Fd sAt = InWork(s.folder, s.staged, &leaf, true);
    return sAt.ok() && ::renameat(tAt.get(), tLeaf.constData(), sAt.get(), leaf.constData()) == 0;
}

void Swapper::CompanionsBack(size_t n) const {
    const SwapPlan::Step& s = plan.steps[n];
    QByteArray tLeaf, cLeaf;
    const Fd tAt = OpenParent(folders[s.folder].get(), s.part, &tLeaf);
    const Fd cAt = InWork(s.folder, QString::fromUtf8(Companion(n)), &cLeaf);
    if (!tAt.ok() || !cAt.ok()) return;
    for (const QString& c : kind.options().companions)
        if (ExistsAt(cAt.get(), cLeaf + Native(c)) && !ExistsAt(tAt.get(), tLeaf + Native(c)))
            ::renameat(cAt.get(), (cLeaf + Native(c)).constData(), tAt.get(), (tLeaf + Native(c)).constData());
}

QString Swapper::MakeFolders() const {
    for (const SwapPlan::Made& m : plan.made) {
        QByteArray leaf;
        const Fd at = OpenParent(folders[m.folder].get(), m.part, &leaf);
        if (!at.ok()) return Cause(errno);
        if (const int cause = MakeFolderAt(at.get(), leaf); cause != 0) return Cause(cause);
    }
    return {};
}

void Swapper::RemoveMadeFolders() const {
    for (auto it = plan.made.rbegin(); it != plan.made.rend(); ++it) {
        if (Left(it->folder)) continue;
        QByteArray leaf;
        const Fd at = OpenParent(folders[it->folder].get(), it->part, &leaf);
        if (at.ok()) ::unlinkat(at.get(), leaf.constData(), AT_REMOVEDIR);
    }
}

SyncFailure Swapper::Sync() const {
    QSet<QString> done;
    for (const SwapPlan::Step& s : plan.steps) {
        // A folder not at hand (away, or its disk silent) had nothing done
        // in it now; its path is not gone down.
        if (!folders[s.folder].ok() || Left(s.folder)) continue;
        const QString place = s.part.section(u'/', 0, -2);
        if (done.contains(Target(s).section(u'/', 0, -2))) continue;
        done.insert(Target(s).section(u'/', 0, -2));
        // Below the folder held, as every step was done.
        QByteArray leaf;
        const Fd at = OpenParent(folders[s.folder].get(), s.part, &leaf);
        int cause = at.ok() ? 0 : errno;
        if (cause == 0 && ::fsync(at.get()) != 0) cause = errno;
        // A folder of a step that is not there (a new folder the job made,
        // gone again) holds nothing of the job's to sync.
        if (cause != 0 && cause != ENOENT) return {Folder(s.folder) + place, Cause(cause)};
    }
    return {};
}

QStringList Swapper::PutBackAll(bool lettingGo, QStringList* untouched) const {
    QStringList left;
    for (size_t n = plan.steps.size(); n-- > 0;) {
        const SwapPlan::Step& s = plan.steps[n];
        if (!folders[s.folder].ok() || !works[s.folder].ok() || Left(s.folder)) continue;
        const Look look = LookAt(n);
        if (look.where == Where::Back || look.where == Where::Waiting) CompanionsBack(n);
        if (look.where == Where::Waiting && look.restore && PutBack(n)) continue;
        if (look.where == Where::Waiting || look.where == Where::Back) continue;
        // Done and not put back, or not to be told: it stays with the plan.
        if (look.where == Where::InPlace && look.canGoBack && PutBack(n)) continue;
        QByteArray leaf;
        struct stat st {};
        const Fd oAt = s.kept.isEmpty() ? Fd() : InWork(s.folder, s.kept, &leaf);
        const bool kept = oAt.ok() && StatAt(oAt.get(), leaf, &st);
        if (lettingGo && !kept) {
            if (untouched) *untouched << Shown(Target(s));
            continue;
        }
        left << (kept ? QStringLiteral("%1 (bewaard als %2)").arg(Shown(Target(s)), Shown(WorkPath(s.folder) + u'/' + s.kept))
                      : Shown(Target(s)));
    }
    if (left.isEmpty()) RemoveMadeFolders();
    return left;
}

std::vector<SwapJob::Held> HoldAll(const SwapKind& kind, const QStringList& targets, QString* why) {
    std::vector<SwapJob::Held> held;
    if (!kind.options().hold) return held;
    std::vector<std::shared_ptr<void>> holds = kind.options().hold(targets, why);
    if (!why->isEmpty()) return {};
    for (size_t i = 0; i < holds.size() && i < size_t(targets.size()); ++i)
        if (holds[i]) held.push_back({targets[qsizetype(i)], std::move(holds[i])});
    return held;
}

std::vector<SwapJob::Held> Swapper::HoldTargets(QString* why) const {
    QStringList targets;
    for (const SwapPlan::Step& s : plan.steps)
        if (folders.empty() || (folders[s.folder].ok() && !Left(s.folder))) targets << Target(s);
    std::vector<SwapJob::Held> held = HoldAll(kind, targets, why);
    if (kept)
        for (const SwapJob::Held& h : held) kept->Holding(h.target);
    return held;
}

}  // namespace fs::detail
