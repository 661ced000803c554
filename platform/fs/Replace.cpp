#include "platform/fs/Replace.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <utility>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

std::function<void(const QString&)>& SyncObserver() {
    static std::function<void(const QString&)> observer;
    return observer;
}

QString Cause(int number) {
    if (number == EISDIR) return QStringLiteral("is een map");
    return QString::fromLocal8Bit(std::strerror(number));
}

bool SyncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (ok && SyncObserver()) SyncObserver()(path);
    return ok;
}

// The rename, then the folder's entry on the disk. A folder that cannot be
// synced (some file systems refuse it) does not undo the replacement.
bool RenameOver(const QString& from, const QString& to, Durability durability, QString* error) {
    if (QFileInfo(to).isDir()) {
        if (error) *error = Cause(EISDIR);
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error) *error = Cause(errno);
        return false;
    }
    if (durability == Durability::Durable) SyncFolder(QFileInfo(to).absolutePath());
    if (error) error->clear();
    return true;
}

}  // namespace

bool SyncFile(const QString& path) { return SyncPath(path, O_RDONLY); }

bool SyncFolder(const QString& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

void ObserveSyncs(std::function<void(const QString&)> observer) { SyncObserver() = std::move(observer); }

bool ReplaceWith(const QString& temp, const QString& target, Durability durability, QString* error) {
    if (durability == Durability::Durable && !SyncFile(temp)) {
        if (error) *error = Cause(errno);
        return false;
    }
    return RenameOver(temp, target, durability, error);
}

// ---- ReplacementFile --------------------------------------------------------

ReplacementFile::ReplacementFile(const QString& target, const QString& pattern, Rights rights)
    : target_(QFileInfo(target).absoluteFilePath()), rights_(rights) {
    const QFileInfo info(target_);
    if (info.isDir()) {
        error_ = Cause(EISDIR);
        return;
    }
    // The unique part: the last run of at least six 'X' of the pattern.
    static const QRegularExpression kRun(QStringLiteral("X{6,}"));
    QRegularExpressionMatch run;
    for (auto it = kRun.globalMatch(pattern); it.hasNext();) run = it.next();
    if (!run.hasMatch()) {
        error_ = QStringLiteral("geen tijdelijke naam in ") + pattern;
        return;
    }
    const qsizetype start = run.capturedStart(), end = run.capturedEnd();
    const QString name = info.fileName();
    const QString before = QString(pattern.left(start)).replace(QStringLiteral("%1"), name);
    const QString after = QString(pattern.mid(end)).replace(QStringLiteral("%1"), name);
    static const char kDigits[] = "0123456789abcdef";
    int number = EEXIST;
    for (int attempt = 0; attempt < 100 && number == EEXIST; ++attempt) {
        QString unique;
        for (qsizetype i = start; i < end; ++i) unique += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(16)]);
        const QString path = info.absolutePath() + u'/' + before + unique + after;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            number = errno;
            continue;
        }
        if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
            error_ = file_.errorString();
            ::close(fd);
            QFile::remove(path);
            return;
        }
        path_ = path;
        return;
    }
    error_ = Cause(number);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
    if (!path_.isEmpty()) QFile::remove(path_);
    path_.clear();
    file_.close();
}

bool ReplacementFile::Fail(const QString& why, QString* error) {
    Discard();
    error_ = why;
    if (error) *error = why;
    return false;
}

bool ReplacementFile::Commit(Durability durability, QString* error) {
    if (!IsOpen()) return Fail(error_.isEmpty() ? QStringLiteral("geen tijdelijk bestand") : error_, error);
    // A write that failed earlier leaves no trace in a later flush.
    if (file_.error() != QFileDevice::NoError || !file_.flush()) return Fail(file_.errorString(), error);
    const int fd = file_.handle();
    if (rights_ == Rights::OfTarget) {
        struct stat old {};
        if (::stat(QFile::encodeName(target_).constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
            return Fail(Cause(errno), error);
    }
    if (durability == Durability::Durable) {
        if (::fsync(fd) != 0) return Fail(Cause(errno), error);
        if (SyncObserver()) SyncObserver()(path_);
    }
    // Renamed while still open: a lock the caller holds on it lasts until
    // the file has its name.
    QString why;
    if (!RenameOver(path_, target_, durability, &why)) return Fail(why, error);
    path_.clear();
    file_.close();
    error_.clear();
    if (error) error->clear();
    return true;
}

bool WriteReplacing(const QString& target, const QByteArray& bytes, Durability durability, QString* error) {
    ReplacementFile file(target);
    if (!file.IsOpen()) {
        if (error) *error = file.Error();
        return false;
    }
    if (file.File().write(bytes) != bytes.size()) {
        if (error) *error = file.File().errorString();
        return false;
    }
    return file.Commit(durability, error);
}

}  // namespace fs
