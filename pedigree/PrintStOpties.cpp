/*
 * Moves the print options and page setup between the settings store and plain structs, and holds
 * the rules for the values a form shows or accepts. Reading corrects a number of stored values,
 * such as list indexes, photo choices and the owner's name colour. Colours and check marks each
 * have one table of keys and members, which serves both reading and writing. Margins live in
 * centimetres but are stored in whole tenths; typed text passes a check that returns both a
 * verdict and the value to continue with.
 */
#include "pedigree/PrintStOpties.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

#include "core/Settings.h"
#include "platform/text/FormatSettings.h"

namespace pedigree {

// The index is the numeric value of Formaat, so a new format needs its key at the same place here
// and a higher kFormaten. A missing entry would leave a null pointer.
const std::array<const char*, kFormaten> kFormaatSleutels = {
    "StamGen3", "StamGen4", "StamGen4Extra", "StamGen5", "StamGen6", "StamGen7", "StamVerticaal",
    "StamHalfBlad", "StamHalfBladNotities", "StamHalfBlad3Fotos"};

namespace {

QString K(const char* s) { return QString::fromLatin1(s); }

// Limits the upper end only: with last item 3, a stored 7 gives 3 and a negative value passes
// unchanged.
int Item(int waarde, int laatste) { return waarde > laatste ? laatste : waarde; }

// Colour keys with their members, in the order of the settings.
template <class F>
void Kleuren(TPrintStOpties& o, F f) {
    // A colour added here is read and written without further changes. The key texts are the
    // storage format, so renaming one loses the value users have saved.
    f("RingKleur", o.ringKleur);
    f("StandaardTekstKleur", o.standaardTekstKleur);
    f("KopTekstKleur", o.kopTekstKleur);
    f("NaamEigenaarKleur", o.naamEigenaarKleur);
    f("VakTekstKleur", o.vakTekstKleur);
    f("DuifnaamKleur", o.duifnaamKleur);
    f("RasKleur", o.rasKleur);
    f("FokkerKleur", o.fokkerKleur);
    f("VakkenKleur", o.vakkenKleur);
    f("DoffersKleur", o.doffersKleur);
    f("DuivinnenKleur", o.duivinnenKleur);
}

template <class F>
void Vinkjes(TPrintStOpties& o, F f) {
    // Works like Kleuren, for the yes/no options.
    f("DrukOpmerking", o.opmerking);
    f("DrukPrestaties", o.prestaties);
    f("DrukFotoPerDuif", o.fotoPerDuif);
    f("NotitiesAlleDuiven", o.notitiesAlleDuiven);
    f("LegeVakkenAfdrukken", o.legeVakken);
    f("DatumAfdrukken", o.datum);
    f("DrukSchaduw", o.schaduw);
    f("RingVet", o.ringVet);
    f("RingCursief", o.ringCursief);
    f("DuifnaamVet", o.duifnaamVet);
    f("DuifnaamCursief", o.duifnaamCursief);
    f("RasVet", o.rasVet);
    f("RasCursief", o.rasCursief);
    f("FokkerVet", o.fokkerVet);
    f("FokkerCursief", o.fokkerCursief);
}

// Rounds halves up.
int Rond(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

// The values are the print boxes, slot 2 and slot 3, in that order. Gen4 is the one format with
// both boxes and a second photo; HalfBlad3Fotos gives up the boxes for both extra slots.
FormaatRegel RegelVan(Formaat f) {
    switch (f) {
        case Formaat::Gen4: return {true, true, false};
        case Formaat::HalfBlad:
        case Formaat::HalfBladNotities: return {false, false, false};
        case Formaat::HalfBlad3Fotos: return {false, true, true};
        default: return {true, false, false};
    }
}

// In the 0x00BBGGRR order 255 is red, 16711680 (0xFF0000) is blue and 32768 (0x008000) is a
// half-bright green.
bool IsNaamEigenaarKleur(int kleur) { return kleur == 0 || kleur == 255 || kleur == 16711680 || kleur == 32768; }

TPrintStOpties TPrintStOpties::Lees(const TSettingsFile& s) {
    TPrintStOpties o;
    // Replaces the default of the struct, so a store without any true format key yields no format
    // instead of Gen4Extra.
    o.formaat = -1;
    for (int i = 0; i < kFormaten; ++i)
        if (s.ReadBool(K(kFormaatSleutels[size_t(i)]))) o.formaat = i;
    Kleuren(o, [&s](const char* k, int& v) { v = s.ReadInteger(K(k)); });
    Vinkjes(o, [&s](const char* k, bool& v) { v = s.ReadBool(K(k)); });
    if (!IsNaamEigenaarKleur(o.naamEigenaarKleur)) o.naamEigenaarKleur = 0;
    o.geslachtAfdrukken = Item(s.ReadInteger(K("GeslachtAfdrukken")), 1);
    o.uitlijningKop = Item(s.ReadInteger(K("UitlijningKop")), 1);
    o.naamRasFokker = Item(s.ReadInteger(K("NaamRasFokker")), 5);
    o.koptekst = s.ReadInteger(K("TaalKoptekst"));
    o.kleurInstellingVakken = Item(s.ReadInteger(K("KleurInstellingVakken")), 3);
    for (int i = 0; i < 3; ++i) {
        const int k = s.ReadInteger(QStringLiteral("Foto%1").arg(i + 1));
        // The choice 5, selecting a file, is not restored either and falls back to the bird's own
        // photo.
        o.foto[size_t(i)] = (k >= 0 && k <= 4) ? k : 0;
    }
    return o;
}

void TPrintStOpties::Schrijf(TSettingsFile& s) const {
    // The key tables take a changeable object because reading fills it, so this const method hands
    // them a copy.
    TPrintStOpties o = *this;
    // Writes false for the formats not chosen, which clears an earlier choice. With formaat -1 all
    // ten become false, and reading them gives -1 again.
    for (int i = 0; i < kFormaten; ++i) s.WriteBool(K(kFormaatSleutels[size_t(i)]), o.formaat == i);
    Vinkjes(o, [&s](const char* k, bool& v) { s.WriteBool(K(k), v); });
    Kleuren(o, [&s](const char* k, int& v) { s.WriteInteger(K(k), v); });
    s.WriteInteger(K("GeslachtAfdrukken"), o.geslachtAfdrukken);
    s.WriteInteger(K("UitlijningKop"), o.uitlijningKop);
    s.WriteInteger(K("NaamRasFokker"), o.naamRasFokker);
    s.WriteInteger(K("KleurInstellingVakken"), o.kleurInstellingVakken);
    s.WriteInteger(K("TaalKoptekst"), o.koptekst);
    for (int i = 0; i < 3; ++i) {
        const int k = o.foto[size_t(i)];
        s.WriteInteger(QStringLiteral("Foto%1").arg(i + 1), (k >= 0 && k <= 4) ? k : 0);
    }
}

// Both editions fill the last place, so the list has twelve items and no position shifts.
QStringList KoptekstItems(const QString& duifnaam, bool poolseEditie) {
    return {QStringLiteral("B (FR)   <Pédigree Pigeon>"),
            QStringLiteral("B (NL)   <Stamkaart Reisduif>"),
            QStringLiteral("DE        <Stammkarte Taube>"),
            QStringLiteral("ES        <Pedigrí de la paloma>"),
            QStringLiteral("FR        <Pédigree Pigeon>"),
            QStringLiteral("GB        <Pedigree for Pigeon>"),
            QStringLiteral("HU        <Galamb törzslapja>"),
            QStringLiteral("IT          <Pedigree Colombi>"),
            QStringLiteral("NL        <Stamkaart Postduif>"),
            QStringLiteral("YU        <Rodovnik Goluba>"),
            QStringLiteral("Duifnaam   <") + duifnaam + QLatin1Char('>'),
            poolseEditie ? QStringLiteral("PL        <Stamkaart Postduif>")
                         : QStringLiteral("PL        <Drzewo genealogiczne Golebia Pocztowego>")};
}

QString BestandsnaamZonderPad(const QString& bestand) {
    if (bestand.isEmpty()) return {};
    // Removes just the last extension: "duif.klein.jpg" gives "duif.klein".
    return QFileInfo(bestand).completeBaseName();
}

QString FotoVanKeuze(int keuze, const FotoBronnen& b) {
    switch (keuze) {
        case FotoDuif: return b.duif;
        case FotoStandaard: return b.standaard;
        case FotoVader: return b.vader;
        case FotoMoeder: return b.moeder;
        // Covers FotoGeen and FotoSelecteren as well as numbers outside the list.
        default: return {};
    }
}

QSize FotoPaneel(QSize beeld) {
    // An empty picture gets the full square, which also avoids a division by zero.
    if (beeld.width() <= 0 || beeld.height() <= 0) return {36, 36};
    const double w = beeld.width(), h = beeld.height();
    // The longer side becomes 36. A picture of 600 by 800 gives 27 by 36, one of 800 by 600 gives
    // 36 by 27, and a square one takes the second branch.
    if (h / w > 1) return {Rond(w * 36 / h), 36};
    return {36, Rond(h * 36 / w)};
}

PagInstWaarden PagInstWaarden::Lees(const TSettingsFile& s) {
    PagInstWaarden w;
    w.bMarge = s.ReadInteger(K("StamkaartBMarge")) * 0.1;
    // A stored 25 becomes 2.5 cm.
    w.lMarge = s.ReadInteger(K("StamkaartLMarge")) * 0.1;
    w.xCorPerc = s.ReadInteger(K("StamkaartXCorPerc"));
    w.yCorPerc = s.ReadInteger(K("StamkaartYCorPerc"));
    return w;
}

void PagInstWaarden::Schrijf(TSettingsFile& s) const {
    // Decimals are dropped, not rounded: 97.8 percent is stored as 97.
    s.WriteInteger(K("StamkaartYCorPerc"), int(std::trunc(yCorPerc)));
    s.WriteInteger(K("StamkaartXCorPerc"), int(std::trunc(xCorPerc)));
    // A tiny allowance so that 0.2 cm reached by steps (0.1999...) stays 2 tenths.
    s.WriteInteger(K("StamkaartBMarge"), int(std::trunc(bMarge * 10 + 1e-9)));
    s.WriteInteger(K("StamkaartLMarge"), int(std::trunc(lMarge * 10 + 1e-9)));
}

// A step from 0.05 down stops at 0. A value of 12 stepped down gives 11.9, because the upper bound
// is tested only on the way up.
double MargeStap(double waarde, int richting) {
    if (richting < 0) return std::max(0.0, waarde - 0.1);
    return std::min(10.0, waarde + 0.1);
}

double PercStap(double waarde, int richting) {
    if (richting < 0) return std::max(90.0, waarde - 1);
    return std::min(110.0, waarde + 1);
}

QString MargeTekst(double waarde) {
    if (std::fabs(waarde) < 0.04) return QStringLiteral("0");
    // Rounding hides the small errors left by repeated steps: 0.1999 shows as 0.2. The ".0" has to
    // be removed before the point is replaced, or it would no longer be recognised.
    QString t = QString::number(std::round(waarde * 10) / 10, 'f', 1);
    if (t.endsWith(QLatin1String(".0"))) t.chop(2);
    return t.replace(QLatin1Char('.'), text::GetFormatSettings().decimalSeparator);
}

QString PercTekst(double waarde) {
    // 97.256 shows as 97.26 and 100 without decimals.
    return QString::number(waarde, 'g', 4).replace(QLatin1Char('.'), text::GetFormatSettings().decimalSeparator);
}

namespace {
bool LeesGetal(QString tekst, double& uit) {
    // Comma and point both count as the decimal sign, whatever the program's own setting. A
    // thousands separator therefore fails: "1.234,5" turns into "1.234.5".
    tekst = tekst.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    uit = tekst.toDouble(&ok);
    return ok && std::isfinite(uit);
}
}  // namespace

Invoer ControleerMarge(const QString& tekst, double oud) {
    double v = 0;
    if (!LeesGetal(tekst, v)) return {Invoer::GeenGetal, oud};
    // Done before the range check, so that -0.03 counts as 0 and is not refused as negative.
    if (v > -0.04 && v < 0.04) v = 0;
    // Outside the range the margin falls back to 0, not to the old value.
    if (v < 0 || v > 10) return {Invoer::BuitenBereik, 0};
    return {Invoer::Goed, v};
}

Invoer ControleerPerc(const QString& tekst, double oud) {
    double v = 0;
    if (!LeesGetal(tekst, v)) return {Invoer::GeenGetal, oud};
    // Exactly 90 and 110 are accepted; 89.9 is refused and gives the neutral 100.
    if (v < 90 || v > 110) return {Invoer::BuitenBereik, 100};
    return {Invoer::Goed, v};
}

}  // namespace pedigree
