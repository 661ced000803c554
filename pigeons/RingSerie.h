#pragma once

// A series of new birds made from a start ring and an end ring: every ring
// in between gets a pigeon record with the same organisation, year,
// country, breeder and first pigeon code. The series is written as one
// transaction: all birds or none.

#include <QString>
#include <functional>
#include <stdexcept>

namespace db {
class Dataset;
}

namespace pigeons {

// The start ring split into the prefix (everything up to and including its
// last non-digit character) and its trailing digits.
struct StartRing {
    bool geldig = false;   // at least two trailing digits
    QString prefix;
    int cijfers = 0;       // the number of trailing digits
    qint64 nummer = 0;     // their value
};
StartRing AnalyseerStartRing(const QString& ring);

enum class EindRingFout {
    Geen,
    AnderPrefix,   // another prefix or another length: "Ongeldig eind ringnummer" (raised)
    GeenNummer,    // the part after the prefix is not a number: "Ongeldig eind ringnummer"
    Kleiner,       // "Eindringnummer is kleiner dan startringnummer"
    TeGroot,       // more than 200 rings: "Serie is groter dan 200 duiven!"
};
// Checks the end ring against the start ring (which must be valid); on
// success eindNummer holds the end number.
EindRingFout ControleerEindRing(const StartRing& start, const QString& startRing, const QString& eindRing,
                                qint64& eindNummer);
// The message of a failed end-ring check.
QString EindRingMelding(EindRingFout fout);

constexpr int kMaxSerie = 200;

// The ring of one number of the series: prefix and the number, padded with
// "0" on the left to the digit count.
QString SerieRing(const StartRing& start, qint64 nummer);

struct SerieWaarden {
    QString organ;
    QString jaar;
    QString land;
    QString fokker;
    QString duifcode;   // the first code, one character or empty
};

// A series that could not be written; nothing of it was stored.
class SerieFout : public std::runtime_error {
public:
    SerieFout() : std::runtime_error("Duif kan niet worden toegevoegd") {}
};

// Adds a bird to `duiven` (a cursor on "Duiven.db", opened) for every number
// from start.nummer to eind, skipping rings that exist. A year the field
// cannot hold is stored as 1900. voortgang gets the ring text of each new
// bird. Returns the number added. A row the table refuses (the key rule, an
// engine error) rolls the whole series back and throws SerieFout.
int VoegRingSerieToe(db::Dataset& duiven, const SerieWaarden& waarden, const StartRing& start, qint64 eind,
                     const std::function<void(const QString&)>& voortgang = {});

}  // namespace pigeons
