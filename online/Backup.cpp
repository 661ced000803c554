/*
 * Gathers the files of a backup, packs them into one archive and manages the dated automatic
 * backups. BackupBestanden makes the list from the start folder and, when it lies elsewhere, the
 * data location; SchrijfBackupArchief packs that list. The automatic route first checks the tables
 * in the list and writes nothing when one is damaged. ZipBestanden and MaakAutoBackup are the
 * entry points that close the tables first and work from the current folder. The date in an
 * automatic backup's name, not the file's time, decides its age.
 */
#include "online/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
#include "platform/db/Integrity.h"
#include "platform/db/TableFile.h"
#include "platform/zip/Zip.h"

namespace online {

namespace {

const QString kMarker = QStringLiteral("Pluvak9.cfg");

// The files of the data location that a backup takes from there: its
// tables and its marker.
QStringList DataLocatieBestanden() {
    QStringList namen = core::TabelNamen(core::TabelPlaats::DataLocatie);
    namen << kMarker;
    return namen;
}

}  // namespace

QString BackupMasker(bool fotos) {
    const QString masker = QStringLiteral("*.db|*.mb|*.px|*.tv|*.val|*.xg?|*.yg?|*.cfg");
    return fotos ? masker + QStringLiteral("|*.jpg|*.bmp") : masker;
}

std::vector<BackupBestand> BackupBestanden(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                           bool fotos) {
    const QDir start(startmap);
    // Made absolute from the start folder, so that a bare archive name can be compared with the
    // absolute paths in the loop below.
    const QString doel = QFileInfo(start.absoluteFilePath(archief)).absoluteFilePath();
    // Canonical paths are compared, so two spellings of one folder, or a link to it, count as the
    // same place and its files are not listed twice.
    const bool elders = !dataLocatie.isEmpty() && QDir(dataLocatie).canonicalPath() != start.canonicalPath();
    const QStringList vanDataLocatie = elders ? DataLocatieBestanden() : QStringList();

    std::vector<BackupBestand> lijst;
    // The start folder's files in name order; hidden files are ours and
    // temporary, links are not followed, and the archive does not hold itself.
    const QFileInfoList bestanden = start.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : bestanden) {
        if (f.isSymLink() || f.absoluteFilePath() == doel) continue;
        if (!zipfile::MatchesMask(f.fileName(), BackupMasker(fotos))) continue;
        // With a separate data location its tables and marker come from there. A copy with the
        // same name in the start folder is skipped, whatever its case, or the archive would get
        // two entries of that name.
        if (vanDataLocatie.contains(f.fileName(), Qt::CaseInsensitive)) continue;
        lijst.push_back({f.absoluteFilePath(), f.fileName()});
    }
    for (const QString& naam : vanDataLocatie) {
        // The entry is named after the resolved path, not after the name in the list. A table that
        // does not exist there is left out without an error.
        const QFileInfo f(db::TableFile::ResolvePath(dataLocatie, naam));
        if (f.isFile() && !f.isSymLink()) lijst.push_back({f.absoluteFilePath(), f.fileName()});
    }
    return lijst;
}

ArchiefResultaat SchrijfBackupArchief(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                      bool fotos) {
    const QString doel = QFileInfo(QDir(startmap).absoluteFilePath(archief)).absoluteFilePath();
    zipfile::Packer packer(doel);
    // Files go in under their bare names, without folders, which is why the list must not hold the
    // same name twice.
    for (const BackupBestand& b : BackupBestanden(archief, startmap, dataLocatie, fotos)) packer.AddFile(b.pad, b.naam);
    const zipfile::Result r = packer.Write();
    return {r.ok, r.names, r.error};
}

QStringList BeschadigdeTabellen(const std::vector<BackupBestand>& bestanden) {
    QStringList beschadigd;
    for (const BackupBestand& b : bestanden) {
        // The check is for table files, so the other files that the mask lets through are passed
        // over.
        if (QFileInfo(b.naam).suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0) continue;
        const db::IntegrityResult r = db::QuickCheck(b.pad);
        if (!r.ok) beschadigd << QDir::toNativeSeparators(b.pad) + QStringLiteral(": ") + r.reason;
    }
    return beschadigd;
}

// Checks first and packs afterwards: on damage it returns before a Packer exists, so an archive
// already at that path is left as it was. Photos are left out. The file list is built again by
// SchrijfBackupArchief, so both calls must get the same folders.
ArchiefResultaat SchrijfAutoBackup(const QString& archief, const QString& startmap, const QString& dataLocatie) {
    const std::vector<BackupBestand> bestanden = BackupBestanden(archief, startmap, dataLocatie, false);
    const QStringList beschadigd = BeschadigdeTabellen(bestanden);
    if (!beschadigd.isEmpty()) {
        ArchiefResultaat r;
        r.fout = (beschadigd.size() == 1 ? QStringLiteral("Tabel is beschadigd:") : QStringLiteral("Tabellen zijn beschadigd:")) +
                 QStringLiteral("\r") + beschadigd.join(u'\r') + QStringLiteral("\r\r") +
                 QStringLiteral("De automatische beveiliging is niet gemaakt; de vorige beveiligingen blijven bewaard.");
        return r;
    }
    return SchrijfBackupArchief(archief, startmap, dataLocatie, false);
}

// Returns the number of files packed, or 0 on failure. The caller's error text is overwritten on
// success too.
int ZipBestanden(const QString& archief, const QString& dataLocatie, bool fotos, QString* fout) {
    if (core::DM) core::CloseAllTables();
    const ArchiefResultaat r = SchrijfBackupArchief(archief, QDir::currentPath(), dataLocatie, fotos);
    if (fout) *fout = r.fout;
    return r.ok ? int(r.namen.size()) : 0;
}

int MaakAutoBackup(const QString& archief, const QString& dataLocatie, QString* fout) {
    // The tables are closed before the integrity check as well as before the packing, since both
    // read the table files directly.
    if (core::DM) core::CloseAllTables();
    const ArchiefResultaat r = SchrijfAutoBackup(archief, QDir::currentPath(), dataLocatie);
    if (fout) *fout = r.fout;
    return r.ok ? int(r.namen.size()) : 0;
}

// ---- Automatic backups -----------------------------------------------------------------

QString AutoBackupNaam(const QDate& datum) {
    // 5 March 2024 gives V9240305.bck. Regel and AutoBackups read the six digits back from
    // position 2, so prefix and date order must stay as they are.
    return QStringLiteral("V9") + datum.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".bck");
}

// For V9240305.bck the digits 240305 are turned round to give "V9240305.bck   (05-03-2024)". The
// century is fixed at 20.
QString AutoBackup::Regel() const {
    const QString cijfers = naam.mid(2, 6);
    return naam + QStringLiteral("   (") + cijfers.mid(4, 2) + u'-' + cijfers.mid(2, 2) + QStringLiteral("-20") +
           cijfers.left(2) + u')';
}

std::vector<AutoBackup> AutoBackups(const QString& map) {
    std::vector<AutoBackup> lijst;
    const QStringList namen = QDir(map).entryList(QDir::Files);
    for (const QString& naam : namen) {
        if (!zipfile::MatchesMask(naam, QStringLiteral("v9??????.bck"))) continue;
        const QString cijfers = naam.mid(2, 6);
        // The question marks in the mask accept letters too, so a name like v9abcdef.bck is
        // dropped here before toInt.
        if (!core::IsAllDigits(cijfers)) continue;
        // The key counts down as the date goes up: 240305 gives 759694 and the next day 759693, so
        // an ascending sort puts the newest first. Padding to six digits keeps the text order
        // equal to the number order: 991231 gives 008768.
        lijst.push_back({QStringLiteral("%1").arg(999999 - cijfers.toInt(), 6, 10, QChar(u'0')), naam});
    }
    std::sort(lijst.begin(), lijst.end(),
              [](const AutoBackup& a, const AutoBackup& b) { return a.sleutel + a.naam < b.sleutel + b.naam; });
    return lijst;
}

void DeleteOldBackups(const QString& map) {
    const std::vector<AutoBackup> lijst = AutoBackups(map);
    // Index 5 is the sixth newest, so five backups stay. With five or fewer the loop does not run.
    for (size_t i = 5; i < lijst.size(); ++i) QFile::remove(QDir(map).filePath(lijst[i].naam));
}

}  // namespace online
