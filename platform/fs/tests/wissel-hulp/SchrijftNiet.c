/* Loaded before the C library (LD_PRELOAD): a disk that cannot write what
   was put on it, as a failing USB stick answers a sync; every file reads
   and writes as usual.

   Without settings the sync of the whole disk (syncfs) answers EIO. With
   VUDA_SCHRIJFT_NIET_MAP=<folder> only the sync of that folder does (fsync
   of a descriptor open on it), from its VUDA_SCHRIJFT_NIET_VANAF-th call
   in the process on (1, the first, where it is not set); every other call
   is the system's. With VUDA_SCHRIJFT_NIET_SCHIJF=1 as well, the sync of
   every descriptor on that folder's disk does (its files, its folders,
   and those of any folder below it), counted the same way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int syncfs(int fd) {
    if (!getenv("VUDA_SCHRIJFT_NIET_MAP")) {
        errno = EIO;
        return -1;
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
    return real(fd);
}

int fsync(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    const char* folder = getenv("VUDA_SCHRIJFT_NIET_MAP");
    struct stat named, open;
    const char* disk = getenv("VUDA_SCHRIJFT_NIET_SCHIJF");
    const int wholeDisk = disk && disk[0] == '1';
    if (!folder || stat(folder, &named) != 0 || fstat(fd, &open) != 0 || named.st_dev != open.st_dev ||
        (!wholeDisk && named.st_ino != open.st_ino))
        return real(fd);
    static int calls = 0;
    const char* from = getenv("VUDA_SCHRIJFT_NIET_VANAF");
    if (++calls < (from ? atoi(from) : 1)) return real(fd);
    errno = EIO;
    return -1;
}
