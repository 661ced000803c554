// The TBOTB competition: collecting and marking results, counting per
// category and season, the report and entry files of a small loft against
// golden files made from their layouts, and the entry archive.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "competitions/Tbotb.h"
#include "platform/zip/Zip.h"
#include "reports/tests/RapportFixture.h"
#include "testsupport/TempFolder.h"

using namespace competitions;

namespace {

// A flight of the season with one result per entry of prijzen (level 1),
// all of the same bird.
TbotbVlucht Vlucht(const QDate& d, const QString& code, double km, int mee, std::vector<std::pair<int, QString>> prijzen,
                   int jaar = 2011) {
    TbotbVlucht v;
    v.datum = d;
    v.code = code;
    v.losplaats = "Los";
    v.afstand = km;
    v.aantal[1] = mee;
    for (const auto& [prijs, ring] : prijzen) {
        TbotbResultaat r;
        r.organ = "NL";
        r.jaar = jaar;
        r.ring = ring;
        r.prijs[1] = prijs;
        v.resultaten.push_back(r);
    }
    return v;
}

TbotbInvoer Invoer(const QString& seizoen, std::vector<TbotbVlucht> vluchten) {
    TbotbInvoer in;
    in.seizoen = seizoen;
    in.lidnummer = "12345678";
    in.afdeling = "05";
    in.niveauNamen[1] = "Afdeling";
    in.vluchten = std::move(vluchten);
    in.zoekDuif = [](const QString&, int, const QString&) { return TbotbDuif{true, "M", "Blauw"}; };
    return in;
}

// n flights of a letter, one a week from 1 May, prize `prijs` of 1000 (coefficient prijs / 10).
std::vector<TbotbVlucht> Reeks(int seizoen, const QString& letter, int n, double km, int prijs, int jaar, int vanaf = 0) {
    std::vector<TbotbVlucht> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Vlucht(QDate(seizoen, 5, 1).addDays(7 * (i + vanaf)), letter + QStringLiteral("%1").arg(i + vanaf + 10), km,
                           1000, {{prijs, "1000001"}}, jaar));
    return v;
}

QString Oordeel(const TbotbUitkomst& u) {
    for (const QString& r : u.alleDuiven)
        if (r.contains("Duif voldoet in categorie")) return r.mid(r.lastIndexOf(' ') + 1);
    return "<none>";
}

}  // namespace

TEST(Tbotb, Collection) {
    auto in = Invoer("2013", {Vlucht(QDate(2013, 5, 4), "V01", 100, 100, {{10, "1000001"}}),   // coefficient 10.0
                              Vlucht(QDate(2013, 5, 5), "V02", 60, 100, {{1, "1000002"}}),     // 60 km: no
                              Vlucht(QDate(2013, 5, 6), "V03", 500, 100, {{11, "1000003"}}),   // 11.0: no
                              Vlucht(QDate(2013, 5, 7), "V04", 500, 8000, {{400, "1000004"}}), // 400 x 100 / 5000 = 8.0
                              Vlucht(QDate(2012, 12, 31), "V05", 100, 100, {{1, "1000005"}})});
    const TbotbUitkomst u = TbotbRun(in);
    ASSERT_EQ(u.uitslagen.size(), 2);
    EXPECT_EQ(u.uitslagen[0].mid(11, 7), "1000001");
    EXPECT_EQ(u.uitslagen[0].mid(19, 8), " 10,0000");
    EXPECT_EQ(u.uitslagen[1].mid(19, 8), "  8,0000");
    EXPECT_EQ(u.uitslagen[1].mid(92, 5), " 8000");  // the true number of birds
    EXPECT_EQ(u.uitslagen[1].mid(98, 6), "V----R"); // 500 km still counts for V
}

TEST(Tbotb, LinesThatDifferOnlyInCaseCountOnceAndSortWithoutRegardToCase) {
    // One flight, each result the same bird's line but for the organisation.
    const char* const organen[] = {"NL", "nl", "be", "D\u00c9", "d\u00e9", "Nl"};
    std::vector<std::pair<int, QString>> prijzen;
    for (size_t i = 0; i < std::size(organen); ++i) prijzen.push_back({5, "1000001"});
    TbotbVlucht v = Vlucht(QDate(2013, 5, 4), "V01", 100, 100, prijzen);
    for (size_t i = 0; i < std::size(organen); ++i) v.resultaten[i].organ = QString::fromUtf8(organen[i]);
    const TbotbUitkomst u = TbotbRun(Invoer("2013", {v}));
    // The first of each spelling stays; "be" < "dé" < "nl" without regard to case,
    // although "D" and "N" come before "b" in character order.
    QStringList organ;
    for (const QString& l : u.uitslagen) organ << l.left(6).trimmed();
    EXPECT_EQ(organ, QStringList({"be", QString::fromUtf8("D\u00c9"), "NL"}));
}

TEST(Tbotb, TheLowerLevelWinsATie) {
    TbotbVlucht v = Vlucht(QDate(2013, 5, 4), "V01", 100, 100, {{5, "1000001"}});
    v.aantal[2] = 200;
    v.resultaten[0].prijs[2] = 10;  // also 5.0
    v.aantal[3] = 1000;
    v.resultaten[0].prijs[3] = 30;  // 3.0: the best
    auto in = Invoer("2013", {v});
    in.niveauNamen[3] = "Sector";
    EXPECT_EQ(TbotbRun(in).uitslagen.value(0).mid(74, 12), " 3(Sector  )");
    in.vluchten[0].resultaten[0].prijs[3] = 0;
    EXPECT_EQ(TbotbRun(in).uitslagen.value(0).mid(74, 4), " 1(A");
}

TEST(Tbotb, CategoryMarksPerSeason) {
    struct Geval {
        const char* seizoen;
        const char* code;
        int jaar;
        double km;
        const char* marks;
    };
    const Geval gevallen[] = {
        {"2013", "V01", 2011, 300, "V----R"}, {"2013", "V01", 2012, 300, "V---YR"},  // a yearling counts thrice
        {"2013", "V01", 2013, 300, "------"}, {"2013", "J01", 2013, 300, "---J--"},
        {"2013", "N01", 2013, 300, "---J--"}, {"2013", "N01", 2011, 300, "V----R"},   // no "O" flight: letter N
        {"2013", "G31", 2011, 900, "--A---"}, {"2012", "G31", 2011, 900, "------"},
        {"2013", "V01", 2011, 501, "-----R"}, {"2011", "X01", 2011, 300, "---J-"},
        {"2011", "X01", 2010, 300, "V---R"},  {"2011", "Z01", 2010, 900, "--A-R"},
    };
    for (const Geval& g : gevallen) {
        const TbotbUitkomst u = TbotbRun(Invoer(g.seizoen, {Vlucht(QDate(QString(g.seizoen).toInt(), 5, 4), g.code, g.km, 100,
                                                                   {{1, "1000001"}}, g.jaar)}));
        const QString lijn = u.uitslagen.value(0);
        EXPECT_EQ(lijn.mid(98), g.marks) << g.seizoen << " " << g.code << " " << g.jaar;
    }
}

TEST(Tbotb, SeasonLetterAndDepartments) {
    // With an "O" flight in the season the letter is "O": "N" flights leave V, Y, R.
    const std::vector<TbotbVlucht> v = {Vlucht(QDate(2013, 5, 4), "N01", 300, 100, {{1, "1000001"}}),
                                        Vlucht(QDate(2013, 6, 4), "O01", 300, 100, {{1, "1000001"}})};
    auto in = Invoer("2013", v);
    TbotbUitkomst u = TbotbRun(in);
    EXPECT_EQ(u.uitslagen.value(0).mid(98), "------");  // N01
    EXPECT_EQ(u.uitslagen.value(1).mid(98), "V----R");  // O01
    // Department 11 keeps the letter "N".
    in.afdeling = "11";
    u = TbotbRun(in);
    EXPECT_EQ(u.uitslagen.value(0).mid(98), "V----R");
    EXPECT_EQ(u.uitslagen.value(1).mid(98), "------");
    // Departments leave flights out by their codes.
    struct Geval {
        const char* afdeling;
        const char* code;
        bool telt;
    };
    const Geval gevallen[] = {{"06", "V50", true}, {"06", "V51", false}, {"06", "V5A", false}, {"06", "V", true},
                              {"05", "V25", false}, {"05", "V26", true}, {"05", "M30", false}, {"01", "V24", false},
                              {"01", "V25", true}};
    for (const Geval& g : gevallen) {
        auto i = Invoer("2013", {Vlucht(QDate(2013, 5, 4), g.code, 300, 100, {{1, "1000001"}})});
        i.afdeling = g.afdeling;
        EXPECT_EQ(TbotbRun(i).uitslagen.size(), g.telt ? 1 : 0) << g.afdeling << " " << g.code;
    }
}

TEST(Tbotb, VitesseNeedsLongResultsOnItsLastPlaces) {
    // Nine short results with coefficient 0.1 and four long ones with 0.5:
    // after seven short ones only long ones are taken.
    auto vl = Reeks(2013, "V", 9, 200, 1, 2011);
    auto lang = Reeks(2013, "V", 4, 300, 5, 2011, 9);
    vl.insert(vl.end(), lang.begin(), lang.end());
    const TbotbUitkomst u = TbotbRun(Invoer("2013", vl));
    int korteGenomen = 0, langeGenomen = 0;
    for (const QString& r : u.alleDuiven)
        if (r.startsWith("NL") && r.at(106) == u'V') (r.mid(64, 9).trimmed() == "200" ? korteGenomen : langeGenomen)++;
    EXPECT_EQ(korteGenomen, 7);
    EXPECT_EQ(langeGenomen, 3);
    EXPECT_EQ(Oordeel(u).left(1), "V");  // 10 counted, all top, 3 long
}

TEST(Tbotb, EndurancePerSeason) {
    // 2011 and 2012 take four "E" results, 2013 three.
    struct Geval {
        const char* seizoen;
        int n;
        const char* oordeel;
    };
    const Geval gevallen[] = {{"2011", 4, "-E---"}, {"2011", 3, "-----"}, {"2012", 4, "-E----"}, {"2013", 3, "-E----"},
                              {"2013", 4, "-E----"}};
    for (const Geval& g : gevallen) {
        const TbotbUitkomst u = TbotbRun(Invoer(g.seizoen, Reeks(QString(g.seizoen).toInt(), "E", g.n, 700, 1, 2009)));
        EXPECT_EQ(Oordeel(u), g.oordeel) << g.seizoen << " " << g.n;
    }
}

TEST(Tbotb, AllRoundNeedsTwoEnduranceResults) {
    // Twelve V results and no E: R stops at ten.
    TbotbUitkomst u = TbotbRun(Invoer("2013", Reeks(2013, "V", 12, 300, 1, 2011)));
    int r = 0;
    for (const QString& l : u.alleDuiven)
        if (l.startsWith("NL") && l.at(111) == u'R') ++r;
    EXPECT_EQ(r, 10);
    // Ten V and two E: twelve, qualifies.
    auto v = Reeks(2013, "V", 10, 300, 1, 2011);
    auto e = Reeks(2013, "E", 2, 700, 2, 2011, 10);
    v.insert(v.end(), e.begin(), e.end());
    EXPECT_EQ(Oordeel(TbotbRun(Invoer("2013", v))).right(1), "R");
    // 2011: an "A" result also counts with the "E" ones.
    auto w = Reeks(2011, "V", 10, 300, 1, 2010);
    auto a = Reeks(2011, "A", 2, 900, 2, 2010, 10);
    w.insert(w.end(), a.begin(), a.end());
    EXPECT_EQ(Oordeel(TbotbRun(Invoer("2011", w))).right(1), "R");
}

TEST(Tbotb, PointsTextAndDepartmentLookup) {
    EXPECT_EQ(TbotbPuntenTekst(74000), "  7,4000");
    EXPECT_EQ(TbotbPuntenTekst(5000), "   ,5000");
    EXPECT_EQ(TbotbPuntenTekst(1200000), "120,0000");
    const QStringList regels = {"1234 05", "1234 06", "4321 11", "99"};
    EXPECT_EQ(ZoekAfdeling(regels, "1234"), "05");  // the first line counts
    EXPECT_EQ(ZoekAfdeling(regels, "4321"), "11");
    EXPECT_EQ(ZoekAfdeling(regels, "5555"), "00");
    EXPECT_TRUE(GeldigLidnummer("1234ab78"));
    EXPECT_FALSE(GeldigLidnummer("1234567"));
    EXPECT_FALSE(GeldigLidnummer("1234/678"));
    EXPECT_EQ(TekstBestandsNaam("verslag"), "verslag.txt");
    EXPECT_EQ(TekstBestandsNaam("verslag.txt"), "verslag.txt");
}

TEST(Tbotb, MissingSexOrColourBlocksTheEntryFiles) {
    auto in = Invoer("2013", Reeks(2013, "E", 3, 700, 1, 2011));
    in.zoekDuif = [](const QString&, int, const QString&) { return TbotbDuif{true, "v", "Blauw"}; };
    EXPECT_TRUE(TbotbRun(in).InzendingKlaar());  // a lower-case v passes
    for (TbotbDuif d : {TbotbDuif{true, "D", "Blauw"}, TbotbDuif{true, "", "Blauw"}, TbotbDuif{true, "M", ""}, TbotbDuif{}}) {
        in.zoekDuif = [d](const QString&, int, const QString&) { return d; };
        const TbotbUitkomst u = TbotbRun(in);
        EXPECT_FALSE(u.InzendingKlaar());
        EXPECT_EQ(u.ontbrekend.value(3), "2011-1000001");
    }
    // 2011 makes no entry files.
    EXPECT_FALSE(TbotbRun(Invoer("2011", Reeks(2011, "E", 4, 700, 1, 2009))).metInzending);
}

TEST(Tbotb, BirdsAreTakenByTheirWholeKey) {
    // Two birds with the same year and ring, of two organisations.
    auto vl = Reeks(2013, "E", 3, 700, 1, 2011);
    for (TbotbVlucht& v : vl) {
        TbotbResultaat r = v.resultaten[0];
        r.organ = "BE";
        r.prijs[1] = 50;  // 5.0
        v.resultaten.push_back(r);
    }
    auto in = Invoer("2013", vl);
    in.zoekDuif = [](const QString& organ, int, const QString&) {
        return organ == "NL" ? TbotbDuif{true, "M", "Blauw"} : TbotbDuif{true, "V", "Rood"};
    };
    const TbotbUitkomst u = TbotbRun(in);
    EXPECT_EQ(u.duiInzending, QStringList({";12345678;11;1000001;V;Rood;;;;;;\\n", ";12345678;11;1000001;M;Blauw;;;;;;\\n"}));
    EXPECT_EQ(u.vluInzending.size(), 6);  // three lines per bird, each once
}

// The entry files have no quoting: a ";" inside a field becomes a "," (a
// line break a blank), so every line keeps its fields and each field its
// width.
TEST(Tbotb, ASemicolonInAFieldKeepsTheEntryLinesFields) {
    auto vl = Reeks(2013, "E", 3, 700, 1, 2011);
    for (TbotbVlucht& v : vl) {
        v.losplaats = "Quai;Nord\r\n";
        v.resultaten[0].ring = "12;4567";
    }
    auto in = Invoer("2013", vl);
    in.zoekDuif = [](const QString&, int, const QString&) { return TbotbDuif{true, "M", "Blauw;wit"}; };
    const TbotbUitkomst u = TbotbRun(in);
    ASSERT_TRUE(u.InzendingKlaar());
    ASSERT_EQ(u.vluInzending.size(), 3);
    for (const QString& regel : u.vluInzending) {
        const QStringList velden = regel.split(';');
        ASSERT_EQ(velden.size(), 17) << regel.toStdString();
        EXPECT_EQ(velden[3], "12,4567");
        EXPECT_EQ(velden[9], "Quai,Nord           ");  // 20 wide, as before
        EXPECT_EQ(velden[16], "R\\n");
    }
    EXPECT_EQ(u.duiInzending, QStringList({";12345678;11;12,4567;M;Blauw,wit;;;;;;\\n"}));
}

namespace {

// The rows of a ";"-separated file as a CSV reader reads them: a '"' at the
// start of a field opens a quoted field that runs, over line ends too, to
// the next lone '"' (a doubled one stands for one); what follows the closing
// quote up to the separator is kept; a line ends at CR LF, CR or LF.
std::vector<QStringList> CsvRijen(const QByteArray& bytes) {
    const QString t = QString::fromLatin1(bytes);
    std::vector<QStringList> rijen;
    QStringList rij;
    QString veld;
    bool begin = true, inQuotes = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (inQuotes) {
            if (c != u'"') veld += c;
            else if (i + 1 < t.size() && t[i + 1] == u'"') veld += t[++i];
            else inQuotes = false;
        } else if (c == u'"' && begin) {
            inQuotes = true;
            begin = false;
        } else if (c == u';') {
            rij << veld;
            veld.clear();
            begin = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
            rijen.push_back(rij << veld);
            rij.clear();
            veld.clear();
            begin = true;
        } else {
            veld += c;
            begin = false;
        }
    }
    if (inQuotes || !veld.isEmpty() || !rij.isEmpty()) rijen.push_back(rij << veld);
    return rijen;
}

}  // namespace

// A '"' in a field would open a quoted field for a CSV reader: a colour
// '"Vaal' would run on over every bird after it, and a release point
// '"Orléans"' would lose its quotes and its width. It is written as "'", so
// each file reads as one row per line with every field at its width.
TEST(Tbotb, AQuoteInAFieldKeepsTheEntryFilesRowsForACsvReader) {
    const QStringList kleuren = {"\"Vaal", "Blauw", "Rood\"", "\"Schimmel\"", "Blauw \"gekrast\"", "Wit", "\""};
    const QStringList verwacht = {"'Vaal", "Blauw", "Rood'", "'Schimmel'", "Blauw 'gekrast'", "Wit", "'"};
    std::vector<std::pair<int, QString>> prijzen;  // seven birds, prizes 1 to 7 of 1000
    for (int i = 0; i < 7; ++i) prijzen.emplace_back(i + 1, QString::number(1000001 + i));
    std::vector<TbotbVlucht> vl;
    for (int i = 0; i < 3; ++i) {
        vl.push_back(Vlucht(QDate(2013, 6, 1).addDays(7 * i), QStringLiteral("E%1").arg(19 + 2 * i), 700, 1000, prijzen, 2011));
        vl.back().losplaats = QString::fromUtf8("\"Orléans\"");
    }
    auto in = Invoer("2013", vl);
    in.zoekDuif = [&kleuren](const QString&, int, const QString& ring) {
        return TbotbDuif{true, "M", kleuren[ring.toInt() - 1000001]};
    };
    const TbotbUitkomst u = TbotbRun(in);
    ASSERT_TRUE(u.InzendingKlaar());
    testsupport::TempFolder map(false);
    QString fout;
    ASSERT_TRUE(SchrijfTbotbBestanden(map.Path(), "12345678", u, &fout)) << fout.toStdString();
    const auto lees = [&map](const char* naam) {
        QFile f(map.File(naam));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    const std::vector<QStringList> dui = CsvRijen(lees("12345678_dui.csv"));
    ASSERT_EQ(dui.size(), 7u);
    QStringList gelezen;  // the birds come in ring order
    for (const QStringList& rij : dui) {
        ASSERT_EQ(rij.size(), 12) << rij.join('|').toStdString();
        gelezen << rij[5];
    }
    EXPECT_EQ(gelezen, verwacht);

    const std::vector<QStringList> vlu = CsvRijen(lees("12345678_vlu.csv"));
    ASSERT_EQ(vlu.size(), 21u);  // three results of each of the seven birds
    for (const QStringList& rij : vlu) {
        ASSERT_EQ(rij.size(), 17) << rij.join('|').toStdString();
        EXPECT_EQ(rij[9], QString::fromUtf8("'Orléans'           "));  // 20 wide
    }
}

struct TbotbLoft : RapportFixture {
    void SetUp() override {
        RapportFixture::SetUp();
        Duif(2011, "1234567", "Kees", "M");
        Eigenaar("PrestNiv1", "Afdeling");
        db::Dataset& d = dm->tbDuiven;
        ASSERT_TRUE(d.FindKey({2011, "NL", "1234567"}));
        d.Edit();
        d.FieldByName("Kleur").SetAsString("Blauw");
        d.Post();
        Duif(2012, "2222222", "Jan", "V");
        Vlucht(QDate(2013, 6, 1), "E19", "Orleans", 612.5, {{1, 1000}});
        Vlucht(QDate(2013, 6, 15), "E21", "Chateauroux", 700, {{1, 800}, {2, 3000}});
        Vlucht(QDate(2013, 7, 6), "E23", "Bergerac", 850.25, {{1, 500}});
        Vlucht(QDate(2013, 5, 4), "V14", "Quievrain", 150, {{1, 300}});
        Resultaat(2011, "1234567", QDate(2013, 6, 1), "E19", {{1, 12}});
        Resultaat(2011, "1234567", QDate(2013, 6, 15), "E21", {{1, 40}, {2, 60}});
        Resultaat(2011, "1234567", QDate(2013, 7, 6), "E23", {{1, 7}});
        Resultaat(2012, "2222222", QDate(2013, 5, 4), "V14", {{1, 3}});
        start.Write("VerAfd2013.cfg", "1234 05\r\n");
    }
    TbotbOpdracht Opdracht() {
        TbotbOpdracht o;
        o.seizoen = "2013";
        o.startMap = start.Path();
        o.dataMap = start.Path();
        o.lidnummer = "12345678";
        o.niveauNamen = {"", "Afdeling", "Rayon", "Sector"};
        return o;
    }
    static QByteArray Golden(const QString& naam) {
        QFile f(qEnvironmentVariable("VUDA_SOURCE_DIR") + "/competitions/tests/golden/" + naam);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray Bestand(const QString& naam) {
        QFile f(start.File(naam));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(TbotbLoft, ReportAndEntryFilesEqualTheGoldenFiles) {
    const TbotbRunUitkomst r = VoerTbotbUit(Opdracht());
    ASSERT_TRUE(r.gedraaid);
    EXPECT_TRUE(r.inzendingGemaakt);
    EXPECT_TRUE(meldingen.Lijst().empty()) << meldingen.Teksten().join('|').toStdString();
    EXPECT_EQ(Bestand("tmpLst4"), Golden("tbotb2013_rapport.txt"));
    EXPECT_EQ(Bestand("tmpLst3"), Golden("tbotb2013_alle.txt"));
    EXPECT_EQ(Bestand("tmpLst1"), Golden("tbotb2013_uitslagen.txt"));
    EXPECT_EQ(Bestand("12345678_vlu.csv"), Golden("12345678_vlu.csv"));
    EXPECT_EQ(Bestand("12345678_dui.csv"), Golden("12345678_dui.csv"));

    // The archive holds exactly the two entry files by their plain names.
    QDir().mkpath(start.File("stick"));
    QString fout;
    ASSERT_TRUE(MaakTbotbArchief(start.Path(), start.File("stick"), "12345678", &fout)) << fout.toStdString();
    const zipfile::Listing l = zipfile::List(start.File("stick/TBOTB_12345678.ZIP"));
    ASSERT_TRUE(l.ok);
    QStringList namen;
    for (const auto& m : l.members) namen << m.name;
    EXPECT_EQ(namen, QStringList({"12345678_dui.csv", "12345678_vlu.csv"}));
    QDir().mkpath(start.File("uit"));
    ASSERT_TRUE(zipfile::Extract(start.File("stick/TBOTB_12345678.ZIP"), "*", start.File("uit")));
    EXPECT_EQ(Bestand("uit/12345678_vlu.csv"), Golden("12345678_vlu.csv"));
    EXPECT_EQ(Bestand("uit/12345678_dui.csv"), Golden("12345678_dui.csv"));
    EXPECT_EQ(QDir(start.File("stick")).entryList(QDir::Files), QStringList({"TBOTB_12345678.ZIP"}));
}

TEST_F(TbotbLoft, TheResultsOfAFlightComeInTheOrderOfItsIndex) {
    // Added out of order; the flight's results follow year, organisation
    // and ring as the file compares them (by their bytes: "1" < "9", "NL" < "nl").
    struct Res { int jaar; const char *organ, *ring; };
    for (const Res& r : {Res{2012, "nl", "5"}, Res{2011, "NL", "9"}, Res{2012, "NL", "5"}, Res{2011, "BE", "9"}, Res{2012, "NL", "10"}}) {
        db::Dataset& p = dm->tbPrest;
        p.Insert();
        p.FieldByName("DuifJaar").SetAsInteger(r.jaar);
        p.FieldByName("DuifOrgan").SetAsString(r.organ);
        p.FieldByName("DuifRing").SetAsString(r.ring);
        p.FieldByName("Vluchtdatum").SetAsDate(QDate(2013, 6, 1));
        p.FieldByName("Vluchtcode").SetAsString("E19");
        p.FieldByName("Prijs(1)").SetAsInteger(5);
        p.Post();
    }
    QStringList volgorde;
    for (const TbotbVlucht& v : LeesTbotbVluchten(start.Path(), 2013))
        if (v.code == "E19")
            for (const TbotbResultaat& r : v.resultaten) volgorde << QStringLiteral("%1 %2 %3").arg(r.jaar).arg(r.organ, r.ring);
    EXPECT_EQ(volgorde, QStringList({"2011 BE 9", "2011 NL 1234567", "2011 NL 9", "2012 NL 10", "2012 NL 5", "2012 nl 5"}));
}

TEST_F(TbotbLoft, RefusalsBeforeAnythingIsMade) {
    struct Geval {
        const char* seizoen;
        const char* lid;
        const char* cfg;
        const char* melding;
    };
    const Geval gevallen[] = {
        {"2014", "12345678", "1234 05\r\n", "Regels niet bekend!"},
        {"", "12345678", "1234 05\r\n", "Regels niet bekend!"},
        {"2013", "12345678", nullptr, "Het bestand VerAfd2013.cfg kon niet worden gevonden"},
        {"2013", "12345678", "9999 05\r\n", "Het verenigingsnummer 1234 kon niet worden gevonden in het verenigingsbestand VerAfd2013.cfg"},
    };
    for (const Geval& g : gevallen) {
        meldingen.Wis();
        QFile::remove(start.File("VerAfd2013.cfg"));
        if (g.cfg) start.Write("VerAfd2013.cfg", g.cfg);
        TbotbOpdracht o = Opdracht();
        o.seizoen = g.seizoen;
        o.lidnummer = g.lid;
        EXPECT_FALSE(VoerTbotbUit(o).gedraaid) << g.melding;
        EXPECT_EQ(meldingen.Teksten(), QStringList({g.melding}));
        EXPECT_FALSE(QFile::exists(start.File("tmpLst1")));
        EXPECT_FALSE(QFile::exists(start.File("12345678_vlu.csv")));
    }
}

// A member number that cannot name the entry files: the standings are made
// and shown all the same, the fancier is told, and no entry file is
// written, so there is nothing to send.
TEST_F(TbotbLoft, AMemberNumberThatCannotNameTheFilesStillGivesTheStandings) {
    for (const char* lid : {"1234567", "1234 567", "1234/678", "123456789"}) {
        SCOPED_TRACE(lid);
        meldingen.Wis();
        QFile::remove(start.File("tmpLst4"));
        TbotbOpdracht o = Opdracht();
        o.lidnummer = lid;
        const TbotbRunUitkomst r = VoerTbotbUit(o);
        EXPECT_TRUE(r.gedraaid);
        EXPECT_FALSE(r.inzendingGemaakt);
        EXPECT_EQ(Bestand("tmpLst4"), Golden("tbotb2013_rapport.txt"));
        EXPECT_EQ(meldingen.Teksten(),
                  QStringList({QStringLiteral("Het lidnummer \"%1\" kan de inzendbestanden geen naam geven: een lidnummer bestaat "
                                              "uit 8 letters of cijfers.\n\nEr worden geen inzendbestanden gemaakt.")
                                   .arg(lid)}));
        EXPECT_TRUE(QDir(start.Path()).entryList({"*.csv"}, QDir::Files).isEmpty());
        EXPECT_TRUE(r.uitkomst.vluInzending.isEmpty());
    }
    // 2012 needs no department: its standings are there too.
    TbotbOpdracht o = Opdracht();
    o.seizoen = "2012";
    o.lidnummer = "42";
    EXPECT_TRUE(VoerTbotbUit(o).gedraaid);
    EXPECT_TRUE(QDir(start.Path()).entryList({"*.csv"}, QDir::Files).isEmpty());
}

TEST_F(TbotbLoft, MissingColourSaysSoAndWritesNoEntryFiles) {
    db::Dataset& d = dm->tbDuiven;
    ASSERT_TRUE(d.FindKey({2011, "NL", "1234567"}));
    d.Edit();
    d.FieldByName("Kleur").SetAsString("");
    d.Post();
    const TbotbRunUitkomst r = VoerTbotbUit(Opdracht());
    EXPECT_TRUE(r.gedraaid);
    EXPECT_FALSE(r.inzendingGemaakt);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].titel, "Ontbrekende gegevens");
    EXPECT_TRUE(meldingen.Lijst()[0].tekst.endsWith("2011-1234567"));
    EXPECT_FALSE(QFile::exists(start.File("12345678_vlu.csv")));
    EXPECT_EQ(Bestand("tmpLst4"), Golden("tbotb2013_rapport.txt"));
}

#include "core/PrintSettings.h"
#include "platform/print/RecordingCanvas.h"

TEST(Tbotb, EachBlockOnItsOwnPageAndLongBlocksGoOn) {
    core::OwnerBlock e;
    e.naam = "J. Jansen";
    e.adres = "Dorpsstraat 1";
    e.postCode = "1234 AB";
    e.woonplaats = "Ergens";
    e.telefoonnr1 = "0123-456789";
    QStringList rapport = {QString(111, u'='), "eerste blok"};
    rapport << QString(111, u'=');
    for (int i = 0; i < 80; ++i) rapport << QStringLiteral("regel %1").arg(i);
    print::RecordingCanvas canvas;
    competitions::DrukTbotbRapport(canvas, rapport, e);
    // Two blocks: pages 1 and 2; the second block's 80 lines run on to page 3.
    EXPECT_EQ(canvas.Pages(), 3);
    EXPECT_NE(canvas.FindText("eerste blok", 1), nullptr);
    EXPECT_NE(canvas.FindText("J. Jansen", 2), nullptr);
    EXPECT_NE(canvas.FindText("regel 79", 3), nullptr);
    EXPECT_NE(canvas.FindText("1234 AB  Ergens", 1), nullptr);
    EXPECT_EQ(canvas.FindText("Fax: ", 1), nullptr);  // no fax number, no fax line
    EXPECT_EQ(canvas.FindText(QString(111, u'=')), nullptr);
}
