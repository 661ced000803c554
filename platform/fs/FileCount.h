#pragma once

// How many files one job of the program takes at most, whatever it is: a
// backup packs them, its read-back and the cloud's check read them, a
// restore puts them in place, an unpacking writes them. One number for all,
// so that no job says a backup is sound that the job bringing it back would
// refuse. Each file costs memory before the first byte is read or moved
// (an archive's member, a step of a swap's plan); a backup with a photo for
// every bird of a large loft stays far below it.

namespace fs {

inline constexpr int kMaxFiles = 100000;

}  // namespace fs
