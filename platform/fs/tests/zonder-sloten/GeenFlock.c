/* Loaded before the C library (LD_PRELOAD): a file system without a lock
   service, where every flock fails as on a network share mounted without
   one. */
#include <errno.h>

int flock(int fd, int operation) {
    (void)fd;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
