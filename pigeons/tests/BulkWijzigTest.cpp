/*
 * Checks two bulk edits on the pigeon table, moving birds between lofts and replacing a country
 * code, against seven seeded birds. Birds are written through tbDuiven, an edit runs through
 * tbDuiven or tbZoekRing, and the outcome is read back through a separate cursor, so it shows what
 * reached the table. A BeforePost hook can make a chosen write fail, to prove that an edit is
 * undone as a whole.
 */
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/BulkWijzig.h"

using namespace pigeons;

namespace {

class BulkWijzigen : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven, &dm->tbZoekRing});
        Bird("0000001", "A1", "NL");
        Bird("0000002", "A1", "nl");
        Bird("0000003", "B2", "BE");
        Bird("0000004", "A1", "");
        Bird("0000005", "", "NL");
        Bird("0000006", "a1", "DE");
        Bird("0000007", "B2", "NL");
    }
    void Bird(const char* ring, const QString& dad, const QString& land) {
        Put(dm->tbDuiven, {{"DuifJaar", "2023"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Dad", dad},
                           {"Land", land}, {"Duifnaam", QStringLiteral("Duif %1").arg(ring)}});
    }
    // ring=value of one field for every bird, read through a cursor of its own.
    QStringList Veld(const char* veld) {
        db::Dataset ds;
        ds.SetTableName("Duiven.db");
        ds.Open();
        QStringList uit;
        // The last ring digit labels the bird, so the seeded rings must differ there: 0000006 with
        // loft a1 gives "6=a1".
        for (ds.First(); !ds.Eof(); ds.Next())
            uit << ds.FieldByName("DuifRing").AsString().right(1) + "=" + ds.FieldByName(veld).AsString();
        return uit;
    }
    // Fails the n-th post on tbDuiven's file through the given cursor.
    void FaalBijPost(db::Dataset& ds, int n) {
        // The existing handler is kept and called first, because assigning BeforePost replaces it
        // and its rules would be lost.
        auto regel = ds.BeforePost;
        ds.BeforePost = [this, regel, n](db::Dataset& d) {
            if (regel) regel(d);
            // Only the post that brings the counter to n fails. Seeding does not count, as the
            // hook is attached after SetUp.
            if (++posts == n) throw db::DbError(db::LockError, "vergrendeld", "Duiven.db");
        };
    }
    int posts = 0;
};

TEST_F(BulkWijzigen, MovesExactlyTheBirdsOfTheOldLoft) {
    std::vector<HokVerplaatsing> stappen;
    const HokVerplaatsing r = VerplaatsHok(dm->tbDuiven, "A1", "B2", [&](const HokVerplaatsing& h) { stappen.push_back(h); });
    EXPECT_EQ(r.aantalDuiven, 7);
    // Birds 1, 2 and 4 have A1; bird 6 with a1 does not match, as lofts compare exactly.
    EXPECT_EQ(r.gevonden, 3);
    EXPECT_EQ(r.gewijzigd, 3);
    EXPECT_TRUE(r.nietGevonden.isEmpty());
    EXPECT_EQ(Veld("Dad"), QStringList({"1=B2", "2=B2", "3=B2", "4=B2", "5=", "6=a1", "7=B2"}));
    EXPECT_EQ(stappen.back().gewijzigd, 3);
    EXPECT_EQ(dm->tbDuiven.IndexName(), "");
}

TEST_F(BulkWijzigen, EmptyLoftsMoveAndAnEmptyNewLoftClears) {
    EXPECT_EQ(VerplaatsHok(dm->tbDuiven, "", "C3").gewijzigd, 1);
    EXPECT_EQ(VerplaatsHok(dm->tbDuiven, "B2", "").gewijzigd, 2);
    EXPECT_EQ(Veld("Dad"), QStringList({"1=A1", "2=A1", "3=", "4=A1", "5=C3", "6=a1", "7="}));
}

TEST_F(BulkWijzigen, ALoftNoBirdHasChangesNothing) {
    const QStringList voor = Veld("Dad");
    const HokVerplaatsing r = VerplaatsHok(dm->tbDuiven, "Z9", "B2");
    EXPECT_EQ(r.gevonden, 0);
    EXPECT_EQ(r.gewijzigd, 0);
    EXPECT_EQ(Veld("Dad"), voor);
}

TEST_F(BulkWijzigen, FailedLoftMoveLeavesEveryBird) {
    const QStringList voor = Veld("Dad");
    // The move needs three posts, so by the second one a bird has already been written and must be
    // put back.
    FaalBijPost(dm->tbDuiven, 2);
    EXPECT_THROW(VerplaatsHok(dm->tbDuiven, "A1", "B2"), db::DbError);
    EXPECT_EQ(Veld("Dad"), voor);
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Browse);
}

TEST_F(BulkWijzigen, ReplacesCountryCodesIgnoringCase) {
    std::vector<int> tellingen;
    EXPECT_EQ(VervangLandcode(dm->tbZoekRing, "NL", "BE", [&](int n) { tellingen.push_back(n); }), 4);
    EXPECT_EQ(Veld("Land"), QStringList({"1=BE", "2=BE", "3=BE", "4=", "5=BE", "6=DE", "7=BE"}));
    EXPECT_EQ(tellingen, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(BulkWijzigen, EmptyCodeGetsTheNewCodeAndOnlyChangedBirdsAreWritten) {
    EXPECT_EQ(VervangLandcode(dm->tbZoekRing, "", "NL"), 1);
    EXPECT_EQ(Veld("Land"), QStringList({"1=NL", "2=nl", "3=BE", "4=NL", "5=NL", "6=DE", "7=NL"}));
    // "nl" -> "NL": the birds already spelled "NL" are not written again.
    EXPECT_EQ(VervangLandcode(dm->tbZoekRing, "nl", "NL"), 1);
    EXPECT_EQ(VervangLandcode(dm->tbZoekRing, "DE", "DE"), 0);
}

TEST_F(BulkWijzigen, ReplacementIgnoresTheCursorFilterAndFailsAsAWhole) {
    // The filter shows bird 3 alone, which has no NL, so the failure at the third post can occur
    // only if the replacement looks past the filter.
    dm->tbZoekRing.SetFilter(db::Filter::Eq("Land", "BE"));
    dm->tbZoekRing.SetFiltered(true);
    const QStringList voor = Veld("Land");
    FaalBijPost(dm->tbZoekRing, 3);
    EXPECT_THROW(VervangLandcode(dm->tbZoekRing, "NL", "FR"), db::DbError);
    EXPECT_EQ(Veld("Land"), voor);
    EXPECT_FALSE(dm->tbZoekRing.Filtered());
}

}  // namespace
