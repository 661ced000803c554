/*
 * Builds the Dutch texts that say why a table file could not be used. EngineCause turns an SQLite
 * result code into a short cause, and EngineFailureText falls back on the bare number where there
 * is none. LockCause is the one wording for a lock, shared by LockMessage and the busy and locked
 * codes. Nothing here keeps state, and every path goes through fs::Shown before it enters a
 * message.
 */
#include "platform/db/Errors.h"

#include <sqlite3.h>

#include <cerrno>

#include "platform/fs/PathText.h"
#include "platform/fs/TempName.h"

namespace db {

QString LockCause() { return QStringLiteral("vergrendeld door een ander programma of werkstation"); }

QString LockMessage(const QString& path) { return QStringLiteral("Tabel is %1: %2").arg(LockCause(), fs::Shown(path)); }

QString WalLockMessage(const QString& path) {
    return QStringLiteral("Tabel %1 is vergrendeld: een ander programma of werkstation heeft haar open als een tabel in "
                          "WAL-modus (met een logboek naast het bestand); sluit dat programma en probeer het opnieuw")
        .arg(fs::Shown(path));
}

QString InTheWayCause(const QString& file, InTheWay why) {
    QString what;
    switch (why) {
        // An empty text means nothing is in the way, so the advice to remove or rename the file is
        // left off.
        case InTheWay::Nothing: return {};
        case InTheWay::NoPlainFile: what = QStringLiteral("is geen gewoon bestand (een FIFO, apparaat of socket)"); break;
        case InTheWay::Link: what = QStringLiteral("is een koppeling, geen gewoon bestand"); break;
        case InTheWay::Folder: what = QStringLiteral("is een map, geen gewoon bestand"); break;
        case InTheWay::Unreadable: what = QStringLiteral("kan niet gelezen worden (geen leesrechten)"); break;
        case InTheWay::ForeignSuperJournal:
            what = QStringLiteral("is geen journaal van de tabel dat het programma terugzet (het verwijst naar een bestand buiten de "
                                  "map van de tabel, of naar een te groot of ongeldig hoofdjournaal)");
            break;
    }
    return QStringLiteral("%1 %2; verwijder het of geef het een andere naam").arg(fs::Shown(file), what);
}

// Never empty, unlike EngineCause: a plain SQLITE_ERROR (1) has no cause there and becomes
// "databasefout 1".
QString EngineFailureText(int rc, const QString& engineText) {
    const QString cause = EngineCause(rc, engineText);
    return cause.isEmpty() ? QStringLiteral("databasefout %1").arg(rc) : cause;
}

// Looks at the full extended code first, as only that tells a duplicate key from an empty field,
// then at the primary code. `engineText` is read for a failed CHECK only.
QString EngineCause(int rc, const QString& engineText) {
    switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: return QStringLiteral("sleutel bestaat al");
        case SQLITE_CONSTRAINT_NOTNULL: return QStringLiteral("een verplicht veld is leeg");
        case SQLITE_CONSTRAINT_CHECK: {
            // "CHECK constraint failed: <name>"
            const qsizetype colon = engineText.lastIndexOf(QLatin1String(": "));
            // "CHECK constraint failed: qty" has its colon at 23, so the name starts at 25 and
            // gives "qty"; without a colon the general sentence is used.
            const QString rule = colon < 0 ? QString() : engineText.mid(colon + 2).trimmed();
            return rule.isEmpty() ? QStringLiteral("de rij voldoet niet aan een regel van de tabel")
                                  : QStringLiteral("de rij voldoet niet aan de regel %1 van de tabel").arg(rule);
        }
        default: break;
    }
    // The low byte is the primary code: a foreign key failure, 787, is 3 * 256 + 19 and lands on
    // SQLITE_CONSTRAINT (19).
    switch (rc & 0xff) {
        case SQLITE_CONSTRAINT: return QStringLiteral("de rij voldoet niet aan een regel van de tabel");
        case SQLITE_FULL: return fs::Cause(ENOSPC);
        case SQLITE_READONLY: return QStringLiteral("het bestand is alleen-lezen");
        case SQLITE_IOERR: return fs::Cause(EIO);
        case SQLITE_CANTOPEN: return QStringLiteral("het bestand kan niet geopend worden");
        case SQLITE_PERM:
        case SQLITE_AUTH: return QStringLiteral("geen toegang tot het bestand");
        case SQLITE_NOMEM: return QStringLiteral("te weinig geheugen");
        case SQLITE_TOOBIG: return QStringLiteral("een waarde is te groot");
        case SQLITE_CORRUPT: return QStringLiteral("het bestand is beschadigd");
        case SQLITE_NOTADB: return QStringLiteral("geen tabel (het bestand is geen SQLite-bestand)");
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return LockCause();
        default: return {};
    }
}

}  // namespace db
