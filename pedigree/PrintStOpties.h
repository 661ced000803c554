#pragma once

// The choices of the pedigree print options and their rules: reading them
// from the settings store and writing them back, the header list, the photo
// of a slot, the thumbnail's size, and the page setup's margins and box
// sizes. No widgets: the options form shows these values.

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

class TSettingsFile;

namespace pedigree {

// The card formats, in the order of their buttons and keys.
enum class Formaat { Gen3, Gen4, Gen4Extra, Gen5, Gen6, Gen7, Verticaal, HalfBlad, HalfBladNotities, HalfBlad3Fotos };
inline constexpr int kFormaten = 10;
extern const std::array<const char*, kFormaten> kFormaatSleutels;

// Photo slot choices.
enum FotoKeuze { FotoDuif = 0, FotoStandaard = 1, FotoVader = 2, FotoMoeder = 3, FotoGeen = 4, FotoSelecteren = 5 };

// What a format allows: the three print boxes ("Opmerkingen", "Prestaties",
// "Foto per duif") and photo slots 2 and 3.
struct FormaatRegel {
    bool drieVakjes = true;
    bool slot2 = false, slot3 = false;
};
FormaatRegel RegelVan(Formaat f);

struct TPrintStOpties {
    int formaat = int(Formaat::Gen4Extra);  // -1: no format chosen
    // Colours as colour numbers (0x00BBGGRR).
    int ringKleur = 255, standaardTekstKleur = 0, kopTekstKleur = 0, naamEigenaarKleur = 0, vakTekstKleur = 0,
        duifnaamKleur = 0, rasKleur = 0, fokkerKleur = 0, vakkenKleur = 16777215, doffersKleur = 16644812,
        duivinnenKleur = 15393271;
    bool opmerking = true, prestaties = true, fotoPerDuif = false, notitiesAlleDuiven = false, legeVakken = true,
         datum = true, schaduw = true;
    bool ringVet = true, ringCursief = false, duifnaamVet = true, duifnaamCursief = true, rasVet = true,
         rasCursief = false, fokkerVet = true, fokkerCursief = false;
    int geslachtAfdrukken = 0, uitlijningKop = 0, naamRasFokker = 0, koptekst = 5, kleurInstellingVakken = 0;
    std::array<int, 3> foto{0, 0, 0};

    // Reads the options: of several true format keys the last wins; an
    // index above a group's last item gives its last item; a photo choice
    // outside 0 to 4 leaves 0; the owner's name colour is black, red, blue
    // or green, anything else black.
    static TPrintStOpties Lees(const TSettingsFile& s);
    // Writes every key; a photo choice of 5 (or any outside 0 to 4) is stored as 0.
    void Schrijf(TSettingsFile& s) const;
};

// The four colours of the owner's name.
bool IsNaamEigenaarKleur(int kleur);

// The header list: twelve items, item 10 with the pigeon's name, item 11
// by edition.
QStringList KoptekstItems(const QString& duifnaam, bool poolseEditie);

// The file name without folder and extension.
QString BestandsnaamZonderPad(const QString& bestand);

// The photo file of a slot choice (choice 5 and 4 give none here).
struct FotoBronnen {
    QString duif, standaard, vader, moeder;
};
QString FotoVanKeuze(int keuze, const FotoBronnen& bronnen);

// The thumbnail panel (at most 36 by 36) that keeps a picture's aspect.
QSize FotoPaneel(QSize beeld);

// ---- Page setup ------------------------------------------------------------------
struct PagInstWaarden {
    double bMarge = 0, lMarge = 0;        // cm
    double xCorPerc = 100, yCorPerc = 100;  // percent

    // From the settings (margins in tenths of a cm, whole percents).
    static PagInstWaarden Lees(const TSettingsFile& s);
    // Back to the settings, each truncated.
    void Schrijf(TSettingsFile& s) const;
};

// A spin step: richting +1 up, -1 down. Each guards the bound in its own direction.
double MargeStap(double waarde, int richting);
double PercStap(double waarde, int richting);
// A margin as shown: at most one decimal, the program's decimal separator;
// "0" near zero.
QString MargeTekst(double waarde);
// A percentage as shown: at most four significant digits, the program's
// decimal separator.
QString PercTekst(double waarde);

// The check of a typed value.
struct Invoer {
    enum Uitkomst { Goed, GeenGetal, BuitenBereik } uitkomst = Goed;
    double waarde = 0;  // the new value (unchanged when GeenGetal)
};
Invoer ControleerMarge(const QString& tekst, double oud);
Invoer ControleerPerc(const QString& tekst, double oud);

}  // namespace pedigree
