/*
 * Asks the system where a path ends up, as a resolved name or as a device and inode.
 */
#include "testsupport/Koppelingen.h"

#include <QFile>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace testsupport {

QString RealPath(const QString& path) {
    char resolved[PATH_MAX];
    return ::realpath(QFile::encodeName(path).constData(), resolved) ? QFile::decodeName(resolved) : QString();
}

std::pair<dev_t, ino_t> Reached(const QString& path) {
    struct stat st {};
    // stat follows links, so two paths to one file give equal pairs.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {0, 0};
    return {st.st_dev, st.st_ino};
}

}  // namespace testsupport
