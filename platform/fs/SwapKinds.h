#pragma once

// The kinds of swap of many files the program has (fs::SwapKind), as they
// stand on the one list of the program's work names (WorkNames.h).
//
// A work folder of a swap is the engine's own: the next settling carries out
// the plan it finds there. So no writer of names taken from outside input
// (an unpacking, whose archive may hold any names) may make a folder under
// the name of such a work folder: the program makes each kind known
// (KnowSwapKind) before anything is unpacked, and the writers ask.

#include <QString>

#include <vector>

#include "platform/fs/SwapKind.h"
#include "platform/fs/WorkNames.h"

namespace fs {

// The kinds made known, in that order.
std::vector<const SwapKind*> KnownSwapKinds();

// Whether a folder of that name (in any case: a disk may not tell the cases
// apart) would be a work folder of a kind made known.
bool IsSwapWorkFolderName(const QString& name);

// Whether any part of a place below a folder ("a/b/c", "/a/b/c") is such a
// name: a work folder met at any depth is one the settling of the folder it
// lies in would carry out.
bool NamesSwapWorkFolder(const QString& place);

}  // namespace fs
