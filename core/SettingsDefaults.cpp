// The defaults of every known settings key, in the order a new
// "Settings.cfg" lists them.
#include "core/Settings.h"
#include "core/Schema.h"

#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace {

using BoolList = std::initializer_list<std::pair<const char*, unsigned char>>;
using IntList = std::initializer_list<std::pair<const char*, int>>;

// The printed pigeon lists' fields, in the order of their "Check" keys and in
// the order of their "Lng" keys.
const char* const kLayoutCheckFields[] = {
    "Ringnummer", "Duifnaam", "Geslacht", "Kleur", "Vader", "Moeder", "Fokker", "Duifcodes", "Land",
    "Opmerking1", "Opmerking2", "Opmerking3", "Opmerking4", "Opmerking5", "GekochtVan", "VerkochtAan",
    "Aankoopdatum", "Verkoopdatum", "Aankoopbedrag", "Verkoopbedrag", "Ras", "Hoknr", "AankoopOrdernr",
    "VerkoopOrdernr", "AankoopOrdercode", "VerkoopOrdercode"};
// The same 26 names as in kLayoutCheckFields, in another order. LoadDefaults appends one line per
// name, so this order is that of the "Lng" lines in a new file. A name added to one array belongs
// in the other too, and in the widths table.
const char* const kLayoutWidthFields[] = {
    "Ringnummer", "Duifnaam", "Kleur", "Fokker", "Duifcodes", "Land", "Geslacht", "Vader", "Moeder",
    "Opmerking1", "Opmerking2", "Opmerking3", "Opmerking4", "Opmerking5", "GekochtVan", "VerkochtAan",
    "Aankoopdatum", "Verkoopdatum", "Aankoopbedrag", "Verkoopbedrag", "Ras", "Hoknr", "AankoopOrdernr",
    "VerkoopOrdernr", "AankoopOrdercode", "VerkoopOrdercode"};

// Fields printed by default: the first six.
bool LayoutPrinted(const QString& field) {
    // Compared exactly, so the spelling must match kLayoutCheckFields; a field not found here gets
    // its "Check" key set to 0.
    static const QStringList printed = {"Ringnummer", "Duifnaam", "Geslacht", "Kleur", "Vader", "Moeder"};
    return printed.contains(field);
}

// Gives a field's default width, looking first in the per-loft table when perLoft is set.
// VerkochtAan is 10 wide per loft and 20 in the other two layouts, while Ringnummer is 16 in all
// three. A name in neither table gives 0, the default of QHash::value, without any warning.
int LayoutWidth(const QString& field, bool perLoft) {
    static const QHash<QString, int> widths = {
        {"Ringnummer", 16}, {"Duifnaam", 20},      {"Geslacht", 1},         {"Kleur", 20},
        {"Vader", 16},      {"Moeder", 16},        {"Fokker", 20},          {"Duifcodes", 10},
        {"Land", 5},        {"Opmerking1", 20},    {"Opmerking2", 20},      {"Opmerking3", 20},
        {"Opmerking4", 20}, {"Opmerking5", 20},    {"GekochtVan", 20},      {"VerkochtAan", 20},
        {"Aankoopdatum", 10}, {"Verkoopdatum", 10}, {"Aankoopbedrag", 7},   {"Verkoopbedrag", 7},
        {"Ras", 20},        {"Hoknr", 2},          {"AankoopOrdernr", 10},  {"VerkoopOrdernr", 10},
        {"AankoopOrdercode", 1}, {"VerkoopOrdercode", 1}};
    // The list per loft has its own widths for sale and purchase columns.
    static const QHash<QString, int> perLoftWidths = {
        {"VerkochtAan", 10}, {"Aankoopdatum", 7}, {"Verkoopdatum", 7}, {"Aankoopbedrag", 10}, {"Verkoopbedrag", 10}};
    if (perLoft && perLoftWidths.contains(field)) return perLoftWidths.value(field);
    return widths.value(field);
}

// The number is stored in the settings file, so changing one here affects only stores whose file
// doesn't already hold TaalKoptekst. The 0 for BEFR is a real choice, although ReadInteger also
// answers 0 for a missing key.
int TaalKoptekstDefault(Edition edition) {
    switch (edition) {
        case Edition::NL: return 8;
        case Edition::DE: return 2;
        case Edition::FR: return 4;
        case Edition::EN: return 5;
        case Edition::SP: return 3;
        case Edition::HU: return 6;
        case Edition::PL: return 11;
        case Edition::BENL: return 1;
        case Edition::BEFR: return 0;
        default: return 5;  // Slovak, Belgian without a language marker, none
    }
}

}  // namespace

// Each write goes through SetValue, which drops the key's old line and appends a new one, so the
// order of the calls is the order of the lines. Run on a filled store it puts the defaults back
// over the user's values, which is why the constructor calls it before Load. DefaultCount, 358, is
// the number of keys written here and has to follow when one is added or removed.
void TSettingsFile::LoadDefaults() {
    // Values must be 0 or 1: WriteBool answers a higher one with a message and writes no line,
    // which would leave the key without a default.
    auto bools = [this](BoolList list) {
        for (const auto& [key, value] : list) WriteBool(QString::fromLatin1(key), value);
    };
    // WriteInteger stores a negative number as 0, so a default below zero can't be given this way.
    auto ints = [this](IntList list) {
        for (const auto& [key, value] : list) WriteInteger(QString::fromLatin1(key), value);
    };
    // Shared by the three year keys below. Once saved, the year in the file overrides this default
    // at the next start, also in a later year.
    const QString year = QString::number(currentYear_);

    // The lists are split by type yet follow the file's order, so merging two lists of one type
    // across another would move lines.
    bools({{"ToonCloudBackupWaarschuwing", 1}});
    bools({{"StamGen3", 0}, {"StamGen4", 0}, {"StamGen4Extra", 1}, {"StamGen5", 0}, {"StamGen6", 0},
           {"StamGen7", 0}, {"StamVerticaal", 0}, {"StamHalfBlad", 0}, {"StamHalfBladNotities", 0},
           {"StamHalfBlad3Fotos", 0}});
    ints({{"StandaardTekstKleur", 0}, {"KopTekstKleur", 0}, {"NaamEigenaarKleur", 0}, {"VakTekstKleur", 0},
          {"RingKleur", 255}, {"DuifnaamKleur", 0}, {"RasKleur", 0}, {"FokkerKleur", 0},
          {"VakkenKleur", 16777215}, {"DoffersKleur", 16644812}, {"DuivinnenKleur", 15393271}});
    bools({{"DrukOpmerking", 1}, {"DrukPrestaties", 1}, {"DrukFotoPerDuif", 0}, {"NotitiesAlleDuiven", 0},
           {"DatumAfdrukken", 1}, {"LegeVakkenAfdrukken", 1}, {"DrukSchaduw", 1}});
    bools({{"RingVet", 1}, {"DuifnaamVet", 1}, {"RasVet", 1}, {"FokkerVet", 1}, {"RingCursief", 0},
           {"DuifnaamCursief", 1}, {"RasCursief", 0}, {"FokkerCursief", 0}});
    bools({{"BestePrestatiesNaarOpmerkingen", 1}});
    ints({{"EmailAfdrukken", 0}, {"GeslachtAfdrukken", 0}, {"UitlijningKop", 0}, {"NaamRasFokker", 0},
          {"KleurInstellingVakken", 0}});
    // The only default that depends on the edition.
    ints({{"TaalKoptekst", TaalKoptekstDefault(edition_)}});
    ints({{"Foto1", 0}, {"Foto2", 0}, {"Foto3", 0}});
    ints({{"StamkaartYCorPerc", 100}, {"StamkaartXCorPerc", 100}, {"StamkaartBMarge", 0}, {"StamkaartLMarge", 0}});
    ints({{"StandaardFont", 0}});
    // Writes SelPresNiv1 to SelPresNiv16; a change of kNiveaus changes the number of keys, and so
    // DefaultCount.
    for (int level = 1; level <= core::kNiveaus; ++level) WriteBool(QStringLiteral("SelPresNiv%1").arg(level), 1);
    bools({{"NotitificatieNieuwPrestatiebestand", 1}, {"DagboekOpHoofdscherm", 1}});
    ints({{"DagboekAantalDagenVooruit", 10}});
    bools({{"StandaardFotoOpHoofdscherm", 1}, {"Underline", 0}});
    WriteString(QStringLiteral("PresZoek_Jaar"), year);
    WriteString(QStringLiteral("PresVlucht_Jaar"), year);
    ints({{"PresVlucht_Sortering", 0}, {"KoppelsKweek_ExtraDisplay", 1}, {"KoppelsKweek_Split", 667},
          {"ZoekKoppelTabblad", 0}, {"ZoekschermTabblad", 0}, {"KoppelTabelVoorkeurVeld", 0}});
    // The values count from zero: Prest8Niv1Voorkeur gets 0 and Prest8Niv8Voorkeur gets 7. The
    // eight here is separate from kNiveaus.
    for (int level = 1; level <= 8; ++level) WriteInteger(QStringLiteral("Prest8Niv%1Voorkeur").arg(level), level - 1);
    ints({{"Nakomelingen_Duifcode1", 0}, {"Nakomelingen_Duifcode2", 0}, {"Nakomelingen_Duifcode3", 0},
          {"Nakomelingen_AantalGeneraties", 1}, {"Nakomelingen_Niv", 0}, {"Nakomelingen_ExtraDisplay", 0}});

    // The column layouts of the list by pigeon code, per loft and of young birds.
    for (const char* prefix : {"LayOut", "LayOutDad", "LayOutJng"}) {
        // Each prefix adds 79 keys: 26 positions, 26 checks, 26 widths and one Koptekst, together
        // 237 for the three layouts.
        const QString p = QString::fromLatin1(prefix);
        // Affects the widths alone; positions and checks start the same in all three layouts.
        const bool perLoft = p == QStringLiteral("LayOutDad");
        // The bound equals the length of both field arrays. Numbers are padded to two digits, as
        // in LayOutPos01 and LayOutPos26, and since keys are compared exactly a reader has to pad
        // them too.
        for (int pos = 1; pos <= 26; ++pos)
            WriteInteger(p + QStringLiteral("Pos") + QString::number(pos).rightJustified(2, u'0'), pos);
        for (const char* field : kLayoutCheckFields)
            WriteBool(p + QString::fromLatin1(field) + QStringLiteral("Check"), LayoutPrinted(QString::fromLatin1(field)) ? 1 : 0);
        // Written as text, yet the line is the one WriteInteger would make, such as
        // LayOutDadVerkochtAanLng=10, so ReadInteger can read it.
        for (const char* field : kLayoutWidthFields)
            WriteString(p + QString::fromLatin1(field) + QStringLiteral("Lng"),
                        QString::number(LayoutWidth(QString::fromLatin1(field), perLoft)));
        WriteString(p + QStringLiteral("Koptekst"), QString());
    }

    ints({{"Duivenscherm_Niv", 0}, {"Duivenscherm_Duifcode", 0}, {"Duivenscherm_ExtraDisplay", 0},
          {"Duivenscherm_Geslacht", 0}, {"Duivenscherm_Split", 1032}, {"DuivenSortering", 0},
          {"PrestatiesPerDuif_Niv", 0}});
    WriteString(QStringLiteral("Jaaroverzicht_Jaar"), year);
    ints({{"Jaaroverzicht_Niv", 0}, {"Jaaroverzicht_Duifcode", 0}, {"Jaaroverzicht_Weergave", 0}});
    // WHZB_Jaar starts at 0, whereas the three keys filled from the year text start at the current
    // year.
    ints({{"WHZB_Jaar", 0}, {"WHZB_Niv", 0}, {"WHZB_AfdelingsNiv", 0}, {"WHZB_SectorNiv", 0}, {"WHZB_ZLUNiv", 0},
          {"WHZB_MidfondNiv", 0}});
    ints({{"GrafiekCategorie1", 0}, {"GrafiekCategorie2", 0}, {"GrafiekCategorie3", 0}, {"GrafiekKleur", 0}});
    ints({{"Kopprijzen_Niv", 0}, {"Kopprijzen_Duifcode", 0}, {"Kopprijzen_ExtraDisplay", 0},
          {"Kopprijzen_Geslacht", 0}, {"Kopprijzen_Split", 932}});
}
