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
// Where the lock cannot tell, the age decides. On a share that other
// machines reach (NFS, SMB/CIFS, AFS, 9p, FUSE, ...: IsNetworkFileSystemType)
// a hold may be this machine's alone (NFS mounted with "nolock" or
// "local_lock=flock" takes every flock and excludes no other workstation),
// and on a file system without a lock service no hold can be taken at all.
// There a clean-up takes a leftover only when it, and everything in it, was
// last changed an hour ago or more (kLeftoverAge): a running job writes its
// work files as it goes, and the longest (a backup or a restore of a large
// loft) takes minutes, so an hour leaves room for slow shares and clocks
// that differ between workstations. A job cut off there leaves its work
// files until they are that old. On a local file system the hold alone
// decides, at once. Every clean-up asks through RemoveLeftovers, IsHeld or
// a Holder of a Leftover, which share this one rule.
//
// A name alone does not tell a folder of the program's from one of the
// user's that looks like it (".weg-20261217" holds eight hexadecimal
// digits). So the program marks every folder of its kinds of folders the
// moment it has made and held it, before anything goes in (MarkFolder), and
// a clean-up removes a folder only where it can tell the program made it
// (MadeByTheProgram): by that mark, read below the folder's descriptor, or,
// for a folder cut off before its mark was whole or made by a build before
// the marks, where it holds nothing but what the kind's folders hold. Any
// other folder under such a name stays, whatever it holds.

#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <functional>

#include "platform/fs/Cause.h"  // fs::Cause, for the messages of every job that uses these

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
    using Contents = bool (*)(QStringView name, bool folder);

    TempName(const QString& pattern, Makes makes = Makes::Files, Contents holds = nullptr);  // NOLINT: a pattern is a kind
    TempName(const char* pattern, Makes makes = Makes::Files, Contents holds = nullptr)  // NOLINT
        : TempName(QString::fromLatin1(pattern), makes, holds) {}

    // False for a pattern without a run of six 'X'.
    bool IsValid() const { return digits_ > 0; }
    const QString& Pattern() const { return pattern_; }
    bool MakesFolders() const { return makes_ == Makes::Folders; }
    // A new name for the target's file name (not yet on the disk).
    QString Make(const QString& target) const;
    // Whether the name was made by this kind: for the given target, or for
    // any target when it is empty.
    bool Recognises(const QString& name, const QString& target = {}) const;
    // Whether the name, in whatever case, would be one of the kind's: a
    // disk may not tell the cases apart.
    bool RecognisesInAnyCase(const QString& name) const;
    // Whether a folder of the kind holds such a name at its top as the
    // program leaves it (no name, for a kind that did not say).
    bool Holds(QStringView name, bool folder) const { return holds_ && holds_(name, folder); }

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

// The name of the mark in a folder of a kind of folders (see above): a file
// that holds the kind's pattern.
inline constexpr char kWorkMark[] = ".vuda-werkmap";

// Marks the open folder, just made and held, as one of the kind's: 0, or
// the cause.
int MarkFolder(int fd, const TempName& kind);

// Whether the program can tell it made the open folder as one of the kind's
// (see above): its mark, read below the descriptor, names the kind; or it
// holds nothing but a mark cut off as it was written and what the kind's
// folders hold.
bool MadeByTheProgram(int fd, const TempName& kind);

// How long since its last change a leftover stays where the lock cannot tell
// whether a job still runs (see above).
inline constexpr std::chrono::seconds kLeftoverAge{3600};

// Whether a file system type (statfs's f_type) is that of a share that
// other machines reach too, or that a program serves (FUSE: sshfs and the
// like): its locks need not exclude another workstation.
bool IsNetworkFileSystemType(long type);

// Takes the hold on an open file or folder; false when another job holds it.
bool Hold(int fd);

// A new file of the kind's name for `target` in the folder, made at once and
// held: its descriptor, open for reading and writing, with its path in
// *path; -1 with the cause in *error when none could be made. On a file
// system that holds nothing it is made unheld (its name, made exclusively,
// is still this job's alone, and no clean-up there removes it).
int MakeHeldFile(const QString& folder, const TempName& kind, const QString& target, QString* path, QString* error);

// Holds a file or folder that has a fixed name for as long as the object
// lives: a job's own work folder that must be found again by its name
// (Own), or what a cut-off job may have left, which a clean-up or the
// settling of that job's work takes (Leftover: where the lock cannot tell,
// only once it is as old as kLeftoverAge).
class Holder {
public:
    enum Of { Own, Leftover };
    explicit Holder(const QString& path, Of of = Own);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    // False when it is not there or another job holds it, or when the file
    // system holds nothing (a share without a lock service): a fixed name is
    // then no one's alone, and a job that needs it cannot go on. A Leftover
    // is held where the lock cannot tell only once it is old enough, and
    // then also where the file system holds nothing (IsHeld).
    bool Holds() const { return fd_ >= 0; }
    // Why not, for Cause(): EWOULDBLOCK (another job holds it, or may: a
    // young leftover on a share), ENOLCK (the file system holds nothing),
    // ENOENT, ...; 0 while it holds.
    int Failure() const { return failure_; }

private:
    int fd_ = -1;
    int failure_ = 0;
};

// True when a running job holds the file or folder, or may hold it where the
// lock cannot tell: on a share or a file system that holds nothing, while it
// is younger than kLeftoverAge.
bool IsHeld(const QString& path);

// Removes from the folder every file (or folder, for a kind of folders)
// whose name the kind recognises (for that target when given), that no
// running job holds (IsHeld) and, for a folder, that the program can tell
// it made (MadeByTheProgram); a file only where `ours`, when given, takes
// it, reading it through its open descriptor. A link is never followed,
// nor anything else under such a name: everything goes below the
// descriptors this clean-up holds (a folder below it opened below its own,
// a link removed as a link). The number removed.
int RemoveLeftovers(const QString& folder, const TempName& kind, const QString& target = {},
                    const std::function<bool(int fd)>& ours = {});

// A folder of the kind's name (for %1 = `target`, may be empty) in `parent`,
// made at once, held while the object lives (unheld, as MakeHeldFile, on a
// file system that holds nothing) and marked (MarkFolder); it goes with
// everything in it, below its descriptor, when the object goes.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const TempName& kind, const QString& target = {});
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool IsValid() const { return fd_ >= 0; }
    const QString& Error() const { return error_; }
    const QString& Path() const { return path_; }

private:
    QString path_, error_;
    int parent_ = -1, fd_ = -1;
};

namespace detail {

// A regular expression that takes the text as it stands, "%1" standing for
// any file's name (a group).
QString NamePattern(const QString& text);

}  // namespace detail

}  // namespace fs

#include "platform/fs/WorkNames.h"  // the one list of the program's work names, which these kinds are on
