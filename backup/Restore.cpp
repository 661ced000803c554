#include "backup/Restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "backup/Backup.h"
#include "backup/Keuring.h"
#include "backup/Terugzetplan.h"
#include "core/Schema.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/shell/Shell.h"
#include "platform/zip/Zip.h"

namespace backup {

namespace {

const QString kNietsTeruggezet = QStringLiteral("Er is niets teruggezet.");

QString Getoond(const QString& pad) { return QDir::toNativeSeparators(pad); }

TerugzetResultaat Geweigerd(const QString& waarom) {
    TerugzetResultaat r;
    r.melding = waarom + QStringLiteral("\r\r") + kNietsTeruggezet;
    return r;
}

// Puts everything written to the disk of the folder on that disk.
void SyncSchijf(const QString& map) {
    const int fd = ::open(QFile::encodeName(map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

// Moves a file into another folder: a rename on the same disk, else a copy
// that is on the disk before the original goes. Empty, or why not.
QString VerplaatsNaarMap(const QString& van, const QString& naar) {
    if (std::rename(QFile::encodeName(van).constData(), QFile::encodeName(naar).constData()) == 0) return {};
    if (errno != EXDEV) return fs::Cause(errno);
    if (QString waarom; !shell::CopyFile(van, naar, true, &waarom)) return waarom.isEmpty() ? fs::Cause(EIO) : waarom;
    QFile::remove(van);
    return {};
}

bool ZelfdeMap(const QString& a, const QString& b) {
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// Where a member goes: tables of the data location and its marker to the
// data location when it is elsewhere; the rest to the start folder. An
// existing file keeps its spelling.
QString DoelVan(const QString& naam, const QString& startmap, const QString& dataLocatie) {
    static const QStringList dataBestanden = core::TabelNamen(core::TabelPlaats::DataLocatie) << QStringLiteral("Pluvak9.cfg");
    const QString map = !dataLocatie.isEmpty() && dataBestanden.contains(naam, Qt::CaseInsensitive) ? dataLocatie : startmap;
    return db::TableFile::ResolvePath(map, naam);
}

const QString& GeenBestanden() {
    static const QString tekst = QStringLiteral("Geen bestanden gevonden om terug te zetten");
    return tekst;
}

// What the user is told when the archive itself cannot be read, checked or
// unpacked: one message for each cause, naming it.
QString ArchiefMelding(const QString& archief, zipfile::Fault fout, const QString& lid, const QString& methode,
                       const QString& waarom, const QString& detail) {
    const QString a = Getoond(archief);
    const QString kort = waarom.isEmpty() ? detail : waarom;
    switch (fout) {
        case zipfile::Fault::None:
        case zipfile::Fault::Missing: return GeenBestanden() + QStringLiteral("\r\r") + detail;
        case zipfile::Fault::NotZip:
            return QStringLiteral("Het archief %1 is geen zip-archief en dus geen beveiliging van Veldrinax.").arg(a);
        case zipfile::Fault::Truncated:
            return QStringLiteral("Het archief %1 is onvolledig: het einde ontbreekt. Het is afgebroken bij het maken, "
                                  "kopiëren of ophalen.")
                .arg(a);
        case zipfile::Fault::Damaged: return QStringLiteral("Het archief %1 is beschadigd: %2.").arg(a, kort);
        case zipfile::Fault::Encrypted:
            return QStringLiteral("Het archief %1 is met een wachtwoord versleuteld (%2). Veldrinax zet alleen archieven "
                                  "zonder wachtwoord terug.")
                .arg(a, lid);
        case zipfile::Fault::Unsupported:
            return QStringLiteral("Het archief %1 is ingepakt met de methode %2, die Veldrinax niet kan uitpakken (%3). "
                                  "Pak de bestanden opnieuw in als gewoon zip-archief (methode Deflate).")
                .arg(a, methode, lid);
        case zipfile::Fault::Bomb:
            return QStringLiteral("Het archief %1 is geweigerd: de groottes die het opgeeft kunnen niet kloppen (een "
                                  "zip-bom): %2.")
                .arg(a, kort);
        case zipfile::Fault::TooMany:
            return QStringLiteral("Het archief %1 is geweigerd: het bevat te veel bestanden (%2).").arg(a, kort);
        case zipfile::Fault::NoSpace:
            return QStringLiteral("Er is te weinig vrije schijfruimte om het archief %1 terug te zetten (%2).").arg(a, kort);
        case zipfile::Fault::Unsafe: return QStringLiteral("Het archief %1 is geweigerd:").arg(a) + QStringLiteral("\r") + detail;
        case zipfile::Fault::Write:
            return QStringLiteral("Het archief %1 kon niet worden uitgepakt:").arg(a) + QStringLiteral("\r") + detail;
        case zipfile::Fault::Refused: return detail;  // the restore's own words, from its judge of the tables
    }
    return detail;
}

QString ArchiefMelding(const QString& archief, const zipfile::Result& r) {
    return ArchiefMelding(archief, r.fault, r.member, r.method, r.why, r.error);
}

// The members of an archive judged by name: the names a restore takes, or
// why it refuses the archive (weigering), or what it says when there is
// nothing to take (melding).
struct Leden {
    QStringList namen;
    QString weigering;
    QString melding;
};

// The folder every member lies in, when the loft's files were packed with
// the folder that holds them (zip -r a.zip Hok): "" when not.
QString EnkeleMap(const std::vector<zipfile::Member>& leden) {
    if (leden.empty()) return {};
    const QString map = leden.front().name.section(u'/', 0, 0);
    if (map.isEmpty() || map == u"." || map == u"..") return {};
    bool eigen = false;
    for (const zipfile::Member& m : leden) {
        if (m.isLink || !m.name.startsWith(map + u'/')) return {};
        const QString rest = m.name.mid(map.size() + 1);
        eigen = eigen || (!m.isFolder && SoortVan(rest) != Soort::Vreemd && SoortVan(rest) != Soort::Oud);
    }
    return eigen ? map : QString();
}

Leden LedenVan(const QString& archief) {
    Leden l;
    const zipfile::Listing lijst = zipfile::List(archief);
    if (!lijst.ok) {
        if (lijst.fault == zipfile::Fault::Missing)
            l.melding = ArchiefMelding(archief, lijst.fault, {}, {}, lijst.why, lijst.error);
        else
            l.weigering = ArchiefMelding(archief, lijst.fault, {}, {}, lijst.why, lijst.error);
        return l;
    }
    QStringList vreemd, oud;
    for (const zipfile::Member& m : lijst.members) {
        const Soort soort = m.isLink || m.isFolder ? Soort::Vreemd : SoortVan(m.name);
        if (soort == Soort::Vreemd)
            vreemd << m.name;
        else if (soort == Soort::Oud)
            oud << m.name;
        else
            l.namen << m.name;
    }
    if (const QString map = EnkeleMap(lijst.members); !map.isEmpty()) {
        l.weigering = QStringLiteral("Het archief %1 is geweigerd: de bestanden staan in het archief in de map %2. Pak de "
                                     "bestanden zelf in, zonder de map waarin ze staan.")
                          .arg(Getoond(archief), map);
    } else if (!vreemd.isEmpty()) {
        QStringList getoond = vreemd.mid(0, 10);
        if (vreemd.size() > 10) getoond << QStringLiteral("...");
        l.weigering = QStringLiteral("Het archief %1 is geweigerd: het bevat bestanden die niet bij een beveiliging horen:")
                          .arg(Getoond(archief)) +
                      QStringLiteral("\r") + getoond.join(u'\r');
    } else if (!oud.isEmpty()) {
        l.weigering = OudeVersie();
    } else if (l.namen.isEmpty()) {
        l.melding = GeenBestanden();
    } else {
        // One look-up per member: an archive may hold very many.
        QSet<QString> gezien;
        gezien.reserve(l.namen.size());
        for (const QString& naam : l.namen) {
            const QString sleutel = naam.toCaseFolded();
            if (gezien.contains(sleutel)) {
                l.weigering = QStringLiteral("Het archief %1 is geweigerd: %2 staat er twee keer in.").arg(Getoond(archief), naam);
                break;
            }
            gezien.insert(sleutel);
        }
    }
    if (!l.weigering.isEmpty() || !l.melding.isEmpty()) l.namen.clear();
    return l;
}

QString KeurArchiefZelf(const QString& archief) {
    const Leden leden = LedenVan(archief);
    if (!leden.weigering.isEmpty()) return leden.weigering;
    if (!leden.melding.isEmpty()) return leden.melding;
    // Every member read back once; the tables land beside the archive for
    // their checks.
    const fs::WorkFolder uit(QFileInfo(archief).absolutePath(), fs::CheckFolderName());
    if (!uit.IsValid()) return QStringLiteral("Archief %1 kon niet worden gecontroleerd: %2").arg(Getoond(archief), uit.Error());
    QStringList tabellen;
    for (const QString& naam : leden.namen)
        if (SoortVan(naam) == Soort::Tabel) tabellen << naam;
    Koppen koppen;  // each table's first bytes judged once, as they come out
    const zipfile::Result gelezen = zipfile::Verify(archief, tabellen.join(u'|'), uit.Path(), TabelKeurder(archief, &koppen),
                                                    zipfile::kRestoreFreeSpaceMargin);
    // Room is asked of the archive's own folder, not of the hidden folder of the copies.
    if (!gelezen.ok) return ArchiefMelding(archief, gelezen).replace(Getoond(uit.Path()), Getoond(QFileInfo(archief).absolutePath()));
    return KeurTabellen(uit.Path(), leden.namen, &koppen).Melding(archief);
}

}  // namespace

QString KeurArchief(const QString& archief, const QString& naam) {
    QString oordeel = KeurArchiefZelf(archief);
    if (!naam.isEmpty()) oordeel.replace(Getoond(archief), Getoond(naam));
    return oordeel;
}

void SetWisselHaak(void (*haak)(int)) { fs::testing::SetSwapObserver(haak); }

QString VoorTerugzettenNaam(const QDateTime& moment) {
    return QStringLiteral("VoorTerugzetten") + moment.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".bck");
}

bool HerstelOnderbrokenTerugzetten(const QString& startmap, QStringList* meldingen) {
    const fs::SwapSettling s = fs::SettleSwaps(startmap, {&terugzet::Soort()});
    if (meldingen) *meldingen << s.notices;
    RuimAchtergelatenWerkOp(startmap);
    return s.finished > 0;
}

namespace {

// What a zip archive adds to each member's bytes at most: the member's local
// header, data descriptor and directory entry with its name twice and their
// 64-bit extras.
constexpr qint64 kKopPerLid = 256;

QString BewaardIn(const QString& voorArchief) {
    return voorArchief.isEmpty() ? QString()
                                 : QStringLiteral("\r\r") + QStringLiteral("De vorige gegevens zijn bewaard in %1").arg(Getoond(voorArchief));
}

// Room the restore needs beside the members it unpacks, on the start
// folder's disk: the archive of the files now in use, which it writes first
// (at most their bytes and each member's headers), and what stays free after.
struct Ruimte {
    QByteArray waarom;
    zipfile::FreeSpaceMargin marge;
};

Ruimte RuimteVoorTerugzetten(const QString& startmap, const QString& dataLocatie) {
    qint64 huidig = 0;
    for (const BackupBestand& b : BackupBestanden(QString(), startmap, dataLocatie, true))
        huidig += QFileInfo(b.pad).size() + kKopPerLid;
    Ruimte r;
    r.waarom = QStringLiteral("voor het archief van de huidige bestanden dat het terugzetten eerst maakt (%1 bytes), en om "
                              "daarna %2 bytes vrij te houden")
                   .arg(huidig)
                   .arg(zipfile::kRestoreFreeSpaceMargin.bytes)
                   .toUtf8();
    r.marge = {zipfile::kRestoreFreeSpaceMargin.bytes + huidig, r.waarom.constData()};
    return r;
}

}  // namespace

TerugzetResultaat Terugzetten(const QString& archiefNaam, const QString& startmapNaam, const QString& dataLocatieNaam,
                              const QDateTime& moment) {
    const QString startmap = QDir(startmapNaam).absolutePath();
    QString dataLocatie = dataLocatieNaam.isEmpty() ? QString() : QDir(dataLocatieNaam).absolutePath();
    if (!dataLocatie.isEmpty() && ZelfdeMap(dataLocatie, startmap)) dataLocatie.clear();
    const QString archief = QDir(startmap).absoluteFilePath(archiefNaam);

    // What a restore cut off here left is settled first; a plan that has to
    // wait (a folder it names is not there, or another job holds one) waits
    // on, and this restore with it.
    if (const fs::SwapSettling eerder = fs::SettleSwaps(startmap, {&terugzet::Soort()}); !eerder.notices.isEmpty())
        return Geweigerd(eerder.notices.join(QStringLiteral("\r\r")));
    RuimAchtergelatenWerkOp(startmap);
    // The swap's work folders are this restore's while it runs, and go
    // however it ends (unless a file could not be put back: then they stay
    // with the plan for the next start). Another job's unfinished work in a
    // folder this restore writes refuses it.
    bool bezet = false;
    fs::SwapJob wissel(terugzet::Soort(), startmap, &bezet);
    const auto neem = [&](const QString& map) {
        const QString waarom = wissel.Take(map, &bezet);
        return bezet ? QStringLiteral("Er wordt al een beveiliging teruggezet.") : waarom;
    };
    if (!wissel.Error().isEmpty()) return Geweigerd(bezet ? QStringLiteral("Er wordt al een beveiliging teruggezet.") : wissel.Error());
    if (!dataLocatie.isEmpty())
        if (const QString waarom = neem(dataLocatie); !waarom.isEmpty()) return Geweigerd(waarom);

    // 1. What the archive holds, judged by name before anything is unpacked.
    const Leden leden = LedenVan(archief);
    if (!leden.weigering.isEmpty()) return Geweigerd(leden.weigering);
    if (!leden.melding.isEmpty()) {
        TerugzetResultaat r;
        r.melding = leden.melding;
        return r;
    }
    const QStringList& namen = leden.namen;

    // 2. Every target must be free: a table this program still has open
    //    would go on writing to the old file.
    QList<QString> doelen;
    for (const QString& naam : namen) {
        const QString doel = DoelVan(naam, startmap, dataLocatie);
        if (db::TableFile::IsOpen(doel))
            return Geweigerd(QStringLiteral("Tabel %1 is nog in gebruik.").arg(Getoond(doel)));
        doelen << doel;
    }

    // 3. Unpacked into the hidden work folder of the start folder, where
    //    the room for it, the archive of the files now in use and what stays
    //    free must be.
    const QString nieuw = wissel.Staged(startmap);
    TerugzetResultaat r;
    auto weiger = [&](const QString& waarom) {
        if (!r.voorArchief.isEmpty()) QFile::remove(r.voorArchief);
        return Geweigerd(waarom);
    };
    // A photo or settings file the same as the one in place stays where it
    // is (nothing to replace); tables are always unpacked for their checks.
    QHash<QString, qsizetype> plek;  // an archive may hold very many members
    plek.reserve(namen.size());
    for (qsizetype i = 0; i < namen.size(); ++i) plek.insert(namen[i], i);
    const auto inGebruik = [&](const QString& naam) {
        const auto i = plek.constFind(naam);
        return i == plek.cend() || SoortVan(naam) == Soort::Tabel ? QString() : doelen[*i];
    };
    const Ruimte ruimte = RuimteVoorTerugzetten(startmap, dataLocatie);
    const zipfile::Result uitgepakt =
        zipfile::ExtractIntoWorkFolder(archief, QStringLiteral("*"), nieuw, inGebruik, TabelKeurder(archief), ruimte.marge);
    // The user knows the start folder, not the work folder in it.
    if (!uitgepakt.ok) return weiger(ArchiefMelding(archief, uitgepakt).replace(Getoond(nieuw), Getoond(startmap)));

    // 4. and 5. While every table is checked (one of ours, whole, with every
    //    column), the files now in use are kept in an archive of their own,
    //    and the unpacked files go to the disk (they must be on it before the
    //    plan is written, step 6).
    std::optional<ArchiefResultaat> bewaard;
    {
        // Both threads are waited for however this block is left.
        std::jthread opSchijf([&nieuw] { SyncSchijf(nieuw); });
        std::jthread bewaarder;
        if (!BackupBestanden(QString(), startmap, dataLocatie, true).empty()) {
            r.voorArchief = QDir(startmap).absoluteFilePath(VoorTerugzettenNaam(moment));
            // The quick level of deflate: this copy is for going back, and
            // the restore waits for it.
            bewaarder = std::jthread([&] { bewaard = SchrijfBackupArchief(r.voorArchief, startmap, dataLocatie, true, false, 1,
                                                                         LosseKoppeling::Overslaan); });
        }
        const QString afgekeurd = KeurTabellen(nieuw, namen).Melding(archief);
        if (bewaarder.joinable()) bewaarder.join();
        opSchijf.join();
        if (bewaard && !bewaard->ok) r.voorArchief.clear();  // nothing of it is left
        if (!afgekeurd.isEmpty()) return weiger(afgekeurd);
    }
    if (bewaard && !bewaard->ok)
        return weiger(QStringLiteral("De huidige gegevens konden niet worden bewaard:") + QStringLiteral("\r") + bewaard->fout);

    // 6. Each new file waits in the work folder of the folder its target
    //    lies in (through links: the file a link leads to is replaced, on
    //    its own disk), under the target's own name.
    std::vector<fs::SwapJob::Step> stappen;
    QStringList andereSchijven;
    const QSet<QString> zelfde(uitgepakt.same.begin(), uitgepakt.same.end());
    for (int i = 0; i < namen.size(); ++i) {
        if (zelfde.contains(namen[i])) continue;
        const auto nietKlaar = [&](const QString& pad, const QString& waarom) {
            return weiger(QStringLiteral("Bestand %1 kon niet worden klaargezet: %2.").arg(Getoond(pad), waarom));
        };
        QString waarom;
        const QString doel = fs::FinalTarget(doelen[i], &waarom);
        if (doel.isEmpty()) return nietKlaar(doelen[i], waarom);
        const QString map = QFileInfo(doel).absolutePath();
        const QString deel = u'/' + QFileInfo(doel).fileName();
        const QString uit = QDir(nieuw).filePath(namen[i]);
        // A full disk is said once, of the loft's folder and the room the
        // new files still to go there need; the hidden work file in it is no
        // concern of the user's.
        const auto nietKlaarIn = [&](const QString& pad, const QString& oorzaak) {
            if (!oorzaak.endsWith(fs::Cause(ENOSPC))) return nietKlaar(pad, oorzaak);
            qint64 nodig = QFileInfo(uit).size();
            for (int j = i + 1; j < namen.size(); ++j)
                if (!zelfde.contains(namen[j]) && QFileInfo(fs::FinalTarget(doelen[j])).absolutePath() == map)
                    nodig += QFileInfo(QDir(nieuw).filePath(namen[j])).size();
            return weiger(QStringLiteral("Er is te weinig vrije schijfruimte in %1 om terug te zetten: daar is nog %2 bytes "
                                         "nodig.")
                              .arg(Getoond(map))
                              .arg(nodig));
        };
        if (!ZelfdeMap(map, startmap)) {
            if (const QString w = neem(map); !w.isEmpty()) return weiger(w);
            const QString elders = wissel.Staged(map, deel);
            if (const QString w = VerplaatsNaarMap(uit, elders); !w.isEmpty()) return nietKlaarIn(elders, w);
            if (!andereSchijven.contains(wissel.WorkFolder(map))) andereSchijven << wissel.WorkFolder(map);
        } else if (deel.mid(1) != namen[i]) {
            if (const QString w = VerplaatsNaarMap(uit, nieuw + deel); !w.isEmpty()) return nietKlaarIn(doel, w);
        }
        stappen.push_back({ZelfdeMap(map, startmap) ? startmap : map, deel});
    }
    // What waits elsewhere on the disk as well.
    for (const QString& map : andereSchijven) SyncSchijf(map);

    // 7. The swap: the plan first, then each file in its place. A cut-off
    //    restore is finished or undone at the next start; a step that fails
    //    puts back what was replaced.
    const fs::SwapJob::Outcome gewisseld = wissel.Run(stappen);
    if (!gewisseld.ok) {
        const QString fout = gewisseld.failed.isEmpty()
                                 ? QStringLiteral("Het terugzetten kon niet worden voorbereid: %1").arg(gewisseld.why)
                                 : QStringLiteral("Bestand %1 kon niet worden vervangen: %2.").arg(Getoond(gewisseld.failed), gewisseld.why);
        if (gewisseld.kept.isEmpty()) return weiger(fout);
        // What could not go back is kept with the plan, named; the archive
        // of the files that were in use stays too.
        TerugzetResultaat mislukt;
        mislukt.voorArchief = r.voorArchief;
        mislukt.melding = fout + QStringLiteral("\r\r") +
                          QStringLiteral("Deze bestanden konden niet worden teruggezet zoals ze waren; wat ze waren is "
                                         "bewaard zoals hieronder staat, tot een volgende start het terugzet:") +
                          QStringLiteral("\r") + gewisseld.kept.join(u'\r') + BewaardIn(r.voorArchief);
        return mislukt;
    }
    DeleteOldVoorTerugzetten(startmap);

    r.ok = true;
    r.aantal = int(namen.size());
    r.melding = QString::number(r.aantal) + QStringLiteral("  ") + QStringLiteral("bestanden teruggezet");
    r.melding += BewaardIn(r.voorArchief);
    return r;
}

}  // namespace backup
