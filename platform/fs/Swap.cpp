#include "platform/fs/Swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/fs/Replace.h"

namespace fs {

namespace {

// The plan's first line; a plan of another version (an earlier build's) is
// judged foreign and left alone.
const QByteArray kHead = QByteArrayLiteral("vuda-wissel 1");
// A loft has under a hundred files, an unpacking a few thousand: a plan
// beyond these is no plan of a job of ours.
constexpr qint64 kMaxPlanBytes = 1 << 20;
constexpr int kMaxSteps = 20000;
constexpr int kMaxFolders = 64;

const char kPlan[] = "plan";
const char kBack[] = "terug";     // written before a put-back starts: never forward again
const char kDone[] = "klaar";     // written once every step is done: what is left is only to go
const char kBelongs[] = "hoort-bij";  // in a work folder outside the home: its home and job
const char kNew[] = "new";
const char kOld[] = "old";
const char kProof[] = "in";       // a second name of each new file, the proof that a target is the job's

void (*swapObserver)(int) = nullptr;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }
QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// ---- Descriptors that follow no link -------------------------------------------------

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

Fd OpenDirAt(int at, const QByteArray& name) {
    return Fd(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A folder by its real path: each component opened below the last, no link
// followed on the way.
Fd OpenReal(const QString& path) {
    if (!path.startsWith(u'/')) {
        errno = ENOENT;
        return Fd();
    }
    Fd at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& c : path.split(u'/', Qt::SkipEmptyParts)) {
        if (!at.ok()) break;
        at = OpenDirAt(at.get(), Native(c));
    }
    return at;
}

// The folder that holds a part's last component, below `at`; its name in *leaf.
Fd OpenParent(int at, const QString& part, QByteArray* leaf) {
    QStringList pieces = part.split(u'/', Qt::SkipEmptyParts);
    *leaf = Native(pieces.takeLast());
    Fd dir(::dup(at));
    for (const QString& p : pieces) {
        if (!dir.ok()) break;
        dir = OpenDirAt(dir.get(), Native(p));
    }
    return dir;
}

bool StatAt(int at, const QByteArray& name, struct stat* st) {
    return ::fstatat(at, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}
bool ExistsAt(int at, const QByteArray& name) {
    struct stat st {};
    return StatAt(at, name, &st);
}

QString IdOf(const struct stat& st) { return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)); }

// Removes a folder with everything in it; a link in it goes as a link.
void RemoveTree(const QString& path) { QDir(path).removeRecursively(); }

bool ValidPart(const QString& part) {
    if (!part.startsWith(u'/') || part.contains(QChar(0))) return false;
    for (const QString& piece : part.mid(1).split(u'/'))
        if (piece.isEmpty() || piece == u"." || piece == u"..") return false;
    return true;
}

// ---- The plan ----------------------------------------------------------------------------

struct Plan {
    QByteArray job;      // 32 hexadecimal digits, the same in each work folder's record
    bool swapping = false;  // false while the job prepares (nothing is moved yet)
    QStringList folders;    // real paths; the first is the home
    struct Step {
        int folder = 0;
        bool replaces = false;
        QString part;
        QString id;  // device and inode of the new file
    };
    std::vector<Step> steps;
};

QByteArray Encoded(const QString& text) { return Native(text).toPercentEncoding("/"); }

QByteArray PlanBytes(const Plan& p) {
    QByteArray b = kHead + '\n' + "taak " + p.job + '\n' + (p.swapping ? "fase wisselen\n" : "fase klaarzetten\n");
    for (const QString& f : p.folders) b += "map " + Encoded(f) + '\n';
    for (const Plan::Step& s : p.steps)
        b += "stap " + QByteArray::number(s.folder) + (s.replaces ? " 1 " : " 0 ") + Encoded(s.part) + ' ' + s.id.toLatin1() + '\n';
    return b;
}

bool IsHex(const QByteArray& b) {
    for (char c : b)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsId(const QByteArray& b) {
    const QList<QByteArray> two = b.split(':');
    if (two.size() != 2) return false;
    for (const QByteArray& n : two) {
        bool ok = false;
        n.toULongLong(&ok);
        if (!ok || n.isEmpty() || n.startsWith('+') || n.startsWith('-')) return false;
    }
    return true;
}

// Judges the bytes of a plan whole: empty, with the plan in *plan, when
// every line is as a job of ours writes it and every step stays in the job's
// folders; else why not.
QString Judge(const QByteArray& bytes, const QString& home, const SwapKind& kind, Plan* plan) {
    if (bytes.size() > kMaxPlanBytes) return QStringLiteral("het plan is groter dan een plan van dit programma kan zijn");
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || !lines.back().isEmpty() || lines[0] != kHead)
        return QStringLiteral("het is geen plan van deze versie van het programma");
    Plan p;
    const QByteArray job = lines[1];
    if (!job.startsWith("taak ") || job.size() != 5 + 32 || !IsHex(job.mid(5))) return QStringLiteral("de taak ontbreekt");
    p.job = job.mid(5);
    if (lines[2] == "fase wisselen") p.swapping = true;
    else if (lines[2] != "fase klaarzetten") return QStringLiteral("de fase ontbreekt");
    QSet<QPair<int, QString>> seen;
    for (qsizetype i = 3; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith("map ")) {
            if (!p.steps.empty() || p.folders.size() >= kMaxFolders) return QStringLiteral("regel %1 is geen regel van een plan").arg(i + 1);
            const QByteArray raw = QByteArray::fromPercentEncoding(line.mid(4));
            const QString folder = QFile::decodeName(raw);
            if (raw.contains('\0') || !folder.startsWith(u'/') || QDir::cleanPath(folder) != folder)
                return QStringLiteral("regel %1 noemt geen map").arg(i + 1);
            if (p.folders.contains(folder)) return QStringLiteral("regel %1 noemt een map twee keer").arg(i + 1);
            p.folders << folder;
            continue;
        }
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 5 || f[0] != "stap" || int(p.steps.size()) >= kMaxSteps)
            return QStringLiteral("regel %1 is geen regel van een plan").arg(i + 1);
        Plan::Step s;
        bool ok = false;
        s.folder = f[1].toInt(&ok);
        if (!ok || f[1] != QByteArray::number(s.folder) || s.folder < 0 || s.folder >= p.folders.size())
            return QStringLiteral("regel %1 noemt een map die het plan niet heeft").arg(i + 1);
        if (f[2] != "0" && f[2] != "1") return QStringLiteral("regel %1 is geen regel van een plan").arg(i + 1);
        s.replaces = f[2] == "1";
        const QByteArray raw = QByteArray::fromPercentEncoding(f[3]);
        s.part = QFile::decodeName(raw);
        if (raw.contains('\0') || !ValidPart(s.part) || !kind.Allows(s.part) ||
            kind.Recognises(s.part.mid(1).section(u'/', 0, 0)))
            return QStringLiteral("regel %1 noemt een bestand dat het niet mag vervangen").arg(i + 1);
        if (!IsId(f[4])) return QStringLiteral("regel %1 is geen regel van een plan").arg(i + 1);
        s.id = QString::fromLatin1(f[4]);
        if (seen.contains({s.folder, s.part})) return QStringLiteral("regel %1 noemt een bestand twee keer").arg(i + 1);
        seen.insert({s.folder, s.part});
        p.steps.push_back(s);
    }
    if (p.folders.isEmpty() || p.folders.front() != home)
        return QStringLiteral("het plan hoort bij een andere map");
    if (!p.swapping && !p.steps.empty()) return QStringLiteral("het plan is niet af");
    *plan = std::move(p);
    return {};
}

// The bytes of a plan file, not following a link; false when it is not a
// plain file or is larger than any plan.
bool ReadSmall(int at, const char* name, QByteArray* bytes) {
    Fd fd(::openat(at, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_size > kMaxPlanBytes) {
        *bytes = QByteArray(kMaxPlanBytes + 1, ' ');
        return true;
    }
    QFile f;
    if (!f.open(fd.get(), QIODevice::ReadOnly)) return false;
    *bytes = f.read(kMaxPlanBytes + 1);
    return true;
}

QByteArray BelongsBytes(const QString& home, const QByteArray& job) { return Encoded(home) + '\n' + job + '\n'; }

// The kind's hold on each of the targets, all taken before any is replaced
// and kept while the swap carries steps out or puts them back. When one
// cannot be held none is, and *why says which and why (in Dutch).
std::vector<std::shared_ptr<void>> HoldAll(const SwapKind& kind, const QStringList& targets, QString* why) {
    std::vector<std::shared_ptr<void>> held;
    if (!kind.options().hold) return held;
    for (const QString& target : targets) {
        std::shared_ptr<void> h = kind.options().hold(target, why);
        if (!why->isEmpty()) return {};
        if (h) held.push_back(std::move(h));
    }
    return held;
}

// ---- One job's folders, as the job and the settling see them ------------------------------

// The steps of a plan against the disk: what each finds, carries out and
// puts back. `work` is the work folders' name, the same in each folder.
struct Swapper {
    const SwapKind& kind;
    const Plan& plan;
    QString work;
    std::vector<Fd> folders;  // open, real, per plan folder
    std::vector<bool> ours;   // whether the folder's work folder is this job's

    QString Folder(int i) const { return plan.folders[i]; }
    QString Target(const Plan::Step& s) const { return Folder(s.folder) + s.part; }
    QString WorkPath(int i) const { return QDir(Folder(i)).filePath(work); }
    QString OldPath(size_t n) const {
        return WorkPath(plan.steps[n].folder) + u'/' + QLatin1String(kOld) + u'/' + QString::number(n);
    }

    Fd Sub(int folder, const char* sub) const {
        if (!ours[folder]) return Fd();
        Fd w = OpenDirAt(folders[folder].get(), Native(work));
        return w.ok() ? OpenDirAt(w.get(), sub) : Fd();
    }

    // Whether the step's new file is in its target's place: its staged name
    // gone, and the target the very file the job staged (its proof, a second
    // name, and the identity the plan gives).
    // Unknown when the target's place cannot be reached.
    enum class State { No, Yes, Unknown };
    State StateOf(size_t n) const {
        const Plan::Step& s = plan.steps[n];
        QByteArray leaf, stagedLeaf;
        const Fd parent = OpenParent(folders[s.folder].get(), s.part, &leaf);
        const Fd fresh = Sub(s.folder, kNew);
        if (!fresh.ok()) return State::No;
        if (!parent.ok()) return State::Unknown;
        const Fd stagedParent = OpenParent(fresh.get(), s.part, &stagedLeaf);
        if (stagedParent.ok() && ExistsAt(stagedParent.get(), stagedLeaf)) return State::No;
        struct stat t {}, p {};
        if (!StatAt(parent.get(), leaf, &t) || IdOf(t) != s.id) return State::No;
        const Fd proof = Sub(s.folder, kProof);
        return !proof.ok() || !StatAt(proof.get(), QByteArray::number(qulonglong(n)), &p) ||
                       (p.st_dev == t.st_dev && p.st_ino == t.st_ino)
                   ? State::Yes
                   : State::No;
    }
    bool Done(size_t n) const { return StateOf(n) == State::Yes; }

    // Moves one new file into place. Empty, or why not.
    QString CarryOut(size_t n) const {
        const Plan::Step& s = plan.steps[n];
        QByteArray leaf, stagedLeaf;
        const Fd parent = OpenParent(folders[s.folder].get(), s.part, &leaf);
        const Fd fresh = Sub(s.folder, kNew);
        const Fd stagedParent = fresh.ok() ? OpenParent(fresh.get(), s.part, &stagedLeaf) : Fd();
        if (!parent.ok()) return Cause(errno);
        if (!stagedParent.ok() || !ExistsAt(stagedParent.get(), stagedLeaf))
            return Done(n) ? QString() : QStringLiteral("het bestand dat klaarstond is verdwenen");
        const Fd old = Sub(s.folder, kOld);
        const QByteArray kept = QByteArray::number(qulonglong(n));
        if (s.replaces && (!old.ok() || !ExistsAt(old.get(), kept))) return QStringLiteral("de tweede naam van het oude bestand is verdwenen");
        for (const QString& c : kind.options().companions) {
            const QByteArray name = leaf + Native(c);
            if (!ExistsAt(parent.get(), name)) continue;
            if (!old.ok() || ::renameat(parent.get(), name.constData(), old.get(), (kept + Native(c)).constData()) != 0)
                return Cause(errno);
        }
        if (!s.replaces) {
            if (::renameat2(stagedParent.get(), stagedLeaf.constData(), parent.get(), leaf.constData(), RENAME_NOREPLACE) == 0)
                return {};
            if (errno != EINVAL && errno != ENOSYS) return Cause(errno);
            if (ExistsAt(parent.get(), leaf)) return Cause(EEXIST);
        }
        if (::renameat(stagedParent.get(), stagedLeaf.constData(), parent.get(), leaf.constData()) != 0) return Cause(errno);
        return {};
    }

    // Puts back what a step done replaced: the kept file back in its place,
    // or a new file back into the work folder. False when that could not be done.
    bool PutBack(size_t n) const {
        const Plan::Step& s = plan.steps[n];
        QByteArray leaf, stagedLeaf;
        const Fd parent = OpenParent(folders[s.folder].get(), s.part, &leaf);
        const QByteArray kept = QByteArray::number(qulonglong(n));
        if (!parent.ok()) return false;
        if (s.replaces) {
            const Fd old = Sub(s.folder, kOld);
            if (!old.ok() || ::renameat(old.get(), kept.constData(), parent.get(), leaf.constData()) != 0) return false;
            for (const QString& c : kind.options().companions)
                if (ExistsAt(old.get(), kept + Native(c)))
                    ::renameat(old.get(), (kept + Native(c)).constData(), parent.get(), (leaf + Native(c)).constData());
            return true;
        }
        // A file that was new goes back into the work folder only when its
        // proof shows it is the very file the job put there; else it stays.
        // A new folder (which has no second name) by its identity.
        const Fd proof = Sub(s.folder, kProof);
        struct stat t {}, p {};
        if (!StatAt(parent.get(), leaf, &t) || IdOf(t) != s.id) return false;
        const bool proven = proof.ok() && StatAt(proof.get(), kept, &p) && p.st_dev == t.st_dev && p.st_ino == t.st_ino;
        if (!proven && !S_ISDIR(t.st_mode)) return false;
        const Fd fresh = Sub(s.folder, kNew);
        const Fd stagedParent = fresh.ok() ? OpenParent(fresh.get(), s.part, &stagedLeaf) : Fd();
        return stagedParent.ok() &&
               ::renameat(parent.get(), leaf.constData(), stagedParent.get(), stagedLeaf.constData()) == 0;
    }

    std::vector<std::shared_ptr<void>> HoldTargets(QString* why) const {
        QStringList targets;
        for (const Plan::Step& s : plan.steps) targets << Target(s);
        return HoldAll(kind, targets, why);
    }

    // Every step done put back, the last first; the targets that could not
    // be, each with where its old file is kept.
    QStringList PutBackAll() const {
        QStringList kept;
        for (size_t n = plan.steps.size(); n-- > 0;) {
            const State state = StateOf(n);
            if (state == State::No) continue;
            if (state == State::Unknown || !PutBack(n)) {
                const Plan::Step& s = plan.steps[n];
                kept << (s.replaces ? QStringLiteral("%1 (bewaard als %2)").arg(Shown(Target(s)), Shown(OldPath(n)))
                                    : Shown(Target(s)));
            }
        }
        SyncTargets();
        return kept;
    }

    void SyncTargets() const {
        QSet<QString> done;
        for (const Plan::Step& s : plan.steps) {
            const QString dir = QFileInfo(Target(s)).absolutePath();
            if (!done.contains(dir)) SyncFolder(dir);
            done.insert(dir);
        }
    }
};

QString RandomJob() {
    QByteArray job;
    for (int i = 0; i < 4; ++i) job += QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    return QString::fromLatin1(job);
}

QString RealFolder(const QString& folder) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : real;
}

bool IsEmptyFolder(const QString& path) {
    return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// ---- Kinds --------------------------------------------------------------------------------

SwapKind::SwapKind(const QString& folderName, Options options) : options_(std::move(options)) {
    if (folderName.contains(QStringLiteral("XXXXXX")))
        names_.emplace(folderName, TempName::Makes::Folders);
    else
        fixed_ = folderName;
}

bool SwapKind::Recognises(const QString& name) const { return names_ ? names_->Recognises(name) : name == fixed_; }
QString SwapKind::MakeName() const { return names_ ? names_->Make({}) : fixed_; }
bool SwapKind::Allows(const QString& part) const { return !options_.allows || options_.allows(part); }

// ---- A job --------------------------------------------------------------------------------

struct SwapJob::Impl {
    const SwapKind& kind;
    Plan plan;
    QString work;  // the work folders' name
    std::vector<std::unique_ptr<Holder>> holds;  // per plan folder
    bool keep = false;  // a file could not be put back: everything stays for the next settling

    explicit Impl(const SwapKind& k) : kind(k) {}

    QString PlanPath() const { return QDir(plan.folders.front()).filePath(work) + u'/' + QLatin1String(kPlan); }
    int IndexOf(const QString& folder) const { return int(plan.folders.indexOf(RealFolder(folder))); }

    // Makes the work folder in `folder` and holds it. Empty, or why not.
    QString Make(const QString& folder, bool* busy) {
        const QString path = QDir(folder).filePath(work);
        const QString notMade = QStringLiteral("Map %1 kon niet worden gemaakt: %2").arg(Shown(path));
        // Made, then held: another program's settling may hold a work folder
        // a moment while it looks in it, or remove it as an empty leftover in
        // the moment between; so it is tried again for about a second.
        for (int attempt = 0;; ++attempt) {
            const bool made = ::mkdir(Native(path).constData(), 0700) == 0;
            if (!made && errno != EEXIST) return notMade.arg(Cause(errno));
            struct stat st {};
            if (::lstat(Native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
                return notMade.arg(S_ISLNK(st.st_mode) ? QStringLiteral("er staat een koppeling met die naam")
                                                       : QStringLiteral("er staat een bestand met die naam"));
            auto hold = std::make_unique<Holder>(path);
            if (hold->Holds()) {
                if (made || IsEmptyFolder(path)) {
                    holds.push_back(std::move(hold));
                    return {};
                }
                // Another job's work, cut off and not yet settled: never ours to empty.
                return QStringLiteral("In map %1 staat werk van een eerder terugzetten of uitpakken dat niet is afgemaakt "
                                      "(van deze of een andere startmap). Het wordt afgemaakt of teruggedraaid bij de "
                                      "volgende start van het programma in de startmap die het begon.")
                    .arg(Shown(path));
            }
            if (hold->Failure() != EWOULDBLOCK && hold->Failure() != ENOENT) {
                // Nothing can be held here (a share without a lock service).
                // A name of the job's own, made exclusively, is still its own
                // alone (and no settling there takes it); a fixed name is no
                // one's alone: the job cannot go on, and leaves nothing.
                if (made && kind.MakesOwnNames()) {
                    holds.push_back(std::move(hold));
                    return {};
                }
                if (made) ::rmdir(Native(path).constData());
                return QStringLiteral("Map %1 kan niet voor dit werk worden vastgehouden: %2. Op deze schijf kan niet "
                                      "worden teruggezet of uitgepakt.")
                    .arg(Shown(path), Cause(hold->Failure()));
            }
            if (attempt == 50) {
                if (busy) *busy = true;
                return QStringLiteral("Map %1 is in gebruik door een ander programma dat bestanden terugzet of uitpakt.")
                    .arg(Shown(path));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool WritePlan(QString* why) { return WriteReplacing(PlanPath(), PlanBytes(plan), Durability::Durable, why); }

    void RemoveAll() {
        // The folders elsewhere first: the home's, with the plan, goes last.
        for (int i = int(plan.folders.size()); i-- > 0;) {
            if (i < int(holds.size()) && holds[i]) RemoveTree(QDir(plan.folders[i]).filePath(work));
        }
        holds.clear();
    }
};

SwapJob::SwapJob(const SwapKind& kind, const QString& home, bool* busy) : impl_(std::make_unique<Impl>(kind)) {
    impl_->plan.job = RandomJob().toLatin1();
    impl_->plan.folders << RealFolder(home);
    impl_->work = kind.MakeName();
    error_ = impl_->Make(impl_->plan.folders.front(), busy);
    if (!error_.isEmpty()) impl_->plan.folders.clear();
}

SwapJob::~SwapJob() {
    if (!impl_->keep) impl_->RemoveAll();
}

QString SwapJob::Take(const QString& folder, bool* busy) {
    if (!error_.isEmpty()) return error_;
    const QString real = RealFolder(folder);
    if (impl_->plan.folders.contains(real)) return {};
    // Recorded before it is made, so that a settling after a kill finds it.
    impl_->plan.folders << real;
    if (QString why; !impl_->WritePlan(&why)) {
        impl_->plan.folders.removeLast();
        return QStringLiteral("Het werk kon niet worden voorbereid: %1").arg(why);
    }
    if (QString why = impl_->Make(real, busy); !why.isEmpty()) {
        impl_->plan.folders.removeLast();
        impl_->holds.resize(impl_->plan.folders.size());
        impl_->WritePlan(nullptr);
        return why;
    }
    const QString belongs = QDir(real).filePath(impl_->work) + u'/' + QLatin1String(kBelongs);
    if (QString why; !WriteReplacing(belongs, BelongsBytes(impl_->plan.folders.front(), impl_->plan.job), Durability::Durable, &why))
        return QStringLiteral("Het werk kon niet worden voorbereid: %1").arg(why);
    return {};
}

QString SwapJob::WorkFolder(const QString& folder) const {
    const int i = impl_->IndexOf(folder);
    return i < 0 || i >= int(impl_->holds.size()) || !impl_->holds[i] ? QString()
                                                                       : QDir(impl_->plan.folders[i]).filePath(impl_->work);
}

QString SwapJob::Staged(const QString& folder, const QString& part) const {
    const QString w = WorkFolder(folder);
    if (w.isEmpty()) return {};
    const QString fresh = w + u'/' + QLatin1String(kNew);
    QDir().mkpath(fresh);
    return fresh + part;
}

QString SwapJob::Stage(const QString& folder, const QString& part, const QString& from) {
    const QString to = Staged(folder, part);
    if (to.isEmpty()) return Cause(ENOENT);
    QDir().mkpath(QFileInfo(to).path());
    if (::rename(Native(from).constData(), Native(to).constData()) == 0) return {};
    if (errno != EXDEV) return Cause(errno);
    if (!QFile::copy(from, to) || !SyncFile(to)) return Cause(EIO);
    QFile::remove(from);
    return {};
}

SwapJob::Outcome SwapJob::Run(const std::vector<Step>& steps) {
    Outcome out;
    Impl& d = *impl_;
    if (!error_.isEmpty()) {
        out.why = error_;
        return out;
    }
    Plan& plan = d.plan;
    plan.steps.clear();
    const auto fail = [&](const QString& target, const QString& why) {
        out.failed = target;
        out.why = why;
        return out;
    };
    // Every target held first: no other program writes to one while its
    // old file gets a second name and the new file takes its place.
    QStringList targets;
    for (const Step& step : steps) targets << RealFolder(step.folder) + step.part;
    QString unheld;
    const std::vector<std::shared_ptr<void>> held = HoldAll(d.kind, targets, &unheld);
    if (!unheld.isEmpty()) return fail({}, unheld);
    // Each file's proof and, where it replaces one, the second name that keeps the old.
    for (const Step& step : steps) {
        const int f = d.IndexOf(step.folder);
        const QString target = RealFolder(step.folder) + step.part;
        if (f < 0 || !ValidPart(step.part)) return fail(target, Cause(ENOENT));
        const QString w = QDir(plan.folders[f]).filePath(d.work);
        const size_t n = plan.steps.size();
        const QString staged = w + u'/' + QLatin1String(kNew) + step.part;
        struct stat st {}, t {};
        if (::lstat(Native(staged).constData(), &st) != 0) return fail(target, Cause(errno));
        QDir().mkpath(w + u'/' + QLatin1String(kProof));
        QDir().mkpath(w + u'/' + QLatin1String(kOld));
        if (!S_ISDIR(st.st_mode))
            ::link(Native(staged).constData(), Native(w + u'/' + QLatin1String(kProof) + u'/' + QString::number(n)).constData());
        const bool replaces = ::lstat(Native(target).constData(), &t) == 0;
        if (replaces) {
            if (S_ISDIR(t.st_mode)) return fail(target, Cause(EISDIR));
            QDir().mkpath(w + u'/' + QLatin1String(kOld));
            const QString kept = w + u'/' + QLatin1String(kOld) + u'/' + QString::number(n);
            if (::link(Native(target).constData(), Native(kept).constData()) != 0) {
                const int cause = errno;
                if (cause != EPERM && cause != EMLINK && cause != ENOTSUP && cause != EXDEV) return fail(target, Cause(cause));
                if (!QFile::copy(target, kept)) return fail(target, Cause(EIO));
                if (!SyncFile(kept)) return fail(target, Cause(errno));
            }
        }
        plan.steps.push_back({f, replaces, step.part, IdOf(st)});
    }
    for (qsizetype i = 0; i < plan.folders.size(); ++i) {
        const QString w = QDir(plan.folders[i]).filePath(d.work);
        for (const char* sub : {kNew, kOld, kProof}) SyncFolder(w + u'/' + QLatin1String(sub));
    }
    plan.swapping = true;
    if (QString why; !d.WritePlan(&why)) return fail({}, why);
    int point = 0;
    if (swapObserver) swapObserver(point++);

    Swapper swapper{d.kind, plan, d.work, {}, {}};
    for (const QString& folder : plan.folders) {
        swapper.folders.push_back(OpenReal(folder));
        swapper.ours.push_back(true);
    }
    for (size_t n = 0; n < plan.steps.size(); ++n) {
        if (QString why = swapper.CarryOut(n); !why.isEmpty()) {
            out.failed = swapper.Target(plan.steps[n]);
            out.why = why;
            WriteReplacing(QDir(plan.folders.front()).filePath(d.work) + u'/' + QLatin1String(kBack), {}, Durability::Durable);
            out.kept = swapper.PutBackAll();
            d.keep = !out.kept.isEmpty();
            return out;
        }
        if (swapObserver) swapObserver(point++);
    }
    swapper.SyncTargets();
    // Done: from here on the work folders hold only what is to go.
    WriteReplacing(QDir(plan.folders.front()).filePath(d.work) + u'/' + QLatin1String(kDone), {}, Durability::Durable);
    if (swapObserver) swapObserver(point++);
    out.ok = true;
    return out;
}

// ---- Settling -----------------------------------------------------------------------------

namespace {

// Settles one work folder of a kind found in `home`, held by `hold`.
void SettleOne(const QString& home, const QString& name, const SwapKind& kind, SwapSettling* result) {
    const QString work = QDir(home).filePath(name);
    const Fd homeFd = OpenReal(home);
    const Fd workFd = homeFd.ok() ? OpenDirAt(homeFd.get(), Native(name)) : Fd();
    if (!workFd.ok()) return;
    // A work folder outside its job's home goes only with its own job's plan.
    if (ExistsAt(workFd.get(), kBelongs)) return;
    QByteArray bytes;
    if (!ExistsAt(workFd.get(), kPlan)) {
        // Nothing was swapped yet, or all is done. An earlier build's work
        // folder that kept old files or recorded folders elsewhere ("oud",
        // "mappen") may hold the only copies of files its plan replaced: it
        // stays as it is.
        for (const char* earlier : {"oud", "mappen"})
            if (ExistsAt(workFd.get(), earlier)) {
                result->notices << QStringLiteral("Map %1 is van een eerdere versie van het programma en is gelaten zoals ze is.")
                                       .arg(Shown(work));
                return;
            }
        RemoveTree(work);
        ++result->removed;
        return;
    }
    Plan plan;
    QString why = ReadSmall(workFd.get(), kPlan, &bytes) ? Judge(bytes, home, kind, &plan)
                                                         : QStringLiteral("het plan kan niet worden gelezen");
    if (!why.isEmpty()) {
        result->notices << QStringLiteral("In map %1 staat een plan om bestanden te vervangen dat niet is uitgevoerd: %2. "
                                          "De map is gelaten zoals ze is.")
                               .arg(Shown(work), why);
        return;
    }
    // Every folder of the plan must be there and its work folder this job's,
    // held here; else the plan waits.
    Swapper swapper{kind, plan, name, {}, {}};
    std::vector<std::unique_ptr<Holder>> holds;
    for (qsizetype i = 0; i < plan.folders.size(); ++i) {
        const QString folder = plan.folders[i];
        Fd fd = OpenReal(folder);
        const auto wait = [&](const QString& cause) {
            result->notices << QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: map %2 "
                                              "is niet bereikbaar (%3). Het plan blijft staan tot een volgende start.")
                                   .arg(Shown(work), Shown(folder), cause);
        };
        if (!fd.ok() || ::faccessat(fd.get(), ".", R_OK | W_OK | X_OK, 0) != 0) return wait(Cause(errno));
        bool ours = i == 0;
        struct stat st {};
        if (i > 0 && StatAt(fd.get(), Native(name), &st) && S_ISDIR(st.st_mode)) {
            auto hold = std::make_unique<Holder>(QDir(folder).filePath(name), Holder::Leftover);
            if (!hold->Holds()) return wait(Cause(hold->Failure()));
            const Fd other = OpenDirAt(fd.get(), Native(name));
            QByteArray belongs;
            ours = other.ok() && ReadSmall(other.get(), kBelongs, &belongs) && belongs == BelongsBytes(home, plan.job);
            if (ours) holds.push_back(std::move(hold));
        }
        swapper.folders.push_back(std::move(fd));
        swapper.ours.push_back(ours);
    }
    if (plan.swapping && ExistsAt(workFd.get(), kDone)) {
        ++result->finished;
    } else if (plan.swapping) {
        QString unheld;
        const std::vector<std::shared_ptr<void>> held = swapper.HoldTargets(&unheld);
        if (!unheld.isEmpty()) {
            result->notices << QStringLiteral("Het vervangen van bestanden volgens het plan in %1 is niet afgemaakt: %2. "
                                              "Het plan blijft staan tot een volgende start.")
                                   .arg(Shown(work), unheld);
            return;
        }
        bool back = ExistsAt(workFd.get(), kBack);
        if (!back) {
            for (size_t n = 0; n < plan.steps.size() && !back; ++n) back = !swapper.CarryOut(n).isEmpty();
            if (back) WriteReplacing(work + u'/' + QLatin1String(kBack), {}, Durability::Durable);
        }
        if (back) {
            const QStringList kept = swapper.PutBackAll();
            if (!kept.isEmpty()) {
                result->notices << QStringLiteral("Deze bestanden konden niet worden teruggezet zoals ze waren; ze zijn "
                                                  "bewaard met het plan in %1:")
                                           .arg(Shown(work)) +
                                       u'\r' + kept.join(u'\r');
                return;
            }
            ++result->undone;
        } else {
            swapper.SyncTargets();
            ++result->finished;
        }
    }
    for (qsizetype i = plan.folders.size(); i-- > 1;)
        if (swapper.ours[i]) {
            RemoveTree(QDir(plan.folders[i]).filePath(name));
            ++result->removed;
        }
    RemoveTree(work);
    ++result->removed;
}

}  // namespace

SwapSettling SettleSwaps(const QString& folder, const std::vector<const SwapKind*>& kinds, const QString& startFolder) {
    (void)startFolder;
    SwapSettling result;
    const QString home = RealFolder(folder);
    const QStringList names = QDir(home).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        for (const SwapKind* kind : kinds) {
            if (!kind->Recognises(name)) continue;
            struct stat st {};
            if (::lstat(Native(QDir(home).filePath(name)).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) break;
            // A running job holds its own; where nothing can be held, nothing
            // is known to be free.
            const Holder hold(QDir(home).filePath(name), Holder::Leftover);
            if (hold.Holds()) SettleOne(home, name, *kind, &result);
            break;
        }
    return result;
}

QString JudgePlan(const QByteArray& bytes, const QString& home, const SwapKind& kind) {
    Plan plan;
    return Judge(bytes, home, kind, &plan);
}

namespace testing {
void SetSwapObserver(void (*observer)(int point)) { swapObserver = observer; }
}  // namespace testing

}  // namespace fs
