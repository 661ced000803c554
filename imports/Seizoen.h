#pragma once

// The season results file issued per member number: its kinds (".PR9" and
// ".PR8" scrambled, ".PR6" plain lines), unscrambling and cutting into
// records, the header with the names of the file's levels, and the import of
// its result records.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "imports/Schrijver.h"
#include "platform/text/CodePage.h"

namespace imports {

enum class SeizoenSoort { PR9, PR8, PR6 };

// 16 for ".PR9", 8 for ".PR8" and ".PR6".
int AantalNiveaus(SeizoenSoort soort);
// Bytes per record of a scrambled kind: 343 (".PR9") or 191 (".PR8").
int RecordGrootte(SeizoenSoort soort);
QString Extensie(SeizoenSoort soort);

// The 64 values the scrambled kinds are unscrambled with, made from the 8
// characters of the member number. Nothing for a member number of another
// length: such a member cannot read scrambled files.
using Sleutel = std::array<quint8, 64>;
std::optional<Sleutel> MakeKey(const QString& lidnummer);

// What a member number that makes no key is told.
QString GeenSleutelTekst();

// Unscrambles the bytes and cuts them into records of recordGrootte bytes,
// the last two of each (its line end) dropped; a shorter last record keeps
// what there is. No bytes give one empty record. Text is decoded from the
// code page.
QStringList LoadRecords(const QByteArray& bytes, int recordGrootte, const Sleutel& sleutel, text::CodePage codePage);

// The lines of a plain ".PR6" file (CR LF, CR or LF end a line).
QStringList PlainRegels(const QByteArray& bytes, text::CodePage codePage);

// The first 4 characters of the member number allow reading a ".PR6".
bool LeestPR6(const QString& lidnummer);

// The index of the header (the first record beginning with "#"), or -1.
int HeaderIndex(const QStringList& records);
// The names of file levels 1 .. aantal: 8 characters at columns 9k + 8.
QStringList NiveauNamen(const QString& header, int aantal);

// Whether records of a scrambled kind, unscrambled, are the text records
// the import reads: no record holds a control character (a record the
// import cannot read as a result is refused on its own, as always). 0 when
// they are, else the number of the first that is not, counted from
// `eerste`. Bytes that are no season file of this member (random bytes,
// another member's file, a packed file) unscramble to records that fail
// this at once: a record of 341 random characters is free of the 65
// control characters once in about 10^20.
// A file may end, after its last whole record, with a blank line or the
// end-of-file byte ^Z: a last record shorter than a whole one that holds
// nothing but blanks, CR, LF and ^Z is that end, no record (the import
// passes it over as a blank record).
int EersteVreemdRecord(const QStringList& records, SeizoenSoort soort, int eerste = 1);
// What is said of a file whose record n is not of that form (n 0: a file
// without a header).
QString VreemdBestandTekst(int n);

// What the import makes of one record: nothing (a comment, a header, a blank
// record), a refusal with its reason, or the flight, result and bird.
GelezenRecord LeesSeizoenRecord(const QString& record, SeizoenSoort soort, const Toewijzing& toewijzing);

// Writes the records of a file of that kind into the tables as one run;
// record numbers (1-based) name refused records and a stop. Records of a
// scrambled kind that are not all text records (EersteVreemdRecord), or
// hold no header, are no season file: the run stops before it writes
// anything.
ImportVerslag ImporteerSeizoen(const QStringList& records, SeizoenSoort soort, const Toewijzing& toewijzing,
                               ImportTabellen& tabellen, const Voortgang& voortgang = {});

}  // namespace imports
