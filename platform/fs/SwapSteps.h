#pragma once

// The steps of a swap of many files (Swap.h) against the disk: what each
// shows at a settling, and each carried out or put back. Where a step's files
// lie below its work folder is the plan's (SwapPlan.h, PlaceStep).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/fs/Swap.h"
#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"

namespace fs::detail {

// What a step's names show at a settling.
enum class Where {
    Waiting,  // the new file waits in the work folder: not done
    InPlace,  // the new file is the target: done
    Back,     // put back: the old file is in its place again
    Unknown,  // it cannot be told: the plan waits
};

// A file's time of last change as the plan records it, in nanoseconds.
qint64 ChangedAt(const struct stat& st);
// The coarsest tick of a disk's clock (vfat keeps 2 s, many disks whole
// seconds), in nanoseconds: a save within it after a change leaves the
// file's time as that change left it.
inline constexpr qint64 kCoarsestTick = 2'000'000'000;
// Records in `e`, after its second name was made as a hard link, what
// proves cheaply that the file is unchanged later: its size and time of
// last change, where that time lies more than kCoarsestTick before the
// moment of recording, so that any later save changes it; else nothing, and
// the content decides. False, with errno, when the file cannot be looked at.
bool RecordState(int at, const QByteArray& leaf, SwapPlan::Evidence* e);
// Whether a file known by its name as the one of the evidence (the same
// file as its second name) is proven unchanged since the evidence was made
// by its size and time as recorded. False where the plan recorded none:
// then only its content can prove it.
bool UnchangedSince(const struct stat& st, const SwapPlan::Evidence& e);

// What LookAt found of one step.
struct Look {
    Where where = Where::Unknown;
    bool unchanged = false;  // Waiting: the target is as the job left it, so the step may be carried out
    bool canGoBack = false;  // InPlace: the old file's second name is the job's, so it may be put back
    QString why;             // Unknown: why, in Dutch
    bool unreachable = false;  // Unknown: its place cannot be reached now (it may be later)
    bool restore = false;      // Waiting: the target is gone, and going back puts its old file in its place
    // Unknown: the target is the step's new file or the file it replaced,
    // but with content of neither: another program saved into it after the
    // job was cut off. Going forward or back would lose that save: the
    // plan waits, and giving the job up leaves the file as it is.
    bool changed = false;

    // Whether the step can go back: not done, put back already, or done
    // with its old file's second name the job's.
    bool GoesBack() const { return where == Where::Waiting || where == Where::Back || (where == Where::InPlace && canGoBack); }
};

// The steps of a plan against the disk: what each shows, carries out and
// puts back. `work` is the work folders' name, the same in each folder.
struct Swapper {
    const SwapKind& kind;
    const SwapPlan& plan;
    QByteArray work;
    std::vector<Fd> folders;  // open, real, per plan folder
    std::vector<Fd> works;    // each folder's work folder, held (not open: none there)
    Kept* kept = nullptr;
    // Folders whose steps a job given up has put back for good: no later
    // settling of it looks at them again (another job may write there now).
    std::vector<bool> left = {};
    bool Left(int i) const { return i < int(left.size()) && left[i]; }

    QString Folder(int i) const { return plan.folders[i]; }
    QString Target(const SwapPlan::Step& s) const { return Folder(s.folder) + s.part; }
    QString WorkPath(int i) const { return QDir(Folder(i)).filePath(QFile::decodeName(work)); }
    int WorkFd(int i) const { return works[i].ok() ? works[i].get() : -1; }
    QByteArray Companion(size_t n) const;

    // A file below a folder's work folder: its folder (made where `make`),
    // and its name in *leaf.
    Fd InWork(int i, const QString& place, QByteArray* leaf, bool make = false) const;

    bool Exists(const Fd& at, const QByteArray& leaf, struct stat* st) const { return at.ok() && StatAt(at.get(), leaf, st); }

    // What step n shows. Names decide where they can (a second name that is
    // the target); content is read only where they cannot (copies, or a
    // target another program wrote). `back`: whether the old file's second
    // name is to be proven too (canGoBack), which only going back needs.
    Look LookAt(size_t n, bool back = true) const;

    // Moves one new file into place (its target unchanged). Empty, or why not.
    QString CarryOut(size_t n) const;

    // Puts back what a step done replaced: the kept file back in its place,
    // or a new file back into the work folder. False when that could not be done.
    bool PutBack(size_t n) const;

    // The files kept beside a target that went aside with it, back beside it.
    void CompanionsBack(size_t n) const;

    // The folders the job makes, parents first; empty, or why not.
    QString MakeFolders() const;
    // Those folders gone again, the deepest first, where they are empty: a
    // folder with anything in it stays.
    void RemoveMadeFolders() const;

    // The sync, a stage of its own after the moves (forward or back): the
    // folders of the targets, of the folders at hand, each synced; empty once
    // each is on its disk, else the first that is not. A job that moved
    // files is not done, nor put back, before this says so.
    SyncFailure Sync() const;

    // The kind's hold on every target, all taken before any is read or
    // replaced (and the descriptors of those read kept, Kept); when one
    // cannot be held none is, and *why says which.
    std::vector<SwapJob::Held> HoldTargets(QString* why) const;

    // Every step done put back, the last first; the files this job changed
    // that could not be, each with where its old file is kept (where it is).
    // The steps of a folder not at hand (not open) stay as they are. Where
    // `lettingGo` (the job given up), a step whose old file is no longer kept
    // (packed, and let go, or taken away by hand) stays as it is too, named
    // in *untouched (its target, as shown): it is not put back. What was put
    // back is on its disk only once Sync says so.
    QStringList PutBackAll(bool lettingGo = false, QStringList* untouched = nullptr) const;
};

// The kind's hold on each target, all taken or none: *why says which could not be.
std::vector<SwapJob::Held> HoldAll(const SwapKind& kind, const QStringList& targets, QString* why);

}  // namespace fs::detail
