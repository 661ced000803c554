#pragma once

// Putting a backup archive back.
//
// The restore takes from the archive only the loft's own files, by their
// plain names: the tables of the catalogue, the settings files of the system
// and photos. Any other member (a name with a folder, an absolute name, a
// link, a program, the workstation's "Local.cfg", the developer files)
// refuses the whole archive. The members are unpacked into a hidden folder,
// each table judged by its first pages as they come out (SQLite's header,
// and a schema of only the table and its own indexes: no trigger, view or
// other SQL of its own, no WAL), so that a member that is no table of ours
// stops the restore before the rest of it is written; then every table is
// checked with SQLite's integrity check while the files now in use are kept
// in a pre-restore archive (read back whole, its tables judged where they
// lie as they are packed), and only then are the new files swapped in. The swap follows a plan written before the first file moves: a restore
// cut off half way (the program killed, the machine stopped) is finished at
// the next start, so the loft holds either all of its old files or all of
// the new ones. Any failure before the plan leaves every file as it was; a
// step of the swap that fails puts back every file replaced before it. A
// target that is a link is written through: the file it leads to is
// replaced, on its own disk (see Terugzetplan.h).
//
// Tables of the data location go to the data location; the rest to the
// start folder; the members of an archive of what a given-up restore kept
// go only where they came from (NietTeruggezetPlaatsen).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace backup {

struct TerugzetResultaat {
    bool ok = false;
    int aantal = 0;           // the files put back
    QString melding;          // what the user is told, success or not
    QString voorArchief;      // the pre-restore archive (absolute), when one was made
};

// Restores the archive (a relative name means the start folder) into the
// start folder and the data location ("" = the start folder). The tables
// must be closed; a table file still open in this program refuses the
// restore. The pre-restore archive is written in the start folder under the
// name VoorTerugzettenNaam(moment).
TerugzetResultaat Terugzetten(const QString& archief, const QString& startmap, const QString& dataLocatie,
                              const QDateTime& moment = QDateTime::currentDateTime());

// Whether the restore would take the archive: "" when its members are all
// the loft's own files, at least one, each once, and every member reads
// back and every table passes the restore's checks; else why not, in the
// restore's words, naming the archive as `naam` when given (a received
// archive judged under its temporary name is named as the user knows it).
// Changes nothing (a received archive is judged with it before it replaces
// an earlier one).
QString KeurArchief(const QString& archief, const QString& naam = {});

// "VoorTerugzetten" + yyMMdd + "_" + hhmmss + ".bck".
QString VoorTerugzettenNaam(const QDateTime& moment);

// The archives of what a given-up restore could not put back: "Pluvak9.bck"
// in a folder of the start folder itself named "Niet teruggezet " +
// yyMMdd_HHmmss (with " (2)", " (3)", ... after a second one that second),
// holding each file under the name it had in the loft. Unlike a backup it
// holds only the files that job kept, each noting the folder it came from
// (Herkomst); the restore puts each back only where that folder is the
// start folder or the data location it has now: the restore window takes
// it also while the data lies in a data location of its own.
bool IsNietTeruggezetArchief(const QString& archief, const QString& startmap);

// The name of such a folder for the moment, its n-th choice (1 first).
QString NietTeruggezetMapNaam(const QDateTime& moment, int n = 1);

// The folders of the start folder that hold such an archive, newest first.
QStringList NietTeruggezetMappen(const QString& startmap);

// What such an archive notes of each file, in the member's own comment (an
// ordinary zip: a restore of a build before reads past it): the folder the
// file came from, as shown, whether the file the job left in its place was
// changed after the restore was cut off (a save another workstation made
// there, which putting this one back would lose), and the digest
// (fs::ContentDigest) of that file as the giving up left it. Any folder's
// name goes and comes back whole; the comments of the build before read as
// that build wrote them.
struct Herkomst {
    QString map;  // "" where the member notes none
    bool veranderd = false;
    QByteArray opZijnPlaats;  // "" where not noted (the build before)
};
QString HerkomstOpmerking(const Herkomst& herkomst);
Herkomst LeesHerkomst(const QString& opmerking);

// Where the restore puts each member of an archive of what a given-up
// restore kept: the file of that name in the folder it came from, where
// that folder is the start folder or the data location (a member that notes
// no folder goes as a backup's file goes); else nowhere, and it stays in the
// archive. What putting it back loses of the file now in its place is told
// by that file's content where the archive noted what the giving up left
// there, else by its time.
struct BewaardLid {
    QString naam;
    Herkomst herkomst;
    QString doel;            // the file it replaces; "" where it does not go back
    bool veranderd = false;  // that file holds a save made after the cut-off: noted so (and still
                             // what the giving up left), or, without that note, written after the archive
    bool vervangen = false;  // that file is no longer what the giving up left there: changed or
                             // replaced since (a save, another workstation's restore)
};
struct BewaardeLeden {
    std::vector<BewaardLid> leden;
    QString fout;  // the archive cannot be read: what its restore says of it; "" when it can
};
BewaardeLeden NietTeruggezetPlaatsen(const QString& archief, const QString& startmap, const QString& dataLocatie);

// What is said of the members that stay in the archive `archief`, each with
// the folder it belongs in: "" when there are none.
QString NietHierTekst(const std::vector<BewaardLid>& elders, const QString& archief);

// What refuses a restore into the start folder and the data location before
// the archive is looked at: work of a restore or an unpacking cut off there
// that waits (another workstation's too), or another restore that runs. It
// settles what it can, as the restore first does: the tables must be
// closed. "" when nothing refuses it; else the restore's own words.
QString WerkWachtBijTerugzetten(const QString& startmap, const QString& dataLocatie);

// For tests: called (when set) once the plan stands, with 0, and after each
// file swapped in, with the number swapped so far.
void SetWisselHaak(void (*haak)(int gewisseld));

}  // namespace backup
