#pragma once

// The plan of a swap of many files (Swap.h): its lines on the disk, the
// judging of a plan found there, and the caps that keep a judged plan small.
//
// The plan lies in the job's work folder in its home, the first folder the
// job writes. This build writes:
//
//   vuda-wissel 3
//   taak <32 hexadecimal digits>     the job; the same in each "hoort-bij"
//   fase klaarzetten | wisselen      wisselen: every file waits with its proofs, moves may begin
//   map <folder>                     a folder the job writes, by its real path; the first is the home
//   mapje <map> <place>              a folder the job makes below one of its folders, parents first
//   stap <map> <place> <new> <old>   a file put in place
//
// <map> is the number of a map line (from 0), <place> a place below that
// folder ("/Duiven.db"; bytes percent-encoded). <new> is the evidence the job
// made of the new file: "k" when its second name in "in" is a hard link of
// it, "c" when it is a copy (a disk without hard links), then ':' and the
// first 16 bytes of the SHA-256 of its content in hexadecimal; after a hard
// link, where the file's time of last change lay more than the coarsest
// clock a disk keeps (2 s) before the moment its second name was made, ':'
// its size in bytes and ':' that time in nanoseconds since 1970: what proves
// cheaply that a file known by its name is unchanged since. A later save
// changes that time even on a disk that keeps whole seconds; a save within
// the same tick would not, so without them the content decides. <old> is the
// same for the second name in "old" of the file the step replaces, or "-"
// when it replaces none. Where a step's new file, proof and old file lie
// follows from its folder, the work folder's name and the step's number, so
// that a plan names no file outside its own job's work folders. A plan
// records no device or inode numbers: they change when a disk is mounted
// again, and anyone who can see a file can name them.
//
// Plans of the builds before are read too, to be settled under the same
// rules with what evidence they kept: "vuda-wissel 2" (the same lines, with
// sizes and times recorded whatever the disk's clock, or none: its files are
// judged by their content), "vuda-wissel 1" (steps with a device and inode,
// which are not used), and, in a restore's earlier work folder, lines of two
// or four columns separated by tabs (new file, target, old file, identity;
// absolute paths) with a file "mappen" of the folders elsewhere. A plan of a
// later version ("vuda-wissel 4" on) is refused as such: that version
// settles it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/fs/ContentDigest.h"
#include "platform/fs/FileCount.h"
#include "platform/fs/SwapKind.h"

namespace fs {

// Caps: a job takes as many files as any job of the program (fs::kMaxFiles:
// a restore of a backup with a photo for every bird, an unpacking), and its
// plan a line of at most kMaxLineBytes for each, on average. A plan beyond
// these is no plan of a job of ours, and is judged by its size alone, at
// once; a job whose plan would be larger refuses before it.
inline constexpr int kMaxSteps = kMaxFiles;
inline constexpr qint64 kMaxLineBytes = 512;
inline constexpr qint64 kMaxPlanBytes = kMaxSteps * kMaxLineBytes;
inline constexpr int kMaxFolders = 64;

struct SwapPlan {
    enum class Format {
        Current,      // vuda-wissel 3, and 2 without its sizes and times
        Identities,   // vuda-wissel 1: proofs in "in" where a hard link was made, no digests
        FourColumns,  // new, target, old, identity
        TwoColumns,   // new, target: a plan to go forward only
    };
    Format format = Format::Current;
    QByteArray job;         // 32 hexadecimal digits ("" in a plan of columns)
    bool swapping = false;  // false while the job prepares: nothing is moved yet
    QStringList folders;    // real paths; the first is the home

    // What a job made of a file to know it again: a second name that is a
    // hard link of it, or a copy; and the digest of its content ("" where
    // the plan kept none).
    struct Evidence {
        enum Kind { None, Link, Copy };
        Kind kind = None;
        QByteArray digest;
        // After a link: the file's size and time of last change (in
        // nanoseconds) when its second name was made; -1 where the plan
        // recorded none (that time too close to the moment to tell a
        // later save by it, a copy, or a plan of a build before).
        qint64 size = -1;
        qint64 changed = -1;
        bool Stated() const { return size >= 0; }
    };
    struct Made {
        int folder = 0;
        QString part;
    };
    std::vector<Made> made;  // folders the job makes, parents first

    struct Step {
        int folder = 0;
        QString part;        // the place below the folder, from "/"
        bool replaces = false;
        // Below the folder's work folder: where the new file waits, its
        // proof, and the old file's second name (empty where there is none).
        QString staged, proof, kept;
        Evidence fresh, old;
    };
    std::vector<Step> steps;

    bool Earlier() const { return format != Format::Current; }
};

// A work folder's folders for the steps of this build's plans: the new files
// at their places below "new", their second names in "in" and those of the
// files replaced in "old", each by the step's number.
inline constexpr char kStagedFolder[] = "new";
inline constexpr char kProofFolder[] = "in";
inline constexpr char kKeptFolder[] = "old";

// Names where the step numbered `number` keeps its files below its folder's
// work folder (staged, proof, and kept where it replaces a file), from its
// place: the one rule for the job that writes them and the judge that reads them.
void PlaceStep(SwapPlan::Step* step, size_t number);
// Where the new file (or folder) of the place `part` waits below its
// folder's work folder, before the plan gives it a step: as PlaceStep says.
QString StagedPlace(const QString& part);

// The bytes this build writes for a plan.
QByteArray PlanBytes(const SwapPlan& plan);

// Judges the bytes of a plan whole: empty, with the plan in *plan, when it
// is a plan a job of the kind in `home` would have written (every line as
// such a job writes it, every step in the job's folders and allowed by the
// kind); else why not, in Dutch. `workName` is the name of the work folder
// the plan lies in (the kind's own, or its earlier one: only there are the
// plans of the builds before read), and `folders` the bytes of an earlier
// build's "mappen" beside it (null when there is none).
QString JudgePlan(const QByteArray& bytes, const QString& home, const SwapKind& kind, const QString& workName,
                  const QByteArray* folders, SwapPlan* plan);

// Whether bytes found under a plan's name read as a plan of some version of
// the program by their first line: a head of this build, of a build before
// or of a later version, or a line of columns an earlier build wrote (a new
// file and a target, and maybe an old file and an identity, separated by
// tabs). A plan is written whole or not at all, so
// what reads as none is no plan of ours, in whatever folder it lies:
// JudgePlan says so, and a folder that holds it as its only plan is not
// taken for the program's work by it.
bool ReadsAsAPlan(const QByteArray& bytes);

// A place below a folder: from "/", no empty piece, ".", ".." or NUL.
bool IsValidPart(const QString& part);

}  // namespace fs
