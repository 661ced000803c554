#pragma once

// A job's work folders (Swap.h) as the job and the settling see them: their
// marks, the record of the job in a work folder outside its home, and the
// hold on each.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/fs/SwapFiles.h"
#include "platform/fs/SwapPlan.h"
#include "platform/fs/TempName.h"

namespace fs::detail {

// The marks of a work folder (Swap.h) and an earlier build's record of the
// folders elsewhere.
inline constexpr char kPlan[] = "plan";
inline constexpr char kMappen[] = "mappen";
inline constexpr char kBack[] = "terug";
inline constexpr char kDone[] = "klaar";
inline constexpr char kBelongs[] = "hoort-bij";
inline constexpr char kGivenUp[] = "opgegeven";  // the job given up: only ever put back, and asked no more
// With a job given up: the folders (their numbers in the plan) whose steps
// are put back for good, while it waits for the rest.
inline constexpr char kPutBackFolders[] = "teruggezet";

// Removes a work folder held open as `work`, found as `name` in the open
// `folder`: emptied below the descriptor, and its name removed only while it
// is still that folder. The plan of a home's work folder goes last but for
// the marks, so that a work folder with a plan always has its marks; the
// record of the job in a work folder elsewhere goes last of all, so that a
// work folder with anything in it always says whose it is. True only once
// the removal is on the disk (the folder synced).
bool RemoveWork(int folder, const QByteArray& name, int work);

// Removes from a work folder what the kind's work folders hold at their top
// (their folders with everything in them, their marks), as RemoveWork
// removes it, and the folder itself only where nothing else is in it:
// anything else is named in *others and stays, with the folder. True once
// what went is gone from the disk.
bool RemoveWorkOnly(int folder, const QByteArray& name, int work, QStringList* others);

// Whether the open folder, under a name of the kind, is a work folder of a
// swap: marked with the kind's name when it was made; or, unmarked (made by
// a build before the marks), holding a plan that reads as a plan of a
// version (ReadsAsAPlan) or a record of its job (hoort-bij) that says whose
// it is; or holding neither and nothing but what such a folder holds (its
// mark cut off as it was written, or none: MadeByTheProgram). A user's
// folder that only bears such a name is none, whatever it holds, a file
// named "plan" or "hoort-bij" among it: it stays.
bool IsSwapWork(int work, const SwapKind& kind);

// What stands at `path`, under the name of a work folder in `folder`, and is
// not the program's (a link, a file, or a user's folder, as `st` shows it):
// it stays, and no job of that name can work there while it does. What is
// in the way and what to do, in Dutch.
QString InTheWay(const QString& path, const QString& folder, const struct stat& st);

// The record of its home and job in a work folder outside the home.
QByteArray BelongsBytes(const QString& home, const QByteArray& job);
bool ReadBelongs(int work, QString* home, QByteArray* job);

QString RandomJob();
QString RealFolder(const QString& folder);

// A folder of a job other than the one at hand (another folder of its
// plan, the home a work folder names), opened by its real path as
// OpenReal does, but only once its disk has answered (fs::ReachOf): a
// folder on a disk that does not answer (a share whose server is gone) is
// not opened, and errno says ETIMEDOUT; it is then as a folder that is
// away, where else the settling would wait for that disk for ever.
Fd OpenAnswering(const QString& path);

// Whether the home's work folder of a job (open) holds `klaar` and its disk
// confirms that it does (the folder synced now): a mark renamed in whose
// sync failed may be in the system's memory alone, and after a power cut
// the disk holds the plan without it. The one judge of a job done: its
// settling and every folder elsewhere that waits on it ask this.
bool DoneOnDisk(int work);

// What the home's work folder of a job shows of it, read without holding it;
// Settled only where DoneOnDisk says so, else the job still swaps: no work
// folder of it elsewhere goes while its home's plan waits.
enum class JobState { Unreachable, Missing, Preparing, Swapping, Settled };
JobState StateOfJob(const QString& home, const QString& name, const QByteArray& job);

// Whether a work folder keeps what may be the only copy of a file its job
// replaced: a kept file that is no second name of a file still in place
// (its only name, a copy, or anything that is no plain file).
bool KeepsOldFiles(int work);

// A job's work folder in a folder of the job (opened by its real path),
// opened below it and held (HeldFolder: its parent the folder); unheld where
// the disk holds nothing and the home's hold decides.
using Work = HeldFolder;

// Takes the work folder `name` in the open folder (HeldFolder::Take), held
// as a job's own; where `unheldToo`, a disk that holds nothing does not stop
// it. 0, or why not (EWOULDBLOCK: a job holds it, or may, or its name is
// another folder now).
int TakeWork(int folder, const QString& name, bool unheldToo, Work* w);

// Whose a work folder outside a job's home must be to be that job's: its
// record (hoort-bij) names the home, or the home the plan was written in
// before its start folder moved, and the job. A plan of the builds before
// that wrote no such record (`unrecorded`) owns a work folder without one.
struct Whose {
    QString home, movedFrom;
    QByteArray job;
    bool unrecorded = false;
    const SwapKind* kind = nullptr;  // the job's kind: whose mark a work folder holding only a mark has
};

// A folder of a plan other than its home and the job's work folder in it,
// reached by the one rule the settling, the giving up, the plan's reading
// and the job itself keep: the folder opened by its real path only once its
// disk answers (fs::ReachOf); the work folder opened below it, held
// (Holder::Own; a disk that holds nothing does not stop it), and judged
// whose it is. A work folder that is not the job's is as none: nothing in
// it is read, packed or removed for this job.
struct Reached {
    enum State {
        Ours,     // the job's work folder, open and held in `w`
        Without,  // the folder is there, without the job's work folder
        Away,     // the folder cannot be reached: `cause` (ETIMEDOUT: its disk does not answer)
        Busy,     // another job holds the work folder now (or may)
    };
    State state = Away;
    int cause = 0;
    bool other = false;  // Without: a work folder of that name is there, another job's
    // The folder open unless Away; the work folder open and held where Ours,
    // and where Without but for a work folder that holds nothing yet (what a
    // removal left).
    Fd folder;
    Work w;
};
Reached ReachWork(const QString& folder, const QString& name, const Whose& whose);

// The folder whose work folders are settled or given up (their home),
// reached by the one rule the settling and the giving up keep: only once
// its disk answers (fs::ReachOf; errno ETIMEDOUT where it does not: a silent
// disk is never waited for, not even for its real path), then opened by its
// real path (*real) as OpenReal opens it.
Fd ReachHome(const QString& folder, QString* real);

// The work folder `name` in a home reached (ReachHome, open as `homeFd`),
// taken for settling (HeldFolder::Take): a plan whose home is the start
// folder that settles (`ownStartFolder`) is its own job's, held by a
// running job of this machine or not at all; elsewhere the rule of
// leftovers decides. 0 when it is open and held in *w; EWOULDBLOCK when a
// running job holds it (or may; it is then open in *w, unheld) or its name
// is another folder now; ENOENT when it is not there as a folder.
int TakeHomeWork(int homeFd, const QString& name, bool ownStartFolder, Work* w);

// What a job given up says of the folders it puts back once they are there
// again (each as shown), in words for one folder or for several; `start`:
// it begins a sentence.
QString PutBackWhenBack(const QStringList& folders, bool start);

// The folders (their numbers in the plan) a job given up has put back for
// good, as its work folder records them (kPutBackFolders).
std::vector<bool> ReadPutBackFolders(int workFd, qsizetype folders);

// The mark of a job given up (kGivenUp).
QByteArray GivenUpBytes(const QByteArray& job);

// The first folder a plan names (its home), read without judging the rest.
QString PlanHome(const QByteArray& bytes);

// The plan in a home's work folder, judged. A plan whose home is another
// folder is this start folder's own (`startFolder`: the home is the start
// folder that settles) when this folder is where that home went (moved):
// the job is no longer in its home, and every other folder's work folder
// that is there names that home and the job. *movedFrom then names the home
// the plan was written in.
QString ReadPlan(int workFd, const QString& home, bool startFolder, const SwapKind& kind, const QString& name,
                 SwapPlan* plan, QString* movedFrom);

}  // namespace fs::detail
