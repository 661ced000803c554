/*
 * Opens documents and web addresses, runs helper programs, copies, deletes and renames files, and
 * keeps track of the start folder. Requests are checked before anything is started or changed; a
 * refusal comes back as a return value, in many cases with a Dutch message. OpenDocument resolves
 * a document name through FindFile before it asks for the opener, and RunOwnProgram turns a bare
 * name into a path and leaves the rest to RunAndWait. Two things outlive a call, the opener and
 * the remembered start folder, each behind its own mutex.
 */
#include "platform/shell/Shell.h"

#include "platform/fs/Cause.h"
#include "platform/fs/Replace.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <sys/vfs.h>

#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/TempName.h"

namespace shell {

namespace {

// Guards RememberedStartFolder; hold it for as long as the returned reference is in use.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
SystemTool& Opener() {
    static SystemTool tool(QStringLiteral("xdg-open"));
    return tool;
}
QString& RememberedStartFolder() {
    static QString folder;
    return folder;
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A target that fails this test is treated as a file name by OpenDocument, so
// "javascript:alert(1)" is looked up on disk and not handed to the desktop.
bool IsWebAddress(const QString& target) {
    const QUrl url(target);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // A mail address has no host: in "mailto:a@b" everything after the colon is the path, so that
    // is the part that must be filled.
    if (scheme == u"mailto") return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace

QString SystemTool::Path() const {
    {
        std::lock_guard guard(lock_);
        if (!replacement_.isEmpty()) return replacement_;
    }
    return QStandardPaths::findExecutable(name_);
}

void SystemTool::Replace(const QString& path) {
    std::lock_guard guard(lock_);
    replacement_ = path;
}

// ---- Documents and web addresses ------------------------------------------

void SetOpenProgram(const QString& path) { Opener().Replace(path); }

QString OpenProgram() { return Opener().Path(); }

OpenResult OpenDocument(const QString& target) {
    QString argument;
    if (IsWebAddress(target)) {
        // The opener gets the encoded form, so a space in the address arrives as %20.
        argument = QUrl(target).toString(QUrl::FullyEncoded);
    } else {
        QString path = FindFile(QString(target).replace(u'\\', u'/'));
        // isFile follows links and is false for a folder, so a folder is reported as NotFound too.
        if (path.isEmpty() || !QFileInfo(path).isFile()) return OpenResult::NotFound;
        argument = QFileInfo(path).absoluteFilePath();  // starts with "/": never taken for an option
    }
    const QString program = OpenProgram();
    if (program.isEmpty()) return OpenResult::Failed;
    // Opened means that the opener was started; what it then does with the document is not known
    // here.
    return QProcess::startDetached(program, {argument}) ? OpenResult::Opened : OpenResult::Failed;
}

// ---- Programs of our own --------------------------------------------------

QString OwnProgramPath(const QString& name) {
    // Without a separator and without "." or "..", the joined path cannot point outside the
    // program's own folder.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        return {};
    // applicationDirPath needs the application object.
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

RunResult RunAndWait(const QString& program, const QStringList& arguments) {
    RunResult result;
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isAbsolute()) {
        result.error = "Programma " + fs::Shown(program) + " wordt alleen met een volledig pad gestart";
        return result;
    }
    // A folder can carry the execute bit as well, so isExecutable alone would let "/tmp" through.
    if (!info.isFile() || !info.isExecutable()) {
        result.error = "Programma " + fs::Shown(program) + " niet gevonden";
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The child writes straight to our own output and error streams, so there is no pipe that must
    // be drained while we wait.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    QEventLoop loop;
    // Without an application object there is no event loop to run, and the wait blocks in QProcess
    // instead.
    const bool waitInLoop = QCoreApplication::instance() != nullptr;
    if (waitInLoop)
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1)) {
        result.error = "Programma " + fs::Shown(program) + " kon niet worden gestart: " + fs::Cause(process);
        return result;
    }
    // From here on a nonzero exit code is not an error in itself: error stays empty unless the
    // program crashed.
    result.started = true;
    if (waitInLoop) {
        // If the child has already ended, its quit came before exec and had no effect, so entering
        // the loop would wait for ever.
        if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        process.waitForFinished(-1);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // After a crash the exit code of QProcess means nothing, so -1 takes its place.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    if (result.crashed) result.error = "Programma " + fs::Shown(program) + " is afgebroken";
    return result;
}

RunResult RunOwnProgram(const QString& name, const QStringList& arguments) {
    const QString path = OwnProgramPath(name);
    if (path.isEmpty()) {
        RunResult result;
        result.error = "Ongeldige programmanaam " + fs::ShownText(name);
        return result;
    }
    return RunAndWait(path, arguments);
}

// ---- Files ----------------------------------------------------------------

bool CopyFile(const QString& from, const QString& to, bool replace, QString* error, const QString& unique) {
    QFile in(from);
    if (!QFileInfo(from).isFile() || !in.open(QIODevice::ReadOnly)) {
        SetError(error, "Bestand " + fs::Shown(from) + " niet gevonden");
        return false;
    }
    const QFileInfo target(to);
    if (target.isDir()) {
        SetError(error, fs::Shown(to) + " is een map");
        return false;
    }
    // exists() follows links and is false for a link whose target is gone; isSymLink makes such a
    // link count as taken as well.
    if (!replace && (target.exists() || target.isSymLink())) {
        SetError(error, "Bestand " + fs::Shown(to) + " bestaat al");
        return false;
    }
    fs::ReplacementFile out(to, fs::ReplacementName(), fs::Rights::OfTarget, unique);
    if (!out.IsOpen()) {
        SetError(error, "Bestand " + fs::Shown(to) + " kon niet worden geschreven: " + out.Error());
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        // Reads blocks of at most 65536 bytes: a file of 150000 bytes comes as 65536, 65536 and
        // 18928, then 0 ends the loop.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            SetError(error, "Bestand " + fs::Shown(from) + " kon niet worden gelezen: " + fs::Cause(in, fs::Doing::Reading));
            return false;
        }
        if (n == 0) break;
        if (out.File().write(buffer, n) != n) break;  // the commit reports it
    }
    if (QString why; !out.Commit(fs::Durability::Durable, &why)) {
        SetError(error, "Bestand " + fs::Shown(to) + " kon niet worden geschreven: " + why);
        return false;
    }
    // The time is set after the last write, which would otherwise change it again. ReadWrite
    // matters: WriteOnly by itself would empty the file just copied. A failure here does not make
    // the copy fail.
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

bool DeleteFile(const QString& path, QString* error) {
    const QFileInfo info(path);
    // A link whose target is gone still is an entry that can be deleted.
    if (!info.exists() && !info.isSymLink()) {
        SetError(error, "Bestand " + fs::Shown(path) + " niet gevonden");
        return false;
    }
    // A link to a folder passes, because remove takes away the link and not the folder.
    if (info.isDir() && !info.isSymLink()) {
        SetError(error, fs::Shown(path) + " is een map");
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        SetError(error, "Bestand " + fs::Shown(path) + " kon niet worden verwijderd: " + fs::Cause(file));
        return false;
    }
    return true;
}

bool RenameFile(const QString& from, const QString& to, QString* error) {
    const QFileInfo source(from);
    // A folder is refused here too, with the same message as a missing file.
    if (!source.isFile()) {
        SetError(error, "Bestand " + fs::Shown(from) + " niet gevonden");
        return false;
    }
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink()) {
        SetError(error, "Bestand " + fs::Shown(to) + " bestaat al");
        return false;
    }
    QFile file(from);
    if (!file.rename(to)) {
        SetError(error, "Bestand " + fs::Shown(from) + " kon niet worden hernoemd: " + fs::Cause(file));
        return false;
    }
    return true;
}

bool ClearReadOnly(const QString& path) {
    QFile file(path);
    if (!file.exists()) return false;
    // The write bits are added to the present ones, so 0440 becomes 0640.
    return file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Walks down from "/" or the current folder and settles the real spelling of one part at a time.
// With "HTML/hs1610.htm" on disk, "html/HS1610.HTM" first gives "HTML" and then "HTML/hs1610.htm".
// A part once chosen is not reconsidered when a later one is missing.
QString FindFile(const QString& path) {
    if (path.isEmpty()) return {};
    if (QFileInfo::exists(path)) return path;
    // The split drops the leading "/", so it has to be remembered here.
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        // The search needs a folder name, but the "." does not end up in the result: a relative
        // question gets a relative answer.
        const QString folder = current.isEmpty() ? QStringLiteral(".") : current;
        QString found;
        if (part == u"." || part == u".." || QFileInfo::exists(folder + u'/' + part)) {
            found = part;
        } else {
            found = fs::FindName(folder, part, fs::Entries::All);
            if (found.isEmpty()) return {};
        }
        // "/" already ends in a separator, so joining it with "html" must give "/html" and not
        // "//html".
        current = current.isEmpty() ? found : (current.endsWith(u'/') ? current + found : current + u'/' + found);
    }
    return current;
}

// ---- Folders --------------------------------------------------------------

bool IsNetworkFileSystemType(long type) { return fs::IsNetworkFileSystemType(type); }

bool IsNetworkFolder(const QString& path) {
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    QString folder = info.absoluteFilePath();
    // statfs needs a path that exists, so this climbs until one does. The path was made absolute
    // first, so the climb ends at "/", whose parent is itself.
    while (!QFileInfo::exists(folder)) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder) return false;
        folder = up;
    }
    struct statfs fs {};
    // When the system cannot tell, the folder counts as local.
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0) return false;
    return IsNetworkFileSystemType(long(fs.f_type));
}

void RememberStartFolder() {
    std::lock_guard guard(Lock());
    RememberedStartFolder() = QDir::currentPath();
}

QString StartFolder() {
    std::lock_guard guard(Lock());
    // Empty stands for not yet remembered. Test and assignment share one lock, so two first
    // callers get the same folder.
    if (RememberedStartFolder().isEmpty()) RememberedStartFolder() = QDir::currentPath();
    return RememberedStartFolder();
}

bool RestoreStartFolder() { return QDir::setCurrent(StartFolder()); }

// The current folder belongs to the whole process, so other threads see the change as well. Nested
// objects go in reverse order, which ends at the outermost folder.
KeepCurrentFolder::KeepCurrentFolder() : saved_(QDir::currentPath()) {}

KeepCurrentFolder::~KeepCurrentFolder() { QDir::setCurrent(saved_); }

}  // namespace shell
