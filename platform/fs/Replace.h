#pragma once

// Replacing a file in one step. The new content is written in full under a
// temporary name in the target's folder and then renamed over the target, so
// that the target is at every moment either the old file or the new one,
// whole. A failure leaves the old file as it was.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace fs {

// Whether a replacement waits until it is on the disk.
enum class Durability {
    Durable,   // the new bytes are synced before the rename, the folder's entry after it
    WorkFile,  // a work file the program makes anew anyway: replaced whole, not waited for
};

// The rights of the new file.
enum class Rights {
    OfTarget,  // those of the file it replaces; without one, the usual rights
    Usual,     // the usual rights of a new file (0666 less the umask)
};

// Puts `temp`, written in full in the target's folder (or another folder of
// the same disk), in the place of `target` in one rename. With Durable the
// bytes of `temp` are on the disk before the rename, and the folder's new
// entry after it. False with the cause in *error when it could not be done:
// the target is then as it was, and `temp` is left to the caller.
bool ReplaceWith(const QString& temp, const QString& target, Durability durability, QString* error = nullptr);

// Puts what was written to the file or folder on the disk (fsync); false
// when that failed.
bool SyncFile(const QString& path);
bool SyncFolder(const QString& folder);

// A new file beside `target` under a name of its own, made at once, that
// replaces the target on Commit and otherwise goes when the object goes.
// `pattern` is the temporary's file name: "%1" stands for the target's file
// name, and the last run of six or more 'X' for the part that makes it
// unique (as many lower-case hexadecimal digits), so that the clean-up of an
// interrupted job can tell the program's own temporary names.
class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target, const QString& pattern = QStringLiteral("%1.XXXXXX"),
                             Rights rights = Rights::OfTarget);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when no temporary file could be made; Error() says why.
    bool IsOpen() const { return file_.isOpen(); }
    const QString& Error() const { return error_; }
    // The temporary's path; empty when there is none (any more).
    const QString& Path() const { return path_; }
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
    bool Fail(const QString& why, QString* error);

    QString target_, path_, error_;
    Rights rights_;
    QFile file_;
};

// Writes `bytes` to a ReplacementFile with the default pattern and commits
// it: the whole file in one step.
bool WriteReplacing(const QString& target, const QByteArray& bytes, Durability durability, QString* error = nullptr);

// Tests only: called with the path of every file and folder that is synced
// here; an empty function to stop.
void ObserveSyncs(std::function<void(const QString& path)> observer);

}  // namespace fs
