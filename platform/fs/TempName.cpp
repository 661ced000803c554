#include "platform/fs/TempName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

using detail::Fd;

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Why a hold was not taken: another job has it.
bool HeldByAnother(int fd) { return !Hold(fd) && errno == EWOULDBLOCK; }

}  // namespace

namespace detail {

QString NamePattern(const QString& text) {
    QStringList pieces = text.split(QStringLiteral("%1"));
    for (QString& s : pieces) s = QRegularExpression::escape(s);
    return pieces.join(QStringLiteral("([^/]+)"));
}

}  // namespace detail

TempName::TempName(const QString& pattern, Makes makes, Contents holds) : pattern_(pattern), makes_(makes), holds_(holds) {
    static const QRegularExpression kRun(QStringLiteral("X{6,}"));
    QRegularExpressionMatch run;
    for (auto it = kRun.globalMatch(pattern); it.hasNext();) run = it.next();
    if (!run.hasMatch()) return;
    before_ = pattern.left(run.capturedStart());
    after_ = pattern.mid(run.capturedEnd());
    digits_ = run.capturedLength();
    // The target's name stands for any name: "%1" becomes a group.
    any_.setPattern(QLatin1Char('^') + detail::NamePattern(before_) + QStringLiteral("[0-9a-f]{%1}").arg(digits_) +
                    detail::NamePattern(after_) + QLatin1Char('$'));
    anyCase_ = QRegularExpression(any_.pattern(), QRegularExpression::CaseInsensitiveOption);
}

QString TempName::Make(const QString& target, const QString& given) const {
    static const char kDigits[] = "0123456789abcdef";
    QString unique = given;
    for (qsizetype i = 0; given.isEmpty() && i < digits_; ++i)
        unique += QLatin1Char(kDigits[QRandomGenerator::system()->bounded(16)]);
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

bool TempName::Fits(const QString& unique) const {
    static const QRegularExpression kDigits(QStringLiteral("^[0-9a-f]+$"));
    return IsValid() && (unique.isEmpty() || (unique.size() == digits_ && kDigits.match(unique).hasMatch()));
}

bool TempName::RecognisesInAnyCase(const QString& name) const { return IsValid() && anyCase_.match(name).hasMatch(); }

const TempName& ReplacementName() {
    static const TempName kind(".%1.XXXXXXXX.nieuw");
    return kind;
}

const TempName& CheckFolderName() {
    // The tables unpacked for their check, with what SQLite keeps beside them.
    static const TempName kind(".controle-XXXXXXXX", TempName::Makes::Folders, [](QStringView name, bool folder) {
        static const QRegularExpression kTable(QStringLiteral("^[^/]+\\.db(-journal|-wal|-shm)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
        return !folder && kTable.match(name.toString()).hasMatch();
    });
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

int MarkFolder(int fd, const TempName& kind) { return fs::MarkFolder(fd, kind.Pattern()); }

bool MadeByTheProgram(int fd, const TempName& kind) {
    return fs::MadeByTheProgram(fd, kind.Pattern(), kind.Holding());
}

int RemoveLeftovers(const QString& folder, const TempName& kind, const QString& target,
                    const std::function<bool(int fd)>& ours, const QString& unique) {
    if (!kind.Fits(unique)) return 0;
    const QString only = unique.isEmpty() ? QString() : kind.Make(target, unique);
    const Fd dir(::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> names;
    if (!dir.ok() || !detail::NamesIn(dir.get(), &names)) return 0;
    int removed = 0;
    for (const QByteArray& name : names) {
        const QString shown = QFile::decodeName(name);
        if (!kind.Recognises(shown, target) || (!only.isEmpty() && shown != only)) continue;
        if (kind.MakesFolders()) {
            // Taken by the rule of leftovers (HeldFolder), and removed only
            // where the program can tell it made it.
            HeldFolder left;
            if (left.Take(dir.get(), name, HeldFolder::Rule::Leftover) == 0 && MadeByTheProgram(left.Descriptor(), kind) &&
                left.Remove())
                ++removed;
            continue;
        }
        // A link (O_NOFOLLOW refuses it) is not ours.
        const Fd fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (!fd.ok()) continue;
        // Only what the kind makes: a folder under a file's name is not ours.
        // Removed only while this clean-up may take it (held by it, where a
        // hold tells), so that a job that takes it at this moment finds it
        // gone and makes another.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !detail::MayTake(fd.get()) ||
            !detail::IsStill(dir.get(), name, fd.get()))
            continue;
        if ((!ours || ours(fd.get())) && ::unlinkat(dir.get(), name.constData(), 0) == 0) ++removed;
    }
    return removed;
}

int MakeHeldFile(const QString& folder, const TempName& kind, const QString& target, QString* path, QString* error,
                 const QString& unique) {
    int number = kind.Fits(unique) ? EEXIST : EINVAL;
    for (int attempt = 0; attempt < (unique.isEmpty() ? 100 : 1) && number != EINVAL; ++attempt) {
        const QString made = QDir(folder).absoluteFilePath(kind.Make(target, unique));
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
        if (!HeldByAnother(fd) && detail::IsStillPath(fd, made)) {
            *path = made;
            return fd;
        }
        ::close(fd);
    }
    if (error) *error = number == EINVAL ? QStringLiteral("geen tijdelijke naam in ") + kind.Pattern() : Cause(number);
    return -1;
}

WorkFolder::WorkFolder(const QString& parent, const TempName& kind, const QString& target, const QString& unique) {
    const Fd at(::open(Encoded(QDir(parent).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int number =
        !at.ok()               ? errno
        : !kind.Fits(unique) ? EINVAL
                             : held_.Make(at.get(), [&] { return Encoded(kind.Make(target, unique)); }, kind.Pattern(),
                                          unique.isEmpty() ? HeldFolder::Naming::Fresh : HeldFolder::Naming::Once);
    if (number == 0)
        path_ = QDir(parent).absoluteFilePath(QFile::decodeName(held_.Name()));
    else
        error_ = Cause(number);
}

// Below its descriptor, from the folder it was made in.
WorkFolder::~WorkFolder() { held_.Remove(); }

}  // namespace fs
