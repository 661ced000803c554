#pragma once

// The descriptor work of the swap of many files (Swap.h): folders opened
// below one another, never through a link; files read, copied, written and
// removed below a descriptor the job, the settling or the giving up holds.
// Made here, with the rights they get: the copies a job makes, the folders
// it makes in place, the folders below its work folders (0700, for the job
// alone), and the marks and plan it writes. Made elsewhere: the work
// folders and their "new" (by the job, 0700), the hard links (which keep
// their file's rights), and the folder and archive of what a giving up
// keeps (KeptFolder, Swap.h).

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/fs/Below.h"
#include "platform/fs/PathText.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs::detail {

QByteArray Native(const QString& path);
// Paths in messages: see PathText.h.
using fs::Shown;

// Descriptors of files the swap reads while the kind holds them: closing a
// descriptor of a file lets go of every lock this process has on it (the
// table layer's among them), so those of a file held stay open until the
// holds are gone. Every other one closes at once: a swap of many files
// would otherwise run out of descriptors.
struct Kept {
    // A target the kind holds now, by the file its path leads to.
    void Holding(const QString& path);
    // Whether the open file is one held.
    bool Keeps(int fd) const;
    std::vector<std::pair<dev_t, ino_t>> held;  // this process's view, while it runs
    std::vector<Fd> fds;
};


// A folder by its real path: each component opened below the last, no link
// followed on the way.
Fd OpenReal(const QString& path);
// The folder that holds the last piece of a place ("sub/x", "/sub/x"), below
// `at`, made where `make` and missing; that last piece in *leaf.
Fd OpenParent(int at, const QString& place, QByteArray* leaf, bool make = false);

bool ExistsAt(int at, const QByteArray& name);

// What becomes of a mark renamed in when the sync of its folder then fails.
// One that holds work back (the plan, `terug`, `opgegeven`, the folders put
// back for good) stays: it may be on the disk, and a settling that finds it
// is only the more careful. One that lets work go (`klaar`) goes again at
// once: what its disk did not confirm counts as not written, and no later
// pass may take the job as done on it.
enum class IfUnconfirmed { Stays, Goes };

// A file written below a held folder and on the disk, under its name, before
// this returns: made under a name of its own, synced, renamed over the name,
// and the folder synced. Empty, or the cause.
QString WriteAt(int dir, const char* name, const QByteArray& bytes, IfUnconfirmed unconfirmed = IfUnconfirmed::Stays);
// The bytes of a small file below a folder, not following a link; false when
// it is not a plain file. One larger than any plan reads as such.
bool ReadSmall(int at, const char* name, QByteArray* bytes);

// Reads a plain file below a folder, piece by piece, into `sink`; its
// descriptor goes to *kept. A link's content is the text it holds. False,
// with errno, when it cannot be read.
bool ReadAt(int at, const QByteArray& name, Kept* kept, const std::function<bool(const char*, qint64)>& sink);
// The digest the plan keeps of a file's content; empty when it cannot be read.
QByteArray DigestAt(int at, const QByteArray& name, Kept* kept);
// A copy of a file (or link) below one folder under a name below another,
// with the file's rights, on the disk before it returns; with `digest`, the digest of its content
// (as DigestAt) made as the bytes pass. 0, or the cause.
int CopyAt(int fromAt, const QByteArray& from, int toAt, const QByteArray& to, Kept* kept, QByteArray* digest = nullptr);
// Gives the file below the folder (never a link: one is left as it is) the
// rights `mode`, as a file put in place takes those of the file it
// replaces; on a disk that keeps no rights it stays as the disk makes it
// (GiveRights, Replace.h). 0, or the cause.
int SetRightsAt(int at, const QByteArray& leaf, mode_t mode);
// Makes a folder the job puts in place below the folder, with the usual
// rights of a new folder there; one already there is taken. 0, or the cause.
int MakeFolderAt(int at, const QByteArray& leaf);

// Whether a hard link cannot be made on this disk at all (as opposed to a
// failure that a copy would meet too).
bool NoHardLinks(int cause);

}  // namespace fs::detail
