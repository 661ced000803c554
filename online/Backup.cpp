#include "online/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Dataset.h"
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

ArchiefResultaat SchrijfBackupArchief(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                      bool fotos) {
    const QDir start(startmap);
    const QString doel = QFileInfo(start.absoluteFilePath(archief)).absoluteFilePath();
    const bool elders = !dataLocatie.isEmpty() && QDir(dataLocatie).canonicalPath() != start.canonicalPath();
    const QStringList vanDataLocatie = elders ? DataLocatieBestanden() : QStringList();

    zipfile::Packer packer(doel);
    // The start folder's files in name order; hidden files are ours and
    // temporary, links are not followed, and the archive does not hold itself.
    const QFileInfoList bestanden = start.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : bestanden) {
        if (f.isSymLink() || f.absoluteFilePath() == doel) continue;
        if (!zipfile::MatchesMask(f.fileName(), BackupMasker(fotos))) continue;
        if (vanDataLocatie.contains(f.fileName(), Qt::CaseInsensitive)) continue;
        packer.AddFile(f.absoluteFilePath(), f.fileName());
    }
    for (const QString& naam : vanDataLocatie) {
        const QFileInfo f(db::TableFile::ResolvePath(dataLocatie, naam));
        if (f.isFile() && !f.isSymLink()) packer.AddFile(f.absoluteFilePath(), f.fileName());
    }
    const zipfile::Result r = packer.Write();
    return {r.ok, r.names, r.error};
}

int ZipBestanden(const QString& archief, const QString& dataLocatie, bool fotos, QString* fout) {
    if (core::DM) core::CloseAllTables();
    const ArchiefResultaat r = SchrijfBackupArchief(archief, QDir::currentPath(), dataLocatie, fotos);
    if (fout) *fout = r.fout;
    return r.ok ? int(r.namen.size()) : 0;
}

// ---- Automatic backups -----------------------------------------------------------------

QString AutoBackupNaam(const QDate& datum) {
    return QStringLiteral("V9") + datum.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".bck");
}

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
        if (!core::IsAllDigits(cijfers)) continue;
        lijst.push_back({QStringLiteral("%1").arg(999999 - cijfers.toInt(), 6, 10, QChar(u'0')), naam});
    }
    std::sort(lijst.begin(), lijst.end(),
              [](const AutoBackup& a, const AutoBackup& b) { return a.sleutel + a.naam < b.sleutel + b.naam; });
    return lijst;
}

void DeleteOldBackups(const QString& map) {
    const std::vector<AutoBackup> lijst = AutoBackups(map);
    for (size_t i = 5; i < lijst.size(); ++i) QFile::remove(QDir(map).filePath(lijst[i].naam));
}

}  // namespace online
