#pragma once

// Replacing a file in one step. The new content is written in full under a
// temporary name in the target's folder and then renamed over the target, so
// that the target is at every moment either the old file or the new one,
// whole. A failure leaves the old file as it was.
//
// A target that is a link is written through: the replace goes to the file
// at the end of the chain of links (the file a dangling link names, made
// anew), in that file's folder, and the link stays a link.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <sys/types.h>

#include "platform/fs/TempName.h"

namespace fs {

// Whether a replacement waits until it is on the disk.
enum class Durability {
    Durable,   // the new bytes are synced before the rename, the folder's entry after it
    // As Durable, for a file a later step relies on finding under its name
    // after a power cut: a folder that cannot be synced after the rename
    // fails the replacement (the file has its name then, but its disk did
    // not say it holds it), and the cause says that the disk of the folder
    // could not be written ("op de schijf van map … kon niet worden
    // geschreven (…)").
    Named,
    WorkFile,  // a work file the program makes anew anyway: replaced whole, not waited for
};

// The rights of the new file.
enum class Rights {
    OfTarget,  // those of the file it replaces; without one, the usual rights
    Usual,     // the usual rights of a new file (0666 less the umask)
};

// Gives the open file the rights `mode` (07777 of a st_mode). A disk that
// keeps no rights (FAT or exFAT, through FUSE too: it answers ENOSYS, EPERM
// or EOPNOTSUPP) leaves every file as it makes it, and that is no failure:
// 0 there too. Else 0, or the cause.
int GiveRights(int fd, mode_t mode);
// Whether a failure to give a file of this process its rights says that
// the disk keeps none.
bool KeepsNoRights(int cause);

// The absolute form of a path as it was typed, for a file to be written or
// a folder to be written into: a relative one taken from `folder` (itself
// taken so from the current folder; the current folder when empty). The
// part up to its last ".." becomes the folder the system reaches there,
// links followed as the system follows them: a ".." after a link leads to
// the parent of the folder the link names, never back beside the link. The
// rest stays as typed (a link in it stays, for the write to go through),
// without "." or doubled slashes. Such a path holds no "..", so a later
// cleaning of its text (QDir, QFileInfo) changes nothing. Where the part up
// to the last ".." is not there, the text is kept as it is (never cleaned),
// and the write says why. Every path the program writes to is made so, or
// taken as the user gave it; never with QFileInfo::absoluteFilePath,
// QDir::absolutePath or QDir::cleanPath, which take ".." away as text.
QString AbsolutePath(const QString& path, const QString& folder = QString());

// The file a replace of `path` writes, as the system resolves the path: its
// folders real (links and ".." followed as the system follows them), then
// the end of its chain of links, each link read from the real folder it lies
// in; a dangling last link names the file to be made. A relative path is
// taken from the current folder with its text as it is: a ".." after a link
// leads to the parent of the folder the link names, as in the system, never
// back beside the link. Empty with the cause in *error for a chain that does
// not end (a loop) or a folder on the way that is not there.
QString FinalTarget(const QString& path, QString* error = nullptr);

// Puts `temp`, written in full in the target's folder (or another folder of
// the same disk), in the place of `target` (its FinalTarget) in one rename. With Durable the
// bytes of `temp` are on the disk before the rename, and the folder's new
// entry after it. False with the cause in *error when it could not be done:
// the target is then as it was, and `temp` is left to the caller (but for a
// Named one whose folder could not be synced: Durability).
bool ReplaceWith(const QString& temp, const QString& target, Durability durability, QString* error = nullptr);

// Puts what was written to the file or folder on the disk (fsync); false
// when that failed.
bool SyncFile(const QString& path);
bool SyncFolder(const QString& folder);

// A new file beside `target` (its FinalTarget) under a temporary name of
// the kind given, made at once and held while the object lives, that
// replaces the target on Commit and otherwise goes when the object goes. The
// clean-up of an interrupted job knows the name by its kind (TempName.h).
// With `unique` the name has those digits (TempName::Make), or none is made.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target, const TempName& kind = ReplacementName(),
                             Rights rights = Rights::OfTarget, const QString& unique = {});
    // A work file of the kind in the folder itself, not beside a target:
    // no link or folder in it decides where the file goes. It has no
    // target, so Commit refuses; it goes when the object goes.
    struct InFolder {
        QString folder;
    };
    ReplacementFile(const InFolder& place, const TempName& kind);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when no temporary file could be made; Error() says why.
    bool IsOpen() const { return file_.isOpen(); }
    const QString& Error() const { return error_; }
    // Why a write to File() failed, in Dutch; empty when none did.
    QString WriteError() const;
    // The temporary's path; empty when there is none (any more).
    const QString& Path() const { return path_; }
    // The file it replaces, links resolved.
    const QString& Target() const { return target_; }
    // The temporary, open for reading and writing while IsOpen().
    QFile& File() { return file_; }

    // Flushes what was written and puts the file in the target's place as
    // ReplaceWith does, with the rights asked for. False with the cause in
    // *error; the temporary is gone either way.
    bool Commit(Durability durability, QString* error = nullptr);
    // Gives the replacement up: the temporary goes now.
    void Discard();

private:
    // Keeps the cause of the first write that failed.
    class Device : public QFile {
    public:
        int failure = 0;

    protected:
        qint64 writeData(const char* data, qint64 length) override;
    };
    bool Fail(const QString& why, QString* error);
    void Make(const QString& folder, const TempName& kind, const QString& name, const QString& unique = {});

    QString target_, path_, error_;
    Rights rights_;
    Device file_;
};

// Writes `bytes` to a ReplacementFile with the default pattern and commits
// it: the whole file in one step.
bool WriteReplacing(const QString& target, const QByteArray& bytes, Durability durability, QString* error = nullptr);

// Tests only: called with the path of every file and folder that is synced
// here; an empty function to stop.
void ObserveSyncs(std::function<void(const QString& path)> observer);

}  // namespace fs
