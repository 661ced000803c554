// A disk that stops answering, for the tests: a FUSE file system (a folder
// "data" in its root) mounted in a mount namespace of its own, whose daemon
// is then stopped (SIGSTOP), as a network disk whose server dies while it
// is mounted. In that namespace a program runs; every call that touches
// the disk waits until the daemon answers again.
//
//   stille-schijf <mount point> <seconds> <program> [arguments...]
//
// Ends as the program ends. A program still running after that many
// seconds is killed: exit 124. Where no FUSE disk can be mounted here (no
// /dev/fuse, no mount namespace): exit 77, before the program runs.

#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <fuse.h>

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int IsFolder(const char* path) { return strcmp(path, "/") == 0 || strcmp(path, "/data") == 0; }

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    memset(st, 0, sizeof *st);
    if (!IsFolder(path)) return -ENOENT;
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
}

static int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                   enum fuse_readdir_flags flags) {
    (void)offset;
    (void)fi;
    (void)flags;
    if (!IsFolder(path)) return -ENOENT;
    fill(buf, ".", NULL, 0, 0);
    fill(buf, "..", NULL, 0, 0);
    if (strcmp(path, "/") == 0) fill(buf, "data", NULL, 0, 0);
    return 0;
}

// Nothing cached: every question reaches the daemon.
static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
    (void)conn;
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    return NULL;
}

static const struct fuse_operations kOps = {.getattr = GetAttr, .readdir = ReadDir, .init = Init};

static int WriteAll(const char* file, const char* text) {
    FILE* f = fopen(file, "w");
    if (!f) return 0;
    const int ok = fputs(text, f) >= 0;
    return fclose(f) == 0 && ok;
}

// A mount namespace of its own (with a user namespace where no other is allowed).
static int OwnNamespace(void) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
        char map[64];
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 0;
        WriteAll("/proc/self/setgroups", "deny");
        snprintf(map, sizeof map, "0 %u 1", (unsigned)uid);
        if (!WriteAll("/proc/self/uid_map", map)) return 0;
        snprintf(map, sizeof map, "0 %u 1", (unsigned)gid);
        if (!WriteAll("/proc/self/gid_map", map)) return 0;
    }
    return mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) == 0;
}

// The daemon: mounts, says so on `ready`, then answers until unmounted.
static int Daemon(const char* mountPoint, int ready) {
    char* argv[] = {"stille-schijf", NULL};
    struct fuse_args args = FUSE_ARGS_INIT(1, argv);
    struct fuse* fuse = fuse_new(&args, &kOps, sizeof kOps, NULL);
    if (!fuse || fuse_mount(fuse, mountPoint) != 0) return 1;
    if (write(ready, "1", 1) != 1) return 1;
    close(ready);
    fuse_loop(fuse);
    fuse_unmount(fuse);
    fuse_destroy(fuse);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: stille-schijf <mount point> <seconds> <program> [arguments...]\n");
        return 2;
    }
    const char* mountPoint = argv[1];
    const int seconds = atoi(argv[2]);
    if (access("/dev/fuse", R_OK | W_OK) != 0 || !OwnNamespace()) {
        fprintf(stderr, "stille-schijf: no FUSE disk can be mounted here\n");
        return 77;
    }
    int ready[2];
    if (pipe(ready) != 0) return 1;
    const pid_t daemon = fork();
    if (daemon == 0) {
        close(ready[0]);
        _exit(Daemon(mountPoint, ready[1]));
    }
    close(ready[1]);
    char said = 0;
    const ssize_t n = read(ready[0], &said, 1);
    close(ready[0]);
    if (daemon < 0 || n != 1) {
        fprintf(stderr, "stille-schijf: the FUSE disk could not be mounted\n");
        if (daemon > 0) waitpid(daemon, NULL, 0);
        return 77;
    }
    // The server stops answering; the disk stays mounted.
    kill(daemon, SIGSTOP);
    waitpid(daemon, NULL, WUNTRACED);

    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child, NULL);
    const pid_t program = fork();
    if (program == 0) {
        sigprocmask(SIG_UNBLOCK, &child, NULL);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0, result = 1;
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += seconds;
    for (;;) {
        const pid_t done = waitpid(program, &status, WNOHANG);
        if (done == program) {
            result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        struct timespec now, left;
        clock_gettime(CLOCK_MONOTONIC, &now);
        left.tv_sec = until.tv_sec - now.tv_sec;
        left.tv_nsec = until.tv_nsec - now.tv_nsec;
        if (left.tv_nsec < 0) {
            left.tv_nsec += 1000000000L;
            --left.tv_sec;
        }
        if (left.tv_sec < 0) {
            fprintf(stderr, "stille-schijf: the program still waits after %d seconds\n", seconds);
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
            result = 124;
            break;
        }
        sigtimedwait(&child, NULL, &left);  // a child ended, or the time is up
    }
    // The server answers again, and the disk goes.
    kill(daemon, SIGCONT);
    umount2(mountPoint, MNT_DETACH);
    kill(daemon, SIGTERM);
    waitpid(daemon, NULL, 0);
    return result;
}
