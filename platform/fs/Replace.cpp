#include "platform/fs/Replace.h"

#include "platform/fs/PathText.h"
#include "platform/fs/Swap.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <climits>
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
// synced (some file systems refuse it) does not undo the replacement, and
// fails it only where it is to be Named. `to` is a final target.
bool RenameOver(const QString& from, const QString& to, Durability durability, QString* error) {
    if (QFileInfo(to).isDir()) {
        if (error) *error = Cause(EISDIR);
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error) *error = Cause(errno);
        return false;
    }
    const QString folder = QFileInfo(to).absolutePath();
    if (durability != Durability::WorkFile && !SyncFolder(folder) && durability == Durability::Named) {
        if (error)
            *error = SaidUnwritten({folder, Cause(errno)});
        return false;
    }
    if (error) error->clear();
    return true;
}

}  // namespace

bool SyncFile(const QString& path) { return SyncPath(path, O_RDONLY); }

bool SyncFolder(const QString& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

void ObserveSyncs(std::function<void(const QString&)> observer) { SyncObserver() = std::move(observer); }

namespace {

// The folder part of a path and its last name, as the system splits them.
std::pair<QByteArray, QByteArray> SplitLast(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

QByteArray RealPath(const QByteArray& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

}  // namespace

QString AbsolutePath(const QString& path, const QString& folder) {
    QByteArray given = QFile::encodeName(path);
    if (!given.startsWith('/'))
        given = Joined(QFile::encodeName(folder.isEmpty() ? QDir::currentPath() : AbsolutePath(folder)), given);
    // Its names; "." and empty ones (doubled slashes) say nothing.
    QList<QByteArray> names;
    for (const QByteArray& name : given.split('/'))
        if (!name.isEmpty() && name != ".") names << name;
    const qsizetype last = names.lastIndexOf(QByteArrayLiteral(".."));
    const QByteArray rest = names.mid(last + 1).join('/');
    if (last < 0) return QFile::decodeName('/' + rest);
    // The folder the system reaches at the last "..", links followed.
    const QByteArray reached = RealPath('/' + names.first(last + 1).join('/'));
    if (reached.isEmpty()) return path.startsWith(u'/') ? path : QFile::decodeName(given);
    return QFile::decodeName(rest.isEmpty() ? reached : Joined(reached, rest));
}

QString FinalTarget(const QString& path, QString* error) {
    // As the system follows links: every folder on the way (links and ".."
    // among them) by realpath, the last name by hand, since it may dangle
    // (the file it names is then made anew). At most 40 links in the chain.
    // A folder on the way that is not there (or no folder) is refused with
    // the system's cause: a path by text from there on could only be a
    // guess, and a cleaned guess may name a file of the user's.
    const auto notThere = [error](int cause) {
        if (error) *error = Cause(cause);
        return QString();
    };
    // No text of it is cleaned (see AbsolutePath).
    QByteArray at = QFile::encodeName(AbsolutePath(path));
    for (int hops = 0; hops <= 40; ++hops) {
        auto [folder, name] = SplitLast(at);
        if (name.isEmpty() || name == "." || name == "..") {
            // A link that names a folder itself ("../", ".."): the system's
            // own answer.
            const QByteArray real = RealPath(at);
            if (real.isEmpty()) return notThere(errno);
            return QFile::decodeName(real);
        }
        const QByteArray real = RealPath(folder);
        if (real.isEmpty()) return notThere(errno);
        at = Joined(real, name);
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return QFile::decodeName(at);
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.constData(), link.data(), size_t(link.size()));
        if (n < 0) return QFile::decodeName(at);
        link.truncate(n);
        // A relative link names a place from the real folder it lies in.
        at = link.startsWith('/') ? link : Joined(real, link);
    }
    return notThere(ELOOP);
}

bool ReplaceWith(const QString& temp, const QString& target, Durability durability, QString* error) {
    const QString final = FinalTarget(target, error);
    if (final.isEmpty()) return false;
    if (durability != Durability::WorkFile && !SyncFile(temp)) {
        if (error) *error = Cause(errno);
        return false;
    }
    return RenameOver(temp, final, durability, error);
}

// ---- ReplacementFile --------------------------------------------------------

qint64 ReplacementFile::Device::writeData(const char* data, qint64 length) {
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    if (written < length && failure == 0) failure = errno != 0 ? errno : EIO;
    return written;
}

ReplacementFile::ReplacementFile(const QString& target, const TempName& kind, Rights rights, const QString& unique)
    : rights_(rights) {
    target_ = FinalTarget(target, &error_);
    if (target_.isEmpty()) return;
    const QFileInfo info(target_);
    if (info.isDir()) {
        error_ = Cause(EISDIR);
        return;
    }
    Make(info.absolutePath(), kind, info.fileName(), unique);
}

ReplacementFile::ReplacementFile(const InFolder& place, const TempName& kind) : rights_(Rights::Usual) {
    Make(place.folder, kind, QString());
}

void ReplacementFile::Make(const QString& folder, const TempName& kind, const QString& name, const QString& unique) {
    // Held while it lives: the clean-up of another job leaves it.
    QString path;
    const int fd = MakeHeldFile(folder, kind, name, &path, &error_, unique);
    if (fd < 0) return;
    // Unbuffered: a write that fails says so at once, with its cause.
    if (!file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        error_ = Cause(EIO);
        ::close(fd);
        QFile::remove(path);
        return;
    }
    path_ = path;
}

QString ReplacementFile::WriteError() const {
    if (file_.failure != 0) return Cause(file_.failure);
    return file_.error() == QFileDevice::NoError ? QString() : Cause(EIO);
}

ReplacementFile::~ReplacementFile() { Discard(); }

void ReplacementFile::Discard() {
    if (!path_.isEmpty()) QFile::remove(path_);
    path_.clear();
    file_.close();
}

bool KeepsNoRights(int cause) { return cause == ENOSYS || cause == EPERM || cause == EOPNOTSUPP || cause == ENOTSUP; }

int GiveRights(int fd, mode_t mode) {
    if (::fchmod(fd, mode) == 0) return 0;
    return KeepsNoRights(errno) ? 0 : errno;
}

bool ReplacementFile::Fail(const QString& why, QString* error) {
    Discard();
    error_ = why;
    if (error) *error = why;
    return false;
}

bool ReplacementFile::Commit(Durability durability, QString* error) {
    if (!IsOpen()) return Fail(error_.isEmpty() ? QStringLiteral("geen tijdelijk bestand") : error_, error);
    if (target_.isEmpty()) return Fail(QStringLiteral("een werkbestand zonder doel"), error);
    // A write that failed earlier leaves no trace in a later flush.
    if (file_.failure != 0 || file_.error() != QFileDevice::NoError || !file_.flush()) return Fail(WriteError(), error);
    const int fd = file_.handle();
    if (rights_ == Rights::OfTarget) {
        struct stat old {};
        if (::stat(QFile::encodeName(target_).constData(), &old) == 0)
            if (const int cause = GiveRights(fd, old.st_mode & 07777); cause != 0) return Fail(Cause(cause), error);
    }
    if (durability != Durability::WorkFile) {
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
        if (error) *error = file.WriteError();
        return false;
    }
    return file.Commit(durability, error);
}

}  // namespace fs
