#pragma once

// The young birds of a breeding round and the pigeon file: a ring may be a
// young bird of one round only, a bird already in the file must have the
// pair's parents (or none), and a new ring becomes a pigeon record with the
// pair's parents, breed and box. The round form and the quick entry of young
// birds both go through here.

#include <QString>

#include "breeding/Kweek.h"

namespace db {
class Dataset;
}

namespace breeding {

// The round that is being edited: the pair's key and the round number.
struct RondeSleutel {
    QString jaar, baknr, koppelnr, rondenr;
};

// What a new young bird gets besides its ring and the pair's data.
struct JongeDuifHerkomst {
    QString land;    // the owner's country (or the quick entry's own)
    QString fokker;  // the owner's name
};

inline const QString kOudersKloppenNiet = QStringLiteral("Gegevens ouders kloppen niet met gegevens stamboom");

// The text that refuses a ring because another round lists it as a young
// bird, or "" when no round but `huidig` does. kweek is a cursor on
// "Kweek.db" that may be moved (tbKweekOpSl2).
QString ZoekJongElders(db::Dataset& kweek, const Ring& jong, const RondeSleutel& huidig);

// Whether the ring may be the pair's young bird as far as the pigeon file
// goes: absent, or present with the pair's parents or without parents.
// Writes nothing.
bool OudersKloppen(db::Dataset& duiven, const Ring& jong, const Koppel& koppel);

// Makes the pigeon record of a new young bird (nothing for an empty ring):
// the pair's parents, breed and box, sex "-", country and breeder from
// herkomst, the short ring. Throws std::runtime_error("Duif kan niet worden
// toegevoegd") when the record cannot be stored.
void MaakJongeDuif(db::Dataset& duiven, const Ring& jong, const Koppel& koppel, const JongeDuifHerkomst& herkomst);

// Gives the bird on which duiven stands the pair's parents, breed and box.
// Throws std::runtime_error("Duif kan niet worden bewerkt") on failure.
void WerkJongeDuifBij(db::Dataset& duiven, const Koppel& koppel);

// The young-bird rule as a whole: absent -> made; present with fitting
// parents -> brought up to date; true. Present with other parents: false,
// nothing written.
bool ControleerJong(db::Dataset& duiven, const Ring& jong, const Koppel& koppel, const JongeDuifHerkomst& herkomst);

}  // namespace breeding
