#pragma once

// The pedigree exchange files: one record of 547 single-byte characters per
// bird (ring, name, codes, breeder, country, colour, parents, sex, twenty
// remark lines and breed). The program writes the scrambled
// "Stamboom<member number>.W60" file, whose first line is a control record
// with the member number, and reads it back together with the older plain
// "STAMBOOM.W20" and "STAMBOOM.W50" files. Importing a file adds the birds
// that are missing and fills only the empty fields of those that exist.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/text/CodePage.h"

namespace db {
class Dataset;
}

namespace pedigree {

constexpr int kRecordLengte = 547;
constexpr int kRegelLengte = kRecordLengte + 2;   // with CR LF
constexpr int kOpmerkingRegels = 20;
constexpr int kOpmerkingBreedte = 20;
// Larger exchange files are refused whole (a loft of a hundred thousand birds fits).
constexpr qint64 kMaxUitwisselBestand = qint64(64) << 20;

// The fields of one exchange record, as texts without trailing blanks.
struct UitwisselDuif {
    QString organ, jaar, ring, ringKort, naam;
    QString codes;   // ten characters, a blank where a bird has no code
    QString fokker, land, kleur;
    QString vaderOrgan, vaderJaar, vaderRing;
    QString moederOrgan, moederJaar, moederRing;
    QString geslacht;
    QStringList opmerkingen;   // at most 20 lines of at most 20 characters
    QString ras;
    bool operator==(const UitwisselDuif&) const = default;
};

// The record of a bird: every field left-aligned and blank-filled to its
// width (cut when longer), in the code page.
QByteArray MaakRecord(const UitwisselDuif& d, text::CodePage cp);
// The fields of a record: each decoded from the code page, control
// characters made blanks, trailing blanks removed. A record shorter than
// 547 bytes reads as if filled with blanks; bytes beyond it are ignored.
UitwisselDuif LeesRecord(const QByteArray& record, text::CodePage cp);

// The remark lines of a record: of the first 20 display lines of the
// remarks the ones that are not blank, right-trimmed, then the lines of the
// best results; at most 20.
QStringList UitwisselOpmerkingen(const QString& opmerkingen, const QString& bestePrestaties);

// ---- The scramble of ".W60" files ------------------------------------------------------

using Sleutel = std::array<quint8, 64>;
// The key table from the 8 characters of a key text.
Sleutel MaakSleutel(const QByteArray& sleutelTekst);
// Every byte with the running key position and counter of the whole file.
QByteArray Versleutel(const QByteArray& bytes, const Sleutel& s);
QByteArray Ontsleutel(const QByteArray& bytes, const Sleutel& s);

// The member number as the file name carries it: its letters and digits.
QString LidnummerInNaam(const QString& lidnummer);
// "Stamboom" + that + ".W60".
QString W60Naam(const QString& lidnummer);
// The 8-character key text of a member number: its letters and digits, cut
// to 8 and blank-filled. Writer and reader make it the same way.
QByteArray SleutelTekst(const QString& lidnummer);
// The key text a ".W60" file's name gives: what follows the first eight
// characters ("Stamboom"), up to the extension.
QByteArray SleutelUitNaam(const QString& bestandsnaam);

// ---- Record lists -----------------------------------------------------------------------------

// Records in ascending order of their whole text without regard to letter
// case; a record equal to one held (in that sense) is ignored.
class RecordLijst {
public:
    bool Voeg(const QByteArray& record);   // true when it was new
    std::vector<QByteArray> Records() const;
    int Aantal() const { return int(records_.size()); }
    bool Leeg() const { return records_.empty(); }
    void Wis() {
        records_.clear();
        bekend_.clear();
    }

    // The birds already looked up for this list, with their parents: a bird
    // that many pedigrees share is read and written once.
    struct Bekend {
        bool gevonden = false;
        QString vaderOrgan, vaderJaar, vaderRing, moederOrgan, moederJaar, moederRing;
    };
    const Bekend* ZoekBekend(const QString& sleutel) const;
    void Onthoud(const QString& sleutel, const Bekend& b) { bekend_[sleutel] = b; }

private:
    std::map<QByteArray, QByteArray> records_;   // by the record in lower case
    std::map<QString, Bekend> bekend_;           // by year, organisation and ring
};

// ---- Files --------------------------------------------------------------------------------------

struct UitwisselInhoud {
    bool ok = false;
    QString fout;                     // why the file was refused, for the user
    std::vector<QByteArray> records;  // 547 bytes each
};

extern const QString kGeenControleRecord;
extern const QString kFoutBijOpenen;

// The records of a ".W60" file's bytes, unscrambled with the key text. The
// control record must start with the key text; a file that is empty, whose
// control record does not match or whose last record is cut short is refused whole.
UitwisselInhoud LeesW60Bytes(const QByteArray& bestand, const QByteArray& sleutelTekst);
// Every line of a plain file a record (CR LF, CR or LF end a line).
UitwisselInhoud LeesPlatBytes(const QByteArray& bestand);
// True for "STAMBOOM.W20" and "STAMBOOM.W50" in any letter case.
bool IsPlatUitwisselNaam(const QString& bestandsnaam);
// The records of an exchange file, by its name: plain, scrambled (".W60",
// key from the name) or refused. A missing file, an unreadable one and one
// above kMaxUitwisselBestand are refused with the reason.
UitwisselInhoud LeesUitwisselBestand(const QString& pad);

// Writes the control record and the records to a ".W60" file: into a
// temporary file beside it that replaces the file only when it is complete.
// False with the reason when it could not be written (the old file stays).
bool SchrijfW60(const QString& pad, const QByteArray& sleutelTekst, const RecordLijst& lijst, QString* fout = nullptr);

// ---- Export and import --------------------------------------------------------------------

// The best results of a bird as lines separated by CR (empty: none).
using BestePrestatiesBron = std::function<QString(const QString& organ, int jaar, const QString& ring)>;

// Adds the records of a bird and its ancestors up to the fifth generation
// (31 positions) that `duiven` holds; a bird found in several places is
// written once. Leaves `duiven` on the last bird looked up. Returns the
// number of birds found.
int VoegStamboomToe(db::Dataset& duiven, const QString& jaar, const QString& organ, const QString& ring,
                    RecordLijst& lijst, text::CodePage cp, const BestePrestatiesBron& beste = {});

// Every bird of the pigeon file (walked in key order through `zoekRing`,
// its filter and index reset) that carries `code`, with its ancestors.
// Returns the number of birds with the code.
int VoegDuifcodeToe(db::Dataset& zoekRing, db::Dataset& duiven, const QString& code, RecordLijst& lijst,
                    text::CodePage cp, const BestePrestatiesBron& beste = {},
                    const std::function<void(int)>& voortgang = {});

struct ImportUitslag {
    int toegevoegd = 0;    // birds added
    int aangevuld = 0;     // existing birds whose empty fields were filled
    int overgeslagen = 0;  // records without a ring
};

// Takes the records into the pigeon table in one transaction: all or none.
// A bird that is missing is added with everything the record holds but its
// pigeon codes; a bird that exists keeps what it has and only its empty
// fields are filled. Throws (and nothing is stored) when the table refuses
// a row. `voortgang` hears (record, number of records).
ImportUitslag ImporteerRecords(db::Dataset& duiven, const std::vector<QByteArray>& records, text::CodePage cp,
                               const std::function<void(int, int)>& voortgang = {});

}  // namespace pedigree
