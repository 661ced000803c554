/*
 * Lets SQLite open a block of memory as if it were a database file, by way of a small read-only
 * VFS. OpenHead puts the address of the HeadSource in the file name, OpenFile reads it back into
 * the handle, and Read then copies from the source and logs what was asked. Such a name only means
 * something inside this process and while the source exists.
 */
#include "platform/db/HeadFile.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace db {

namespace {

constexpr char kVfsName[] = "vx-head";

// base must come first: SQLite knows only the sqlite3_file pointer, and SourceOf casts it back to
// the whole handle.
struct HeadHandle {
    sqlite3_file base;
    HeadSource* source;
};

HeadSource* SourceOf(sqlite3_file* f) { return reinterpret_cast<HeadHandle*>(f)->source; }

int Close(sqlite3_file*) { return SQLITE_OK; }

int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    HeadSource* s = SourceOf(f);
    std::memset(out, 0, size_t(amount));
    if (offset >= s->size) return SQLITE_IOERR_SHORT_READ;
    // With 6144 bytes at hand of a larger file, a read of 4096 at offset 4096 gets 2048 bytes and
    // zeros for the rest, and is logged as beyond. An offset past head makes the difference
    // negative, hence the floor at 0.
    const qint64 atHand = std::max<qint64>(0, std::min<qint64>(amount, s->head.size() - offset));
    if (atHand > 0) std::memcpy(out, s->head.data() + offset, size_t(atHand));
    const bool beyond = atHand < amount;
    s->reads.push_back({offset, beyond});
    if (beyond) {
        s->beyond = true;
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int Write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int Truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int Sync(sqlite3_file*, int) { return SQLITE_OK; }
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = SourceOf(f)->size;
    return SQLITE_OK;
}
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 512; }
int Characteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

// Version 1 ends before the shared-memory and mapping methods, so those stay null. Lock stands
// twice because it serves for unlocking too.
const sqlite3_io_methods kMethods = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Lock, CheckReservedLock, FileControl, SectorSize, Characteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The name of a source is its address; only the main file opens.
int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    // SQLite calls xClose only when pMethods is set, so it stays null until the open has
    // succeeded.
    f->pMethods = nullptr;
    void* address = nullptr;
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB) || std::sscanf(name, "/vx-head-%p", &address) != 1 || !address)
        return SQLITE_CANTOPEN;
    auto* h = reinterpret_cast<HeadHandle*>(f);
    h->source = static_cast<HeadSource*>(address);
    f->pMethods = &kMethods;
    if (outFlags) *outFlags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }
int Access(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0;  // no journal, no WAL beside it
    return SQLITE_OK;
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    if (int(std::strlen(name)) >= n) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    std::memset(out, 0, size_t(n));
    return n;
}
int Sleep(sqlite3_vfs*, int micro) { return micro; }
int CurrentTime(sqlite3_vfs*, double* now) {
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base->xCurrentTime(base, now);
}
int LastError(sqlite3_vfs*, int, char*) { return 0; }

sqlite3_vfs* HeadVfs() {
    static sqlite3_vfs vfs = {
        1, int(sizeof(HeadHandle)), 64, nullptr, kVfsName, nullptr, OpenFile, Delete, Access, FullPathname,
        nullptr, nullptr, nullptr, nullptr, Randomness, Sleep, CurrentTime, LastError,
    };
    static std::once_flag registered;
    // The 0 keeps the existing default VFS in place, which CurrentTime looks up and calls.
    std::call_once(registered, [] { sqlite3_vfs_register(&vfs, 0); });
    return &vfs;
}

}  // namespace

sqlite3* OpenHead(HeadSource* source) {
    HeadVfs();
    char name[64];
    std::snprintf(name, sizeof name, "/vx-head-%p", static_cast<void*>(source));
    return ConnectThrough(kVfsName, QByteArray(name), Access::ReadOnly);
}

}  // namespace db
