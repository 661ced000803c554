#include "app/opstart/StartOpruimen.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/Terugzetplan.h"
#include "core/Schrijfproef.h"
#include "legacy/WinImport.h"
#include "core/EditieMarkers.h"
#include "core/LocalCfg.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "online/SyncOnline.h"
#include "platform/db/TableFile.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Reach.h"
#include "platform/fs/SetAside.h"
#include "platform/fs/Swap.h"
#include "platform/fs/SwapKinds.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/zip/Staging.h"

namespace opstart {

namespace {

// The program's swaps of many files: a restore's and an unpacking's (each
// on the list of work names from the program's load, by its owner).
const std::vector<const fs::SwapKind*>& Wissels() {
    static const std::vector<const fs::SwapKind*> soorten = {&backup::terugzet::Soort(), &zipfile::StagingKind()};
    return soorten;
}

}  // namespace

namespace {

// Whether the loft's data location is there: one whose disk does not
// answer within a few seconds (a share whose server is gone) is away.
bool DaarIs(const QString& dataLocatie) {
    return !dataLocatie.isEmpty() && fs::ReachOf(dataLocatie) == fs::Reach::There;
}

// Whether the loft uses one of the folders: its start folder, or its data
// location while that is there (one that is not is not opened either).
bool GebruiktEenVan(const QStringList& mappen, const Loft& loft) {
    QStringList eigen = {loft.startmap};
    if (DaarIs(loft.dataLocatie)) eigen << loft.dataLocatie;
    for (const QString& map : mappen)
        for (const QString& e : eigen)
            if (fs::SameFolder(map, e)) return true;
    return false;
}

// The swaps of many files cut off in one folder: settled, and what waits
// said with the folder it lies in and the start folder that began it, with
// its files, and the way to give it up where there is one. A job given up
// earlier that waits only for a folder this loft does not use keeps nothing
// closed.
// Folders in words, each as fs::Shown shows a path.
QString GetoondeMappen(const QStringList& mappen) {
    QStringList getoond;
    for (const QString& m : mappen) getoond << fs::Shown(m);
    return getoond.join(QStringLiteral(", "));
}

void SettleIn(const QString& map, const Loft& loft, core::Opruiming* uit) {
    const fs::SwapSettling s = fs::SettleSwaps(map, Wissels(), loft.startmap);
    uit->teruggezet << s.putBack;
    // Which way a job cut off went is said both ways: finished as put back.
    for (const fs::SwapSettling::CarriedOut& c : s.carriedOut)
        uit->teruggezet << (backup::terugzet::Soort().Recognises(QFileInfo(c.work).fileName())
                                ? QStringLiteral("Het afgebroken terugzetten is afgemaakt: de bestanden in %1 zijn die van "
                                                 "de backup die werd teruggezet.")
                                : QStringLiteral("Het afgebroken uitpakken is afgemaakt: de bestanden in %1 zijn uitgepakt."))
                               .arg(GetoondeMappen(c.folders));
    uit->meldingen << s.notices;
    for (const fs::SwapSettling::Waiting& w : s.waiting) {
        if (w.givenUp && !GebruiktEenVan(w.folders, loft)) continue;
        core::WachtendWerk werk;
        werk.wat = WachtMelding(w.folder, w.why, w.home, loft.startmap);
        werk.bestanden = w.files;
        werk.mappen = w.folders;
        werk.thuis = w.home;
        if (w.canGiveUp)
            werk.opgeven = [werkmap = w.folder, startmap = loft.startmap](QStringList* gezegd) {
                const fs::SwapGivingUp g = fs::GiveUpSwap(werkmap, Wissels(), startmap, BewaarInArchief());
                *gezegd << (g.ok ? g.said : QStringList{g.why});
                return g.ok;
            };
        uit->wachtend.push_back(std::move(werk));
    }
}

}  // namespace

fs::KeptPacker BewaarInArchief() {
    fs::KeptPacker p;
    // A folder of its own, so that no archive of the user's is written over
    // and the restore window, pointed at it, finds its backup name.
    p.folder = [moment = QDateTime::currentDateTime()](int n) { return backup::NietTeruggezetMapNaam(moment, n); };
    p.pack = [](const std::vector<fs::KeptFile>& bestanden, const fs::KeptFolder& map, QString* archief,
                QStringList* gezegd) -> QString {
        // What the restore takes goes in a backup of the program, named as
        // a backup names its files; the rest (a file in a folder of the
        // loft, one whose place is not known, a second of the same name) in
        // an ordinary zip archive beside it. Each member notes the folder it
        // came from, and whether the file left in its place was changed.
        std::vector<backup::OpenBestand> backupLeden, overigeLeden;
        QStringList inBackup, overig, veranderd;
        QSet<QString> namen, overigeNamen;
        bool onbekend = false, bekend = false;  // in the ordinary archive: a file whose place is (not) known
        for (const fs::KeptFile& b : bestanden) {
            const QString plaats = QDir(b.folder).filePath(b.place);
            // What stays in its place, by its content: the restore of the
            // archive tells by it whether that file was changed or replaced
            // since.
            const QString opmerking = backup::HerkomstOpmerking(
                {b.folder, b.changed, b.place.isEmpty() ? QByteArray() : fs::ContentDigest::OfFile(plaats)});
            // Said with the control characters a folder's name may hold by their codes.
            const QString uitMap = fs::Shown(b.folder);
            if (b.changed && !b.place.isEmpty()) veranderd << fs::Shown(plaats);
            const backup::Soort soort = backup::SoortVan(b.place);
            if (!b.place.isEmpty() && soort != backup::Soort::Vreemd && soort != backup::Soort::Oud &&
                !namen.contains(b.place.toCaseFolded())) {
                namen.insert(b.place.toCaseFolded());
                backupLeden.push_back({b.place, b.fd, b.kept, opmerking});
                inBackup << QStringLiteral("%1 (uit map %2)").arg(b.place, uitMap);
                continue;
            }
            const QString eerste = b.place.isEmpty() ? QStringLiteral("Onbekend/") + QFileInfo(b.kept).fileName() : b.place;
            QString naam = eerste;
            // A second of a name goes below a folder of its number.
            for (int i = 2; overigeNamen.contains(naam.toCaseFolded()) || namen.contains(naam.toCaseFolded()); ++i)
                naam = QStringLiteral("%1/%2").arg(i).arg(eerste);
            overigeNamen.insert(naam.toCaseFolded());
            overigeLeden.push_back({naam, b.fd, b.kept, opmerking});
            onbekend = onbekend || b.place.isEmpty();
            bekend = bekend || !b.place.isEmpty();
            overig << (b.place.isEmpty()
                           ? QStringLiteral("%1: een bestand dat het werk in map %2 verving; welk bestand het was, is niet "
                                            "meer na te gaan (het was bewaard als %3)")
                                 .arg(naam, uitMap, fs::Shown(b.kept))
                           : QStringLiteral("%1: was %2").arg(naam, fs::Shown(plaats)));
        }
        const auto schrijf = [&map](const QString& naam, const std::vector<backup::OpenBestand>& leden, QString* pad) {
            return map.Write(naam,
                             [&](int fd) {
                                 const backup::ArchiefResultaat r =
                                     backup::SchrijfArchiefNaar(fd, QDir(map.Shown()).filePath(naam), leden);
                                 return r.ok ? QString() : r.fout;
                             },
                             pad);
        };
        if (!backupLeden.empty()) {
            if (const QString waarom = schrijf(QStringLiteral("Pluvak9.bck"), backupLeden, archief); !waarom.isEmpty())
                return waarom;
            // Said by both programs of the loft: the one whose menu puts
            // them back is named.
            *gezegd << (inBackup.size() == 1
                            ? QStringLiteral("Het bestand dat niet kon worden teruggezet zoals het was, is bewaard in "
                                             "beveiliging %1: %2. Veldrinax zet het terug in de map waar het stond, zolang "
                                             "dat de startmap of de Locatie database is, met \"Beveiliging terugzetten\" uit "
                                             "map %3.")
                            : QStringLiteral("De bestanden die niet konden worden teruggezet zoals ze waren, zijn bewaard in "
                                             "beveiliging %1: %2. Veldrinax zet elk bestand terug in de map waar het stond, "
                                             "zolang dat de startmap of de Locatie database is, met \"Beveiliging terugzetten\" "
                                             "uit map %3."))
                           .arg(fs::Shown(*archief), inBackup.join(QStringLiteral(", ")),
                                fs::Shown(map.Shown()));
        }
        if (!overigeLeden.empty()) {
            QString pad;
            if (const QString waarom = schrijf(QStringLiteral("Overige bestanden.zip"), overigeLeden, &pad); !waarom.isEmpty())
                return waarom;
            if (archief->isEmpty()) *archief = pad;
            *gezegd << QStringLiteral("Bewaard in %1, een gewoon zip-archief dat het programma niet terugzet:")
                           .arg(fs::Shown(pad))
                    << overig;
            if (bekend)
                *gezegd << QStringLiteral("Open het met een zip-programma, pak het bestand uit dat u nodig hebt en zet het "
                                          "terug op de plaats die erachter staat.");
            if (onbekend)
                *gezegd << QStringLiteral("Van een bestand in de map Onbekend van het archief weet het programma niet welk "
                                          "bestand het was: pak het uit in een lege map en bekijk wat het is, voordat u er "
                                          "een ander bestand mee vervangt.");
        }
        if (!veranderd.isEmpty())
            *gezegd << (veranderd.size() == 1
                            ? QStringLiteral("Na het afbreken is in dit bestand opgeslagen, door een ander werkstation of "
                                             "programma; het is gelaten zoals het is: %1. Wie het bewaarde bestand ervan "
                                             "terugzet, verliest wat daarin na het afbreken is opgeslagen.")
                            : QStringLiteral("Na het afbreken is in deze bestanden opgeslagen, door een ander werkstation of "
                                             "programma; ze zijn gelaten zoals ze zijn: %1. Wie de bewaarde bestanden ervan "
                                             "terugzet, verliest wat daarin na het afbreken is opgeslagen."))
                           .arg(veranderd.join(QStringLiteral(", ")));
        return {};
    };
    return p;
}

const std::vector<Soort>& Soorten() {
    static const std::vector<Soort> soorten = {
        // First: a swap of many files cut off (a restore's, an unpacking's)
        // is finished or put back, so that the files it puts in place are
        // the ones the rest of the start sees. Before anything reads a table,
        // as it may put table files back. A plan it leaves is named.
        {"a restore's work folders and plan, .unzip-XXXXXXXX (an unpacking's): a swap of many files",
         "fs::SettleSwaps", InStartmap | InDataLocatie | InTmp,
         {backup::terugzet::Soort().FolderName(), zipfile::StagingKind().FolderName()},
         [](const QString& map, const Loft& loft, core::Opruiming* uit) { SettleIn(map, loft, uit); }},
        {"<table>.tmp-create (with its journal): a table Create did not finish; super-journals no journal names; "
         "SQLite's other files beside a table (-journal, -wal, -shm), which SQLite itself plays into it or clears",
         "db::TableFile::RemoveLeftovers", InStartmap | InDataLocatie,
         {db::TableFile::CreateWorkName().Pattern(), QStringLiteral("%1.tmp-create"), QStringLiteral("%1-journal"),
          QStringLiteral("%1-wal"), QStringLiteral("%1-shm"), QStringLiteral("%1-mjXXXXXXXXX")},
         [](const QString& map, const Loft&, core::Opruiming*) {
             // "<table>.tmp-create" of earlier builds only for a table of the catalogue.
             QStringList tabellen;
             for (const core::TabelInfo& t : core::Catalogus()) tabellen << t.def.fileName;
             db::TableFile::RemoveLeftovers(map, tabellen);
         }},
        {".<file>.XXXXXXXX.nieuw (files): a replacement not yet in its target's place", "fs::RemoveLeftovers(ReplacementName)",
         InStartmap | InDataLocatie, {fs::ReplacementName().Pattern()},
         [](const QString& map, const Loft&, core::Opruiming*) { fs::RemoveLeftovers(map, fs::ReplacementName()); }},
        {".controle-XXXXXXXX (folders, marked inside or holding only tables): members unpacked for an archive's check",
         "fs::RemoveLeftovers(CheckFolderName)", InStartmap | InDataLocatie,
         {fs::CheckFolderName().Pattern(), QString::fromLatin1(fs::kWorkMark)},
         [](const QString& map, const Loft&, core::Opruiming*) { fs::RemoveLeftovers(map, fs::CheckFolderName()); }},
        {".weg-XXXXXXXX (folders, marked inside or holding only a work folder's folders): what a settled swap left, "
         "set aside by a start cut off before it removed it",
         "fs::RemoveLeftovers(SetAsideName)", InStartmap | InDataLocatie,
         {fs::SetAsideName().Pattern(), QString::fromLatin1(fs::kWorkMark)},
         [](const QString& map, const Loft&, core::Opruiming*) { fs::RemoveLeftovers(map, fs::SetAsideName()); }},
        {"~<download>.XXXXXX.part (files) of the installer, its signature and the cloud backup, and those of the "
         "results files in Tmp, with ~<download>.part, the one name of earlier versions; kvupd9.exe.oud; an installer "
         "whose signature does not verify",
         "online::OpruimenOnderbrokenDownloads", InStartmap,
         {fs::DownloadName().Pattern(), QStringLiteral("~%1.part"), QStringLiteral("kvupd9.exe.oud"),
          QStringLiteral("kvupd9.exe.sig.oud")},
         [](const QString& map, const Loft&, core::Opruiming*) {
             // The update key from the start folder's settings file itself:
             // nothing else is open yet. It works in the current folder, which
             // at start is the start folder.
             const Edition editie = core::KiesEditie(core::LeesEditieMarkers(map));
             const TSettingsFile settings(QDir(map).filePath(QStringLiteral("Settings.cfg")), editie, EditionCodePage(editie));
             if (QDir(map).canonicalPath() == QDir::current().canonicalPath())
                 online::OpruimenOnderbrokenDownloads(online::UpdateSleutel(&settings));
         }},
        {"~Pluvak9.XXXXXXXX.bck (files): the archive a backup window, the e-mail or the cloud backup packs; "
         ".vastgelegd-XXXXXXXX (files): the copy of a table a backup packs from; .elders-XXXXXXXX (files): the note "
         "of a backup writing into another folder, whose leftovers there go with it",
         "backup::RuimAchtergelatenWerkOp", InStartmap,
         {backup::TijdelijkArchiefNaam().Pattern(), backup::TabelKopieNaam().Pattern(), backup::WerkEldersNaam().Pattern()},
         [](const QString& map, const Loft&, core::Opruiming*) { backup::RuimAchtergelatenWerkOp(map); }},
        {"~Pluvak9.bck (a file, that one name): the archive an earlier build packed for its backup windows",
         "backup::RuimOudTijdelijkArchiefOp", InStartmap, {QStringLiteral("~Pluvak9.bck")},
         [](const QString& map, const Loft&, core::Opruiming*) { backup::RuimOudTijdelijkArchiefOp(map); }},
        {".<file>.XXXXXXXX.kopie (files): the copy an old-edition import reads", "fs::RemoveLeftovers(legacy::KopieNaam)",
         InStartmap, {legacy::KopieNaam().Pattern()},
         [](const QString& map, const Loft&, core::Opruiming*) { fs::RemoveLeftovers(map, legacy::KopieNaam()); }},
        {".vuda-schrijfproef-XXXXXXXX (files): the write check of a data folder", "fs::RemoveLeftovers(core::SchrijfproefNaam)",
         InStartmap | InDataLocatie, {core::SchrijfproefNaam().Pattern()},
         [](const QString& map, const Loft&, core::Opruiming*) { fs::RemoveLeftovers(map, core::SchrijfproefNaam()); }},
        // New kinds come here, each with its owner's function and folders:
        // a row {names, owner, folders, the kinds it clears, [](map, startmap, uit) { owner's function }},
        // the owner's library in this library's DEPS, and the kind made known
        // by its owner (fs::KnownWorkName). A row without a function names a
        // kind whose own job clears it.
        {".<pdf>.XXXXXX.part (files): a PDF print not yet whole", "print::PrinterCanvas::BeginDoc, at the next print to that file",
         0, {fs::PrintName().Pattern()}, {}},
        {"Niet teruggezet <yyMMdd_HHmmss>/ (folders): what a restore given up could not put back, which the restore "
         "window offers; they stay until the user removes them",
         "backup::NietTeruggezetMappen", 0, {QStringLiteral("Niet teruggezet XXXXXX_XXXXXX/")}, {}},
    };
    return soorten;
}

QString DataLocatie(const QString& startmap) {
    const Edition editie = core::KiesEditie(core::LeesEditieMarkers(startmap));
    core::LocalCfg cfg;
    core::LoadLocalCfg(QDir(startmap).filePath(QStringLiteral("Local.cfg")), EditionCodePage(editie), cfg);
    const QString locatie = core::DataLocatieVan(cfg, QDir(startmap).absolutePath());
    if (locatie.isEmpty() || !DaarIs(locatie)) return locatie;
    return QDir(locatie).canonicalPath() == QDir(startmap).canonicalPath() ? QString() : locatie;
}

QString WachtMelding(const QString& werkmap, const QString& waarom, const QString& thuis, const QString& startmap) {
    const QString getoond = fs::Shown(thuis);
    // The settling's words name the work folder, and mostly the start
    // folder too; where they do not, the start folder is said after them.
    QString melding = waarom.trimmed();
    if (!melding.contains(fs::Shown(werkmap))) melding = QStringLiteral("Werk in map %1: %2").arg(fs::Shown(werkmap), melding);
    if (melding.contains(QStringLiteral("startmap ") + getoond)) return melding;
    if (!melding.endsWith(u'.')) melding += u'.';
    const bool eigen = fs::SameFolder(thuis, startmap);
    return melding + u' ' +
           (eigen ? QStringLiteral("Het is begonnen vanuit deze startmap (%1).").arg(getoond)
                  : QStringLiteral("Het is begonnen vanuit startmap %1.").arg(getoond));
}

namespace {

// Clears the kinds the filter takes in every folder they lie in.
core::Opruiming Opruimen(const Loft& loft, const std::function<bool(const Soort&)>& welke) {
    core::Opruiming uit;
    const QString& startmap = loft.startmap;
    for (const Soort& soort : Soorten()) {
        if (!soort.opruimen || !welke(soort)) continue;
        if (soort.mappen & InStartmap) soort.opruimen(startmap, loft, &uit);
        if (soort.mappen & InTmp)
            for (const QString& tmp : fs::NamesLike(startmap, QStringLiteral("Tmp"), fs::Entries::All))
                if (QFileInfo(QDir(startmap).filePath(tmp)).isDir()) soort.opruimen(QDir(startmap).filePath(tmp), loft, &uit);
        // A data location that is not there (a share not mounted) has
        // nothing to clear; it is not opened either.
        if ((soort.mappen & InDataLocatie) && DaarIs(loft.dataLocatie))
            soort.opruimen(loft.dataLocatie, loft, &uit);
        // While work cut off waits the loft's folders may hold its files
        // half swapped: nothing else in them is touched until it is settled.
        if (!uit.wachtend.empty()) break;
    }
    return uit;
}

}  // namespace

core::Opruiming OpruimenBijStart(const QString& startmap, const QString& dataLocatie, Weg weg) {
    std::optional<fs::SetAsideWhileSettling> opzij;
    if (weg == Weg::NaTekenen) opzij.emplace(QStringList{startmap, DaarIs(dataLocatie) ? dataLocatie : QString()});
    return Opruimen({startmap, dataLocatie}, [](const Soort&) { return true; });
}

void RuimWeggezetOp() { fs::RemoveSetAside(); }

core::Opruiming AfmakenVoorOpenen(const QString& startmap, const QString& dataLocatie) {
    return Opruimen({startmap, dataLocatie}, [](const Soort& soort) { return &soort == &Soorten().front(); });
}

core::Opruiming OpruimenBijStart(const QString& startmap, Weg weg) {
    return OpruimenBijStart(startmap, DataLocatie(startmap), weg);
}

}  // namespace opstart
