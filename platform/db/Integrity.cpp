#include "platform/db/Integrity.h"
#include "platform/db/Errors.h"
#include "platform/db/CommitLook.h"
#include "platform/db/Connection.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
#include "platform/db/EngineFile.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/TempName.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace db {

// The engine's answer to a check in a few Dutch words: a failure of the
// engine in the layer's own words for it, else the kind of fault the check
// found, and the index when only indexes disagree with their rows
// (indexing mends those).
QString CheckReason(int rc, const QStringList& lines) {
    if (const QString cause = EngineCause(rc, {}); !cause.isEmpty()) return cause;
    if (lines.isEmpty()) return QStringLiteral("beschadigd (de controle gaf geen antwoord)");
    static const QRegularExpression index(QStringLiteral("^(?:row \\d+ missing from index|wrong # of entries in index|"
                                                         "non-unique entry in index) (\\S+)"));
    QStringList indexes;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = index.match(line);
        if (!m.hasMatch()) {
            indexes.clear();
            break;
        }
        if (!indexes.contains(m.captured(1))) indexes << m.captured(1);
    }
    if (!indexes.isEmpty())
        return QStringLiteral("beschadigd: de index %1 klopt niet met de rijen").arg(indexes.join(QStringLiteral(", ")));
    return lines.size() == 1 ? QStringLiteral("beschadigd (1 fout gevonden)")
                             : QStringLiteral("beschadigd (%1 fouten gevonden)").arg(lines.size());
}

namespace {

// Opens the file for one of the engine's checks, read-only or for writing,
// through a connection set up as every connection of the table layer;
// nullptr with the reason in *result when it cannot.
sqlite3* OpenForCheck(const QString& path, Access access, IntegrityResult* result) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        result->reason = QStringLiteral("bestand niet gevonden");
        return nullptr;
    }
    int rc = SQLITE_OK;
    sqlite3* db = Connect(info.absoluteFilePath(), access, Wait::ForLocks, &rc);
    if (!db) result->reason = CheckReason(rc, {});
    return db;
}

// The page cache of every check, in KiB: the engine's own default, whatever
// the size of the file. The check reads each page it looks at through this
// cache, never through a map of the file: a mapped file counts as the
// program's memory for every page the check has read, so the check of a
// table would take as much memory as the table (a restore checks its
// largest), and a file on a share that stops answering would bring the
// program down in place of failing the check. A larger cache does not pay: the full check looks up
// every row in each index in the order of the rows, so a cache spares
// those reads only once it holds most of the indexes, and filling it costs
// more than it saves below that.
constexpr int kCheckCache = 2000;

// Runs one of the engine's checks ("PRAGMA quick_check" or
// "PRAGMA integrity_check") on a connection OpenForCheck opened.
IntegrityResult RunCheck(sqlite3* db, const char* pragma) {
    IntegrityResult result;
    sqlite3_exec(db, QByteArray("PRAGMA mmap_size=0; PRAGMA cache_size=-" + QByteArray::number(kCheckCache)).constData(), nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    QStringList lines;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    result.ok = rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")};
    result.locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    if (!result.ok) {
        // A file beside the table the engine's file system would not use is named, whatever the engine made of it.
        const detail::Refused refused = detail::RefusedBeside(db);
        result.reason = refused.why != InTheWay::Nothing ? InTheWayCause(refused.path, refused.why)
                                                         : CheckReason(rc == SQLITE_DONE ? SQLITE_OK : rc, lines);
    }
    return result;
}

// OpenForCheck and RunCheck; on success the connection stays open in *keep
// when asked for.
IntegrityResult Check(const QString& path, const char* pragma, Access access = Access::ReadOnly, sqlite3** keep = nullptr) {
    IntegrityResult result;
    sqlite3* db = OpenForCheck(path, access, &result);
    if (!db) return result;
    result = RunCheck(db, pragma);
    if (result.ok && keep)
        *keep = db;
    else
        sqlite3_close(db);
    return result;
}

}  // namespace

IntegrityResult QuickCheck(const QString& path) { return Check(path, "PRAGMA quick_check"); }

IntegrityResult IntegrityCheck(const QString& path) { return Check(path, "PRAGMA integrity_check"); }

IntegrityResult QuickCheck(const TableWriteHold& hold) { return Check(hold.Path(), "PRAGMA quick_check", Access::Held); }

IntegrityResult IntegrityCheck(const TableWriteHold& hold) { return LaterCheck(hold).Run(); }

LaterCheck::LaterCheck(const TableWriteHold& hold)
    : path_(hold.Path()), size_(QFileInfo(path_).size()), conn_(OpenForCheck(path_, Access::Held, &failed_)) {}

LaterCheck::~LaterCheck() { sqlite3_close(conn_); }

IntegrityResult LaterCheck::Run() {
    if (!conn_) return failed_;
    if (stopped_) return {false, CheckReason(SQLITE_INTERRUPT, {}), false};
    // Asked every few thousand steps of the engine: a stop ends the check there.
    sqlite3_progress_handler(
        conn_, 4096, [](void* stopped) { return int(static_cast<std::atomic<bool>*>(stopped)->load()); }, &stopped_);
    return RunCheck(conn_, "PRAGMA integrity_check");
}

QByteArray LaterCheck::Digest() {
    sqlite3_file* file = conn_ ? detail::MainFile(conn_) : nullptr;
    QString why;
    const qint64 size = file ? detail::EngineSize(file, path_, &why) : -1;
    if (size < 0) return {};
    fs::ContentDigest digest;
    const bool read = detail::Stream(
        size,
        [&](qint64 offset, char* into, qint64 n, QString* why) {
            return !stopped_ && detail::EngineRead(file, path_, offset, into, n, why);
        },
        [&](const char* bytes, qint64 n) {
            digest.Add(bytes, n);
            return true;
        },
        &why);
    return read ? digest.Result() : QByteArray();
}

bool IsSqliteFile(const QString& path) {
    // Never waiting on a FIFO under the name, as the engine would.
    return fs::PlainFile(path, fs::PlainFile::Links::Followed).ReadAt(0, 16) == QByteArray("SQLite format 3\0", 16);
}

IntegrityResult Reindex(const QString& path) {
    // A read this process keeps open on the file would hold the rebuild off.
    TableFile::EndReads();
    sqlite3* db = nullptr;
    IntegrityResult result = Check(path, "PRAGMA integrity_check", Access::ReadWrite, &db);
    if (!result.ok) return result;
    // Each statement is atomic; a failure leaves the file as it was.
    for (const char* sql : {"REINDEX", "VACUUM"}) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            result.ok = false;
            const int kind = rc & 0xff;
            result.reason = kind == SQLITE_ERROR || kind == SQLITE_INTERNAL || kind == SQLITE_MISUSE || kind == SQLITE_CONSTRAINT
                                ? QStringLiteral("kan niet opnieuw geïndexeerd worden")
                                : CheckReason(rc, {});
            break;
        }
    }
    sqlite3_close(db);
    return result;
}

bool IsReadOnly(const QString& path, QString* reason) {
    auto say = [reason](const QString& why) {
        if (reason) *reason = why;
        return true;
    };
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    struct statvfs fs;
    if (::statvfs(file.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return say(QStringLiteral("het station is alleen-lezen"));
    // Opening for writing changes nothing in the file; it asks the system
    // with the rights the program really has.
    if (info.exists()) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return say(QStringLiteral("het bestand is alleen-lezen (%1)").arg(fs::Cause(errno)));
        ::close(fd);
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return say(QStringLiteral("de map is alleen-lezen (%1)").arg(fs::Cause(errno)));
    if (reason) reason->clear();
    return false;
}

}  // namespace db
