#include "app/opstart/StartOpruimen.h"

#include <QDir>
#include <QFileInfo>

#include "backup/Restore.h"
#include "core/EditieMarkers.h"
#include "core/LocalCfg.h"
#include "core/Settings.h"
#include "online/SyncOnline.h"
#include "platform/db/TableFile.h"
#include "platform/fs/TempName.h"

namespace opstart {

const std::vector<Soort>& Soorten() {
    static const std::vector<Soort> soorten = {
        // First: a restore cut off after its plan is finished, so that the
        // files it puts in place are the ones the rest of the start sees.
        {".vuda-terugzetten: a restore's work folder and plan (and the staged files in the data locations its plan names)",
         "backup::HerstelOnderbrokenTerugzetten", InStartmap,
         [](const QString& map) { backup::HerstelOnderbrokenTerugzetten(map); }},
        {"<table>.tmp-create (with its journal): a table Create did not finish; super-journals no journal names",
         "db::TableFile::RemoveLeftovers", InStartmap | InDataLocatie,
         [](const QString& map) { db::TableFile::RemoveLeftovers(map); }},
        {".<file>.XXXXXXXX.nieuw (files): a replacement not yet in its target's place", "fs::RemoveLeftovers(ReplacementName)",
         InStartmap | InDataLocatie, [](const QString& map) { fs::RemoveLeftovers(map, fs::ReplacementName()); }},
        {".controle-XXXXXXXX (folders): members unpacked for an archive's check", "fs::RemoveLeftovers(CheckFolderName)",
         InStartmap | InDataLocatie, [](const QString& map) { fs::RemoveLeftovers(map, fs::CheckFolderName()); }},
        {"~<download>.XXXXXX.part (files) of the installer, its signature and the cloud backup, and those of the "
         "results files in Tmp; kvupd9.exe.oud; an installer whose signature does not verify",
         "online::OpruimenOnderbrokenDownloads", InStartmap,
         [](const QString& map) {
             // The update key from the start folder's settings file itself:
             // nothing else is open yet. It works in the current folder, which
             // at start is the start folder.
             const Edition editie = core::KiesEditie(core::LeesEditieMarkers(map));
             const TSettingsFile settings(QDir(map).filePath(QStringLiteral("Settings.cfg")), editie, EditionCodePage(editie));
             if (QDir(map).canonicalPath() == QDir::current().canonicalPath())
                 online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(&settings));
         }},
        // New kinds come here, each with its owner's function and folders:
        // a row {names, owner, folders, [](map) { owner's function }}, and the
        // owner's library in this library's DEPS. The rows without a function
        // are left today by jobs whose names no clean-up knows yet; their
        // owners give them a kind and a function.
        {".vuda-terugzetten in the data location: a restore's staged tables, or the empty folder after it",
         "backup (a function that removes it when it can hold it)", InDataLocatie, {}},
        {"~Pluvak9.bck: the archive a backup packs before it is copied", "backup", InStartmap, {}},
        {".unzip-XXXXXX (folders): files moved aside while an archive is unpacked", "zipfile", InStartmap | InDataLocatie, {}},
        {"<table>.~kopie: the copy an old-edition import reads", "legacy", InStartmap, {}},
        {".vuda-XXXXXX: the write check of a data folder", "core", InStartmap | InDataLocatie, {}},
        {".<map>.<pid>: a map being put into the start folder", "tools/kaart-in-startmap", InStartmap, {}},
        {".<pdf>.XXXXXX.part (files): a PDF print not yet whole", "print::PrinterCanvas::BeginDoc, at the next print to that file",
         0, {}},
    };
    return soorten;
}

QString DataLocatie(const QString& startmap) {
    const Edition editie = core::KiesEditie(core::LeesEditieMarkers(startmap));
    core::LocalCfg cfg;
    core::LoadLocalCfg(QDir(startmap).filePath(QStringLiteral("Local.cfg")), EditionCodePage(editie), cfg);
    if (cfg.databaseLocation.isEmpty()) return {};
    // A relative location is one of the start folder's.
    const QString locatie = QDir(startmap).absoluteFilePath(cfg.databaseLocation);
    return QDir(locatie).canonicalPath() == QDir(startmap).canonicalPath() ? QString() : locatie;
}

void OpruimenBijStart(const QString& startmap, const QString& dataLocatie) {
    for (const Soort& soort : Soorten()) {
        if (!soort.opruimen) continue;
        if (soort.mappen & InStartmap) soort.opruimen(startmap);
        // A data location that is not there (a share not mounted) has nothing to clear.
        if ((soort.mappen & InDataLocatie) && !dataLocatie.isEmpty() && QFileInfo(dataLocatie).isDir())
            soort.opruimen(dataLocatie);
    }
}

void OpruimenBijStart(const QString& startmap) { OpruimenBijStart(startmap, DataLocatie(startmap)); }

}  // namespace opstart
