// The Dutch and Belgian DOS edition 6: a full set of export files written
// here from the files' column layouts, imported into a fresh start folder
// and checked field by field; importing twice changes nothing.

#include "legacy/DosImport.h"
#include "legacy/tests/LegacyFixture.h"

using namespace legacy;

namespace {

QString Owner(const QString& adres) {
    Lijn l;
    l.Zet(29, adres).Zet(49, "1234 AB").Zet(56, "Duivendorp").Zet(76, "0123-456789").Zet(91, "150362");
    l.Zet(97, "De Snelle Vleugel").Zet(117, "Zwolle").Zet(137, "Afd 7");
    for (int n = 1; n <= 4; ++n) l.Zet(152 + 15 * (n - 1), QString("Merk %1").arg(n)).Zet(212 + 15 * (n - 1), QString("Num %1").arg(n));
    l.Getal(291, 6, 123456).Getal(297, 6, -98765);
    for (int n = 1; n <= 8; ++n) l.Zet(304 + 8 * (n - 1), QString("Niveau%1").arg(n));
    l.Zet(372, "NL").Zet(377, "ABC");
    return l;
}

// A bird: year, ring, name, codes, breeder, land, colour, father, mother, sex, remarks.
QString Bird(const QString& jaar, const QString& ring, const QString& vader = "930007654", const QString& moeder = "940000000") {
    Lijn l;
    l.Zet(1, jaar).Zet(3, ring).Zet(10, "Blauwe Prins").Zet(30, "AB").Zet(55, QString::fromUtf8("Dupré")).Zet(75, "NL").Zet(80, "Blauw");
    l.Zet(100, vader).Zet(109, moeder).Zet(118, "M").Zet(119, "Goede vlieger").Zet(159, "snel");
    return l;
}

// A result: year, ring, flight date YYMMDD, code, speed, remark, levels 1 and 8.
QString Result(const QString& jaar, const QString& datum) {
    Lijn l;
    l.Zet(1, jaar).Zet(3, "1234567").Zet(10, datum).Zet(16, "001").Getal(19, 7, 1250).Zet(26, "Mooi");
    l.Getal(62, 4, 12).Getal(66, 7, 12345);
    l.Getal(62 + 77, 4, 3).Getal(66 + 77, 7, 100);
    return l;
}

struct DosNl6 : LegacyFixture {
    void AlleBestanden() {
        Bestand("STB00.TXT", {Owner("Oude straat 1"), Owner("Dorpsstraat 12")});
        Bestand("STB01.TXT", {Bird("95", "1234567"), Bird("  ", "0000042", "000000000", "960001111"), Bird("95", "       "), ""});
        Bestand("STB02.TXT", {Result("95", "210508"), Result("95", "210500"), Result("  ", "210508")});
        Bestand("STB03.TXT", {Lijn().Zet(1, "21  5930007654940000000    010321"),
                              Lijn().Zet(1, "21  69300076549400000010102      ")});
        // Year, pair, round; young bird 1 at 7, egg date 16; young bird 2 at 22, egg date 31; hatching 37; remark 43.
        Bestand("STB04.TXT", {Lijn().Zet(1, "21  51").Zet(7, "210000101").Zet(16, "150321").Zet(22, "210000000").Zet(37, "020421").Zet(43, "Eerste ronde"),
                              Lijn().Zet(1, "21  62").Zet(7, "210000202").Zet(16, "010421"),
                              Lijn().Zet(1, "21  91").Zet(7, "210000303")});
        Lijn vlucht;
        vlucht.Zet(1, "210508001Quievrain").Getal(30, 7, 98765).Zet(37, "ZW 3").Zet(55, "Zonnig").Getal(75, 2, -5);
        for (int n = 1; n <= 8; ++n) vlucht.Getal(77 + 5 * (n - 1), 5, 100 * n);
        Bestand("STB05.TXT", {vlucht, Lijn().Zet(1, "      002Nergens")});
        Bestand("STB06.TXT", {"AVliegduif", "BKweekduif"});
        Bestand("STB07.TXT", {Lijn().Zet(1, "951234567Eerste notitie").Zet(80, "Tweede"), "967777777Niemand"});
    }
    DosVerslag Importeer() { return ImporteerDos(DosEditie::Nl6, oud.path(), start.Path()); }
    QStringList Alles() const {
        QStringList a;
        for (const char* t : {"Eigenaar.db", "Duiven.db", "PRESTATS.DB", "Koppels.DB", "Kweek.db", "VLUCHTEN.db", "Duifcods.db"})
            a << Inhoud(t) << "--";
        return a;
    }
};

}  // namespace

TEST_F(DosNl6, AFullSetImportsFieldByFieldAndASecondImportChangesNothing) {
    AlleBestanden();
    const DosVerslag v = Importeer();
    ASSERT_TRUE(v.Gelukt()) << v.stop->toStdString();
    EXPECT_EQ(v.bestandenGelezen, 8);
    EXPECT_TRUE(v.nietGevonden.isEmpty());
    EXPECT_EQ(v.opmerkingen, QStringList{"STB01.TXT, regel 4: lege regel overgeslagen"});

    // Owner: the second line wins; coordinates and levels 1 to 8, loft-list codes.
    const auto e = Eigenaar();
    EXPECT_EQ(e.S("Key"), "E1");
    EXPECT_EQ(e.S("Adres"), "Dorpsstraat 12");
    EXPECT_EQ(e.S("PostCode"), "1234 AB");
    EXPECT_EQ(e.S("Woonplaats"), "Duivendorp");
    EXPECT_EQ(e.S("Telefoonnr1"), "0123-456789");
    EXPECT_EQ(e.D("Geboortedatum"), QDate(Jaar2(62), 3, 15));
    EXPECT_EQ(e.S("Verenigingsnaam"), "De Snelle Vleugel");
    EXPECT_EQ(e.S("Verenigingsplaats"), "Zwolle");
    EXPECT_EQ(e.S("Afdeling"), "Afd 7");
    EXPECT_EQ(e.S("Klokmerk3"), "Merk 3");
    EXPECT_EQ(e.S("Kloknum4"), "Num 4");
    EXPECT_EQ(e.I("Xcoord"), 123456);
    EXPECT_EQ(e.I("Ycoord"), -98765);
    EXPECT_EQ(e.S("PrestNiv1"), "Niveau1");
    EXPECT_EQ(e.S("PrestNiv8"), "Niveau8");
    EXPECT_TRUE(e.Leeg("PrestNiv9"));
    EXPECT_EQ(e.S("Landnaam"), "NL");
    EXPECT_EQ(e.S("DadDfCo1") + e.S("DadDfCo2") + e.S("DadDfCo3"), "ABC");

    // Birds: no organisation, codes, a breeder in code page 850, the mother
    // "0000000" gives no mother, remarks joined with CR.
    EXPECT_EQ(Aantal("Duiven.db"), 2);  // the ring of blanks and the empty line add none
    const auto d = Duif(Jaar2(95), "", "1234567");
    EXPECT_EQ(d.S("DuifRingKort"), "567");
    EXPECT_EQ(d.S("Duifnaam"), "Blauwe Prins");
    EXPECT_EQ(d.S("Duifcode1") + d.S("Duifcode2") + d.S("Duifcode3"), "AB");
    EXPECT_EQ(d.S("Fokker"), QString::fromUtf8("Dupré"));
    EXPECT_EQ(d.S("Land"), "NL");
    EXPECT_EQ(d.S("Kleur"), "Blauw");
    EXPECT_EQ(d.I("VaderJaar"), Jaar2(93));
    EXPECT_EQ(d.S("VaderRing"), "0007654");
    EXPECT_TRUE(d.Leeg("MoederJaar"));
    EXPECT_TRUE(d.Leeg("MoederRing"));
    EXPECT_EQ(d.S("Geslacht"), "M");
    // Line 1 "Goede vlieger" (13 of 20 columns), line 2 blank, line 3 "snel", lines 4 and 5 blank.
    EXPECT_EQ(d.S("Opmerkingen"), "Goede vlieger" + QString(7, ' ') + "\r" + QString(20, ' ') + "\rsnel");
    // Notes: 20 lines of 70 columns, each ended by CR.
    EXPECT_EQ(d.S("Notities"), "Eerste notitie" + QString(56, ' ') + "\rTweede\r" + QString(18, '\r'));
    // A blank year is 2000; a father "0000000" gives no father.
    const auto b = Duif(2000, "", "0000042");
    EXPECT_TRUE(b.Leeg("VaderJaar"));
    EXPECT_TRUE(b.Leeg("VaderRing"));
    EXPECT_EQ(b.I("MoederJaar"), Jaar2(96));
    EXPECT_EQ(b.S("MoederRing"), "0001111");
    EXPECT_TRUE(b.Leeg("Notities"));

    // Results: speed x 0.001, points x 0.01, level 2 blank; a bad date is
    // left out; a blank year stays blank.
    const QDate vluchtdatum(Jaar2(21), 5, 8);
    const auto p = Zoek("PRESTATS.DB", {Jaar2(95), "", "1234567", vluchtdatum, "001"});
    EXPECT_DOUBLE_EQ(p.F("Snelheid"), 1.25);
    EXPECT_EQ(p.S("Opmerking"), "Mooi");
    EXPECT_EQ(p.I("Prijs(1)"), 12);
    EXPECT_DOUBLE_EQ(p.F("Punten(1)"), 123.45);
    EXPECT_TRUE(p.Leeg("Prijs(2)"));
    EXPECT_DOUBLE_EQ(p.F("Punten(2)"), 0);
    EXPECT_EQ(p.I("Prijs(8)"), 3);
    EXPECT_DOUBLE_EQ(p.F("Punten(8)"), 1);
    EXPECT_EQ(Aantal("PRESTATS.DB"), 2);
    EXPECT_TRUE(Zoek("PRESTATS.DB", {QVariant(), "", "1234567", vluchtdatum, "001"}).gevonden);

    // Pairs: four blanks give cage "0"; a parent "0000000" stays as it is.
    const auto k = Zoek("Koppels.DB", {Jaar2(21), "0", 5});
    EXPECT_EQ(k.I("VaderJaar"), Jaar2(93));
    EXPECT_EQ(k.S("VaderRing"), "0007654");
    EXPECT_EQ(k.S("MoederRing"), "0000000");
    EXPECT_EQ(k.D("Koppeldatum"), QDate(Jaar2(21), 3, 1));
    EXPECT_TRUE(Zoek("Koppels.DB", {Jaar2(21), "0102", 6}).Leeg("Koppeldatum"));

    // Rounds: the cage number of their pair; no pair 9, so no cage number.
    const auto r = Zoek("Kweek.db", {Jaar2(21), "0", 5, 1});
    EXPECT_EQ(r.I("Jong1Jaar"), Jaar2(21));
    EXPECT_EQ(r.S("Jong1Ring"), "0000101");
    EXPECT_EQ(r.D("Ei1Datum"), QDate(Jaar2(21), 3, 15));
    EXPECT_TRUE(r.Leeg("Jong2Jaar"));  // "0000000": no second young bird
    EXPECT_TRUE(r.Leeg("Jong2Ring"));
    EXPECT_TRUE(r.Leeg("Ei2Datum"));
    EXPECT_EQ(r.D("JongenDatum"), QDate(Jaar2(21), 4, 2));
    EXPECT_EQ(r.S("Opmerking"), "Eerste ronde");
    EXPECT_EQ(Zoek("Kweek.db", {Jaar2(21), "0102", 6, 2}).S("Jong1Ring"), "0000202");
    EXPECT_TRUE(Zoek("Kweek.db", {Jaar2(21), "", 9, 1}).gevonden);
    EXPECT_EQ(Aantal("Kweek.db"), 3);

    // Flights: distance x 0.001, temperature -5, eight counts; no date, no flight.
    const auto f = Zoek("VLUCHTEN.db", {vluchtdatum, "001"});
    EXPECT_EQ(f.S("Losplaats"), "Quievrain");
    EXPECT_DOUBLE_EQ(f.F("Afstand"), 98.765);
    EXPECT_EQ(f.S("Windomschrijving"), "ZW 3");
    EXPECT_EQ(f.S("Weer"), "Zonnig");
    EXPECT_EQ(f.I("Temperatuur"), -5);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(f.I(QString("AantalDuiven(%1)").arg(n)), 100 * n);
    EXPECT_TRUE(f.Leeg("AantalDuiven(9)"));
    EXPECT_EQ(Aantal("VLUCHTEN.db"), 1);

    EXPECT_EQ(Inhoud("Duifcods.db"), (QStringList{"DuifCode=A|Omschrijving=Vliegduif", "DuifCode=B|Omschrijving=Kweekduif"}));

    const QStringList eerste = Alles();
    const DosVerslag tweede = Importeer();
    ASSERT_TRUE(tweede.Gelukt());
    EXPECT_EQ(Alles(), eerste);
}

TEST_F(DosNl6, AnExistingBirdKeepsWhatTheFilesDoNotCarryItsBreedIncluded) {
    {
        db::Dataset ds;
        ds.SetDatabaseName(start.Path());
        ds.SetTableName("Duiven.db");
        ds.Open();
        ds.Append();
        ds.FieldByName("DuifJaar").SetAsInteger(Jaar2(95));
        ds.FieldByName("DuifRing").SetAsString("1234567");
        ds.FieldByName("Ras").SetAsString("Janssen");
        ds.FieldByName("Notities").SetAsString("oud");
        ds.FieldByName("Afbeelding").SetAsString("foto.jpg");
        ds.FieldByName("Duifnaam").SetAsString("Oud");
        ds.Post();
    }
    Bestand("STB01.TXT", {Bird("95", "1234567")});
    ASSERT_TRUE(Importeer().Gelukt());
    const auto d = Duif(Jaar2(95), "", "1234567");
    EXPECT_EQ(d.S("Duifnaam"), "Blauwe Prins");
    EXPECT_EQ(d.S("Ras"), "Janssen");
    EXPECT_EQ(d.S("Notities"), "oud");
    EXPECT_EQ(d.S("Afbeelding"), "foto.jpg");
}

TEST_F(DosNl6, EveryMissingFileIsNamedAndAMissingBreedingFileLeavesTheRounds) {
    {
        db::Dataset ds;
        ds.SetDatabaseName(start.Path());
        ds.SetTableName("Kweek.db");
        ds.Open();
        ds.Append();
        ds.FieldByName("Jaar").SetAsInteger(2020);
        ds.FieldByName("Baknr").SetAsString("01");
        ds.FieldByName("Koppelnr").SetAsInteger(1);
        ds.FieldByName("Rondenr").SetAsInteger(1);
        ds.Post();
    }
    QStringList gemeld;
    DosVoortgang v;
    v.nietGevonden = [&](const QString& naam) { gemeld << naam; };
    const DosVerslag verslag = ImporteerDos(DosEditie::Nl6, oud.path(), start.Path(), v);
    const QStringList alle = {"STB00.TXT", "STB01.TXT", "STB02.TXT", "STB03.TXT", "STB04.TXT", "STB05.TXT", "STB06.TXT", "STB07.TXT"};
    EXPECT_EQ(verslag.nietGevonden, alle);
    EXPECT_EQ(gemeld, alle);
    EXPECT_FALSE(verslag.IetsGeimporteerd());
    EXPECT_EQ(Aantal("Kweek.db"), 1);
}

TEST_F(DosNl6, AFileFoundInAnotherCaseIsRead) {
    Bestand("stb06.txt", {"AVliegduif"});
    const DosVerslag v = Importeer();
    EXPECT_EQ(v.bestandenGelezen, 1);
    EXPECT_EQ(Aantal("Duifcods.db"), 1);
}

TEST_F(DosNl6, ABadPairNumberEndsTheRunKeepingTheRowsBeforeIt) {
    struct Geval {
        const char* regel;
        const char* reden;
    } gevallen[] = {
        {"21   930007654940000000    010321", "'   ' is geen geldig geheel getal"},
        {"21 x 930007654940000000    010321", "' x ' is geen geldig geheel getal"},
        {"   7930007654940000000    010321", "Ongeldig kooi/baknr"},
    };
    for (const Geval& g : gevallen) {
        LegacyFixture::SetUp();
        Bestand("STB03.TXT", {"21  5930007654940000000    010321", g.regel, "21  8930007654940000000    010321"});
        Bestand("STB04.TXT", {"21  51"});
        Bestand("STB05.TXT", {"210508001Quievrain"});
        const DosVerslag v = Importeer();
        ASSERT_FALSE(v.Gelukt());
        EXPECT_EQ(*v.stop, QString("Koppelbestand (STB03.TXT), regel 2: %1").arg(g.reden));
        EXPECT_EQ(Aantal("Koppels.DB"), 1);  // line 1 stays, line 3 is not reached
        EXPECT_EQ(Aantal("Kweek.db"), 0);     // the later files are not read
        EXPECT_EQ(Aantal("VLUCHTEN.db"), 0);
    }
}

TEST_F(DosNl6, ABirdLineTooShortForItsRingEndsTheRunNamingTheLine) {
    Bestand("STB01.TXT", {Bird("95", "1234567"), "95"});  // the line ends before the ring
    const DosVerslag v = Importeer();
    ASSERT_FALSE(v.Gelukt());
    EXPECT_EQ(*v.stop, "Stamboombestand (STB01.TXT), regel 2: Ongeldig ringnummer");
    EXPECT_EQ(Aantal("Duiven.db"), 1);
}

TEST_F(DosNl6, ANotesLineWithOnlyItsKeyGivesTwentyEmptyLines) {
    Bestand("STB01.TXT", {Bird("95", "1234567")});
    Bestand("STB07.TXT", {"951234567"});
    ASSERT_TRUE(Importeer().Gelukt());
    EXPECT_EQ(Duif(Jaar2(95), "", "1234567").S("Notities"), QString(20, '\r'));
}

TEST_F(DosNl6, GuardedFieldsThatDoNotConvertKeepWhatWasStored) {
    // Second import of the same result with blank prizes and a bad pair date.
    Bestand("STB02.TXT", {Result("95", "210508")});
    Bestand("STB03.TXT", {"21  5930007654940000000    010321"});
    ASSERT_TRUE(Importeer().Gelukt());
    Lijn leeg;
    leeg.Zet(1, "951234567210508001");
    Bestand("STB02.TXT", {leeg});
    Bestand("STB03.TXT", {"21  5930007654940000000    310421"});  // 31 April
    ASSERT_TRUE(Importeer().Gelukt());
    const auto p = Zoek("PRESTATS.DB", {Jaar2(95), "", "1234567", QDate(Jaar2(21), 5, 8), "001"});
    EXPECT_EQ(p.I("Prijs(1)"), 12);           // a blank prize keeps the stored one
    EXPECT_DOUBLE_EQ(p.F("Punten(1)"), 0);    // blank points are 0 by the number rule
    EXPECT_DOUBLE_EQ(p.F("Snelheid"), 0);
    EXPECT_EQ(Zoek("Koppels.DB", {Jaar2(21), "0", 5}).D("Koppeldatum"), QDate(Jaar2(21), 3, 1));
}
