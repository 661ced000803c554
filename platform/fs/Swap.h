#pragma once

// One swap of many files, safe against a cut-off job, from a plan.
//
// A job that puts many files in place at once (an unpacking, a restore)
// makes a work folder of its kind in every folder it writes, and holds it
// while it runs. The new files wait in the work folder's "new" (at the
// places they take below the folder). Before the plan stands the job makes
// the evidence it will need to know each file again, whatever becomes of
// the disk's device and inode numbers: a second name of each new file in
// "in" and of each file it replaces in "old" (hard links; copies where the
// disk makes none), and a digest of each one's content in the plan
// (SwapPlan.h). Then it writes the plan in its home folder (the first it
// writes) and moves the files into place one by one.
//
// A job that is cut off is settled by the next settling of its home folder
// (the start's clean-up): it finishes the swap when every step can still be
// done, else puts back what the steps done replaced. A step counts as done,
// and a file is put back, only on that evidence as it stands on the disk at
// the settling: its names compared there (the target the same file as the
// proof) and its bytes still the plan's (its size and time of last change
// as the plan recorded them, else its content), or, for copies, their
// content. A name proves which file a target is, not what it holds: a
// target another program saved into after the cut-off (its content neither
// the step's new file's nor its old one's) is changed, and neither going
// forward nor back may lose that save. Where a step can be proven neither
// done nor not done, or its target changed after the job was cut off, or a
// folder of the plan (or its work folder) is not there, the plan waits with
// everything it keeps, named, and nothing is moved. The plan is outside
// input (a folder other workstations write): it is judged whole first, and
// one that breaks a rule is left as it is and named, never carried out.
//
// The states of a job on the disk, in its work folders:
//   plan       in the home's work folder: the folders and steps, with its
//              "fase": klaarzetten (nothing moved yet) or wisselen;
//   terug      the job is being put back, never forward again;
//   klaar      every step done (or, with terug, put back): what is left is
//              only for the work folders to go; it is on the disk before
//              anything is removed (one whose folder's sync fails is taken
//              away again, and one found counts only where its folder syncs
//              then). Each other folder's work folder is gone from its disk
//              (its folder synced, also where a later pass finds it gone)
//              before the home's plan goes, and the plan stays until the
//              settling sees each folder
//              without its work folder (an empty folder may be a mount point
//              whose disk is not mounted yet): so after a power cut no work
//              folder is left that its plan does not name;
//   hoort-bij  in a work folder outside the home: its home and job;
//   opgegeven  the job given up (its job named): it is only ever put back,
//              and no settling asks about it again;
//   teruggezet with opgegeven: the folders (by their number in the plan)
//              put back for good while the job waits for the rest;
//   new, in, old  the new files, their second names (the proof that a
//              target is the job's file), and those of the files replaced.
//
// A job is done (`klaar`) only once each disk it moved files on has said it
// holds the moves (its folders synced: the sync, a stage of its own after
// the moves of the job, of the settling and of the giving up); where one
// cannot say so the job is not done, and its plan stays for the next
// settling, which judges each step as it finds it on the disk and syncs
// again. While only that waits, the settling says that what it did is in
// place but not yet confirmed by that disk (SwapSettling::Waiting::unconfirmed). What a job done leaves (its "new", "in" and
// "old") is garbage only: the settling removes it with the work folder, or,
// while the start sets it aside (SetAside.h), moves it into a folder of its
// own beside the work folder (".weg-…"), which the start removes once its
// window is painted; the work folder itself, with its plan and marks, goes
// as always, in the order above.
//
// A work folder is its own job's alone: a job meeting earlier unfinished
// work in a folder it writes settles that folder first, and refuses, saying
// what waits and what the user can do at the start, when work is left there.
// Only a job given up that waits for other folders (away) stays beside it,
// in its home: the new job's work folders then take a name of their own
// (SwapKind::SideName), and no later settling of the job given up looks
// again at the folders it has put back. A work folder in a folder other
// than the home is emptied only by the settling of its own job's plan. Work folders
// are emptied, removed and marked only below the descriptor the job or the
// settling holds; a link put under a work folder's name is never followed.

#include <QString>
#include <QStringList>

#include <memory>
#include <functional>
#include <utility>
#include <vector>

#include "platform/fs/SwapKind.h"

namespace fs {

// A disk that did not confirm what a job or a settling did on it: the sync
// of a folder failed. A job's life has it as a stage of its own, after the
// moves (forward, or back) and before `klaar`: a job is done only once each
// disk it moved files on confirmed them, and `klaar` itself counts only once
// its own disk confirmed it.
struct SyncFailure {
    QString folder;  // the folder whose sync failed (real); empty: every disk confirmed
    QString cause;   // why, as Cause() words it
    explicit operator bool() const { return !folder.isEmpty(); }
};

// The words of a failed sync, as every message says them: "op de schijf van
// map … kon niet worden geschreven (…)", its folder shown (fs::Shown).
QString SaidUnwritten(const SyncFailure& failure);

// What is said of a job (or of its settling) whose files are all in place
// where a disk did not confirm them: "<what> is afgemaakt, maar de schijf
// van map … heeft nog niet bevestigd dat de nieuwe bestanden daar staan
// (…)."; or, `back`, of one whose files were put back: "De bestanden van
// <what> zijn teruggezet, maar de schijf van map … heeft nog niet
// bevestigd dat ze daar staan (…)."; then `then`, what happens next (by
// default that the next start looks again). `what` names the job as in the
// middle of a sentence ("het uitpakken van …").
QString SaidUnconfirmed(const QString& what, const SyncFailure& failure, bool back = false,
                        const QString& then = QStringLiteral("Bij de volgende start wordt dat opnieuw nagegaan."));

// One job's swap. The work folders go when the object goes, unless a file
// could not be put back: then the plan stays with what it keeps, for the
// next settling.
class SwapJob {
public:
    // *busy is set when another job holds the work folder now.
    SwapJob(const SwapKind& kind, const QString& home, bool* busy = nullptr);
    ~SwapJob();
    SwapJob(const SwapJob&) = delete;
    SwapJob& operator=(const SwapJob&) = delete;

    // Empty while the home's work folder is made and held; else why not.
    const QString& Error() const { return error_; }

    // Makes and holds the work folder in another folder the job writes,
    // recorded in the plan first. Empty, or why not, in Dutch.
    QString Take(const QString& folder, bool* busy = nullptr);
    // The work folder of a folder taken, or of the home; empty for another.
    QString WorkFolder(const QString& folder) const;
    // Where the new file of `part` waits in the folder's work folder (its
    // "new" for an empty part).
    QString Staged(const QString& folder, const QString& part = {}) const;
    // Puts the file `from` where the new file of `part` waits in the
    // folder's work folder (the folder taken first): a rename, else a copy
    // that is on the disk before `from` goes. `digest`, where the caller
    // made one as it wrote the file (ContentDigest.h), is the
    // digest of its content, as Digested. Empty, or why not in Dutch (its
    // cause last, as Cause() words it).
    QString Stage(const QString& folder, const QString& part, const QString& from, const QByteArray& digest = {});
    // Tells the job the digest (ContentDigest) of the new file that waits for
    // `part` (a file's place below the folder, also one below a new folder of
    // a step) in the folder's work folder, made while it was written there:
    // Run then does not read that file for it.
    void Digested(const QString& folder, const QString& part, const QByteArray& digest);

    struct Step {
        QString folder;  // a folder taken, or the home
        QString part;    // the place below it, from "/": a file, or a new folder whole
    };
    struct Outcome {
        bool ok = false;
        QString failed;   // the target of the step that failed (empty: the job failed before any)
        QString part;     // its place below the folder given in its step
        QString why;      // why it failed, in Dutch
        QStringList kept; // files this job changed that could not be put back: they are kept where named
        // A disk could not say that it holds what the job moved there, or
        // the mark of the way it went (the sync of a folder failed). The job
        // is then not done: its plan stays with everything it keeps, and the
        // next settling judges each step as it finds it on the disk. With
        // `failed` empty every new file was moved into place; else every
        // step done was put back.
        SyncFailure unsynced;
    };

    // Takes the kind's hold on the target of each step (Options::hold),
    // before the files it replaces are read or kept: empty when every one is
    // held, else why not (and none is). Run keeps the holds it finds and
    // takes them itself when this was not called.
    QString Hold(const std::vector<Step>& steps);
    struct Held {
        QString target;
        std::shared_ptr<void> hold;
    };
    // The holds taken, each with its target (what the kind's hold returned).
    const std::vector<Held>& Holds() const;

    // Makes the evidence of each file (its second names and digests; a job
    // that cannot make it refuses here, naming the disk), writes the plan,
    // and moves every new file into place; a step that fails puts back every
    // step done. The holds go when it returns.
    Outcome Run(const std::vector<Step>& steps);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    QString error_;
};

// What the settling of a folder found.
struct SwapSettling {
    int finished = 0;  // plans carried out whole
    int undone = 0;    // plans put back
    int removed = 0;   // work folders removed
    // A cut-off job the settling cannot settle by itself now.
    struct Waiting {
        QString folder;        // the work folder of its plan (or of what is left of it)
        QString home;          // the start folder that began the job
        QString why;           // what happened and why it waits, in Dutch, in a sentence or two
        QStringList files;     // the files concerned, each "<file>: <why>"
        QStringList folders;   // the folders that may now hold old and new files side by side
        bool canGiveUp = false;  // GiveUpSwap may be offered for it from this start folder
        // The job was given up earlier: it only waits for a folder of it to
        // come back (in `folders`), and nothing is to be asked again, unless
        // a folder is there without the job's work folder (another disk at
        // that path): then canGiveUp, and giving up again lets it go.
        bool givenUp = false;
        // What the settling did (forward, or back) is in place, but this
        // disk did not confirm it: the plan waits for nothing else, and the
        // next settling tries the sync again.
        SyncFailure unconfirmed;
    };
    // While a Waiting that is not given up is here the folders it names may
    // hold old and new files side by side: the loft must not be opened for
    // work. One given up keeps only the folders in its `folders` closed.
    std::vector<Waiting> waiting;
    // The work folders of jobs done (every file new, or every file put
    // back) whose plan stays until the settling sees a folder of it that is
    // away now without its work folder. Nothing of them is to be said or
    // asked, nothing waits on them, and a new job in their home works beside
    // them.
    QStringList lingering;
    QStringList putBack;  // plans put back whole (a restore undone), in Dutch, to be said
    // Of a job given up: the files its settling left as they are, not put
    // back, for the old file the job kept of each was no longer there
    // (packed by the giving up, or taken away by hand), each as shown.
    struct Untouched {
        QString work;  // the home's work folder
        QStringList files;
    };
    std::vector<Untouched> untouched;
    // Plans of jobs cut off that this settling finished forward, each with
    // the folders it made new: to be said, as the kind of job is known
    // where it is said.
    struct CarriedOut {
        QString work;  // the home's work folder
        QStringList folders;  // as paths, to be shown by fs::Shown
    };
    std::vector<CarriedOut> carriedOut;
    QStringList notices;  // the rest to be said: plans never carried out, in Dutch
};

// Settles every work folder of the kinds in the folder that no running job
// holds: a plan is carried out or put back, and its job's work folders go;
// a work folder without a plan (nothing was swapped yet) goes. `startFolder`
// is the start folder of the program that settles: a plan whose home it is
// is this start folder's own job, settled at once unless a running job of
// this machine holds it; other plans only once the rule of leftovers
// (Holder::Leftover) lets them be taken. A plan that cannot be settled now
// waits, named in `waiting`, mostly with the way to give it up. A folder
// whose disk does not answer within a few seconds (fs::ReachOf), `folder`
// itself or another of a plan, is not touched: it is as a folder that is
// away (`folder` away: nothing found).
SwapSettling SettleSwaps(const QString& folder, const std::vector<const SwapKind*>& kinds,
                         const QString& startFolder = {});

// Whether the settling of `home` by the program of `startFolder` takes the
// plan in its work folder `name` as one to carry out (or put back): empty,
// or why not, as the settling judges it: the plan whole and by its rules,
// and its home this folder or, for this start folder's own settling, the
// one it was moved from (a home that is not there, whose job the plan's
// other work folders name).
QString JudgeFoundPlan(const QString& home, const SwapKind& kind, const QString& name, const QString& startFolder = {});

// What giving a cut-off job up did.
struct SwapGivingUp {
    bool ok = false;     // false: nothing was changed, `why` says why (Dutch)
    QString why;
    QStringList said;    // what to tell the user (Dutch): what was put back, which archive holds what
                         // could not go back, which folder is put back when it comes back
    QString archive;     // the archive made in the start folder ("" when none was needed)
};

// A file a job kept of one it replaced, as the giving up hands it to be
// packed: open for reading (below the work folder held, never through a
// link), with its place below the folder it came from ("Duiven.db",
// "Fotos/x.jpg"), or none where that cannot be known.
struct KeptFile {
    QString place;   // "" where it cannot be known
    QString folder;  // the folder it came from, as shown
    QString kept;    // where it is kept now, as shown
    int fd = -1;     // open while the packing runs
    // The file now in its place holds what another program saved into it
    // after the job was cut off: it stays, and putting this one back would
    // lose that save.
    bool changed = false;
};

// The new folder the giving up makes in the start folder for its archive,
// below the start folder's descriptor, a link in its place refused; every
// file is written below its descriptor.
class KeptFolder {
public:
    KeptFolder(int fd, QString shown) : fd_(fd), shown_(std::move(shown)) {}
    const QString& Shown() const { return shown_; }
    // A new file `name` in it, written through `write` (given a descriptor
    // open for reading and writing), on the disk under its name only when
    // whole; its path shown in *path. "" or why not (Dutch).
    QString Write(const QString& name, const std::function<QString(int fd)>& write, QString* path) const;

private:
    int fd_;
    QString shown_;
};

// Packs the files a job kept into archives in the start folder that the
// program's restore takes: `folder` names the new folder they go in, its
// n-th choice (1 first) where the ones before are taken; `pack` writes them
// there, sets *archive to the program's archive (the one the restore takes)
// and says in *said what it made of them (Dutch). "" or why not.
struct KeptPacker {
    std::function<QString(int n)> folder;
    std::function<QString(const std::vector<KeptFile>& files, const KeptFolder& into, QString* archive, QStringList* said)> pack;
};

// Gives up the cut-off job whose plan waits in `work` (a Waiting::folder),
// for the program of `startFolder`: every replaced file at hand is put back;
// every file the job kept that cannot go back now (its place taken by
// another program's file, or a plan that is not carried out) is packed
// through `pack` and then let go; the decision is recorded with the job, so
// that a folder of the plan that cannot be reached now is put back when it
// comes back and no later settling asks again. A job given up before that
// is given up again lets go of each folder there without its work folder,
// leaving it as it is; a folder whose disk does not answer is one that
// cannot be reached now. Everything is read, made and removed below
// descriptors held, the archive's new folder too: a link raced in leads
// nowhere.
SwapGivingUp GiveUpSwap(const QString& work, const std::vector<const SwapKind*>& kinds, const QString& startFolder,
                        const KeptPacker& pack);

namespace testing {
// Tests only: called at each point of a swap (0: the plan written, then
// after each file moved into place), with the point's number; nullptr to stop.
void SetSwapObserver(void (*observer)(int point));
}  // namespace testing

}  // namespace fs
