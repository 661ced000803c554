#pragma once

// One swap of many files, safe against a cut-off job, from a plan.
//
// A job that puts many files in place at once (an unpacking, a restore)
// makes a work folder of its kind in every folder it writes, and holds it
// while it runs. The new files wait in the work folder's "new" (at the
// places they take below the folder), and the files they replace get a
// second name in its "old". Before the first file is moved the job's home
// folder (the first it writes) gets the plan: the folders and, for each
// step, the file's place below its folder. Nothing else is in it: where a
// step's new, old and proof files lie follows from its folder and the work
// folder's name, so that a plan can name no file outside its own job's work
// folders, nor a target outside its folders.
//
// A job that is cut off is settled by the next settling of its home folder
// (the start's clean-up): it finishes the swap when every step can still be
// done, else puts back what the steps done replaced. The plan is outside
// input (a folder other workstations write): it is judged whole first, and
// one that breaks a rule is left as it is and named, never carried out.
// While a folder it names cannot be reached the plan waits for a later
// settling. A file that cannot be put back is kept with the plan, and named.
//
// A work folder is its own job's alone: a job meeting another's unfinished
// work refuses and names it, and a work folder in a folder other than the
// home is emptied only by the settling of its own job's plan.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fs/TempName.h"

namespace fs {

// A kind of swap: the name of its work folders, and what it may put in place.
class SwapKind {
public:
    struct Options {
        // Which places below a folder ("/Duiven.db", "/sub/x") the kind puts
        // files at; a plan naming another is not carried out. Unset: any.
        std::function<bool(const QString& part)> allows;
        // Files the system keeps beside a target (a table's "-journal"):
        // moved aside with the file a step replaces, and back with it.
        QStringList companions;
        // Taken on every target before a swap replaces any (a table held
        // against its writers), and kept until each step is carried out or
        // put back: what it returns holds the target until it goes (null:
        // nothing to hold). *why set: why the target cannot be replaced now;
        // the job then refuses before it moves anything, and a settling
        // leaves the plan for a later one.
        std::function<std::shared_ptr<void>(const QString& target, QString* why)> hold;
    };

    // A kind whose jobs each make a work folder of a name of their own
    // (a pattern of TempName, ".unzip-XXXXXXXX"), or whose work folder has
    // one fixed name (one job at a time in a folder).
    SwapKind(const QString& folderName, Options options);

    bool Recognises(const QString& name) const;
    // Whether each job's work folders get a name of their own.
    bool MakesOwnNames() const { return names_.has_value(); }
    QString MakeName() const;
    bool Allows(const QString& part) const;
    const Options& options() const { return options_; }

private:
    QString fixed_;
    std::optional<TempName> names_;
    Options options_;
};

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
    // that is on the disk before `from` goes. Empty, or why not in Dutch
    // (its cause last, as Cause() words it).
    QString Stage(const QString& folder, const QString& part, const QString& from);

    struct Step {
        QString folder;  // a folder taken, or the home
        QString part;    // the place below it, from "/"
    };
    struct Outcome {
        bool ok = false;
        QString failed;   // the target of the step that failed
        QString why;      // why it failed, in Dutch
        QStringList kept; // files that could not be put back: they are kept where named
    };
    // Gives each file a second name that keeps it (a hard link, or a copy),
    // writes the plan, and moves every new file into place; a step that
    // fails puts back every step done.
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
    // A plan left for a later settling: its work folder, the folder of the
    // job it belongs to (the start folder that began it), and why, in Dutch.
    struct Waiting {
        QString folder;
        QString home;
        QString why;
    };
    // While this is not empty the folders it names may hold old and new
    // files side by side: the loft must not be opened for work.
    std::vector<Waiting> waiting;
    QStringList putBack;  // plans put back whole (a restore undone), in Dutch, to be said
    QStringList notices;  // the rest to be said: plans never carried out, in Dutch
};

// Settles every work folder of the kinds in the folder that no running job
// holds: a plan is carried out or put back, and its job's work folders go;
// a work folder without a plan (nothing was swapped yet) goes. `startFolder`
// is the start folder of the program that settles: a plan whose home it is
// is this start folder's own job, settled at once unless a running job of
// this machine holds it; other plans only once the rule of leftovers
// (Holder::Leftover) lets them be taken. A plan that breaks a rule is named
// in the notices and never carried out; one that cannot be settled now
// waits, named in `waiting`.
SwapSettling SettleSwaps(const QString& folder, const std::vector<const SwapKind*>& kinds,
                         const QString& startFolder = {});

// The judging of a plan's bytes, for the fuzzer and the tests: empty when
// the plan of a job whose home is `home` would be carried out, else why not.
QString JudgePlan(const QByteArray& bytes, const QString& home, const SwapKind& kind);

namespace testing {
// Tests only: called at each point of a swap (0: the plan written, then
// after each file moved into place), with the point's number; nullptr to stop.
void SetSwapObserver(void (*observer)(int point));
}  // namespace testing

}  // namespace fs
