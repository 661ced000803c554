// The German DOS edition 4 and the French DOS edition 3: rings with their
// organisation, eight levels of twelve (edition 4: prize, points, placing
// points) or sixteen columns (edition 3: prize, points, extra points) in the
// results file, eight columns per level in the flights file. Files written
// here from the layouts, imported, checked field by field, imported again.

#include "legacy/DosImport.h"
#include "legacy/tests/LegacyFixture.h"

using namespace legacy;

namespace {

// What differs between the two editions, so that one set of files and one test body serve both.
struct Editie {
    DosEditie editie;
    const char* naam;
    int niveauBreedte;   // results file: columns per level
    const char* derde;   // third field of a level
    int derdeBreedte;
    int eigenaarNiveaus;
    bool landnaam;       // owner's Landnaam at 360
    // Files read, counted from STB00: 7 means up to STB06, 6 means up to STB05.
    int bestanden;
};

// A level is a prize of 4 columns, points of 6 and the third field: 4 + 6 + 2 = 12 here, 4 + 6 + 6
// = 16 for edition 3.
const Editie kDu4{DosEditie::Du4, "Du4", 12, "PresPunten", 2, 8, true, 7};
const Editie kFr3{DosEditie::Fr3, "Fr3", 16, "PuntenExtra", 6, 4, false, 6};

struct DosMetOrgan : LegacyFixture, ::testing::WithParamInterface<Editie> {
    void SetUp() override { LegacyFixture::SetUp(); }
    const Editie& e() const { return GetParam(); }
    DosVerslag Importeer() { return ImporteerDos(e().editie, oud.path(), start.Path()); }
    // The contents of all seven tables in a fixed order, with "--" after each, so that two imports
    // can be compared as one list.
    QStringList Alles() const {
        QStringList a;
        for (const char* t : {"Eigenaar.db", "Duiven.db", "PRESTATS.DB", "Koppels.DB", "Kweek.db", "VLUCHTEN.db", "Duifcods.db"})
            a << Inhoud(t) << "--";
        return a;
    }
    // Writes all eight files for both editions, also those an edition does not read; the test then
    // checks that these leave no trace. The numbers given to Zet and Getal are columns counted
    // from 1.
    void AlleBestanden() {
        Lijn eigenaar;
        eigenaar.Zet(29, "Hauptstr. 5").Zet(49, "D-12345").Zet(56, "Taubenheim").Zet(76, "0401-2345").Zet(91, "310299");  // 31 February
        eigenaar.Zet(97, "RV Schnell").Zet(117, "Essen").Zet(137, "Abt 2").Zet(152, "Uhr A").Zet(212, "U-1");
        // Eight level names of 8 columns each, the last at 292 + 56 = 348. Edition 3 must take
        // only the first four.
        for (int n = 1; n <= 8; ++n) eigenaar.Zet(292 + 8 * (n - 1), QString("Stufe%1").arg(n));
        eigenaar.Zet(360, "DE");
        Bestand("STB00.TXT", {eigenaar});

        Lijn duif;  // organisation, year, ring, breed, code, breeder, land, colour, father, mother, sex, remarks
        // A bird's key is 5 columns of organisation, 2 of year and 7 of ring. The father at 71 and
        // the mother at 85 repeat that pattern, 14 columns apart.
        duif.Zet(1, "DV123").Zet(6, "97").Zet(8, "0123456").Zet(15, "Janssen").Zet(35, "F").Zet(36, QString::fromUtf8("Müller"));
        duif.Zet(56, "DE").Zet(61, "Rot").Zet(71, "DV111").Zet(76, "95").Zet(78, "0000001").Zet(85, "DV222").Zet(90, "96");
        duif.Zet(92, "0000002").Zet(99, "V").Zet(100, "Zeile eins").Zet(120, "Zeile zwei");
        Lijn ohneJahr;
        ohneJahr.Zet(1, "DV123").Zet(8, "0000009");
        // The last line has a ring of blanks and must add no bird, which leaves two.
        Bestand("STB01.TXT", {duif, ohneJahr, Lijn().Zet(1, "DV123").Zet(6, "97").Zet(8, "       ").Zet(15, "Nichts")});

        const int s = e().niveauBreedte;
        Lijn prest;
        // The flight date in a result is year, month, day: "210606" is 6 June. The birth, pairing
        // and egg dates run day, month, year.
        prest.Zet(1, "DV123").Zet(6, "97").Zet(8, "0123456").Zet(15, "210606").Zet(21, "A01");
        prest.Zet(24, "0123450").Zet(31, "Gut");
        prest.Getal(67, 4, 7).Zet(71, "001234").Getal(77, e().derdeBreedte, 25);
        // Level 8 starts seven level widths after level 1: 67 + 84 = 151 in edition 4, 67 + 112 =
        // 179 in edition 3. Levels 2 to 7 are not written, so a wrong width would make the prize
        // of level 8 come out wrong.
        prest.Getal(67 + 7 * s, 4, 2).Getal(71 + 7 * s, 6, 500).Getal(77 + 7 * s, e().derdeBreedte, 3);
        Lijn nullen;
        nullen.Zet(1, "DV123").Zet(6, "97").Zet(8, "0123456").Zet(15, "000000").Zet(21, "A02");
        Bestand("STB02.TXT", {prest, nullen});

        // Year, pair, father, mother, cage, pairing date.
        Bestand("STB03.TXT", {Lijn().Zet(1, "21  4DV111950000001DV222960000002    150221"),
                              Lijn().Zet(1, "21  7DV111950000001DV2229600000020012      ")});
        // Year 1, pair 3, round 6; young bird 1 at 7 with its egg date at 21, young bird 2 at 27
        // with its egg date at 41, hatching date at 47, remark at 53. The second line ends after
        // its first young bird.
        Bestand("STB04.TXT", {Lijn().Zet(1, "21  41DV123210000111010321DV123210000112020321050421").Zet(53, "Erste"),
                              Lijn().Zet(1, "21  73DV123210000000")});
        Lijn vlucht;
        vlucht.Zet(1, "210606A01Hannover").Zet(30, " 123456").Zet(37, "NO 2").Zet(55, "Sonnig").Zet(75, "-5");
        // Each level is a count of 5 columns and 3 more that must be ignored, here "xyz". Level 2
        // therefore starts at 85, not at 82.
        for (int n = 1; n <= 8; ++n) vlucht.Getal(77 + 8 * (n - 1), 5, 10 * n).Zet(82 + 8 * (n - 1), "xyz");
        Bestand("STB05.TXT", {vlucht});
        Bestand("STB06.TXT", {"AAlttiere"});
        // Neither edition reads this file; the bird's Notities must stay empty.
        Bestand("STB07.TXT", {"971234567Notiz"});
    }
};

}  // namespace

TEST_P(DosMetOrgan, AFullSetImportsFieldByFieldAndASecondImportChangesNothing) {
    AlleBestanden();
    const DosVerslag v = Importeer();
    ASSERT_TRUE(v.Gelukt()) << v.stop->toStdString();
    EXPECT_EQ(v.bestandenGelezen, e().bestanden);  // edition 4 stops at STB06, edition 3 at STB05

    const auto o = Eigenaar();
    EXPECT_EQ(o.S("Adres"), "Hauptstr. 5");
    EXPECT_EQ(o.S("PostCode"), "D-12345");
    EXPECT_TRUE(o.Leeg("Geboortedatum"));  // 31 February does not convert
    EXPECT_EQ(o.S("Verenigingsnaam"), "RV Schnell");
    EXPECT_EQ(o.S("Klokmerk1"), "Uhr A");
    EXPECT_EQ(o.S("Kloknum1"), "U-1");
    EXPECT_EQ(o.S("PrestNiv4"), "Stufe4");
    EXPECT_EQ(o.S("PrestNiv8"), e().eigenaarNiveaus == 8 ? "Stufe8" : "");
    EXPECT_EQ(o.S("Landnaam"), e().landnaam ? "DE" : "");

    EXPECT_EQ(Aantal("Duiven.db"), 2);
    const auto d = Duif(Jaar2(97), "DV123", "0123456");
    // The short ring is the last three digits of the ring.
    EXPECT_EQ(d.S("DuifRingKort"), "456");
    EXPECT_EQ(d.S("Ras"), "Janssen");
    EXPECT_EQ(d.S("Duifcode1"), "F");
    EXPECT_EQ(d.S("Fokker"), QString::fromUtf8("Müller"));
    EXPECT_EQ(d.S("Land"), "DE");
    EXPECT_EQ(d.S("Kleur"), "Rot");
    EXPECT_EQ(d.S("VaderOrgan"), "DV111");
    EXPECT_EQ(d.I("VaderJaar"), Jaar2(95));
    EXPECT_EQ(d.S("VaderRing"), "0000001");
    EXPECT_EQ(d.S("MoederOrgan"), "DV222");
    EXPECT_EQ(d.I("MoederJaar"), Jaar2(96));
    EXPECT_EQ(d.S("MoederRing"), "0000002");
    EXPECT_EQ(d.S("Geslacht"), "V");
    // The first remark is padded to its 20 columns, 10 letters and 10 blanks, before the CR; the
    // last one is not padded.
    EXPECT_EQ(d.S("Opmerkingen"), "Zeile eins" + QString(10, ' ') + "\rZeile zwei");
    EXPECT_TRUE(d.Leeg("Notities"));  // no notes file in these editions
    EXPECT_TRUE(Duif(2000, "DV123", "0000009").gevonden);  // blank year: 2000

    // Speed "0123450" x 0.001 = 123.45; points "001234" x 0.01 = 12.34.
    const auto p = Zoek("PRESTATS.DB", {Jaar2(97), "DV123", "0123456", QDate(Jaar2(21), 6, 6), "A01"});
    EXPECT_DOUBLE_EQ(p.F("Snelheid"), 123.45);
    EXPECT_EQ(p.S("Opmerking"), "Gut");
    EXPECT_EQ(p.I("Prijs(1)"), 7);
    EXPECT_DOUBLE_EQ(p.F("Punten(1)"), 12.34);
    // The field name follows the edition, PresPunten(1) or PuntenExtra(1). Its number is stored as
    // written, without the 0.01 of the points.
    EXPECT_EQ(p.F(QString("%1(1)").arg(e().derde)), 25);
    EXPECT_TRUE(p.Leeg("Prijs(2)"));
    EXPECT_EQ(p.I("Prijs(8)"), 2);
    EXPECT_DOUBLE_EQ(p.F("Punten(8)"), 5);
    EXPECT_EQ(p.F(QString("%1(8)").arg(e().derde)), 3);
    EXPECT_EQ(Aantal("PRESTATS.DB"), 1);  // six zeros are no date

    // The cage is part of the key; four blanks in the pair line are stored as "0".
    const auto k = Zoek("Koppels.DB", {Jaar2(21), "0", 4});
    EXPECT_EQ(k.S("VaderOrgan"), "DV111");
    EXPECT_EQ(k.S("MoederRing"), "0000002");
    EXPECT_EQ(k.D("Koppeldatum"), QDate(Jaar2(21), 2, 15));
    EXPECT_TRUE(Zoek("Koppels.DB", {Jaar2(21), "0012", 7}).Leeg("Koppeldatum"));

    // The round line carries no cage number. The "0" in this key comes from pair 4, and the "0012"
    // below from pair 7, so the pairs have to be imported before the rounds.
    const auto r = Zoek("Kweek.db", {Jaar2(21), "0", 4, 1});
    EXPECT_EQ(r.S("Jong1Organ"), "DV123");
    EXPECT_EQ(r.I("Jong1Jaar"), Jaar2(21));
    EXPECT_EQ(r.S("Jong1Ring"), "0000111");
    EXPECT_EQ(r.D("Ei1Datum"), QDate(Jaar2(21), 3, 1));
    EXPECT_EQ(r.S("Jong2Ring"), "0000112");
    EXPECT_EQ(r.D("Ei2Datum"), QDate(Jaar2(21), 3, 2));
    EXPECT_EQ(r.D("JongenDatum"), QDate(Jaar2(21), 4, 5));
    EXPECT_EQ(r.S("Opmerking"), "Erste");
    // A young bird "0000000" is taken as it stands in these editions.
    EXPECT_EQ(Zoek("Kweek.db", {Jaar2(21), "0012", 7, 3}).S("Jong1Ring"), "0000000");

    const auto f = Zoek("VLUCHTEN.db", {QDate(Jaar2(21), 6, 6), "A01"});
    EXPECT_EQ(f.S("Losplaats"), "Hannover");
    EXPECT_DOUBLE_EQ(f.F("Afstand"), 123.456);
    EXPECT_EQ(f.I("Temperatuur"), -5);
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(f.I(QString("AantalDuiven(%1)").arg(n)), 10 * n);

    // Only edition 4 gets as far as STB06, with its single code; for edition 3 the table stays
    // empty.
    EXPECT_EQ(Aantal("Duifcods.db"), e().bestanden == 7 ? 1 : 0);

    // The second import meets its own rows. It must find them by key and write the same values, so
    // a row added twice or a field changed shows up as a difference here.
    const QStringList eerste = Alles();
    ASSERT_TRUE(Importeer().Gelukt());
    EXPECT_EQ(Alles(), eerste);
}

// The names become part of the test names, where only letters, digits and underscores may be used.
INSTANTIATE_TEST_SUITE_P(Edities, DosMetOrgan, ::testing::Values(kDu4, kFr3),
                         [](const auto& info) { return std::string(info.param.naam); });
