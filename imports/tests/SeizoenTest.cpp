// The season results file: unscrambling and cutting into records, the
// header, the record layout and its blank and zero rules, and the import
// into flights, results and birds. Files are made here from the record
// layout and scrambled by the steps the reader undoes.

#include <QFile>
#include <QRandomGenerator>

#include "imports/Seizoen.h"
#include "imports/tests/Bestanden.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;
using namespace bestanden;


// ---- Unscrambling and cutting ------------------------------------------------------------------

TEST(SeizoenSleutel, NeedsEightCharactersAndDependsOnEachOfThem) {
    // MakeKey yields a value for exactly eight characters; seven, nine and none give nothing. The
    // keys below can be dereferenced straight away because those member numbers have eight.
    EXPECT_FALSE(MakeKey("1234567"));
    EXPECT_FALSE(MakeKey("123456789"));
    EXPECT_FALSE(MakeKey(""));
    const Sleutel a = *MakeKey("21441234");
    for (int i = 0; i < 8; ++i) {
        QString ander = "21441234";
        // Raises one digit by 1, with 9 going to 0 so that it stays a digit: at i = 0 the number
        // becomes 31441234. The new key has to differ at each of the eight places.
        ander[i] = ander[i] == u'9' ? u'0' : QChar(ander[i].unicode() + 1);
        EXPECT_NE(*MakeKey(ander), a) << i;
    }
}

TEST(SeizoenSleutel, CutsIntoRecordsOfTheRecordSize) {
    const Sleutel key = *MakeKey(kLid);
    struct Geval {
        int bytes;
        int records;
        int laatsteLengte;
    };
    // 0 bytes: one empty record; k x 343: k records of 341 characters; one
    // byte more: one more record of that one character.
    for (const Geval& g : {Geval{0, 1, 0}, Geval{343, 1, 341}, Geval{3 * 343, 3, 341}, Geval{3 * 343 + 1, 4, 1},
                           Geval{342, 1, 341}, Geval{100, 1, 100}}) {
        QByteArray plain;
        // A running alphabet, so a record cut at the wrong byte begins or ends with the wrong
        // letter. There is no CR LF in it: LoadRecords drops the last two bytes of a full record
        // by position, not by looking for line ends.
        for (int i = 0; i < g.bytes; ++i) plain.append(char('A' + i % 26));
        const QStringList records = LoadRecords(Scramble(plain, key), 343, key, text::CodePage::Cp1252);
        ASSERT_EQ(records.size(), g.records) << g.bytes;
        // 342 bytes also give 341 characters: the place of the line end is cut off even when just
        // half of it is there. 1030 bytes give three full records and a fourth of length 1.
        EXPECT_EQ(records.back().size(), g.laatsteLengte) << g.bytes;
        if (g.bytes >= 343) {
            EXPECT_EQ(records.front(), QString::fromLatin1(plain.left(341)));
        }
    }
}

TEST(SeizoenSleutel, TheCounterRunsOverTheWholeFileAndTheTextIsInTheCodePage) {
    const Sleutel key = *MakeKey(kLid);
    // 191-byte records: the second record's bytes are scrambled with the
    // counter going on from 192, so it comes back only when that is undone.
    QByteArray plain = Bestand({"EERSTE", QString::fromLatin1("TWEEDE \xe9\xeb")}, 191);
    const QStringList records = LoadRecords(Scramble(plain, key), 191, key, text::CodePage::Cp1252);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].trimmed(), "EERSTE");
    // The bytes E9 and EB are é and ë in code page 1252; the expected text is written in UTF-8 and
    // compared as Unicode.
    EXPECT_EQ(records[1].trimmed(), QString::fromUtf8("TWEEDE éë"));
}

TEST(SeizoenSleutel, HeaderAndLevelNames) {
    const QStringList records = {";commentaar", Header({"Afdeling", "Rayon", "Samenspel"}), Header({"Tweede"})};
    // The first record that opens as a header counts; the comment before it is skipped and the
    // second header is not used.
    ASSERT_EQ(HeaderIndex(records), 1);
    // Names are fields of eight characters: "Rayon" keeps its three blanks and "Samenspel" loses
    // its last letter.
    EXPECT_EQ(NiveauNamen(records[1], 3), (QStringList{"Afdeling", "Rayon   ", "Samenspe"}));
    // A header that ends early gives short or empty names.
    EXPECT_EQ(NiveauNamen("#kort", 2), (QStringList{"", ""}));
    EXPECT_EQ(HeaderIndex({"", "geen"}), -1);
}

TEST(SeizoenSleutel, Pr6OnlyForTheNinePrefixes) {
    EXPECT_TRUE(LeestPR6("21441234"));
    EXPECT_TRUE(LeestPR6("09140000"));
    // Shares 214 with the accepted 21441234, so the decision needs the fourth digit as well; three
    // characters are too few.
    EXPECT_FALSE(LeestPR6("21451234"));
    EXPECT_FALSE(LeestPR6("214"));
}

// ---- Level mapping -----------------------------------------------------------------------------------

TEST(NiveauMapping, LaterLevelsOverwriteOnlyWithValuesAboveZero) {
    // One mapping and the file values it is applied to. The length of waarden is also the number
    // of levels in the file.
    struct Geval {
        const char* naam;
        Toewijzing toewijzing;
        std::vector<qint64> waarden;  // file levels 1 ..
        std::vector<std::pair<int, qint64>> verwacht;  // owner level, value; the rest 0
    };
    // Levels are handled from low to high. With 11 at level 2 and 22 at level 5, both onto 3,
    // owner level 3 first holds 11 and then 22; with 0 at level 5 it keeps 11. Owner levels 0 and
    // -1 both mean that the file level is not taken.
    const std::vector<Geval> gevallen = {
        {"one to one", Map({{1, 1}, {2, 2}}), {5, 7}, {{1, 5}, {2, 7}}},
        {"2 and 5 on 3, 5 positive", Map({{2, 3}, {5, 3}}), {0, 11, 0, 0, 22}, {{3, 22}}},
        {"2 and 5 on 3, 5 zero", Map({{2, 3}, {5, 3}}), {0, 11, 0, 0, 0}, {{3, 11}}},
        {"not mapped is not read", Map({{1, 0}, {2, -1}}), {5, 7}, {}},
        {"negative never written", Map({{1, 4}}), {-3}, {}},
        {"beyond the file's levels", Map({{3, 16}}), {1, 2}, {}},
        {"onto level 16", Map({{1, 16}}), {9}, {{16, 9}}},
    };
    for (const Geval& g : gevallen) {
        // File levels count from 1 and the vector from 0. A request for level 3 of a two-level
        // file would read past the vector, so MapNiveaus has to stop at the count it is given.
        const NivWaarden uit = MapNiveaus(g.toewijzing, int(g.waarden.size()),
                                          [&g](int k) { return g.waarden[size_t(k - 1)]; });
        // Starts at zero everywhere, so comparing whole arrays also catches a value written to an
        // owner level that should have none.
        NivWaarden verwacht{};
        for (auto [m, v] : g.verwacht) verwacht[size_t(m)] = v;
        EXPECT_EQ(uit, verwacht) << g.naam;
    }
    // A mapping of level 9 is no mapping for a file of eight levels; level 8 is the highest that
    // counts.
    EXPECT_TRUE(NietsToegewezen(Map({{9, 3}}), 8));
    EXPECT_FALSE(NietsToegewezen(Map({{8, 3}}), 8));
}

// ---- Reading a record --------------------------------------------------------------------------

TEST(SeizoenRecord, FieldsOfAPr9RecordAndTheirScaleFactors) {
    // What is not set here comes from the defaults of Record, which the expected date, bird,
    // weather and clock below repeat.
    Record rec;
    // Per level: prize, number of birds, points.
    rec.niveaus = {{"0003", "00150", "00125"}, {"0012", "01200", "00040"}};
    const GelezenRecord r = LeesSeizoenRecord(rec.Tekst(SeizoenSoort::PR9), SeizoenSoort::PR9, Map({{1, 2}, {2, 5}}));
    ASSERT_TRUE(r.weigering.isEmpty()) << r.weigering.toStdString();
    // One record feeds two parts: the flight with its bird counts, and the result with prizes and
    // points. Both are indexed by owner level, so file level 2 is found at 5.
    const VluchtVelden& v = *r.werk.vlucht;
    EXPECT_EQ(v.datum, QDate(2021, 5, 15));
    EXPECT_EQ(v.code, "A01");
    EXPECT_EQ(*v.losplaats, "Quievrain");
    EXPECT_DOUBLE_EQ(*v.afstand, 123.456);  // 123456 metres
    EXPECT_EQ(*v.windrichting, "NO");
    EXPECT_EQ(*v.windomschrijving, "Noord-Oost 3");
    EXPECT_EQ(*v.weer, "Zonnig");
    EXPECT_EQ(*v.temperatuur, 18);
    EXPECT_EQ(v.aantallen[2], 150);
    EXPECT_EQ(v.aantallen[5], 1200);
    const PrestatieVelden& p = *r.werk.prestatie;
    EXPECT_EQ(p.duif.jaar, 2019);
    EXPECT_EQ(p.duif.organ, "");
    EXPECT_EQ(p.duif.ring, "1234567");
    EXPECT_DOUBLE_EQ(*p.snelheid, 1.5);  // 1500 thousandths
    EXPECT_EQ(p.prijzen[2], 3);
    EXPECT_EQ(p.punten[2], 125);  // tenths: stored as 12.5
    EXPECT_EQ(p.prijzen[5], 12);
    EXPECT_EQ(*p.klokDatum, QDate(2021, 5, 15));
    EXPECT_EQ(*p.klokTijd, (std::array<int, 3>{12, 34, 56}));
    EXPECT_EQ(*p.getekende, 7);
}

TEST(SeizoenRecord, BlankAndZeroRulesOfTheTail) {
    struct Geval {
        const char* naam;
        std::function<void(Record&)> zet;
        std::function<void(const GelezenRecord&)> toets;
    };
    // A blank or zero field here means that the file has no value, which is not an error: the
    // optional stays unset and the import can leave the stored value alone. The time is judged as
    // a whole, so 00:00:00 counts as absent while 00:00:01 is a real time. The temperature must be
    // all digits: "03" is 3, but " 3" and "-3" are dropped.
    const std::vector<Geval> gevallen = {
        {"clock day blank", [](Record& r) { r.klokDag = "  "; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokDatum); }},
        {"clock month zero", [](Record& r) { r.klokMaand = "00"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokDatum); }},
        {"clock year blank", [](Record& r) { r.klokJaar = "    "; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokDatum); }},
        {"clock year zero", [](Record& r) { r.klokJaar = "0000"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokDatum); }},
        {"time 000000", [](Record& r) { r.uur = r.minuut = r.seconde = "00"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokTijd); }},
        {"time 000001", [](Record& r) { r.uur = r.minuut = "00"; r.seconde = "01"; },
         [](const GelezenRecord& s) { EXPECT_EQ(*s.werk.prestatie->klokTijd, (std::array<int, 3>{0, 0, 1})); }},
        {"second blank", [](Record& r) { r.seconde = "  "; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->klokTijd); }},
        {"nomination blank", [](Record& r) { r.getekende = "   "; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.prestatie->getekende); }},
        {"temperature minus", [](Record& r) { r.temperatuur = "-3"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.vlucht->temperatuur); }},
        {"temperature leading blank", [](Record& r) { r.temperatuur = " 3"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.vlucht->temperatuur); }},
        {"temperature 03", [](Record& r) { r.temperatuur = "03"; },
         [](const GelezenRecord& s) { EXPECT_EQ(*s.werk.vlucht->temperatuur, 3); }},
        {"temperature 00", [](Record& r) { r.temperatuur = "00"; },
         [](const GelezenRecord& s) { EXPECT_FALSE(s.werk.vlucht->temperatuur); }},
        {"wind blank", [](Record& r) { r.wind = "  "; },
         [](const GelezenRecord& s) {
             EXPECT_FALSE(s.werk.vlucht->windrichting);
             // With no direction there is also nothing to offer as a substitute description.
             EXPECT_FALSE(s.werk.vlucht->windomschrijvingAlsLeeg);
         }},
        {"description and weather blank", [](Record& r) { r.windOms = r.weer = ""; },
         [](const GelezenRecord& s) {
             EXPECT_FALSE(s.werk.vlucht->windomschrijving);
             EXPECT_FALSE(s.werk.vlucht->weer);
         }},
        {"level value not all digits or zero", [](Record& r) { r.niveaus = {{"  12", "0000x", "00000"}}; },
         [](const GelezenRecord& s) {
             // A level field that is not all digits counts as 0 and does not refuse the record,
             // unlike the number fields in the next test.
             EXPECT_EQ(s.werk.prestatie->prijzen[1], 0);
             EXPECT_EQ(s.werk.vlucht->aantallen[1], 0);
             EXPECT_EQ(s.werk.prestatie->punten[1], 0);
         }},
        {"distance and speed zero", [](Record& r) { r.afstand = r.snelheid = "0000000"; },
         [](const GelezenRecord& s) {
             EXPECT_FALSE(s.werk.vlucht->afstand);
             EXPECT_FALSE(s.werk.prestatie->snelheid);
         }},
    };
    for (const Geval& g : gevallen) {
        Record rec;
        g.zet(rec);
        const GelezenRecord s = LeesSeizoenRecord(rec.Tekst(SeizoenSoort::PR9), SeizoenSoort::PR9, Map({{1, 1}}));
        SCOPED_TRACE(g.naam);
        ASSERT_TRUE(s.weigering.isEmpty()) << s.weigering.toStdString();
        g.toets(s);
    }
}

TEST(SeizoenRecord, MalformedRecordsAreRefusedWithTheirReason) {
    struct Geval {
        std::function<void(Record&)> zet;
        const char* reden;
    };
    // Each case spoils one value. A blank flight year refuses the record, while a blank clock year
    // in the test above merely leaves the clock date unset. 31 April fails because that day does
    // not exist.
    for (const Geval& g : {
             Geval{[](Record& r) { r.ringJaar = "1a"; }, "Ongeldig ringjaar"},
             Geval{[](Record& r) { r.dag = "31"; r.maand = "04"; }, "Ongeldige vluchtdatum"},
             Geval{[](Record& r) { r.vluchtJaar = "  "; }, "Ongeldige vluchtdatum"},
             Geval{[](Record& r) { r.afstand = "12e4567"; }, "Ongeldige afstand"},
             Geval{[](Record& r) { r.snelheid = "0x12345"; }, "Ongeldige snelheid"},
             Geval{[](Record& r) { r.klokDag = "32"; }, "Ongeldige klokdatum"},
             Geval{[](Record& r) { r.uur = "25"; }, "Ongeldige kloktijd"},
             Geval{[](Record& r) { r.getekende = "1 2"; }, "Ongeldig getekend nummer"},
         }) {
        Record rec;
        g.zet(rec);
        EXPECT_EQ(LeesSeizoenRecord(rec.Tekst(SeizoenSoort::PR8), SeizoenSoort::PR8, Map({})).weigering, g.reden);
    }
    // Comments, headers and blank records are passed over.
    for (const QString& r : {QString(";x"), QString("#x"), QString(), QString(40, u' ')})
        EXPECT_TRUE(LeesSeizoenRecord(r, SeizoenSoort::PR9, Map({})).overslaan);
}

TEST(SeizoenRecord, AShortRecordReadsBlanksPastItsEnd) {
    Record rec;
    // A ".PR8" record cut off after its release point: distance, speed,
    // levels and tail read as blanks.
    const QString kort = rec.Tekst(SeizoenSoort::PR8).left(38);
    const GelezenRecord s = LeesSeizoenRecord(kort, SeizoenSoort::PR8, Map({{1, 1}}));
    // Blanks are absent values, not malformed ones, so the record passes; the mapped level reads
    // as 0.
    ASSERT_TRUE(s.weigering.isEmpty());
    EXPECT_FALSE(s.werk.vlucht->afstand);
    EXPECT_FALSE(s.werk.prestatie->klokDatum);
    EXPECT_FALSE(s.werk.prestatie->getekende);
    EXPECT_EQ(s.werk.vlucht->aantallen, NivWaarden{});
}

// ---- The import ---------------------------------------------------------------------------------------

struct SeizoenImport : ImportFixture {
    // A comment and a header come first, so recs[0] is record 3. The record numbers in the
    // messages and progress expected below rest on this.
    QStringList Records(SeizoenSoort soort, const std::vector<Record>& recs) {
        QStringList uit = {";seizoen", Header({"Afd", "Rayon"})};
        for (const Record& r : recs) uit << r.Tekst(soort);
        return uit;
    }
};

TEST_F(SeizoenImport, WritesFlightsResultsAndMissingBirdsAndASecondRunChangesNothing) {
    Record a;
    a.niveaus = {{"0003", "00150", "00125"}};
    Record b = a;
    b.ring = "7654321";
    b.niveaus = {{"0010", "00150", "00080"}};
    b.uur = "13";
    // a and b share flight A01 with different birds; c is bird a again on another flight. That
    // makes two flights, three results and two birds.
    Record c = a;
    c.code = "B02";
    c.dag = "22";
    c.losplaats = "Orleans";
    c.afstand = "0456789";

    // The scrambled file as issued, read back the way the import reads it.
    const Sleutel key = *MakeKey(kLid);
    const QByteArray bestand = Scramble(Bestand(Records(SeizoenSoort::PR9, {a, b, c}), 343), key);
    const QStringList records = LoadRecords(bestand, 343, key, text::CodePage::Cp1252);

    const ImportVerslag v = ImporteerSeizoen(records, SeizoenSoort::PR9, Map({{1, 4}}), *tabellen);
    ASSERT_TRUE(v.Gelukt());
    EXPECT_EQ(v.geschreven, 3);
    EXPECT_EQ(v.duivenToegevoegd, 2);
    EXPECT_TRUE(v.geweigerd.Leeg());

    EXPECT_EQ(Aantal("VLUCHTEN.db"), 2);
    EXPECT_EQ(Aantal("PRESTATS.DB"), 3);
    EXPECT_EQ(Aantal("Duiven.db"), 2);
    const Rij vl = Vlucht(QDate(2021, 5, 15), "A01");
    EXPECT_EQ(vl.S("Losplaats"), "Quievrain");
    EXPECT_DOUBLE_EQ(vl.F("Afstand"), 123.456);
    EXPECT_EQ(vl.I("AantalDuiven(4)"), 150);
    EXPECT_EQ(vl.S("Windrichting"), "NO");
    EXPECT_EQ(vl.S("Windomschrijving"), "Noord-Oost 3");
    EXPECT_EQ(vl.I("Temperatuur"), 18);
    // File level 1 went to owner level 4; owner level 1 stays blank instead of holding 0.
    EXPECT_TRUE(vl.Leeg("AantalDuiven(1)"));
    EXPECT_DOUBLE_EQ(Vlucht(QDate(2021, 5, 22), "B02").F("Afstand"), 456.789);

    const Rij pa = Prestatie(2019, "", "1234567", QDate(2021, 5, 15), "A01");
    EXPECT_EQ(pa.I("Prijs(4)"), 3);
    EXPECT_DOUBLE_EQ(pa.F("Punten(4)"), 12.5);
    EXPECT_DOUBLE_EQ(pa.F("Snelheid"), 1.5);
    EXPECT_EQ(pa.I("KloktijdUur"), 12);
    EXPECT_EQ(pa.D("KloktijdDatum"), QDate(2021, 5, 15));
    EXPECT_EQ(pa.I("Getekende"), 7);
    EXPECT_EQ(Prestatie(2019, "", "7654321", QDate(2021, 5, 15), "A01").I("KloktijdUur"), 13);

    const Rij d = Duif(2019, "", "1234567");
    EXPECT_EQ(d.S("DuifRingKort"), "567");

    // The snapshot is taken after the first run; the second finds the same keys, so it adds no row
    // and leaves the fields as they were.
    const QStringList eerst = Alles();
    const ImportVerslag tweede = ImporteerSeizoen(records, SeizoenSoort::PR9, Map({{1, 4}}), *tabellen);
    EXPECT_TRUE(tweede.Gelukt());
    EXPECT_EQ(tweede.duivenToegevoegd, 0);
    EXPECT_EQ(Alles(), eerst);
}

TEST_F(SeizoenImport, StoredValuesStayWhereTheFileHasNothing) {
    Record a;
    a.niveaus = {{"0003", "00150", "00125"}};
    // The first run fills the fields that the second must not clear; its wind "NO" also fills the
    // description, which is still empty then.
    ASSERT_TRUE(ImporteerSeizoen(Records(SeizoenSoort::PR8, {a}), SeizoenSoort::PR8, Map({{1, 1}}), *tabellen).Gelukt());

    // The same result again with an empty level, a blank release point, a
    // zero distance and speed, and a blank clock: nothing stored is cleared.
    Record b = a;
    b.niveaus = {{"0000", "00000", "00000"}};
    b.losplaats = "";
    b.afstand = b.snelheid = "0000000";
    b.klokDag = "  ";
    b.uur = "  ";
    b.getekende = "   ";
    // The one new value among the blanks, showing that the second record is really applied.
    b.wind = "ZW";
    ASSERT_TRUE(ImporteerSeizoen(Records(SeizoenSoort::PR8, {b}), SeizoenSoort::PR8, Map({{1, 1}}), *tabellen).Gelukt());

    const Rij vl = Vlucht(QDate(2021, 5, 15), "A01");
    EXPECT_EQ(vl.S("Losplaats"), "Quievrain");
    EXPECT_DOUBLE_EQ(vl.F("Afstand"), 123.456);
    EXPECT_EQ(vl.I("AantalDuiven(1)"), 150);
    EXPECT_EQ(vl.S("Windrichting"), "ZW");
    EXPECT_EQ(vl.S("Windomschrijving"), "NO");  // only an empty description takes the wind
    const Rij p = Prestatie(2019, "", "1234567", QDate(2021, 5, 15), "A01");
    EXPECT_EQ(p.I("Prijs(1)"), 3);
    EXPECT_DOUBLE_EQ(p.F("Punten(1)"), 12.5);
    EXPECT_DOUBLE_EQ(p.F("Snelheid"), 1.5);
    EXPECT_EQ(p.I("KloktijdUur"), 12);
    EXPECT_EQ(p.I("Getekende"), 7);
}

TEST_F(SeizoenImport, RefusedRecordsAreCountedAndTheRestIsWritten) {
    Record goed, slechtJaar, slechteDatum;
    slechtJaar.ringJaar = "x9";
    // The refused records have rings of their own, so a bird or result stored for them by mistake
    // would raise the counts at the end.
    slechtJaar.ring = "1111111";
    slechteDatum.maand = "13";
    slechteDatum.ring = "2222222";
    Record ook = goed;
    ook.ring = "3333333";
    const QStringList records = Records(SeizoenSoort::PR6, {goed, slechtJaar, slechteDatum, ook});
    // With no level mapped, results and birds are still written; a refused record does not end the
    // run, so the record after the two bad ones is stored.
    const ImportVerslag v = ImporteerSeizoen(records, SeizoenSoort::PR6, Map({}), *tabellen);
    ASSERT_TRUE(v.Gelukt());
    EXPECT_EQ(v.geschreven, 2);
    EXPECT_EQ(v.geweigerd.Aantal(), 2);
    // Records 1 and 2 are the comment and the header.
    EXPECT_EQ(v.geweigerd.Samenvatting(),
              "Ongeldig ringjaar: 1 regel (regel 4)\nOngeldige vluchtdatum: 1 regel (regel 5)");
    EXPECT_EQ(Aantal("PRESTATS.DB"), 2);
    EXPECT_EQ(Aantal("Duiven.db"), 2);
}

TEST_F(SeizoenImport, ABirdWithoutYearStopsTheImportAndLeavesItsRecordUnwritten) {
    Record eerste, zonderJaar, daarna;
    // A blank year is not malformed like "x9" above: reading accepts it, and the run stops when
    // the bird would have to be added.
    zonderJaar.ringJaar = "  ";
    // Its own flight code, so that a flight written before the stop would show as a second row.
    zonderJaar.code = "X99";
    daarna.ring = "9999999";
    const ImportVerslag v =
        ImporteerSeizoen(Records(SeizoenSoort::PR8, {eerste, zonderJaar, daarna}), SeizoenSoort::PR8, Map({}), *tabellen);
    ASSERT_FALSE(v.Gelukt());
    EXPECT_EQ(*v.stop, "Duif kan niet worden toegevoegd (regel 4)");
    // The first record is stored; the stopping one wrote no flight or result.
    EXPECT_EQ(Aantal("VLUCHTEN.db"), 1);
    // Still one, although "daarna" has a ring year and a ring of its own: nothing after the stop
    // is handled.
    EXPECT_EQ(Aantal("PRESTATS.DB"), 1);
    EXPECT_EQ(Aantal("Duiven.db"), 1);
}

TEST_F(SeizoenImport, ProgressNamesEveryRecord) {
    std::vector<std::pair<int, int>> gezien;
    ImporteerSeizoen(Records(SeizoenSoort::PR6, {Record{}}), SeizoenSoort::PR6, Map({}), *tabellen,
                     [&gezien](int i, int n) { gezien.push_back({i, n}); });
    // Counted from 1 to the total, and the comment and header are reported too.
    EXPECT_EQ(gezien, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

// A file that is no season file of this member (bytes at random after a
// header, or a good file read with another member's key) is refused whole,
// with its first unreadable record named, and nothing is stored; so is a
// file of text records without a header.
TEST_F(SeizoenImport, AFileThatIsNoSeasonFileIsRefusedWhole) {
    const Sleutel key = *MakeKey(kLid);
    // The header is readable, so the search for one succeeds and the refusal has to come from
    // record 2.
    QByteArray willekeurig = Bestand({Header({"Afd", "Rayon"})}, 343);
    // A fixed seed gives the same bytes in each run, which keeps the expected record number
    // stable.
    QRandomGenerator rnd(20261215);
    for (int i = 0; i < 20 * 343; ++i) willekeurig += char(rnd.bounded(256));
    Record a;
    a.niveaus = {{"0003", "00150", "00125"}};
    const QByteArray goed = Scramble(Bestand(Records(SeizoenSoort::PR9, {a}), 343), key);
    const QByteArray zonderKop = Scramble(Bestand({";seizoen", a.Tekst(SeizoenSoort::PR9)}, 343), key);
    struct Geval {
        const char* naam;
        QStringList records;
        QString stop;
    } gevallen[] = {
        {"random bytes after a header", LoadRecords(Scramble(willekeurig, key), 343, key, text::CodePage::Cp1252),
         "Het bestand is geen prestatiebestand voor dit lidnummer: record 2 is onleesbaar"},
        {"another member's file", LoadRecords(goed, 343, *MakeKey("87650123"), text::CodePage::Cp1252),
         "Het bestand is geen prestatiebestand voor dit lidnummer: record 1 is onleesbaar"},
        {"no header", LoadRecords(zonderKop, 343, key, text::CodePage::Cp1252),
         "Het bestand is geen prestatiebestand: er is geen header-record"},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // The cases share one set of tables, so a row written by a refused file would also fail
        // the counts of the cases after it.
        const ImportVerslag v = ImporteerSeizoen(g.records, SeizoenSoort::PR9, Map({{1, 4}}), *tabellen);
        EXPECT_EQ(v.stop.value_or(QString()), g.stop);
        EXPECT_EQ(v.geschreven, 0);
        EXPECT_EQ(Aantal("VLUCHTEN.db"), 0);
        EXPECT_EQ(Aantal("PRESTATS.DB"), 0);
        EXPECT_EQ(Aantal("Duiven.db"), 0);
    }
    // The good file with its own key is taken.
    EXPECT_EQ(ImporteerSeizoen(LoadRecords(goed, 343, key, text::CodePage::Cp1252), SeizoenSoort::PR9, Map({{1, 4}}), *tabellen).geschreven, 1);
}

// A season file may end, after its last record and its CR LF, with a blank
// line or the end-of-file byte ^Z, scrambled as the rest of the file: those
// few bytes are the file's end, not a record, and the file is read whole.
// Any other control character there is still no season file.
TEST_F(SeizoenImport, AFileEndingInABlankLineOrAnEndOfFileByteIsRead) {
    const Sleutel key = *MakeKey(kLid);
    Record a;
    a.niveaus = {{"0003", "00150", "00125"}};
    struct Geval {
        const char* naam;
        QByteArray slot;  // after the last record's CR LF, before scrambling
        bool gelezen;
    } gevallen[] = {
        {"^Z", "\x1A", true},
        {"a blank line", "\r\n", true},
        {"^Z and CR LF", "\x1A\r\n", true},
        {"a blank line and ^Z", "\r\n\x1A", true},
        {"two blank lines, one of blanks", "\r\n   \r\n", true},
        {"a bell", "\x07", false},
        {"^Z and a bell", "\x1A\x07\r\n", false},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        for (SeizoenSoort soort : {SeizoenSoort::PR9, SeizoenSoort::PR8}) {
            const int grootte = RecordGrootte(soort);
            // The ending is added before scrambling, so it continues the same byte counter as the
            // records; added afterwards it would be unscrambled into other bytes.
            const QByteArray bestand = Scramble(Bestand(Records(soort, {a}), grootte) + g.slot, key);
            const QStringList records = LoadRecords(bestand, grootte, key, text::CodePage::Cp1252);
            ASSERT_EQ(records.size(), 4);  // comment, header, result, and the end
            const ImportVerslag v = ImporteerSeizoen(records, soort, Map({{1, 4}}), *tabellen);
            // A bell stops the import at record 4 although the result in record 3 is good. With
            // nothing written in that case, the records have to be checked before the first write.
            EXPECT_EQ(v.stop.value_or(QString()),
                      g.gelezen ? QString() : "Het bestand is geen prestatiebestand voor dit lidnummer: record 4 is onleesbaar");
            EXPECT_EQ(v.geschreven, g.gelezen ? 1 : 0);
            // An accepted ending is no refused record either; it leaves no line in the report.
            EXPECT_TRUE(v.geweigerd.Leeg()) << v.geweigerd.Samenvatting().toStdString();
        }
    }
    // Five accepted endings for two file kinds make ten imports of one and the same key.
    EXPECT_EQ(Aantal("PRESTATS.DB"), 1);  // the same result each time
}
