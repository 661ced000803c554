// "Prestats.pr6": its record layout and header, the level mapping over
// eight file levels, and the import into flights, results and birds. Lines
// are written here from the record layout.

#include "core/Hulpfuncties.h"
#include "imports/PrestatsPr6.h"
#include "imports/tests/Bestanden.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;
using namespace bestanden;


TEST(PrestatsPr6Lezen, HeaderNamesAndARecordComplete) {
    const QStringList regels = LeesPrestatsRegels((";x\r\n" + PrestatsKop() + "\n").toLatin1(), text::CodePage::Cp1252);
    ASSERT_EQ(PrestatsHeader(regels), 1);
    EXPECT_EQ(PrestatsNiveauNamen(regels[1]).at(7), "Olympia ");
    // A record of exactly 185 characters: level 8 ends at column 185.
    PrestatsRegel r;
    r.niveaus[8] = {"9999", "99999", "999999"};
    EXPECT_EQ(r.Tekst().size(), 185);
    const GelezenRecord g = LeesPrestatsRecord(r.Tekst(), Map({{8, 16}}));
    ASSERT_TRUE(g.weigering.isEmpty());
    EXPECT_EQ(g.werk.prestatie->prijzen[16], 9999);
    EXPECT_EQ(g.werk.vlucht->aantallen[16], 99999);
    EXPECT_EQ(g.werk.prestatie->punten[16], 999999);
    EXPECT_EQ(g.werk.prestatie->duif.organ, "NL");
    EXPECT_DOUBLE_EQ(*g.werk.vlucht->afstand, 345.678);
    EXPECT_DOUBLE_EQ(*g.werk.prestatie->snelheid, 1234.567);
}

TEST(PrestatsPr6Lezen, OnlyMappedLevelsAreReadAndTheyMustBeNumbers) {
    PrestatsRegel r;
    r.niveaus[3] = {"1x", "abc", "?"};
    EXPECT_TRUE(LeesPrestatsRecord(r.Tekst(), Map({{1, 1}})).weigering.isEmpty());
    EXPECT_EQ(LeesPrestatsRecord(r.Tekst(), Map({{3, 1}})).weigering, "Ongeldig getal in niveau 3");
    // Blank level fields are an empty level; a sign is taken.
    PrestatsRegel leeg;
    leeg.niveaus[2] = {"    ", "     ", "    -5"};
    const GelezenRecord g = LeesPrestatsRecord(leeg.Tekst(), Map({{2, 2}}));
    ASSERT_TRUE(g.weigering.isEmpty());
    EXPECT_EQ(g.werk.prestatie->prijzen[2], 0);
    EXPECT_EQ(g.werk.prestatie->punten[2], 0);
    // Decimal distances, but no exponent or other number forms.
    for (const char* afstand : {"1e5", "inf", "0x10", "1.2.3", "12-"}) {
        PrestatsRegel slecht;
        slecht.afstand = afstand;
        EXPECT_EQ(LeesPrestatsRecord(slecht.Tekst(), Map({})).weigering, "Ongeldige afstand") << afstand;
    }
    PrestatsRegel komma;
    komma.afstand = "345,5";
    EXPECT_DOUBLE_EQ(*LeesPrestatsRecord(komma.Tekst(), Map({})).werk.vlucht->afstand, 0.3455);
}

TEST(PrestatsPr6Lezen, FlightYearsFollowTheProgramsYearRule) {
    // Two digits up to this year's last two are this century, above them the last.
    const int nu = QDate::currentDate().year() % 100;
    for (int n : {0, nu, (nu + 1) % 100, 99}) {
        PrestatsRegel r;
        r.vjaar = QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
        EXPECT_EQ(LeesPrestatsRecord(r.Tekst(), Map({})).werk.vlucht->datum.year(), n <= nu ? 2000 + n : 1900 + n) << n;
    }
}

struct PrestatsImport : ImportFixture {};

TEST_F(PrestatsImport, MapsLevelsWritesEveryRecordsFlightAndAddsBirdsOnce) {
    // File levels 2 and 5 both go to owner level 3: level 5 wins where it is
    // above 0, else level 2's value stays.
    PrestatsRegel a;
    a.niveaus[2] = {"4", "200", "55"};
    a.niveaus[5] = {"9", "900", "120"};
    PrestatsRegel b = a;
    b.ring = "7654321";
    b.niveaus[5] = {"0", "0", "0"};
    b.losplaats = "";  // a blank release point keeps the stored one
    b.wind = "  ";
    const QStringList regels = {";comment", PrestatsKop(), a.Tekst(), b.Tekst()};
    const Toewijzing map = Map({{2, 3}, {5, 3}});
    const ImportVerslag v = ImporteerPrestatsPr6(regels, map, *tabellen);
    ASSERT_TRUE(v.Gelukt());
    EXPECT_EQ(v.geschreven, 2);

    const QDate datum(2021, 6, 5);
    const Rij vl = Vlucht(datum, "V01");
    EXPECT_EQ(vl.I("AantalDuiven(3)"), 200);  // the last record's values above 0: level 2's count
    EXPECT_EQ(vl.S("Losplaats"), "Peronne");
    EXPECT_EQ(vl.S("Windrichting"), "NW");
    EXPECT_EQ(vl.S("Windomschrijving"), "NW");
    const Rij pa = Prestatie(2019, "NL", "1234567", datum, "V01");
    EXPECT_EQ(pa.I("Prijs(3)"), 9);
    EXPECT_DOUBLE_EQ(pa.F("Punten(3)"), 12.0);
    const Rij pb = Prestatie(2019, "NL", "7654321", datum, "V01");
    EXPECT_EQ(pb.I("Prijs(3)"), 4);
    EXPECT_DOUBLE_EQ(pb.F("Punten(3)"), 5.5);
    EXPECT_EQ(Duif(2019, "NL", "7654321").S("DuifRingKort"), "321");

    const QStringList eerst = Alles();
    EXPECT_TRUE(ImporteerPrestatsPr6(regels, map, *tabellen).Gelukt());
    EXPECT_EQ(Alles(), eerst);
}

TEST_F(PrestatsImport, AStoredBirdIsNotChangedAndAHeaderOnlyFileWritesNothing) {
    {
        ImportRun run(*tabellen);
        run.Schrijf(1, RecordWerk{DuifVelden{{"NL", 2019, "1234567"}, QString("V"), QString("NL"), false}, {}, {}});
        run.Einde();
    }
    const QStringList voor = Alles();
    EXPECT_EQ(ImporteerPrestatsPr6({PrestatsKop(), ";alleen commentaar", ""}, Map({{1, 1}}), *tabellen).geschreven, 0);
    EXPECT_EQ(Alles(), voor);
    ASSERT_TRUE(ImporteerPrestatsPr6({PrestatsKop(), PrestatsRegel{}.Tekst()}, Map({{1, 1}}), *tabellen).Gelukt());
    EXPECT_EQ(Duif(2019, "NL", "1234567").S("Geslacht"), "V");
    EXPECT_EQ(Aantal("Duiven.db"), 1);
}
