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
#include "platform/fs/SwapKinds.h"
#include "platform/fs/TempName.h"
#include "platform/zip/Staging.h"

namespace opstart {

namespace {

// The program's swaps of many files: a restore's and an unpacking's, made
// known to the writers of names from outside input at the start's clean-up,
// the program's first work (before anything is unpacked), so that no
// archive plants a work folder of one for a start to carry out.
const std::vector<const fs::SwapKind*>& Wissels() {
    static const std::vector<const fs::SwapKind*> soorten = [] {
        std::vector<const fs::SwapKind*> s = {&backup::terugzet::Soort(), &zipfile::StagingKind()};
        for (const fs::SwapKind* soort : s) fs::KnowSwapKind(*soort);
        return s;
    }();
    return soorten;
}

}  // namespace

const std::vector<Soort>& Soorten() {
    static const std::vector<Soort> soorten = {
        // First: a swap of many files cut off (a restore's, an unpacking's)
        // is finished or put back, so that the files it puts in place are
        // the ones the rest of the start sees. Before anything reads a table,
        // as it may put table files back. A plan it leaves is named.
        {"a restore's work folders and plan, .unzip-XXXXXXXX (an unpacking's): a swap of many files",
         "fs::SettleSwaps", InStartmap | InDataLocatie | InTmp,
         [](const QString& map, const QString& startmap, core::Opruiming* uit) {
             const fs::SwapSettling s = fs::SettleSwaps(map, Wissels(), startmap);
             uit->meldingen << s.putBack << s.notices;
             for (const fs::SwapSettling::Waiting& w : s.waiting) uit->wachtend << WachtMelding(w.folder, w.why, w.home, startmap);
         }},
        {"<table>.tmp-create (with its journal): a table Create did not finish; super-journals no journal names",
         "db::TableFile::RemoveLeftovers", InStartmap | InDataLocatie,
         [](const QString& map, const QString&, core::Opruiming*) { db::TableFile::RemoveLeftovers(map); }},
        {".<file>.XXXXXXXX.nieuw (files): a replacement not yet in its target's place", "fs::RemoveLeftovers(ReplacementName)",
         InStartmap | InDataLocatie, [](const QString& map, const QString&, core::Opruiming*) { fs::RemoveLeftovers(map, fs::ReplacementName()); }},
        {".controle-XXXXXXXX (folders): members unpacked for an archive's check", "fs::RemoveLeftovers(CheckFolderName)",
         InStartmap | InDataLocatie, [](const QString& map, const QString&, core::Opruiming*) { fs::RemoveLeftovers(map, fs::CheckFolderName()); }},
        {"~<download>.XXXXXX.part (files) of the installer, its signature and the cloud backup, and those of the "
         "results files in Tmp; kvupd9.exe.oud; an installer whose signature does not verify",
         "online::OpruimenOnderbrokenDownloads", InStartmap,
         [](const QString& map, const QString&, core::Opruiming*) {
             // The update key from the start folder's settings file itself:
             // nothing else is open yet. It works in the current folder, which
             // at start is the start folder.
             const Edition editie = core::KiesEditie(core::LeesEditieMarkers(map));
             const TSettingsFile settings(QDir(map).filePath(QStringLiteral("Settings.cfg")), editie, EditionCodePage(editie));
             if (QDir(map).canonicalPath() == QDir::current().canonicalPath())
                 online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(&settings));
         }},
        {"~Pluvak9.XXXXXXXX.bck (files): the archive a backup window, the e-mail or the cloud backup packs; "
         ".vastgelegd-XXXXXXXX (files): the copy of a table a backup packs from",
         "backup::RuimAchtergelatenWerkOp", InStartmap, [](const QString& map, const QString&, core::Opruiming*) { backup::RuimAchtergelatenWerkOp(map); }},
        {"~Pluvak9.bck (a file, that one name): the archive an earlier build packed for its backup windows",
         "backup::RuimOudTijdelijkArchiefOp", InStartmap,
         [](const QString& map, const QString&, core::Opruiming*) { backup::RuimOudTijdelijkArchiefOp(map); }},
        {".<file>.XXXXXXXX.kopie (files): the copy an old-edition import reads", "fs::RemoveLeftovers(legacy::KopieNaam)",
         InStartmap, [](const QString& map, const QString&, core::Opruiming*) { fs::RemoveLeftovers(map, legacy::KopieNaam()); }},
        {".vuda-schrijfproef-XXXXXXXX (files): the write check of a data folder", "fs::RemoveLeftovers(core::SchrijfproefNaam)",
         InStartmap | InDataLocatie, [](const QString& map, const QString&, core::Opruiming*) { fs::RemoveLeftovers(map, core::SchrijfproefNaam()); }},
        // New kinds come here, each with its owner's function and folders:
        // a row {names, owner, folders, [](map, startmap, uit) { owner's function }}, and the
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

QString WachtMelding(const QString& werkmap, const QString& waarom, const QString& thuis, const QString& startmap) {
    const QString getoond = QDir::toNativeSeparators(thuis);
    // The settling's words name the work folder, and mostly the start
    // folder too; where they do not, the start folder is said after them.
    QString melding = waarom.trimmed();
    if (!melding.contains(QDir::toNativeSeparators(werkmap)))
        melding = QStringLiteral("Werk in map %1: %2").arg(QDir::toNativeSeparators(werkmap), melding);
    if (melding.contains(QStringLiteral("startmap ") + getoond)) return melding;
    if (!melding.endsWith(u'.')) melding += u'.';
    const bool eigen = QDir(thuis).canonicalPath() == QDir(startmap).canonicalPath() || thuis == startmap;
    return melding + u' ' +
           (eigen ? QStringLiteral("Het is begonnen vanuit deze startmap (%1).").arg(getoond)
                  : QStringLiteral("Het is begonnen vanuit startmap %1.").arg(getoond));
}

core::Opruiming OpruimenBijStart(const QString& startmap, const QString& dataLocatie) {
    core::Opruiming uit;
    for (const Soort& soort : Soorten()) {
        if (!soort.opruimen) continue;
        if (soort.mappen & InStartmap) soort.opruimen(startmap, startmap, &uit);
        if (soort.mappen & InTmp)
            for (const QString& tmp : fs::NamesLike(startmap, QStringLiteral("Tmp"), fs::Entries::All))
                if (QFileInfo(QDir(startmap).filePath(tmp)).isDir()) soort.opruimen(QDir(startmap).filePath(tmp), startmap, &uit);
        // A data location that is not there (a share not mounted) has nothing to clear.
        if ((soort.mappen & InDataLocatie) && !dataLocatie.isEmpty() && QFileInfo(dataLocatie).isDir())
            soort.opruimen(dataLocatie, startmap, &uit);
        // While work cut off waits the loft's folders may hold its files
        // half swapped: nothing else in them is touched until it is settled.
        if (!uit.wachtend.isEmpty()) break;
    }
    return uit;
}

core::Opruiming OpruimenBijStart(const QString& startmap) { return OpruimenBijStart(startmap, DataLocatie(startmap)); }

}  // namespace opstart
