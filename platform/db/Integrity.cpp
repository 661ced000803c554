#include "platform/db/Integrity.h"
#include "platform/db/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace db {

namespace {

// Runs one of the engine's checks ("PRAGMA quick_check" or
// "PRAGMA integrity_check") on the file, opened read-only or for writing;
// on success the connection stays open in *keep when asked for.
IntegrityResult Check(const QString& path, const char* pragma, bool write = false, sqlite3** keep = nullptr) {
    IntegrityResult result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.reason = QStringLiteral("bestand niet gevonden");
        return result;
    }
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        result.reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return result;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) != SQLITE_OK) {
        result.reason = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return result;
    }
    QStringList lines;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE) lines << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    result.ok = lines == QStringList{QStringLiteral("ok")};
    if (!result.ok) result.reason = lines.isEmpty() ? QStringLiteral("geen antwoord") : lines.join(QStringLiteral("; "));
    if (result.ok && keep)
        *keep = db;
    else
        sqlite3_close(db);
    return result;
}

}  // namespace

IntegrityResult QuickCheck(const QString& path) { return Check(path, "PRAGMA quick_check"); }

IntegrityResult IntegrityCheck(const QString& path) { return Check(path, "PRAGMA integrity_check"); }

bool IsSqliteFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

IntegrityResult Reindex(const QString& path) {
    // A read this process keeps open on the file would hold the rebuild off.
    TableFile::EndReads();
    sqlite3* db = nullptr;
    IntegrityResult result = Check(path, "PRAGMA integrity_check", true, &db);
    if (!result.ok) return result;
    // Each statement is atomic; a failure leaves the file as it was.
    for (const char* sql : {"REINDEX", "VACUUM"}) {
        char* fout = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &fout) != SQLITE_OK) {
            result.ok = false;
            result.reason = QString::fromUtf8(fout ? fout : sqlite3_errmsg(db));
            sqlite3_free(fout);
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
            return say(QStringLiteral("het bestand is alleen-lezen (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return say(QStringLiteral("de map is alleen-lezen (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (reason) reason->clear();
    return false;
}

}  // namespace db
