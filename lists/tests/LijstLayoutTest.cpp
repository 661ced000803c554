/*
 * Checks how a list layout turns ticked fields, their positions and their widths into print
 * columns, and how it is kept in the settings. LaadLayout reads the stored keys, a test may then
 * change the layout's arrays or move a field, and BerekenKolommen ranks the ticked fields by
 * position. The mode has to be set before loading or saving, because it picks the prefix of the
 * keys. Within one fixture test the layouts share a settings object, so what one saves the next
 * one loads.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Settings.h"
#include "core/tests/QStringPrint.h"
#include "lists/LijstLayout.h"
#include "testsupport/TempFolder.h"

using lists::TLijstLayout;

namespace {

// Members are constructed in this order, so the temporary folder exists before the settings object
// and outlives it. GoogleTest builds a new fixture for each test, so stored keys don't carry over.
struct LayoutTest : ::testing::Test {
    testsupport::TempFolder start;
    std::unique_ptr<TSettingsFile> settings =
        std::make_unique<TSettingsFile>("Settings.cfg", Edition::NL, EditionCodePage(Edition::NL));

    // The layout of a list as a list form makes it: mode, load, calculate.
    TLijstLayout Lijst(int modus) {
        // The mode comes first, as it decides which keys LaadLayout reads; the calculation comes
        // last, as it works on the loaded ticks and positions.
        TLijstLayout l;
        l.SetModus(modus);
        l.LaadLayout(*settings);
        l.BerekenKolommen();
        return l;
    }
    // Field numbers in print-column order, with their widths.
    static std::vector<std::pair<int, int>> Kolommen(const TLijstLayout& l) {
        // One slot for each ticked field, filled by print column. This suits layouts without
        // shared positions: two fields on one column would overwrite each other and leave a slot
        // at {0, 0}, so tests with shared positions ask GetAfdrukKolom directly.
        std::vector<std::pair<int, int>> uit(size_t(l.GetAantalKolommen()));
        for (int v = 1; v <= lists::kVelden; ++v)
            if (const int k = l.GetAfdrukKolom(v); k > 0) uit[size_t(k - 1)] = {v, l.GetVeldBreedte(v)};
        return uit;
    }
};

using Kol = std::vector<std::pair<int, int>>;

}  // namespace

// Field numbers start at 1 and tie ticks, positions and widths together. The name goes into the
// settings key and the caption can differ from it, as field 16 shows with Hoknr and Dad.
TEST(LijstLayoutVelden, TheTwentySixFields) {
    EXPECT_STREQ(lists::LayoutVeld(1).naam, "Ringnummer");
    EXPECT_STREQ(lists::LayoutVeld(16).naam, "Hoknr");
    EXPECT_STREQ(lists::LayoutVeld(16).opschrift, "Dad");
    EXPECT_STREQ(lists::LayoutVeld(20).opschrift, "Aankoop ordenr");
    EXPECT_STREQ(lists::LayoutVeld(26).naam, "VerkoopOrdercode");
    EXPECT_EQ(lists::LayoutVeld(19).breedte, 7);
    EXPECT_EQ(lists::LayoutPrefix(0), "LayOut");
    EXPECT_EQ(lists::LayoutPrefix(1), "LayOutJng");
    EXPECT_EQ(lists::LayoutPrefix(2), "LayOutDad");
    EXPECT_EQ(lists::LayoutPrefix(7), "LayOutJng");  // any other mode is the young birds'
}

// Blanks around a number are accepted, but a text that is not wholly a number gives 0, as do
// negative values. The two large cases differ: 100000 is readable and is cut to kMaxBreedte, while
// the twenty nines don't fit an integer and give 0.
TEST(LijstLayoutVelden, WidthTextsAreClamped) {
    const struct {
        const char* tekst;
        int breedte;
    } gevallen[] = {{"12", 12}, {" 7 ", 7}, {"0", 0}, {"", 0}, {"abc", 0}, {"1x", 0},
                    {"-5", 0},  {"99999999999999999999", 0}, {"100000", lists::kMaxBreedte}};
    for (const auto& g : gevallen) EXPECT_EQ(lists::BreedteVanTekst(QString::fromLatin1(g.tekst)), g.breedte) << g.tekst;
}

TEST_F(LayoutTest, WithoutStoredKeysEveryListPrintsSixColumns) {
    // Ringnummer, Duifnaam, Kleur, Geslacht, Vader, Moeder with the store's widths.
    const Kol standaard = {{1, 16}, {2, 20}, {4, 20}, {8, 1}, {9, 16}, {10, 16}};
    // The per-loft list's different default widths don't show here, because they belong to fields
    // that are not ticked by default.
    for (int modus : {0, 1, 2}) EXPECT_EQ(Kolommen(Lijst(modus)), standaard) << modus;
    // The per-loft store defaults differ in five widths.
    const TLijstLayout dad = Lijst(2);
    EXPECT_EQ(dad.GetVeldBreedte(22), 10);
    EXPECT_EQ(dad.GetVeldBreedte(18), 7);
    EXPECT_EQ(dad.GetVeldBreedte(23), 7);
    EXPECT_EQ(dad.GetVeldBreedte(19), 10);
    EXPECT_EQ(dad.GetVeldBreedte(24), 10);
    EXPECT_EQ(Lijst(0).GetVeldBreedte(22), 20);
    EXPECT_EQ(dad.GetKoptekst(), "");
}

TEST_F(LayoutTest, StandardLayoutOfThePerLoftListSaved) {
    TLijstLayout l;
    l.SetModus(2);
    l.LaadLayout(*settings);
    l.koptekst = "Mijn hok";
    // The heading is set before this call and has to survive it: the standard layout resets
    // fields, not the text typed by the user.
    l.StandaardLayout();
    l.BerekenKolommen();
    l.BewaarLayout(*settings);
    // Compared with the defaults without stored keys, field 6 takes the place of field 2. It
    // prints third, after field 4, because position decides and not the order of ticking.
    EXPECT_EQ(Kolommen(l), (Kol{{1, 16}, {4, 20}, {6, 10}, {8, 1}, {9, 16}, {10, 16}}));
    EXPECT_EQ(settings->ReadString("LayOutDadVerkochtAanLng"), "20");
    EXPECT_EQ(settings->ReadInteger("LayOutDadPos05"), 5);
    EXPECT_EQ(settings->ReadString("LayOutDadKoptekst"), "Mijn hok");
    EXPECT_FALSE(settings->ReadBool("LayOutDadDuifnaamCheck"));
    EXPECT_TRUE(settings->ReadBool("LayOutDadDuifcodesCheck"));
    // The other two lists keep their own layouts.
    EXPECT_EQ(Kolommen(Lijst(0)), (Kol{{1, 16}, {2, 20}, {4, 20}, {8, 1}, {9, 16}, {10, 16}}));
    // Each mode has its own key prefix, so saving under LayOutDad leaves these two on their
    // defaults.
    EXPECT_EQ(Kolommen(Lijst(1)), (Kol{{1, 16}, {2, 20}, {4, 20}, {8, 1}, {9, 16}, {10, 16}}));
    EXPECT_EQ(Kolommen(Lijst(2)), (Kol{{1, 16}, {4, 20}, {6, 10}, {8, 1}, {9, 16}, {10, 16}}));
    EXPECT_EQ(Lijst(2).GetKoptekst(), "Mijn hok");
    // The standard layout of the list by code ticks Duifnaam, not Duifcodes.
    TLijstLayout code;
    // No mode was set and nothing loaded, so this also shows that a new layout is in mode 0 and
    // that the standard layout needs no settings.
    code.StandaardLayout();
    code.BerekenKolommen();
    EXPECT_EQ(Kolommen(code), (Kol{{1, 16}, {2, 20}, {4, 20}, {8, 1}, {9, 16}, {10, 16}}));
}

// Nothing is changed between loading and saving, so the defaults are written out too. The order of
// the lines is part of what is checked, not just their presence.
TEST_F(LayoutTest, AllKeysOfTheModeAreWrittenInTheirFixedOrder) {
    TLijstLayout l;
    l.SetModus(1);
    l.LaadLayout(*settings);
    l.BewaarLayout(*settings);
    QStringList verwacht;
    // Two digits with a leading zero: LayOutJngPos01 to LayOutJngPos26.
    for (int i = 1; i <= 26; ++i) verwacht << QStringLiteral("LayOutJngPos%1").arg(i, 2, 10, QChar('0'));
    for (const char* v : {"Ringnummer", "Duifnaam", "Geslacht", "Kleur", "Vader", "Moeder", "Fokker", "Duifcodes", "Land",
                          "Opmerking1", "Opmerking2", "Opmerking3", "Opmerking4", "Opmerking5", "GekochtVan", "VerkochtAan",
                          "Aankoopdatum", "Verkoopdatum", "Aankoopbedrag", "Verkoopbedrag", "Ras", "Hoknr", "AankoopOrdernr",
                          "VerkoopOrdernr", "AankoopOrdercode", "VerkoopOrdercode"})
        verwacht << QStringLiteral("LayOutJng%1Check").arg(v);
    // The width keys have an order of their own: Geslacht comes after Land here, but before Kleur
    // among the ticks. One shared list of names would not do.
    for (const char* v : {"Ringnummer", "Duifnaam", "Kleur", "Fokker", "Duifcodes", "Land", "Geslacht", "Vader", "Moeder",
                          "Opmerking1", "Opmerking2", "Opmerking3", "Opmerking4", "Opmerking5", "GekochtVan", "VerkochtAan",
                          "Aankoopdatum", "Verkoopdatum", "Aankoopbedrag", "Verkoopbedrag", "Ras", "Hoknr", "AankoopOrdernr",
                          "VerkoopOrdernr", "AankoopOrdercode", "VerkoopOrdercode"})
        verwacht << QStringLiteral("LayOutJng%1Lng").arg(v);
    verwacht << "LayOutJngKoptekst";
    // 26 positions, 26 ticks, 26 widths and the heading: 3 * 26 + 1 = 79.
    ASSERT_EQ(verwacht.size(), 79);
    // Newly written keys stand at the end, so the last 79 lines are the layout's, whatever the
    // settings held before.
    const QStringList regels = settings->Lines().mid(settings->Lines().size() - 79);
    QStringList sleutels;
    for (const QString& r : regels) sleutels << r.section('=', 0, 0);
    EXPECT_EQ(sleutels, verwacht);
    // Stored values: booleans as "1"/"0", widths as typed.
    EXPECT_TRUE(regels.contains("LayOutJngKleurCheck=1"));
    EXPECT_TRUE(regels.contains("LayOutJngRasCheck=0"));
    EXPECT_TRUE(regels.contains("LayOutJngAankoopbedragLng=7"));
}

TEST_F(LayoutTest, WidthsAndTicksAsTypedAndStored) {
    settings->WriteString("LayOutKleurLng", "abc");
    settings->WriteString("LayOutVaderLng", "-3");
    settings->WriteString("LayOutDuifnaamCheck", "ja");   // not "1": unticked
    settings->WriteBool("LayOutLandCheck", 1);
    const TLijstLayout l = Lijst(0);
    EXPECT_EQ(l.GetVeldBreedte(4), 0);
    EXPECT_EQ(l.GetVeldBreedte(9), 0);
    // An unticked field has print column 0.
    EXPECT_EQ(l.GetAfdrukKolom(2), 0);
    // A width of 0 doesn't untick a field: 4 and 9 keep their columns. Land joins as field 7 and
    // Duifnaam drops out, so there are still six.
    EXPECT_EQ(Kolommen(l), (Kol{{1, 16}, {4, 0}, {7, 5}, {8, 1}, {9, 0}, {10, 16}}));
    // The widths' texts stay as they were stored.
    EXPECT_EQ(l.breedteTekst[4], "abc");
}

TEST_F(LayoutTest, PositionsDecideTheOrder) {
    // A position that is not a number reads as 0 and ranks first; two fields
    // on one position share a column and neither counts the other.
    settings->WriteString("LayOutPos02", "x");
    settings->WriteInteger("LayOutPos10", 9);
    // The ticked fields 1, 2, 4, 8, 9 and 10 now have positions 1, 0, 4, 8, 9 and 9. A column is
    // one more than the number of ticked fields with a lower position, so 9 and 10 both get 4 + 1
    // = 5, while the count stays 6.
    const TLijstLayout l = Lijst(0);
    EXPECT_EQ(l.GetAantalKolommen(), 6);
    EXPECT_EQ(l.GetAfdrukKolom(2), 1);
    EXPECT_EQ(l.GetAfdrukKolom(1), 2);
    EXPECT_EQ(l.GetAfdrukKolom(4), 3);
    EXPECT_EQ(l.GetAfdrukKolom(8), 4);
    EXPECT_EQ(l.GetAfdrukKolom(9), 5);
    EXPECT_EQ(l.GetAfdrukKolom(10), 5);
}

TEST_F(LayoutTest, MovingAField) {
    TLijstLayout l = Lijst(0);
    l.SelecteerVeld(9);  // Vader, position 9
    // Moving up swaps positions with the field one place higher, here field 8, which is not lost
    // but goes to 9. The selection stays with the moved field, so a repeated call moves it on.
    EXPECT_TRUE(l.Omhoog());
    EXPECT_EQ(l.positie[9], 8);
    EXPECT_EQ(l.positie[8], 9);
    EXPECT_EQ(l.Geselecteerd(), 9);
    EXPECT_EQ(l.GetAfdrukKolom(9), 5);  // unchanged until calculated
    l.BerekenKolommen();
    EXPECT_EQ(l.GetAfdrukKolom(9), 4);
    EXPECT_EQ(l.GetAfdrukKolom(8), 5);
    // The top row does not go up, the bottom row not down.
    l.SelecteerVeld(1);
    EXPECT_FALSE(l.Omhoog());
    EXPECT_EQ(l.positie[1], 1);
    l.SelecteerVeld(26);
    EXPECT_FALSE(l.Omlaag());
    EXPECT_EQ(l.positie[26], 26);
    // Without a field on the neighbouring position nothing moves.
    l.positie[5] = 40;
    l.SelecteerVeld(6);
    // Field 6 looks for a field on position 5, but its only holder has just gone to 40. The call
    // reports false and changes nothing.
    EXPECT_FALSE(l.Omhoog());
    EXPECT_EQ(l.positie[6], 6);
}

TEST_F(LayoutTest, NothingTicked) {
    TLijstLayout l = Lijst(0);
    for (int v = 1; v <= lists::kVelden; ++v) l.aangevinkt[size_t(v)] = false;
    l.BerekenKolommen();
    EXPECT_EQ(l.GetAantalKolommen(), 0);
    for (int v = 1; v <= lists::kVelden; ++v) EXPECT_EQ(l.GetAfdrukKolom(v), 0);
    // Numbers outside 1 to 26 give 0 as well, the same answer as for an unticked field.
    EXPECT_EQ(l.GetAfdrukKolom(0), 0);
    EXPECT_EQ(l.GetAfdrukKolom(27), 0);
}

TEST(LijstLayoutKolommen, PrintColumnsFollowThePositionsOfTheTickedFields) {
    // Each case ticks some fields and gives some of them another position;
    // the rest stay ticked off at their own number.
    const struct {
        const char* naam;
        std::vector<std::pair<int, int>> aan;  // field, position
        std::vector<std::pair<int, int>> kolommen;  // field, print column
        // Counts ticked fields, not distinct columns: with a shared position two fields print in
        // column 1, none in column 2 and one in column 3, and the count is 3.
        int aantal;
    } gevallen[] = {
        {"in field order", {{1, 1}, {4, 4}, {8, 8}}, {{1, 1}, {4, 2}, {8, 3}}, 3},
        {"moved to the top", {{1, 1}, {4, 4}, {8, 0}}, {{8, 1}, {1, 2}, {4, 3}}, 3},
        {"one field alone", {{26, 26}}, {{26, 1}}, 1},
        {"a shared position", {{2, 5}, {3, 5}, {9, 9}}, {{2, 1}, {3, 1}, {9, 3}}, 3},
        {"positions beyond the rows", {{5, 100}, {6, -7}}, {{6, 1}, {5, 2}}, 2},
        {"nothing ticked", {}, {}, 0},
    };
    for (const auto& g : gevallen) {
        lists::TLijstLayout l;
        // Clears the ticks a new layout starts with, so that only the fields of the case take
        // part. Unticked fields keep their positions but don't count in the ranking.
        for (int v = 1; v <= lists::kVelden; ++v) l.aangevinkt[size_t(v)] = false;
        for (const auto& [veld, positie] : g.aan) {
            l.aangevinkt[size_t(veld)] = true;
            l.positie[size_t(veld)] = positie;
        }
        l.BerekenKolommen();
        EXPECT_EQ(l.GetAantalKolommen(), g.aantal) << g.naam;
        // Counting the fields with a column catches one that got a column without being ticked,
        // which the check of the listed fields alone would miss.
        int gedrukt = 0;
        for (int v = 1; v <= lists::kVelden; ++v) gedrukt += l.GetAfdrukKolom(v) > 0;
        EXPECT_EQ(gedrukt, int(g.kolommen.size())) << g.naam;
        for (const auto& [veld, kolom] : g.kolommen) EXPECT_EQ(l.GetAfdrukKolom(veld), kolom) << g.naam << " field " << veld;
    }
}
