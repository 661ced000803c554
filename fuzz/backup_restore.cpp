// Fuzz target: putting back a backup archive, and judging the bytes as a
// table file's first bytes. Whatever the archive holds, a refused restore
// changes nothing in the loft's folder and says why; an accepted one leaves
// only the loft's own kinds of files and no work folder.

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "core/Schema.h"
#include "fuzz/FuzzSupport.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace {

QMap<QString, QByteArray> Picture(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path),
                   f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : "dir");
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = fuzzsupport::ScratchFolder();
    fuzzsupport::EmptyFolder(root);
    const QString archive = fuzzsupport::WriteScratchFile("in.bck", fuzzsupport::Bytes(data, size));
    const QString loft = root + "/loft";
    FUZZ_CHECK(QDir(root).mkdir("loft"));
    QFile settings(loft + "/Settings.cfg");
    FUZZ_CHECK(settings.open(QIODevice::WriteOnly) && settings.write("EigenaarNaam=Fuzz\r\n") > 0);
    settings.close();
    const QMap<QString, QByteArray> before = Picture(loft);

    // The judge of a table's first bytes, on the bytes as they are: against
    // the declaration they carry, and against the catalogue's birds' table;
    // whole, and with only its first half at hand (the rest to come).
    for (const db::TableDef* def : {static_cast<const db::TableDef*>(nullptr), core::FindTableDef("Duiven.db")}) {
        for (const size_t atHand : {size, size / 2}) {
            const db::TableHead head = db::JudgeTableHead(
                QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(atHand)), qint64(size), def);
            FUZZ_CHECK(head.verdict == db::TableHead::Good || head.verdict == db::TableHead::More ||
                       head.verdict == db::TableHead::Beyond || !head.reason.isEmpty());
            // Only what is not all at hand can need more.
            FUZZ_CHECK(atHand < size || (head.verdict != db::TableHead::More && head.verdict != db::TableHead::Beyond));
        }
    }

    const backup::TerugzetResultaat r = backup::Terugzetten(archive, loft, {});

    FUZZ_CHECK(!r.melding.isEmpty());
    if (!r.ok) {
        FUZZ_CHECK(Picture(loft) == before);
    } else {
        for (const QString& name : QDir(loft).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            FUZZ_CHECK(backup::HoortInBackup(name, true) || name.startsWith("VoorTerugzetten"));
    }

    // The same bytes as the archive of what a given-up restore kept, the
    // data in a location of its own: whatever folders its members note,
    // nothing is written outside the start folder and the data location.
    fuzzsupport::EmptyFolder(root);
    const QString start = root + "/start", location = root + "/data", elsewhere = root + "/elders";
    const QString kept = start + "/" + backup::NietTeruggezetMapNaam(QDateTime(QDate(2026, 12, 17), QTime(8, 15)));
    for (const QString& folder : {kept, location, elsewhere}) FUZZ_CHECK(QDir().mkpath(folder));
    QFile copy(kept + "/Pluvak9.bck");
    FUZZ_CHECK(copy.open(QIODevice::WriteOnly) && copy.write(fuzzsupport::Bytes(data, size)) == qint64(size));
    copy.close();
    const QMap<QString, QByteArray> keptBefore = Picture(root);
    const backup::TerugzetResultaat k = backup::Terugzetten(kept + "/Pluvak9.bck", start, location);
    FUZZ_CHECK(!k.melding.isEmpty());
    FUZZ_CHECK(QDir(elsewhere).isEmpty());
    if (!k.ok) FUZZ_CHECK(Picture(root) == keptBefore);
    return 0;
}
