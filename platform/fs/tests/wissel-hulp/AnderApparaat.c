/* Loaded before the C library (LD_PRELOAD): the disk as it comes back after
   a reboot, a replug or a share mounted again, under another device number.
   Every stat of the process reports its device number plus the number in
   VUDA_APPARAAT; the files and their inodes are as they are. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

static unsigned long Shift(void) {
    const char* v = getenv("VUDA_APPARAAT");
    return v ? strtoul(v, 0, 10) : 0;
}

static int Shifted(int result, struct stat* st) {
    if (result == 0 && st) st->st_dev += Shift();
    return result;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int stat(const char* path, struct stat* st) { return Shifted(NEXT(stat)(path, st), st); }
int lstat(const char* path, struct stat* st) { return Shifted(NEXT(lstat)(path, st), st); }
int fstat(int fd, struct stat* st) { return Shifted(NEXT(fstat)(fd, st), st); }
int fstatat(int at, const char* path, struct stat* st, int flags) { return Shifted(NEXT(fstatat)(at, path, st, flags), st); }
int stat64(const char* path, struct stat64* st) { return Shifted(NEXT(stat64)(path, st), (struct stat*)st); }
int lstat64(const char* path, struct stat64* st) { return Shifted(NEXT(lstat64)(path, st), (struct stat*)st); }
int fstat64(int fd, struct stat64* st) { return Shifted(NEXT(fstat64)(fd, st), (struct stat*)st); }
int fstatat64(int at, const char* path, struct stat64* st, int flags) {
    return Shifted(NEXT(fstatat64)(at, path, st, flags), (struct stat*)st);
}

int statx(int at, const char* path, int flags, unsigned int mask, struct statx* st) {
    const int result = NEXT(statx)(at, path, flags, mask, st);
    // (statx never succeeds without a buffer to fill)
    if (result == 0) {
        const dev_t dev = makedev(st->stx_dev_major, st->stx_dev_minor) + Shift();
        st->stx_dev_major = major(dev);
        st->stx_dev_minor = minor(dev);
    }
    return result;
}
