#pragma once

// A folder on another file system than the tests' temporary folders, for the
// jobs that cross disks.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

namespace backuptest {

inline dev_t Schijf(const QString& pad) {
    struct stat st {};
    return ::stat(QFile::encodeName(pad).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// A new folder on another file system (tmpfs of /dev/shm, most often),
// removed with the object; nullptr when there is none.
inline std::unique_ptr<QTemporaryDir> MapOpAndereSchijf() {
    const dev_t hier = Schijf(QDir::tempPath());
    for (const char* kandidaat : {"/dev/shm", "/run/shm", "/run/user"}) {
        const QString k = QString::fromLatin1(kandidaat);
        if (!QFileInfo(k).isDir() || Schijf(k) == hier) continue;
        auto map = std::make_unique<QTemporaryDir>(k + "/vuda-test-XXXXXX");
        if (map->isValid()) return map;
    }
    return nullptr;
}

}  // namespace backuptest
