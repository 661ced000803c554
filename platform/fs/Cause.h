#pragma once

// The one table of the program's words for a failure of the file system:
// every message that names why a file could not be read, written or made
// takes its cause from here, so that the same failure reads the same
// everywhere.

#include <QString>

namespace fs {

// The cause of a failure of the file system (an errno) in Dutch, for the
// messages ("de schijf is vol", "geen schrijfrechten", ...); "systeemfout n"
// for a number the table does not know.
QString Cause(int number);

}  // namespace fs
