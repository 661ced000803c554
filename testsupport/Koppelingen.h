#pragma once

// The system's own answer for a path with links and "..", the reference of
// the tests of where a write lands.

#include <QString>

#include <utility>

#include <sys/types.h>

namespace testsupport {

// The system's resolution of a path (realpath(3)); empty when it leads
// nowhere.
QString RealPath(const QString& path);

// The file an open() through the path reaches, as device and inode; {0, 0}
// when there is none.
std::pair<dev_t, ino_t> Reached(const QString& path);

}  // namespace testsupport
