/* A disk that takes its time to sync a rollback journal, preloaded into a
 * helper process: the first fsync or fdatasync of a file whose name ends in
 * "-journal" first writes one byte to the descriptor VX_JOURNAL_PAUSE names
 * ("<tell>,<wait>") and waits for one byte on the other; then it syncs.
 * Every later sync goes at once. Without VX_JOURNAL_PAUSE nothing waits. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int paused;

static int IsJournal(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 8) return 0;
    path[n] = 0;
    return strcmp(path + n - 8, "-journal") == 0;
}

static void Pause(int fd) {
    const char* fds = getenv("VX_JOURNAL_PAUSE");
    int tell = -1, wait = -1;
    if (paused || !fds || sscanf(fds, "%d,%d", &tell, &wait) != 2 || !IsJournal(fd)) return;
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
