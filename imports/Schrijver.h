#pragma once

// What every results import shares: the level mapping, and writing flights,
// results and birds into "VLUCHTEN.db", "PRESTATS.DB" and "Duiven.db". An
// import works through cursors of its own on those files (a window's filter
// or selection on the data module's cursors never hides a stored flight or
// bird from it) and writes the whole file as one transaction.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/Dataset.h"

namespace imports {

// ---- Level mapping ---------------------------------------------------------------------

// The owner level (1 to 16) chosen for each file level k (index k, 1 to 16);
// 0 or -1 (no choice) leaves the file level out. Index 0 is not used.
using Toewijzing = std::array<int, 17>;
Toewijzing GeenToewijzing();

// One value per owner level m (index m, 1 to 16); 0 is "nothing to write".
using NivWaarden = std::array<qint64, 17>;

// The level values of a record mapped onto the owner levels: for file level
// k = 1 .. aantal in order, a file level mapped to m > 0 whose value is
// above 0 puts it in slot m, so a later file level overwrites an earlier one
// on the same owner level and a 0 never does.
NivWaarden MapNiveaus(const Toewijzing& toewijzing, int aantal, const std::function<qint64(int k)>& waarde);

// True when no file level 1 .. aantal is mapped.
bool NietsToegewezen(const Toewijzing& toewijzing, int aantal);

// ---- What a record writes ---------------------------------------------------------

struct Duifsleutel {
    QString organ;
    int jaar = 0;  // 0: no year
    QString ring;
    // A bird can be stored: a year and a ring.
    bool Geldig() const;
    QString Tekst() const;  // for messages: the ring text
};

// The widths of the organisation and the ring in the pigeon key.
inline constexpr int kOrganBreedte = 5;
inline constexpr int kRingBreedte = 7;

// Why a key does not fit the pigeon key's fields, or empty when it fits. A
// key is never cut to fit: two rings that share their first characters
// would become one bird with one result. ringAfgekapt: the file's ring went
// on past the characters the reader kept.
QString SleutelTeLang(const Duifsleutel& sleutel, bool ringAfgekapt = false);

struct VluchtVelden {
    QDate datum;
    QString code;
    std::optional<QString> losplaats;  // a blank release point is never written
    std::optional<double> afstand;     // kilometres, written when above 0
    std::optional<QString> windrichting;
    std::optional<QString> windomschrijvingAlsLeeg;  // only into an empty description
    std::optional<QString> windomschrijving;
    std::optional<QString> weer;
    std::optional<int> temperatuur;
    NivWaarden aantallen{};  // birds competing per owner level
};

struct PrestatieVelden {
    Duifsleutel duif;
    QDate datum;
    QString code;
    std::optional<double> snelheid;  // metres per minute, written when above 0
    NivWaarden prijzen{};
    NivWaarden punten{};  // in tenths of a point
    std::optional<QDate> klokDatum;
    std::optional<std::array<int, 3>> klokTijd;
    std::optional<int> getekende;
};

struct DuifVelden {
    Duifsleutel sleutel;
    std::optional<QString> geslacht;  // "M" or "V"
    std::optional<QString> land;
    // A stored bird gets the sex when it has neither "M" nor "V", and the
    // country when it has none; otherwise a stored bird stays as it is.
    bool aanvullen = false;
};

// ---- The cursors of an import ------------------------------------------------------

class ImportTabellen {
public:
    // Opens "VLUCHTEN.db", "PRESTATS.DB" and "Duiven.db" of the folder ("" =
    // the current folder). Fails with the table layer's error naming the file.
    explicit ImportTabellen(const QString& map);
    ImportTabellen(const ImportTabellen&) = delete;
    ImportTabellen& operator=(const ImportTabellen&) = delete;

    db::Dataset vluchten{QStringLiteral("tbImportVluchten")};
    db::Dataset prestaties{QStringLiteral("tbImportPrest")};
    db::Dataset duiven{QStringLiteral("tbImportDuiven")};
};

// Writes flights, results and birds by the shared rules. Each write looks the
// row up by its whole key, edits it when it is there and adds it otherwise,
// and writes only what the record gives: a level value of 0, an empty field
// and a value at or below 0 keep what is stored.
class ImportSchrijver {
public:
    explicit ImportSchrijver(ImportTabellen& tabellen);

    bool VluchtBestaat(const QDate& datum, const QString& code);
    bool DuifBestaat(const Duifsleutel& sleutel);
    void SchrijfVlucht(const VluchtVelden& v);
    void SchrijfPrestatie(const PrestatieVelden& p);
    // Adds a missing bird (key, short ring, sex and country where given) or
    // completes a stored one when asked. True when a bird was added.
    bool SchrijfDuif(const DuifVelden& d);

private:
    struct NivVelden {
        std::array<db::Field*, 17> aantal{}, prijs{}, punten{};
    };
    bool ZoekPrestatie(const Duifsleutel& duif, const QDate& datum, const QString& code);
    ImportTabellen& t_;
    NivVelden niv_;
    // Birds this writer found or added: within its run no other program
    // can take them away (the run holds the files' write lock).
    QSet<QString> bekend_;
};

// ---- Refused records and the end of a run -------------------------------------------

// The records an import leaves out, with their line (or record) numbers,
// grouped by why. Reported once at the end instead of a message per record.
class Weigeringen {
public:
    // What the numbers count: lines of a file (the default) or records.
    void ZetEenheid(const QString& enkel, const QString& meer) {
        enkel_ = enkel;
        meer_ = meer;
    }
    void Voeg(int regel, const QString& reden);
    int Aantal() const { return aantal_; }
    bool Leeg() const { return aantal_ == 0; }
    // One line per reason: the reason, the count and the first line numbers
    // ("Ongeldige datum: 3 regels (regel 4, 9, 12)").
    QString Samenvatting() const;

private:
    struct Groep {
        int aantal = 0;
        std::vector<int> regels;  // the first ones only
    };
    std::vector<QString> volgorde_;
    std::map<QString, Groep> groepen_;
    int aantal_ = 0;
    QString enkel_ = QStringLiteral("regel"), meer_ = QStringLiteral("regels");
};

// The outcome of an import run.
struct ImportVerslag {
    int geschreven = 0;        // records written
    int duivenToegevoegd = 0;  // birds added
    Weigeringen geweigerd;
    // A record that could not be stored ended the run there; the records
    // before it are stored, this one left nothing behind.
    std::optional<QString> stop;
    bool Gelukt() const { return !stop; }
};

// The message that ends a run at a record: the text and the line.
QString StopTekst(const QString& tekst, int regel);

// What one record writes: its bird first (a result never stands without its
// bird), then its flight, then its result; each part is optional.
struct RecordWerk {
    std::optional<DuifVelden> duif;
    std::optional<VluchtVelden> vlucht;
    std::optional<PrestatieVelden> prestatie;
};

// One import run: a transaction over the three files from construction to
// Einde. A record whose bird cannot be stored ends the run: the records
// before it are committed and the record itself writes nothing. An engine
// failure on the way (a locked file, a full disk) rolls the whole run back
// and reaches the caller as the table layer's error.
class ImportRun {
public:
    explicit ImportRun(ImportTabellen& tabellen);
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    ImportSchrijver& Schrijver() { return schrijver_; }
    // Writes the record; false (and the run's stop message set) when its
    // bird cannot be stored: the caller stops there and calls Einde. A
    // record whose ring does not fit the key is left out and counted.
    bool Schrijf(int regel, const RecordWerk& werk);
    void Weiger(int regel, const QString& reden) { verslag_.geweigerd.Voeg(regel, reden); }
    Weigeringen& Geweigerd() { return verslag_.geweigerd; }
    bool Gestopt() const { return verslag_.stop.has_value(); }
    // Commits what was written and gives the report.
    ImportVerslag Einde();

private:
    db::Transaction tx_;
    ImportSchrijver schrijver_;
    ImportVerslag verslag_;
};

// The names of the owner's sixteen levels, read from "Eigenaar.db".
QStringList EigenaarNiveaus(db::Dataset& eigenaar);

// Progress of a run: the record being written and the number of records.
using Voortgang = std::function<void(int nummer, int totaal)>;

// What an import makes of one record of its file: nothing (a comment, a
// header, a blank line), a refusal with its reason, or what it writes.
struct GelezenRecord {
    bool overslaan = false;
    QString weigering;
    RecordWerk werk;
    static GelezenRecord Overslaan() {
        GelezenRecord r;
        r.overslaan = true;
        return r;
    }
    static GelezenRecord Weiger(const QString& reden) {
        GelezenRecord r;
        r.weigering = reden;
        return r;
    }
};

// The run over the records (lines) of a file: record i (0-based) is line
// i + 1 in the report and in the reader's call. `vooraf` runs first in the
// same transaction (the imports that write their file's flights before the
// results).
using RecordLezer = std::function<GelezenRecord(int regel, const QString& record)>;
ImportVerslag ImporteerRecords(const QStringList& records, const RecordLezer& lees, ImportTabellen& tabellen,
                               const Voortgang& voortgang, const std::function<void(ImportRun&)>& vooraf = {});

}  // namespace imports
