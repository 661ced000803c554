/* Loaded before the C library (LD_PRELOAD): counts the calls that change a
   name (below one folder, or anywhere) and cuts the process off right after
   one of them, as a power cut or a kill -9 would cut off a job there, or
   stops it there while another process acts.

   VUDA_TELLER_MAP   the folder whose names are counted (absolute, real);
                     unset: every call is counted
   VUDA_TELLER_STAND a file that holds the count so far, in decimal digits
   VUDA_TELLER_DOOD  kill the process (SIGKILL) right after this call; unset
                     or 0: never
   VUDA_TELLER_DOOD_NA kill the process right after the first rename onto a
                     file of this name (its last part), whichever number that
                     call has: a process whose threads change names beside
                     each other numbers its calls differently from run to run
   VUDA_TELLER_LOG   a file each counted call is added to as a line: its
                     number, the call and its names (absolute)
   VUDA_TELLER_WACHT_NA=name, VUDA_TELLER_WACHT_FD=w,r: right after a rename
                     onto a file of that name, or a folder of that name
                     made (a name ending in '*': any name that begins with
                     what stands before it), write a byte to descriptor w
                     and wait for a byte on descriptor r, so that another
                     process acts at that very moment
   VUDA_TELLER_WACHT_WEG=name (with VUDA_TELLER_WACHT_FD): the same, once,
                     right after the first file (not a folder) of that name
                     is removed ('*' alone: any file)

   Counted: rename, renameat, renameat2, link, linkat, unlink, unlinkat,
   rmdir, mkdir, mkdirat, symlink, symlinkat and remove, when one of the
   names lies in the folder; the call is made first, whatever its result. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static char root[PATH_MAX];
static size_t rootLength;
static int everywhere;
static int standFd = -1;
static int logFd = -1;
static long killAt;
static const char* killAfter;
static const char* waitAfter;
static const char* waitAfterRemoval;
static int waitWrite = -1, waitRead = -1;
static long counted;

__attribute__((constructor)) static void Begin(void) {
    const char* map = getenv("VUDA_TELLER_MAP");
    const char* stand = getenv("VUDA_TELLER_STAND");
    const char* dood = getenv("VUDA_TELLER_DOOD");
    everywhere = !map || !*map;
    if (!everywhere) {
        if (strlen(map) >= sizeof root) return;
        strcpy(root, map);
        rootLength = strlen(root);
        while (rootLength > 1 && root[rootLength - 1] == '/') root[--rootLength] = 0;
    }
    if (stand && *stand) standFd = (int)syscall(SYS_openat, AT_FDCWD, stand, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    killAt = dood ? atol(dood) : 0;
    killAfter = getenv("VUDA_TELLER_DOOD_NA");
    if (killAfter && !*killAfter) killAfter = NULL;
    waitAfter = getenv("VUDA_TELLER_WACHT_NA");
    const char* fds = getenv("VUDA_TELLER_WACHT_FD");
    waitAfterRemoval = getenv("VUDA_TELLER_WACHT_WEG");
    if (!fds || sscanf(fds, "%d,%d", &waitWrite, &waitRead) != 2) waitAfter = waitAfterRemoval = NULL;
    if (waitAfter && !*waitAfter) waitAfter = NULL;
    if (waitAfterRemoval && !*waitAfterRemoval) waitAfterRemoval = NULL;
    const char* log = getenv("VUDA_TELLER_LOG");
    if (log && *log) logFd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/* The absolute name of a name given to a call (relative to dirfd). */
static int Full(int dirfd, const char* name, char* full, size_t size) {
    if (!name) return 0;
    if (name[0] == '/') {
        snprintf(full, size, "%s", name);
    } else {
        char at[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(at, sizeof at)) return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, at, sizeof at - 1);
            if (n <= 0) return 0;
            at[n] = 0;
        }
        snprintf(full, size, "%s/%s", at, name);
    }
    return 1;
}

/* Whether the name lies in the folder. */
static int InRoot(const char* full) {
    return rootLength && strncmp(full, root, rootLength) == 0 && (full[rootLength] == '/' || full[rootLength] == 0);
}

/* The names of one call, absolute. */
struct Names {
    char one[2 * PATH_MAX + 2];
    char two[2 * PATH_MAX + 2];
    int counts;
};

static void Take(struct Names* n, int dir1, const char* name1, int dir2, const char* name2) {
    n->one[0] = n->two[0] = 0;
    n->counts = everywhere;
    if (!rootLength && !everywhere) return;
    if (Full(dir1, name1, n->one, sizeof n->one) && InRoot(n->one)) n->counts = 1;
    if (name2 && Full(dir2, name2, n->two, sizeof n->two) && InRoot(n->two)) n->counts = 1;
}

/* After the call: counted, written down, and the process killed at its number. */
static long Done(long result, const char* call, const struct Names* n) {
    if (!n->counts) return result;
    const long number = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    char text[4 * PATH_MAX + 128];
    if (logFd >= 0) {
        const int length = snprintf(text, sizeof text, "%ld %s %s%s%s\n", number, call, n->one, n->two[0] ? " " : "", n->two);
        if (length > 0) (void)!write(logFd, text, (size_t)length < sizeof text ? (size_t)length : sizeof text - 1);
    }
    if (standFd >= 0) {
        const int length = snprintf(text, sizeof text, "%ld\n", number);
        (void)!pwrite(standFd, text, (size_t)length, 0);
    }
    if (killAt > 0 && number == killAt) syscall(SYS_kill, getpid(), SIGKILL);
    return result;
}

/* Whether a call that put a file under the name `to` put it under `name`
   (one that ends in '*': under a name that begins with the rest). */
static int Onto(long result, const char* to, const char* name) {
    if (!name || result != 0) return 0;
    const char* last = strrchr(to, '/');
    const char* put = last ? last + 1 : to;
    const size_t length = strlen(name);
    if (length > 0 && name[length - 1] == '*') return strncmp(put, name, length - 1) == 0;
    return strcmp(put, name) == 0;
}

/* A rename, or a folder made: counted; the process stopped there while
   another acts, or killed after it, when it put the name looked for. */
static long Put(long result, const char* call, const struct Names* n, const char* to) {
    Done(result, call, n);
    if (!n->counts) return result;
    if (Onto(result, to, waitAfter)) {
        char c = 'x';
        if (write(waitWrite, &c, 1) == 1) (void)!read(waitRead, &c, 1);
    }
    if (Onto(result, to, killAfter)) syscall(SYS_kill, getpid(), SIGKILL);
    return result;
}
static long Renamed(long result, const char* call, const struct Names* n) { return Put(result, call, n, n->two); }

/* A file removed: counted; the process stopped there once while another
   acts, when it removed the name looked for. */
static long Removed(long result, const char* call, const struct Names* n) {
    static int waited;
    Done(result, call, n);
    if (!n->counts || !waitAfterRemoval || result != 0) return result;
    if ((strcmp(waitAfterRemoval, "*") == 0 || Onto(result, n->one, waitAfterRemoval)) &&
        !__atomic_exchange_n(&waited, 1, __ATOMIC_SEQ_CST)) {
        char c = 'x';
        if (write(waitWrite, &c, 1) == 1) (void)!read(waitRead, &c, 1);
    }
    return result;
}

#define ONE(dir, name) \
    struct Names n;          \
    Take(&n, dir, name, AT_FDCWD, NULL)
#define TWO(dir1, name1, dir2, name2) \
    struct Names n;                   \
    Take(&n, dir1, name1, dir2, name2)

int rename(const char* from, const char* to) {
    TWO(AT_FDCWD, from, AT_FDCWD, to);
    return (int)Renamed(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0), "rename", &n);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    TWO(fromDir, from, toDir, to);
    return (int)Renamed(syscall(SYS_renameat2, fromDir, from, toDir, to, 0), "renameat", &n);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    TWO(fromDir, from, toDir, to);
    return (int)Renamed(syscall(SYS_renameat2, fromDir, from, toDir, to, flags), "renameat2", &n);
}
int link(const char* from, const char* to) {
    TWO(AT_FDCWD, from, AT_FDCWD, to);
    return (int)Done(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0), "link", &n);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    TWO(fromDir, from, toDir, to);
    return (int)Done(syscall(SYS_linkat, fromDir, from, toDir, to, flags), "linkat", &n);
}
int unlink(const char* name) {
    ONE(AT_FDCWD, name);
    return (int)Removed(syscall(SYS_unlinkat, AT_FDCWD, name, 0), "unlink", &n);
}
int unlinkat(int dir, const char* name, int flags) {
    ONE(dir, name);
    const long result = syscall(SYS_unlinkat, dir, name, flags);
    return (int)((flags & AT_REMOVEDIR) ? Done(result, "unlinkat", &n) : Removed(result, "unlinkat", &n));
}
int rmdir(const char* name) {
    ONE(AT_FDCWD, name);
    return (int)Done(syscall(SYS_unlinkat, AT_FDCWD, name, AT_REMOVEDIR), "rmdir", &n);
}
int remove(const char* name) {
    ONE(AT_FDCWD, name);
    long r = syscall(SYS_unlinkat, AT_FDCWD, name, 0);
    if (r != 0) r = syscall(SYS_unlinkat, AT_FDCWD, name, AT_REMOVEDIR);
    return (int)Done(r, "remove", &n);
}
int mkdir(const char* name, mode_t mode) {
    ONE(AT_FDCWD, name);
    return (int)Put(syscall(SYS_mkdirat, AT_FDCWD, name, mode), "mkdir", &n, n.one);
}
int mkdirat(int dir, const char* name, mode_t mode) {
    ONE(dir, name);
    return (int)Put(syscall(SYS_mkdirat, dir, name, mode), "mkdirat", &n, n.one);
}
int symlink(const char* target, const char* name) {
    ONE(AT_FDCWD, name);
    return (int)Done(syscall(SYS_symlinkat, target, AT_FDCWD, name), "symlink", &n);
}
int symlinkat(const char* target, int dir, const char* name) {
    ONE(dir, name);
    return (int)Done(syscall(SYS_symlinkat, target, dir, name), "symlinkat", &n);
}
