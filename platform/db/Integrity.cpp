#include "platform/db/Integrity.h"
#include "platform/db/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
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

// Runs one of the engine's checks ("PRAGMA quick_check" or
// "PRAGMA integrity_check") on the file, opened read-only or for writing,
// through a connection set up as every connection of the table layer; on
// success the connection stays open in *keep when asked for.
IntegrityResult Check(const QString& path, const char* pragma, Access access = Access::ReadOnly, sqlite3** keep = nullptr) {
    IntegrityResult result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.reason = QStringLiteral("bestand niet gevonden");
        return result;
    }
    int rc = SQLITE_OK;
    sqlite3* db = Connect(info.absoluteFilePath(), access, Wait::ForLocks, &rc);
    if (!db) {
        result.reason = CheckReason(rc, {});
        return result;
    }
    sqlite3_stmt* stmt = nullptr;
    QStringList lines;
    rc = sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    result.ok = rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")};
    result.locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    if (!result.ok) result.reason = CheckReason(rc == SQLITE_DONE ? SQLITE_OK : rc, lines);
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

IntegrityResult IntegrityCheck(const TableWriteHold& hold) {
    return Check(hold.Path(), "PRAGMA integrity_check", Access::Held);
}

bool IsSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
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
