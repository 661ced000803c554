/* Loaded before the C library (LD_PRELOAD): a disk that cannot write what
   was put on it, as a failing USB stick answers the sync of its whole disk:
   every file reads and writes as usual, but syncfs answers EIO. */
#define _GNU_SOURCE
#include <errno.h>
#include <unistd.h>

int syncfs(int fd) {
    (void)fd;
    errno = EIO;
    return -1;
}
