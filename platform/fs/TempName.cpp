#include "platform/fs/TempName.h"

#include "platform/fs/SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QRandomGenerator>

#include <algorithm>
#include <mutex>
#include <vector>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace fs {

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// The open file or folder is still the entry of that name.
bool IsStill(int fd, const QString& path) {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(Encoded(path).constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

int OpenForHold(const QString& path) {
    return ::open(Encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
}

// Why a hold was not taken: another job has it, or the file system holds
// nothing (a share without a lock service: ENOLCK).
enum class Holding { Taken, ByAnother, NotHere };

Holding TakeHold(int fd, int* cause = nullptr) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Holding::Taken;
    if (cause) *cause = errno;
    return errno == EWOULDBLOCK ? Holding::ByAnother : Holding::NotHere;
}

// Whether a hold on the open file or folder excludes every job that could
// use it: not on a share, whose locks may be this machine's alone.
bool LockTells(int fd) {
    struct statfs on {};
    return ::fstatfs(fd, &on) == 0 && !IsNetworkFileSystemType(long(on.f_type));
}

// Whether the open file or folder, or anything in it, changed less than
// kLeftoverAge ago (or, by another workstation's clock, changes in the future).
bool IsYoung(int fd, const QString& path) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const time_t old = now.tv_sec - time_t(kLeftoverAge.count());
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_mtim.tv_sec > old) return true;
    if (!S_ISDIR(st.st_mode)) return false;
    // Below it no link is followed: what a link leads to is not the job's.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (::lstat(Encoded(it.next()).constData(), &st) != 0 || st.st_mtim.tv_sec > old) return true;
    }
    return false;
}

// Whether a clean-up may take the open leftover: a job that runs holds it,
// and where that hold cannot tell, one changed within kLeftoverAge may be a
// running job's on another workstation. Taken, the hold (where there is one)
// stays with fd; otherwise the cause in *cause.
bool MayTake(int fd, const QString& path, int* cause = nullptr) {
    int failure = 0;
    const Holding hold = TakeHold(fd, &failure);
    if (hold == Holding::ByAnother) {
        if (cause) *cause = failure;
        return false;
    }
    if (hold == Holding::Taken && LockTells(fd)) return true;
    if (!IsYoung(fd, path)) return true;
    if (hold == Holding::Taken) ::flock(fd, LOCK_UN);
    if (cause) *cause = hold == Holding::Taken ? EWOULDBLOCK : failure;
    return false;
}

}  // namespace

bool IsNetworkFileSystemType(long type) {
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x5346414F:  // AFS
        case 0x6B414653:  // kAFS
        case 0x73757245:  // Coda
        case 0x564C:      // NCP
        case 0x00C36400:  // Ceph
        case 0x01021997:  // 9P
        case 0x65735546:  // FUSE
            return true;
        default:
            return false;
    }
}

TempName::TempName(const QString& pattern, Makes makes) : pattern_(pattern), makes_(makes) {
    static const QRegularExpression kRun(QStringLiteral("X{6,}"));
    QRegularExpressionMatch run;
    for (auto it = kRun.globalMatch(pattern); it.hasNext();) run = it.next();
    if (!run.hasMatch()) return;
    before_ = pattern.left(run.capturedStart());
    after_ = pattern.mid(run.capturedEnd());
    digits_ = run.capturedLength();
    // The target's name stands for any name: "%1" becomes a group.
    const auto deel = [](const QString& tekst) {
        QStringList stukken = tekst.split(QStringLiteral("%1"));
        for (QString& s : stukken) s = QRegularExpression::escape(s);
        return stukken.join(QStringLiteral("([^/]+)"));
    };
    any_.setPattern(QLatin1Char('^') + deel(before_) + QStringLiteral("[0-9a-f]{%1}").arg(digits_) + deel(after_) +
                    QLatin1Char('$'));
}

QString TempName::Make(const QString& target) const {
    static const char kDigits[] = "0123456789abcdef";
    QString unique;
    for (qsizetype i = 0; i < digits_; ++i) unique += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(16)]);
    return QString(before_).replace(QStringLiteral("%1"), target) + unique + QString(after_).replace(QStringLiteral("%1"), target);
}

bool TempName::Recognises(const QString& name, const QString& target) const {
    if (!IsValid()) return false;
    const QRegularExpressionMatch m = any_.match(name);
    if (!m.hasMatch()) return false;
    if (target.isEmpty()) return true;
    // Every "%1" of the name is the target.
    for (int i = 1; i <= m.lastCapturedIndex(); ++i)
        if (m.captured(i) != target) return false;
    // A pattern without "%1" has no target to compare.
    return true;
}

namespace {

struct KnownKinds {
    std::mutex lock;
    std::vector<const TempName*> kinds;
};

KnownKinds& Known() {
    static KnownKinds known;
    return known;
}

}  // namespace

void KnowWorkName(const TempName& kind) {
    KnownKinds& k = Known();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (std::find(k.kinds.begin(), k.kinds.end(), &kind) == k.kinds.end()) k.kinds.push_back(&kind);
}

bool NamesWorkFile(const QString& place) {
    // This file's own kinds, known from the first question on.
    for (const TempName* kind : {&ReplacementName(), &CheckFolderName(), &DownloadName(), &PrintName(), &SetAsideName()})
        KnowWorkName(*kind);
    KnownKinds& k = Known();
    const std::lock_guard<std::mutex> hold(k.lock);
    for (const QString& part : place.split(u'/', Qt::SkipEmptyParts))
        for (const TempName* kind : k.kinds)
            if (kind->Recognises(part)) return true;
    return false;
}

const TempName& ReplacementName() {
    static const TempName kind(".%1.XXXXXXXX.nieuw");
    return kind;
}

const TempName& CheckFolderName() {
    static const TempName kind(".controle-XXXXXXXX", TempName::Makes::Folders);
    return kind;
}

const TempName& DownloadName() {
    static const TempName kind("~%1.XXXXXX.part");
    return kind;
}

const TempName& PrintName() {
    static const TempName kind(".%1.XXXXXX.part");
    return kind;
}

bool Hold(int fd) { return TakeHold(fd) == Holding::Taken; }

Holder::Holder(const QString& path, Of of) {
    const int fd = OpenForHold(path);
    if (fd < 0) {
        failure_ = errno;
        return;
    }
    const bool held = of == Leftover ? MayTake(fd, path, &failure_) : TakeHold(fd, &failure_) == Holding::Taken;
    if (held && IsStill(fd, path)) {
        fd_ = fd;
        failure_ = 0;
        return;
    }
    // Taken by another job between the open and the hold, or removed.
    if (failure_ == 0) failure_ = EWOULDBLOCK;
    ::close(fd);
}

Holder::~Holder() {
    if (fd_ >= 0) ::close(fd_);
}

bool IsHeld(const QString& path) {
    const int fd = OpenForHold(path);
    if (fd < 0) return false;
    const bool free = MayTake(fd, path);
    ::close(fd);
    return !free;
}

int RemoveLeftovers(const QString& folder, const TempName& kind, const QString& target) {
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!kind.Recognises(name, target)) continue;
        const QString path = dir.filePath(name);
        // A link (O_NOFOLLOW refuses it) is not ours.
        const int fd = OpenForHold(path);
        if (fd < 0) continue;
        // Only what the kind makes: a folder under a file's name is not ours.
        // Removed only while this clean-up may take it (held by it, where a
        // hold tells), so that a job that takes it at this moment finds it
        // gone and makes another.
        struct stat st {};
        const bool made = ::fstat(fd, &st) == 0 && (kind.MakesFolders() ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        if (made && MayTake(fd, path) && IsStill(fd, path)) {
            const bool ok = kind.MakesFolders() ? QDir(path).removeRecursively() : QFile::remove(path);
            if (ok) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

int MakeHeldFile(const QString& folder, const TempName& kind, const QString& target, QString* path, QString* error) {
    int number = kind.IsValid() ? EEXIST : EINVAL;
    for (int attempt = 0; attempt < 100 && kind.IsValid(); ++attempt) {
        const QString made = QDir(folder).absoluteFilePath(kind.Make(target));
        const int fd = ::open(Encoded(made).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            number = errno;
            if (number != EEXIST) break;
            continue;
        }
        // A clean-up that took it between the two steps: another name (the
        // clean-up removes this one). Where the file system holds nothing,
        // the name made with O_EXCL is still this job's alone: it goes on
        // unheld, and no clean-up there can take it.
        const Holding hold = TakeHold(fd);
        if (hold != Holding::ByAnother && IsStill(fd, made)) {
            *path = made;
            return fd;
        }
        ::close(fd);
    }
    if (error) *error = number == EINVAL ? QStringLiteral("geen tijdelijke naam in ") + kind.Pattern() : Cause(number);
    return -1;
}

WorkFolder::WorkFolder(const QString& parent, const TempName& kind, const QString& target) {
    int number = EEXIST;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QString path = QDir(parent).absoluteFilePath(kind.Make(target));
        if (::mkdir(Encoded(path).constData(), 0700) != 0) {
            number = errno;
            if (number != EEXIST) break;
            continue;
        }
        const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            // A clean-up took it between the two steps (it is not held
            // before it is open): another name.
            number = EEXIST;
            continue;
        }
        if (fd < 0) {
            // Not this job's to use: it goes at once.
            number = errno;
            ::rmdir(Encoded(path).constData());
            break;
        }
        // A clean-up that took it between the two steps: another name. As
        // with a file, a folder made by mkdir is this job's alone where the
        // file system holds nothing.
        const Holding hold = TakeHold(fd);
        if (hold != Holding::ByAnother && IsStill(fd, path)) {
            fd_ = fd;
            path_ = path;
            return;
        }
        ::close(fd);
        number = EEXIST;
    }
    error_ = Cause(number);
}

WorkFolder::~WorkFolder() {
    if (fd_ < 0) return;
    QDir(path_).removeRecursively();
    ::close(fd_);
}

}  // namespace fs
