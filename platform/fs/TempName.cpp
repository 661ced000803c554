#include "platform/fs/TempName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

}  // namespace

TempName::TempName(const QString& pattern) : pattern_(pattern) {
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

const TempName& ReplacementName() {
    static const TempName kind(".%1.XXXXXXXX.nieuw");
    return kind;
}

const TempName& CheckFolderName() {
    static const TempName kind(".controle-XXXXXXXX");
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

bool Hold(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

Holder::Holder(const QString& path) {
    const int fd = OpenForHold(path);
    if (fd < 0) return;
    if (Hold(fd) && IsStill(fd, path))
        fd_ = fd;
    else
        ::close(fd);
}

Holder::~Holder() {
    if (fd_ >= 0) ::close(fd_);
}

bool IsHeld(const QString& path) {
    const int fd = OpenForHold(path);
    if (fd < 0) return false;
    const bool free = Hold(fd);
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
        // Removed only while this clean-up holds it itself, so that a job
        // that takes it at this moment finds it gone and makes another.
        if (Hold(fd) && IsStill(fd, path)) {
            struct stat st {};
            ::fstat(fd, &st);
            const bool ok = S_ISDIR(st.st_mode) ? QDir(path).removeRecursively() : QFile::remove(path);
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
        // A clean-up that took it between the two steps: another name.
        if (Hold(fd) && IsStill(fd, made)) {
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
        // A clean-up that took it between the two steps: another name.
        if (fd >= 0 && Hold(fd) && IsStill(fd, path)) {
            fd_ = fd;
            path_ = path;
            return;
        }
        if (fd >= 0) ::close(fd);
        number = EEXIST;
    }
    error_ = Cause(number);
}

WorkFolder::~WorkFolder() {
    if (fd_ < 0) return;
    QDir(path_).removeRecursively();
    ::close(fd_);
}

QString Cause(int number) {
    switch (number) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return QStringLiteral("de schijf is vol");
        case EACCES:
        case EPERM: return QStringLiteral("geen schrijfrechten");
        case EROFS: return QStringLiteral("de schijf is alleen te lezen");
        case EISDIR: return QStringLiteral("is een map");
        case ENOENT:
        case ENOTDIR: return QStringLiteral("de map bestaat niet");
        case EXDEV: return QStringLiteral("ligt op een andere schijf");
        case ELOOP: return QStringLiteral("te veel koppelingen na elkaar");
        case ENAMETOOLONG: return QStringLiteral("de naam is te lang");
        case EEXIST: return QStringLiteral("geen vrije tijdelijke naam");
        case EIO: return QStringLiteral("de schijf gaf een lees- of schrijffout");
        default: return QStringLiteral("systeemfout %1").arg(number);
    }
}

}  // namespace fs
