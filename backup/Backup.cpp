#include "backup/Backup.h"
#include "backup/Keuring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <optional>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Hulpfuncties.h"
#include "core/Schema.h"
#include "core/Unit3.h"
#include "platform/db/Committed.h"
#include "platform/db/Dataset.h"
#include "platform/db/Integrity.h"
#include "platform/db/SchemaJudge.h"
#include "platform/db/TableFile.h"
#include "platform/db/WriteHold.h"
#include "platform/fs/FileCount.h"
#include "platform/fs/PlainFile.h"
#include "platform/fs/PathText.h"
#include "platform/fs/Reach.h"
#include "platform/fs/Replace.h"
#include "platform/fs/TempName.h"
#include "platform/fs/WorkNames.h"
#include "platform/zip/Layout.h"
#include "platform/zip/Zip.h"

namespace backup {

namespace {

const QString kMarker = QStringLiteral("Pluvak9.cfg");

// The one name of the archive earlier builds packed for their backup windows.
constexpr char kOudTijdelijkArchief[] = "~Pluvak9.bck";

// The files of the data location that a backup takes from there: its
// tables and its marker.
QStringList DataLocatieBestanden() {
    QStringList namen = core::TabelNamen(core::TabelPlaats::DataLocatie);
    namen << kMarker;
    return namen;
}

// The settings files of the system that a backup carries. The workstation's
// own "Local.cfg" and the developer files ("TestServer.cfg", "Testing.cfg")
// never travel with a backup.
bool IsInstellingenBestand(const QString& naam) {
    static const QStringList vast = {QStringLiteral("Settings.cfg"),   QStringLiteral("Pluvak9.cfg"),
                                     QStringLiteral("CloudBck.cfg"),   QStringLiteral("PresDisk.cfg"),
                                     QStringLiteral("PrestDatum.cfg"), QStringLiteral("DefaultPict.cfg"),
                                     QStringLiteral("Info.cfg"),       QStringLiteral("_VoorloopSpatiesNietVerwijderen.cfg")};
    if (vast.contains(naam, Qt::CaseInsensitive)) return true;
    // The competition's season settings and the club-to-department files.
    static const QRegularExpression seizoen(QStringLiteral("^(WHZB|VerAfd)\\d{4}\\.cfg$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return seizoen.match(naam).hasMatch();
}

bool HeeftExtensie(const QString& naam, std::initializer_list<const char*> extensies) {
    const qsizetype punt = naam.lastIndexOf(u'.');
    if (punt < 0) return false;
    const QStringView ext = QStringView(naam).mid(punt + 1);
    for (const char* e : extensies)
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Getoond(const QString& pad) { return fs::Shown(pad); }

// A file of the loft that is a link, followed as the restore writes through
// it: the file at the end of its chain. Empty when it leads to no file of
// its own, with why in *waarom; *los tells a link that dangles (it names a
// file that is not there) from one that leads to a folder, a device or
// nowhere at all (a loop).
QString Gevolgd(const QString& koppeling, QString* waarom, bool* los) {
    *los = false;
    struct stat st {};
    if (::stat(QFile::encodeName(koppeling).constData(), &st) != 0) {
        const int oorzaak = errno;
        if (oorzaak == ENOENT || oorzaak == ENOTDIR) {
            // Named as the link's own text names it.
            *los = true;
            QByteArray naar(PATH_MAX, '\0');
            const ssize_t n = ::readlink(QFile::encodeName(koppeling).constData(), naar.data(), size_t(naar.size()));
            naar.truncate(std::max<ssize_t>(n, 0));
            *waarom = QStringLiteral("%1 verwijst naar %2, dat niet bestaat").arg(Getoond(koppeling), Getoond(QFile::decodeName(naar)));
        } else {
            *waarom = QStringLiteral("%1 kan niet worden gevolgd: %2").arg(Getoond(koppeling), fs::Cause(oorzaak));
        }
        return {};
    }
    QString fout;
    const QString doel = fs::FinalTarget(koppeling, &fout);
    if (doel.isEmpty()) {
        *waarom = QStringLiteral("%1 kan niet worden gevolgd: %2").arg(Getoond(koppeling), fout);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *waarom = QStringLiteral("%1 verwijst naar %2, dat geen gewoon bestand is").arg(Getoond(koppeling), Getoond(doel));
        return {};
    }
    return doel;
}

}  // namespace

Soort SoortVan(const QString& naam) {
    if (naam.isEmpty() || naam.contains(u'/') || naam.contains(u'\\') || naam.startsWith(u'.') ||
        !zipfile::IsSafeMemberName(naam))
        return Soort::Vreemd;
    // One look-up a name: a start folder may hold very many photos.
    static const QSet<QString> tabellen = [] {
        QSet<QString> namen;
        for (const QString& naam : core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap))
            namen.insert(naam.toCaseFolded());
        return namen;
    }();
    if (tabellen.contains(naam.toCaseFolded())) return Soort::Tabel;
    if (HeeftExtensie(naam, {"jpg", "bmp"})) return Soort::Foto;
    if (IsInstellingenBestand(naam)) return Soort::Instellingen;
    if (HeeftExtensie(naam, {"px", "mb", "tv", "val"}) || zipfile::MatchesMask(naam, QStringLiteral("*.xg?|*.yg?")))
        return Soort::Oud;
    return Soort::Vreemd;
}

namespace {

bool HoortInBackup(Soort soort, bool fotos) {
    switch (soort) {
        case Soort::Tabel:
        case Soort::Instellingen:
            return true;
        case Soort::Foto:
            return fotos;
        default:
            return false;
    }
}

}  // namespace

bool HoortInBackup(const QString& naam, bool fotos) { return HoortInBackup(SoortVan(naam), fotos); }

bool IsMeegeleverdeKaart(const QString& naam) {
    // The maps the program ships, by their base names; each comes with its calibration.
    static const QStringList kaarten = {QStringLiteral("W_Europa"), QStringLiteral("W_Europa_EN")};
    const QFileInfo info(naam);
    return HeeftExtensie(naam, {"bmp", "coo"}) && kaarten.contains(info.completeBaseName(), Qt::CaseInsensitive);
}

bool IsAchtergelatenWerk(const QString& naam, bool isMap) {
    return isMap ? fs::CheckFolderName().Recognises(naam)
                 : fs::ReplacementName().Recognises(naam) || TabelKopieNaam().Recognises(naam) ||
                       WerkEldersNaam().Recognises(naam);
}

namespace {

// Where the replacement of the archive `doel` lies: beside the file a link
// there leads to.
QString PlaatsVan(const QString& doel) {
    const QString plaats = fs::FinalTarget(doel);
    return QFileInfo(plaats.isEmpty() ? doel : plaats).absoluteFilePath();
}

// A note of work elsewhere as WerkElders writes it: the archive's path and,
// after a NUL (which no path holds), where the file system of the
// archive's folder was mounted when the job began (fs::MountRootOf), an
// absolute path. Notes of earlier builds hold the path alone.
struct Notitie {
    QByteArray pad;
    std::optional<QString> wortel;
};

Notitie LeesNotitie(const QByteArray& tekst) {
    Notitie n;
    const qsizetype nul = tekst.indexOf('\0');
    n.pad = nul < 0 ? tekst : tekst.left(nul);
    if (nul < 0) return n;
    const QByteArray wortel = tekst.mid(nul + 1);
    if (wortel.startsWith('/') && !wortel.contains('\0') && !wortel.contains('\n'))
        n.wortel = QFile::decodeName(wortel);
    else
        n.pad.clear();  // written by no build: names nothing
    return n;
}

// The archive a note of work elsewhere names, as WerkElders writes it: an
// absolute path of a file with a name of its own, that is no folder, link
// or other thing where it lies. Empty for a note that names no one archive
// (empty, a folder, a name ending in a separator, a relative name, more
// than one line); such a note is ignored.
QString ArchiefVanNotitie(const QByteArray& tekst) {
    if (tekst.isEmpty() || tekst.contains('\0') || tekst.contains('\n') || tekst.endsWith('/')) return {};
    const QString doel = QFile::decodeName(tekst);
    const QFileInfo archief(doel);
    const QString naam = archief.fileName();
    if (!archief.isAbsolute() || naam.isEmpty() || naam == u"." || naam == u"..") return {};
    struct stat st {};
    if (::lstat(tekst.constData(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
    return doel;
}

// What lies where a note's archive is to be: an archive the program wrote
// whole (its comment notes the moment, zipfile::WrittenByThisProgram),
// nothing yet (a first archive into that place, cut off before it took its
// name; or the disk it is on is away), or something else. Read through a
// descriptor that follows no link.
enum class OpDeNaam { Archief, Niets, Anders };

OpDeNaam WatOpDeNaamStaat(const QString& doel) {
    const fs::PlainFile archief(doel);
    if (!archief.IsOpen()) return archief.Failure() == ENOENT ? OpDeNaam::Niets : OpDeNaam::Anders;
    return zipfile::WrittenByThisProgram(archief.Descriptor()) ? OpDeNaam::Archief : OpDeNaam::Anders;
}

// The mark of the note named `naam`: the digits of its name, which its
// job's work files elsewhere bear (WerkElders::Kenmerk). Empty for a name
// that is no note's.
QString KenmerkVan(const QString& naam) {
    if (!WerkEldersNaam().Recognises(naam)) return {};
    return naam.mid(WerkEldersNaam().Pattern().indexOf(u'X'));
}

// The note of work elsewhere at `notitie`, that no running job holds: what
// its job left in the folder it names goes, and the note with it once
// nothing of that is left there. A note that names no one archive of the
// program's (WatOpDeNaamStaat) goes without a look at any folder.
//
// The note goes only on its job's own evidence: its archive is there, some
// of its work was there and is gone now, or the folder there is the one the
// job wrote in: at its path, on a file system mounted at the same place as
// when the job began (the note holds that place; a disk's and a folder's
// numbers change when a stick is mounted again, and prove nothing). The
// empty mount point of a stick that is away lies on another file system,
// mounted elsewhere, and holds neither: it says nothing of where the work
// is, and the note waits for a later start with the stick back (or for the
// next archive into that place).
void RuimWerkEldersOp(const QString& notitie) {
    // Opened once, as a file from a folder others can write, and held and
    // read through that one descriptor, never by its name again: whatever
    // else is put there (a FIFO, a link, a folder, more than a note holds)
    // is passed by. One a running job holds, or may hold where the lock
    // cannot tell, waits.
    fs::PlainFile f(notitie);
    if (!f.IsOpen() || fs::IsHeld(notitie) || !fs::Hold(f.Descriptor())) return;
    QByteArray tekst;
    if (!f.ReadAll(2 * PATH_MAX, &tekst)) return;
    const Notitie notitieInhoud = LeesNotitie(tekst);
    const QString doel = ArchiefVanNotitie(notitieInhoud.pad);
    if (!doel.isEmpty()) {
        const QFileInfo archief(doel);
        const QString elders = archief.absolutePath();
        if (!QFileInfo(elders).isDir()) return;  // away now: a later start takes it
        const OpDeNaam daar = WatOpDeNaamStaat(doel);
        if (daar == OpDeNaam::Anders) {
            QFile::remove(notitie);
            return;
        }
        // Only the job's own work there, by the mark the note fixed before
        // the job wrote: the archive's replacement, as far as it is one in
        // the making (nothing yet, or what an archive begins with), and the
        // folder of its tables unpacked for their check. Whatever else is
        // there is the user's, however like the program's work it looks. A
        // note of a build whose work there bore no mark takes nothing.
        const QString kenmerk = KenmerkVan(QFileInfo(notitie).fileName());
        if (kenmerk.isEmpty()) return;
        const int weg =
            fs::RemoveLeftovers(elders, fs::ReplacementName(), archief.fileName(), zipfile::layout::BeginsAsArchive, kenmerk) +
            fs::RemoveLeftovers(elders, fs::CheckFolderName(), {}, {}, kenmerk);
        // One a running job still holds (or that a share keeps young) waits.
        for (const QString& naam : {fs::ReplacementName().Make(archief.fileName(), kenmerk), fs::CheckFolderName().Make({}, kenmerk)})
            if (fs::IsHeld(QDir(elders).filePath(naam))) return;
        // Neither the archive nor its work there: gone, where this is the
        // folder the job wrote in; else the stick may be away.
        const bool zelfdeMap = notitieInhoud.wortel && fs::MountRootOf(elders) == *notitieInhoud.wortel;
        if (daar == OpDeNaam::Niets && weg == 0 && !zelfdeMap) return;
    }
    QFile::remove(notitie);
}

}  // namespace

void RuimAchtergelatenWerkOp(const QString& map) {
    // The folder is read once (a start folder may hold very many photos);
    // only a kind found in it is cleared. What a running job holds stays.
    const fs::TempName* soorten[] = {&fs::ReplacementName(), &fs::CheckFolderName(), &TijdelijkArchiefNaam(), &TabelKopieNaam()};
    // The first characters these names can have: a name that begins
    // otherwise (a photo) is passed by at once. None when a kind's name
    // begins with the target's own.
    static const QString begin = [&soorten] {
        QString tekens = WerkEldersNaam().Pattern().left(1);
        for (const fs::TempName* soort : soorten) {
            if (soort->Pattern().startsWith(u'%')) return QString();
            tekens += soort->Pattern().front();
        }
        return tekens;
    }();
    bool gevonden[std::size(soorten)] = {};
    QStringList notities;
    for (const QString& naam : QDir(map).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!begin.isEmpty() && !naam.isEmpty() && !begin.contains(naam.front())) continue;
        for (size_t i = 0; i < std::size(soorten); ++i) gevonden[i] = gevonden[i] || soorten[i]->Recognises(naam);
        if (WerkEldersNaam().Recognises(naam)) notities << QDir(map).filePath(naam);
    }
    for (size_t i = 0; i < std::size(soorten); ++i)
        if (gevonden[i]) fs::RemoveLeftovers(map, *soorten[i]);
    for (const QString& notitie : notities) RuimWerkEldersOp(notitie);
}

const fs::TempName& WerkEldersNaam() {
    static const fs::TempName kind(".elders-XXXXXXXX");
    return kind;
}

namespace {

// The backup's work names are known before anything is unpacked (at the
// program's load), so that no archive puts one in a folder: a note of work
// elsewhere unpacked into a start folder would have its start clear
// another folder. With them the one name of the archive earlier builds
// packed for their backup windows, which a start still clears.
[[maybe_unused]] const fs::KnownWorkName kWerknamenBekend[] = {
    fs::KnownWorkName(WerkEldersNaam()), fs::KnownWorkName(TabelKopieNaam()), fs::KnownWorkName(TijdelijkArchiefNaam()),
    fs::KnownWorkName(kOudTijdelijkArchief)};

}  // namespace

WerkElders::WerkElders(const QString& startmap, const QString& doel) {
    const QString plaats = PlaatsVan(fs::AbsolutePath(doel, startmap));
    if (fs::SameFolder(QFileInfo(plaats).absolutePath(), startmap)) return;
    QString fout;
    fd_ = fs::MakeHeldFile(startmap, WerkEldersNaam(), {}, &pad_, &fout);
    if (fd_ < 0) return;
    // On the disk before the job writes there: a note lost with the machine
    // would leave its work unnamed.
    QByteArray tekst = QFile::encodeName(plaats);
    if (const QString wortel = fs::MountRootOf(QFileInfo(plaats).absolutePath()); !wortel.isEmpty())
        tekst += '\0' + QFile::encodeName(wortel);
    if (::write(fd_, tekst.constData(), size_t(tekst.size())) != tekst.size() || ::fsync(fd_) != 0) {
        ::unlink(QFile::encodeName(pad_).constData());
        ::close(fd_);
        fd_ = -1;
    }
}

QString WerkElders::Kenmerk() const { return fd_ < 0 ? QString() : KenmerkVan(QFileInfo(pad_).fileName()); }

WerkElders::~WerkElders() {
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(pad_).constData());  // still held as it goes
    ::close(fd_);
}

void RuimOudTijdelijkArchiefOp(const QString& startmap) {
    const QString pad = QDir(startmap).filePath(QString::fromLatin1(kOudTijdelijkArchief));
    struct stat st {};
    if (::lstat(QFile::encodeName(pad).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Held while it goes (the hold opens no link); one that a job holds, or
    // any on a file system that holds nothing, stays.
    const fs::Holder hold(pad);
    if (hold.Holds()) QFile::remove(pad);
}

const fs::TempName& TijdelijkArchiefNaam() {
    static const fs::TempName kind("~Pluvak9.XXXXXXXX.bck");
    return kind;
}

const fs::TempName& TabelKopieNaam() {
    static const fs::TempName kind(".vastgelegd-XXXXXXXX");
    return kind;
}

QString BackupMasker(bool fotos) {
    const QString masker = QStringLiteral("*.db|*.mb|*.px|*.tv|*.val|*.xg?|*.yg?|*.cfg");
    return fotos ? masker + QStringLiteral("|*.jpg|*.bmp") : masker;
}

namespace {

// An entry of a folder as the folder holds it: its name's bytes, and what
// it is (no link followed).
struct MapItem {
    QByteArray bytes;
    QString naam;       // decoded; only where `leesbaar`
    bool leesbaar;      // the bytes are a name in UTF-8 (else Qt's listing passes it by)
    bool bestand;       // a regular file
    bool koppeling;     // a link
};

// The entries of the folder by their bytes, through one descriptor held
// while it is read: a name that is no UTF-8 is listed too, where a
// listing by decoded names leaves it out without a word. In name order.
std::vector<MapItem> MapInhoud(const QString& map) {
    std::vector<MapItem> items;
    const int fd = ::open(QFile::encodeName(map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return items;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return items;
    }
    while (const dirent* e = ::readdir(d)) {
        const QByteArray bytes(e->d_name);
        if (bytes == "." || bytes == "..") continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        const QString naam = QFile::decodeName(bytes);
        items.push_back({bytes, naam, QFile::encodeName(naam) == bytes, S_ISREG(st.st_mode), S_ISLNK(st.st_mode)});
    }
    ::closedir(d);
    std::sort(items.begin(), items.end(), [](const MapItem& a, const MapItem& b) {
        return a.naam != b.naam ? a.naam < b.naam : a.bytes < b.bytes;
    });
    return items;
}

}  // namespace

std::vector<BackupBestand> BackupBestanden(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                           bool fotos, QStringList* geweigerd, LosseKoppeling losse, QStringList* weggelaten,
                                           QStringList* overgeslagen) {
    const QDir start(startmap);
    const QString doel = fs::AbsolutePath(archief, startmap);
    const bool elders = !dataLocatie.isEmpty() && QDir(dataLocatie).canonicalPath() != start.canonicalPath();
    const QStringList vanDataLocatie = elders ? DataLocatieBestanden() : QStringList();

    std::vector<BackupBestand> lijst;
    // Names taken, case-folded: an archive holds no two names that differ
    // in case only (the restore, like the systems the archive goes to,
    // would write the one over the other).
    QHash<QString, QString> genomen;
    // A link goes in under its own name with the content of the file it
    // leads to, the file a restore writes through it; one that leads to no
    // such file is named.
    const auto neem = [&](const QFileInfo& f) {
        if (!f.isSymLink()) {
            lijst.push_back({f.absoluteFilePath(), f.fileName()});
            return;
        }
        QString waarom;
        bool los = false;
        const QString pad = Gevolgd(f.absoluteFilePath(), &waarom, &los);
        if (!pad.isEmpty())
            lijst.push_back({pad, f.fileName()});
        else if (geweigerd && !(los && losse == LosseKoppeling::Overslaan))
            *geweigerd << waarom;
    };
    // The start folder's files in name order (links among them, whatever
    // they lead to); hidden files are ours and temporary (a photo among them
    // is named), and the archive does not hold itself. Listed by their
    // bytes: a photo whose name is no UTF-8 is named as left out.
    const QString masker = BackupMasker(fotos);
    for (const MapItem& e : MapInhoud(startmap)) {
        if (!e.leesbaar) {
            if (fotos && weggelaten && (e.bestand || e.koppeling) &&
                (e.bytes.toLower().endsWith(".jpg") || e.bytes.toLower().endsWith(".bmp")))
                *weggelaten << zipfile::ShownStoredName(e.bytes);
            continue;
        }
        const QString& naam = e.naam;
        const QFileInfo f(start.filePath(naam));
        if (f.absoluteFilePath() == doel) continue;
        const Soort soort = SoortVan(naam);  // once a file: a start folder may hold very many photos
        if (fotos && weggelaten && soort == Soort::Vreemd && HeeftExtensie(naam, {"jpg", "bmp"}) && !IsMeegeleverdeKaart(naam) &&
            (e.bestand || e.koppeling)) {
            *weggelaten << naam;
            continue;
        }
        // A photo of a backup with photos matches the mask by its kind.
        if (!HoortInBackup(soort, fotos) || (soort != Soort::Foto && !zipfile::MatchesMask(naam, masker))) continue;
        if (IsMeegeleverdeKaart(naam)) continue;
        if (vanDataLocatie.contains(naam, Qt::CaseInsensitive)) continue;
        // Whatever else stands under a name the backup takes (a FIFO, a
        // folder, a device) is named as left out.
        if (!e.bestand && !e.koppeling) {
            if (overgeslagen) *overgeslagen << zipfile::UnreadableMember(f.absoluteFilePath(), f.isDir() ? EISDIR : ENODEV);
            continue;
        }
        if (const QString eerder = genomen.value(naam.toCaseFolded()); !eerder.isEmpty()) {
            const QString waarom = QStringLiteral("%1 (op hoofdletters na dezelfde naam als %2, dat wel is meegenomen)").arg(naam, eerder);
            if (soort == Soort::Foto && weggelaten)
                *weggelaten << waarom;
            else if (overgeslagen)
                *overgeslagen << Getoond(f.absoluteFilePath()) + waarom.mid(naam.size());
            continue;
        }
        genomen.insert(naam.toCaseFolded(), naam);
        neem(f);
    }
    for (const QString& naam : vanDataLocatie) {
        const QFileInfo f(db::TableFile::ResolvePath(dataLocatie, naam));
        if (f.isSymLink() || f.isFile())
            neem(f);
        else if (f.exists() && overgeslagen)
            *overgeslagen << zipfile::UnreadableMember(f.absoluteFilePath(), f.isDir() ? EISDIR : ENODEV);
    }
    return lijst;
}

QString OvergeslagenBestanden(const QStringList& overgeslagen) {
    if (overgeslagen.isEmpty()) return {};
    return QStringLiteral("Deze bestanden zijn niet meegenomen in de beveiliging:") + QStringLiteral("\r") +
           overgeslagen.join(u'\r') + QStringLiteral("\r\r") +
           QStringLiteral("Verwijder of hernoem wat daar niet hoort, en maak de beveiliging opnieuw.");
}

QString WeggelatenFotos(const QStringList& weggelaten) {
    if (weggelaten.isEmpty()) return {};
    // Control characters shown by their codes, so that the name can be found.
    QStringList getoond;
    for (const QString& naam : weggelaten) getoond << zipfile::ShownName(naam);
    return QStringLiteral("Deze foto's zijn niet meegenomen, omdat hun naam niet in een beveiliging kan (een stuurteken, een "
                          "\\, een punt vooraan, een schijfnaam als \"x:\" ervoor, tekens die geen UTF-8 zijn (getoond met "
                          "hun codes), of op hoofdletters na de naam van een andere foto). Geef ze een andere naam en maak de "
                          "beveiliging opnieuw:") +
           QStringLiteral("\r") + getoond.join(u'\r');
}

QString TeVeelBestanden(const std::vector<BackupBestand>& bestanden, const QString& startmap, Telmoment wanneer) {
    if (bestanden.size() <= size_t(fs::kMaxFiles)) return {};
    // The files a backup takes are tables, settings files and photos: a
    // photo by its extension.
    const qsizetype fotos = std::count_if(bestanden.begin(), bestanden.end(),
                                          [](const BackupBestand& b) { return HeeftExtensie(b.naam, {"jpg", "bmp"}); });
    // Filled in one pass: a folder's name may hold a "%2" of its own.
    const QString tekst = wanneer == Telmoment::Nu
                              ? QStringLiteral("de startmap %1 bevat %2 bestanden die in een beveiliging horen (%3 foto's en "
                                               "%4 tabellen en instellingen), en een beveiliging kan er ten hoogste %5 bevatten")
                              : QStringLiteral("de startmap %1 zou daarna %2 bestanden bevatten die in een beveiliging horen "
                                               "(%3 foto's en %4 tabellen en instellingen), en een beveiliging kan er ten "
                                               "hoogste %5 bevatten");
    return tekst.arg(Getoond(startmap), QString::number(bestanden.size()), QString::number(fotos),
                     QString::number(qsizetype(bestanden.size()) - fotos), QString::number(fs::kMaxFiles));
}

const db::TableWriteHold* HoudtVast(const Vastgehouden* vast, const QString& pad) {
    if (!vast) return nullptr;
    for (const std::shared_ptr<db::TableWriteHold>& h : *vast)
        if (h && h->IsOf(pad)) return h.get();
    return nullptr;
}

namespace {

QString TabelMasker() {
    return (core::TabelNamen(core::TabelPlaats::DataLocatie) + core::TabelNamen(core::TabelPlaats::Startmap)).join(u'|');
}

// ControleerArchief, with the damaged tables named as `getoond` gives them
// (the member name when it does not know it); the folder of the check
// bears `kenmerk` where given (WerkElders::Kenmerk).
ArchiefResultaat Controleer(const QString& archief, bool tabellen, const QHash<QString, QString>& getoond = {},
                            const QString& kenmerk = {}) {
    ArchiefResultaat r;
    // The tables unpacked beside the archive (the same disk, a hidden folder
    // of its own that nothing of the loft reads) for the engine's integrity
    // check, in the same pass that reads every member back through its
    // checksum.
    std::optional<fs::WorkFolder> uit;
    if (tabellen) {
        uit.emplace(QFileInfo(archief).absolutePath(), fs::CheckFolderName(), QString(), kenmerk);
        if (!uit->IsValid()) {
            r.fout = QStringLiteral("Archief %1 kon niet worden gecontroleerd: %2").arg(Getoond(archief), uit->Error());
            return r;
        }
    }
    // The copies go as soon as their check is done: they need their room,
    // and no margin on top.
    static constexpr zipfile::FreeSpaceMargin kAlleenDeKopieen{
        0, "naast de kopieën van de tabellen, die na de controle weer verdwijnen"};
    // Each table judged by its first bytes as they come out, once.
    Koppen koppen;
    const zipfile::Result gelezen =
        zipfile::Verify(archief, tabellen ? TabelMasker() : QString(), tabellen ? uit->Path() : QString(),
                        tabellen ? KoppenOpnemer(&koppen) : zipfile::HeadJudge(), kAlleenDeKopieen);
    if (!gelezen.ok && gelezen.fault == zipfile::Fault::NoSpace) {
        // Room, in the folder the archive goes to; the hidden folder of the
        // copies is no concern of the user's.
        const QString map = Getoond(QFileInfo(archief).absolutePath());
        r.fout = QStringLiteral("Te weinig vrije ruimte in %1 om het archief %2 na het schrijven te controleren: de tabellen "
                                "worden daarvoor even uitgepakt (%3).")
                     .arg(map, Getoond(archief), QString(gelezen.why).replace(Getoond(uit->Path()), map));
        return r;
    }
    if (!gelezen.ok) {
        r.fout = QStringLiteral("Archief %1 is niet goed terug te lezen: %2").arg(Getoond(archief), gelezen.error);
        return r;
    }
    // Each table judged as the restore judges it.
    const TabelKeuring keuring = tabellen ? KeurTabellen(uit->Path(), gelezen.names, &koppen) : TabelKeuring{};
    if (!keuring.IsGoed()) {
        QStringList regels;
        for (const TabelKeuring::Tabel& t : keuring.tabellen) {
            const QString reden = !t.reden.isEmpty()                              ? t.reden
                                  : keuring.oorzaak == TabelKeuring::Oud ? QStringLiteral("een tabel van een oudere versie van Veldrinax")
                                                                          : QStringLiteral("geen tabel van Veldrinax");
            regels << getoond.value(t.naam, t.naam) + QStringLiteral(": ") + reden;
        }
        if (keuring.oorzaak == TabelKeuring::Beschadigd)
            r.fout = regels.size() == 1 ? QStringLiteral("Tabel is beschadigd:") : QStringLiteral("Tabellen zijn beschadigd:");
        else
            r.fout = QStringLiteral("Deze tabellen zouden bij het terugzetten geweigerd worden:");
        r.fout += QStringLiteral("\r") + regels.join(u'\r');
        return r;
    }
    r.ok = true;
    r.namen = gelezen.names;
    return r;
}

// A table of the loft as a member of the archive. A table the backup took
// with the others as one state is packed from its copy (in memory, or a
// work copy beside the archive); a table a hold of the job holds is read
// through that hold as the packer comes to it, which keeps it meanwhile.
class TabelBron : public zipfile::MemberSource {
public:
    TabelBron(const QString& pad, const db::TableWriteHold& vast)
        : pad_(pad), tijd_(QFileInfo(pad).lastModified()), vast_(std::make_unique<db::CommittedBytes>(vast)) {}
    TabelBron(const QString& pad, QByteArray bytes)
        : pad_(pad), tijd_(QFileInfo(pad).lastModified()), bytes_(std::move(bytes)), grootte_(bytes_.size()) {}
    TabelBron(const QString& pad, std::unique_ptr<fs::ReplacementFile> kopie, qint64 grootte)
        : pad_(pad), tijd_(QFileInfo(pad).lastModified()), kopie_(std::move(kopie)), grootte_(grootte) {}

    qint64 Open(QString* waarom) override {
        at_ = 0;
        if (vast_) {
            if (vast_->Begin()) return vast_->Size();
            *waarom = vast_->Error();
            return -1;
        }
        if (kopie_ && !kopie_->File().seek(0)) {
            *waarom = KopieFout();
            return -1;
        }
        return grootte_;
    }
    qint64 Read(char* naar, qint64 n, QString* waarom) override {
        if (vast_) {
            const qint64 gelezen = vast_->Read(naar, n);
            if (gelezen < 0) *waarom = vast_->Error();
            return gelezen;
        }
        n = std::min(n, grootte_ - at_);
        if (n <= 0) return 0;
        if (kopie_) {
            if (kopie_->File().read(naar, n) != n) {
                *waarom = KopieFout();
                return -1;
            }
        } else {
            std::memcpy(naar, bytes_.constData() + at_, size_t(n));
        }
        at_ += n;
        return n;
    }
    void Close() override {
        if (vast_) vast_->End();
    }
    QDateTime Modified() const override { return tijd_; }

private:
    QString KopieFout() const {
        return QStringLiteral("De kopie van tabel %1 kon niet worden gelezen: %2").arg(Getoond(pad_), fs::Cause(kopie_->File(), fs::Doing::Reading));
    }

    QString pad_;
    QDateTime tijd_;
    std::unique_ptr<db::CommittedBytes> vast_;
    QByteArray bytes_;
    std::unique_ptr<fs::ReplacementFile> kopie_;
    qint64 grootte_ = 0;
    qint64 at_ = 0;
};

// A table up to this size is kept in memory between its copy and its
// packing, as long as the tables kept so total no more than kInGeheugen;
// a larger one goes to a work copy.
constexpr qint64 kKleineTabel = 16 << 20;
constexpr qint64 kInGeheugen = 64 << 20;

// Takes the tables of the loft as one state: the shared locks of every
// table that no hold of the job holds are taken together
// (db::BeginTogether), each table's bytes copied at the disk's speed into
// memory or into a work copy in `map`, the start folder (TabelKopieNaam, held while the job
// runs), and the locks let go, so that another workstation's save waits
// only for the copy and never for the packing, and a transaction it
// commits over several tables is in the archive whole or not at all. A
// member source for each table of `bestanden` (nullptr for the other
// files) in *bronnen; empty, or why not (`doel` is the archive).
QString NeemTabellen(const std::vector<BackupBestand>& bestanden, const Vastgehouden* vast, const QString& map,
                     const QString& doel, std::vector<std::shared_ptr<TabelBron>>* bronnen) {
    bronnen->assign(bestanden.size(), nullptr);
    std::vector<std::unique_ptr<db::CommittedBytes>> eigen(bestanden.size());
    std::vector<db::CommittedBytes*> samen;
    for (size_t i = 0; i < bestanden.size(); ++i) {
        if (SoortVan(bestanden[i].naam) != Soort::Tabel) continue;
        if (const db::TableWriteHold* h = HoudtVast(vast, bestanden[i].pad)) {
            (*bronnen)[i] = std::make_shared<TabelBron>(bestanden[i].pad, *h);
            continue;
        }
        eigen[i] = std::make_unique<db::CommittedBytes>(bestanden[i].pad);
        samen.push_back(eigen[i].get());
    }
    if (samen.empty()) return {};
    QString waarom;
    if (!db::BeginTogether(samen, &waarom)) return waarom;
    struct LaatGaan {
        const std::vector<db::CommittedBytes*>& samen;
        ~LaatGaan() { db::EndTogether(samen); }
    } laatGaan{samen};
    qint64 inGeheugen = 0;
    std::vector<char> stuk;
    for (size_t i = 0; i < bestanden.size(); ++i) {
        db::CommittedBytes* bytes = eigen[i].get();
        if (!bytes) continue;
        const qint64 grootte = bytes->Size();
        if (grootte <= kKleineTabel && inGeheugen + grootte <= kInGeheugen) {
            QByteArray kopie(grootte, Qt::Uninitialized);
            if (grootte > 0 && bytes->Read(kopie.data(), grootte) != grootte) return bytes->Error();
            inGeheugen += grootte;
            (*bronnen)[i] = std::make_shared<TabelBron>(bestanden[i].pad, std::move(kopie));
            continue;
        }
        auto kopie = std::make_unique<fs::ReplacementFile>(fs::ReplacementFile::InFolder{map}, TabelKopieNaam());
        const auto mislukt = [&](const QString& oorzaak) {
            return QStringLiteral("Archief %1 kon niet worden geschreven: de tabellen worden eerst gekopieerd in %2, en "
                                  "dat lukte niet (%3).")
                .arg(Getoond(doel), Getoond(map), oorzaak);
        };
        if (!kopie->IsOpen()) return mislukt(kopie->Error());
        stuk.resize(size_t(std::min<qint64>(grootte, 4 << 20)));
        for (qint64 gedaan = 0; gedaan < grootte;) {
            const qint64 n = bytes->Read(stuk.data(), qint64(stuk.size()));
            if (n <= 0) return n < 0 ? bytes->Error() : mislukt(fs::Cause(EIO));
            if (kopie->File().write(stuk.data(), n) != n) return mislukt(kopie->WriteError());
            gedaan += n;
        }
        if (!kopie->File().flush()) return mislukt(kopie->WriteError());
        (*bronnen)[i] = std::make_shared<TabelBron>(bestanden[i].pad, std::move(kopie), grootte);
    }
    return {};
}

// Packs the files into the temporary and checks it there, naming it as
// `doel` in a failure, which discards the temporary; `getoond` names the
// damaged tables. Files of the loft that could not be taken (`geweigerd`)
// fail it before anything is packed. The tables go in as one committed
// state of the loft (NeemTabellen), each read through its hold when one of
// `vast` holds it. The folder of the check bears `kenmerk` where given.
ArchiefResultaat PakIn(fs::ReplacementFile& tijdelijk, const QString& doel, const QString& startmap, int niveau,
                       bool tabellenControleren,
                       const std::vector<BackupBestand>& bestanden, const QStringList& geweigerd,
                       const QHash<QString, QString>& getoond, const Vastgehouden* vast = nullptr,
                       const QString& kenmerk = {}) {
    auto mislukt = [&](QString fout) {
        const QString pad = tijdelijk.Path();
        tijdelijk.Discard();
        return ArchiefResultaat{false, {}, pad.isEmpty() ? fout : fout.replace(Getoond(pad), Getoond(doel)), {}};
    };
    if (!tijdelijk.IsOpen())
        return mislukt(QStringLiteral("Archief %1 kon niet worden geschreven: %2").arg(Getoond(doel), tijdelijk.Error()));
    if (!geweigerd.isEmpty())
        return mislukt(QStringLiteral("Archief %1 is niet gemaakt: deze bestanden kunnen niet worden meegenomen:").arg(Getoond(doel)) +
                       QStringLiteral("\r") + geweigerd.join(u'\r'));
    // Counted before anything is packed: the read-back and the restore
    // would refuse an archive of more.
    if (const QString teVeel = TeVeelBestanden(bestanden, startmap); !teVeel.isEmpty())
        return mislukt(QStringLiteral("Archief %1 is niet gemaakt: %2.").arg(Getoond(doel), teVeel) + QStringLiteral("\r\r") +
                       QStringLiteral("Verplaats de foto's die niet meer nodig zijn naar een andere map, of maak de "
                                      "beveiliging zonder foto's."));
    zipfile::Result geschreven;
    QStringList overgeslagen;
    {
        // The tables first, as one state, and no lock held while they are
        // packed; their copies go before the check, which needs the room.
        // The copies wait in the start folder, whose start clears what a
        // job cut off left, wherever the archive goes.
        std::vector<std::shared_ptr<TabelBron>> tabellen;
        if (const QString w = NeemTabellen(bestanden, vast, startmap, doel, &tabellen);
            !w.isEmpty())
            return mislukt(w);
        zipfile::Packer packer(doel);
        packer.SetLevel(niveau);
        for (size_t i = 0; i < bestanden.size(); ++i) {
            const BackupBestand& b = bestanden[i];
            if (tabellen[i]) {
                packer.AddSource(tabellen[i], b.naam);
                continue;
            }
            // Every other file opened now, once, as a file of a folder
            // others can write, and judged by that descriptor: what is no
            // regular file now, or larger than its kind can be, is left out
            // and named. A settings file is packed through this descriptor;
            // a photo (a start folder may hold very many) is opened again
            // as the packer comes to it, in the same way.
            const bool foto = SoortVan(b.naam) == Soort::Foto;
            auto bestand = std::make_shared<fs::PlainFile>(b.pad);
            if (!bestand->IsOpen()) {
                overgeslagen << zipfile::UnreadableMember(b.pad, bestand->Failure());
                continue;
            }
            if (const qint64 grens = foto ? kFotoGrens : kInstellingenGrens; bestand->Size() > grens) {
                overgeslagen << QStringLiteral("%1 is groter dan %2 kan zijn (%3 bytes; ten hoogste %4)")
                                    .arg(Getoond(b.pad), foto ? QStringLiteral("een foto") : QStringLiteral("een instellingenbestand"))
                                    .arg(bestand->Size())
                                    .arg(grens);
                continue;
            }
            if (foto)
                packer.AddFile(b.pad, b.naam);
            else
                packer.AddOpenFile(std::move(bestand), b.pad, b.naam);
        }
        geschreven = packer.WriteInto(tijdelijk);
    }
    if (!geschreven.ok) return mislukt(geschreven.error);
    ArchiefResultaat r = Controleer(tijdelijk.Path(), tabellenControleren, getoond, kenmerk);
    if (!r.ok) return mislukt(r.fout);
    r.namen = geschreven.names;
    r.overgeslagen = overgeslagen;
    return r;
}

// Writes and checks the archive; `getoond` names the damaged tables.
ArchiefResultaat SchrijfArchief(const QString& archief, const QString& startmap, bool tabellenControleren, int niveau,
                                const std::vector<BackupBestand>& bestanden, const QStringList& geweigerd,
                                const QHash<QString, QString>& getoond, const Vastgehouden* vast = nullptr,
                                fs::Durability duur = fs::Durability::Durable) {
    const QString doel = fs::AbsolutePath(archief, startmap);
    // What a backup cut off earlier left goes first (a job that still runs
    // holds its files): in the start folder, and elsewhere what its note
    // there names.
    RuimAchtergelatenWerkOp(startmap);
    // Written and checked under a temporary name beside its place (the place
    // a link leads to), held while this job runs, and noted in the start
    // folder while it is elsewhere, its names there bearing the note's mark;
    // only a sound archive takes the name.
    const WerkElders notitie(startmap, doel);
    fs::ReplacementFile tijdelijk(doel, fs::ReplacementName(), fs::Rights::OfTarget, notitie.Kenmerk());
    ArchiefResultaat r =
        PakIn(tijdelijk, doel, startmap, niveau, tabellenControleren, bestanden, geweigerd, getoond, vast, notitie.Kenmerk());
    if (r.ok && !tijdelijk.Commit(duur, &r.fout)) {
        r = {false, {}, QStringLiteral("Archief %1 kon niet worden geschreven: %2").arg(Getoond(doel), r.fout), {}};
    }
    return r;
}

}  // namespace

ArchiefResultaat ControleerArchief(const QString& archief, bool tabellen) { return Controleer(archief, tabellen); }

bool IsGoedeBackup(const QString& archief) {
    const ArchiefResultaat r = ControleerArchief(archief, false);
    return r.ok &&
           std::any_of(r.namen.begin(), r.namen.end(), [](const QString& n) { return SoortVan(n) == Soort::Tabel; });
}

ArchiefResultaat SchrijfBackupArchief(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                      bool fotos, bool tabellenControleren, int niveau, LosseKoppeling losse,
                                      const Vastgehouden* vast, fs::Durability duur) {
    QStringList geweigerd, weggelaten, overgeslagen;
    const std::vector<BackupBestand> bestanden =
        BackupBestanden(archief, startmap, dataLocatie, fotos, &geweigerd, losse, &weggelaten, &overgeslagen);
    ArchiefResultaat r = SchrijfArchief(archief, startmap, tabellenControleren, niveau, bestanden, geweigerd, {}, vast, duur);
    r.weggelaten = weggelaten;
    r.overgeslagen = overgeslagen + r.overgeslagen;
    return r;
}

ArchiefResultaat SchrijfArchiefVan(const QString& archief, const QString& startmap, const std::vector<BackupBestand>& bestanden) {
    return SchrijfArchief(archief, startmap, false, 6, bestanden, {}, {});
}

namespace {

// A member read through its descriptor, at its own offsets.
class OpenBron : public zipfile::MemberSource {
public:
    explicit OpenBron(const OpenBestand& b) : b_(b) {
        struct stat st {};
        if (::fstat(b_.fd, &st) == 0) tijd_ = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    }
    qint64 Open(QString* waarom) override {
        at_ = 0;
        struct stat st {};
        if (::fstat(b_.fd, &st) == 0) return st.st_size;
        *waarom = QStringLiteral("%1 kon niet worden gelezen: %2").arg(Getoond(b_.getoond), fs::Cause(errno, fs::Doing::Reading));
        return -1;
    }
    qint64 Read(char* naar, qint64 n, QString* waarom) override {
        for (;;) {
            const ssize_t gelezen = ::pread(b_.fd, naar, size_t(n), off_t(at_));
            if (gelezen < 0 && errno == EINTR) continue;
            if (gelezen < 0) {
                *waarom = QStringLiteral("%1 kon niet worden gelezen: %2").arg(Getoond(b_.getoond), fs::Cause(errno, fs::Doing::Reading));
                return -1;
            }
            at_ += gelezen;
            return gelezen;
        }
    }
    void Close() override {}
    QDateTime Modified() const override { return tijd_; }

private:
    OpenBestand b_;
    QDateTime tijd_ = QDateTime::currentDateTime();
    qint64 at_ = 0;
};

}  // namespace

ArchiefResultaat SchrijfArchiefNaar(int naar, const QString& archief, const std::vector<OpenBestand>& leden) {
    zipfile::Packer packer(archief);
    for (const OpenBestand& b : leden) packer.AddSource(std::make_shared<OpenBron>(b), b.naam, b.opmerking);
    const zipfile::Result geschreven = packer.WriteTo(naar);
    if (!geschreven.ok) return {false, {}, geschreven.error};
    if (::fsync(naar) != 0)
        return {false, {}, QStringLiteral("Archief %1 kon niet worden geschreven: %2").arg(Getoond(archief), fs::Cause(errno))};
    // Read back through the descriptor itself: the file written, whatever
    // its name leads to now.
    const QString zelf = QStringLiteral("/proc/self/fd/%1").arg(naar);
    ArchiefResultaat r = Controleer(zelf, false);
    if (!r.ok) return {false, {}, r.fout.replace(zelf, Getoond(archief))};
    r.namen = geschreven.names;
    return r;
}

ArchiefResultaat SchrijfAutoBackup(const QString& archief, const QString& startmap, const QString& dataLocatie) {
    // Every table is checked in the archive's own copy (the same bytes as the
    // file, proved by the read-back's checksums); a damaged one is named by
    // its file.
    QStringList geweigerd, overgeslagen;
    const std::vector<BackupBestand> bestanden =
        BackupBestanden(archief, startmap, dataLocatie, false, &geweigerd, LosseKoppeling::Weigeren, nullptr, &overgeslagen);
    QHash<QString, QString> getoond;
    for (const BackupBestand& b : bestanden) getoond.insert(b.naam, Getoond(b.pad));
    ArchiefResultaat r = SchrijfArchief(archief, startmap, true, 6, bestanden, geweigerd, getoond);
    r.overgeslagen = overgeslagen + r.overgeslagen;
    if (!r.ok)
        r.fout += QStringLiteral("\r\r") +
                  QStringLiteral("De automatische beveiliging is niet gemaakt; de vorige beveiligingen blijven bewaard.");
    return r;
}

int ZipBestanden(const QString& archief, const QString& dataLocatie, bool fotos, QString* fout) {
    if (core::DM) core::CloseAllTables();
    const ArchiefResultaat r = SchrijfBackupArchief(archief, QDir::currentPath(), dataLocatie, fotos);
    if (fout) *fout = r.fout;
    return r.ok ? int(r.namen.size()) : 0;
}

// In the start folder itself: a link or a folder there of any name has no
// say in where it goes.
TijdelijkArchief::TijdelijkArchief(const QString& startmap, const QString& doel)
    : startmap_(QDir(startmap).absolutePath()),
      doel_(doel),
      bestand_(std::make_unique<fs::ReplacementFile>(fs::ReplacementFile::InFolder{startmap_}, TijdelijkArchiefNaam())) {}

TijdelijkArchief::~TijdelijkArchief() = default;

bool TijdelijkArchief::IsOpen() const { return bestand_->IsOpen(); }

QString TijdelijkArchief::Fout() const {
    if (IsOpen()) return {};
    return QStringLiteral("Archief %1 kon niet worden gemaakt: het wordt eerst ingepakt in %2, en daar kan geen bestand "
                          "worden gemaakt (%3).")
        .arg(Getoond(doel_), Getoond(startmap_), bestand_->Error());
}

QString TijdelijkArchief::Pad() const { return bestand_->Path(); }

int TijdelijkArchief::Schrijf(const QString& dataLocatie, bool fotos, QString* fout) {
    if (core::DM) core::CloseAllTables();
    if (!IsOpen()) {
        if (fout) *fout = Fout();
        return 0;
    }
    const QString pad = Pad();
    QStringList geweigerd;
    weggelaten_.clear();
    overgeslagen_.clear();
    const std::vector<BackupBestand> bestanden =
        BackupBestanden(pad, startmap_, dataLocatie, fotos, &geweigerd, LosseKoppeling::Weigeren, &weggelaten_, &overgeslagen_);
    // Its failures name the archive asked for: PakIn says `doel_` where its
    // messages would name the temporary.
    const ArchiefResultaat r = PakIn(*bestand_, doel_, startmap_, 6, true, bestanden, geweigerd, {});
    overgeslagen_ += r.overgeslagen;
    if (fout) *fout = r.fout;
    return r.ok ? int(r.namen.size()) : 0;
}

ArchiefMoment ArchiefDatum(const QString& archief) {
    const zipfile::Listing lijst = zipfile::List(archief);
    if (!lijst.ok) return {};
    if (lijst.written.isValid()) return {ArchiefMoment::Gemaakt, lijst.written.toLocalTime()};
    const QDateTime gewijzigd = QFileInfo(archief).lastModified();
    if (!gewijzigd.isValid()) return {};
    return {ArchiefMoment::Bestand, gewijzigd};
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
    DeleteOldVoorTerugzetten(map);
}

void DeleteOldVoorTerugzetten(const QString& map) {
    QStringList namen;
    for (const QString& naam : QDir(map).entryList(QDir::Files))
        if (zipfile::MatchesMask(naam, QStringLiteral("VoorTerugzetten??????_??????.bck")) &&
            core::IsAllDigits(naam.mid(15, 6) + naam.mid(22, 6)))
            namen << naam;
    // yyMMdd_HHmmss sorts as the moments do.
    std::sort(namen.begin(), namen.end(), [](const QString& a, const QString& b) { return a.mid(15, 13) > b.mid(15, 13); });
    for (qsizetype i = 5; i < namen.size(); ++i) QFile::remove(QDir(map).filePath(namen[i]));
}

}  // namespace backup
