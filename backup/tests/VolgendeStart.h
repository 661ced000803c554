#pragma once

// The next start of the program in a start folder, as far as the backup and
// the restore are concerned: the start's clean-up of what cut-off jobs left
// (a restore's swap finished or put back, work files of a backup cleared),
// run as the program runs it before anything opens.

#include "app/opstart/StartOpruimen.h"

namespace backuptest {

// What the start says: the notices, and the work that still waits.
inline core::Opruiming VolgendeStart(const QString& startmap) { return opstart::OpruimenBijStart(startmap); }

// True when the start had nothing to say and nothing waits.
inline bool StilleStart(const QString& startmap) {
    const core::Opruiming o = VolgendeStart(startmap);
    return o.meldingen.isEmpty() && o.wachtend.empty();
}

}  // namespace backuptest
