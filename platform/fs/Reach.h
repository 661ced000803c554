#pragma once

// A disk that does not answer. A network disk whose server stopped
// answering (a NAS that died while mounted, a share whose daemon hangs)
// keeps every call that touches it waiting for as long as it is silent, in
// a wait no signal but a kill ends. Such a disk is asked only from a thread
// of its own, and the caller waits a bounded time for the answer: a disk
// that has not answered by then is a disk that is away. The question stays
// asked; while it waits, that folder is silent at once, without another
// thread, until its answer comes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace fs {

enum class Reach {
    There,   // a folder
    Away,    // nothing at that path, or no folder
    Silent,  // its disk gave no answer in time
};

// How long the start waits for a folder it uses (the data location): a few
// seconds, time enough for a share that is slow but alive.
std::chrono::milliseconds AnswerTime();

// How long a list of disks waits for one it only shows: a moment.
std::chrono::milliseconds ShowTime();

// Whether the folder is there, away or silent: its kind and its file
// system's figures, asked on a thread of its own, waited for at most `wait`.
Reach ReachOf(const QString& folder, std::chrono::milliseconds wait = AnswerTime());

// The same of many folders, asked all at once and waited for together, at
// most `wait` in all.
std::vector<Reach> ReachOf(const QStringList& folders, std::chrono::milliseconds wait);

// Whether two paths name one folder: as written, or by their real paths
// where both answer within AnswerTime. A folder on a disk that does not
// answer is not asked its real path: that would wait for as long as the
// disk is silent.
bool SameFolder(const QString& a, const QString& b);

// A mounted file system as the system lists it: asked of the system's
// table of mounts, not of the disk.
struct Mount {
    QString root;     // where it is mounted
    QByteArray type;  // "ext4", "nfs", "fuse.sshfs", ...
};

// Every mounted file system, the root first, none of them asked.
std::vector<Mount> Mounts();

// Where the file system `folder` lies on is mounted: of Mounts(), the root
// that is the longest leading part of the folder's real path (by whole
// names; of two mounts on one place, the later, which hides the other).
// Empty where the folder has no real path (nothing is there). Unlike a
// disk's and a file's numbers, it stays the same when the same file system
// is mounted again at its place (a stick put back, a share reconnected).
QString MountRootOf(const QString& folder);

}  // namespace fs
