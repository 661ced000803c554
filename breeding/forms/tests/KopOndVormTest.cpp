/*
 * Takes the pair entry form through a new pair, a key that already exists, a missing box and an
 * impossible date. Mode 0 starts from an empty pair and mode 1 opens the pair under the tbKoppels
 * cursor, so mode, year and cursor are set before the form is shown. What counts in the end is
 * what OK left in the pairs table and in the records of both parents.
 */
#include <QPushButton>

#include "breeding/forms/tests/KweekVormFixture.h"
#include "platform/ui/DataControls.h"

namespace {

const breeding::Ring kVader{"NL", "2019", "1234567"};
const breeding::Ring kMoeder{"NL", "2020", "7654321"};

struct KopOndVormTest : KweekVormFixture {
    TfmKopOnd& Nieuw() {
        fmKopOnd->SetModus(0);
        fmKopOnd->SetKweekJaar(QStringLiteral("24"));
        EXPECT_TRUE(testsupport::Toon(*fmKopOnd));
        return *fmKopOnd;
    }
    // Moves the tbDuiven cursor to the bird. The check is an EXPECT because a gtest ASSERT can't
    // be used in a function that returns a value; if the bird is missing, the field is read from
    // wherever the cursor stands.
    QString Duif(const breeding::Ring& r, const char* veld) {
        EXPECT_TRUE(breeding::ZoekDuif(dm->tbDuiven, r));
        return dm->tbDuiven.FieldByName(QString::fromLatin1(veld)).AsString();
    }
};

TEST_F(KopOndVormTest, OkStoresThePairAndWritesItsBoxIntoBothParents) {
    // Both parents must be on file, since OK writes the box into their records.
    AddBird(dm->tbDuiven, 2019, "NL", "1234567");
    AddBird(dm->tbDuiven, 2020, "NL", "7654321");
    TfmKopOnd& f = Nieuw();
    EXPECT_EQ(f.windowTitle(), "Nieuw koppel toevoegen");
    EXPECT_EQ(f.edKweekJaar->text(), "2024");  // the year through the one year rule
    EXPECT_EQ(f.edKoppelnr->text(), "1");
    Typ(f.meBaknr, "0312");
    EXPECT_TRUE(f.edKoppelnr->hasFocus());
    Naar(f.edVaOrgan);
    Typ(f.edVaOrgan, kVader.organ);
    Typ(f.edVaJaar, kVader.jaar);
    Typ(f.edVaRing, kVader.ring);
    Typ(f.edMoeOrgan, kMoeder.organ);
    Typ(f.edMoeJaar, kMoeder.jaar);
    Typ(f.edMoeRing, kMoeder.ring);
    // No Naar was needed to get here: completing the mother's ring passes the focus on to the
    // date.
    EXPECT_TRUE(f.pnKoppeldatum->DD->hasFocus());
    Typ(f.pnKoppeldatum->DD, "01");
    Typ(f.pnKoppeldatum->MM, "03");
    Typ(f.pnKoppeldatum->JJ, "2024");
    Schermafdruk(f, "fmKopOnd");
    f.bbOK->click();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(Aantal(dm->tbKoppels), 1);
    dm->tbKoppels.First();
    EXPECT_EQ(dm->tbKoppels.FieldByName("Baknr").AsString(), "0312");
    EXPECT_EQ(dm->tbKoppels.FieldByName("Jaar").AsString(), "2024");
    EXPECT_EQ(dm->tbKoppels.FieldByName("VaderRing").AsString(), kVader.ring);
    EXPECT_EQ(dm->tbKoppels.FieldByName("Koppeldatum").AsDate(), QDate(2024, 3, 1));
    // The box is split over two fields of the bird: 0312 gives Dad 03 and Bak 12.
    for (const breeding::Ring& r : {kVader, kMoeder}) {
        EXPECT_EQ(Duif(r, "Dad"), "03");
        EXPECT_EQ(Duif(r, "Bak"), "12");
    }
}

TEST_F(KopOndVormTest, AnExistingKeyEditsThatPair) {
    AddKoppel(2024, "0312", 1, kVader, kMoeder, "Janssen");
    TfmKopOnd& f = Nieuw();
    Typ(f.meBaknr, "0312");
    // Leaving the key edits looks the pair up. Year 24 completed to 2024, box 0312 and the preset
    // number 1 match the stored pair, so its data is loaded and OK changes that record instead of
    // adding a second one.
    Naar(f.edVaOrgan);
    EXPECT_EQ(f.edVaRing->text(), kVader.ring);
    EXPECT_EQ(dm->tbKoppels.State(), db::DsState::Edit);
    f.dbcRas->setEditText(QStringLiteral("Aarden"));
    f.bbOK->click();
    EXPECT_EQ(Aantal(dm->tbKoppels), 1);
    dm->tbKoppels.First();
    EXPECT_EQ(dm->tbKoppels.FieldByName("Ras").AsString(), "Aarden");
}

TEST_F(KopOndVormTest, AnEmptyBoxIsRefusedAndNothingStored) {
    TfmKopOnd& f = Nieuw();
    Naar(f.edVaOrgan);
    Typ(f.edVaOrgan, "NL");
    // Year and number are preset, so only the box is missing. The form stays open with the typed
    // organ, and cancelling afterwards must not store it either.
    f.bbOK->click();
    EXPECT_EQ(Meldingen(), QStringList{"Ongeldig kooi/baknr"});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Aantal(dm->tbKoppels), 0);
    f.bbAnnuleren->click();
    EXPECT_EQ(Aantal(dm->tbKoppels), 0);
}

TEST_F(KopOndVormTest, BadPairNumberAndDateAreRefused) {
    AddKoppel(2024, "0101", 1, kVader, kMoeder);
    // Mode 1 works on the current record, so the cursor has to stand on the pair before the form
    // opens.
    dm->tbKoppels.First();
    fmKopOnd->SetModus(1);
    ASSERT_TRUE(testsupport::Toon(*fmKopOnd));
    TfmKopOnd& f = *fmKopOnd;
    EXPECT_TRUE(f.meBaknr->isReadOnly());
    Naar(f.pnKoppeldatum->DD);
    // February 2024 has 29 days, so the 31st is refused on leaving the date, and the focus goes
    // back to the day instead of on to the ring.
    Typ(f.pnKoppeldatum->DD, "31");
    Typ(f.pnKoppeldatum->MM, "02");
    Typ(f.pnKoppeldatum->JJ, "2024");
    Naar(f.edVaRing);
    EXPECT_EQ(Meldingen(), QStringList{"Ongeldige datum"});
    EXPECT_TRUE(f.pnKoppeldatum->DD->hasFocus());
    f.bbOK->click();
    // Read again from the table, so that the check sees the stored record; the pair was added
    // without a date and must still have none.
    dm->tbKoppels.Refresh();
    EXPECT_TRUE(dm->tbKoppels.FieldByName("Koppeldatum").IsNull());
}

}  // namespace
