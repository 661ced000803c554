// The WHZB flight-code lists: default files, reading and writing lines, and
// the two questions the calculation asks.

#include <gtest/gtest.h>

#include <QFile>

#include "competitions/WhzbInstel.h"
#include "core/Melding.h"
#include "testsupport/TempFolder.h"

using competitions::WhzbCodeTabel;

namespace {

QByteArray Inhoud(const QString& pad) {
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Rij(const WhzbCodeTabel& t, int rij) {
    QStringList out;
    for (int k = 1; k <= 10; ++k) out << t.Cel(rij, k);
    return out;
}

WhzbCodeTabel Standaard(const QString& jaar) {
    WhzbCodeTabel t;
    t.Laad(jaar, WhzbCodeTabel::Standaard(jaar));
    return t;
}

}  // namespace

TEST(WhzbInstel, AMissingSeasonFileGetsTheDefaultsFirst) {
    testsupport::TempFolder start;
    WhzbCodeTabel t;
    ASSERT_TRUE(t.LaadBestand(start.Path(), "2005"));
    EXPECT_EQ(Inhoud(start.File("WHZB2005.CFG")),
              "VITV01V02V03V04V05V06\r\nMIDM01M02M03M04M05M06\r\nEDFE01E02E03E04E05\r\nONFO01O02O03O04O05\r\n"
              "JNGJ01J02J03J04J05J06J07J08\r\nNATN01N02N03N04N05\r\n");
    EXPECT_EQ(Rij(t, 0), QStringList({"V01", "V02", "V03", "V04", "V05", "V06", "", "", "", ""}));

    // From 2013 the six default lines put NAT in row 7 and leave rows 5 and 6 empty.
    ASSERT_TRUE(t.LaadBestand(start.Path(), "2013"));
    EXPECT_EQ(Inhoud(start.File("WHZB2013.CFG")).count("\r\n"), 6);
    EXPECT_EQ(t.Cel(7, 1), "N32");
    EXPECT_EQ(Rij(t, 5), QStringList(10, QString()));
    EXPECT_EQ(Rij(t, 6), QStringList(10, QString()));

    // A season without settings makes no file and says nothing.
    core::MeldingOpname meldingen;
    ASSERT_TRUE(t.LaadBestand(start.Path(), "2002"));
    EXPECT_FALSE(QFile::exists(start.File("WHZB2002.CFG")));
    EXPECT_TRUE(meldingen.Lijst().empty());
}

TEST(WhzbInstel, AnExistingFileIsReadAsItIs) {
    testsupport::TempFolder start;
    start.Write("WHZB2004.CFG", "VITX01\r\n");
    WhzbCodeTabel t;
    ASSERT_TRUE(t.LaadBestand(start.Path(), "2004"));
    EXPECT_EQ(t.Cel(0, 1), "X01");
    EXPECT_EQ(Inhoud(start.File("WHZB2004.CFG")), "VITX01\r\n");
}

TEST(WhzbInstel, ASavedLineIsTheKeyAndTenFieldsOfThree) {
    struct Geval {
        const char* jaar;
        std::vector<const char*> cellen;
        const char* regel;
    };
    const Geval gevallen[] = {
        // 2004 keeps five VIT codes; fields 6 to 10 are blank.
        {"2004", {"V01", "V02", "V03", "V04", "V05", "V06", "V07"}, "VITV01V02V03V04V05               "},
        // Upper case, a short cell filled with a blank, a long one cut, an empty one three blanks.
        {"2012", {"v1", "V1", "V0123", ""}, "VITV1 V1 V01                     "},
    };
    for (const Geval& g : gevallen) {
        WhzbCodeTabel t;
        t.Laad(g.jaar, {});
        for (size_t k = 0; k < g.cellen.size(); ++k) t.SetCel(0, int(k) + 1, g.cellen[k]);
        EXPECT_EQ(t.MaakRegel("VIT", 0), g.regel) << g.jaar;
        EXPECT_EQ(t.MaakRegel("VIT", 0).size(), 33);
    }
    testsupport::TempFolder start;
    WhzbCodeTabel t = Standaard("2013");
    ASSERT_TRUE(t.BewaarBestand(start.Path()));
    const QByteArray b = Inhoud(start.File("WHZB2013.CFG"));
    EXPECT_EQ(b.count("\r\n"), 8);  // VIT MID EDF ONF JNG JN2 JN3 NAT
    EXPECT_TRUE(b.contains("\r\nJN2                              \r\n"));
    EXPECT_TRUE(b.endsWith("NATN32N33N34N35N36N37N38         \r\n"));
}

TEST(WhzbInstel, LinesOfKeysTheLayoutLacksArePassedOver) {
    WhzbCodeTabel t;
    t.Laad("2010", {"VITV01V02", "vitV03", " VITV04", "JN2J01", "NATN01", "MID", "EDFE01E02E03E04E05E06E07E08E09E10E11E12"});
    EXPECT_EQ(t.Cel(0, 1), "V01");   // the lower-case and blank-led lines fill nothing
    EXPECT_EQ(t.Cel(0, 3), "");
    EXPECT_EQ(t.Cel(5, 1), "N01");   // NAT is row 5 before 2013
    EXPECT_EQ(Rij(t, 1), QStringList(10, QString()));
    EXPECT_EQ(t.Cel(2, 10), "E10");  // characters after the 33rd are ignored
    t.Laad("2013", {"NATN01", "JN2J01"});
    EXPECT_EQ(t.Cel(7, 1), "N01");
    EXPECT_EQ(t.Cel(5, 1), "J01");
    // A later line of the same key fills its ten cells again.
    t.Laad("2010", {"VITV01V02", "VIT"});
    EXPECT_EQ(Rij(t, 0), QStringList(10, QString()));
}

TEST(WhzbInstel, CodeAmongTheFirstN) {
    const WhzbCodeTabel t = Standaard("2014");
    // The young birds' 7th code counts, the 8th not; the whole list knows both.
    EXPECT_TRUE(t.CodeInEersteN("JNG", "J33", 7));
    EXPECT_FALSE(t.CodeInEersteN("JNG", "J34", 7));
    EXPECT_TRUE(t.CodeInCategorie("JNG", "J34"));
    EXPECT_TRUE(t.CodeInEersteN("JN3", "J33", 7));

    WhzbCodeTabel u;
    u.Laad("2014", {"VITV01   V03V04V05V06V07", "JNGJ01   J02", "JN2J03J04J05J06J07J08"});
    // VIT: empty cells count as positions, so V07 in column 7 is outside the first 6.
    EXPECT_TRUE(u.CodeInEersteN("VIT", "V06", 6));
    EXPECT_FALSE(u.CodeInEersteN("VIT", "V07", 6));
    // Young birds: empty cells are passed over, the list runs on into JN2.
    EXPECT_TRUE(u.CodeInEersteN("JNG", "J07", 7));
    EXPECT_FALSE(u.CodeInEersteN("JNG", "J08", 7));
    // Exact comparison: a code in lower case does not match.
    EXPECT_FALSE(u.CodeInCategorie("VIT", "v01"));
}

TEST(WhzbInstel, UnknownKeys) {
    core::MeldingOpname meldingen;
    const WhzbCodeTabel t2012 = Standaard("2012");
    EXPECT_FALSE(t2012.CodeInCategorie("JN2", "J30"));
    EXPECT_TRUE(meldingen.Lijst().empty());
    const WhzbCodeTabel t2013 = Standaard("2013");
    EXPECT_FALSE(t2013.CodeInCategorie("XYZ", "V14"));
    EXPECT_EQ(meldingen.Teksten(), QStringList({"Categorie fout: XYZ"}));
}

TEST(WhzbInstel, LabelsAndHelpFollowTheSeason) {
    EXPECT_EQ(WhzbCodeTabel::RijLabels("2004").value(0), "Beste vitesseduif (5)");
    EXPECT_EQ(WhzbCodeTabel::RijLabels("2004").value(4), "Beste jonge duif (8) ");
    EXPECT_EQ(WhzbCodeTabel::RijLabels("2013").size(), 8);
    EXPECT_TRUE(WhzbCodeTabel::RijLabels("2003").isEmpty());
    EXPECT_EQ(WhzbCodeTabel::HelpTekst("2010").value(5), "Voor categorie Jong tellen Nat.derbyconc (4-9) + de 6 daaraan vooraf-");
    EXPECT_EQ(WhzbCodeTabel::HelpTekst("2014").value(2), "vliegprogramma van de afdeling in volgorde in te vullen. ");
}
