#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "pedigree/Uitwisseling.h"
#include "pedigree/tests/StamboomFixture.h"
#include "platform/db/Errors.h"

using namespace pedigree;

namespace {

constexpr text::CodePage kCp = text::CodePage::Cp1252;

QByteArray Bestand(const QString& pad) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Data(const QString& naam) {
    return qEnvironmentVariable("VUDA_SOURCE_DIR") + QStringLiteral("/pedigree/tests/data/") + naam;
}

// ---- Records -----------------------------------------------------------------------------------

// Each field at its place in the layout (positions counted from 1), blank-filled.
TEST(UitwisselRecord, FieldsStandAtTheirPlaces) {
    UitwisselDuif d;
    d.organ = "NL";
    d.jaar = "2021";
    d.ring = "1234567";
    d.ringKort = "567";
    d.naam = "Rapido \u00e9";
    d.codes = "A B";
    d.fokker = "J. de Vries";
    d.land = "NL";
    d.kleur = "Blauw";
    d.vaderOrgan = "B";
    d.vaderJaar = "2019";
    d.vaderRing = "7654321";
    d.moederRing = "1";
    d.geslacht = "M";
    d.opmerkingen = {"eerste", "", "derde"};
    d.ras = "Janssen";
    const QByteArray r = MaakRecord(d, kCp);
    ASSERT_EQ(r.size(), 547);
    struct Plaats {
        int positie, lengte;
        QByteArray inhoud;
    } plaatsen[] = {{1, 5, "NL"},       {6, 4, "2021"},        {10, 7, "1234567"}, {17, 3, "567"},
                    {20, 20, "Rapido \xe9"}, {40, 10, "A B"},   {50, 20, "J. de Vries"}, {70, 5, "NL"},
                    {75, 20, "Blauw"},  {95, 5, "B"},          {100, 4, "2019"},   {104, 7, "7654321"},
                    {111, 5, ""},       {116, 4, ""},          {120, 7, "1"},      {127, 1, "M"},
                    {128, 20, "eerste"}, {148, 20, ""},        {168, 20, "derde"}, {188, 340, ""},
                    {528, 20, "Janssen"}};
    for (const Plaats& p : plaatsen)
        EXPECT_EQ(r.mid(p.positie - 1, p.lengte), p.inhoud.leftJustified(p.lengte, ' ')) << p.positie;
    // Read back: the same fields, twenty remark lines.
    UitwisselDuif terug = LeesRecord(r, kCp);
    d.opmerkingen << QStringList(17, QString());
    EXPECT_EQ(terug, d);
}

// Untrusted records: a short one reads as blank-filled, control characters
// become blanks, a longer value is cut at its width.
TEST(UitwisselRecord, ShortDamagedAndOverlongValues) {
    QByteArray kort = "NL   2020123";
    UitwisselDuif d = LeesRecord(kort, kCp);
    EXPECT_EQ(d.ring, "123");
    EXPECT_TRUE(d.naam.isEmpty());
    EXPECT_EQ(d.opmerkingen.size(), 20);
    QByteArray vuil(547, ' ');
    vuil.replace(19, 6, QByteArray("Na\0\r\nm", 6));
    EXPECT_EQ(LeesRecord(vuil, kCp).naam, "Na   m");
    UitwisselDuif lang;
    lang.naam = QString(30, 'x');
    lang.ring = "12345678";
    const QByteArray r = MaakRecord(lang, kCp);
    EXPECT_EQ(r.size(), 547);
    EXPECT_EQ(LeesRecord(r, kCp).naam, QString(20, 'x'));
    EXPECT_EQ(LeesRecord(r, kCp).ring, "1234567");
}

// Of the first 20 display lines of the remarks the blank ones are dropped;
// the best results follow; beyond 20 lines is lost.
TEST(UitwisselRecord, RemarkLines) {
    EXPECT_EQ(UitwisselOpmerkingen("Goede vlieger\r\n\r\n  \r\nwint vaak", ""),
              QStringList({"Goede vlieger", "wint vaak"}));
    // Word wrap at 20 characters; a word wider than the box is broken at its edge.
    EXPECT_EQ(UitwisselOpmerkingen("een twee drie vier vijf zes", ""), QStringList({"een twee drie vier", "vijf zes"}));
    EXPECT_EQ(UitwisselOpmerkingen(QString(25, 'w'), ""), QStringList({QString(20, 'w'), QString(5, 'w')}));
    EXPECT_EQ(UitwisselOpmerkingen("opm", "Afdeling    1/  100\rRayon      2/  300"),
              QStringList({"opm", "Afdeling    1/  100", "Rayon      2/  300"}));
    QStringList veel;
    for (int i = 0; i < 25; ++i) veel << QStringLiteral("r%1").arg(i);
    // Lines 21 to 25 of the remarks are never looked at: 20 remain, the best results are lost.
    EXPECT_EQ(UitwisselOpmerkingen(veel.join("\r\n"), "beste"), veel.mid(0, 20));
    veel = veel.mid(0, 19);
    EXPECT_EQ(UitwisselOpmerkingen(veel.join("\r\n"), "b1\rb2"), veel + QStringList({"b1"}));
}

// ---- Scramble and names --------------------------------------------------------------------

TEST(UitwisselW60, ScrambleNamesAndKeys) {
    QByteArray alles;
    for (int i = 0; i < 700; ++i) alles += char(i);
    const Sleutel s = MaakSleutel("12345678");
    EXPECT_NE(Versleutel(alles, s), alles);
    EXPECT_EQ(Ontsleutel(Versleutel(alles, s), s), alles);
    EXPECT_NE(Ontsleutel(Versleutel(alles, s), MaakSleutel("12345679")), alles);

    EXPECT_EQ(LidnummerInNaam("12-34 AB/\u00e9"), "1234AB");
    EXPECT_EQ(W60Naam("12-34"), "Stamboom1234.W60");
    EXPECT_EQ(W60Naam(""), "Stamboom.W60");
    EXPECT_EQ(SleutelTekst("12-34"), "1234    ");
    EXPECT_EQ(SleutelTekst("123456789"), "12345678");
    EXPECT_EQ(SleutelUitNaam("/ergens/Stamboom1234.W60"), "1234    ");
    EXPECT_EQ(SleutelUitNaam("/ergens/stamboom12345678.w60"), "12345678");
    EXPECT_TRUE(IsPlatUitwisselNaam("/x/stamboom.w20"));
    EXPECT_TRUE(IsPlatUitwisselNaam("STAMBOOM.W50"));
    EXPECT_FALSE(IsPlatUitwisselNaam("STAMBOOM.W60"));
}

// Every file the program writes it reads back, also for member numbers
// shorter than 8 characters or with other characters than letters and digits.
TEST(UitwisselW60, WrittenFilesReadBack) {
    testsupport::TempFolder map;
    for (const QString lid : {"12345678", "1234", "", "A-12.3"}) {
        RecordLijst lijst;
        UitwisselDuif d;
        d.organ = "NL";
        d.jaar = "2020";
        d.ring = "1";
        lijst.Voeg(MaakRecord(d, kCp));
        d.ring = "2";
        lijst.Voeg(MaakRecord(d, kCp));
        const QString pad = map.File(W60Naam(lid));
        ASSERT_TRUE(SchrijfW60(pad, SleutelTekst(lid), lijst));
        EXPECT_EQ(QFileInfo(pad).size(), 3 * 549);
        const UitwisselInhoud in = LeesUitwisselBestand(pad);
        ASSERT_TRUE(in.ok) << lid.toStdString() << " " << in.fout.toStdString();
        EXPECT_EQ(in.records, lijst.Records());
    }
    EXPECT_EQ(QDir(map.Path()).entryList(QDir::Files).size(), 4);   // no temporary files left
}

// The record list is ordered without regard to letter case and holds no
// record twice in that sense.
TEST(UitwisselW60, RecordListSortsAndIgnoresDuplicates) {
    RecordLijst l;
    EXPECT_TRUE(l.Voeg("b2"));
    EXPECT_TRUE(l.Voeg("A1"));
    EXPECT_TRUE(l.Voeg("a2"));
    EXPECT_FALSE(l.Voeg("B2"));
    EXPECT_EQ(l.Records(), std::vector<QByteArray>({"A1", "a2", "b2"}));
}

// Damaged, renamed, truncated, empty, oversized and wrongly named files are
// refused whole with a reason; a plain file reads every line.
TEST(UitwisselW60, RefusedFiles) {
    testsupport::TempFolder map;
    RecordLijst lijst;
    lijst.Voeg(QByteArray(547, 'x'));
    ASSERT_TRUE(SchrijfW60(map.File("Stamboom12345678.W60"), "12345678", lijst));
    const QByteArray goed = Bestand(map.File("Stamboom12345678.W60"));
    auto schrijf = [&](const QString& naam, const QByteArray& inhoud) {
        QFile f(map.File(naam));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhoud);
        return map.File(naam);
    };
    struct Geval {
        QString pad;
        QString fout;
    } gevallen[] = {
        {schrijf("Stamboom12345679.W60", goed), kGeenControleRecord},                       // renamed
        {schrijf("Stamboom00000000.W60", QByteArray()), kGeenControleRecord},               // empty
        {schrijf("Stamboom12345678.w60", goed.left(549 + 300)), "onvolledig"},              // truncated
        {schrijf("Stamboom.txt", goed), kFoutBijOpenen},                                    // another kind
        {QString(), kFoutBijOpenen},
        {map.File("Stamboom11111111.W60"), "Niet gevonden"},                                // missing
    };
    for (const Geval& g : gevallen) {
        const UitwisselInhoud in = LeesUitwisselBestand(g.pad);
        EXPECT_FALSE(in.ok) << g.pad.toStdString();
        EXPECT_TRUE(in.records.empty());
        EXPECT_TRUE(in.fout.contains(g.fout)) << g.pad.toStdString() << ": " << in.fout.toStdString();
    }
    EXPECT_EQ(LeesUitwisselBestand(map.File("Stamboom11111111.W60")).fout,
              "Bestand " + map.File("Stamboom11111111.W60") + " Niet gevonden");
    // A file of any size: one above the limit is refused before it is read.
    QFile groot(map.File("Stamboom99999999.W60"));
    ASSERT_TRUE(groot.open(QIODevice::WriteOnly));
    ASSERT_TRUE(groot.resize(kMaxUitwisselBestand + 1));
    groot.close();
    EXPECT_TRUE(LeesUitwisselBestand(groot.fileName()).fout.contains("te groot"));
    // A record that lacks only its line end at the end of the file is whole.
    EXPECT_TRUE(LeesW60Bytes(Versleutel(Ontsleutel(goed, MaakSleutel("12345678")).chopped(2), MaakSleutel("12345678")),
                             "12345678")
                    .ok);
}

// ---- Export and import on a loft ---------------------------------------------------------------

struct UitwisselLoft : StamboomFixture {
    void SetUp() override {
        StamboomFixture::SetUp();
        Open({&dm->tbZoekRing});
    }
    // Every stored bird with the fields an exchange record carries, in key order.
    QStringList Duiven(bool metCodes = false) {
        db::Dataset ds;
        ds.SetTableName("Duiven.db");
        ds.Open();
        QStringList uit;
        const char* velden[] = {"DuifJaar",   "DuifOrgan", "DuifRing",    "DuifRingKort", "Duifnaam",
                                "Fokker",     "Land",      "Kleur",       "VaderOrgan",   "VaderJaar",
                                "VaderRing",  "MoederOrgan", "MoederJaar", "MoederRing",   "Geslacht",
                                "Opmerkingen", "Ras"};
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList r;
            for (const char* v : velden) r << ds.FieldByName(v).AsString();
            if (metCodes)
                for (int i = 1; i <= 10; ++i) r << ds.FieldByName(QString("Duifcode%1").arg(i)).AsString();
            uit << r.join('|');
        }
        return uit;
    }
    void Familie() {
        Duif(2020, "1", "2018/2", "2018/3", "M");
        Duif(2018, "2", "2016/4", "2016/5", "M");
        Duif(2018, "3", "2016/6", "2016/7", "V");
        for (const char* r : {"4", "5", "6", "7"}) Duif(2016, r);
    }
    void Zet(int jaar, const QString& ring, const char* veld, const QString& waarde) {
        ASSERT_TRUE(dm->tbDuiven.FindKey({jaar, "NL", ring}));
        dm->tbDuiven.Edit();
        dm->tbDuiven.FieldByName(veld).SetAsString(waarde);
        dm->tbDuiven.Post();
    }
    void LeegTabel() {
        db::Dataset& d = dm->tbDuiven;
        for (d.First(); !d.IsEmpty(); d.First()) d.Delete();
    }
};

// A bird with parents and grandparents gives 7 records; an unknown ring
// none; a bird without known parents one. The same ancestor on both sides is
// written once.
TEST_F(UitwisselLoft, RecordsOfABirdAndItsAncestors) {
    Familie();
    RecordLijst l;
    EXPECT_EQ(VoegStamboomToe(dm->tbDuiven, "2020", "NL", "1", l, kCp), 7);
    EXPECT_EQ(l.Aantal(), 7);
    RecordLijst leeg;
    EXPECT_EQ(VoegStamboomToe(dm->tbDuiven, "2020", "NL", "999", leeg, kCp), 0);
    EXPECT_TRUE(leeg.Leeg());
    RecordLijst een;
    EXPECT_EQ(VoegStamboomToe(dm->tbDuiven, "2016", "NL", "4", een, kCp), 1);
    // Inbred: grandfather 4 on both sides.
    Duif(2021, "8", "2018/2", "2018/9");
    Duif(2018, "9", "2016/4", "");
    RecordLijst inteelt;
    EXPECT_EQ(VoegStamboomToe(dm->tbDuiven, "2021", "NL", "8", inteelt, kCp), 6);   // 8, 2, 9, 4, 5, 4
    EXPECT_EQ(inteelt.Aantal(), 5);   // 8, 2, 9, 4, 5
    const UitwisselDuif grootvader = LeesRecord(een.Records().front(), kCp);
    EXPECT_EQ(grootvader.ring, "4");
    EXPECT_TRUE(grootvader.vaderJaar.isEmpty());   // an unknown parent's year: four blanks
    EXPECT_EQ(een.Records().front().mid(99, 4), "    ");
}

// The remarks take the best results when asked; the codes of the bird go
// into the record.
TEST_F(UitwisselLoft, RemarksWithBestResultsAndCodes) {
    Duif(2020, "1");
    Zet(2020, "1", "Opmerkingen", "Snel");
    Zet(2020, "1", "Duifcode3", "K");
    RecordLijst l;
    VoegStamboomToe(dm->tbDuiven, "2020", "NL", "1", l, kCp, [](const QString& o, int j, const QString& r) {
        return QStringLiteral("%1 %2 %3\r2e regel").arg(o).arg(j).arg(r);
    });
    const UitwisselDuif d = LeesRecord(l.Records().front(), kCp);
    EXPECT_EQ(d.opmerkingen.mid(0, 4), QStringList({"Snel", "NL 2020 1", "2e regel", ""}));
    EXPECT_EQ(d.codes, "  K");
}

// Three birds with code A and their ancestors, then a fourth appended to the
// same file: every bird comes back once, in key order.
TEST_F(UitwisselLoft, ExportByCodeAndAppending) {
    Duif(2020, "1", "2018/2", "", "", "A");
    Duif(2018, "2", "", "", "", "A");
    Duif(2020, "3", "", "", "", "BA");
    Duif(2020, "4", "", "", "", "B");
    Duif(2020, "5", "", "", "", "C");
    RecordLijst l;
    EXPECT_EQ(VoegDuifcodeToe(dm->tbZoekRing, dm->tbDuiven, "A", l, kCp), 3);
    EXPECT_EQ(l.Aantal(), 3);
    const QString pad = start.File(W60Naam("12345678"));
    ASSERT_TRUE(SchrijfW60(pad, SleutelTekst("12345678"), l));
    // Appending: the file's records merged with the new ones.
    UitwisselInhoud bestaand = LeesUitwisselBestand(pad);
    ASSERT_TRUE(bestaand.ok);
    RecordLijst erbij;
    for (const QByteArray& r : bestaand.records) erbij.Voeg(r);
    EXPECT_EQ(VoegDuifcodeToe(dm->tbZoekRing, dm->tbDuiven, "B", erbij, kCp), 2);
    ASSERT_TRUE(SchrijfW60(pad, SleutelTekst("12345678"), erbij));
    const UitwisselInhoud alles = LeesUitwisselBestand(pad);
    QStringList ringen;
    for (const QByteArray& r : alles.records) ringen << LeesRecord(r, kCp).jaar + "/" + LeesRecord(r, kCp).ring;
    EXPECT_EQ(ringen, QStringList({"2018/2", "2020/1", "2020/3", "2020/4"}));
}

// The round trip: the seven birds of a pedigree written and read into an
// empty table come back field by field (the codes stay behind).
TEST_F(UitwisselLoft, RoundTripIntoAnEmptyTable) {
    Familie();
    Zet(2020, "1", "Opmerkingen", "Goede vlieger\r\nwint");
    Zet(2020, "1", "Fokker", "Jansen");
    Zet(2020, "1", "Ras", "Janssen");
    Zet(2016, "7", "Kleur", "Blauw");
    Zet(2016, "7", "Duifcode1", "A");
    const QStringList voor = Duiven();
    RecordLijst l;
    VoegStamboomToe(dm->tbDuiven, "2020", "NL", "1", l, kCp);
    const QString pad = start.File("Stamboom1234.W60");
    ASSERT_TRUE(SchrijfW60(pad, SleutelTekst("1234"), l));
    LeegTabel();
    const UitwisselInhoud in = LeesUitwisselBestand(pad);
    ASSERT_TRUE(in.ok);
    const ImportUitslag u = ImporteerRecords(dm->tbDuiven, in.records, kCp);
    EXPECT_EQ(u.toegevoegd, 7);
    QStringList terug = Duiven();
    ASSERT_EQ(terug.size(), 7);
    // The remarks come back as twenty CR-ended lines.
    QStringList verwacht = voor;
    for (QString& r : verwacht) {
        QStringList v = r.split('|');
        QStringList opm = v[15].isEmpty() ? QStringList() : v[15].split("\r\n");
        while (opm.size() < 20) opm << QString();
        v[15] = opm.join('\r') + '\r';
        r = v.join('|');
    }
    EXPECT_EQ(terug, verwacht);
    EXPECT_FALSE(Duiven(true).join("").contains("|A|"));   // no code came along
}

// The golden files, written from the record layout by an independent
// writer: the scrambled one and a plain one with a blank and a short line.
TEST_F(UitwisselLoft, GoldenFilesOfAnotherWriter) {
    const UitwisselInhoud w60 = LeesUitwisselBestand(Data("Stamboom12345678.W60"));
    ASSERT_TRUE(w60.ok) << w60.fout.toStdString();
    ASSERT_EQ(w60.records.size(), 4u);
    ImporteerRecords(dm->tbDuiven, w60.records, kCp);
    const QString opmerkingen = "Goede vlieger\r\r1e Prijs Quievrain\r" + QString(17, '\r');
    const QString leeg20(20, '\r');
    const QStringList geenCodes(10, QString());
    // Year, organisation, ring, short ring, name, breeder, country, colour,
    // the father's and the mother's organisation, year and ring, sex,
    // remarks, breed and the ten codes.
    auto regel = [&](QStringList velden) { return (velden << geenCodes).join('|'); };
    EXPECT_EQ(Duiven(true),
              QStringList({regel({"1900", "B", "0000098", "098", "Oude jaar", "", "", "", "B", "1900", "0000001", "",
                                  "", "", "", leeg20, ""}),
                           regel({"2018", "NL", "1111111", "111", "Moeder", "", "NL", "Rood", "", "", "", "", "", "",
                                  "V", leeg20, ""}),
                           regel({"2019", "NL", "7654321", "321", "Vader", "Eigen kweek", "NL", "Blauw", "", "", "", "",
                                  "", "", "M", leeg20, "Janssen"}),
                           regel({"2021", "NL", "1234567", "567", "Rapido \u00e9", "J. de Vries", "NL", "Blauw gekrast",
                                  "NL", "2019", "7654321", "NL", "2018", "1111111", "M", opmerkingen, "Janssen"})}));

    LeegTabel();
    const UitwisselInhoud w20 = LeesUitwisselBestand(Data("STAMBOOM.W20"));
    ASSERT_TRUE(w20.ok);
    ASSERT_EQ(w20.records.size(), 4u);   // the blank line is a record without a ring
    const ImportUitslag u = ImporteerRecords(dm->tbDuiven, w20.records, kCp);
    EXPECT_EQ(u.toegevoegd, 3);
    EXPECT_EQ(u.overgeslagen, 1);
    EXPECT_EQ(Duiven().size(), 3);
}

// An existing bird keeps what it has: only empty fields are filled, a
// father it has stays, remarks stay; a second import changes nothing.
TEST_F(UitwisselLoft, ExistingBirdsOnlyGetTheirEmptyFieldsFilled) {
    Duif(2021, "1234567", "2017/5", "", "V");
    Zet(2021, "1234567", "Opmerkingen", "Eigen opmerking");
    Zet(2021, "1234567", "Duifcode1", "Z");
    const UitwisselInhoud w60 = LeesUitwisselBestand(Data("Stamboom12345678.W60"));
    const ImportUitslag eerste = ImporteerRecords(dm->tbDuiven, w60.records, kCp);
    EXPECT_EQ(eerste.aangevuld, 1);
    EXPECT_EQ(eerste.toegevoegd, 3);
    ASSERT_TRUE(dm->tbDuiven.FindKey({2021, "NL", "1234567"}));
    auto veld = [&](const char* v) { return dm->tbDuiven.FieldByName(v).AsString(); };
    EXPECT_EQ(veld("Duifnaam"), "Naam 1234567");     // kept
    EXPECT_EQ(veld("Fokker"), "J. de Vries");        // was empty
    EXPECT_EQ(veld("VaderRing"), "5");               // kept
    EXPECT_EQ(veld("VaderJaar"), "2017");
    EXPECT_EQ(veld("MoederRing"), "1111111");        // was empty
    EXPECT_EQ(veld("MoederJaar"), "2018");
    EXPECT_EQ(veld("Geslacht"), "V");
    EXPECT_EQ(veld("Opmerkingen"), "Eigen opmerking");
    EXPECT_EQ(veld("Duifcode1"), "Z");
    EXPECT_EQ(veld("Duifcode2"), "");                // the sender's codes are never taken

    const QStringList na = Duiven(true);
    const ImportUitslag tweede = ImporteerRecords(dm->tbDuiven, w60.records, kCp);
    EXPECT_EQ(tweede.aangevuld, 0);
    EXPECT_EQ(tweede.toegevoegd, 0);
    EXPECT_EQ(Duiven(true), na);
}

// White space other than blanks is a value: a name of one no-break space is
// stored once and a second import leaves it.
TEST_F(UitwisselLoft, ANoBreakSpaceIsAValue) {
    UitwisselDuif d;
    d.organ = "NL";
    d.jaar = "2020";
    d.ring = "1";
    d.naam = QString(QChar(0xA0));
    d.geslacht = QString(QChar(0xA0));
    const std::vector<QByteArray> records{MaakRecord(d, kCp)};
    EXPECT_EQ(ImporteerRecords(dm->tbDuiven, records, kCp).toegevoegd, 1);
    const ImportUitslag tweede = ImporteerRecords(dm->tbDuiven, records, kCp);
    EXPECT_EQ(tweede.toegevoegd + tweede.aangevuld, 0);
}

// A row the table refuses half way stores nothing of the whole import.
TEST_F(UitwisselLoft, ARefusedRowStoresNothing) {
    Duif(2000, "1");
    const QStringList voor = Duiven(true);
    db::Dataset ds;
    ds.SetTableName("Duiven.db");
    ds.Open();
    ds.BeforePost = [](db::Dataset& d) {
        if (d.FieldByName("DuifRing").AsString() == "7654321") throw db::DbError(db::GeneralError, "geweigerd");
    };
    const UitwisselInhoud w60 = LeesUitwisselBestand(Data("Stamboom12345678.W60"));
    EXPECT_THROW(ImporteerRecords(ds, w60.records, kCp), std::exception);
    EXPECT_EQ(Duiven(true), voor);
}

}  // namespace
