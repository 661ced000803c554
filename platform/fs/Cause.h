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

// The cause of a failure of the file system (an errno) in Dutch, for the
// messages ("de schijf is vol", "geen schrijfrechten", ...); "systeemfout n"
// for a number the table does not know.
QString Cause(int number);

// The cause of the last failure of a file (QFile, QSaveFile) or of a
// program started, in the same words: from the system's number where the
// failure came with one, else from the kind of failure.
QString Cause(const QFileDevice& file);
QString Cause(const QProcess& process);
// Why a temporary folder could not be made.
QString Cause(const QTemporaryDir& folder);

}  // namespace fs
