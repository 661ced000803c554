/* Loaded before the C library (LD_PRELOAD): a disk mounted through FUSE
   (exFAT, vfat). A file removed while the process still has it open is not
   removed: FUSE renames it to a hidden name ".fuse_hiddenXXXXXXXXXXXXXXXX"
   in the same folder, and removes it only once its last descriptor is
   closed. Until then its folder is not empty, and cannot be removed. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

struct Hidden {
    dev_t dev;
    ino_t ino;
    char path[PATH_MAX];
    int used;
};
static struct Hidden hidden[512];
static unsigned long counter;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

/* Whether a descriptor of the process (but `except`) is of that file. */
static int OpenNow(dev_t dev, ino_t ino, int except) {
    DIR* d = opendir("/proc/self/fd");
    if (!d) return 0;
    int found = 0;
    for (struct dirent* e; !found && (e = readdir(d));) {
        const int fd = atoi(e->d_name);
        struct stat st;
        if (e->d_name[0] == '.' || fd == except || fd == dirfd(d)) continue;
        found = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
    }
    closedir(d);
    return found;
}

/* The folder a name below `at` lies in, as a path. */
static int FolderOf(int at, const char* name, char* out) {
    char folder[PATH_MAX];
    if (name[0] == '/') {
        folder[0] = 0;
    } else if (at == AT_FDCWD) {
        if (!getcwd(folder, sizeof folder)) return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", at);
        const ssize_t n = readlink(link, folder, sizeof folder - 1);
        if (n < 0) return 0;
        folder[n] = 0;
    }
    const char* slash = strrchr(name, '/');
    /* (a path too long for the buffer is none) */
    return snprintf(out, PATH_MAX, "%s%s%.*s", folder, folder[0] ? "/" : "", slash ? (int)(slash - name) : 0, name) < PATH_MAX;
}

/* Removes the name, or hides the file as FUSE does while it is open. */
static int Remove(int at, const char* name, int flags) {
    struct stat st;
    if ((flags & AT_REMOVEDIR) || fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        !OpenNow(st.st_dev, st.st_ino, -1))
        return NEXT(unlinkat)(at, name, flags);
    char folder[PATH_MAX];
    if (!FolderOf(at, name, folder)) return NEXT(unlinkat)(at, name, flags);
    pthread_mutex_lock(&lock);
    int slot = -1;
    for (int i = 0; i < (int)(sizeof hidden / sizeof hidden[0]) && slot < 0; ++i)
        if (!hidden[i].used) slot = i;
    int result = -1;
    if (slot >= 0) {
        char path[PATH_MAX];
        char from[PATH_MAX];
        const char* slash = strrchr(name, '/');
        const int fits =
            snprintf(path, sizeof path, "%s/.fuse_hidden%08lx%08lx", folder, (unsigned long)getpid(), ++counter) < (int)sizeof path &&
            snprintf(from, sizeof from, "%s/%s", folder, slash ? slash + 1 : name) < (int)sizeof from;
        if (fits) result = NEXT(rename)(from, path);
        else errno = ENAMETOOLONG;
        if (result == 0) {
            hidden[slot].dev = st.st_dev;
            hidden[slot].ino = st.st_ino;
            strcpy(hidden[slot].path, path);
            hidden[slot].used = 1;
        }
    }
    pthread_mutex_unlock(&lock);
    return slot >= 0 ? result : NEXT(unlinkat)(at, name, flags);
}

int unlinkat(int at, const char* name, int flags) { return Remove(at, name, flags); }
int unlink(const char* name) { return Remove(AT_FDCWD, name, 0); }

/* The last descriptor of a hidden file closed: the file goes. */
int close(int fd) {
    struct stat st;
    const int known = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int result = NEXT(close)(fd);
    if (!known) return result;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < (int)(sizeof hidden / sizeof hidden[0]); ++i)
        if (hidden[i].used && hidden[i].dev == st.st_dev && hidden[i].ino == st.st_ino && !OpenNow(st.st_dev, st.st_ino, -1)) {
            NEXT(unlinkat)(AT_FDCWD, hidden[i].path, 0);
            hidden[i].used = 0;
        }
    pthread_mutex_unlock(&lock);
    return result;
}
