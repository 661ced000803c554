/* Loaded before the C library (LD_PRELOAD): a disk that makes no hard links
   (vfat, exFAT): every link fails as it does there, and so does a file made
   without a name to be linked in later (O_TMPFILE), which such a disk does
   not make either. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <unistd.h>

int link(const char* from, const char* to) {
    (void)from;
    (void)to;
    errno = EPERM;
    return -1;
}

int linkat(int fromAt, const char* from, int toAt, const char* to, int flags) {
    (void)fromAt;
    (void)from;
    (void)toAt;
    (void)to;
    (void)flags;
    errno = EPERM;
    return -1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static mode_t ModeOf(int flags, va_list args) { return (flags & O_CREAT) || (flags & __O_TMPFILE) ? va_arg(args, mode_t) : 0; }

/* Each opener as the C library has it, refusing O_TMPFILE. */
#define REFUSING_TMPFILE(name, params, args)      \
    int name params {                             \
        va_list va;                               \
        va_start(va, flags);                      \
        const mode_t mode = ModeOf(flags, va);    \
        va_end(va);                               \
        if ((flags & O_TMPFILE) == O_TMPFILE) {   \
            errno = EOPNOTSUPP;                   \
            return -1;                            \
        }                                         \
        return NEXT(name) args;                   \
    }

REFUSING_TMPFILE(open, (const char* path, int flags, ...), (path, flags, mode))
REFUSING_TMPFILE(open64, (const char* path, int flags, ...), (path, flags, mode))
REFUSING_TMPFILE(openat, (int at, const char* path, int flags, ...), (at, path, flags, mode))
REFUSING_TMPFILE(openat64, (int at, const char* path, int flags, ...), (at, path, flags, mode))
