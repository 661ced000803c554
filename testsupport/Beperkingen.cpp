/*
 * Puts the process under a limit in each constructor and lifts it again in the destructor.
 * ReadOnlyFolder changes the folder's mode and, for root, the effective capabilities of the
 * calling thread; DiskFull lowers the file size limit. Both keep the old state in their members,
 * so objects that overlap must end in reverse order.
 */
#include "testsupport/Beperkingen.h"

#include <QFile>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Version 3 splits the 64 capability bits over two structs, 0 to 31 in the first and 32 to 63 in
// the second. Pid 0 means the calling thread.
bool CapGet(__user_cap_data_struct data[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool CapSet(__user_cap_data_struct data[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path) {
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::ExeOther);
    if (geteuid() != 0) return;
    __user_cap_data_struct data[2]{};
    if (!CapGet(data)) return;
    saved_[0] = data[0].effective;
    saved_[1] = data[0].permitted;
    saved_[2] = data[0].inheritable;
    saved_[3] = data[1].effective;
    saved_[4] = data[1].permitted;
    saved_[5] = data[1].inheritable;
    // All three bits lie in the first word. The permitted set stays whole, which is what lets the
    // destructor raise them again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    capsDropped_ = CapSet(data);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // The capabilities come back before the mode, so that root can also change a folder it does
    // not own.
    if (capsDropped_) {
        __user_cap_data_struct data[2]{};
        data[0] = {saved_[0], saved_[1], saved_[2]};
        data[1] = {saved_[3], saved_[4], saved_[5]};
        CapSet(data);
    }
    // Sets 0755, whatever the mode was before.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

DiskFull::DiskFull(long long maxBytes) {
    // Ignored before the limit drops, so that no write can meet the limit while the signal still
    // ends the process. The destructor goes the other way round.
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // An unlimited value turns into -1 here and back into the same value in the destructor.
    savedSoft_ = static_cast<long long>(limit.rlim_cur);
    // Only the soft limit moves; raising it again up to the hard limit needs no special rights.
    limit.rlim_cur = static_cast<rlim_t>(maxBytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFull::~DiskFull() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(savedSoft_);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, savedHandler_);
}

}  // namespace testsupport
