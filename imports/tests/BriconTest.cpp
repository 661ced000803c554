// The Bricon clock file: its block and tag rules, the splitting of a record
// line, FedBand, the nomination of a slot's categories, and the import of
// arrivals and birds. Files are written here as the clock exports them.

#include "imports/BriconImport.h"
#include "imports/tests/Bestanden.h"
#include "imports/tests/ImportFixture.h"

using namespace imports;
using namespace bestanden;

namespace {

// The 1-based place of the record with that FedBand in the sorted list.
int Plaats(const TBriconFile& f, const QString& fedBand) {
    // Each stored line is split again, so only its FedBand field is compared. The comparison is
    // case-sensitive and the first match wins.
    for (int i = 0; i < f.Duiven().size(); ++i)
        if (TBriconDuifRecord(f.Duiven()[i]).FedBand() == fedBand) return i + 1;
    // Places count from 1, so 0 cannot be mistaken for a record that was found.
    return 0;
}

// Reads from memory, so no file is needed. Latin-1 gives one byte per character, which lets a test
// pass a NUL or a lone CR through to the reader unchanged.
TBriconFile Lees(const QString& tekst) {
    TBriconFile f;
    f.LeesInhoud(tekst.toLatin1());
    return f;
}

}  // namespace

// A record line holds flight id, evaluation, time, ID, FedBand and four positions, joined by ";".
// The ID is padded to three digits, so "7" becomes "007" while "1234" stays whole. Of a basketing
// time only the date is kept, with or without an hour behind it.
TEST(BriconBestand, BlocksGiveRecordsInSortedOrderEachOnce) {
    const TBriconFile f = Lees("<?xml?>\r\n<Export>\r\n" + Timer("12", "2021-05-08 06:30:00") + Timer("3", "2021-05-15") +
                               DuifBlok("3", "1", "2021-05-15 12:00:01", "NL-19-1234567V", {"1", "0", "2", "0"}) +
                               DuifBlok("3", "1", "2021-05-15 12:00:01", "nl-19-1234567v", {"1", "0", "2", "0"}) +
                               DuifBlok("12", "0", "", "BE-ABC-20-0001234", {}, "1234") + "</Export>\r\n");
    // Flight ids sort as text: 12 before 3.
    EXPECT_EQ(f.Timers(), (QStringList{"12;2021-05-08", "3;2021-05-15"}));
    // Two blocks that differ only in case give one record; no positions read as "0".
    EXPECT_EQ(f.Duiven(), (QStringList{"12;0;;1234;BE-ABC-20-0001234;0;0;0;0", "3;1;2021-05-15 12:00:01;007;NL-19-1234567V;1;0;2;0"}));
    // Basketing and clock times both lie in 2021 here, so this does not show which of them sets
    // the season; the cases of the next test use Time alone.
    EXPECT_EQ(f.Seizoen(), "2021");
}

// Each case is a small text with the exact record lines and the season it must give. An ID tag
// with an empty value is still padded to "000", whereas a block without an ID tag leaves that
// field empty.
TEST(BriconBestand, TagAndBlockRules) {
    struct Geval {
        const char* naam;
        QString tekst;
        QStringList duiven;
        // The season stays "0000" until a Time beginning with "20" is read, so only the cases that
        // have one state a value.
        QString seizoen = "0000";
    };
    // The NUL is added as a separate QChar because one inside the literal would end the string
    // there, and the closing tag behind it would never reach the reader.
    const std::vector<Geval> gevallen = {
        {"lower-case tags, upper-case closing", "<pigeons>\n<flightid>9</FLIGHTID><fedband>A-B</FedBand>\n</pigeons>\n",
         {"9;;;;A-B;0;0;0;0"}},
        {"missing closing tag gives an empty value", "<PIGEONS>\n<FlightID>9\n<ID>5</ID>\n</PIGEONS>\n", {";;;005;;0;0;0;0"}},
        {"closing tag before the opening one: empty, then padded", "<PIGEONS>\n</ID><ID>5\n</PIGEONS>\n", {";;;000;;0;0;0;0"}},
        {"a block never closed adds nothing", "<PIGEONS>\n<FlightID>9</FlightID>\n", {}},
        {"a second opening inside a block is ignored; last value wins",
         "<PIGEONS>\n<FlightID>1</FlightID>\n<PIGEONS>\n<FlightID>2</FlightID>\n</PIGEONS>\n", {"2;;;;;0;0;0;0"}},
        {"values on the closing line do not reach the record, but its Time sets the season",
         "<PIGEONS>\n<FlightID>1</FlightID>\n</PIGEONS><FlightID>2</FlightID><Time>2019-01-01</Time>\n", {"1;;;;;0;0;0;0"},
         "2019"},
        {"Time of 1999 does not set the season; the first of 20.. does",
         "<PIGEONS>\n<Time>1999-05-01</Time>\n</PIGEONS>\n<PIGEONS>\n<Time>2020-05-01</Time>\n</PIGEONS>\n<PIGEONS>\n"
         "<Time>2021-05-01</Time>\n</PIGEONS>\n",
         {";;1999-05-01;;;0;0;0;0", ";;2020-05-01;;;0;0;0;0", ";;2021-05-01;;;0;0;0;0"}, "2020"},
        {"a NUL ends the text", QString("<PIGEONS>\n<FlightID>1</FlightID>\n") + QChar(0) + "</PIGEONS>\n", {}},
        {"CR alone ends a line", "<PIGEONS>\r<FlightID>4</FlightID>\r</PIGEONS>\r", {"4;;;;;0;0;0;0"}},
    };
    for (const Geval& g : gevallen) {
        const TBriconFile f = Lees(g.tekst);
        EXPECT_EQ(f.Duiven(), g.duiven) << g.naam;
        EXPECT_EQ(f.Seizoen(), g.seizoen) << g.naam;
    }
}

// The recorder has to exist before the failing read, as it collects the message that read gives.
TEST(BriconBestand, AMissingFileSaysSoAndEmptiesTheLists) {
    core::MeldingOpname meldingen;
    TBriconFile f;
    // The lists are filled first; otherwise the empty list after the failed read would not prove
    // that old contents are cleared.
    f.LeesInhoud(Timer("1", "2021-01-01").toLatin1());
    ASSERT_EQ(f.Timers().size(), 1);
    f.Lees("/geen/map/klok.rdo");
    EXPECT_TRUE(f.Timers().isEmpty());
    EXPECT_EQ(f.Seizoen(), "0000");
    EXPECT_EQ(meldingen.Teksten(), QStringList{"Bestand /geen/map/klok.rdo niet gevonden"});
}

TEST(BriconRecord, SplittingAndTheFieldLimit) {
    TCsvRec leeg("");
    // The number of fields is the number of separators plus one, so an empty line has one empty
    // field, not none.
    EXPECT_EQ(leeg.AantalVelden(), 1);
    // Trailing blanks and control characters go first; the ";" then ends
    // the line with an empty last field.
    TCsvRec rec(" a ;b;;c;  \t");
    // After trimming, " a ;b;;c;" has four separators and thus five fields, the last one empty.
    EXPECT_EQ(rec.AantalVelden(), 5);
    // Within a field the trailing blank is dropped but the leading one stays: " a " gives " a".
    EXPECT_EQ(rec.Veld(1), " a");
    EXPECT_EQ(rec.Veld(3), "");
    EXPECT_EQ(rec.Veld(4), "c");
    TCsvRec eindigtOpScheiding("a;");
    EXPECT_EQ(eindigtOpScheiding.AantalVelden(), 2);
    QStringList veel;
    // One value more than the limit, each value equal to its own place, so a shifted or
    // overwritten field would show.
    for (int i = 1; i <= 251; ++i) veel << QString::number(i);
    TCsvRec teVeel(veel.join(';'));
    EXPECT_TRUE(teVeel.TeVeelVelden());
    // The 251st value is dropped and only the flag tells of it. Field 250 keeps its own value and
    // does not take in the rest of the line.
    EXPECT_EQ(teVeel.AantalVelden(), 250);
    EXPECT_EQ(teVeel.Veld(250), "250");
    // Exactly 250 fields is still within the limit.
    EXPECT_FALSE(TCsvRec(veel.mid(0, 250).join(';')).TeVeelVelden());
    EXPECT_EQ(TeVeelVeldenTekst(), "Foutmelding: maximum aantal velden van 250 is bereikt!");
}

// Three parts between dashes are country, year and ring; four have the organisation in second
// place. A letter behind the ring is the sex, turned into upper case, and a ring without one
// counts as "M".
TEST(BriconRecord, FedBandAndTimeParts) {
    struct Geval {
        QString fedBand;
        QStringList delen;  // country, organisation, year, ring, sex
    };
    // With too few parts nothing is guessed: "NL-1234567" gives only its country and "GEEN"
    // nothing at all. The sex then stays empty too, so the default "M" applies only once a ring
    // has been split off.
    for (const Geval& g : {
             Geval{"BE-19-1234567V", {"BE", "", "19", "1234567", "V"}},
             Geval{"NL-ABC-19-1234567", {"NL", "ABC", "19", "1234567", "M"}},
             Geval{"NL-ABC-19-1234567v", {"NL", "ABC", "19", "1234567", "V"}},
             Geval{"NL-ABC-19-123M", {"NL", "ABC", "19", "123", "M"}},
             Geval{"DV-19-12", {"DV", "", "19", "12", "M"}},
             Geval{"GEEN", {"", "", "", "", ""}},
             Geval{"NL-1234567", {"NL", "", "", "", ""}},
         }) {
        // FedBand is the fifth field; the others are filler that keeps it in its place.
        const TBriconDuifRecord r("1;1;;7;" + g.fedBand + ";0;0;0;0");
        EXPECT_EQ((QStringList{r.Land(), r.Organ(), r.Jaar(), r.Ring(), r.Geslacht()}), g.delen) << g.fedBand.toStdString();
    }
    const TBriconDuifRecord t("1;1;2021-05-15 12:34:56;7;BE-19-1234567V;0;0;0;0");
    EXPECT_EQ((QStringList{t.KlokJaar(), t.KlokMaand(), t.KlokDag(), t.KlokUur(), t.KlokMinuut(), t.KlokSeconde()}),
              (QStringList{"2021", "05", "15", "12", "34", "56"}));
    // A time that stops after the year gives an empty month, so a short value is no error at this
    // level.
    EXPECT_EQ(TBriconDuifRecord("1;1;2021;7;;0;0;0;0").KlokMaand(), "");
}

// The flags stand in the order of the positions: O, X, J, D. Of the checked categories the last
// one with a usable position decides. One that is "0" or empty is passed over and does not wipe an
// earlier value, so O with X still gives "3".
TEST(BriconRecord, NominationOfTheCheckedCategories) {
    const TBriconDuifRecord r("1;1;;7;BE-19-1234567V;3;0;5;");
    struct Geval {
        std::array<bool, 4> categorie;
        QString positie;
    };
    for (const Geval& g : {
             Geval{{false, false, false, false}, ""},
             Geval{{true, false, false, false}, "3"},
             Geval{{true, false, true, false}, "5"},  // O and J: the last of them
             Geval{{false, true, false, false}, ""},  // X is "0"
             Geval{{true, true, false, false}, "3"},
             Geval{{false, false, false, true}, ""},  // D is empty
         })
        EXPECT_EQ(Nominatie(r, g.categorie), g.positie);
}

// Begins with one stored flight, of 15 May 2021 with code A, and one stored bird. GoogleTest makes
// a new fixture object for each test, so the file and the slot below can be changed in one test
// without reaching another.
struct BriconImport : ImportFixture {
    void SetUp() override {
        // The base goes first because the run below already writes into its tables.
        ImportFixture::SetUp();
        ImportRun run(*tabellen);
        VluchtVelden v;
        v.datum = QDate(2021, 5, 15);
        v.code = "A";
        v.losplaats = "Quievrain";
        run.Schrijver().SchrijfVlucht(v);
        // A stored bird with a sex and no country.
        run.Schrijf(1, RecordWerk{DuifVelden{{"", 2019, "7777777"}, QString("M"), std::nullopt, false}, {}, {}});
        // Ends this run before a test starts its own import on the same tables.
        run.Einde();
    }
    // One bird per case: nominated and clocked; nominated with evaluation "0"; clocked but without
    // a position; of flight F2, which has no slot; and with a FedBand that yields no ring.
    TBriconFile bestand = Lees(Timer("F1", "2021-05-15") + Timer("F2", "2021-05-22") +
                               DuifBlok("F1", "1", "2021-05-15 12:34:56", "BE-19-1234567V", {"3", "0", "5", "0"}) +
                               DuifBlok("F1", "0", "2021-05-15 13:00:00", "BE-19-7777777V", {"4", "0", "0", "0"}) +
                               DuifBlok("F1", "1", "2021-05-15 14:00:00", "BE-19-2222222M", {"0", "0", "0", "0"}) +
                               DuifBlok("F2", "1", "2021-05-22 10:00:00", "NL-ABC-20-3333333", {"1", "1", "1", "1"}) +
                               DuifBlok("F1", "1", "", "GEEN-RING", {"9", "0", "0", "0"}));
    // Ties flight id F1 of the file to the stored flight, which is found by date and code.
    // Categories O and J are checked.
    BriconSlot slot{"F1", QDate(2021, 5, 15), "A", {true, false, true, false}};
};

// Results are written only for flights with a slot, but birds are taken from the whole file. The
// five records therefore give two results, and three new birds beside the stored one.
TEST_F(BriconImport, WritesNominationsAndClockTimesAndAddsEveryBird) {
    const ImportVerslag v = ImporteerBricon(bestand, {slot}, *tabellen);
    ASSERT_TRUE(v.Gelukt());
    // The record without a ring is left out and reported once, by its place in the sorted list.
    EXPECT_EQ(v.geweigerd.Samenvatting(), QStringLiteral("Geen ringnummer: 1 record (record %1)").arg(Plaats(bestand, "GEEN-RING")));

    const QDate datum(2021, 5, 15);
    const Rij a = Prestatie(2019, "", "1234567", datum, "A");
    EXPECT_EQ(a.I("Getekende"), 5);  // categories O and J: J's position
    EXPECT_EQ(a.I("KloktijdUur"), 12);
    EXPECT_EQ(a.I("KloktijdSec"), 56);
    EXPECT_EQ(a.D("KloktijdDatum"), datum);
    // Evaluation other than "1": the nomination only.
    const Rij b = Prestatie(2019, "", "7777777", datum, "A");
    EXPECT_EQ(b.I("Getekende"), 4);
    EXPECT_TRUE(b.Leeg("KloktijdUur"));
    EXPECT_EQ(Aantal("PRESTATS.DB"), 2);  // not nominated, or of another flight: no result
    // Every bird of the file is there; a stored sex stays, an empty country is filled.
    EXPECT_EQ(Aantal("Duiven.db"), 4);
    // The file says "V" for this bird, so "M" shows that the stored sex was not overwritten.
    EXPECT_EQ(Duif(2019, "", "7777777").S("Geslacht"), "M");
    EXPECT_EQ(Duif(2019, "", "7777777").S("Land"), "BE");
    EXPECT_EQ(Duif(2020, "ABC", "3333333").S("Geslacht"), "M");
    // The short ring is the last three characters of 1234567.
    EXPECT_EQ(Duif(2019, "", "1234567").S("DuifRingKort"), "567");

    // Importing the same file again must leave the tables exactly as they were: existing results
    // and birds are found by their key and not added twice.
    const QStringList eerst = Alles();
    EXPECT_TRUE(ImporteerBricon(bestand, {slot}, *tabellen).Gelukt());
    EXPECT_EQ(Alles(), eerst);
}

TEST_F(BriconImport, AFlightThatIsGoneAddsBirdsOnlyAndMalformedClockTimesAreRefused) {
    BriconSlot weg = slot;
    // No flight is stored on this date. The import still succeeds; it just has nowhere to put
    // results.
    weg.datum = QDate(2021, 6, 1);
    ASSERT_TRUE(ImporteerBricon(bestand, {weg}, *tabellen).Gelukt());
    EXPECT_EQ(Aantal("PRESTATS.DB"), 0);
    EXPECT_EQ(Aantal("Duiven.db"), 4);

    // Each record breaks one rule: 30 February, hour 25, a position that is no number, and a ring
    // year with a letter. The last two carry no clock time, so no time error can hide their own.
    const TBriconFile slecht = Lees(DuifBlok("F1", "1", "2021-02-30 12:00:00", "BE-19-1000001V", {"1"}) +
                                    DuifBlok("F1", "1", "2021-05-15 25:00:00", "BE-19-1000002V", {"1"}) +
                                    DuifBlok("F1", "0", "", "BE-19-1000003V", {"x"}) +
                                    DuifBlok("F1", "0", "", "BE-1x-1000004V", {"1"}));
    const ImportVerslag v = ImporteerBricon(slecht, {slot}, *tabellen);
    ASSERT_TRUE(v.Gelukt());
    const QStringList regels = v.geweigerd.Samenvatting().split('\n');
    // Four lines in all, and each expected reason is looked up below, so no other reason can have
    // been reported.
    EXPECT_EQ(regels.size(), 4);
    // The report numbers records by their place in the sorted list, not in the order written
    // above, hence the lookup by FedBand.
    for (const auto& [reden, fedBand] : std::vector<std::pair<QString, QString>>{{"Ongeldige klokdatum", "BE-19-1000001V"},
                                                                                {"Ongeldige kloktijd", "BE-19-1000002V"},
                                                                                {"Ongeldige positie", "BE-19-1000003V"},
                                                                                {"Ongeldig ringjaar", "BE-1x-1000004V"}})
        EXPECT_TRUE(regels.contains(QStringLiteral("%1: 1 record (record %2)").arg(reden).arg(Plaats(slecht, fedBand))))
            << reden.toStdString();
    // A refused record is dropped as a whole: the first two have a valid position for a stored
    // flight, yet no nomination is written.
    EXPECT_EQ(Aantal("PRESTATS.DB"), 0);
}

// A ring longer than the key would be cut to its first seven characters, so
// rings that share them would become one bird with one result: each such
// record is left out and counted instead, in both forms of FedBand.
TEST_F(BriconImport, RingsLongerThanTheKeyAreRefusedNeverMerged) {
    // The first four rings have eight or nine characters; the sex letter in "12345678V" does not
    // count towards the length. The last two records test the organisation on both sides of its
    // limit, six characters against five.
    const TBriconFile lang = Lees(DuifBlok("F1", "1", "2021-05-15 12:00:00", "NL-ABC-20-12345678", {"1"}) +
                                  DuifBlok("F1", "1", "2021-05-15 12:00:01", "NL-ABC-20-12345679", {"2"}) +
                                  DuifBlok("F1", "1", "2021-05-15 12:00:02", "BE-19-12345678V", {"3"}) +
                                  DuifBlok("F1", "1", "2021-05-15 12:00:03", "BE-19-123456789", {"4"}) +
                                  DuifBlok("F1", "1", "2021-05-15 12:00:04", "NL-ABCDEF-20-1234567", {"5"}) +
                                  DuifBlok("F1", "1", "2021-05-15 12:00:05", "NL-ABCDE-20-1234567V", {"6"}));
    const ImportVerslag v = ImporteerBricon(lang, {slot}, *tabellen);
    ASSERT_TRUE(v.Gelukt());
    const QStringList regels = v.geweigerd.Samenvatting().split('\n');
    ASSERT_EQ(regels.size(), 2) << v.geweigerd.Samenvatting().toStdString();
    // Records with the same reason share one line that lists their places in ascending order, so
    // the places are sorted as numbers before they become text.
    QList<int> lange;
    for (const char* f : {"NL-ABC-20-12345678", "NL-ABC-20-12345679", "BE-19-12345678V", "BE-19-123456789"}) lange << Plaats(lang, f);
    std::sort(lange.begin(), lange.end());
    QStringList nummers;
    for (int n : lange) nummers << QString::number(n);
    EXPECT_TRUE(regels.contains("Ringnummer langer dan 7 tekens: 4 records (record " + nummers.join(", ") + ")"));
    EXPECT_TRUE(regels.contains(
        QStringLiteral("Organisatie langer dan 5 tekens: 1 record (record %1)").arg(Plaats(lang, "NL-ABCDEF-20-1234567"))));
    // Four rings and one organisation; the sixth record passes.
    EXPECT_EQ(v.geweigerd.Aantal(), 5);
    // Only the record that fits is written: no cut ring, no merged bird.
    EXPECT_EQ(Aantal("PRESTATS.DB"), 1);
    // An organisation of exactly five characters is kept whole. Only the first position is given,
    // so J reads as "0" and O's 6 stands.
    EXPECT_EQ(Prestatie(2020, "ABCDE", "1234567", QDate(2021, 5, 15), "A").I("Getekende"), 6);
    EXPECT_EQ(Aantal("Duiven.db"), 2);  // the stored bird and that one
}
