#pragma once

// The master lists of the pigeon records (pigeon codes, colours, country
// codes, breeds) and the quick additions to the address book: adding,
// renaming and the duplicate checks, shared by the list forms, the pigeon
// form and the replacement dialogs.

#include <QString>

namespace db {
class Dataset;
}

namespace pigeons {

struct StamLijstDef {
    QString sleutelVeld;      // "DuifCode"
    QString tweedeVeld;       // "Omschrijving", "Landnaam" or "" when the list has none
    QString verwijderVraag;   // "Deze duifcode verwijderen?"
    QString kopWoord;         // "Duifcode"
    QString dubbelMelding;    // "Fout: duifcode bestaat reeds!"
};

const StamLijstDef& DuifcodesDef();
const StamLijstDef& KleurenDef();
const StamLijstDef& LandenDef();
const StamLijstDef& RassenDef();

// The caption of the delete question: the caption word, a blank and the key
// in double quotes.
QString VerwijderTitel(const StamLijstDef& def, const QString& sleutel);

enum class Toevoeging {
    Toegevoegd,  // a new row was posted
    Bestond,     // the key was there already: the duplicate message was shown
    Leeg,        // nothing typed: nothing happened
    Gewijzigd,   // (addresses) an existing row took the role
};

// Adds a row with the typed key (and second field). An existing key shows
// the list's duplicate message with that text as caption; an empty key does
// nothing. A post that the table's own rule refuses leaves the table as it
// was and passes the abort on.
Toevoeging VoegStamwaardeToe(db::Dataset& ds, const StamLijstDef& def, const QString& sleutel,
                             const QString& tweede = {});

enum class Wijziging { Gewijzigd, Ongewijzigd, Bestond, Leeg, NietGevonden };

// Renames the row of the old key to the typed key and stores the typed second
// field. The same key stores only the second field (lists without one:
// nothing). A typed key that another row has shows the duplicate message and
// changes nothing; an empty key is refused. Birds that carry the old value
// keep it.
Wijziging WijzigStamwaarde(db::Dataset& ds, const StamLijstDef& def, const QString& oud, const QString& nieuw,
                           const QString& tweede = {});

// ---- The address book ---------------------------------------------------------------

// The roles of an address: breeder, buyer (the bird was sold to), seller
// (the bird was bought from).
enum class AdresSoort { Fokker = 1, Koper = 2, Verkoper = 3 };
inline constexpr AdresSoort kAdresSoorten[] = {AdresSoort::Fokker, AdresSoort::Koper, AdresSoort::Verkoper};
QString AdresRolVeld(AdresSoort soort);     // "Kweker", "Koper", "Verkoper"
QString AdresRolLabel(AdresSoort soort);    // "Fokker", "Koper", "Verkoper"; "" for any other value

// Gives the name the role: a row of that name (compared in capitals) that
// has it already shows "Bestaat reeds"; one without it takes it; no row
// makes a new one with only that role. An empty name does nothing.
Toevoeging VoegAdresToe(db::Dataset& tbAdressen, AdresSoort soort, const QString& naam);

}  // namespace pigeons
