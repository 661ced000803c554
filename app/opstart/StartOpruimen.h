#pragma once

// The one clean-up at start of what cut-off jobs left behind.
//
// A job that is cut off (the program killed, the machine stopped) leaves its
// work files and folders. Each kind has one owner, the code that makes the
// names and knows them again; the table below lists every kind with its
// owner's function and the folders it lies in, and the start runs it once,
// in the table's order. An owner removes only what no running job holds, so
// a second program at work in the same folders keeps its files.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/Diensten.h"
#include "platform/fs/Swap.h"

namespace opstart {

// The folders a kind lies in.
enum Map : unsigned {
    InStartmap = 1,     // the start folder (the current folder at start)
    InDataLocatie = 2,  // the data location of "Local.cfg", when it is another folder
    InTmp = 4,          // the start folder's "Tmp" (any spelling), where the results files are unpacked
};

// The loft a clean-up is for: the start folder, and its data location
// (empty when the data lies in the start folder).
struct Loft {
    QString startmap;
    QString dataLocatie;
};

struct Soort {
    const char* namen;     // the names it leaves, as its owner makes them
    const char* eigenaar;  // the owner's function that knows and clears them
    unsigned mappen;       // Map flags; 0: not at start (the folder is the user's choice)
    // The kinds of the program's list of work names it clears, as the list
    // shows them (fs::WorkName::Shown): every kind on the list has its row.
    QStringList werknamen;
    // Clears one folder for the program of the loft's start folder; what it
    // leaves for the user to know goes to *uit, in Dutch, and work that
    // waits to its list of waiting work.
    std::function<void(const QString& map, const Loft& loft, core::Opruiming* uit)> opruimen;
};

// Every kind, in the order the start clears them.
const std::vector<Soort>& Soorten();

// The data location "Local.cfg" in the start folder names, absolute; empty
// when the data lies in the start folder.
QString DataLocatie(const QString& startmap);

// Clears every kind of the table in every folder it lies in. Run at start,
// when the start folder and the data location are known and before any
// setting, table or form is opened. What the user is to be told (a plan
// left in place, and why; a restore put back), in Dutch. Work cut off that
// waits (a swap that can be neither finished nor put back now) is named in
// `wachtend`; then the kinds after it are not cleared: while it waits
// nothing of the loft is changed.
//
// What settled swaps leave in their work folders is garbage only, and a
// large table takes its disk a while to remove: with `weg` NaTekenen it is
// set aside in the start folder and the data location, held by this
// process (fs::SetAsideWhileSettling), for RuimWeggezetOp, which the start
// runs once its main window is painted. A start cut off before that leaves
// it to the next start, which removes it as a leftover.
enum class Weg { Meteen, NaTekenen };
core::Opruiming OpruimenBijStart(const QString& startmap, const QString& dataLocatie, Weg weg = Weg::Meteen);
core::Opruiming OpruimenBijStart(const QString& startmap, Weg weg = Weg::Meteen);

// Removes what the start set aside (see above); may run on a thread of its own.
void RuimWeggezetOp();

// Only the first kind of the table, the swaps of many files cut off, in the
// start folder and the data location: what every way to open a data
// location asks first (the choice of another data location, the
// flight-line program), as the start does.
core::Opruiming AfmakenVoorOpenen(const QString& startmap, const QString& dataLocatie);

// What a cut-off job kept that cannot go back, when the user gives it up:
// in a new folder "Niet teruggezet <yyMMdd_HHmmss>" of the start folder,
// each file under its name in the folder it came from, packed in a backup
// archive "Pluvak9.bck" of the program's own where the restore window
// ("Beveiliging terugzetten", that folder chosen) takes it; a file the
// restore does not take (its place not known, in a folder of the loft, a
// second of that name) in an ordinary zip archive "Overige bestanden.zip"
// beside it, each named with the folder it came from. Each member notes
// that folder (backup::Herkomst); the words name the files left in place
// that hold what was saved into them after the cut-off.
fs::KeptPacker BewaarInArchief();

// How the start says a plan that waits: the settling's words of why it
// waits, with the work folder and the start folder that began it (this one,
// or another that shares the data location) where they do not name them.
QString WachtMelding(const QString& werkmap, const QString& waarom, const QString& thuis, const QString& startmap);

}  // namespace opstart
