/*
 * Defines fsync for the process: a descriptor is matched to the chosen folder by device and inode,
 * so the path it was opened by does not matter.
 */
#include "app/vuda/tests/SchrijftNietHier.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex slot;
bool actief = false;
dev_t apparaat = 0;
ino_t inode = 0;
int vanafOproep = 1, oproepen = 0;

// Whether this sync of `fd` is one that fails.
bool Faalt(int fd) {
    const std::lock_guard<std::mutex> l(slot);
    struct stat st {};
    if (!actief || ::fstat(fd, &st) != 0 || st.st_dev != apparaat || st.st_ino != inode) return false;
    // Only matching syncs are counted: with vanafOproep 3, two succeed and the third and later
    // fail.
    return ++oproepen >= vanafOproep;
}

}  // namespace

namespace vudatest {

void SchrijftNiet(const QString& map, int vanaf) {
    struct stat st {};
    const bool daar = ::stat(QFile::encodeName(map).constData(), &st) == 0;
    const std::lock_guard<std::mutex> l(slot);
    // A folder that stat cannot find leaves the failing off.
    actief = daar;
    apparaat = st.st_dev;
    inode = st.st_ino;
    vanafOproep = vanaf;
    oproepen = 0;
}

void SchrijftWeer() {
    const std::lock_guard<std::mutex> l(slot);
    actief = false;
}

}  // namespace vudatest

extern "C" int fsync(int fd) {
    if (Faalt(fd)) {
        errno = EIO;
        return -1;
    }
    // Looks past this definition; calling fsync by name would recurse.
    static const auto echt = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return echt(fd);
}
