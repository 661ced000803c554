// The DV results file: flights of its "0" lines, breeders of its "1" lines
// with their loft's distance, and the results of the chosen breeder with
// the ring looked up the way the breeder's country writes it. Lines are
// written here from the file's layout.

#include "imports/DvBestand.h"
#include "imports/tests/Bestanden.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;
using namespace bestanden;


struct DvImport : ImportFixture {
    QStringList regels = {
        Fokker("01", "12", "345", 99000, "Vroeg"),  // before its flight: listed, distance not set
        VluchtRegel("01", "020521", "Magdeburg am Elbufer", {10, 20, 30, 40, 50}),
        VluchtRegel("01", "090521", "Tweede", {1, 1, 1, 1, 1}),  // second line of index 01: ignored
        VluchtRegel("02", "090521", "Erfurt", {11, 0, 0, 0, 0}),
        Fokker("01", "12", "345", 123456, "Meier"),
        Fokker("01", "07", "001", 130000, "Schulz"),
        Fokker("02", "12", "345", 200500, "Meier"),
        Uitslag("01", "12", "345", "DV", "20", "6543  42", "1234567", u'0', {3, 0, 0, 0, 9}),
        Uitslag("02", "12", "345", "NL", "19", " 1234567", "1000000", u'1', {1, 2, 3, 4, 5}),
        Uitslag("01", "07", "001", "DV", "20", "1111   1", "1000000", u'0', {1, 1, 1, 1, 1}),  // another breeder
        Uitslag("05", "12", "345", "DV", "20", "6543  43", "1000000", u'0', {1, 1, 1, 1, 1}),  // no such flight
        Uitslag("02", "12", "345", "DV", "2x", "6543  44", "1000000", u'0', {1, 1, 1, 1, 1}),
    };
    DvInhoud inhoud = LeesDv(Bestand(regels), text::CodePage::Cp1252);
};

TEST_F(DvImport, ReadsFlightsAndBreedersOnceEach) {
    ASSERT_EQ(inhoud.vluchten.size(), 2u);
    EXPECT_EQ(inhoud.vluchten[0].flugnummer, "F01");
    EXPECT_EQ(inhoud.vluchten[0].flugdatum, "210502");
    EXPECT_EQ(inhoud.vluchten[0].auflassort, "Magdeburg am El");  // cut to 15
    EXPECT_EQ(inhoud.vluchten[0].anzahl, (std::array<qint64, 6>{0, 10, 20, 30, 40, 50}));
    // Sorted without regard to case, each breeder once, the name as it stands.
    EXPECT_EQ(inhoud.fokkers, (QStringList{"07\\001 Schulz              ", "12\\345 Meier               ",
                                           "12\\345 Vroeg               "}));
    EXPECT_EQ(DvClub(inhoud.fokkers[1]), "12");
    EXPECT_EQ(DvFokkernummer(inhoud.fokkers[1]), "345");
    // The distance is that of the chosen breeder's record of each flight.
    const auto meier = DvVluchtenVoorFokker(inhoud, inhoud.vluchten, "12", "345");
    EXPECT_DOUBLE_EQ(meier[0].entfernung, 123.456);
    EXPECT_DOUBLE_EQ(meier[1].entfernung, 200.5);
    const auto schulz = DvVluchtenVoorFokker(inhoud, inhoud.vluchten, "07", "001");
    EXPECT_DOUBLE_EQ(schulz[0].entfernung, 130);
    EXPECT_DOUBLE_EQ(schulz[1].entfernung, 0);
}

TEST_F(DvImport, WritesTheChosenBreedersResultsAndLooksRingsUpAsTheirCountryWritesThem) {
    // A stored German bird with organisation 06543 and ring 042: the file's
    // 6543 / 0042 is found as that bird.
    {
        ImportRun run(*tabellen);
        run.Schrijf(1, RecordWerk{DuifVelden{{"06543", 2020, "042"}, QString("V"), QString("DV"), false}, {}, {}});
        run.Einde();
    }
    const auto vluchten = DvVluchtenVoorFokker(inhoud, inhoud.vluchten, "12", "345");
    // Competition 1 onto owner level 1, competition 5 onto 16.
    const Toewijzing map = Map({{1, 1}, {5, 16}});
    const ImportVerslag v = ImporteerDv(inhoud, vluchten, {}, map, "12", "345", *tabellen);
    ASSERT_TRUE(v.Gelukt());
    EXPECT_EQ(v.geschreven, 2);
    EXPECT_EQ(v.geweigerd.Samenvatting(), "Vlucht niet gevonden: 1 regel (regel 11)\nOngeldig ringjaar: 1 regel (regel 12)");

    const Rij f1 = Vlucht(QDate(2021, 5, 2), "F01");
    EXPECT_DOUBLE_EQ(f1.F("Afstand"), 123.456);
    EXPECT_EQ(f1.I("AantalDuiven(1)"), 10);
    EXPECT_EQ(f1.I("AantalDuiven(16)"), 50);

    const Rij duits = Prestatie(2020, "06543", "042", QDate(2021, 5, 2), "F01");
    EXPECT_EQ(duits.I("Prijs(1)"), 3);
    EXPECT_EQ(duits.I("Prijs(16)"), 9);
    EXPECT_DOUBLE_EQ(duits.F("Snelheid"), 1234.567);
    // A Dutch ring the loft does not have: stored without organisation, with
    // its country; a speed whose status is not "0" is not taken.
    const Rij nl = Prestatie(2019, "", "1234567", QDate(2021, 5, 9), "F02");
    EXPECT_EQ(nl.I("Prijs(1)"), 1);
    EXPECT_EQ(nl.I("Prijs(16)"), 5);
    EXPECT_TRUE(nl.Leeg("Snelheid"));
    EXPECT_EQ(Duif(2019, "", "1234567").S("Land"), "NL");
    EXPECT_EQ(Aantal("Duiven.db"), 2);

    const QStringList eerst = Alles();
    EXPECT_TRUE(ImporteerDv(inhoud, vluchten, {}, map, "12", "345", *tabellen).Gelukt());
    EXPECT_EQ(Alles(), eerst);
}

TEST_F(DvImport, AnUnknownGermanRingIsStoredUnderItsPlainNumber) {
    const auto vluchten = DvVluchtenVoorFokker(inhoud, inhoud.vluchten, "12", "345");
    ASSERT_TRUE(ImporteerDv(inhoud, vluchten, {}, Map({{1, 1}}), "12", "345", *tabellen).Gelukt());
    EXPECT_EQ(Prestatie(2020, "6543", "42", QDate(2021, 5, 2), "F01").I("Prijs(1)"), 3);
    EXPECT_EQ(Duif(2020, "6543", "42").S("Land"), "DV");
}
