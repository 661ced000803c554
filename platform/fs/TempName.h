#pragma once

// The program's temporary names, and who holds them.
//
// A job that writes a work file or folder (a replacement on its way to its
// target, an archive being packed and checked, tables unpacked for a check,
// a download) makes it under a temporary name of one of the kinds below and
// holds it (an advisory lock, flock) for as long as it runs. A job that is
// cut off (the program killed, the machine stopped) leaves the name behind;
// the clean-up of a later job or start removes what a kind recognises and
// no running job holds. The pattern that makes a name is the one that
// recognises it, exactly: a file of the user that looks like one (another
// case, other digits) stays.
//
// Where the lock cannot tell, the age decides (HeldFolder.h): a clean-up
// there takes a leftover only once it is as old as kLeftoverAge. Every
// clean-up asks through RemoveLeftovers, IsHeld or a Holder of a Leftover,
// which share this one rule.
//
// A folder of a kind of folders is a held folder (HeldFolder.h): made,
// held and marked by its one owner, and removed by a clean-up only where
// the program can tell it made it.

#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <functional>

#include "platform/fs/Cause.h"  // fs::Cause, for the messages of every job that uses these
#include "platform/fs/HeldFolder.h"

namespace fs {

// A kind of temporary name. In the pattern "%1" stands for the target's file
// name and the last run of six or more 'X' for as many lower-case
// hexadecimal digits that make the name unique.
class TempName {
public:
    // What the program makes under the kind's names: the clean-up leaves
    // anything else that bears one.
    enum class Makes { Files, Folders };
    // For a kind of folders: whether a name at the top of such a folder is
    // one the program puts there (a file, or a folder when `folder`).
    using Contents = FolderContents;

    TempName(const QString& pattern, Makes makes = Makes::Files, Contents holds = nullptr);  // NOLINT: a pattern is a kind
    TempName(const char* pattern, Makes makes = Makes::Files, Contents holds = nullptr)  // NOLINT
        : TempName(QString::fromLatin1(pattern), makes, holds) {}

    // False for a pattern without a run of six 'X'.
    bool IsValid() const { return digits_ > 0; }
    const QString& Pattern() const { return pattern_; }
    bool MakesFolders() const { return makes_ == Makes::Folders; }
    // A new name for the target's file name (not yet on the disk): with
    // digits of its own, or with `unique` where given (a job that fixed its
    // names before it makes them: a note of work elsewhere).
    QString Make(const QString& target, const QString& unique = {}) const;
    // Whether Make makes a name with `unique`: one that fits the kind's run
    // of digits, or none (digits of its own).
    bool Fits(const QString& unique) const;
    // Whether the name was made by this kind: for the given target, or for
    // any target when it is empty.
    bool Recognises(const QString& name, const QString& target = {}) const;
    // Whether the name, in whatever case, would be one of the kind's: a
    // disk may not tell the cases apart.
    bool RecognisesInAnyCase(const QString& name) const;
    // Whether a folder of the kind holds such a name at its top as the
    // program leaves it (no name, for a kind that did not say).
    bool Holds(QStringView name, bool folder) const { return holds_ && holds_(name, folder); }
    Contents Holding() const { return holds_; }

private:
    QString pattern_, before_, after_;
    Makes makes_;
    Contents holds_;
    qsizetype digits_ = 0;
    QRegularExpression any_, anyCase_;
};

// The kinds of the program.
// A file that replaces its target in one rename (ReplacementFile): the
// archive being packed and checked, copies, settings and text files.
const TempName& ReplacementName();  // ".%1.XXXXXXXX.nieuw"
// A folder of members unpacked from an archive for a check.
const TempName& CheckFolderName();  // ".controle-XXXXXXXX"
// The file of one download into %1.
const TempName& DownloadName();  // "~%1.XXXXXX.part"
// A document printed to a PDF file %1, until it is whole.
const TempName& PrintName();  // ".%1.XXXXXX.part"

// Marks the open folder, just made and held, as one of the kind's: 0, or
// the cause.
int MarkFolder(int fd, const TempName& kind);

// Whether the program can tell it made the open folder as one of the kind's
// (HeldFolder.h).
bool MadeByTheProgram(int fd, const TempName& kind);

// A new file of the kind's name for `target` in the folder, made at once and
// held: its descriptor, open for reading and writing, with its path in
// *path; -1 with the cause in *error when none could be made. On a file
// system that holds nothing it is made unheld (its name, made exclusively,
// is still this job's alone, and no clean-up there removes it). With
// `unique` (TempName::Make) only that one name is tried.
int MakeHeldFile(const QString& folder, const TempName& kind, const QString& target, QString* path, QString* error,
                 const QString& unique = {});

// Removes from the folder every file (or folder, for a kind of folders)
// whose name the kind recognises (for that target when given), that no
// running job holds (IsHeld) and, for a folder, that the program can tell
// it made (MadeByTheProgram); a file only where `ours`, when given, takes
// it, reading it through its open descriptor. A link is never followed,
// nor anything else under such a name: everything goes below the
// descriptors this clean-up holds (a folder below it opened below its own,
// a link removed as a link). With `unique` only the one name of the kind's
// with those digits (TempName::Make) is looked at. The number removed.
int RemoveLeftovers(const QString& folder, const TempName& kind, const QString& target = {},
                    const std::function<bool(int fd)>& ours = {}, const QString& unique = {});

// A folder of the kind's name (for %1 = `target`, may be empty) in `parent`,
// made at once, held while the object lives (unheld, as MakeHeldFile, on a
// file system that holds nothing) and marked (MarkFolder); it goes with
// everything in it, below its descriptor, when the object goes. With
// `unique` (TempName::Make) only that one name is tried.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const TempName& kind, const QString& target = {}, const QString& unique = {});
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool IsValid() const { return held_.IsOpen(); }
    const QString& Error() const { return error_; }
    const QString& Path() const { return path_; }

private:
    QString path_, error_;
    HeldFolder held_;
};

namespace detail {

// A regular expression that takes the text as it stands, "%1" standing for
// any file's name (a group).
QString NamePattern(const QString& text);

}  // namespace detail

}  // namespace fs
