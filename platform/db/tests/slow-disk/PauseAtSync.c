/* A disk that takes its time to sync one file, preloaded into a helper
 * process: the first fsync or fdatasync of a file whose name ends in
 * VX_SYNC_PAUSE_FILE ("-journal" where it is not set: a rollback journal)
 * first writes one byte to the descriptor VX_SYNC_PAUSE names
 * ("<tell>,<wait>") and waits for one byte on the other; then it syncs.
 * Every later sync goes at once. Without VX_SYNC_PAUSE nothing waits. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int paused;

static int NameEndsIn(int fd, const char* end) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    const size_t e = strlen(end);
    if (n < 0 || (size_t)n < e) return 0;
    path[n] = 0;
    return strcmp(path + n - e, end) == 0;
}

static void Pause(int fd) {
    const char* fds = getenv("VX_SYNC_PAUSE");
    const char* file = getenv("VX_SYNC_PAUSE_FILE");
    int tell = -1, wait = -1;
    if (paused || !fds || sscanf(fds, "%d,%d", &tell, &wait) != 2 || !NameEndsIn(fd, file ? file : "-journal")) return;
    paused = 1;
    char c = 'p';
    if (write(tell, &c, 1) != 1) return;
    if (read(wait, &c, 1) != 1) return;
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    Pause(fd);
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    Pause(fd);
    return real(fd);
}
