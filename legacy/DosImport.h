#pragma once

// The import of the old DOS editions' export files "STB00.TXT" .. "STB07.TXT"
// into the present tables: owner data, birds, results, pairs, breeding
// rounds, flights, pigeon codes and (Dutch edition 6) the notes of the
// birds. Three editions, each with its own files and column layouts:
//   Nl6  Dutch and Belgian edition 6: STB00 .. STB07, no ring organisation;
//   Du4  German edition 4:            STB00 .. STB06;
//   Fr3  French edition 3:            STB00 .. STB05.
// Each line is found by its key and overwrites the fields its file carries
// (a found row keeps every other field); the breeding rounds are replaced
// by those of the file. Each file is written as one transaction.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Dataset;
}

namespace legacy {

enum class DosEditie { Nl6, Du4, Fr3 };

// What a file holds, in the order the files are read.
enum class DosSoort { Eigenaar, Stamboom, Prestaties, Koppels, Kweek, Vluchten, Duifcodes, Notities };

struct DosBestand {
    QString naam;    // "STB00.TXT"
    QString soort;   // the kind shown while it is read: "Eigenaarsbestand"
    DosSoort inhoud;
    QString tabel;   // the table it writes: "Eigenaar.db"
};

// The files of an edition, in the order they are read.
std::vector<DosBestand> DosBestanden(DosEditie editie);

// One field that a line writes. An empty value writes an empty field. A
// guarded field that the table will not take (a value out of its range)
// keeps what the row held: the line goes on.
struct Toekenning {
    QString veld;
    QVariant waarde;
    bool bewaakt = false;
};

// What one line of a file comes to.
struct DosRij {
    enum class Actie {
        Schrijven,  // find the row by its key; edit it, or add it
        Overslaan,  // nothing (a flight date that is no date, a ring of blanks, a bird that is not there)
        LegeRegel,  // an empty line: nothing, but the report names it
        Fout,       // a value the table cannot take: the run ends here
    };
    Actie actie = Actie::Schrijven;
    QVariantList sleutel;  // in the order of the table's key (none for the owner)
    std::vector<Toekenning> velden;
    QString fout;

    void Zet(const QString& veld, const QVariant& waarde) { velden.push_back({veld, waarde, false}); }
    // A guarded field: written only when it converted.
    void Bewaakt(const QString& veld, const std::optional<QVariant>& waarde) {
        if (waarde) velden.push_back({veld, *waarde, true});
    }
};

// The key fields of the table a file writes ("DuifJaar;DuifOrgan;DuifRing").
QStringList DosSleutel(DosSoort soort);

// One line of a file of the edition, read by its layout. Never fails: a
// line that cannot be stored says so.
DosRij LeesDosRegel(DosEditie editie, DosSoort soort, QStringView regel);

// Progress of a run; every callback may be empty.
struct DosVoortgang {
    std::function<void(const QString& soort)> bestand;         // a file is being read
    std::function<void(const QString& naam)> nietGevonden;     // a file is missing (bare name)
    std::function<void(int aantal)> regels;                    // its number of lines
    std::function<void(int regel)> regel;                      // the line being read (1-based)
    std::function<void(int aantal)> kweekRondes;               // rounds during the cage-number copy
};

struct DosVerslag {
    QStringList nietGevonden;     // files that were not there, bare names
    int bestandenGelezen = 0;     // files found and read
    int rijenGeschreven = 0;
    QStringList opmerkingen;      // lines left out that the user should hear of
    // The error that ended the run: file, line and reason. The rows of that
    // file before the line are stored, the line itself left nothing.
    std::optional<QString> stop;
    bool Gelukt() const { return !stop; }
    bool IetsGeimporteerd() const { return bestandenGelezen > 0; }
};

// Runs the import: the edition's files from importMap into the tables in
// dataMap ("" = the current folder), each through cursors of its own.
DosVerslag ImporteerDos(DosEditie editie, const QString& importMap, const QString& dataMap,
                        const DosVoortgang& voortgang = {});

// Gives each breeding round without cage number the cage number of the
// first pair (in key order) with its year and pair number; rounds 1 to 9.
// Both cursors open on their tables; the caller holds the transaction.
void CopyBaknrToKweek(db::Dataset& kweek, db::Dataset& koppels, const std::function<void(int)>& rondes = {});
}  // namespace legacy
