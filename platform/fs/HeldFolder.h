#pragma once

// A folder the program works in, held below its parent's descriptor. Every
// work folder of the program is one: a job's folder of a kind of temporary
// names (WorkFolder, TempName.h), a folder the settling sets garbage aside
// in (SetAside.h), a swap's work folders (Swap.h). One owner makes, takes
// and removes them, under one set of rules:
//
// - Made: the folder is made in its parent's open descriptor, opened below
//   it (never through a link), held (an advisory lock, flock) and marked
//   (kWorkMark, naming its kind) before anything goes in. A clean-up that
//   took it between two of those steps makes the maker try another name.
// - Taken: a folder met under such a name is opened below its parent and
//   held by one rule; where its name is another folder by the time it is
//   held, it is as one another job has now (EWOULDBLOCK), as when another
//   job holds it.
// - Adopted: a folder taken that holds nothing yet (nothing, or only its
//   kind's mark, whole or cut off as it was written) becomes the kind's,
//   its mark whole; one that holds anything else is not taken for it.
// - Removed: everything in it goes below its descriptor, its mark last, and
//   its name only while that name is still this folder
//   (detail::RemoveTreeAt); the removal says whether its disk confirmed it.
//
// A name alone does not tell a folder of the program's from one of the
// user's that looks like it: a clean-up removes one only where it can tell
// the program made it (MadeByTheProgram): by its mark, read below its
// descriptor, or, for a folder cut off before its mark was whole or made
// by a build before the marks, where it holds nothing but what the kind's
// folders hold. Any other folder under such a name stays, whatever it
// holds.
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
// that differ between workstations. On a local file system the hold alone
// decides, at once.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/types.h>

#include "platform/fs/Below.h"

namespace fs {

// How long since its last change a leftover stays where the lock cannot tell
// whether a job still runs (see above).
inline constexpr std::chrono::seconds kLeftoverAge{3600};

// Whether a file system type (statfs's f_type) is that of a share that
// other machines reach too, or that a program serves (FUSE: sshfs and the
// like): its locks need not exclude another workstation.
bool IsNetworkFileSystemType(long type);

// Takes the hold on an open file or folder; false when another job holds it.
bool Hold(int fd);

// Holds a file or folder that has a fixed name for as long as the object
// lives: a job's own work folder that must be found again by its name
// (Own), or what a cut-off job may have left, which a clean-up or the
// settling of that job's work takes (Leftover: where the lock cannot tell,
// only once it is as old as kLeftoverAge).
class Holder {
public:
    enum Of { Own, Leftover };
    explicit Holder(const QString& path, Of of = Own);
    // The name in the open folder `parent`, opened below it.
    Holder(int parent, const QByteArray& name, Of of = Own);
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
    // Whether it holds the file or folder open as `fd`.
    bool HoldsTheOpen(int fd) const;

private:
    void Take(int fd, Of of, const std::function<bool(int fd)>& still);

    int fd_ = -1;
    int failure_ = 0;
};

// True when a running job holds the file or folder, or may hold it where the
// lock cannot tell: on a share or a file system that holds nothing, while it
// is younger than kLeftoverAge.
bool IsHeld(const QString& path);

namespace detail {
// Whether the open file or folder is still the entry at that path.
bool IsStillPath(int fd, const QString& path);
// Whether a clean-up may take the open leftover (see above): taken, the
// hold (where there is one) stays with fd; otherwise the cause in *cause.
bool MayTake(int fd, int* cause = nullptr);
}  // namespace detail

// The name of the mark in a folder the program made: a file that holds the
// name of the folder's kind (a pattern of temporary names, or a fixed name).
inline constexpr char kWorkMark[] = ".vuda-werkmap";

// Whether a folder of a kind holds such a name at its top as the program
// leaves it (a file, or a folder when `folder`).
using FolderContents = bool (*)(QStringView name, bool folder);

// Marks the open folder, just made and held, as one of the kind's: 0, or
// the cause.
int MarkFolder(int fd, const QString& kind);

// Whether the open folder's mark is whole and names the kind.
bool IsMarked(int fd, const QString& kind);

// Whether the program can tell it made the open folder as one of the kind's
// (see above): its mark names the kind; or it holds nothing but a mark cut
// off as it was written (a proper beginning of the kind's mark) and what
// the kind's folders hold (`holds`: nothing, when null).
bool MadeByTheProgram(int fd, const QString& kind, FolderContents holds);

// A folder held below its parent's descriptor (see above).
class HeldFolder {
public:
    // How a folder that is there is held.
    enum class Rule {
        Own,          // a job's own: held, or not taken
        OwnOrUnheld,  // a job's own, on a disk that may hold nothing: unheld there
        Leftover,     // what a cut-off job left (Holder::Leftover)
        Settling,     // its own job's, held by a running job of this machine or not at all; elsewhere a leftover
    };

    HeldFolder() = default;
    HeldFolder(HeldFolder&&) = default;
    HeldFolder& operator=(HeldFolder&&) = default;
    ~HeldFolder();

    // How a folder's name is chosen.
    enum class Naming {
        Fresh,  // a name of its own, another asked for while one of that name is there
        Once,   // a name of its own, chosen before (EEXIST when it is there)
        Fixed,  // a fixed name (EEXIST when it is there)
    };
    // Makes a new folder in the open `parent` under the name `name` gives,
    // held and marked with `kind`. A clean-up that takes it between the
    // steps makes a Fresh name be asked again (EEXIST for the others).
    // Where the file system holds nothing, a name of its own made by mkdir
    // is still this job's alone, and it goes on unheld; a Fixed name is then
    // no one's: it goes at once, and the cause (ENOLCK) says so. 0, or the
    // cause; a folder that cannot be marked goes at once.
    int Make(int parent, const std::function<QByteArray()>& name, const QString& kind, Naming naming = Naming::Fresh);
    // The first steps of Make, for a folder the program makes unmarked and
    // unheld (one it leaves for the user): made with `mode` in the open `parent` and
    // opened below it, never through a link. 0, with it open in *made and
    // its name still it; EEXIST where the name is taken; EAGAIN where what
    // was made was taken or replaced before it was open (what stands there
    // now is left as it is); the cause of the mkdir else.
    static int MakeBelow(int parent, const QByteArray& name, mode_t mode, detail::Fd* made);
    // Takes the folder `name` in the open `parent` by the rule: 0 when it is
    // open and held (or unheld, where the rule allows); EWOULDBLOCK when
    // another job holds it, or may, or its name is another folder now than
    // the one opened; ENOENT when it is not there; ENOLCK where the disk
    // holds nothing; the cause of the open else (a link: ELOOP; a file:
    // ENOTDIR). Where another job holds it, it stays open unheld (Descriptor()), to
    // be read.
    int Take(int parent, const QByteArray& name, Rule rule);
    // Whether the folder taken holds nothing yet: nothing at all (what a
    // removal left), or only the kind's mark, whole or cut off as it was
    // written (what a job cut off as it made it left). A file of another
    // content under the mark's name is the user's, and so is the folder (an
    // empty `kind`: only an empty folder holds nothing).
    bool HoldsNothingYet(const QString& kind) const;
    // Takes the folder taken for the kind where it holds nothing yet, its
    // mark made whole: 0; ENOTEMPTY where it holds anything else (it is left
    // as it is); the cause where the mark cannot be written.
    int Adopt(const QString& kind);
    // Removes it below the descriptors, its mark last (RemoveAt). True only
    // once its parent is synced, so that the removal holds after a power
    // cut. It is let go either way.
    bool Remove();
    // The one removal of a held folder, for one open as `fd`, found as
    // `name` in the open `parent`: everything in it, `record` (a name in it
    // that says whose it is) last but for the mark, then its name while that
    // is still this folder, then the parent synced. True only once it is
    // gone and its disk confirmed it.
    static bool RemoveAt(int parent, const QByteArray& name, int fd, const char* record = nullptr);
    // Lets the hold go, keeping the folder open (for a settling of its own
    // job in this process to take it).
    void Unhold();

    bool IsOpen() const { return fd_.ok(); }
    int Parent() const { return parent_.get(); }
    int Descriptor() const { return fd_.get(); }
    const QByteArray& Name() const { return name_; }

private:
    detail::Fd parent_, fd_;
    QByteArray name_;
    std::unique_ptr<Holder> hold_;  // none where it is held through fd_ itself, or unheld
    bool heldByFd_ = false;         // made: held through fd_
};

namespace testing {
// The moments of a held folder's life a test may step in at, to race it:
// made (mkdir done, not yet open), opened (open, not yet held or checked),
// marking (held, its mark not yet written), removing (what is in it about
// to go, then its name). `parent` and `name` as the folder is known there.
enum class HeldStep { Made, Opened, Marking, Removing };
void SetHeldFolderObserver(void (*observer)(HeldStep step, int parent, const QByteArray& name));
}  // namespace testing

}  // namespace fs
