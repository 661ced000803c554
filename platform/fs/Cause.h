#pragma once

// The one table of the program's words for a failure of the file system:
// every message that names why a file could not be read, written or made
// takes its cause from here, so that the same failure reads the same
// everywhere.

#include <QString>

class QFileDevice;
class QProcess;
class QTemporaryDir;

namespace fs {

// What failed: a write (of a file, or of a folder: a name made, changed or
// removed in it) or a read. The same number reads otherwise: a file that
// may not be read is no file that may not be written.
enum class Doing { Writing, Reading };

// The cause of a failure of the file system (an errno) in Dutch, for the
// messages ("de schijf is vol", "geen schrijfrechten", "geen leesrechten",
// ...); "systeemfout n" for a number the table does not know.
QString Cause(int number, Doing doing = Doing::Writing);

// The cause of the last failure of a file (QFile, QSaveFile) or of a
// program started, in the same words: from the system's number where the
// failure came with one, else from the kind of failure.
QString Cause(const QFileDevice& file, Doing doing = Doing::Writing);
QString Cause(const QProcess& process);
// Why a temporary folder could not be made.
QString Cause(const QTemporaryDir& folder);

}  // namespace fs
