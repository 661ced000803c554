#pragma once

// The kinds of swap of many files the program has (fs::SwapKind).
//
// A work folder of a swap is the engine's own: the next settling carries out
// the plan it finds there. So no writer of names taken from outside input
// (an unpacking, whose archive may hold any names) may make a folder under
// the name of such a work folder: the program makes each kind known here
// before anything is unpacked, and the writers ask.

#include <QString>

#include <vector>

#include "platform/fs/SwapKind.h"

namespace fs {

// Makes the kind known; one made known again is known once.
void KnowSwapKind(const SwapKind& kind);

// The kinds made known, in that order.
std::vector<const SwapKind*> KnownSwapKinds();

// Whether a folder of that name (in any case: a disk may not tell the cases
// apart) would be a work folder of a kind made known.
bool IsSwapWorkFolderName(const QString& name);

}  // namespace fs
