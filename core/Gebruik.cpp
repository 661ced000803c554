/*
 * Carries the owner's and user's settings between the settings store and plain structs, converts
 * the prize ratio to and from its percentage, and copies the pigeon codes into a list to choose
 * from. Texts of the owner's identity are cleaned on writing and cut to their width both ways. A
 * typed ratio goes through LeesPrijsVerhouding first, which gives PrijsVerhoudingNaarPerc the n of
 * at least 1 that it needs.
 */
#include "core/Gebruik.h"

#include <cmath>

#include "core/Hulpfuncties.h"
#include "core/Settings.h"
#include "core/Schema.h"
#include "platform/db/Dataset.h"

namespace core {

namespace {

QString Schoon(const QString& tekst, int breedte) {
    QString uit;
    uit.reserve(tekst.size());
    // The line and paragraph separators are tested by name, as Unicode does not class them as
    // control characters.
    for (QChar c : tekst)
        if (!c.isNull() && c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            uit.append(c);
    // Cut after the filtering, so removed characters take no room: "ab", a line break and "cd" at
    // width 4 still give "abcd".
    return uit.left(breedte);
}

}  // namespace

// ---- The owner's identity ----------------------------------------------------------------

EigenaarIdentiteit LeesEigenaarIdentiteit(const TSettingsFile& settings) {
    // Cut here as well, so a longer text in the store does not reach the caller.
    return {settings.ReadString(SettingsKey::EigenaarNaam).left(kEigenaarNaamLengte),
            settings.ReadString(SettingsKey::Lidnummer).left(kLidnummerLengte),
            settings.ReadString(SettingsKey::Klantnummer).left(kKlantnummerLengte)};
}

void SchrijfEigenaarIdentiteit(TSettingsFile& settings, const EigenaarIdentiteit& identiteit) {
    QString lidnummer;
    // Forbidden characters drop out before the cut to eight: "12/345678" is stored as "12345678".
    // The caller's struct keeps the text as it was.
    for (QChar c : identiteit.lidnummer)
        if (IsGeldigLidnummerTeken(c)) lidnummer.append(c);
    settings.WriteString(SettingsKey::EigenaarNaam, Schoon(identiteit.naam, kEigenaarNaamLengte));
    settings.WriteString(SettingsKey::Lidnummer, Schoon(lidnummer, kLidnummerLengte));
    settings.WriteString(SettingsKey::Klantnummer, Schoon(identiteit.klantnummer, kKlantnummerLengte));
}

bool IsGeldigLidnummerTeken(QChar c) {
    // The category test adds the control characters from 0x7F to 0x9F, which the first comparison
    // lets through.
    return c.unicode() >= 0x20 && !QStringLiteral("/\\:*?\"<>|").contains(c) && c.category() != QChar::Other_Control;
}

// ---- Minimum prize ratio ----------------------------------------------------------------

float PrijsVerhoudingNaarPerc(int n) {
    const float p = 100.0f - 100.0f / static_cast<float>(n);
    // For n = 3, 66.6667 becomes 6667 hundredths and so 66.67; n = 1 gives 0.
    return std::floor(p * 100.0f + 0.5f) * 0.01f;
}

int PercNaarPrijsVerhouding(double perc) {
    // A stored 66.67 gives 100 / 33.33 = 3.0003 and so 3. At 100 the divisor would be zero.
    return static_cast<int>(std::floor(100.0 / (100.0 - perc) + 0.5));
}

VerhoudingInvoer LeesPrijsVerhouding(const QString& tekst) {
    VerhoudingInvoer uit;
    bool ok = false;
    const int n = tekst.trimmed().toInt(&ok);
    // A number too large for an int fails here too: "1000" is reported as TeGroot, but
    // "99999999999" as GeenGetal. On either error n stays 0.
    if (!ok || tekst.trimmed().isEmpty()) {
        uit.fout = VerhoudingFout::GeenGetal;
        return uit;
    }
    if (n > 999) {
        uit.fout = VerhoudingFout::TeGroot;
        return uit;
    }
    // "0" and "-5" are no errors: n becomes 1, and opgehoogd tells the caller that the typed text
    // no longer matches it.
    uit.opgehoogd = n < 1;
    uit.n = n < 1 ? 1 : n;
    return uit;
}

// ---- User settings kept by the form ---------------------------------------------------

GebruikerInstellingen LeesGebruikerInstellingen(const TSettingsFile& settings, bool editieNL) {
    GebruikerInstellingen s;
    s.standaardFont = std::min(settings.ReadInteger(QStringLiteral("StandaardFont")), 1);
    s.gegevensTonen = std::min(settings.ReadInteger(QStringLiteral("GegevensTonenTessarionWebsite")), 2);
    // The keys count from 1 and the array from 0, so SelPresNiv1 lands in place 0.
    // SchrijfGebruikerInstellingen uses the same shift.
    for (int n = 1; n <= core::kNiveaus; ++n) s.selPresNiv[size_t(n - 1)] = settings.ReadBool(QStringLiteral("SelPresNiv%1").arg(n));
    // The key is spelled the same way where it is written; changed in one place only, the stored
    // choice would no longer be found.
    s.notificatieNieuwPrestatiebestand = editieNL && settings.ReadBool(QStringLiteral("NotitificatieNieuwPrestatiebestand"));
    s.dagboekOpHoofdscherm = settings.ReadBool(QStringLiteral("DagboekOpHoofdscherm"));
    s.standaardFotoOpHoofdscherm = settings.ReadBool(QStringLiteral("StandaardFotoOpHoofdscherm"));
    s.dagboekAantalDagenVooruit = QString::number(settings.ReadInteger(QStringLiteral("DagboekAantalDagenVooruit")));
    s.cloudBackupInterval = QString::number(settings.ReadInteger(QStringLiteral("CloudBackupInterval")));
    s.underline = settings.ReadBool(QStringLiteral("Underline"));
    s.stamboomTonenVanafRerozi = settings.ReadBool(QStringLiteral("StamboomTonenVanafRerozi"));
    return s;
}

void SchrijfGebruikerInstellingen(TSettingsFile& settings, GebruikerInstellingen& s) {
    if (s.dagboekAantalDagenVooruit.isEmpty()) s.dagboekAantalDagenVooruit = QStringLiteral("10");
    // Both texts are converted above the first write. If the weeks were converted further down, a
    // bad text there would leave the store half changed.
    const int dagen = TextToInt(s.dagboekAantalDagenVooruit);
    if (s.cloudBackupInterval.isEmpty()) s.cloudBackupInterval = QStringLiteral("1");
    const int weken = TextToInt(s.cloudBackupInterval);

    settings.WriteInteger(QStringLiteral("StandaardFont"), s.standaardFont);
    for (int n = 1; n <= core::kNiveaus; ++n) settings.WriteBool(QStringLiteral("SelPresNiv%1").arg(n), s.selPresNiv[size_t(n - 1)]);
    settings.WriteBool(QStringLiteral("NotitificatieNieuwPrestatiebestand"), s.notificatieNieuwPrestatiebestand);
    settings.WriteBool(QStringLiteral("DagboekOpHoofdscherm"), s.dagboekOpHoofdscherm);
    settings.WriteBool(QStringLiteral("StandaardFotoOpHoofdscherm"), s.standaardFotoOpHoofdscherm);
    settings.WriteInteger(QStringLiteral("DagboekAantalDagenVooruit"), dagen);
    settings.WriteInteger(QStringLiteral("CloudBackupInterval"), weken);
    settings.WriteBool(QStringLiteral("Underline"), s.underline);
    settings.WriteInteger(QStringLiteral("GegevensTonenTessarionWebsite"), s.gegevensTonen);
    settings.WriteBool(QStringLiteral("StamboomTonenVanafRerozi"), s.stamboomTonenVanafRerozi);
}

// ---- Pigeon-code lists ---------------------------------------------------------------

int DuifcodeKeuze::ItemVan(const QString& code) const {
    if (code.isEmpty()) return 0;
    // Upper and lower case differ here, and of equal codes the first item is given.
    const int i = int(codes.indexOf(code));
    return i < 0 ? 0 : i;
}

// Leaves out negative indexes too, such as the -1 of a Qt combo box without a selection.
QString DuifcodeKeuze::CodeVan(int item) const { return item > 0 && item < codes.size() ? codes[item] : QString(); }

DuifcodeKeuze LeesDuifcodeKeuze(db::Dataset& duifcodes) {
    DuifcodeKeuze keuze;
    // Both lists start with the empty item and then grow by one entry a row, so one index fits
    // both.
    keuze.omschrijvingen << QString();
    keuze.codes << QString();
    // The guard lasts until the return, so the closing move to the first row falls under it as
    // well.
    const db::ControlsDisabledGuard stil(duifcodes);
    for (duifcodes.First(); !duifcodes.Eof(); duifcodes.Next()) {
        keuze.omschrijvingen << duifcodes.FieldByName(QStringLiteral("Omschrijving")).AsString();
        keuze.codes << duifcodes.FieldByName(QStringLiteral("DuifCode")).AsString();
    }
    duifcodes.First();
    return keuze;
}

}  // namespace core
