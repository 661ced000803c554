#include "platform/db/Integrity.h"
#include "platform/db/Schema.h"
#include "platform/db/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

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

constexpr char kMagic[] = "SQLite format 3";  // with its closing nul: 16 bytes

quint32 Be32(QByteArrayView b, qsizetype at) {
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// Runs a file's schema past the rules: its objects, read through a
// connection that runs none of their SQL.
QString SchemaObjects(sqlite3* db, const TableDef* expected, bool* unreadable) {
    *unreadable = false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    QStringList allowedIndexes;
    if (!expected || !expected->primaryKey.isEmpty()) allowedIndexes << QStringLiteral("vx_primary");
    if (expected)
        for (const IndexDef& i : expected->indexes) allowedIndexes << QStringLiteral("vx_ix_") + i.name;
    const auto allowedIndex = [&](const QString& name) {
        return expected ? allowedIndexes.contains(name, Qt::CaseInsensitive)
                        : name.compare(QStringLiteral("vx_primary"), Qt::CaseInsensitive) == 0 ||
                              name.startsWith(QStringLiteral("vx_ix_"), Qt::CaseInsensitive);
    };
    const auto query = [&](const char* sql, const QString& bound, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            *unreadable = true;
            return;
        }
        const QByteArray b = bound.toUtf8();
        if (!bound.isNull()) sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
        if (rc != SQLITE_DONE) *unreadable = true;
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt* st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    };
    QStringList found, indexes;
    query("SELECT type, name, tbl_name FROM sqlite_master", {}, [&](sqlite3_stmt* st) {
        const QString type = text(st, 0), name = text(st, 1), table = text(st, 2);
        if (type == u"table") {
            static const QStringList ours = {QStringLiteral("data"), QStringLiteral("vx_fields"), QStringLiteral("vx_indexes")};
            if (!ours.contains(name, Qt::CaseInsensitive)) found << QStringLiteral("een extra tabel (%1)").arg(name);
        } else if (type == u"index") {
            if (table.compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0 || !allowedIndex(name))
                found << QStringLiteral("een extra index (%1)").arg(name);
            else
                indexes << name;
        } else if (type == u"trigger") {
            found << QStringLiteral("een trigger (%1)").arg(name);
        } else if (type == u"view") {
            found << QStringLiteral("een view (%1)").arg(name);
        } else {
            found << QStringLiteral("een %1 (%2)").arg(type, name);
        }
    });
    if (*unreadable) return {};
    // Columns the engine works out from SQL of the file's own.
    query("SELECT name FROM pragma_table_xinfo('data') WHERE hidden <> 0", {}, [&](sqlite3_stmt* st) {
        found << QStringLiteral("een berekende kolom (%1)").arg(text(st, 0));
    });
    // The indexes of our names must be ours in kind as well: on columns
    // only, over every row.
    query("SELECT name, partial FROM pragma_index_list('data')", {}, [&](sqlite3_stmt* st) {
        if (sqlite3_column_int(st, 1) != 0) found << QStringLiteral("een index met een voorwaarde (%1)").arg(text(st, 0));
    });
    for (const QString& index : indexes)
        query("SELECT count(*) FROM pragma_index_xinfo(?) WHERE cid = -2", index, [&](sqlite3_stmt* st) {
            if (sqlite3_column_int(st, 0) != 0) found << QStringLiteral("een index op een uitdrukking (%1)").arg(index);
        });
    if (*unreadable) return {};
    return found.join(QStringLiteral(", "));
}

QString WalProblem() { return QStringLiteral("een tabel in WAL-modus (met een logboek naast het bestand)"); }

}  // namespace

QString ForeignSchema(const QString& path, const TableDef* expected) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray header = f.read(100);
    f.close();
    if (header.size() < 100 || !header.startsWith(QByteArrayView(kMagic, 16))) return {};
    if (header[18] != 1 || header[19] != 1) return WalProblem();
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    bool unreadable = false;
    QString problem = SchemaObjects(db, expected, &unreadable);
    sqlite3_close(db);
    return problem;
}

TableHead JudgeTableHead(QByteArrayView head, qint64 fileSize, const TableDef* expected) {
    const auto verdict = [](TableHead::Verdict v, const QString& reason = {}) { return TableHead{v, reason}; };
    const bool whole = head.size() >= fileSize;
    if (head.size() < 100) return whole ? verdict(TableHead::Damaged, QStringLiteral("te kort voor een tabel")) : verdict(TableHead::More);
    if (!head.startsWith(QByteArrayView(kMagic, 16))) return verdict(TableHead::Damaged, QStringLiteral("geen SQLite-bestand"));
    const quint32 sizeField = (quint32(uchar(head[16])) << 8) | uchar(head[17]);
    const qint64 pageSize = sizeField == 1 ? 65536 : sizeField;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return verdict(TableHead::Damaged, QStringLiteral("ongeldige paginagrootte"));
    if (head[18] == 2 || head[19] == 2) return verdict(TableHead::Foreign, WalProblem());
    if (head[18] != 1 || head[19] != 1) return verdict(TableHead::Damaged, QStringLiteral("onbekende bestandsversie"));
    // The page count of the header holds when the file was last written by
    // a version that keeps it (every version since 2010 does).
    const quint32 pages = Be32(head, 28);
    if (fileSize % pageSize != 0 || (pages != 0 && Be32(head, 24) == Be32(head, 92) && qint64(pages) * pageSize != fileSize))
        return verdict(TableHead::Damaged, QStringLiteral("de grootte klopt niet met de kop van het bestand"));
    const qint64 atHand = std::min<qint64>(head.size(), fileSize) / pageSize;
    if (atHand == 0) return verdict(TableHead::More);

    // The pages at hand as a file of their own: its header says as much.
    QByteArray copy = head.first(atHand * pageSize).toByteArray();
    for (int i = 0; i < 4; ++i) {
        copy[28 + i] = char((quint32(atHand) >> (24 - 8 * i)) & 0xff);
        copy[92 + i] = copy[24 + i];
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return verdict(whole ? TableHead::Damaged : TableHead::More);
    }
    TableHead result;
    if (sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(copy.data()), copy.size(), copy.size(),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        result = verdict(TableHead::Damaged, QStringLiteral("onleesbaar"));
    } else {
        bool unreadable = false;
        const QString problem = SchemaObjects(db, expected, &unreadable);
        if (unreadable)
            result = whole ? verdict(TableHead::Damaged, QStringLiteral("de beschrijving van de tabel is onleesbaar"))
                           : verdict(TableHead::More);
        else
            result = problem.isEmpty() ? verdict(TableHead::Good) : verdict(TableHead::Foreign, problem);
    }
    sqlite3_close(db);
    return result;
}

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
