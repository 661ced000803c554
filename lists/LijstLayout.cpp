/*
 * Holds the column choice of a printed list as live values that a dialog edits, and turns it into
 * printable columns on request. The live arrays are loaded, saved or reset for the current mode,
 * and the selected field can trade places with a neighbour. The getters for columns and widths
 * answer from a snapshot, so BerekenKolommen has to run after a change before they show it.
 */
#include "lists/LijstLayout.h"

#include <algorithm>

#include "core/Settings.h"

namespace lists {

namespace {

// The index is the field number, and entry 0 answers for numbers out of range. Both the number and
// `naam` end up in settings keys, so moving or renaming an entry would detach layouts already
// stored.
const VeldInfo kVeldInfo[kVelden + 1] = {
    {"", "", 0},
    {"Ringnummer", "Ringnummer", 16},
    {"Duifnaam", "Duifnaam", 20},
    {"Ras", "Ras", 20},
    {"Kleur", "Kleur", 20},
    {"Fokker", "Fokker", 20},
    {"Duifcodes", "Duifcodes", 10},
    {"Land", "Land", 5},
    {"Geslacht", "Geslacht", 1},
    {"Vader", "Vader", 16},
    {"Moeder", "Moeder", 16},
    {"Opmerking1", "Opmerking 1", 20},
    {"Opmerking2", "Opmerking 2", 20},
    {"Opmerking3", "Opmerking 3", 20},
    {"Opmerking4", "Opmerking 4", 20},
    {"Opmerking5", "Opmerking 5", 20},
    {"Hoknr", "Dad", 2},
    {"GekochtVan", "Gekocht van", 20},
    {"Aankoopdatum", "Aankoopdatum", 10},
    {"Aankoopbedrag", "Aankoopbedrag", 7},
    {"AankoopOrdernr", "Aankoop ordenr", 10},
    {"AankoopOrdercode", "Aankoop ordercode", 1},
    {"VerkochtAan", "Verkocht aan", 20},
    {"Verkoopdatum", "Verkoopdatum", 10},
    {"Verkoopbedrag", "Verkoopbedrag", 7},
    {"VerkoopOrdernr", "Verkoop ordernr", 10},
    {"VerkoopOrdercode", "Verkoop ordercode", 1},
};

// The order in which the keys are read and written (field numbers).
constexpr int kCheckVolgorde[kVelden] = {1, 2, 8, 4, 9, 10, 5, 6, 7, 11, 12, 13, 14, 15, 17, 22, 18, 23, 19, 24, 3, 16, 20, 25, 21, 26};
// Like the order above it holds each field number once; a number left out would be neither loaded
// nor saved. The two differ only in where 8, 9 and 10 stand.
constexpr int kLngVolgorde[kVelden] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 22, 18, 23, 19, 24, 3, 16, 20, 25, 21, 26};

// Field 3 under prefix "LayOut" gives "LayOutPos03"; Sleutel gives "LayOutRasLng" for its width.
QString PosSleutel(const QString& prefix, int veld) {
    return prefix + QStringLiteral("Pos") + QString::number(veld).rightJustified(2, u'0');
}
QString Sleutel(const QString& prefix, int veld, const char* soort) {
    return prefix + QLatin1String(kVeldInfo[veld].naam) + QLatin1String(soort);
}

// Ring number, colour, sex, father and mother are ticked in each mode. The list by pigeon code
// adds the name, the other two add the codes.
bool StandaardAangevinkt(int modus, int veld) {
    switch (veld) {
        case 1: case 4: case 8: case 9: case 10: return true;
        case 2: return NormaleModus(modus) == mdDuifcode;
        case 6: return NormaleModus(modus) != mdDuifcode;
        default: return false;
    }
}

}  // namespace

int NormaleModus(int modus) { return modus == mdDuifcode || modus == mdPerHok ? modus : mdJongeDuiven; }

QString LayoutPrefix(int modus) {
    switch (NormaleModus(modus)) {
        case mdDuifcode: return QStringLiteral("LayOut");
        case mdPerHok: return QStringLiteral("LayOutDad");
        default: return QStringLiteral("LayOutJng");
    }
}

const VeldInfo& LayoutVeld(int veld) { return kVeldInfo[veld >= 1 && veld <= kVelden ? veld : 0]; }

int BreedteVanTekst(const QString& tekst) {
    bool ok = false;
    // "12.5" and digits too large for 64 bits fail to convert and give 0, while "999" converts and
    // is capped at 250. The cap comes before the cast, so the int cannot overflow.
    const qlonglong n = tekst.trimmed().toLongLong(&ok);
    if (!ok || n < 0) return 0;
    return int(std::min<qlonglong>(n, kMaxBreedte));
}

TLijstLayout::TLijstLayout() {
    StandaardLayout();
    BerekenKolommen();
}

void TLijstLayout::SelecteerVeld(int veld) {
    // Ignoring other numbers keeps the selection a valid index, which Wissel relies on.
    if (veld >= 1 && veld <= kVelden) geselecteerd_ = veld;
}

void TLijstLayout::StandaardLayout() {
    for (int v = 1; v <= kVelden; ++v) {
        positie[v] = v;
        aangevinkt[v] = StandaardAangevinkt(modus_, v);
        breedteTekst[v] = QString::number(kVeldInfo[v].breedte);
    }
    SelecteerVeld(1);
}

void TLijstLayout::LaadLayout(const TSettingsFile& settings) {
    const QString prefix = LayoutPrefix(modus_);
    for (int v = 1; v <= kVelden; ++v) positie[v] = settings.ReadInteger(PosSleutel(prefix, v));
    for (int v : kCheckVolgorde) aangevinkt[v] = settings.ReadBool(Sleutel(prefix, v, "Check"));
    for (int v : kLngVolgorde) breedteTekst[v] = settings.ReadString(Sleutel(prefix, v, "Lng"));
    koptekst = settings.ReadString(prefix + QStringLiteral("Koptekst"));
    SelecteerVeld(1);
}

void TLijstLayout::BewaarLayout(TSettingsFile& settings) const {
    const QString prefix = LayoutPrefix(modus_);
    for (int v = 1; v <= kVelden; ++v) settings.WriteInteger(PosSleutel(prefix, v), positie[v]);
    for (int v : kCheckVolgorde) settings.WriteBool(Sleutel(prefix, v, "Check"), aangevinkt[v] ? 1 : 0);
    for (int v : kLngVolgorde) settings.WriteString(Sleutel(prefix, v, "Lng"), breedteTekst[v]);
    settings.WriteString(prefix + QStringLiteral("Koptekst"), koptekst);
}

void TLijstLayout::BerekenKolommen() {
    for (int v = 1; v <= kVelden; ++v) {
        afgedrukt_[v] = aangevinkt[v];
        breedte_[v] = BreedteVanTekst(breedteTekst[v]);
    }
    aantal_ = 0;
    for (int i = 1; i <= kVelden; ++i) {
        if (!afgedrukt_[i]) {
            kolom_[i] = 0;
            continue;
        }
        ++aantal_;
        int ervoor = 0;
        // A column is one more than the number of ticked fields with a smaller position. Positions
        // 3, 7 and 5 give columns 1, 3 and 2; positions 3, 3 and 5 give 1, 1 and 3, so column 2
        // stays unused while the count is 3.
        for (int j = 1; j <= kVelden; ++j)
            if (j != i && afgedrukt_[j] && positie[j] < positie[i]) ++ervoor;
        kolom_[i] = 1 + ervoor;
    }
}

bool TLijstLayout::Wissel(int buur) {
    const int eigen = positie[geselecteerd_];
    for (int v = 1; v <= kVelden; ++v) {
        if (positie[v] != buur) continue;
        positie[v] = eigen;
        positie[geselecteerd_] = buur;
        return true;
    }
    // No field holds the neighbouring position, as can happen with loaded positions that have
    // gaps; nothing has changed then.
    return false;
}

// Fields that are not ticked hold positions too, so a step past one of them succeeds without
// altering the printed order.
bool TLijstLayout::Omhoog() { return positie[geselecteerd_] > 1 && Wissel(positie[geselecteerd_] - 1); }

bool TLijstLayout::Omlaag() { return positie[geselecteerd_] < kVelden && Wissel(positie[geselecteerd_] + 1); }

int TLijstLayout::GetAfdrukKolom(int veld) const { return veld >= 1 && veld <= kVelden ? kolom_[veld] : 0; }

int TLijstLayout::GetVeldBreedte(int veld) const { return veld >= 1 && veld <= kVelden ? breedte_[veld] : 0; }

}  // namespace lists
