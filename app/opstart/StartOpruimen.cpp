#include "app/opstart/StartOpruimen.h"

#include <QDir>
#include <QFileInfo>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/Terugzetplan.h"
#include "core/Schrijfproef.h"
#include "legacy/WinImport.h"
#include "core/EditieMarkers.h"
#include "core/LocalCfg.h"
#include "core/Settings.h"
#include "online/SyncOnline.h"
#include "platform/db/TableFile.h"
#include "platform/fs/FindName.h"
#include "platform/fs/Swap.h"
#include "platform/fs/TempName.h"
#include "platform/zip/Staging.h"

namespace opstart {

const std::vector<Soort>& Soorten() {
    static const std::vector<Soort> soorten = {
        // First: a swap of many files cut off (a restore's, an unpacking's)
        // is finished or put back, so that the files it puts in place are
        // the ones the rest of the start sees. Before anything reads a table,
        // as it may put table files back. A plan it leaves is named.
        {".vuda-terugzetten (a restore's work folders and plan), .unzip-XXXXXXXX (an unpacking's): a swap of many files",
         "fs::SettleSwaps", InStartmap | InDataLocatie | InTmp,
         [](const QString& map, QStringList* meldingen) {
             *meldingen << fs::SettleSwaps(map, {&backup::terugzet::Soort(), &zipfile::StagingKind()}).notices;
         }},
        {"<table>.tmp-create (with its journal): a table Create did not finish; super-journals no journal names",
         "db::TableFile::RemoveLeftovers", InStartmap | InDataLocatie,
         [](const QString& map, QStringList*) { db::TableFile::RemoveLeftovers(map); }},
        {".<file>.XXXXXXXX.nieuw (files): a replacement not yet in its target's place", "fs::RemoveLeftovers(ReplacementName)",
         InStartmap | InDataLocatie, [](const QString& map, QStringList*) { fs::RemoveLeftovers(map, fs::ReplacementName()); }},
        {".controle-XXXXXXXX (folders): members unpacked for an archive's check", "fs::RemoveLeftovers(CheckFolderName)",
         InStartmap | InDataLocatie, [](const QString& map, QStringList*) { fs::RemoveLeftovers(map, fs::CheckFolderName()); }},
        {"~<download>.XXXXXX.part (files) of the installer, its signature and the cloud backup, and those of the "
         "results files in Tmp; kvupd9.exe.oud; an installer whose signature does not verify",
         "online::OpruimenOnderbrokenDownloads", InStartmap,
         [](const QString& map, QStringList*) {
             // The update key from the start folder's settings file itself:
             // nothing else is open yet. It works in the current folder, which
             // at start is the start folder.
             const Edition editie = core::KiesEditie(core::LeesEditieMarkers(map));
             const TSettingsFile settings(QDir(map).filePath(QStringLiteral("Settings.cfg")), editie, EditionCodePage(editie));
             if (QDir(map).canonicalPath() == QDir::current().canonicalPath())
                 online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(&settings));
         }},
        {"~Pluvak9.XXXXXXXX.bck (files): the archive a backup window, the e-mail or the cloud backup packs",
         "backup::RuimAchtergelatenWerkOp", InStartmap, [](const QString& map, QStringList*) { backup::RuimAchtergelatenWerkOp(map); }},
        {"~Pluvak9.bck (a file, that one name): the archive an earlier build packed for its backup windows",
         "backup::RuimOudTijdelijkArchiefOp", InStartmap,
         [](const QString& map, QStringList*) { backup::RuimOudTijdelijkArchiefOp(map); }},
        {".<file>.XXXXXXXX.kopie (files): the copy an old-edition import reads", "fs::RemoveLeftovers(legacy::KopieNaam)",
         InStartmap, [](const QString& map, QStringList*) { fs::RemoveLeftovers(map, legacy::KopieNaam()); }},
        {".vuda-schrijfproef-XXXXXXXX (files): the write check of a data folder", "fs::RemoveLeftovers(core::SchrijfproefNaam)",
         InStartmap | InDataLocatie, [](const QString& map, QStringList*) { fs::RemoveLeftovers(map, core::SchrijfproefNaam()); }},
        // New kinds come here, each with its owner's function and folders:
        // a row {names, owner, folders, [](map, meldingen) { owner's function }}, and the
        // owner's library in this library's DEPS. A row without a function
        // names a kind whose own job clears it.
        {".<pdf>.XXXXXX.part (files): a PDF print not yet whole", "print::PrinterCanvas::BeginDoc, at the next print to that file",
         0, {}},
    };
    return soorten;
}

QString DataLocatie(const QString& startmap) {
    const Edition editie = core::KiesEditie(core::LeesEditieMarkers(startmap));
    core::LocalCfg cfg;
    core::LoadLocalCfg(QDir(startmap).filePath(QStringLiteral("Local.cfg")), EditionCodePage(editie), cfg);
    const QString locatie = core::DataLocatieVan(cfg, QDir(startmap).absolutePath());
    if (locatie.isEmpty()) return {};
    return QDir(locatie).canonicalPath() == QDir(startmap).canonicalPath() ? QString() : locatie;
}

QStringList OpruimenBijStart(const QString& startmap, const QString& dataLocatie) {
    QStringList meldingen;
    for (const Soort& soort : Soorten()) {
        if (!soort.opruimen) continue;
        if (soort.mappen & InStartmap) soort.opruimen(startmap, &meldingen);
        if (soort.mappen & InTmp)
            for (const QString& tmp : fs::NamesLike(startmap, QStringLiteral("Tmp"), fs::Entries::All))
                if (QFileInfo(QDir(startmap).filePath(tmp)).isDir()) soort.opruimen(QDir(startmap).filePath(tmp), &meldingen);
        // A data location that is not there (a share not mounted) has nothing to clear.
        if ((soort.mappen & InDataLocatie) && !dataLocatie.isEmpty() && QFileInfo(dataLocatie).isDir())
            soort.opruimen(dataLocatie, &meldingen);
    }
    return meldingen;
}

QStringList OpruimenBijStart(const QString& startmap) { return OpruimenBijStart(startmap, DataLocatie(startmap)); }

}  // namespace opstart
