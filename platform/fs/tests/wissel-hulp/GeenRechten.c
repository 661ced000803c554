/* Loaded before the C library (LD_PRELOAD): a disk that keeps no rights
   (FAT or exFAT through FUSE): every change of a file's rights fails as it
   does there, with the number in GEEN_RECHTEN_FOUT (ENOSYS where unset). */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

static int Refused(void) {
    const char* number = getenv("GEEN_RECHTEN_FOUT");
    errno = number ? atoi(number) : ENOSYS;
    return -1;
}

int chmod(const char* path, mode_t mode) {
    (void)path;
    (void)mode;
    return Refused();
}

int fchmod(int fd, mode_t mode) {
    (void)fd;
    (void)mode;
    return Refused();
}

int fchmodat(int at, const char* path, mode_t mode, int flags) {
    (void)at;
    (void)path;
    (void)mode;
    (void)flags;
    return Refused();
}
