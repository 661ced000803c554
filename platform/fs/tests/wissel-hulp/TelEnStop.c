/* Loaded before the C library (LD_PRELOAD): a process stopped at a change of
   a name on the disk.
   - VUDA_STOP_BIJ=K: killed (SIGKILL) right after its K-th call that changes
     a name, as a power cut or a kill would stop it there.
   - VUDA_WACHT_NA=name, VUDA_WACHT_FD=w,r: right after a rename onto a file
     of that name, or a folder of that name made, it writes a byte to
     descriptor w and waits for a byte on descriptor r, so that another
     process acts at that very moment. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int calls = 0;

static int Counted(int result) {
    const char* v = getenv("VUDA_STOP_BIJ");
    if (v && ++calls == atoi(v)) raise(SIGKILL);
    return result;
}

static int Renamed(int result, const char* to) {
    const char* name = getenv("VUDA_WACHT_NA");
    const char* fds = getenv("VUDA_WACHT_FD");
    const char* last = strrchr(to, '/');
    last = last ? last + 1 : to;
    if (result == 0 && name && fds && strcmp(last, name) == 0) {
        int w = -1, r = -1;
        char c = 'x';
        if (sscanf(fds, "%d,%d", &w, &r) == 2 && write(w, &c, 1) == 1) (void)!read(r, &c, 1);
    }
    return Counted(result);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int rename(const char* a, const char* b) { return Renamed(NEXT(rename)(a, b), b); }
int renameat(int x, const char* a, int y, const char* b) { return Renamed(NEXT(renameat)(x, a, y, b), b); }
int renameat2(int x, const char* a, int y, const char* b, unsigned int f) {
    return Renamed(NEXT(renameat2)(x, a, y, b, f), b);
}
int link(const char* a, const char* b) { return Counted(NEXT(link)(a, b)); }
int linkat(int x, const char* a, int y, const char* b, int f) { return Counted(NEXT(linkat)(x, a, y, b, f)); }
int symlink(const char* a, const char* b) { return Counted(NEXT(symlink)(a, b)); }
int symlinkat(const char* a, int y, const char* b) { return Counted(NEXT(symlinkat)(a, y, b)); }
int unlink(const char* a) { return Counted(NEXT(unlink)(a)); }
int unlinkat(int x, const char* a, int f) { return Counted(NEXT(unlinkat)(x, a, f)); }
int rmdir(const char* a) { return Counted(NEXT(rmdir)(a)); }
int mkdir(const char* a, mode_t m) { return Renamed(NEXT(mkdir)(a, m), a); }
int mkdirat(int x, const char* a, mode_t m) { return Renamed(NEXT(mkdirat)(x, a, m), a); }
