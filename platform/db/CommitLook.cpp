#include "platform/db/CommitLook.h"

#include <sqlite3.h>

#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace db::detail {

namespace {

// File controls of this file system's own, past the engine's.
constexpr int kTakeLook = 0x56580001;    // arg: CommitLook* to fill (and forget)
constexpr int kForgetLook = 0x56580002;  // arg: none

// A file opened through the file system, around the file of the one that
// does the work. Made by the engine as plain bytes: plain fields only.
struct Watched {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
    bool seen;
    char header[100];
    sqlite3_int64 size;
};

// The file system that does the work: the engine's default (its own, or
// one a test set in its place).
sqlite3_vfs* Real() { return sqlite3_vfs_find(nullptr); }
sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<Watched*>(f)->real; }

int Close(sqlite3_file* f) {
    const int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
    sqlite3_free(R(f));
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return R(f)->pMethods->xRead(R(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) { return R(f)->pMethods->xWrite(R(f), p, n, at); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); }
int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
int Lock(sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); }
int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return R(f)->pMethods->xShmMap(R(f), region, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
int ShmUnmap(sqlite3_file* f, int remove) { return R(f)->pMethods->xShmUnmap(R(f), remove); }
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return R(f)->pMethods->xFetch(R(f), at, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return R(f)->pMethods->xUnfetch(R(f), at, p); }

int FileControl(sqlite3_file* f, int op, void* arg) {
    Watched* w = reinterpret_cast<Watched*>(f);
    switch (op) {
        case SQLITE_FCNTL_COMMIT_PHASETWO:
            // The commit is whole and the lock still held.
            if (w->mainDb) {
                std::memset(w->header, 0, sizeof w->header);
                const int rc = Read(f, w->header, sizeof w->header, 0);
                w->seen = (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) && FileSize(f, &w->size) == SQLITE_OK;
            }
            break;
        case kTakeLook: {
            CommitLook* look = static_cast<CommitLook*>(arg);
            look->seen = w->seen;
            look->header = w->seen ? QByteArray(w->header, sizeof w->header) : QByteArray();
            look->size = w->seen ? w->size : -1;
            w->seen = false;
            return SQLITE_OK;
        }
        case kForgetLook: w->seen = false; return SQLITE_OK;
        default: break;
    }
    return R(f)->pMethods->xFileControl(R(f), op, arg);
}

const sqlite3_io_methods kMethods = {3,        Close,       Read,       Write,    Truncate,          Sync,
                                     FileSize, Lock,        Unlock,     CheckReservedLock,           FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
                                     Fetch,    Unfetch};

// Whether something the engine would open under the name, as it follows
// it, is no regular file: a FIFO beside a table under a journal's name
// would have the engine wait for a writer for ever as it looks whether the
// journal is hot, a device may never end. Such a file is not opened; the
// table then cannot be read, and says so.
bool NoPlainFile(sqlite3_filename name) {
    struct stat st {};
    return name && ::stat(name, &st) == 0 && !S_ISREG(st.st_mode);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    Watched* w = reinterpret_cast<Watched*>(f);
    sqlite3_vfs* real = Real();
    w->base.pMethods = nullptr;
    if (NoPlainFile(name)) return SQLITE_CANTOPEN;
    w->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!w->real) return SQLITE_NOMEM;
    std::memset(w->real, 0, size_t(real->szOsFile));
    w->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    w->seen = false;
    w->size = -1;
    const int rc = real->xOpen(real, name, w->real, flags, outFlags);
    // Closed by the engine whenever the file it wraps is open, failed or not.
    if (w->real->pMethods)
        w->base.pMethods = &kMethods;
    else
        sqlite3_free(std::exchange(w->real, nullptr));
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return Real()->xDelete(Real(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Real()->xAccess(Real(), name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return Real()->xFullPathname(Real(), name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
void DlError(sqlite3_vfs*, int n, char* out) { Real()->xDlError(Real(), n, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return Real()->xDlSym(Real(), handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { Real()->xDlClose(Real(), handle); }
int Randomness(sqlite3_vfs*, int n, char* out) { return Real()->xRandomness(Real(), n, out); }
int Sleep(sqlite3_vfs*, int us) { return Real()->xSleep(Real(), us); }
int CurrentTime(sqlite3_vfs*, double* now) { return Real()->xCurrentTime(Real(), now); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return Real()->xGetLastError(Real(), n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return Real()->xCurrentTimeInt64(Real(), now); }

sqlite3_vfs* Make() {
    sqlite3_vfs* real = Real();
    static sqlite3_vfs vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(Watched));
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "vx-commit-look";
    vfs.pAppData = real;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 0);
    return &vfs;
}

}  // namespace

const char* WatchingVfs() {
    static sqlite3_vfs* vfs = Make();
    return vfs->zName;
}

CommitLook LookAtLastCommit(sqlite3* conn, const char* schema) {
    CommitLook look;
    sqlite3_file* file = nullptr;
    // Only a file opened through this file system answers.
    if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods == &kMethods)
        sqlite3_file_control(conn, schema, kTakeLook, &look);
    return look;
}

void ForgetCommitLook(sqlite3* conn, const char* schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods == &kMethods)
        sqlite3_file_control(conn, schema, kForgetLook, nullptr);
}

}  // namespace db::detail
