#pragma once

// What the program asks of the desktop and the operating system: opening a
// document or web address, running a program of our own and waiting for it,
// copying, deleting and renaming files, and the start folder.
//
// No command line is ever built as text: programs get their arguments as a
// list, and programs of our own are found by absolute path in the program's
// own folder, never through the current folder or PATH.

#include <QString>
#include <QStringList>

#include <mutex>

namespace shell {

// A program of the system (not one of our own) found on PATH, such as
// xdg-open; a test may put a stand-in of its own in its place.
class SystemTool {
public:
    explicit SystemTool(QString name) : name_(std::move(name)) {}
    // The stand-in when one is set, else the program found on PATH; empty
    // when there is none.
    QString Path() const;
    // Sets a stand-in; an empty path brings back the system's program.
    void Replace(const QString& path);

private:
    QString name_;
    QString replacement_;
    mutable std::mutex lock_;
};

// ---- Documents and web addresses ------------------------------------------

enum class OpenResult {
    Opened,
    NotFound,  // the document does not exist
    Failed,    // no desktop program to open it, or it could not be started
};

// Opens a document with the desktop's program for its kind, or a web
// address ("http:", "https:", "mailto:") in the browser or mail program. A
// document name may be relative (to the current folder), may use "\" or "/"
// between its parts, and is found without regard to case. Does not wait.
OpenResult OpenDocument(const QString& target);

// The program that hands documents to the desktop: xdg-open of the system,
// unless a test puts its own (an empty path brings back xdg-open).
void SetOpenProgram(const QString& path);
QString OpenProgram();

// ---- Programs of our own --------------------------------------------------

struct RunResult {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
    QString error;  // why it did not start or did not end normally
    bool Succeeded() const { return started && !crashed && exitCode == 0; }
};

// The absolute path of a program that lies in the program's own folder; empty
// when the name is not a bare file name.
QString OwnProgramPath(const QString& name);

// Starts the program (an absolute path; anything else is refused) with the
// arguments as they are, in the current folder, and waits until it ends. The
// windows keep painting meanwhile, but take no input.
RunResult RunAndWait(const QString& program, const QStringList& arguments = {});

// RunAndWait for a program of our own, given by its bare name.
RunResult RunOwnProgram(const QString& name, const QStringList& arguments = {});

// ---- Files ----------------------------------------------------------------

// Copies a file. With replace, an existing target is replaced as a whole
// (written under a temporary name first), otherwise an existing target makes
// the copy fail. The copy keeps the source's modification time. With
// `unique` its temporary name has those digits (fs::TempName::Make).
bool CopyFile(const QString& from, const QString& to, bool replace = true, QString* error = nullptr,
              const QString& unique = {});
// Deletes a file (not a folder); fails when there is none.
bool DeleteFile(const QString& path, QString* error = nullptr);
// Renames or moves a file; fails when the new name exists.
bool RenameFile(const QString& from, const QString& to, QString* error = nullptr);
// Makes a file writable for its owner; its other permissions stay.
bool ClearReadOnly(const QString& path);

// The existing file or folder whose path equals the given one without regard
// to case, part by part (the exact spelling first); empty when there is none.
QString FindFile(const QString& path);

// ---- Folders --------------------------------------------------------------

// Whether the folder (or, when it does not exist, the nearest folder above
// it) lies on a network file system: NFS, SMB/CIFS, AFS and the like.
bool IsNetworkFolder(const QString& path);
// The same for a file system type as statfs reports it (the table is
// fs::IsNetworkFileSystemType, which the clean-ups ask as well).
bool IsNetworkFileSystemType(long type);

// The start folder: the current folder at launch. Every relative name of the
// program means this folder, so whatever changes the current folder makes it
// current again afterwards.
void RememberStartFolder();  // takes the current folder
QString StartFolder();       // remembered at the first call when not yet
bool RestoreStartFolder();   // false when it cannot be made current

// Keeps the current folder: restores it when the object goes.
class KeepCurrentFolder {
public:
    KeepCurrentFolder();
    ~KeepCurrentFolder();
    KeepCurrentFolder(const KeepCurrentFolder&) = delete;
    KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

private:
    QString saved_;
};

}  // namespace shell
