#pragma once

// The rules behind the owner and user settings form: the owner's identity
// in the settings store, the minimum prize ratio and its percentage, the
// user settings the form keeps, and the pigeon-code lists it offers.

#include <QString>
#include <QStringList>
#include <array>
#include "core/Schema.h"

class TSettingsFile;

namespace db {
class Dataset;
}

namespace core {

// ---- The owner's identity ----------------------------------------------------------------
// Name, member number and customer number; kept in the settings store under
// SettingsKey::EigenaarNaam, Lidnummer and Klantnummer.

constexpr int kEigenaarNaamLengte = 25;
constexpr int kLidnummerLengte = 8;
constexpr int kKlantnummerLengte = 12;

struct EigenaarIdentiteit {
    QString naam;
    QString lidnummer;
    QString klantnummer;
};

EigenaarIdentiteit LeesEigenaarIdentiteit(const TSettingsFile& settings);
// Writes the three values, each cut to its width and without line breaks or
// other control characters (they would break the store's lines).
void SchrijfEigenaarIdentiteit(TSettingsFile& settings, const EigenaarIdentiteit& identiteit);

// The member number names files of its own ("Stamboom" + number + ".W60"):
// it may hold no character that a file name cannot.
bool IsGeldigLidnummerTeken(QChar c);

// ---- Minimum prize ratio ----------------------------------------------------------------

// The percentage stored for a ratio 1 : n: 100 - 100 / n rounded to two
// decimals, worked out in single precision (n = 3 gives the float nearest
// 66.67). n is at least 1.
float PrijsVerhoudingNaarPerc(int n);
// The ratio shown for a stored percentage below 100: 100 / (100 - perc),
// rounded to a whole number.
int PercNaarPrijsVerhouding(double perc);
// The highest percentage the form accepts in the owner record.
constexpr double kMaxMinPerc = 99.0;

enum class VerhoudingFout { Geen, GeenGetal, TeGroot };
struct VerhoudingInvoer {
    VerhoudingFout fout = VerhoudingFout::Geen;
    int n = 0;          // the ratio, at least 1 (when fout is Geen)
    bool opgehoogd = false;  // the text was below 1 and becomes "1"
};
// Reads the ratio as typed: a whole number from 1 to 999; a lower number
// counts as 1.
VerhoudingInvoer LeesPrijsVerhouding(const QString& tekst);

// ---- User settings kept by the form ---------------------------------------------------

struct GebruikerInstellingen {
    int standaardFont = 0;            // item of "Normaal", "Groot"
    int gegevensTonen = 0;            // item of the three publication choices
    std::array<bool, core::kNiveaus> selPresNiv{};
    bool notificatieNieuwPrestatiebestand = false;
    bool dagboekOpHoofdscherm = false;
    bool standaardFotoOpHoofdscherm = false;
    QString dagboekAantalDagenVooruit;  // as typed
    QString cloudBackupInterval;        // as typed, in weeks
    bool underline = false;
    bool stamboomTonenVanafRerozi = false;
};

// Reads the settings as the form loads them at creation: an item index
// above the last item selects the last; outside the Dutch edition the
// new-results notification is off whatever the store says.
GebruikerInstellingen LeesGebruikerInstellingen(const TSettingsFile& settings, bool editieNL);

// Writes the settings in the form's order. An empty days text counts as
// "10" and an empty weeks text as "1" (both are changed in the struct);
// a text that is not a whole number throws ConvertError before anything
// is written.
void SchrijfGebruikerInstellingen(TSettingsFile& settings, GebruikerInstellingen& instellingen);

// ---- Pigeon-code lists ---------------------------------------------------------------

// The items of a pigeon-code list: an empty first item, then the
// description of every code in code order, each item with its own code.
struct DuifcodeKeuze {
    QStringList omschrijvingen;  // item texts, the empty item first
    QStringList codes;           // the code of each item ("" for the empty item)

    // The item of a code; 0 (the empty item) for an empty code or one that
    // is not in the list.
    int ItemVan(const QString& code) const;
    // The code of an item; "" for the empty item or an index out of range.
    QString CodeVan(int item) const;
};

// Walks the pigeon codes (open dataset over "Duifcods.db") in code order
// and returns to the first row.
DuifcodeKeuze LeesDuifcodeKeuze(db::Dataset& duifcodes);

}  // namespace core
