#pragma once

// The one judgment of whether the tables of a backup archive can be put
// back. The restore, the check of a received archive (KeurArchief) and the
// backup, which checks what it packed, all ask it, so that a backup never
// says ok for what its restore refuses.
//
// Each table is judged first by its first bytes (SQLite's header, a size
// that matches it, and the schema by its SQL, see db::JudgeTableHead), then
// as a whole file: the engine's integrity check, its schema and its own
// declaration against the catalogue's (db::JudgeTableFile). While an
// archive is unpacked, the first part already judges each table member as
// its bytes come out, so that a member that is no table of ours stops the
// unpacking before the rest of it is written.

#include <QHash>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <vector>

#include "backup/Backup.h"
#include "platform/zip/Zip.h"

namespace backup {

// What the restore says of an archive that holds tables of an older edition.
const QString& OudeVersie();

// The verdict on the tables of an archive: the first cause found, in the
// order below, and each table refused for it.
struct TabelKeuring {
    enum Oorzaak {
        Goed,
        GeenTabel,     // not an SQLite file, or one without any table
        Oud,           // a table of an older edition
        AndersGebouwd, // more, less or other SQL than the program makes
        Logboek,       // kept in WAL mode
        Beschadigd,
        Onleesbaar,    // an SQLite file that is no table of the layer
        Beschrijving,  // its own declaration does not fit its SQL
        Kolommen,      // fields the program needs are missing
        Typen,         // fields of another kind than the program gives them
    };
    struct Tabel {
        QString naam;   // as in the archive
        QString reden;  // a few words; may be empty for GeenTabel
    };
    Oorzaak oorzaak = Goed;
    std::vector<Tabel> tabellen;

    bool IsGoed() const { return oorzaak == Goed; }
    // "naam: reden" for each table refused ("naam" alone without a reason).
    QStringList Regels() const;
    // The restore's whole message, naming the archive.
    QString Melding(const QString& archief) const;
};

// What the judge of a table by its first bytes found, kept per member name
// while an archive is read, so that KeurTabellen judges each table's first
// bytes once: as they came out of the archive, never read back from the
// unpacked copy.
struct KopOordeel {
    TabelKeuring::Oorzaak oorzaak = TabelKeuring::Goed;
    QString reden;
};
using Koppen = QHash<QString, KopOordeel>;

// The judge of each table member by its first bytes as it is unpacked
// (zipfile::HeadJudge), in the restore's words, naming the archive. With
// `gekeurd`, what it found of each table it took is kept there.
zipfile::HeadJudge TabelKeurder(const QString& archief, Koppen* gekeurd = nullptr);

// The same judge for an archive that is read through whole before its
// tables are judged (the backup's read-back): it refuses nothing, and keeps
// what it found of each table in `gekeurd` for KeurTabellen.
zipfile::HeadJudge KoppenOpnemer(Koppen* gekeurd);

// Judges the tables among `namen` (names in the archive), unpacked into
// `map` under those names; other files are passed over. A table found in
// `gekeurd` was judged by its first bytes as it came out of the archive,
// and is not judged by them again.
TabelKeuring KeurTabellen(const QString& map, const QStringList& namen, const Koppen* gekeurd = nullptr);

// The same judgment of the tables of an archive that is being unpacked into
// `map`, its engine checks begun one table at a time as the unpacking has
// written each whole (Uitgepakt), several side by side on threads of their
// own: no check waits for the rest of the unpacking, nor a small table for
// a large one. Oordeel waits for the checks still running and judges as
// KeurTabellen does. The object waits for the checks that run when it goes.
class KeuringBijUitpakken {
public:
    explicit KeuringBijUitpakken(const QString& map);
    ~KeuringBijUitpakken();
    KeuringBijUitpakken(const KeuringBijUitpakken&) = delete;
    KeuringBijUitpakken& operator=(const KeuringBijUitpakken&) = delete;

    // The member `naam` lies whole in the folder: its check begins, when it is a table.
    void Uitgepakt(const QString& naam);
    // The verdict on the tables among `namen`; a table not told of is checked now.
    TabelKeuring Oordeel(const QStringList& namen, const Koppen* gekeurd = nullptr);

private:
    struct Staat;
    std::unique_ptr<Staat> staat_;
};

// The same judgment of the tables among the loft's files `bestanden` where
// they lie, named as a backup names them, with SQLite's full check: an
// index that no longer matches its rows is said here, as a later restore
// of the archive of them would refuse it. The restore judges the files it
// replaces so, as it packs them into the archive it keeps of them, only to
// say whether that archive can be put back as it is; nothing is unpacked
// or copied for it, and the swap does not wait for it.
//
// Made while the holds among `vast` hold their tables, it reads what it
// judges of each held table through its hold (its first bytes, its schema;
// connections of its own that take no lock, so that the hold stays whole)
// and opens the engine's check of it, on a thread of its own; Gelezen
// waits until it has, and the holds must stay until then. The checks follow
// on threads of their own: they read the files that were held, as they
// were held, also once the holds have gone and other files have taken
// their names. What is judged is what a backup packing through those holds
// takes. A table no hold holds is judged by its name when Oordeel is asked
// (once what packs it has let it go). Oordeel waits for the checks; the
// object stops those that run when it goes, and waits for them.
//
// `gezond` holds, by fs::CaseKey of a table's name, the digest
// (fs::ContentDigest) of the bytes of a table of that name that this judge
// found sound as a whole: a held table with those very bytes is sound too,
// and its full check is not made again. The restore gives the tables it
// puts back, and asks Oordeel only once they were found sound: the tables
// a restore replaces are often the tables it puts back, unchanged since
// the archive was made.
class KeuringVanHuidige {
public:
    KeuringVanHuidige(const std::vector<BackupBestand>& bestanden, const Vastgehouden& vast,
                      const QHash<QString, QByteArray>& gezond = {});
    ~KeuringVanHuidige();
    KeuringVanHuidige(const KeuringVanHuidige&) = delete;
    KeuringVanHuidige& operator=(const KeuringVanHuidige&) = delete;
    void Gelezen() const;
    TabelKeuring Oordeel();

private:
    struct Tabel;
    std::vector<std::unique_ptr<Tabel>> tabellen_;
    std::shared_future<void> gelezen_;
    std::future<void> checks_;
};

// For tests: called (when set) on the thread of a KeuringVanHuidige once it
// has read what it reads through the holds, before the engine's checks.
void SetHuidigeKeuringHaak(void (*haak)());

}  // namespace backup
