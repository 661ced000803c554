#include "backup/Restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <sys/stat.h>

#include "backup/Backup.h"
#include "backup/Keuring.h"
#include "backup/Terugzetplan.h"
#include "core/Schema.h"
#include "platform/db/Errors.h"
#include "platform/db/TableFile.h"
#include "platform/db/TablePaths.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/FileCount.h"
#include "platform/fs/FindName.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Reach.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/zip/Zip.h"

namespace backup {

namespace {

const QString kNietsTeruggezet = QStringLiteral("Er is niets teruggezet.");

TerugzetResultaat Geweigerd(const QString& waarom) {
    TerugzetResultaat r;
    r.melding = waarom + QStringLiteral("\r\r") + kNietsTeruggezet;
    return r;
}

// Where a member goes: tables of the data location and its marker to the
// data location when it is elsewhere; the rest to the start folder. An
// existing file keeps its spelling, found through `paden` (each folder
// listed once for all the members).
QString DoelVan(const QString& naam, const QString& startmap, const QString& dataLocatie, db::TablePaths& paden) {
    static const QStringList dataBestanden = core::TabelNamen(core::TabelPlaats::DataLocatie) << QStringLiteral("Pluvak9.cfg");
    const QString map = !dataLocatie.isEmpty() && dataBestanden.contains(naam, Qt::CaseInsensitive) ? dataLocatie : startmap;
    return paden.Resolve(map, naam);
}

const QString& GeenBestanden() {
    static const QString tekst = QStringLiteral("Geen bestanden gevonden om terug te zetten");
    return tekst;
}

// What the user is told when the archive itself cannot be read, checked or
// unpacked: one message for each cause, naming it.
QString ArchiefMelding(const QString& archief, zipfile::Fault fout, const QString& lid, const QString& methode,
                       const QString& waarom, const QString& detail) {
    const QString a = fs::Shown(archief);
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
            vreemd << zipfile::ShownName(m.name);
        else if (soort == Soort::Oud)
            oud << m.name;
        else
            l.namen << m.name;
    }
    if (const QString map = EnkeleMap(lijst.members); !map.isEmpty()) {
        l.weigering = QStringLiteral("Het archief %1 is geweigerd: de bestanden staan in het archief in de map %2. Pak de "
                                     "bestanden zelf in, zonder de map waarin ze staan.")
                          .arg(fs::Shown(archief), map);
    } else if (!vreemd.isEmpty()) {
        QStringList getoond = vreemd.mid(0, 10);
        if (vreemd.size() > 10) getoond << QStringLiteral("...");
        l.weigering = QStringLiteral("Het archief %1 is geweigerd: het bevat bestanden die niet bij een beveiliging horen:")
                          .arg(fs::Shown(archief)) +
                      QStringLiteral("\r") + getoond.join(u'\r') + QStringLiteral("\r\r") +
                      zipfile::RepackAdvice(vreemd.size()).trimmed();
    } else if (!oud.isEmpty()) {
        l.weigering = OudeVersie();
    } else if (l.namen.isEmpty()) {
        l.melding = GeenBestanden();
    } else {
        // One look-up per member: an archive may hold very many. Two names
        // are one file where the folder's names are found without regard to case.
        QSet<QString> gezien;
        gezien.reserve(l.namen.size());
        for (const QString& naam : l.namen) {
            const QString sleutel = fs::CaseKey(naam);
            if (gezien.contains(sleutel)) {
                l.weigering = QStringLiteral("Het archief %1 is geweigerd: %2 staat er twee keer in.").arg(fs::Shown(archief), naam) +
                              zipfile::RepackAdvice();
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
    if (!uit.IsValid()) return QStringLiteral("Archief %1 kon niet worden gecontroleerd: %2").arg(fs::Shown(archief), uit.Error());
    QStringList tabellen;
    for (const QString& naam : leden.namen)
        if (SoortVan(naam) == Soort::Tabel) tabellen << naam;
    Koppen koppen;  // each table's first bytes judged once, as they come out
    const zipfile::Result gelezen = zipfile::Verify(archief, tabellen.join(u'|'), uit.Path(), TabelKeurder(archief, &koppen),
                                                    zipfile::kRestoreFreeSpaceMargin);
    // Room is asked of the archive's own folder, not of the hidden folder of the copies.
    if (!gelezen.ok) return ArchiefMelding(archief, gelezen).replace(fs::Shown(uit.Path()), fs::Shown(QFileInfo(archief).absolutePath()));
    return KeurTabellen(uit.Path(), leden.namen, &koppen).Melding(archief);
}

}  // namespace

QString KeurArchief(const QString& archief, const QString& naam) {
    QString oordeel = KeurArchiefZelf(archief);
    if (!naam.isEmpty()) oordeel.replace(fs::Shown(archief), fs::Shown(naam));
    return oordeel;
}

void SetWisselHaak(void (*haak)(int)) { fs::testing::SetSwapObserver(haak); }

QString VoorTerugzettenNaam(const QDateTime& moment) {
    return QStringLiteral("VoorTerugzetten") + moment.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".bck");
}

namespace {

// The folder's name: "Niet teruggezet " and the moment; one choice after
// the first gets its number.
const QString kNietTeruggezet = QStringLiteral("Niet teruggezet ");
const QString kMapVorm = QRegularExpression::escape(kNietTeruggezet) + QStringLiteral("[0-9]{6}_[0-9]{6}( \\([0-9]+\\))?");
// On the program's list of work names, as folders and only so named: no
// archive unpacks a folder the restore window would take for one of these;
// a photo "Niet teruggezet van Piet.jpg" is the user's.
[[maybe_unused]] const fs::KnownWorkName kNietTeruggezetBekend("Niet teruggezet XXXXXX_XXXXXX/", QRegularExpression(kMapVorm),
                                                               fs::NamedAs::Folder);
const QString kMomentVorm = QStringLiteral("yyMMdd_HHmmss");

bool IsNietTeruggezetMapNaam(const QString& naam) {
    static const QRegularExpression vorm(u'^' + kMapVorm + u'$');
    return vorm.match(naam).hasMatch();
}

// A folder's moment and number, for the order newest first.
std::pair<QString, int> MomentEnNummer(const QString& map) {
    const QString naam = QFileInfo(map).fileName().mid(kNietTeruggezet.size());
    const int nummer = naam.size() > kMomentVorm.size() ? naam.mid(kMomentVorm.size() + 2).chopped(1).toInt() : 1;
    return {naam.left(kMomentVorm.size()), nummer};
}

}  // namespace

QString NietTeruggezetMapNaam(const QDateTime& moment, int n) {
    const QString naam = kNietTeruggezet + moment.toString(kMomentVorm);
    return n <= 1 ? naam : QStringLiteral("%1 (%2)").arg(naam).arg(n);
}

bool IsNietTeruggezetArchief(const QString& archief, const QString& startmap) {
    const QFileInfo bestand(QDir::cleanPath(QDir(startmap).absoluteFilePath(archief)));
    if (bestand.fileName() != QStringLiteral("Pluvak9.bck") || bestand.isSymLink() || !bestand.isFile()) return false;
    // The folder itself, in the start folder itself: not a link to elsewhere.
    const QFileInfo map(bestand.absolutePath());
    return IsNietTeruggezetMapNaam(map.fileName()) && !map.isSymLink() && fs::SameFolder(map.absolutePath(), startmap);
}

QStringList NietTeruggezetMappen(const QString& startmap) {
    QStringList mappen;
    for (const QString& naam : QDir(startmap).entryList({kNietTeruggezet + u'*'}, QDir::Dirs | QDir::NoSymLinks))
        if (IsNietTeruggezetArchief(QDir(startmap).filePath(naam + QStringLiteral("/Pluvak9.bck")), startmap))
            mappen << QDir(startmap).filePath(naam);
    // yyMMdd_HHmmss sorts as the moments do; " (n)" after its first.
    std::sort(mappen.begin(), mappen.end(), [](const QString& a, const QString& b) { return MomentEnNummer(a) > MomentEnNummer(b); });
    return mappen;
}

namespace {

// The member's comment: the folder on its first line after the mark, then
// a line of its own when the file in its place was changed, and one with
// the digest of the file the giving up left in its place. The folder is
// written as a line of text (fs::PathAsText): a zip comment takes no
// control characters, and a name may hold a newline. The build before
// wrote it as it is, after the mark alone; a folder it wrote never begins
// with "(", and to that build the folder written now is one that is not
// there, so the file stays in the archive.
const QString kUitMap = QStringLiteral("Veldrinax, uit map: ");
const QString kGecodeerd = QStringLiteral("(gecodeerd) ");
const QString kVeranderd = QStringLiteral("na het afbreken veranderd");
const QString kOpZijnPlaats = QStringLiteral("op zijn plaats bij het opgeven: ");

}  // namespace

QString HerkomstOpmerking(const Herkomst& herkomst) {
    if (herkomst.map.isEmpty()) return {};
    QString opmerking = kUitMap + kGecodeerd + QString::fromLatin1(fs::PathAsText(herkomst.map));
    if (herkomst.veranderd) opmerking += u'\n' + kVeranderd;
    if (!herkomst.opZijnPlaats.isEmpty()) opmerking += u'\n' + kOpZijnPlaats + QString::fromLatin1(herkomst.opZijnPlaats);
    return opmerking;
}

Herkomst LeesHerkomst(const QString& opmerking) {
    const QStringList regels = opmerking.split(u'\n');
    if (!regels[0].startsWith(kUitMap)) return {};
    Herkomst h;
    const QString map = regels[0].mid(kUitMap.size());
    if (!map.startsWith(kGecodeerd)) {
        // As the build before wrote it: the folder as it was, the flag on the line after.
        h.map = map;
        h.veranderd = regels.size() > 1 && regels[1] == kVeranderd;
        return h;
    }
    if (!fs::PathFromText(map.mid(kGecodeerd.size()).toLatin1(), &h.map)) return {};
    for (const QString& regel : regels.mid(1)) {
        if (regel == kVeranderd) h.veranderd = true;
        else if (regel.startsWith(kOpZijnPlaats)) h.opZijnPlaats = regel.mid(kOpZijnPlaats.size()).toLatin1();
    }
    return h;
}

BewaardeLeden NietTeruggezetPlaatsen(const QString& archief, const QString& startmap, const QString& dataLocatie) {
    BewaardeLeden uit;
    const zipfile::Listing lijst = zipfile::List(archief);
    if (!lijst.ok) {
        // As the restore says it (LedenVan, Voer).
        const QString melding = ArchiefMelding(archief, lijst.fault, {}, {}, lijst.why, lijst.error);
        uit.fout = lijst.fault == zipfile::Fault::Missing ? melding : Geweigerd(melding).melding;
        return uit;
    }
    const QString data = dataLocatie.isEmpty() ? startmap : dataLocatie;
    QHash<QString, QString> naar;  // each folder noted: the loft's folder it is, or ""; asked once
    const auto mapVan = [&](const QString& herkomst) {
        if (!naar.contains(herkomst))
            naar.insert(herkomst, fs::SameFolder(herkomst, data)       ? data
                                  : fs::SameFolder(herkomst, startmap) ? startmap
                                                                       : QString());
        return naar.value(herkomst);
    };
    db::TablePaths paden;
    for (const zipfile::Member& m : lijst.members) {
        if (m.isFolder || m.isLink) continue;
        BewaardLid lid{m.name, LeesHerkomst(m.comment), {}, false, false};
        if (lid.herkomst.map.isEmpty())
            lid.doel = DoelVan(m.name, startmap, dataLocatie, paden);
        else if (const QString map = mapVan(lid.herkomst.map); !map.isEmpty())
            lid.doel = paden.Resolve(map, m.name);
        if (!lid.doel.isEmpty() && !lid.herkomst.opZijnPlaats.isEmpty()) {
            // What the giving up left in its place, known by its content: the
            // same content is that file still; other content came after the
            // archive (a save, or another workstation's restore).
            if (QFileInfo::exists(lid.doel)) {
                lid.vervangen = fs::ContentDigest::OfFile(lid.doel) != lid.herkomst.opZijnPlaats;
                lid.veranderd = lid.herkomst.veranderd && !lid.vervangen;
            }
        } else if (!lid.doel.isEmpty()) {
            // A file written after the archive was made was written after the
            // cut-off too (the moment is noted in whole seconds: the same
            // second counts).
            const QDateTime gewijzigd = QFileInfo(lid.doel).lastModified();
            lid.veranderd = lid.herkomst.veranderd ||
                            (lijst.written.isValid() && gewijzigd.isValid() && gewijzigd.toSecsSinceEpoch() >= lijst.written.toSecsSinceEpoch());
        }
        uit.leden.push_back(std::move(lid));
    }
    return uit;
}

QString NietHierTekst(const std::vector<BewaardLid>& elders, const QString& archief) {
    if (elders.empty()) return {};
    QStringList regels;
    for (const BewaardLid& lid : elders) regels << QStringLiteral("%1 hoort in map %2").arg(lid.naam, fs::Shown(lid.herkomst.map));
    const QString kop = elders.size() == 1
                            ? QStringLiteral("Dit bestand is niet teruggezet, omdat het hoort in een map die nu niet de startmap "
                                             "of de Locatie database is; het blijft bewaard in %1:")
                            : QStringLiteral("Deze bestanden zijn niet teruggezet, omdat ze horen in een map die nu niet de "
                                             "startmap of de Locatie database is; ze blijven bewaard in %1:");
    return kop.arg(fs::Shown(archief)) + QStringLiteral("\r") + regels.join(u'\r');
}

namespace {

// What a zip archive adds to each member's bytes at most: the member's local
// header, data descriptor and directory entry with its name twice and their
// 64-bit extras.
constexpr qint64 kKopPerLid = 256;

// What is said of the archive of the present files: where it is, and, when
// the judge of backups refuses it (the loft's own tables were not in order),
// why it cannot be put back as it is.
QString BewaardIn(const QString& voorArchief, const QString& oordeel = {}) {
    if (voorArchief.isEmpty()) return {};
    QString tekst = QStringLiteral("\r\r") + QStringLiteral("De vorige gegevens zijn bewaard in %1").arg(fs::Shown(voorArchief));
    if (!oordeel.isEmpty())
        tekst += QStringLiteral(", zoals ze waren: een zip-archief dat niet als beveiliging kan worden teruggezet, maar waaruit "
                                "de bestanden die in orde zijn (foto's, instellingen en de tabellen die hieronder niet staan) "
                                "met een zip-programma kunnen worden gehaald. Dit is er niet in orde:") +
                 QStringLiteral("\r") + oordeel;
    return tekst;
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

namespace {

// One restore, from the archive's names to the swap, in the order it goes.
// Each stage returns empty, or why the restore is refused; nothing is
// replaced before the swap, and what a refusal leaves goes with the job.
class Terugzetting {
public:
    Terugzetting(const QString& archiefNaam, const QString& startmapNaam, const QString& dataLocatieNaam, const QDateTime& moment)
        : startmap_(QDir(startmapNaam).absolutePath()),
          dataLocatie_(dataLocatieNaam.isEmpty() ? QString() : QDir(dataLocatieNaam).absolutePath()),
          archief_(QDir(startmap_).absoluteFilePath(archiefNaam)),
          moment_(moment) {
        if (!dataLocatie_.isEmpty() && fs::SameFolder(dataLocatie_, startmap_)) dataLocatie_.clear();
    }

    // What refuses the restore before its archive is looked at.
    QString Vooraf() {
        if (QString w = EerderWerk(); !w.isEmpty()) return w;
        return Werkmappen();
    }

    TerugzetResultaat Voer() {
        if (QString w = Vooraf(); !w.isEmpty()) return Geweigerd(w);
        if (QString w = Leden(); !w.isEmpty()) return Geweigerd(w);
        if (!melding_.isEmpty()) {
            TerugzetResultaat r;
            r.melding = melding_;
            return r;
        }
        for (QString (Terugzetting::*stap)() : {&Terugzetting::Telling, &Terugzetting::Doelen, &Terugzetting::TellingNa, &Terugzetting::PakUit})
            if (QString w = (this->*stap)(); !w.isEmpty()) return Weiger(w);
        // The unpacked tables are judged beside the stages up to the swap,
        // which read and write other files: the holds, the archive of the
        // present files (packed, read back and its tables judged, each on a
        // thread of its own) and the staging of the new files once the
        // judge has let them go. A refusal names the first cause in the
        // order the stages had when each waited for the one before: a table
        // the judge refuses first of all.
        keuring_ = std::async(std::launch::async, [this] { return Keur(); });
        QString w;
        for (QString (Terugzetting::*stap)() : {&Terugzetting::Plaatsen, &Terugzetting::HoudVast, &Terugzetting::Bewaar})
            if (w.isEmpty()) w = (this->*stap)();
        if (const QString geweigerd = keuring_.get(); !geweigerd.isEmpty()) return Weiger(geweigerd);
        const QString klaar = w.isEmpty() ? ZetKlaar() : QString();
        if (const QString bewaard = Bewaard(); w.isEmpty()) w = bewaard;
        if (w.isEmpty()) w = klaar;
        return w.isEmpty() ? Wissel() : Weiger(w);
    }

private:
    // What a restore cut off here left is settled first. Work that still
    // waits refuses this restore when the job meets it in a folder it writes
    // (a job given up that waits only for a folder that is away does not).
    QString EerderWerk() {
        fs::SettleSwaps(startmap_, {&terugzet::Soort()}, startmap_);
        RuimAchtergelatenWerkOp(startmap_);
        return {};
    }

    // The swap's work folders are this restore's while it runs, and go
    // however it ends (unless a file could not be put back: then they stay
    // with the plan for the next start). Another job's unfinished work in a
    // folder this restore writes refuses it.
    QString Werkmappen() {
        wissel_ = std::make_unique<fs::SwapJob>(terugzet::Soort(), startmap_, &bezet_);
        if (!wissel_->Error().isEmpty()) return bezet_ ? AlBezig() : wissel_->Error();
        return dataLocatie_.isEmpty() ? QString() : Neem(dataLocatie_);
    }
    QString Neem(const QString& map) {
        const QString waarom = wissel_->Take(map, &bezet_);
        return bezet_ ? AlBezig() : waarom;
    }
    static QString AlBezig() { return QStringLiteral("Er wordt al een beveiliging teruggezet."); }

    // What the archive holds, judged by name before anything is unpacked.
    QString Leden() {
        const backup::Leden leden = LedenVan(archief_);
        namen_ = leden.namen;
        melding_ = leden.melding;
        if (!leden.weigering.isEmpty() || namen_.isEmpty()) return leden.weigering;
        return IsNietTeruggezetArchief(archief_, startmap_) ? Herkomsten() : QString();
    }
    // What a given-up restore kept goes back only into the folder it came
    // from; a file of a folder that is neither the start folder nor the
    // data location stays in the archive, named.
    QString Herkomsten() {
        QStringList terug;
        std::vector<BewaardLid> elders;
        BewaardeLeden bewaard = NietTeruggezetPlaatsen(archief_, startmap_, dataLocatie_);
        if (!bewaard.fout.isEmpty()) {  // said whole, as the restore window says it
            namen_.clear();
            melding_ = bewaard.fout;
            return {};
        }
        for (BewaardLid& lid : bewaard.leden) {
            if (lid.doel.isEmpty()) {
                elders.push_back(std::move(lid));
                continue;
            }
            terug << lid.naam;
            gekozen_.insert(lid.naam, lid.doel);
        }
        elders_ = NietHierTekst(elders, archief_);
        namen_ = terug;
        return namen_.isEmpty() ? elders_ : QString();
    }

    // Every target must be free: a table this program still has open would
    // go on writing to the old file.
    QString Doelen() {
        db::TablePaths paden;
        for (const QString& naam : namen_) {
            const QString doel = gekozen_.contains(naam) ? gekozen_.value(naam) : DoelVan(naam, startmap_, dataLocatie_, paden);
            if (db::TableFile::IsOpen(doel)) return QStringLiteral("Tabel %1 is nog in gebruik.").arg(fs::Shown(doel));
            doelen_ << doel;
        }
        return {};
    }

    // The files now in use go into the archive of the present files first:
    // a loft of more than that archive can take is refused before anything
    // is unpacked or packed, naming its own files as the cause, and before
    // the members' targets are looked for.
    QString Telling() {
        huidigeTelling_ = BackupBestanden(QString(), startmap_, dataLocatie_, true);
        if (const QString teVeel = TeVeelBestanden(huidigeTelling_, startmap_); !teVeel.isEmpty())
            return QStringLiteral("De huidige gegevens kunnen niet worden bewaard voordat %1 wordt teruggezet: %2. Dat zijn de "
                                  "bestanden van dit hok zelf, niet die van het archief. Verplaats de foto's die niet meer "
                                  "nodig zijn naar een andere map en zet daarna terug.")
                .arg(fs::Shown(archief_), teVeel);
        return {};
    }
    // So is a restore after which the loft would hold more (the archive's
    // files that are not there yet come beside those that stay): no backup
    // with photos nor restore could be made of it then.
    QString TellingNa() {
        std::vector<BackupBestand> bestanden = std::move(huidigeTelling_);
        if (bestanden.size() + size_t(namen_.size()) <= size_t(fs::kMaxFiles)) return {};
        for (qsizetype i = 0; i < namen_.size(); ++i) {
            struct stat st {};
            if (::lstat(QFile::encodeName(doelen_[i]).constData(), &st) != 0) bestanden.push_back({doelen_[i], namen_[i]});
        }
        if (const QString teVeel = TeVeelBestanden(bestanden, startmap_, Telmoment::NaTerugzetten); !teVeel.isEmpty())
            return QStringLiteral("%1 wordt niet teruggezet: %2. Verplaats de foto's die niet meer nodig zijn naar een "
                                  "andere map en zet daarna terug.")
                .arg(fs::Shown(archief_), teVeel);
        return {};
    }

    // Unpacked into the hidden work folder of the start folder, where the
    // room for it, the archive of the files now in use and what stays free
    // must be. A photo or settings file the same as the one in place stays
    // where it is (nothing to replace); tables are always unpacked for their
    // checks.
    QString PakUit() {
        nieuw_ = wissel_->Staged(startmap_);
        QHash<QString, qsizetype> plek;  // an archive may hold very many members
        plek.reserve(namen_.size());
        for (qsizetype i = 0; i < namen_.size(); ++i) plek.insert(namen_[i], i);
        const auto inGebruik = [&](const QString& naam) {
            const auto i = plek.constFind(naam);
            return i == plek.cend() || SoortVan(naam) == Soort::Tabel ? QString() : doelen_[*i];
        };
        const Ruimte ruimte = RuimteVoorTerugzetten(startmap_, dataLocatie_);
        // Each table's check begins as soon as it is unpacked (Keur).
        keurder_ = std::make_unique<KeuringBijUitpakken>(nieuw_);
        const zipfile::Result uitgepakt =
            zipfile::ExtractIntoWorkFolder(archief_, QStringLiteral("*"), nieuw_, inGebruik, TabelKeurder(archief_, &koppen_),
                                           ruimte.marge, [this](const QString& naam) { keurder_->Uitgepakt(naam); });
        zelfde_ = QSet<QString>(uitgepakt.same.begin(), uitgepakt.same.end());
        digests_ = uitgepakt.digests;
        // The user knows the start folder, not the work folder in it.
        return uitgepakt.ok ? QString() : ArchiefMelding(archief_, uitgepakt).replace(fs::Shown(nieuw_), fs::Shown(startmap_));
    }

    // Every table is checked: one of ours, whole, with every column; the
    // engine's checks began as the tables came out.
    QString Keur() { return keurder_->Oordeel(namen_, &koppen_).Melding(archief_); }

    // Each new file waits in the work folder of the folder its target lies
    // in (through links: the file a link leads to is replaced, on its own
    // disk), under the target's own name: the swap stages it there. Where
    // each goes is known (and the folders it goes to taken) before anything
    // is held; the files are staged once the tables are judged.
    QString Plaatsen() {
        QHash<QString, bool> inStartmap;  // each folder asked once: an archive may hold very many members
        for (int i = 0; i < namen_.size(); ++i) {
            if (zelfde_.contains(namen_[i])) continue;
            QString waarom;
            const QString doel = fs::FinalTarget(doelen_[i], &waarom);
            if (doel.isEmpty()) return NietKlaar(doelen_[i], waarom);
            QString map = QFileInfo(doel).absolutePath();
            const auto gevraagd = inStartmap.constFind(map);
            if (gevraagd == inStartmap.constEnd() ? *inStartmap.insert(map, fs::SameFolder(map, startmap_)) : *gevraagd)
                map = startmap_;
            if (map != startmap_)
                if (const QString w = Neem(map); !w.isEmpty()) return w;
            stappen_.push_back({map, u'/' + QFileInfo(doel).fileName()});
            plaatsen_.push_back({i, doel});
        }
        return {};
    }
    QString ZetKlaar() {
        for (size_t k = 0; k < stappen_.size(); ++k) {
            const QString &map = stappen_[k].folder, &deel = stappen_[k].part;
            const int i = plaatsen_[k].lid;
            // Each new file's digest was made as the unpacking wrote it: the
            // swap does not read it again.
            const QByteArray digest = digests_.value(namen_[i]);
            if (map == startmap_ && deel.mid(1) == namen_[i]) {  // it waits in its place already
                if (!digest.isEmpty()) wissel_->Digested(map, deel, digest);
                continue;
            }
            if (const QString w = wissel_->Stage(map, deel, QDir(nieuw_).filePath(namen_[i]), digest); !w.isEmpty())
                return NietKlaarIn(i, map, plaatsen_[k].doel, w);
        }
        return {};
    }
    // Every table the restore replaces is held against every writer, of
    // this program and of other workstations, from here until the swap is
    // done or put back: what another workstation commits before is in the
    // archive of the present files, and nothing it writes comes between.
    QString HoudVast() {
        const QString waarom = wissel_->Hold(stappen_);
        return waarom.isEmpty() ? QString() : QStringLiteral("Het terugzetten kon niet worden voorbereid: %1").arg(waarom);
    }

    // The files now in use are kept in an archive of their own, the held
    // tables read through their holds; its read-back proves it whole, and
    // nothing is swapped before it is on the disk (Bewaard). Beside the
    // packing, the tables it takes are judged where they lie
    // (KeuringVanHuidige), the held ones beside their holds: the bytes
    // judged are the bytes packed, and nothing is unpacked or copied for it.
    // The judgment is only for what the restore says: a loft whose own
    // tables the judge refuses (damaged ones are what a restore is often
    // for) is kept all the same, as it was, and the restore says that this
    // archive cannot be put back as it is. So the swap does not wait for it
    // (VoorOordeel).
    QString Bewaar() {
        huidig_ = BackupBestanden(QString(), startmap_, dataLocatie_, true);
        if (huidig_.empty()) return {};
        voorArchief_ = QDir(startmap_).absoluteFilePath(VoorTerugzettenNaam(moment_));
        vast_ = terugzet::Tabellen(*wissel_);
        // The quick level of deflate: this copy is for going back, and the
        // restore waits for it.
        bewaring_ = std::async(std::launch::async, [this] {
            // Named: the swap relies on finding it after a power cut.
            return SchrijfBackupArchief(voorArchief_, startmap_, dataLocatie_, true, false, 1, LosseKoppeling::Overslaan, &vast_,
                                        fs::Durability::Named);
        });
        // A table the same as the one put back in its place is sound when
        // that one is, and VoorOordeel is asked only when they all are.
        QHash<QString, QByteArray> gezond;
        for (const QString& naam : namen_)
            if (SoortVan(naam) == Soort::Tabel && digests_.contains(naam)) gezond.insert(fs::CaseKey(naam), digests_.value(naam));
        voorOordeel_ = std::make_unique<KeuringVanHuidige>(huidig_, vast_, gezond);
        return {};
    }
    // Waits for the archive of the present files: empty when it is on the
    // disk, else why not (and nothing of it is left).
    QString Bewaard() {
        if (!bewaring_.valid()) return {};
        const ArchiefResultaat bewaard = bewaring_.get();
        // The holds stay until the judge has read what it reads by the
        // tables' names; the swap lets them go.
        if (voorOordeel_) voorOordeel_->Gelezen();
        vast_.clear();
        if (bewaard.ok) return {};
        // One whose disk could not say it holds its name has it all the same.
        QFile::remove(voorArchief_);
        voorArchief_.clear();
        voorOordeel_.reset();
        return QStringLiteral("De huidige gegevens konden niet worden bewaard:") + QStringLiteral("\r") + bewaard.fout;
    }
    // What the judge says of the archive of the present files, once it has
    // ended; asked only once the tables put back were judged sound.
    const QString& VoorOordeel() {
        if (voorOordeel_) {
            voorOordeelTekst_ = voorOordeel_->Oordeel().Melding(voorArchief_);
            voorOordeel_.reset();
        }
        return voorOordeelTekst_;
    }

    QString NietKlaar(const QString& pad, const QString& waarom) const {
        return QStringLiteral("Bestand %1 kon niet worden klaargezet: %2.").arg(fs::Shown(pad), waarom);
    }
    // A full disk is said once, of the loft's folder and the room the new
    // files still to go there need; the hidden work file in it is no concern
    // of the user's.
    QString NietKlaarIn(int i, const QString& map, const QString& doel, const QString& oorzaak) const {
        if (!oorzaak.endsWith(fs::Cause(ENOSPC))) return NietKlaar(doel, oorzaak);
        qint64 nodig = QFileInfo(QDir(nieuw_).filePath(namen_[i])).size();
        for (int j = i + 1; j < namen_.size(); ++j)
            if (!zelfde_.contains(namen_[j]) && QFileInfo(fs::FinalTarget(doelen_[j])).absolutePath() == map)
                nodig += QFileInfo(QDir(nieuw_).filePath(namen_[j])).size();
        return QStringLiteral("Er is te weinig vrije schijfruimte in %1 om terug te zetten: daar is nog %2 bytes nodig.")
            .arg(fs::Shown(map), QString::number(nodig));
    }

    // The swap: the plan first, then each file in its place. A cut-off
    // restore is finished or undone at the next start; a step that fails
    // puts back what was replaced.
    TerugzetResultaat Wissel() {
        const fs::SwapJob::Outcome gewisseld = wissel_->Run(stappen_);
        if (!gewisseld.ok && gewisseld.unsynced && gewisseld.kept.isEmpty()) return NietOpDeSchijf(gewisseld);
        if (!gewisseld.ok) {
            const QString fout = gewisseld.failed.isEmpty()
                                     ? QStringLiteral("Het terugzetten kon niet worden voorbereid: %1").arg(gewisseld.why)
                                     : QStringLiteral("Bestand %1 kon niet worden vervangen: %2.").arg(fs::Shown(gewisseld.failed), gewisseld.why);
            if (gewisseld.kept.isEmpty()) return Weiger(fout);
            // What could not go back is kept with the plan, named; the archive
            // of the files that were in use stays too.
            TerugzetResultaat mislukt;
            mislukt.voorArchief = voorArchief_;
            mislukt.melding = fout + QStringLiteral("\r\r") +
                              QStringLiteral("Deze bestanden konden niet worden teruggezet zoals ze waren; wat ze waren is "
                                             "bewaard zoals hieronder staat, tot een volgende start het terugzet:") +
                              QStringLiteral("\r") + gewisseld.kept.join(u'\r') + BewaardIn(voorArchief_, VoorOordeel());
            return mislukt;
        }
        wissel_.reset();
        DeleteOldVoorTerugzetten(startmap_);
        TerugzetResultaat r;
        r.ok = true;
        r.aantal = int(namen_.size());
        r.melding = QString::number(r.aantal) + QStringLiteral("  ") + QStringLiteral("bestanden teruggezet");
        if (!elders_.isEmpty()) r.melding += QStringLiteral("\r\r") + elders_;
        r.melding += BewaardIn(voorArchief_, VoorOordeel());
        r.voorArchief = voorArchief_;
        return r;
    }

    // The swap moved its files (forward, or back after a step failed), but a
    // disk could not say it holds them: the restore is not done, and it is
    // finished or put back from its plan before the tables are opened again
    // (by this program once the window closes, else by the next start); the
    // archive of the files that were in use stays.
    TerugzetResultaat NietOpDeSchijf(const fs::SwapJob::Outcome& gewisseld) {
        wissel_.reset();
        TerugzetResultaat r;
        r.voorArchief = voorArchief_;
        const QString schijf = fs::SaidUnwritten(gewisseld.unsynced);
        r.melding = gewisseld.failed.isEmpty()
                        ? QStringLiteral("Het terugzetten is niet afgerond: %1. De bestanden staan op hun plaats, maar "
                                         "het is niet zeker dat de schijf ze heeft bewaard.")
                              .arg(schijf)
                        : QStringLiteral("Bestand %1 kon niet worden vervangen: %2. Wat al was vervangen, is teruggezet, "
                                         "maar %3.")
                              .arg(fs::Shown(gewisseld.failed), gewisseld.why, schijf);
        r.melding += u' ' + QStringLiteral("Voordat de gegevens weer worden geopend, maakt het programma het terugzetten af of "
                                           "draait het het terug.") +
                     BewaardIn(voorArchief_, VoorOordeel());
        return r;
    }

    TerugzetResultaat Weiger(const QString& waarom) {
        Bewaard();  // the archive is written through the holds until then
        voorOordeel_.reset();  // nothing is said of an archive that goes
        if (!voorArchief_.isEmpty()) QFile::remove(voorArchief_);
        return Geweigerd(waarom);
    }

    const QString startmap_;
    QString dataLocatie_;
    const QString archief_;
    const QDateTime moment_;
    std::unique_ptr<fs::SwapJob> wissel_;
    bool bezet_ = false;
    QStringList namen_, doelen_;
    QString melding_, nieuw_, voorArchief_, voorOordeelTekst_;
    std::vector<BackupBestand> huidigeTelling_;  // the files now in use, as counted before the restore's own
    std::vector<BackupBestand> huidig_;          // the files now in use, as the archive of them takes them
    Vastgehouden vast_;                          // the holds that archive reads its tables through
    std::future<ArchiefResultaat> bewaring_;     // that archive, packed and read back on a thread of its own
    std::unique_ptr<KeuringVanHuidige> voorOordeel_;  // the judge of its tables, beside the packing and the swap
    QSet<QString> zelfde_;
    QHash<QString, QString> gekozen_;  // the file each member replaces, where its archive says where it came from
    QString elders_;                   // the members that stay in it, belonging elsewhere, as said
    QHash<QString, QByteArray> digests_;  // of each file unpacked, by its member's name
    Koppen koppen_;  // each table's first bytes, judged once as they come out
    std::unique_ptr<KeuringBijUitpakken> keurder_;  // the checks of the unpacked tables, gone before the job's folders
    std::vector<fs::SwapJob::Step> stappen_;
    struct Plaats {
        int lid;      // the member, in namen_
        QString doel; // the file it replaces (where a link leads)
    };
    std::vector<Plaats> plaatsen_;  // one for each step
    std::future<QString> keuring_;  // the judge of the unpacked tables, on a thread of its own
};

}  // namespace

QString WerkWachtBijTerugzetten(const QString& startmap, const QString& dataLocatie) {
    const QString w = Terugzetting({}, startmap, dataLocatie, {}).Vooraf();
    return w.isEmpty() ? QString() : Geweigerd(w).melding;
}

TerugzetResultaat Terugzetten(const QString& archiefNaam, const QString& startmapNaam, const QString& dataLocatieNaam,
                              const QDateTime& moment) {
    return Terugzetting(archiefNaam, startmapNaam, dataLocatieNaam, moment).Voer();
}

}  // namespace backup
