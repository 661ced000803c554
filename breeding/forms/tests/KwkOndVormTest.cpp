/*
 * Works the round form as a user does, with tab clicks, typing and focus moves, and then reads the
 * results back from the tables. SetUp stores two pairs and puts the pair table on box 0312, Toon()
 * shows the form on that pair, and KiesRonde picks the round before rings or dates go in. The
 * tests follow a young bird's ring into the pigeon table, the refusal of rings that clash, the egg
 * and hatch dates, and the state after closing. Focus order matters throughout, since a value
 * counts as entered once its edit has been left.
 */
#include <QPushButton>
#include <QTabBar>

#include "breeding/forms/tests/KweekVormFixture.h"
#include "platform/ui/DataControls.h"

namespace {

const breeding::Ring kVader{"NL", "2019", "1234567"};
const breeding::Ring kMoeder{"NL", "2020", "7654321"};

struct KwkOndVormTest : KweekVormFixture {
    void SetUp() override {
        KweekVormFixture::SetUp();
        // Both pairs have the same parents, but this one alone has a breed, which must turn up
        // later in the young bird's record. Pair 7 in box 0102 serves as the other pair.
        AddKoppel(2024, "0312", 1, kVader, kMoeder, "Janssen");
        AddKoppel(2024, "0102", 7, kVader, kMoeder);
        // Box 0102 was stored last, so the pair table is put on 0312 explicitly. The rounds that
        // the tests look up afterwards carry this pair's key.
        breeding::ZoekOp(dm->tbKoppels, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}});
    }
    TfmKweekOnd& Toon() {
        EXPECT_TRUE(testsupport::Toon(*fmKweekOnd));
        return *fmKweekOnd;
    }
    // Clicks the tab of a round (the round is then stored with its key).
    static void KiesRonde(TfmKweekOnd& f, int ronde) {
        // Rounds count from 1 and tabs from 0, so round 2 is tab 1. The signal is emitted
        // directly, without a mouse event, and the event loop then runs so that queued work is
        // done before the caller goes on.
        emit f.tabRonde->tabBarClicked(ronde - 1);
        QApplication::processEvents();
    }
    // Replaces whatever is in the two edits, hence the selectAll before typing. The year is not
    // typed, because the form fills it in. The closing move to DBEdit9 takes the focus off the
    // ring edit, so that leaving it has happened before the caller looks at the tables.
    static void TypRing(TfmKweekOnd& f, ui::DBEdit* organ, ui::DBEdit* ring, const QString& o, const QString& r) {
        Naar(organ);
        organ->selectAll();
        Typ(organ, o);
        Naar(ring);
        ring->selectAll();
        Typ(ring, r);
        Naar(f.DBEdit9);
    }
    // Looks the bird up anew at each call, so it does not matter where the form left the pigeon
    // table. A miss fails the test but does not stop it, and the field is then read from whatever
    // record is current.
    QString Duif(const breeding::Ring& r, const char* veld) {
        EXPECT_TRUE(breeding::ZoekDuif(dm->tbDuiven, r));
        return dm->tbDuiven.FieldByName(QString::fromLatin1(veld)).AsString();
    }
};

// The parents, breed and box come from the pair, the year from the breeding year, and the sex
// starts as "-". The short ring is the last three digits: 4567891 gives 891.
TEST_F(KwkOndVormTest, NewRingOfAYoungBirdBecomesItsPigeonRecord) {
    TfmKweekOnd& f = Toon();
    EXPECT_EQ(f.edKweekJaar->text(), "2024");
    KiesRonde(f, 2);
    EXPECT_EQ(f.edRondenr->text(), "2");
    TypRing(f, f.edJong1Organ, f.edJong1Ring, "NL", "4567891");
    EXPECT_EQ(f.edJong1Jaar->text(), "2024");
    Schermafdruk(f, "fmKweekOnd");
    const breeding::Ring jong{"NL", "2024", "4567891"};
    EXPECT_EQ(Duif(jong, "VaderRing"), kVader.ring);
    EXPECT_EQ(Duif(jong, "MoederRing"), kMoeder.ring);
    EXPECT_EQ(Duif(jong, "Ras"), "Janssen");
    EXPECT_EQ(Duif(jong, "Baknr"), "0312");
    EXPECT_EQ(Duif(jong, "Geslacht"), "-");
    EXPECT_EQ(Duif(jong, "Land"), "NL");
    EXPECT_EQ(Duif(jong, "DuifRingKort"), "891");
    f.bbOK->click();
    EXPECT_FALSE(f.isVisible());
    // After OK the round is found under its full key of year, box, pair number and round number,
    // here with round 2 from the tab.
    ASSERT_TRUE(breeding::ZoekOp(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}, {"Rondenr", "2"}}));
    EXPECT_EQ(dm->tbKweekOpSl1.FieldByName("Jong1Ring").AsString(), "4567891");
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
}

TEST_F(KwkOndVormTest, RingsOfOtherRoundsOrOtherParentsAreRefused) {
    // This ring is already the second young bird of round 3 of pair 7, and the first message must
    // name exactly that place.
    Put(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0102"}, {"Koppelnr", "7"}, {"Rondenr", "3"},
                           {"Jong2Organ", "NL"}, {"Jong2Jaar", "2024"}, {"Jong2Ring", "1111111"}});
    // This bird has a pigeon record with a father other than kVader, so it cannot be a young bird
    // of pair 0312.
    Put(dm->tbDuiven, {{"DuifOrgan", "NL"}, {"DuifJaar", "2024"}, {"DuifRing", "2222222"}, {"VaderOrgan", "BE"},
                       {"VaderJaar", "2018"}, {"VaderRing", "9999999"}});
    TfmKweekOnd& f = Toon();
    KiesRonde(f, 1);
    TypRing(f, f.edJong1Organ, f.edJong1Ring, "NL", "1111111");
    TypRing(f, f.edJong2Organ, f.edJong2Ring, "NL", "2222222");
    EXPECT_EQ(Meldingen(), (QStringList{"Jonge duif reeds bij ander koppel of ronde\r\rKoppelnr: 7    Baknr: 01-02     "
                                        "Rondenr: 3     Jong 2",
                                        "Gegevens ouders kloppen niet met gegevens stamboom"}));
    // A refusal empties the ring edit. It also leaves the pigeon table alone: the known bird keeps
    // its own father and the other ring gets no record.
    EXPECT_EQ(f.edJong1Ring->text(), "");
    EXPECT_EQ(f.edJong2Ring->text(), "");
    EXPECT_EQ(Duif({"NL", "2024", "2222222"}, "VaderRing"), "9999999");
    EXPECT_FALSE(breeding::ZoekDuif(dm->tbDuiven, {"NL", "2024", "1111111"}));
    f.bbAnnuleren->click();
}

TEST_F(KwkOndVormTest, BerekenFillsSecondEggAndHatchOrNothing) {
    TfmKweekOnd& f = Toon();
    KiesRonde(f, 1);
    // No first egg: the calculator says so and nothing is written.
    f.bbBerekenDatums->click();
    EXPECT_EQ(Meldingen(), QStringList{"Geen volledige datum ei 1"});
    EXPECT_EQ(f.pnEi2Datum->DD->text(), "");
    Naar(f.pnEi1Datum->DD);
    Typ(f.pnEi1Datum->DD, "01");
    Typ(f.pnEi1Datum->MM, "04");
    Typ(f.pnEi1Datum->JJ, "2024");
    f.bbBerekenDatums->click();
    // The second egg comes two days after the first and the hatch twenty days after it: 01-04
    // gives 03-04 and 21-04.
    EXPECT_EQ(f.pnEi2Datum->DD->text() + f.pnEi2Datum->MM->text() + f.pnEi2Datum->JJ->text(), "03042024");
    EXPECT_EQ(f.pnJongenDatum->DD->text() + f.pnJongenDatum->MM->text() + f.pnJongenDatum->JJ->text(), "21042024");
    f.bbOK->click();
    ASSERT_TRUE(breeding::ZoekOp(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}, {"Rondenr", "1"}}));
    EXPECT_EQ(dm->tbKweekOpSl1.FieldByName("Ei1Datum").AsDate(), QDate(2024, 4, 1));
    EXPECT_EQ(dm->tbKweekOpSl1.FieldByName("Ei2Datum").AsDate(), QDate(2024, 4, 3));
    EXPECT_EQ(dm->tbKweekOpSl1.FieldByName("JongenDatum").AsDate(), QDate(2024, 4, 21));
}

// From the pair's key straight into the first-egg date: the round of the
// tab is chosen on the way in, so the date typed there is kept when the
// focus goes on to the second egg.
TEST_F(KwkOndVormTest, AFirstEggDateTypedStraightAfterThePairIsKept) {
    TfmKweekOnd& f = Toon();
    // There is no KiesRonde here, unlike in the tests above: round 1 must come from entering the
    // date itself. Starting in the pair number makes the next move go from the key directly into
    // the date.
    Naar(f.edKoppelnr);
    Naar(f.pnEi1Datum->DD);
    Typ(f.pnEi1Datum->DD, "01");
    Typ(f.pnEi1Datum->MM, "04");
    Typ(f.pnEi1Datum->JJ, "2024");
    Naar(f.pnEi2Datum->DD);
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    EXPECT_EQ(f.edRondenr->text(), "1");
    EXPECT_EQ(f.pnEi1Datum->DD->text() + f.pnEi1Datum->MM->text() + f.pnEi1Datum->JJ->text(), "01042024");
    f.bbOK->click();
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(breeding::ZoekOp(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0312"}, {"Koppelnr", "1"}, {"Rondenr", "1"}}));
    EXPECT_EQ(dm->tbKweekOpSl1.FieldByName("Ei1Datum").AsDate(), QDate(2024, 4, 1));
}

TEST_F(KwkOndVormTest, ClosingTakesTheRoundCheckAway) {
    TfmKweekOnd& f = Toon();
    f.bbAnnuleren->click();
    // A round posted elsewhere is not judged by this form's round edit.
    f.edRondenr->setText(QString());
    // The round is added through another dataset than tbKweek, which therefore needs the refresh
    // below to see it.
    Put(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0102"}, {"Koppelnr", "7"}, {"Rondenr", "4"}});
    dm->tbKweek.Refresh();
    breeding::ZoekOp(dm->tbKoppels, {{"Jaar", "2024"}, {"Baknr", "0102"}, {"Koppelnr", "7"}});
    dm->tbKweek.First();
    dm->tbKweek.Edit();
    dm->tbKweek.FieldByName("Opmerking").SetAsString("goed");
    // The round edit was emptied above, so a check still attached to the table would judge this
    // post by an empty round number. Editing() being false afterwards shows that the post went
    // through.
    EXPECT_NO_THROW(dm->tbKweek.Post());
    EXPECT_FALSE(dm->tbKweek.Editing());
}

}  // namespace
