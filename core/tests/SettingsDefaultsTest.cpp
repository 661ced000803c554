/*
 * Pins down what the settings store holds when there is no file yet: the keys, their values and
 * the order in which they are saved. The first test saves a new store and checks the bytes on disk
 * through SavedLines; the other two question the store in memory. Edition and year are given to
 * the constructor and end up in some defaults, so the expected values hold for these arguments
 * only. Adding or removing a default changes the count of 358 and shifts the positions after it,
 * so both have to be updated together.
 */
#include "core/Settings.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

// The saved file as lines, checking that every line ends in CR LF.
QStringList SavedLines(const QString& path) {
    QFile f(path);
    // A missing file comes back as one line, so the caller's check on the number of lines fails
    // and shows it.
    if (!f.open(QIODevice::ReadOnly)) return {"<missing>"};
    const QByteArray data = f.readAll();
    EXPECT_TRUE(data.endsWith("\r\n"));
    // Equal counts of pairs, LF and CR leave no room for a loose one: "a=1\r\nb=2\n" has one pair
    // but two LFs.
    EXPECT_EQ(data.count("\r\n"), data.count('\n'));
    EXPECT_EQ(data.count("\r\n"), data.count('\r'));
    // Latin-1 turns each byte into one character, so nothing is lost or refused here. Splitting
    // "a\r\nb\r\n" gives "a", "b" and an empty piece, which is dropped.
    QStringList lines = QString::fromLatin1(data).split(QStringLiteral("\r\n"));
    lines.removeLast();  // after the last CR LF
    return lines;
}

TEST(SettingsDefaults, ANewFileHoldsThe358DefaultsInTableOrder) {
    testsupport::TempFolder folder;
    TSettingsFile settings("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
    // A file that does not exist yet is no error; the store starts from the defaults.
    EXPECT_TRUE(settings.LastError().isEmpty());
    ASSERT_TRUE(settings.Save()) << settings.LastError().toStdString();
    const QStringList lines = SavedLines(folder.File("Settings.cfg"));
    // This has to stop the test, because the positions below index into lines up to 357.
    ASSERT_EQ(lines.size(), 358);

    // A set drops duplicates, so 358 keys from 358 lines means that no key is written twice. The
    // key is the part before the first "=".
    QSet<QString> keys;
    for (const QString& line : lines) keys.insert(line.section(u'=', 0, 0));
    EXPECT_EQ(keys.size(), 358);

    // Positions (1 = first line) and lines, worked out from the defaults table.
    const struct {
        // Both ends of a numbered run are listed where a shift would show: LayOutPos01 at 96 and
        // LayOutPos26 at 121 leave room for exactly 26 lines.
        int position;
        const char* line;
    } expected[] = {
        {1, "ToonCloudBackupWaarschuwing=1"},
        {2, "StamGen3=0"},
        {4, "StamGen4Extra=1"},
        {11, "StamHalfBlad3Fotos=0"},
        {16, "RingKleur=255"},
        {20, "VakkenKleur=16777215"},
        {21, "DoffersKleur=16644812"},
        {22, "DuivinnenKleur=15393271"},
        {23, "DrukOpmerking=1"},
        {25, "DrukFotoPerDuif=0"},
        {34, "RingCursief=0"},
        {35, "DuifnaamCursief=1"},
        {38, "BestePrestatiesNaarOpmerkingen=1"},
        {39, "EmailAfdrukken=0"},
        {44, "TaalKoptekst=8"},
        {48, "StamkaartYCorPerc=100"},
        {51, "StamkaartLMarge=0"},
        {52, "StandaardFont=0"},
        {53, "SelPresNiv1=1"},
        {68, "SelPresNiv16=1"},
        {69, "NotitificatieNieuwPrestatiebestand=1"},
        {71, "DagboekAantalDagenVooruit=10"},
        {73, "Underline=0"},
        {74, "PresZoek_Jaar=2026"},
        {75, "PresVlucht_Jaar=2026"},
        {76, "PresVlucht_Sortering=0"},
        {77, "KoppelsKweek_ExtraDisplay=1"},
        {78, "KoppelsKweek_Split=667"},
        {82, "Prest8Niv1Voorkeur=0"},
        {89, "Prest8Niv8Voorkeur=7"},
        {93, "Nakomelingen_AantalGeneraties=1"},
        {95, "Nakomelingen_ExtraDisplay=0"},
        {96, "LayOutPos01=1"},
        {121, "LayOutPos26=26"},
        {122, "LayOutRingnummerCheck=1"},
        {124, "LayOutGeslachtCheck=1"},
        {127, "LayOutMoederCheck=1"},
        {128, "LayOutFokkerCheck=0"},
        {147, "LayOutVerkoopOrdercodeCheck=0"},
        {148, "LayOutRingnummerLng=16"},
        {150, "LayOutKleurLng=20"},
        {154, "LayOutGeslachtLng=1"},
        {163, "LayOutVerkochtAanLng=20"},
        {164, "LayOutAankoopdatumLng=10"},
        {166, "LayOutAankoopbedragLng=7"},
        {169, "LayOutHoknrLng=2"},
        {173, "LayOutVerkoopOrdercodeLng=1"},
        {174, "LayOutKoptekst="},
        {175, "LayOutDadPos01=1"},
        {201, "LayOutDadRingnummerCheck=1"},
        {242, "LayOutDadVerkochtAanLng=10"},
        {243, "LayOutDadAankoopdatumLng=7"},
        {244, "LayOutDadVerkoopdatumLng=7"},
        {245, "LayOutDadAankoopbedragLng=10"},
        {246, "LayOutDadVerkoopbedragLng=10"},
        {253, "LayOutDadKoptekst="},
        {254, "LayOutJngPos01=1"},
        {321, "LayOutJngVerkochtAanLng=20"},
        {324, "LayOutJngAankoopbedragLng=7"},
        {332, "LayOutJngKoptekst="},
        {333, "Duivenscherm_Niv=0"},
        {337, "Duivenscherm_Split=1032"},
        {338, "DuivenSortering=0"},
        {339, "PrestatiesPerDuif_Niv=0"},
        {340, "Jaaroverzicht_Jaar=2026"},
        {343, "Jaaroverzicht_Weergave=0"},
        {344, "WHZB_Jaar=0"},
        {349, "WHZB_MidfondNiv=0"},
        {353, "GrafiekKleur=0"},
        {354, "Kopprijzen_Niv=0"},
        {358, "Kopprijzen_Split=932"},
    };
    // Positions count from 1 and the list from 0: position 16 is lines[15], "RingKleur=255". Each
    // line is compared whole, key and value.
    for (const auto& e : expected) EXPECT_EQ(lines[e.position - 1].toStdString(), e.line) << "position " << e.position;

    // Keys without a default are not written until they are.
    for (const char* key : {"CloudBackupInterval", "GegevensTonenTessarionWebsite", "StamboomTonenVanafRerozi",
                            SettingsKey::EigenaarNaam, SettingsKey::Lidnummer, SettingsKey::Klantnummer})
        EXPECT_FALSE(keys.contains(QString::fromLatin1(key))) << key;
}

// The default is a number chosen by edition. BE, SK and None expect the same 5 as EN.
TEST(SettingsDefaults, TaalKoptekstFollowsTheEdition) {
    const struct {
        Edition edition;
        int expected;
    } cases[] = {
        {Edition::NL, 8},  {Edition::DE, 2},   {Edition::FR, 4},   {Edition::EN, 5},
        {Edition::SP, 3},  {Edition::HU, 6},   {Edition::PL, 11},  {Edition::BENL, 1},
        {Edition::BEFR, 0}, {Edition::BE, 5},  {Edition::SK, 5},   {Edition::None, 5},
    };
    testsupport::TempFolder folder;
    for (const auto& c : cases) {
        // Nothing is saved in this loop, so each store finds no file and the value read is the
        // default of its own edition, not one left by the round before.
        TSettingsFile settings("Settings.cfg", c.edition, EditionCodePage(c.edition), 2026);
        EXPECT_EQ(settings.ReadInteger("TaalKoptekst"), c.expected) << static_cast<int>(c.edition);
    }
}

// A key that is neither in the file nor among the defaults reads as 0, false or an empty text,
// according to the type asked for.
TEST(SettingsDefaults, KeysWithoutDefaultReadEmptyAndAreNotAdded) {
    testsupport::TempFolder folder;
    TSettingsFile settings("Settings.cfg", Edition::NL, text::CodePage::Cp1252, 2026);
    EXPECT_EQ(settings.ReadInteger("CloudBackupInterval"), 0);
    EXPECT_EQ(settings.ReadInteger("GegevensTonenTessarionWebsite"), 0);
    EXPECT_FALSE(settings.ReadBool("StamboomTonenVanafRerozi"));
    EXPECT_EQ(settings.ReadString(SettingsKey::Lidnummer), "");
    // Still the 358 defaults: reading an unknown key must not add a line, or a later save would
    // write it to the file.
    EXPECT_EQ(settings.Lines().size(), 358);
}

}  // namespace
