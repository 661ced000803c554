#pragma once

// The swap of a restore: its plan, its work folders, and how a plan is
// carried out, finished after an interruption, or undone.
//
// A restore writes into a hidden work folder ".vuda-terugzetten" in each
// folder it writes to: the start folder, the data location, and the folder of
// each file a link leads to. Each new file waits in the work folder of the
// folder its target (the end of the target's links) lies in, so that it takes
// the target's place in one rename on the same disk; beside it lies a second
// name (a hard link, or a copy) of the file it replaces. The plan in the
// start folder's work folder lists each step: the waiting file, its target,
// the old file's second name, and the identity (device and inode) of the
// waiting file, which the target has once the step is done. A step whose
// waiting file is gone and whose target is not that file has failed: the
// restore then puts back every file it had replaced.
//
// A work folder belongs to the job that holds it (fs::Holder): a clean-up
// takes only what it can hold itself. The start folder's work folder records,
// before any other is made, which folders elsewhere a restore makes work
// folders in, so that the next start finds what a killed restore left there.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace fs {
class Holder;
}

namespace backup::terugzet {

// The name of a restore's work folder, in each folder it writes to.
extern const QString kWerkmap;

struct Stap {
    QString nieuw;  // the new file, waiting in the work folder of the target's folder
    QString doel;   // the file it replaces or becomes, links resolved
    QString oud;    // a second name of the file it replaces, in the same work folder; empty when there was none
    QString id;     // device and inode of the new file ("" in a plan of an earlier build)
};

// The identity of a file ("device:inode"), not following a link; empty when
// it is not there.
QString IdVan(const QString& pad);

// The work folders a job holds, made where missing. Whatever ends the job,
// each goes (with what is in it) before its hold does.
class Werkmappen {
public:
    Werkmappen();
    ~Werkmappen();
    Werkmappen(const Werkmappen&) = delete;
    Werkmappen& operator=(const Werkmappen&) = delete;

    // Makes the work folder in `map` when missing and holds it. Empty when it
    // is held (now or already); else why not, in Dutch, with *anders true
    // when another job holds it.
    QString Neem(const QString& map, bool* anders = nullptr);
    // Holds an existing work folder without making it: false when it is not
    // there or another job holds it.
    bool NeemBestaande(const QString& map);
    // The work folder of `map` when this job holds it, else empty.
    QString Pad(const QString& map) const;
    // Removes every work folder held, then lets go of them.
    void RuimOp();
    // Lets go of every work folder held and leaves it as it is.
    void LaatLos();

private:
    struct Map;
    std::vector<std::unique_ptr<Map>> mappen_;
};

// The plan and the record of folders elsewhere, in the start folder's work
// folder.
std::vector<Stap> LeesPlan(const QString& werk);
bool SchrijfPlan(const QString& werk, const std::vector<Stap>& stappen, QString* waarom);
QStringList LeesMappen(const QString& werk);
bool SchrijfMappen(const QString& werk, const QStringList& mappen, QString* waarom);

// Carries out the plan; steps already done are passed over, so it may run
// again after an interruption. Empty when every step is done; else why the
// first that could not be done failed (the rest are not started).
QString VoerUit(const std::vector<Stap>& stappen);

// Puts back every file the steps done replaced, and removes the files that
// were new; the waiting files of steps not done go. First it notes in the
// start folder's work folder `werk` that the plan goes back, so that a later
// start, after an interruption, goes on putting back. The files that could
// not be put back, by name (empty when all could).
QStringList ZetTerug(const QString& werk, const std::vector<Stap>& stappen);

// How the restore whose start folder this is was found and left.
enum class Afloop {
    Geen,           // no restore was cut off here
    Afgemaakt,      // its plan stood and is now carried out whole
    Teruggedraaid,  // its plan could not be carried out: the old files are back
    Bezet,          // another job holds one of its work folders: left for a later start
};

// Finishes or undoes what a restore cut off left in the start folder (and the
// folders it recorded), and removes its work folders: only those this
// clean-up can hold. A running restore holds its own.
Afloop Herstel(const QString& startmap);

// For tests: called (when set) once the plan stands, with 0, and after each
// file swapped in, with the number swapped so far.
void SetWisselHaak(void (*haak)(int gewisseld));

}  // namespace backup::terugzet
