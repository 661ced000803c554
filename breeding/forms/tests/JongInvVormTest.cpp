#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "breeding/forms/JongInv.h"
#include "breeding/forms/tests/KweekVormFixture.h"

namespace {

const breeding::Ring kVader{"NL", "2019", "1234567"};
const breeding::Ring kMoeder{"NL", "2020", "7654321"};

struct JongInvVormTest : KweekVormFixture {
    void SetUp() override {
        KweekVormFixture::SetUp();
        fmInvoerJongen = new TfmInvoerJongen;
        AddKoppel(2024, "0312", 1, kVader, kMoeder, "Janssen");
    }
    void TearDown() override {
        delete fmInvoerJongen;
        fmInvoerJongen = nullptr;
        KweekVormFixture::TearDown();
    }
    static void Enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Ring, box and number typed as a fancier does, with Enter between them.
    TfmInvoerJongen& Typ3(const QString& ring, const QString& bak, const QString& nr = {}) {
        TfmInvoerJongen& f = *fmInvoerJongen;
        Naar(f.edKweekJaar);
        Naar(f.edDuifRing);  // entering the ring edit reads the last ring
        Typ(f.edDuifRing, ring);
        Enter(f.edDuifRing);
        EXPECT_TRUE(f.meBaknr->hasFocus());
        Typ(f.meBaknr, bak);
        EXPECT_TRUE(f.edKoppelnr->hasFocus());
        if (!nr.isEmpty()) {
            f.edKoppelnr->clear();
            Typ(f.edKoppelnr, nr);
        }
        Enter(f.edKoppelnr);
        return f;
    }
    static QByteArray LaatsteRing() {
        QFile f(TfmInvoerJongen::RingBestand());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // The form prepared for the next bird: ring and pair emptied, number 1,
    // the OK buttons off.
    static void Voorbereid(TfmInvoerJongen& f) {
        EXPECT_EQ(f.edDuifRing->text(), "");
        EXPECT_EQ(breeding::BakWaarde(f.meBaknr), "");
        EXPECT_EQ(f.edKoppelnr->text(), "1");
        EXPECT_EQ(f.lbKoppelVader->text(), "");
        EXPECT_FALSE(f.bbVolgende->isEnabled());
        EXPECT_FALSE(f.bbSluiten->isEnabled());
    }
};

TEST_F(JongInvVormTest, ShortRingIsCompletedAndTheBirdGetsThePairsParentsBreedAndBox) {
    QFile f0(TfmInvoerJongen::RingBestand());
    ASSERT_TRUE(f0.open(QIODevice::WriteOnly));
    f0.write("NL12345\r\n");
    f0.close();
    TfmInvoerJongen& f = Toon(*fmInvoerJongen);
    EXPECT_EQ(f.edKweekJaar->text(), "2024");
    EXPECT_EQ(f.edDuifJaar->text(), "2024");
    EXPECT_EQ(f.edLand->text(), "NL");  // the owner's country
    Voorbereid(f);
    Typ3("89", "0312");
    EXPECT_EQ(f.lbLaatsteRingnummer->text(), "NL12345");
    EXPECT_EQ(f.edDuifRing->text(), "NL12389");  // NL123 of the last ring, then the two typed digits
    EXPECT_TRUE(f.bbVolgende->hasFocus());
    EXPECT_EQ(f.lbKoppelVader->text(), dm->tbKoppels.FieldByName("VaderTot").AsString());
    EXPECT_EQ(f.lbKoppelRas->text(), "Janssen");
    Schermafdruk(f, "fmInvoerJongen");
    f.bbVolgende->click();
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    EXPECT_TRUE(f.isVisible());
    Voorbereid(f);

    ASSERT_TRUE(breeding::ZoekDuif(dm->tbDuiven, {"", "2024", "NL12389"}));
    const std::pair<const char*, QString> velden[] = {
        {"VaderOrgan", kVader.organ}, {"VaderJaar", kVader.jaar},  {"VaderRing", kVader.ring},
        {"MoederOrgan", kMoeder.organ}, {"MoederJaar", kMoeder.jaar}, {"MoederRing", kMoeder.ring},
        {"Ras", "Janssen"},            {"Geslacht", "-"},             {"Land", "NL"},
        {"Baknr", "0312"},             {"Duifnaam", ""},              {"Kleur", ""},
        {"Duifcode1", ""},             {"DuifRingKort", "389"}};  // the last three digits of the ring
    for (const auto& [veld, waarde] : velden) EXPECT_EQ(dm->tbDuiven.FieldByName(veld).AsString(), waarde) << veld;
    EXPECT_EQ(LaatsteRing(), "NL12389\r\n");
    EXPECT_EQ(Aantal(dm->tbKweek), 0);  // no breeding round is written
}

TEST_F(JongInvVormTest, WithoutALastRingAShortRingIsStoredAsTypedAndOkSluitenCloses) {
    TfmInvoerJongen& f = Toon(*fmInvoerJongen);
    Typ3("89", "0312");
    EXPECT_EQ(f.lbLaatsteRingnummer->text(), "");
    EXPECT_EQ(f.edDuifRing->text(), "89");
    f.bbSluiten->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(breeding::ZoekDuif(dm->tbDuiven, {"", "2024", "89"}));
    EXPECT_EQ(LaatsteRing(), "89\r\n");
}

TEST_F(JongInvVormTest, ARingAlreadyThereIsRefusedAndTheFormStartsAgain) {
    AddBird(dm->tbDuiven, 2024, "", "NL12389");
    TfmInvoerJongen& f = Toon(*fmInvoerJongen);
    Typ3("NL12389", "0312");
    f.bbVolgende->click();
    EXPECT_EQ(Meldingen(), QStringList{"Duif is reeds ingevoerd"});
    EXPECT_TRUE(f.isVisible());
    Voorbereid(f);
    EXPECT_EQ(Aantal(dm->tbDuiven), 1);
    EXPECT_EQ(LaatsteRing(), "(none)");
}

TEST_F(JongInvVormTest, AnUnknownPairIsSaidWhenLeavingTheNumberAndNothingCanBeStored) {
    TfmInvoerJongen& f = Toon(*fmInvoerJongen);
    // Pair 2 of box 03-12 does not exist: Enter sends the focus to the year,
    // and leaving the number that way says so.
    Typ3("NL12389", "0312", "2");
    EXPECT_TRUE(f.edKweekJaar->hasFocus());
    EXPECT_FALSE(f.bbVolgende->isEnabled());
    EXPECT_EQ(Meldingen(), QStringList{"Koppel niet gevonden"});
    // Leaving it with the mouse says it again.
    Naar(f.edKoppelnr);
    Naar(f.edLand);
    EXPECT_EQ(Meldingen(), (QStringList{"Koppel niet gevonden", "Koppel niet gevonden"}));
    EXPECT_TRUE(f.edKweekJaar->hasFocus());
    EXPECT_EQ(Aantal(dm->tbDuiven), 0);
}

TEST_F(JongInvVormTest, AFourDigitYearBecomesTheOwnersBreedingYearAndStartsAgain) {
    TfmInvoerJongen& f = Toon(*fmInvoerJongen);
    Typ(f.edDuifRing, "NL1");
    Naar(f.edKweekJaar);
    f.edKweekJaar->clear();
    Typ(f.edKweekJaar, "2025");
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), "2025");
    EXPECT_EQ(f.edDuifJaar->text(), "2025");
    EXPECT_TRUE(f.edDuifRing->hasFocus());
    Voorbereid(f);
}

// The box edits of the quick entry and of "Ga naar" in the pairs overview
// take a box in capitals, whatever case it is typed in: a pair in box
// "AB01" is found by typing "ab01".
TEST_F(JongInvVormTest, BoxEditsTakeCapitals) {
    AddKoppel(2024, "AB01", 1, kVader, kMoeder);
    AddKoppel(2024, "CD01", 1, kVader, kMoeder);
    struct Geval {
        const char* naam;
        QDialog* vorm;
        QLineEdit* TfmInvoerJongen::*jong;
        QLineEdit* TfmKoppelsKweek::*overzicht;
    };
    const Geval gevallen[] = {{"snelinvoer", fmInvoerJongen, &TfmInvoerJongen::meBaknr, nullptr},
                              {"Ga naar", fmKoppelsKweek, nullptr, &TfmKoppelsKweek::meBaknr}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.naam);
        Toon(*g.vorm);
        QLineEdit* bak = g.jong ? fmInvoerJongen->*g.jong : fmKoppelsKweek->*g.overzicht;
        Naar(bak);
        Typ(bak, "ab01");
        EXPECT_EQ(bak->text(), "AB-01");
        EXPECT_EQ(breeding::BakWaarde(bak), "AB01");
        if (g.overzicht) {
            EXPECT_EQ(dm->tbKoppels.FieldByName("Baknr").AsString(), "AB01");
        }
        g.vorm->reject();
    }
}

}  // namespace
