#pragma once

// The backup archive and the automatic backups.
//
// A backup archive (".bck") is a zip archive of the loft's own files under
// their bare names: the tables of the catalogue, the settings files of the
// system ("Settings.cfg", the marker "Pluvak9.cfg" and the like; never the
// workstation's "Local.cfg" or the developer files), and with photos also
// the ".jpg" and ".bmp" files of the start folder. When the data lies in a
// folder of its own (the data location), its tables and its marker are taken
// from there, in place of any file of the same name in the start folder, so
// that a backup always holds the loft's data.
//
// An archive is written under a temporary name beside its place, read back
// member by member, its tables judged as the restore judges them (see
// Keuring.h: their first bytes, SQLite's integrity check, their schema), and
// only then renamed over an earlier archive of the same name; a failure
// keeps the earlier archive and says why.
//
// Automatic backups are archives without photos named "V9" + yymmdd +
// ".bck" in the start folder, one a day; the five newest are kept.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/Integrity.h"
#include "platform/fs/Replace.h"

namespace db {
class TableWriteHold;
}  // namespace db

namespace fs {
class ReplacementFile;
class TempName;
}  // namespace fs

namespace backup {

// ---- Which files belong in a backup --------------------------------------------------

enum class Soort {
    Tabel,         // a table of the catalogue
    Instellingen,  // a settings file of the system
    Foto,          // a ".jpg" or ".bmp" photo
    Oud,           // a file of the tables of an older edition (".px", ".mb", ...)
    Vreemd,        // anything else: never packed, never restored
};

// What kind of file a bare name is, without regard to case. A name with a
// folder part is Vreemd.
Soort SoortVan(const QString& naam);

// The names the restore takes and the backup packs: tables, settings files
// and photos.
bool HoortInBackup(const QString& naam, bool fotos);

// True for the maps the program ships beside itself (the map of western
// Europe and its calibration, "W_Europa.bmp" and "W_Europa.coo"): the start
// script puts them back, so a backup does not pack them as photos. A restore
// of an archive that holds one still takes it.
bool IsMeegeleverdeKaart(const QString& naam);

// The work files that a backup, a check of an archive or any replace of a
// file leaves behind when it is cut off (the program killed, the machine
// stopped), by the names the file system gives them: a replacement on its
// way to its target (".Pluvak9.bck.1a2b3c4d.nieuw", ".Settings.cfg.….nieuw"),
// the copy of a table a backup packs from (".vastgelegd-1a2b3c4d") and the
// folder of tables unpacked for a check (".controle-1a2b3c4d").
// Only these names, exactly: a file of the user that looks like one stays.
bool IsAchtergelatenWerk(const QString& naam, bool isMap);

// Removes the work files above and the temporary archives of the backup
// windows (TijdelijkArchiefNaam) from the folder, except those a running job
// holds; and, for each note of work elsewhere (WerkElders) in the folder
// that no running job holds, the replacement of its archive and the check
// folder that bear its mark in the folder it names (nothing else there),
// the note itself once neither is left there (a folder that cannot be reached now, or one a share's young
// leftover keeps, keeps its note for a later start). The note goes only on
// its job's own evidence: its archive there, some of its work found there,
// or the folder there the very one the job wrote in (the empty mount point
// of a stick that is away is another folder: its note waits for the stick).
// A note counts only
// for an archive the program writes: one it wrote whole (the comment that
// ends it notes the moment, zipfile::WrittenByThisProgram), or none yet at
// that name (the first archive there, cut off as it was packed); then only
// the replacements that are such an archive in the making (empty, or
// beginning as an archive does) go. A note naming anything else is removed
// without a look at that folder. The start-up runs it on the start folder.
void RuimAchtergelatenWerkOp(const QString& map);

// A note in the start folder, for as long as the object lives, that a job
// writes work files in another folder: the replacement on its way to the
// archive `doel` (".Pluvak9.bck.XXXXXXXX.nieuw" beside it) and the folder of
// its tables unpacked for their check (".controle-XXXXXXXX"). The job makes
// them there under the note's mark (Kenmerk): the digits of the note's own
// name, fixed on the disk before the job writes anything there, with the
// archive the note names the folder it goes into, as that folder is then
// (its disk and its number there). A job cut
// off there leaves the note, held while the job ran and naming that
// archive, so that the next start's clean-up (RuimAchtergelatenWerkOp)
// finds what it left, wherever the archive was to go, and only that: a
// folder outside the loft is the user's, and a file there that merely
// looks like the program's work is left alone. Nothing is noted for an
// archive in the start folder itself, which the start clears anyway. A
// note that cannot be written stops nothing, and marks nothing: what such a
// job leaves elsewhere stays.
class WerkElders {
public:
    WerkElders(const QString& startmap, const QString& doel);
    ~WerkElders();
    WerkElders(const WerkElders&) = delete;
    WerkElders& operator=(const WerkElders&) = delete;

    // The digits the job's work files elsewhere bear (fs::TempName::Make);
    // empty where no note was written.
    QString Kenmerk() const;

private:
    int fd_ = -1;
    QString pad_;
};

// The note's name in the start folder: ".elders-" + eight hexadecimal digits.
const fs::TempName& WerkEldersNaam();

// Removes the archive that earlier builds packed in the start folder under
// one fixed name, "~Pluvak9.bck", and left there when they were cut off:
// a regular file of exactly that name that no job holds. A link or a folder
// of that name stays. The start-up runs it on the start folder.
void RuimOudTijdelijkArchiefOp(const QString& startmap);

// The archive that the backup window, the backup by e-mail and the cloud
// backup pack in the start folder before it goes where it is meant for: a
// name of its own for each job, "~Pluvak9." + eight hexadecimal digits +
// ".bck".
const fs::TempName& TijdelijkArchiefNaam();

// The copy of a table's committed bytes that a backup packs from, in the
// start folder (wherever its archive goes), held while the job runs:
// ".vastgelegd-" + eight hexadecimal digits. RuimAchtergelatenWerkOp takes
// one a job cut off left.
const fs::TempName& TabelKopieNaam();

// The files a backup takes, as a zip mask of the start folder (the files
// that match it are then sifted by HoortInBackup).
QString BackupMasker(bool fotos);

// The most a backup packs of a file that is no table: a settings file no
// larger than the start reads one (a larger one the start says and keeps
// unread), a photo no larger than any camera makes. A larger file is left
// out and named (ArchiefResultaat::overgeslagen): a huge or sparse file
// under such a name would keep a backup packing for minutes.
inline constexpr qint64 kInstellingenGrens = 1 << 20;
inline constexpr qint64 kFotoGrens = 256LL << 20;

// A file a backup takes: where it lies and its name in the archive.
struct BackupBestand {
    QString pad;
    QString naam;
};

// "" when a backup can take the files; else why not, in words for the
// user that name the start folder, how many files of which kind it holds
// (Nu) or would hold once a restore put its files in (NaTerugzetten), and
// the most an archive takes (fs::kMaxFiles), without what to do about it.
enum class Telmoment { Nu, NaTerugzetten };
QString TeVeelBestanden(const std::vector<BackupBestand>& bestanden, const QString& startmap,
                        Telmoment wanneer = Telmoment::Nu);

// What a backup does with a file of the loft that is a link naming a file
// that is not there (a dangling link): a backup refuses it, naming it; the
// archive a restore keeps of the files it replaces passes it by, as there
// is nothing there to keep.
enum class LosseKoppeling { Weigeren, Overslaan };

// The files a backup archive of that name takes (a relative name means the
// start folder), in the order they are packed. A file that is a link is
// taken under its own name with the content of the regular file at the end
// of its chain (the file a restore writes through it: pad is that file). A
// link that leads to a folder or another thing that is no regular file, or
// nowhere (a loop), is left out and named with why in *geweigerd, and so is
// a dangling link unless `losse` passes it by. With photos, a photo of the
// start folder whose name no archive can carry safely (a control
// character, a backslash, a leading dot, a drive "x:" before it) is left
// out and named in *weggelaten; so is one whose name is no UTF-8 (the
// folder is read by the bytes of its names; shown by their codes), and one
// whose name differs from an earlier one's in case only (of such names
// the first in name order goes in; another file so named is named in
// *overgeslagen). Whatever else stands under a name a backup takes (a
// FIFO, a folder, a device) is left out and named in *overgeslagen.
std::vector<BackupBestand> BackupBestanden(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                           bool fotos, QStringList* geweigerd = nullptr,
                                           LosseKoppeling losse = LosseKoppeling::Weigeren,
                                           QStringList* weggelaten = nullptr, QStringList* overgeslagen = nullptr);

// What the user is told of the photos a backup left out (*weggelaten
// above): "" when none.
QString WeggelatenFotos(const QStringList& weggelaten);

// What the user is told of the other files a backup left out (a FIFO or a
// folder under a name it takes, a file over its bound: see
// ArchiefResultaat::overgeslagen), each named with why: "" when none.
QString OvergeslagenBestanden(const QStringList& overgeslagen);

// The holds a job of this program has on tables (a restore holds each
// table it replaces): a backup reads a table held through its hold.
using Vastgehouden = std::vector<std::shared_ptr<db::TableWriteHold>>;

// The hold among `vast` that holds the file at `pad`; nullptr for none.
const db::TableWriteHold* HoudtVast(const Vastgehouden* vast, const QString& pad);

struct ArchiefResultaat {
    bool ok = false;
    QStringList namen;  // the members written
    QString fout;       // why it failed; empty when ok
    QStringList weggelaten;  // photos left out for their names (BackupBestanden)
    // Other files left out, each named with why: what stands under a name
    // the backup takes and is no regular file when it is listed or when it
    // is packed (each file is opened once, as a file of a folder others can
    // write: fs::PlainFile, and packed through that descriptor), and a file
    // larger than its kind can be (a settings file larger than the start
    // reads, a photo beyond kFotoGrens).
    QStringList overgeslagen;
};

// Reads every member of the archive back into a temporary folder and, with
// tabellen, judges every table among them as the restore does (KeurTabellen).
ArchiefResultaat ControleerArchief(const QString& archief, bool tabellen);

// True when the archive reads back whole and holds at least one table.
bool IsGoedeBackup(const QString& archief);

// Writes the archive (a relative name means the start folder) from the
// start folder and, when dataLocatie is not empty, the data location. The
// tables must be closed. The archive is checked before it takes its name
// (its tables too when tabellenControleren); on failure no half archive is
// left and an earlier archive of that name stays. A file of the loft that
// is a link leading to no regular file is refused, naming it
// (BackupBestanden, with `losse` for a dangling one), and nothing is
// written. niveau is deflate's level (1 fastest .. 9 smallest).
//
// Every backup packs the loft's tables as one committed state of them all
// (db::BeginTogether): a journal a killed writer left is played back
// first, as opening the table does, the shared locks of all the tables are
// held together while their bytes are copied (into memory, or a work copy
// in the start folder: TabelKopieNaam), and let go before anything is
// packed. Another program's or workstation's commit waits only for that
// copy, and one over several tables is in the archive whole or not at
// all; a writer that holds a table past the busy time-out fails the backup
// with the layer's lock message, naming the table. A table one of `vast`
// holds is read through that hold while it is packed, and never opened
// again. An archive a later step relies on finding after a power cut (the
// restore's of the files it replaces) is written Named: a disk that cannot
// say it holds the archive's name fails it.
ArchiefResultaat SchrijfBackupArchief(const QString& archief, const QString& startmap, const QString& dataLocatie,
                                      bool fotos, bool tabellenControleren = true, int niveau = 6,
                                      LosseKoppeling losse = LosseKoppeling::Weigeren, const Vastgehouden* vast = nullptr,
                                      fs::Durability duur = fs::Durability::Durable);

// Writes an archive of exactly these files (a relative name means the start
// folder), as every backup is written: the program's note in it, read back
// before it takes its name. Its tables are packed as they are, not judged:
// what a job kept is kept whatever it holds.
ArchiefResultaat SchrijfArchiefVan(const QString& archief, const QString& startmap, const std::vector<BackupBestand>& bestanden);

// A member read through a descriptor open on its file, not by a path (the
// files a swap given up kept): its name in the archive, the descriptor, and
// the file as a message names it.
struct OpenBestand {
    QString naam;
    int fd = -1;
    QString getoond;
    QString opmerking;  // the member's own comment, when given
};
// Writes an archive of the members, as a backup packs its files, into the
// new, empty file `naar` (open for reading and writing; `archief` names it
// in messages), and checks it read back through that descriptor.
ArchiefResultaat SchrijfArchiefNaar(int naar, const QString& archief, const std::vector<OpenBestand>& leden);

// Closes every table of the data module and writes the backup archive from
// the current folder (the start folder) and the data location; the tables
// stay closed. The archive's own result: 0 on failure, else the number of
// members. The reason of a failure goes to *fout.
int ZipBestanden(const QString& archief, const QString& dataLocatie, bool fotos, QString* fout = nullptr);

// The automatic backup: as SchrijfBackupArchief without photos. When a
// table fails the integrity check nothing is written and the reason names
// each damaged table by its file, so that a damaged table never takes the
// place of the good backups kept.
ArchiefResultaat SchrijfAutoBackup(const QString& archief, const QString& startmap, const QString& dataLocatie);

// A temporary archive of the backup windows (TijdelijkArchiefNaam) in the
// start folder itself (never where a link or a folder there leads), made
// at once and held while the object lives, so that a
// second program's backup in the same start folder packs into one of its
// own, and the start-up of another program leaves it; it goes when the
// object goes. Its failures name the archive the user asked for (`doel`: a
// path, or words such as "Pluvak9.bck voor Veldrinax-Cloud"), never the
// temporary one, which is gone by the time the user reads them.
class TijdelijkArchief {
public:
    TijdelijkArchief(const QString& startmap, const QString& doel);
    ~TijdelijkArchief();
    TijdelijkArchief(const TijdelijkArchief&) = delete;
    TijdelijkArchief& operator=(const TijdelijkArchief&) = delete;

    // False when none could be made; Fout() says why, naming the archive
    // asked for and the start folder it is packed in first.
    bool IsOpen() const;
    QString Fout() const;
    // Its path; empty when there is none (any more).
    QString Pad() const;
    // Closes every table of the data module and writes the backup archive
    // into it, as ZipBestanden, from its start folder and the data location;
    // the tables stay closed. The number of members; 0 on failure, with the
    // reason in *fout, and then the temporary archive is gone.
    int Schrijf(const QString& dataLocatie, bool fotos, QString* fout = nullptr);
    // The photos the last Schrijf left out for their names.
    const QStringList& Weggelaten() const { return weggelaten_; }
    // The other files it left out (ArchiefResultaat::overgeslagen).
    const QStringList& Overgeslagen() const { return overgeslagen_; }

private:
    QString startmap_, doel_;
    QStringList weggelaten_, overgeslagen_;
    std::unique_ptr<fs::ReplacementFile> bestand_;
};

// ---- Automatic backups -----------------------------------------------------------------

// "V9" + yymmdd + ".bck".
QString AutoBackupNaam(const QDate& datum);

struct AutoBackup {
    QString sleutel;  // 999999 minus yymmdd, six digits: the newest first
    QString naam;     // the file name as it lies in the folder
    QString Regel() const;  // "V9240115.bck   (15-01-2024)"
};

// The automatic backups of the folder, newest first: the files matching
// "v9??????.bck" (case does not matter) whose six characters after "V9" are
// digits.
std::vector<AutoBackup> AutoBackups(const QString& map);

// Keeps the five newest automatic backups of the folder and deletes the
// others; a file that cannot be deleted is left. The archives a restore
// makes of the files it replaces are pruned as well.
void DeleteOldBackups(const QString& map);

// Keeps the five newest archives "VoorTerugzetten" + yyMMdd_HHmmss + ".bck"
// of the folder (made before a restore) and deletes the others.
void DeleteOldVoorTerugzetten(const QString& map);

// When an archive was made, as far as it tells.
struct ArchiefMoment {
    enum Bron {
        Geen,      // the archive cannot be read
        Gemaakt,   // the moment the program noted in it when it wrote it
        Bestand,   // an archive without that note (another program's, an
                   // earlier build's): the file's last change
    };
    Bron bron = Geen;
    QDateTime moment;  // local time; invalid for Geen
};

// The moment of the archive: the one it notes, else its file's last change;
// never the times of its members, which are their files' own.
ArchiefMoment ArchiefDatum(const QString& archief);

}  // namespace backup
