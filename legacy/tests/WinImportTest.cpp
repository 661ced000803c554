// The import of the older Windows editions: the folder check, the table
// copies by field name from Paradox fixtures written by pxlib from the
// tables' field lists, problem records, missing tables, the repairs of the
// birds and cage numbers as tables of cases, the log, the settings file and
// the photos.

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <map>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "legacy/WinImport.h"
#include "platform/fs/Replace.h"
#include "legacy/tests/LegacyFixture.h"
#include "legacy/tests/ParadoxSchrijver.h"

using namespace legacy;

namespace {

using Rijen = std::vector<std::vector<QVariant>>;

// The older "Duiven.db": key, name, parents, picture, breed; versions 1 to 4
// with the five remark lines.
std::vector<PxVeld> OudeDuivenVelden(bool vijfRegels) {
    // The order of these twelve columns matters to the tests, because rows are filled by position:
    // index 10 is "Afbeelding", which the photo tests set directly, and the remark columns start
    // at index 12.
    std::vector<PxVeld> v = {{"DuifJaar", pxfShort, 2},   {"DuifOrgan", pxfAlpha, 5},  {"DuifRing", pxfAlpha, 7},
                             {"Duifnaam", pxfAlpha, 20},  {"VaderJaar", pxfShort, 2},  {"VaderOrgan", pxfAlpha, 5},
                             {"VaderRing", pxfAlpha, 7},  {"MoederJaar", pxfShort, 2}, {"MoederOrgan", pxfAlpha, 5},
                             {"MoederRing", pxfAlpha, 7}, {"Afbeelding", pxfAlpha, 30}, {"Ras", pxfAlpha, 20}};
    // Five remark lines make 17 columns and the single memo makes 13, so callers that fill in
    // remarks first bring a row to that length.
    if (vijfRegels)
        for (int k = 1; k <= 5; ++k) v.push_back({QString("Opmerking%1").arg(k), pxfAlpha, 20});
    else
        v.push_back({"Opmerkingen", pxfMemoBLOb, 30});
    return v;
}

// One older bird: year (null: none), organisation, ring, name; the rest blank.
std::vector<QVariant> OudeDuif(const QVariant& jaar, const QString& organ, const QString& ring, const QString& naam = {}) {
    // An empty organisation or name becomes a null QVariant, which the writer stores as a blank
    // field. The ring is passed on as given, so leading blanks in it reach the fixture.
    std::vector<QVariant> r = {jaar, organ.isEmpty() ? QVariant() : QVariant(organ), ring, naam.isEmpty() ? QVariant() : QVariant(naam)};
    // Pads with null values up to the last column before the remarks. A row may stay shorter than
    // the field list, since SchrijfParadox writes missing trailing cells as blank.
    r.resize(12);
    return r;
}

// The first five columns are the ones Zoek uses as the key of a stored result: the bird's year,
// organisation and ring, then the flight's date and code. "Prijs(1)" tells results apart when a
// repair brings two of them to one key.
const std::vector<PxVeld> kPrestVelden = {{"DuifJaar", pxfShort, 2}, {"DuifOrgan", pxfAlpha, 5}, {"DuifRing", pxfAlpha, 7},
                                          {"Vluchtdatum", pxfDate, 4}, {"Vluchtcode", pxfAlpha, 3}, {"Prijs(1)", pxfShort, 2}};
const std::vector<PxVeld> kKoppelVelden = {{"Jaar", pxfShort, 2}, {"Baknr", pxfAlpha, 4}, {"Koppelnr", pxfShort, 2}};
const std::vector<PxVeld> kKweekVelden = {{"Jaar", pxfShort, 2}, {"Baknr", pxfAlpha, 4}, {"Koppelnr", pxfShort, 2},
                                          {"Rondenr", pxfShort, 2}, {"Jong1Ring", pxfAlpha, 7}};

// Runs an import from the folder oud into the folder start. A test first puts a marker and the
// older tables in oud, then calls Importeer, and then reads the stored tables or the log. SetUp of
// the base has already created the tables in start.
struct WinImport : LegacyFixture {
    QString Oud(const QString& naam) const { return QDir(oud.path()).filePath(naam); }
    // An empty file is enough, as the tests need only its presence for the folder check. The file
    // is closed when f goes out of scope. The function returns void because ASSERT_TRUE needs
    // that; a failure leaves this helper but not the calling test.
    void Marker(const QString& naam) const { QFile f(Oud(naam)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // The date is fixed so that the log's name is known beforehand; Log builds the name from the
    // same date, and the two must stay equal. Photos are off unless asked for, and data folder and
    // start folder are one and the same here.
    WinVerslag Importeer(int versie, Edition editie = Edition::NL, bool fotos = false) {
        WinImportInstellingen in;
        in.versie = versie;
        in.editie = editie;
        in.bronMap = oud.path();
        in.dataMap = start.Path();
        in.startMap = start.Path();
        in.fotos = fotos;
        in.vandaag = QDate(2026, 12, 14);
        return ImporteerWindows(in);
    }
    QStringList Log() const {
        QFile f(start.File(WinLogNaam(QDate(2026, 12, 14))));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList regels = QString::fromLatin1(f.readAll()).split("\r\n");
        // Splitting leaves an empty last element after the closing CR LF, and also for an empty
        // log. Dropping it makes "a\r\nb\r\n" two lines and an empty log an empty list.
        if (!regels.isEmpty() && regels.back().isEmpty()) regels.removeLast();
        return regels;
    }
    // Puts a row in the present data before an import, to see what the import does with it. Names
    // and values are matched by position, so waarden needs a value for each entry of velden.
    void Voeg(const QString& bestand, const QStringList& velden, const QVariantList& waarden) const {
        db::Dataset ds;
        ds.SetDatabaseName(start.Path());
        ds.SetTableName(bestand);
        ds.Open();
        ds.Append();
        for (int i = 0; i < velden.size(); ++i) ds.FieldByName(velden[i]).SetValue(waarden[i]);
        ds.Post();
    }
};

}  // namespace

TEST(WinMap, AFolderPassesByOneMarkerOfItsVersion) {
    // The marker depends on version and edition together: "Kweek.db" passes for the German version
    // 2 but not for the Dutch one, and version 3 is known by "ENG.350" and not by "ENG.3". An
    // English version 5 folder also passes with the Dutch marker "NLD.5".
    struct Geval {
        int versie;
        Edition editie;
        const char* marker;
        bool geldig;
    } gevallen[] = {
        {6, Edition::NL, "HNG.6", true},  {3, Edition::NL, "ENG.3", false}, {3, Edition::NL, "ENG.350", true},
        {2, Edition::DE, "Kweek.db", true}, {2, Edition::DE, "NLD.2", false}, {2, Edition::NL, "Kweek.db", false},
        {5, Edition::EN, "NLD.5", true},  {1, Edition::FR, "convnot.db", true}, {8, Edition::NL, "NLD.7", false},
        {7, Edition::PL, "POL.7", true},  {6, Edition::SK, "sk.6", true},
    };
    for (const Geval& g : gevallen) {
        // A new folder for each case, so that a marker of an earlier case cannot make a later one
        // pass.
        QTemporaryDir map;
        // The temporary QFile closes at the end of the statement and leaves an empty file behind.
        QFile(QDir(map.path()).filePath(g.marker)).open(QIODevice::WriteOnly);
        EXPECT_EQ(WinMapGeldig(g.versie, g.editie, map.path()), g.geldig) << g.versie << " " << g.marker;
    }
    EXPECT_EQ(WinOngeldigeMap(3), "Dit is geen geldige Pluvak 3 map");
    EXPECT_EQ(WinStandaardMapVoor(4, Edition::NL)->marker, "c:\\pluvak4\\NLD.4");
    EXPECT_EQ(WinStandaardMapVoor(2, Edition::DE)->map, "c:\\pluvak");
    // Not every combination of version and edition has a default folder; a caller must test the
    // result before using it.
    EXPECT_FALSE(WinStandaardMapVoor(2, Edition::EN));
}

// Follows one version 4 import through its main paths: copying by field name, a record that does
// not fit, tables that are absent, data already present, and the repairs of the cage numbers.
TEST_F(WinImport, Version4CopiesByFieldNameCountsProblemsAndTakesTheRemarkLines) {
    Marker("NLD.4");
    std::vector<QVariant> metOpm = OudeDuif(1998, "NL", "1234567", "Blauwe");
    // The twelve base columns plus five remark lines make the 17 that OudeDuivenVelden(true)
    // describes. Only the first two lines hold text, so the joined remark must lose the separators
    // of the three blank ones.
    metOpm.insert(metOpm.end(), {"regel a", "regel b", QVariant(), QVariant(), QVariant()});
    std::vector<QVariant> zonderOpm = OudeDuif(1999, "NL", "7654321");
    zonderOpm.resize(17);
    SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(true), {metOpm, zonderOpm});
    // A flight whose count of competing birds lies beyond its field's range: one problem record.
    SchrijfParadox(Oud("Vluchten.db"), {{"Vluchtdatum", pxfDate, 4}, {"Vluchtcode", pxfAlpha, 3}, {"Losplaats", pxfAlpha, 20},
                                        {"Afstand", pxfNumber, 8}, {"AantalDuiven(1)", pxfLong, 4}},
                   {{QDate(2003, 5, 10), "V01", QString::fromUtf8("Quiévrain"), 123.456, 250},
                    {QDate(2003, 5, 17), "V02", "Orleans", 0.0, 123456}});
    SchrijfParadox(Oud("Prestats.db"), kPrestVelden, {{1998, "NL", "1234567", QDate(2003, 5, 10), "V01", 3}});
    // Pair 1 of 2003 sits in cage "7". The round below has no cage number but the same year and
    // pair number, which is what links it to this pair.
    SchrijfParadox(Oud("Koppels.db"), kKoppelVelden, {{2003, "7", 1}});
    SchrijfParadox(Oud("Kweek.db"), kKweekVelden, {{2003, QVariant(), 1, 1, "0000111"}});
    SchrijfParadox(Oud("DfKleur.db"), {{"DuifKleur", pxfAlpha, 20}}, {{"Blauw"}});
    // Present data: a bird and a round that the older tables do not hold.
    Voeg("Duiven.db", {"DuifJaar", "DuifRing"}, {2020, "5555555"});
    // Year 2020 and pair 9 occur nowhere in the older tables, so this row can only be there
    // afterwards if the import keeps the present rounds.
    Voeg("Kweek.db", {"Jaar", "Baknr", "Koppelnr", "Rondenr"}, {2020, "01", 9, 1});

    QStringList fouten, gemist;
    WinVoortgang v;
    // The callbacks append to local lists by reference, so the lists are declared first and live
    // until the import has returned.
    v.conversieFout = [&](const QString& o) { fouten << "Er waren fouten bij conversie " + o; };
    v.nietGevonden = [&](const QString& p) { gemist << p; };
    // The settings are filled in here instead of through Importeer because this test also passes
    // the progress callbacks. The edition stays at its default.
    WinImportInstellingen in;
    in.versie = 4;
    in.bronMap = oud.path();
    in.dataMap = in.startMap = start.Path();
    in.fotos = false;
    in.vandaag = QDate(2026, 12, 14);
    const WinVerslag r = ImporteerWindows(in, v);
    // The stop text is read only when the assertion fails, since gtest does not evaluate the
    // streamed part on success. That matters because a successful run has no text to dereference.
    ASSERT_TRUE(r.Gelukt()) << r.stop->toStdString();

    // The problem is reported once, under the name of the table's contents and not its file name;
    // the import goes on with the tables after it.
    EXPECT_EQ(fouten, QStringList{"Er waren fouten bij conversie Vluchtenbestand"});
    EXPECT_EQ(r.probleemRecords, 1);
    EXPECT_EQ(gemist.size(), 4);  // owner, countries, codes, addresses; release points are not copied in the Dutch edition
    EXPECT_TRUE(gemist.contains(QDir::toNativeSeparators(Oud("Landen.db"))));
    EXPECT_EQ(Inhoud("DfKleur.db"), QStringList{"DuifKleur=Blauw"});  // copied after the missing "Landen.db"

    const auto d = Duif(1998, "NL", "1234567");
    EXPECT_EQ(d.S("Duifnaam"), "Blauwe");
    EXPECT_EQ(d.S("Opmerkingen"), "regel a\rregel b");  // the five lines joined, the blank end trimmed
    EXPECT_TRUE(Duif(1999, "NL", "7654321").Leeg("Opmerkingen"));
    EXPECT_TRUE(Duif(2020, "", "5555555").gevonden);  // present birds stay
    // Two birds from the older table and the one that was already present.
    EXPECT_EQ(Aantal("Duiven.db"), 3);

    const auto f = Zoek("VLUCHTEN.db", {QDate(2003, 5, 10), "V01"});
    EXPECT_EQ(f.S("Losplaats"), QString::fromUtf8("Quiévrain"));
    EXPECT_DOUBLE_EQ(f.F("Afstand"), 123.456);
    EXPECT_EQ(f.I("AantalDuiven(1)"), 250);
    // The flight "V02" with 123456 birds is left out as a whole; it is not stored with a blank or
    // shortened count.
    EXPECT_EQ(Aantal("VLUCHTEN.db"), 1);
    EXPECT_EQ(Zoek("PRESTATS.DB", {1998, "NL", "1234567", QDate(2003, 5, 10), "V01"}).I("Prijs(1)"), 3);

    // Cage numbers: "7" becomes "07"; the round without cage number gets its pair's.
    EXPECT_TRUE(Zoek("Koppels.DB", {2003, "07", 1}).gevonden);
    EXPECT_EQ(Zoek("Kweek.db", {2003, "07", 1, 1}).S("Jong1Ring"), "0000111");
    EXPECT_EQ(Aantal("Kweek.db"), 1);  // the present round is gone: the older table replaces them

}

TEST_F(WinImport, Version6TakesRtfThroughTheRtfReaderAndCopiesTheDiary) {
    Marker("NLD.6");
    std::vector<QVariant> duif = OudeDuif(2005, "", "0000001");
    // The row has twelve cells after OudeDuif, so this lands at index 12, the memo column of the
    // newer field list.
    duif.push_back("{\\rtf1\\ansi Goede {\\b kweker}\\par}");
    SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(false), {duif});
    SchrijfParadox(Oud("Diary.db"), {{"DagboekDatum", pxfDate, 4}, {"DagVolgnummer", pxfShort, 2}, {"Handeling", pxfAlpha, 50},
                                      {"Omschrijving", pxfMemoBLOb, 20}},
                   {{QDate(2006, 1, 2), 1, "Inenten", "{\\rtf1\\ansi Alle {\\b jongen}\\par}"}});
    SchrijfParadox(Oud("DiaryCt.db"), {{"CategorieSleutel", pxfAlpha, 15}, {"CategorieWeergave", pxfAlpha, 15}}, {{"ZIEK", "Ziek"}});
    SchrijfParadox(Oud("Rassen.db"), {{"Ras", pxfAlpha, 20}}, {{"Janssen"}});
    const WinVerslag r = Importeer(6);
    ASSERT_TRUE(r.Gelukt()) << r.stop->toStdString();
    // A bird's remark ends up as plain text: the bold group and the closing paragraph mark of the
    // RTF leave nothing behind. The diary text below comes from the same kind of RTF but keeps its
    // markup.
    EXPECT_EQ(Duif(2005, "", "0000001").S("Opmerkingen"), "Goede kweker");
    const QString html = Zoek("Diary.DB", {QDate(2006, 1, 2), 1}).S("Omschrijving");
    EXPECT_TRUE(html.contains("jongen")) << html.toStdString();
    EXPECT_TRUE(html.contains("<")) << html.toStdString();  // rich text, as the diary stores it
    EXPECT_EQ(Inhoud("DiaryCt.DB"), QStringList{"CategorieSleutel=ZIEK|CategorieWeergave=Ziek"});
    EXPECT_EQ(Inhoud("Rassen.db"), QStringList{"Ras=Janssen"});
}

// A field without a counterpart is no problem record: it stops the whole import. The three tables
// show where it stops, with the owner stored, the birds not, and the flights not yet begun.
TEST_F(WinImport, AnOlderFieldTheTableLacksEndsTheRunNamingIt) {
    Marker("NLD.8");
    SchrijfParadox(Oud("Eigenaar.db"), {{"Key", pxfAlpha, 2}, {"Adres", pxfAlpha, 20}}, {{"E1", "Dorpsstraat 1"}});
    SchrijfParadox(Oud("Duiven.db"), {{"DuifJaar", pxfShort, 2}, {"DuifRing", pxfAlpha, 7}, {"Hoknummer", pxfAlpha, 4}},
                   {{2005, "0000001", "H1"}});
    SchrijfParadox(Oud("Vluchten.db"), {{"Vluchtdatum", pxfDate, 4}, {"Vluchtcode", pxfAlpha, 3}}, {{QDate(2003, 5, 10), "V01"}});
    const WinVerslag r = Importeer(8);
    // This must be an ASSERT, because the next line dereferences the stop text, which is there
    // only when the run has failed.
    ASSERT_FALSE(r.Gelukt());
    EXPECT_EQ(*r.stop, "Veld 'Hoknummer' van Duiven.db ontbreekt in Duiven.db");
    EXPECT_EQ(Eigenaar().S("Adres"), "Dorpsstraat 1");  // copied before
    EXPECT_EQ(Aantal("Duiven.db"), 0);
    EXPECT_EQ(Aantal("VLUCHTEN.db"), 0);  // not reached
}

TEST_F(WinImport, BirdRepairsAsATableOfCases) {
    // In the first case the result without a year moves to 1900 and takes the place of the twin's
    // result for the same flight: prize 4 stays and 9 goes. The twin's result for "V02" has no
    // rival, so prize 2 stays too. In the second case the bird named "zonder" survives, with prize
    // 5 brought over from its twin " NL".
    struct Geval {
        const char* naam;
        Rijen duiven;       // older birds
        Rijen prestaties;   // older results
        // True puts the marker file in the start folder, which turns off the stripping of leading
        // blanks. The last case shows it: " 444444" stays as it is, while the bird without a year
        // still becomes 1900.
        bool voorloopBlijft;
        QStringList verwacht;       // the birds afterwards: "year|organ|ring|name"
        QStringList verwachtPrest;  // the results afterwards: "year|organ|ring|prize"
        // The complete log in its order. An adjusted bird is logged under its old ring, blank
        // included, while a change of year is logged with the new year 00.
        QStringList log;
    } gevallen[] = {
        {"an empty year becomes 1900, its results follow, its twin of 1900 gives way",
         {OudeDuif(QVariant(), "NL", "1111111", "zonder jaar"), OudeDuif(1900, "NL", "1111111", "van 1900")},
         {{QVariant(), "NL", "1111111", QDate(2003, 5, 10), "V01", 4}, {1900, "NL", "1111111", QDate(2003, 5, 10), "V01", 9},
          {1900, "NL", "1111111", QDate(2003, 5, 17), "V02", 2}},
         false,
         {"1900|NL|1111111|zonder jaar"},
         {"1900|NL|1111111|4", "1900|NL|1111111|2"},
         {"Verwijderd:           NL-00-1111111", "Aangepast jaar:       NL-00-1111111"}},
        {"a blank-prefixed twin gives way to the bird without blanks, its results go along",
         {OudeDuif(2001, " NL", "2222222", "met spatie"), OudeDuif(2001, "NL", "2222222", "zonder")},
         {{2001, " NL", "2222222", QDate(2003, 5, 10), "V01", 5}},
         false,
         {"2001|NL|2222222|zonder"},
         {"2001|NL|2222222|5"},
         {"Verwijderd:  NL-01-2222222"}},
        {"without its twin the bird is stripped",
         {OudeDuif(2001, "NL", " 333333", "alleen")},
         {{2001, "NL", " 333333", QDate(2003, 5, 10), "V01", 6}},
         false,
         {"2001|NL|333333|alleen"},
         {"2001|NL|333333|6"},
         {"Aangepast duif:      NL-01- 333333"}},
        {"the marker file keeps the blanks; the year rule still holds",
         {OudeDuif(2001, "NL", " 444444", "blijft"), OudeDuif(QVariant(), "", "4444444", "geen jaar")},
         {},
         true,
         {"1900||4444444|geen jaar", "2001|NL| 444444|blijft"},
         {},
         {"Aangepast jaar:       00-4444444"}},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // The cases share one start folder, so the tables are made anew. The expected lists hold
        // only the rows of their own case and would not match if earlier rows remained.
        LegacyFixture::SetUp();
        // Clears the older tables of the case before. The last case writes no "Prestats.db", and a
        // file left from an earlier case would then be imported with it.
        QDir(oud.path()).removeRecursively();
        QDir().mkpath(oud.path());
        Marker("NLD.8");
        // The start folder outlives a case, so the marker is removed where it is not wanted. Its
        // content is empty; only its presence counts.
        if (g.voorloopBlijft) start.Write("_VoorloopSpatiesNietVerwijderen.cfg", "");
        else QFile::remove(start.File("_VoorloopSpatiesNietVerwijderen.cfg"));
        SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(false), g.duiven);
        // Without results there is no file at all, and the import still has to succeed with that
        // table missing.
        if (!g.prestaties.empty()) SchrijfParadox(Oud("Prestats.db"), kPrestVelden, g.prestaties);
        const WinVerslag r = Importeer(8);
        ASSERT_TRUE(r.Gelukt()) << r.stop->toStdString();
        db::Dataset ds;
        ds.SetDatabaseName(start.Path());
        ds.SetTableName("Duiven.db");
        ds.Open();
        QStringList duiven;
        for (ds.First(); !ds.Eof(); ds.Next())
            duiven << QStringList{ds.FieldByName("DuifJaar").AsString(), ds.FieldByName("DuifOrgan").AsString(),
                                  ds.FieldByName("DuifRing").AsString(), ds.FieldByName("Duifnaam").AsString()}.join('|');
        // The comparison is also one of order: rows come in key order, so the bird of 1900 stands
        // before that of 2001.
        EXPECT_EQ(duiven, g.verwacht);
        db::Dataset p;
        p.SetDatabaseName(start.Path());
        p.SetTableName("PRESTATS.DB");
        p.Open();
        QStringList prest;
        for (p.First(); !p.Eof(); p.Next())
            prest << QStringList{p.FieldByName("DuifJaar").AsString(), p.FieldByName("DuifOrgan").AsString(),
                                 p.FieldByName("DuifRing").AsString(), p.FieldByName("Prijs(1)").AsString()}.join('|');
        EXPECT_EQ(prest, g.verwachtPrest);
        EXPECT_EQ(Log(), g.log);
    }
}

TEST_F(WinImport, CageNumbersAsATableOfCases) {
    // (year, cage, pair) of the older pairs, and the pairs afterwards.
    Marker("NLD.8");
    // A single digit gets a leading zero, so "5" becomes "05", but "0" and "12" stay. "6" of pair
    // 6 also stays, because "06" of the same pair is already there and the two would share one
    // key.
    SchrijfParadox(Oud("Koppels.db"), kKoppelVelden,
                   {{2003, QVariant(), 1}, {2003, "0000", 1},  // the empty one stays: "0000" is taken
                    {2003, QVariant(), 2},                      // becomes "0000"
                    {2003, "5", 3}, {2003, "0", 4}, {2003, "12", 5}, {2003, "6", 6}, {2003, "06", 6}});
    // The first round belongs to pair 2, whose empty cage number becomes "0000", and the round
    // follows it. The second has its own number and is padded like the pairs.
    SchrijfParadox(Oud("Kweek.db"), kKweekVelden, {{2003, QVariant(), 2, 1, "x"}, {2003, "5", 3, 2, "y"}});
    ASSERT_TRUE(Importeer(8).Gelukt());
    // Blank fields are left out of these texts, so the first entry without "Baknr" is the pair
    // that kept its empty cage number. The key sorts as text and not by value, which puts "12"
    // before "6".
    EXPECT_EQ(Inhoud("Koppels.DB"), (QStringList{"Jaar=2003|Koppelnr=1", "Jaar=2003|Baknr=0|Koppelnr=4", "Jaar=2003|Baknr=0000|Koppelnr=1",
                                                  "Jaar=2003|Baknr=0000|Koppelnr=2", "Jaar=2003|Baknr=05|Koppelnr=3",
                                                  "Jaar=2003|Baknr=06|Koppelnr=6", "Jaar=2003|Baknr=12|Koppelnr=5",
                                                  "Jaar=2003|Baknr=6|Koppelnr=6"}));
    EXPECT_EQ(Inhoud("Kweek.db"), (QStringList{"Jaar=2003|Baknr=0000|Koppelnr=2|Rondenr=1|Jong1Ring=x",
                                                "Jaar=2003|Baknr=05|Koppelnr=3|Rondenr=2|Jong1Ring=y"}));
    EXPECT_TRUE(Log().isEmpty());  // the log is written, empty
}

// Importing the same older folder again changes nothing: the pairs and
// rounds whose cage numbers were repaired are found under their new numbers,
// the repaired birds and their results end as after the first import.
TEST_F(WinImport, ASecondImportOfTheSameFolderChangesNothing) {
    const QStringList tabellen = {"Duiven.db", "PRESTATS.DB", "Koppels.DB", "Kweek.db", "DfKleur.db"};
    // One version with the five remark lines and one with the memo, as the two bring the birds in
    // through different columns.
    for (const int versie : {4, 8}) {
        SCOPED_TRACE(versie);
        LegacyFixture::SetUp();
        // Both folders start afresh for each version, but not between the two imports of one
        // version, since the second must meet what the first left.
        QDir(oud.path()).removeRecursively();
        QDir().mkpath(oud.path());
        Marker(QString("NLD.%1").arg(versie));
        Rijen duiven = {OudeDuif(QVariant(), "NL", "1111111", "zonder jaar"), OudeDuif(1900, "NL", "1111111", "van 1900"),
                        OudeDuif(2001, " NL", "2222222", "met spatie"), OudeDuif(2001, "NL", "2222222", "zonder"),
                        OudeDuif(2001, "NL", " 333333", "alleen")};
        // The row length has to follow the field list chosen below: 17 columns with remark lines,
        // 13 with the memo.
        for (auto& d : duiven) d.resize(versie <= 4 ? 17 : 13);
        SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(versie <= 4), duiven);
        SchrijfParadox(Oud("Prestats.db"), kPrestVelden,
                       {{QVariant(), "NL", "1111111", QDate(2003, 5, 10), "V01", 4}, {1900, "NL", "1111111", QDate(2003, 5, 10), "V01", 9},
                        {2001, " NL", "2222222", QDate(2003, 5, 10), "V01", 5}, {2001, "NL", " 333333", QDate(2003, 5, 17), "V02", 6}});
        // The added father's ring differs for each pair, so a pair that ends under another pair's
        // cage number shows up in the comparison, even when the keys look right.
        std::vector<PxVeld> koppelVelden = kKoppelVelden;
        koppelVelden.push_back({"VaderRing", pxfAlpha, 7});
        SchrijfParadox(Oud("Koppels.db"), koppelVelden,
                       {{2003, QVariant(), 1, "1000001"}, {2003, "0000", 1, "1000002"}, {2003, QVariant(), 2, "1000003"},
                        {2003, "5", 3, "1000004"}, {2003, "6", 6, "1000005"}, {2003, "06", 6, "1000006"}, {2003, "12", 5, "1000007"}});
        // For version 4 the first round has no cage number and must get it through pair 3; for
        // version 8 it brings its own "5". Both ways lead to "05", which the check after the first
        // import looks for.
        SchrijfParadox(Oud("Kweek.db"), kKweekVelden,
                       {{2003, versie <= 4 ? QVariant() : QVariant("5"), 3, 1, "y"}, {2003, QVariant(), 2, 1, "x"}});
        SchrijfParadox(Oud("DfKleur.db"), {{"DuifKleur", pxfAlpha, 20}}, {{"Blauw"}});

        ASSERT_TRUE(Importeer(versie).Gelukt());
        std::map<QString, QStringList> eerste;
        for (const QString& t : tabellen) eerste[t] = Inhoud(t);
        // The repairs did their work, so the second import meets them.
        EXPECT_TRUE(Zoek("Koppels.DB", {2003, "05", 3}).gevonden);
        // Without these checks the comparison could pass on tables where no repair had taken
        // place. Pair 2 had an empty number, pair 3 had "5", and the bird had no year.
        EXPECT_TRUE(Zoek("Koppels.DB", {2003, "0000", 2}).gevonden);
        EXPECT_TRUE(Zoek("Kweek.db", {2003, "05", 3, 1}).gevonden);
        EXPECT_TRUE(Duif(1900, "NL", "1111111").gevonden);

        ASSERT_TRUE(Importeer(versie).Gelukt());
        // Compares whole rows and not just their number, so a value changed under the same key is
        // noticed too.
        for (const QString& t : tabellen) EXPECT_EQ(Inhoud(t), eerste[t]) << t.toStdString();
    }
}

TEST_F(WinImport, TheSettingsFileAndThePhotosComeAcross) {
    Marker("NLD.5");
    std::vector<QVariant> a = OudeDuif(2001, "NL", "1000001");
    // Index 10 is the "Afbeelding" column of OudeDuivenVelden.
    a[10] = "duif1.jpg";
    std::vector<QVariant> b = OudeDuif(2001, "NL", "1000002");
    b[10] = "weg.jpg";  // not in the older folder
    std::vector<QVariant> c = OudeDuif(2001, "NL", "1000003");
    c[10] = "..\\elders.jpg";  // not a plain file name
    SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(false), {a, b, c});
    QFile(Oud("duif1.jpg")).open(QIODevice::WriteOnly) && true;
    {
        // The inner block closes the file, so its bytes are written out before the import reads
        // it.
        QFile f(Oud("duif1.jpg"));
        f.open(QIODevice::WriteOnly);
        f.write("JPEG");
    }
    {
        QFile f(Oud("PresDisk.cfg"));
        f.open(QIODevice::WriteOnly);
        f.write("Niveau1=2\r\n");
    }
    start.Write("PresDisk.cfg", "oud");
    // The settings file there is replaced in one step: it is still there,
    // whole, when the copy is put on the disk beside it.
    QList<QByteArray> bijSync;
    // The observer gets the path of a file being synced. Only a temporary copy meant for
    // "PresDisk.cfg" counts; at that moment the content under the real name is recorded.
    fs::ObserveSyncs([&](const QString& pad) {
        if (KopieNaam().Recognises(QFileInfo(pad).fileName(), "PresDisk.cfg"))
            bijSync << testsupport::ReadFile(start.File("PresDisk.cfg"));
    });
    const WinVerslag r = Importeer(5, Edition::NL, true);
    // The observer holds references to locals of this test, so it is taken away before they
    // disappear, and before the assertion below that may leave the test early.
    fs::ObserveSyncs({});
    ASSERT_TRUE(r.Gelukt()) << r.stop->toStdString();
    // One sync, with the old content still in place: the new settings take over the name only
    // after their copy has been synced.
    EXPECT_EQ(bijSync, QList<QByteArray>{"oud"});
    QFile cfg(start.File("PresDisk.cfg"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_EQ(cfg.readAll(), "Niveau1=2\r\n");
    QFile foto(start.File("duif1.jpg"));
    ASSERT_TRUE(foto.open(QIODevice::ReadOnly));
    EXPECT_EQ(foto.readAll(), "JPEG");
    // Neither the absent photo nor the refused name stops the import; both are only logged. The
    // name with a folder part is refused for its form, with a message of its own.
    const QStringList log = Log();
    EXPECT_TRUE(log.contains("Foto niet gevonden: " + QDir::toNativeSeparators(Oud("weg.jpg")))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("Foto niet gekopieerd (geen bestandsnaam): ..\\elders.jpg")) << log.join('\n').toStdString();
}

// An import killed while it copies a photo leaves only a file under a name
// of its own kind, which the start-up clean-up removes; the photo's place
// is untouched. The older folder's photo is a pipe here, so that the kill
// falls inside the copy: the child waits there for the rest of the photo.
TEST_F(WinImport, APhotoCopyCutOffLeavesANameTheStartUpRemoves) {
    Marker("NLD.5");
    std::vector<QVariant> a = OudeDuif(2001, "NL", "1000001");
    a[10] = "duif1.jpg";
    SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(false), {a});
    ASSERT_EQ(::mkfifo(QFile::encodeName(Oud("duif1.jpg")).constData(), 0600), 0);
    // The files present beforehand, so that nieuw can show just what the import adds. Hidden files
    // are included, or a copy under a name starting with a dot would go unseen.
    const QStringList voor = QDir(start.Path()).entryList(QDir::Files | QDir::Hidden);
    // The import runs in a process of its own, because SIGKILL ends it without any destructor or
    // clean-up code running, as a real cut-off would.
    const pid_t kind = fork();
    if (kind == 0) {
        Importeer(5, Edition::NL, true);
        // _exit skips the destructors and exit handlers, so a child that does finish does not
        // remove the temporary folders the parent still uses.
        _exit(0);
    }
    QFile pijp(Oud("duif1.jpg"));
    // Opening a pipe for writing waits until the other side opens it for reading, so after this
    // line the child has reached the photo. Unbuffered, so that the bytes go out at once.
    ASSERT_TRUE(pijp.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The pipe stays open after these 21 bytes. The child therefore sees no end of file and keeps
    // waiting in the middle of the copy.
    ASSERT_EQ(pijp.write("JPEG, de eerste helft"), 21);
    const auto nieuw = [&] {
        QStringList namen = QDir(start.Path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& n : voor) namen.removeAll(n);
        return namen;
    };
    // Until the copy is under way.
    const auto onderweg = [&] {
        const QStringList namen = nieuw();
        return std::any_of(namen.begin(), namen.end(), [](const QString& n) { return KopieNaam().Recognises(n); });
    };
    // Gives the child up to 20 seconds to make its copy file. If none appears the loop ends all
    // the same, and the count of new files below fails instead of the test hanging.
    QElapsedTimer klok;
    klok.start();
    while (!onderweg() && klok.elapsed() < 20000) QThread::msleep(5);
    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    // Listed only after waitpid, when the child is gone and can no longer add or rename anything.
    const QStringList over = nieuw();
    ASSERT_EQ(over.size(), 1) << over.join(' ').toStdString();
    // With the second argument the name must also belong to "duif1.jpg", so this single new file
    // is not the photo under its final name.
    EXPECT_TRUE(KopieNaam().Recognises(over.front(), "duif1.jpg")) << over.front().toStdString();
    // The clean-up reports how many files it removed; the empty list after it shows that nothing
    // else was left.
    EXPECT_EQ(fs::RemoveLeftovers(start.Path(), KopieNaam()), 1);
    EXPECT_TRUE(nieuw().isEmpty());
}

TEST_F(WinImport, Version1PhotosAreFoundByRingAndStoredByTheirBareName) {
    Marker("convnot.db");
    // Two birds with the same ring but different years, so they are separate records. Their
    // picture column is blank, which leaves the ring as the only link to the photo.
    SchrijfParadox(Oud("Duiven.db"), OudeDuivenVelden(true),
                   {[] { auto d = OudeDuif(2001, "", "1000001"); d.resize(17); return d; }(),
                    [] { auto d = OudeDuif(2002, "", "1000001"); d.resize(17); return d; }()});
    {
        QFile f(Oud("1000001.bmp"));
        f.open(QIODevice::WriteOnly);
        f.write("BM");
    }
    ASSERT_TRUE(Importeer(1, Edition::NL, true).Gelukt());
    // The field holds the file name without a folder, and the photo itself lies in the start
    // folder under that name, once for both birds.
    EXPECT_EQ(Duif(2001, "", "1000001").S("Afbeelding"), "1000001.bmp");  // both birds of the ring
    EXPECT_EQ(Duif(2002, "", "1000001").S("Afbeelding"), "1000001.bmp");
    EXPECT_TRUE(QFile::exists(start.File("1000001.bmp")));
}
