#pragma once

// The column layout of the printed pigeon lists: which of 26 pigeon fields
// a list prints, in which order, how wide, and a free header text. Three
// layouts are kept apart in the settings store, one per list: the list by
// pigeon code, the list of young birds and the list per loft.

#include <QString>
#include <array>

class TSettingsFile;

namespace lists {

inline constexpr int kVelden = 26;

// The lists a layout serves.
enum LijstModus : int { mdDuifcode = 0, mdJongeDuiven = 1, mdPerHok = 2 };
// 0 and 2 stay; any other value counts as the list of young birds.
int NormaleModus(int modus);
// "LayOut", "LayOutJng" or "LayOutDad".
QString LayoutPrefix(int modus);

struct VeldInfo {
    const char* naam;       // the name in the settings keys and the dialog's rows
    const char* opschrift;  // the check box caption
    int breedte;            // the standard width in characters
};
// Field 1 to 26.
const VeldInfo& LayoutVeld(int veld);

// The widest column a layout hands out; a width text that is not a whole
// number counts as 0, and a negative width as 0.
inline constexpr int kMaxBreedte = 250;
int BreedteVanTekst(const QString& tekst);

class TLijstLayout {
public:
    TLijstLayout();

    // The live values (the dialog's check boxes, width edits, header edit),
    // indexed by field number 1..26.
    std::array<int, kVelden + 1> positie{};
    std::array<bool, kVelden + 1> aangevinkt{};
    std::array<QString, kVelden + 1> breedteTekst;
    QString koptekst;

    void SetModus(int modus) { modus_ = modus; }
    int Modus() const { return modus_; }
    int Geselecteerd() const { return geselecteerd_; }
    void SelecteerVeld(int veld);

    // Every field at its own number, the mode's standard ticks and the
    // standard widths; field 1 selected. The header text stays.
    void StandaardLayout();
    // The current mode's keys into the live values; field 1 selected.
    void LaadLayout(const TSettingsFile& settings);
    // The live values under the current mode's keys, every key, in the
    // fixed key order.
    void BewaarLayout(TSettingsFile& settings) const;
    // Takes the ticks and widths and numbers the ticked fields 1..count in
    // the order of their positions (equal positions share a column).
    void BerekenKolommen();
    // Moves the selected field one position up or down by swapping it with
    // the first field that holds the neighbouring position; false when
    // nothing moved.
    bool Omhoog();
    bool Omlaag();

    // From the last BerekenKolommen.
    int GetAantalKolommen() const { return aantal_; }
    int GetAfdrukKolom(int veld) const;
    int GetVeldBreedte(int veld) const;
    const QString& GetKoptekst() const { return koptekst; }

private:
    bool Wissel(int buur);

    int modus_ = mdDuifcode;
    int geselecteerd_ = 1;
    std::array<bool, kVelden + 1> afgedrukt_{};
    std::array<int, kVelden + 1> breedte_{};
    std::array<int, kVelden + 1> kolom_{};
    int aantal_ = 0;
};

}  // namespace lists
