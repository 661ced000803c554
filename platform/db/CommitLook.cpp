#include "platform/db/CommitLook.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/fs/PlainFile.h"

namespace db::detail {

// ---- Super-journals -------------------------------------------------------

bool SuperJournalName(const QString& fileName) {
    static const QRegularExpression kName(QStringLiteral("^[^/]+-mj[0-9A-F]{9}$"));
    return kName.match(fileName).hasMatch();
}

// As the engine writes it at a journal's end: the name, its length and
// checksum (4 bytes each, big-endian) and the journal's 8-byte magic. A
// name the engine would not take (longer than any path it makes, or with a
// checksum that does not match) is none; it ends at its first NUL.
QByteArray SuperJournalNamedIn(qint64 size, const std::function<QByteArray(qint64 offset, qint64 n)>& readAt) {
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    constexpr quint32 kLongest = 4096;
    if (size < 20) return {};
    const QByteArray tail = readAt(size - 16, 16);
    if (tail.size() != 16 || std::memcmp(tail.constData() + 8, kMagic, 8) != 0) return {};
    auto number = [&](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(tail[at + i]);
        return v;
    };
    const quint32 length = number(0), checksum = number(4);
    if (length == 0 || length > kLongest || length > quint32(size - 20)) return {};
    const QByteArray name = readAt(size - 16 - length, length);
    quint32 sum = 0;
    for (const char c : name) sum += quint32(qint32(static_cast<signed char>(c)));
    if (name.size() != qsizetype(length) || sum != checksum) return {};
    const qsizetype end = name.indexOf('\0');
    return end < 0 ? name : name.left(end);
}

QByteArray SuperJournalNamedIn(const QString& journal) {
    const fs::PlainFile f(journal);
    if (!f.IsOpen()) return {};
    return SuperJournalNamedIn(f.Size(), [&f](qint64 offset, qint64 n) { return f.ReadAt(offset, n); });
}

bool TableBeside(const QString& table, const struct stat& folder, Look look) {
    struct stat there {};
    if (::stat(QFile::encodeName(QFileInfo(table).absolutePath()).constData(), &there) != 0 || there.st_dev != folder.st_dev ||
        there.st_ino != folder.st_ino)
        return false;
    if (look == Look::Name) {
        struct stat st {};
        if (::lstat(QFile::encodeName(table).constData(), &st) != 0) return errno == ENOENT;
        return S_ISREG(st.st_mode);
    }
    const fs::PlainFile file(table);
    if (!file.IsOpen()) return file.Failure() == ENOENT;
    static const QByteArray kHeader("SQLite format 3", 16);
    return file.Size() == 0 || file.ReadAt(0, kHeader.size()) == kHeader;
}

std::optional<SuperJournal> ReadSuperJournal(const QString& path, Look look) {
    if (!SuperJournalName(QFileInfo(path).fileName())) return std::nullopt;
    fs::PlainFile file(path);
    QByteArray content;
    struct stat st {};
    if (!file.ReadAll(kSuperJournalMost, &content) || ::fstat(file.Descriptor(), &st) != 0) return std::nullopt;
    if (content.isEmpty() || !content.endsWith('\0')) return std::nullopt;
    SuperJournal super{path, st.st_dev, st.st_ino, {}};
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0) return std::nullopt;
    content.chop(1);
    for (const QByteArray& name : content.split('\0')) {
        const QString journal = QFile::decodeName(name);
        if (!journal.startsWith(u'/') || !journal.endsWith(QLatin1String("-journal")) || journal.size() <= 8 ||
            !TableBeside(journal.chopped(8), folder, look))
            return std::nullopt;
        super.journals << journal;
    }
    return super;
}

namespace {

// File controls of this file system's own, past the engine's.
constexpr int kTakeLook = 0x56580001;     // arg: CommitLook* to fill (and forget)
constexpr int kForgetLook = 0x56580002;   // arg: none
constexpr int kTakeRefusal = 0x56580003;  // arg: int[2] to fill (and forget): the Role refused, the InTheWay

// What a file is to the engine, by the flags it opens it with. The engine
// opens the journals a super-journal names as super-journals too (to read
// the name at their end); those are told by their names.
enum Role : int { Other, MainDb, Journal, Log, Super, NamedJournal };

// A file opened through the file system, around the file of the one that
// does the work. Made by the engine as plain bytes: plain fields only.
struct Watched {
    sqlite3_file base;
    sqlite3_file* real;
    int role;
    bool seen;
    char header[100];
    sqlite3_int64 size;
    sqlite3_int64 most;  // the most bytes the engine reads of it; -1: no bound
    int refusedRole;     // of a main file: its Journal or Log, refused since last asked; else Other
    int refusedWhy;      // the InTheWay of that
};

// The file system that does the work: the engine's default (its own, or
// one a test set in its place).
sqlite3_vfs* Real() { return sqlite3_vfs_find(nullptr); }
Watched* W(sqlite3_file* f) { return reinterpret_cast<Watched*>(f); }
sqlite3_file* R(sqlite3_file* f) { return W(f)->real; }

QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(u'/')); }

// The folder of the super-journal the engine reads now (to learn whether a
// journal still names it), empty while it reads none; and the
// super-journals the engine may remove: one it made for a commit of its
// own, or one it opened after it was judged (MayOpen). Of this thread: the
// engine does each of those within one call.
thread_local QString tSuperFolder;
thread_local QStringList tMayRemove;

int Close(sqlite3_file* f) {
    if (W(f)->role == Super) tSuperFolder.clear();
    const int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
    sqlite3_free(R(f));
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return R(f)->pMethods->xRead(R(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) { return R(f)->pMethods->xWrite(R(f), p, n, at); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); }
int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
// The engine reads a super-journal whole into memory: one grown past its
// bound since it was judged is not read.
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    const int rc = R(f)->pMethods->xFileSize(R(f), size);
    return rc == SQLITE_OK && W(f)->most >= 0 && *size > W(f)->most ? SQLITE_IOERR_FSTAT : rc;
}
// A read of the file begins with its shared lock: what was refused beside
// it before is no matter of this read's (it is noted again if it is still
// in the way).
int Lock(sqlite3_file* f, int level) {
    if (level == SQLITE_LOCK_SHARED) W(f)->refusedRole = Other;
    return R(f)->pMethods->xLock(R(f), level);
}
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
            if (w->role == MainDb) {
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
        case kTakeRefusal: {
            int* taken = static_cast<int*>(arg);
            taken[0] = std::exchange(w->refusedRole, int(Other));
            taken[1] = std::exchange(w->refusedWhy, int(InTheWay::Nothing));
            return SQLITE_OK;
        }
        default: break;
    }
    return R(f)->pMethods->xFileControl(R(f), op, arg);
}

const sqlite3_io_methods kMethods = {3,        Close,       Read,       Write,    Truncate,          Sync,
                                     FileSize, Lock,        Unlock,     CheckReservedLock,           FileControl,
                                     SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
                                     Fetch,    Unfetch};

// ---- One file: the check and the open -------------------------------------
// The engine's file system opens each file by its name; it cannot be handed
// a descriptor. A look at the name first (a stat, or an open of our own) and
// the engine's open after it are two looks at the name, between which
// another program may put a FIFO in the file's place, which the engine's
// open then waits on for ever (or the reads from it do). Comparing our own
// descriptor with the engine's afterwards would come too late: by then the
// engine's open of the FIFO has blocked. (Our own descriptor of a table
// would also end every lock this process holds on it when it is closed.)
// So the one open that is judged is the engine's own: its system call
// "open", which its unix file system lets a program put in place, is
// OpenJudged. That never blocks (O_NONBLOCK: a FIFO opens at once, and a
// regular file reads as always), looks at what it opened (fstat of that
// descriptor), and gives the engine that very descriptor only where it is
// a regular file. The engine passes O_NOFOLLOW itself: a link under a
// journal's name is not followed; a table reached through a link is, as
// the engine resolves the table's own name first.

using OpenCall = int (*)(const char*, int, int);
OpenCall engineOpen = nullptr;
// The name this file system's Open hands the engine's, and why its open
// failed there (an errno; 0 where it did not).
thread_local const char* tOpening = nullptr;
thread_local int tFailure = 0;

int OpenJudged(const char* path, int flags, int mode) {
    const bool named = tOpening && path && std::strcmp(path, tOpening) == 0;
    const int fd = engineOpen(path, flags | O_NONBLOCK, mode);
    if (fd < 0) {
        if (named) tFailure = errno;
        return fd;
    }
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    // A table, journal or log is a regular file. The engine opens other
    // files too (a folder to sync it, /dev/urandom, /dev/null): none of
    // those may be one that waits for a writer either.
    if (!looked || !(S_ISREG(st.st_mode) || (!named && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)))) {
        ::close(fd);
        const int why = looked && S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        if (named) tFailure = why;
        errno = why;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (named) tFailure = 0;
    return fd;
}

// Puts OpenJudged in the place of the unix file system's open, once.
void JudgeEveryOpen() {
    sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
    if (!unixVfs || unixVfs->iVersion < 3 || !unixVfs->xSetSystemCall || !unixVfs->xGetSystemCall) return;
    engineOpen = reinterpret_cast<OpenCall>(unixVfs->xGetSystemCall(unixVfs, "open"));
    if (engineOpen) unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(OpenJudged));
}

InTheWay InTheWayFor(int failure) {
    switch (failure) {
        case ELOOP: return InTheWay::Link;
        case EISDIR: return InTheWay::Folder;
        case ENXIO:
        case ENODEV: return InTheWay::NoPlainFile;
        case EACCES:
        case EPERM: return InTheWay::Unreadable;
        default: return InTheWay::Nothing;
    }
}

Role RoleOf(sqlite3_filename name, int flags) {
    if (flags & SQLITE_OPEN_MAIN_DB) return MainDb;
    if (flags & SQLITE_OPEN_MAIN_JOURNAL) return Journal;
    if (flags & SQLITE_OPEN_WAL) return Log;
    if (flags & SQLITE_OPEN_SUPER_JOURNAL) return name && std::string_view(name).ends_with("-journal") ? NamedJournal : Super;
    return Other;
}

// Whether the engine may play the journal `journal` back, by the
// super-journal `named` at its end: none, or one of the journal's own
// folder (ReadSuperJournal). One that is not there is no matter: the
// engine takes the journal's commit for ended and opens nothing. A commit of
// this program never leaves another: AttachedFiles::Begin keeps a commit
// through a super-journal to one folder.
bool MayPlayBack(const QString& journal, const QByteArray& named) {
    if (named.isEmpty()) return true;
    const QString super = QFile::decodeName(named);
    if (!super.startsWith(u'/') || FolderOf(super) != FolderOf(journal)) return false;
    struct stat st {};
    if (::lstat(named.constData(), &st) != 0 && errno == ENOENT) return true;
    return ReadSuperJournal(super, Look::Name).has_value();
}

// Whether the engine may open the super-journal, or a journal a
// super-journal names, `name` (Role Super or NamedJournal). Tables are
// looked at by their names only: the engine holds locks on them now.
bool MayOpen(const QString& name, Role role, int flags) {
    if (role == Super)
        return (flags & SQLITE_OPEN_CREATE) ? SuperJournalName(QFileInfo(name).fileName())
                                            : ReadSuperJournal(name, Look::Name).has_value();
    struct stat folder {};
    return !tSuperFolder.isEmpty() && FolderOf(name) == tSuperFolder &&
           ::stat(QFile::encodeName(tSuperFolder).constData(), &folder) == 0 && TableBeside(name.chopped(8), folder, Look::Name);
}

// Notes on the main file of the journal or log `name` what was refused of
// it (nothing: it opened).
void NoteOnMainFile(sqlite3_filename name, Role role, InTheWay why) {
    sqlite3_file* main = sqlite3_database_file_object(name);
    if (!main || main->pMethods != &kMethods) return;
    W(main)->refusedRole = why == InTheWay::Nothing ? int(Other) : int(role);
    W(main)->refusedWhy = int(why);
}

// What is wrong with the journal the engine opened in `f` (the real file).
InTheWay JudgeJournal(sqlite3_filename name, sqlite3_file* f) {
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK) return InTheWay::Nothing;  // the engine finds that itself
    const QByteArray named = SuperJournalNamedIn(size, [f](qint64 offset, qint64 n) {
        QByteArray bytes(qsizetype(n), Qt::Uninitialized);
        return f->pMethods->xRead(f, bytes.data(), int(n), offset) == SQLITE_OK ? bytes : QByteArray();
    });
    return MayPlayBack(QFile::decodeName(name), named) ? InTheWay::Nothing : InTheWay::ForeignSuperJournal;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    Watched* w = W(f);
    sqlite3_vfs* real = Real();
    w->base.pMethods = nullptr;
    const Role role = RoleOf(name, flags);
    if ((role == Super || role == NamedJournal) && (!name || !MayOpen(QFile::decodeName(name), role, flags))) return SQLITE_CANTOPEN;
    w->real = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
    if (!w->real) return SQLITE_NOMEM;
    std::memset(w->real, 0, size_t(real->szOsFile));
    w->role = role;
    w->seen = false;
    w->size = -1;
    w->most = role == Super ? kSuperJournalMost : -1;
    w->refusedRole = Other;
    w->refusedWhy = int(InTheWay::Nothing);
    tOpening = name;
    tFailure = 0;
    int rc = real->xOpen(real, name, w->real, flags, outFlags);
    tOpening = nullptr;
    // Closed by the engine whenever the file it wraps is open, failed or not.
    if (w->real->pMethods)
        w->base.pMethods = &kMethods;
    else
        sqlite3_free(std::exchange(w->real, nullptr));
    if (role == Journal || role == Log) {
        InTheWay why = rc == SQLITE_OK ? InTheWay::Nothing : InTheWayFor(tFailure);
        if (rc == SQLITE_OK && role == Journal && (why = JudgeJournal(name, w->real)) != InTheWay::Nothing) {
            // Refused as a failed open: the engine closes no file it failed to open.
            Close(f);
            w->base.pMethods = nullptr;
            rc = SQLITE_CANTOPEN;
        }
        NoteOnMainFile(name, role, why);
    }
    if (rc == SQLITE_OK && role == Super) {
        if (!(flags & SQLITE_OPEN_CREATE)) tSuperFolder = FolderOf(QFile::decodeName(name));
        tMayRemove << QFile::decodeName(name);
        while (tMayRemove.size() > 16) tMayRemove.removeFirst();
    }
    return rc;
}

// The engine removes a table's journal and log, and a super-journal: only
// one it may remove (tMayRemove), never a file a journal merely names.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    const std::string_view n(name ? name : "");
    if (!n.ends_with("-journal") && !n.ends_with("-wal")) {
        const qsizetype at = tMayRemove.indexOf(QFile::decodeName(name));
        if (at < 0) return SQLITE_IOERR_DELETE;
        tMayRemove.removeAt(at);
    }
    return Real()->xDelete(Real(), name, syncDir);
}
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
    JudgeEveryOpen();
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

Refused RefusedBeside(sqlite3* conn) {
    for (int i = 0; const char* schema = conn ? sqlite3_db_name(conn, i) : nullptr; ++i) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || file->pMethods != &kMethods)
            continue;
        int taken[2] = {Other, int(InTheWay::Nothing)};
        sqlite3_file_control(conn, schema, kTakeRefusal, taken);
        if (taken[0] == Other) continue;
        const QString table = QFile::decodeName(sqlite3_db_filename(conn, schema));
        return {table, table + (taken[0] == Log ? QStringLiteral("-wal") : QStringLiteral("-journal")), InTheWay(taken[1])};
    }
    return {};
}

void ForgetCommitLook(sqlite3* conn, const char* schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(conn, schema, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
        file->pMethods == &kMethods)
        sqlite3_file_control(conn, schema, kForgetLook, nullptr);
}

}  // namespace db::detail
