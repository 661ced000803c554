/* Loaded before the C library (LD_PRELOAD): a share whose locks exclude
   nobody, as NFS mounted with "nolock" or "local_lock=flock" is to the
   other workstations. Every flock succeeds and holds nothing, and statfs
   reports NFS, as on such a mount. */
#define _GNU_SOURCE
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

enum { kNfs = 0x6969 };

int flock(int fd, int operation) {
    (void)fd;
    (void)operation;
    return 0;
}

/* The file system's answer, of type NFS. */
static int AsNfs(long result, __fsword_t* type) {
    if (result != 0) return -1;
    *type = kNfs;
    return 0;
}

int statfs(const char* path, struct statfs* buf) { return AsNfs(syscall(SYS_statfs, path, buf), &buf->f_type); }
int fstatfs(int fd, struct statfs* buf) { return AsNfs(syscall(SYS_fstatfs, fd, buf), &buf->f_type); }
int statfs64(const char* path, struct statfs64* buf) { return AsNfs(syscall(SYS_statfs, path, buf), &buf->f_type); }
int fstatfs64(int fd, struct statfs64* buf) { return AsNfs(syscall(SYS_fstatfs, fd, buf), &buf->f_type); }
