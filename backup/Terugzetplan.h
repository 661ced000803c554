#pragma once

// The swap of a restore: a swap of many files (fs::SwapJob) of the
// restore's own kind.
//
// A restore writes into a hidden work folder ".vuda-wissel-terugzetten" in each
// folder it writes to: the start folder (its home, with the plan), the data
// location, and the folder of each file a link leads to. Each new file waits
// in the work folder of the folder its target (the end of the target's
// links) lies in, so that it takes the target's place in one rename on the
// same disk. The restore says only which folders it writes and which file
// goes where; the plan, its judging, the put-back and the settling after a
// kill are the swap's.

#include <QString>

#include "backup/Backup.h"
#include "platform/fs/Swap.h"

namespace backup::terugzet {

// The name of a restore's work folder, in each folder it writes to.
extern const QString kWerkmap;
// Its name in the builds before (their plans there are settled too).
extern const QString kEerdereWerkmap;

// The restore's kind of swap: a plan of it puts files only directly in its
// folders, a table's journal goes aside with the table it replaces, and
// every table it replaces is held against writers while it swaps.
const fs::SwapKind& Soort();

// The holds a job of that kind has taken on the tables it replaces
// (SwapJob::Hold), for the archive of the present files to read them through.
Vastgehouden Tabellen(const fs::SwapJob& job);

}  // namespace backup::terugzet
