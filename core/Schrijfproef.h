#pragma once

// Whether the program may write in a folder: a file made there and removed
// again at once, the one test that holds on every kind of share and for
// every user. The file has a name of its own kind, so that one left by a
// check that was cut off (the program killed between the two steps) is
// known and removed by the start-up's clean-up.

#include <QString>

#include "platform/fs/TempName.h"

namespace core {

// The kind of name of the write check's file.
const fs::TempName& SchrijfproefNaam();  // ".vuda-schrijfproef-XXXXXXXX"

// True when a new file can be made in the folder (the current folder when
// empty); otherwise false with the cause in *oorzaak ("geen
// schrijfrechten", "de map bestaat niet", ...). Nothing stays behind.
bool KanSchrijvenIn(const QString& map, QString* oorzaak = nullptr);

}  // namespace core
