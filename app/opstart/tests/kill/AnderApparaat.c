/* Loaded before the C library (LD_PRELOAD): every file seems to lie on
   another device than before, as after a reboot, a disk plugged in again or
   a share mounted again. The device number of every stat is moved by the
   generation in VUDA_APPARAAT (a number; 0 or unset: as it is), the same for
   every file, so that two names of one file still agree. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

static unsigned Generation(void) {
    static int read = 0;
    static unsigned generation = 0;
    if (!read) {
        const char* g = getenv("VUDA_APPARAAT");
        generation = g ? (unsigned)atoi(g) : 0;
        read = 1;
    }
    return generation;
}

/* The minor number moves; the major stays, as for a disk of the same kind. */
static int Moved(long result, struct stat* st) {
    if (result == 0 && Generation())
        st->st_dev = makedev(major(st->st_dev), minor(st->st_dev) + 37 * Generation());
    return (int)result;
}

int stat(const char* name, struct stat* st) { return Moved(syscall(SYS_newfstatat, AT_FDCWD, name, st, 0), st); }
int lstat(const char* name, struct stat* st) {
    return Moved(syscall(SYS_newfstatat, AT_FDCWD, name, st, AT_SYMLINK_NOFOLLOW), st);
}
int fstat(int fd, struct stat* st) { return Moved(syscall(SYS_fstat, fd, st), st); }
int fstatat(int dir, const char* name, struct stat* st, int flags) {
    return Moved(syscall(SYS_newfstatat, dir, name, st, flags), st);
}
/* On this platform the 64-bit forms have the same layout. */
int stat64(const char* name, struct stat64* st) { return stat(name, (struct stat*)st); }
int lstat64(const char* name, struct stat64* st) { return lstat(name, (struct stat*)st); }
int fstat64(int fd, struct stat64* st) { return fstat(fd, (struct stat*)st); }
int fstatat64(int dir, const char* name, struct stat64* st, int flags) {
    return fstatat(dir, name, (struct stat*)st, flags);
}

/* The older entry points, for libraries built against an older C library. */
int __xstat(int v, const char* name, struct stat* st) { (void)v; return stat(name, st); }
int __lxstat(int v, const char* name, struct stat* st) { (void)v; return lstat(name, st); }
int __fxstat(int v, int fd, struct stat* st) { (void)v; return fstat(fd, st); }
int __fxstatat(int v, int dir, const char* name, struct stat* st, int flags) {
    (void)v;
    return fstatat(dir, name, st, flags);
}
int __xstat64(int v, const char* name, struct stat64* st) { return __xstat(v, name, (struct stat*)st); }
int __lxstat64(int v, const char* name, struct stat64* st) { return __lxstat(v, name, (struct stat*)st); }
int __fxstat64(int v, int fd, struct stat64* st) { return __fxstat(v, fd, (struct stat*)st); }
int __fxstatat64(int v, int dir, const char* name, struct stat64* st, int flags) {
    return __fxstatat(v, dir, name, (struct stat*)st, flags);
}

int statx(int dir, const char* name, int flags, unsigned int mask, struct statx* st) {
    const long result = syscall(SYS_statx, dir, name, flags, mask, st);
    if (result == 0 && Generation()) st->stx_dev_minor += 37 * Generation();
    return (int)result;
}
