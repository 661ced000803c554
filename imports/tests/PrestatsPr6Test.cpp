// "Prestats.pr6": its record layout and header, the level mapping over
// eight file levels, and the import into flights, results and birds. Lines
// are written here from the record layout.

#include "core/Hulpfuncties.h"
#include "imports/PrestatsPr6.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;

namespace {

struct Regel {
    QString organ = "NL", jaar = "19", ring = "1234567", vjaar = "21", maand = "06", dag = "05", code = "V01",
            losplaats = "Peronne", wind = "NW", afstand = "  345678", snelheid = "1234567";
    // Per file level n: prize (4), birds competing (5), points in tenths (6).
    std::map<int, std::array<QString, 3>> niveaus;

    QString Tekst() const {
        QString r;
        ImportFixture::Zet(r, 1, organ.leftJustified(5, u' '));
        ImportFixture::Zet(r, 6, jaar);
        ImportFixture::Zet(r, 8, ring);
        ImportFixture::Zet(r, 15, vjaar);
        ImportFixture::Zet(r, 17, maand);
        ImportFixture::Zet(r, 19, dag);
        ImportFixture::Zet(r, 21, code);
        ImportFixture::Zet(r, 24, losplaats.leftJustified(20, u' '));
        ImportFixture::Zet(r, 44, wind);
        ImportFixture::Zet(r, 46, afstand.right(7).rightJustified(7, u' '));
        ImportFixture::Zet(r, 53, snelheid.rightJustified(7, u' '));
        for (int n = 1; n <= 8; ++n) {
            std::array<QString, 3> b = {"   0", "    0", "     0"};
            if (niveaus.count(n)) b = niveaus.at(n);
            ImportFixture::Zet(r, 15 * n + 51, b[0].rightJustified(4, u' '));
            ImportFixture::Zet(r, 15 * n + 55, b[1].rightJustified(5, u' '));
            ImportFixture::Zet(r, 15 * n + 60, b[2].rightJustified(6, u' '));
        }
        return r;
    }
};

QString Header() {
    QString h = "#PRESTATS";
    const QStringList namen = {"RV", "Kreis", "Bezirk", "Verband", "Region", "Land", "Bund", "Olympia"};
    for (int n = 1; n <= 8; ++n) ImportFixture::Zet(h, 9 * n + 8, namen[n - 1].leftJustified(8, u' '));
    return h;
}

}  // namespace

TEST(PrestatsPr6Lezen, HeaderNamesAndARecordComplete) {
    const QStringList regels = LeesPrestatsRegels((";x\r\n" + Header() + "\n").toLatin1(), text::CodePage::Cp1252);
    ASSERT_EQ(PrestatsHeader(regels), 1);
    EXPECT_EQ(PrestatsNiveauNamen(regels[1]).at(7), "Olympia ");
    // A record of exactly 185 characters: level 8 ends at column 185.
    Regel r;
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
    Regel r;
    r.niveaus[3] = {"1x", "abc", "?"};
    EXPECT_TRUE(LeesPrestatsRecord(r.Tekst(), Map({{1, 1}})).weigering.isEmpty());
    EXPECT_EQ(LeesPrestatsRecord(r.Tekst(), Map({{3, 1}})).weigering, "Ongeldig getal in niveau 3");
    // Blank level fields are an empty level; a sign is taken.
    Regel leeg;
    leeg.niveaus[2] = {"    ", "     ", "    -5"};
    const GelezenRecord g = LeesPrestatsRecord(leeg.Tekst(), Map({{2, 2}}));
    ASSERT_TRUE(g.weigering.isEmpty());
    EXPECT_EQ(g.werk.prestatie->prijzen[2], 0);
    EXPECT_EQ(g.werk.prestatie->punten[2], 0);
    // Decimal distances, but no exponent or other number forms.
    for (const char* afstand : {"1e5", "inf", "0x10", "1.2.3", "12-"}) {
        Regel slecht;
        slecht.afstand = afstand;
        EXPECT_EQ(LeesPrestatsRecord(slecht.Tekst(), Map({})).weigering, "Ongeldige afstand") << afstand;
    }
    Regel komma;
    komma.afstand = "345,5";
    EXPECT_DOUBLE_EQ(*LeesPrestatsRecord(komma.Tekst(), Map({})).werk.vlucht->afstand, 0.3455);
}

TEST(PrestatsPr6Lezen, FlightYearsFollowTheProgramsYearRule) {
    // Two digits up to this year's last two are this century, above them the last.
    const int nu = QDate::currentDate().year() % 100;
    for (int n : {0, nu, (nu + 1) % 100, 99}) {
        Regel r;
        r.vjaar = QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
        EXPECT_EQ(LeesPrestatsRecord(r.Tekst(), Map({})).werk.vlucht->datum.year(), n <= nu ? 2000 + n : 1900 + n) << n;
    }
}

struct PrestatsImport : ImportFixture {};

TEST_F(PrestatsImport, MapsLevelsWritesEveryRecordsFlightAndAddsBirdsOnce) {
    // File levels 2 and 5 both go to owner level 3: level 5 wins where it is
    // above 0, else level 2's value stays.
    Regel a;
    a.niveaus[2] = {"4", "200", "55"};
    a.niveaus[5] = {"9", "900", "120"};
    Regel b = a;
    b.ring = "7654321";
    b.niveaus[5] = {"0", "0", "0"};
    b.losplaats = "";  // a blank release point keeps the stored one
    b.wind = "  ";
    const QStringList regels = {";comment", Header(), a.Tekst(), b.Tekst()};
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
    EXPECT_EQ(ImporteerPrestatsPr6({Header(), ";alleen commentaar", ""}, Map({{1, 1}}), *tabellen).geschreven, 0);
    EXPECT_EQ(Alles(), voor);
    ASSERT_TRUE(ImporteerPrestatsPr6({Header(), Regel{}.Tekst()}, Map({{1, 1}}), *tabellen).Gelukt());
    EXPECT_EQ(Duif(2019, "NL", "1234567").S("Geslacht"), "V");
    EXPECT_EQ(Aantal("Duiven.db"), 1);
}
