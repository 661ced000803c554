/*
 * Checks how a whole series of rings is entered as birds. The start ring is split into a prefix
 * and a number, the end ring is checked against that split, and only then are the birds added to
 * the table. The first tests cover the splitting and checking on plain text; the others write to a
 * real table and read it back. They also fix what happens to rings that already exist, to a bad
 * year and to a failure in the middle of a series.
 */
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/RingSerie.h"

using namespace pigeons;

namespace {

// Only the digits at the very end count: A1B2C34 splits into A1B2C and 34. One trailing digit is
// too few, two are enough.
TEST(RingSerieRing, StartRingSplitsPrefixAndTrailingDigits) {
    struct Geval {
        const char* ring;
        bool geldig;
        const char* prefix;
        int cijfers;
        qint64 nummer;
    } gevallen[] = {
        {"1234501", true, "", 7, 1234501},
        {"AB00098", true, "AB", 5, 98},
        {"A1B2C34", true, "A1B2C", 2, 34},
        {"123456X", false, "123456X", 0, 0},
        {"ABCDEF1", false, "ABCDEF", 1, 0},
        {"", false, "", 0, 0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.ring);
        const StartRing s = AnalyseerStartRing(g.ring);
        EXPECT_EQ(s.geldig, g.geldig);
        EXPECT_EQ(s.prefix, g.prefix);
        EXPECT_EQ(s.cijfers, g.cijfers);
        // The number is compared only for a valid ring; its value after a refusal is left open.
        if (g.geldig) {
            EXPECT_EQ(s.nummer, g.nummer);
        }
    }
}

TEST(RingSerieRing, EndRingChecks) {
    // Besides the letters, the length must agree: AB0102 is one digit shorter than AB00098 and is
    // reported as another prefix. The limit counts both ends, so 1 to 200 is just allowed and 1 to
    // 201 is too large.
    struct Geval {
        const char* start;
        const char* eind;
        EindRingFout fout;
        qint64 eindNummer;
    } gevallen[] = {
        {"1234501", "1234510", EindRingFout::Geen, 1234510},
        {"AB00098", "AB00102", EindRingFout::Geen, 102},
        {"AB00098", "AC00102", EindRingFout::AnderPrefix, 0},
        {"AB00098", "AB0102", EindRingFout::AnderPrefix, 0},
        {"AB00098", "AB0010X", EindRingFout::GeenNummer, 0},
        {"AB00098", "AB00097", EindRingFout::Kleiner, 0},
        {"0000001", "0000200", EindRingFout::Geen, 200},
        {"0000001", "0000201", EindRingFout::TeGroot, 0},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(g.start, g.eind).toStdString());
        const StartRing s = AnalyseerStartRing(g.start);
        qint64 eind = 0;
        EXPECT_EQ(ControleerEindRing(s, g.start, g.eind, eind), g.fout);
        if (g.fout == EindRingFout::Geen) {
            EXPECT_EQ(eind, g.eindNummer);
        }
    }
    EXPECT_EQ(EindRingMelding(EindRingFout::TeGroot), "Serie is groter dan 200 duiven!");
    EXPECT_EQ(EindRingMelding(EindRingFout::Kleiner), "Eindringnummer is kleiner dan startringnummer");
    EXPECT_EQ(EindRingMelding(EindRingFout::GeenNummer), "Ongeldig eind ringnummer");
}

class RingSerieToevoegen : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbDuiven});
    }
    // Follows the required order: split the start ring, check the end ring, which also fills in
    // the last number, and then add. Progress texts are collected in status.
    int Serie(const QString& organ, const QString& jaar, const QString& van, const QString& tot) {
        const StartRing s = AnalyseerStartRing(van);
        qint64 eind = 0;
        EXPECT_EQ(ControleerEindRing(s, van, tot, eind), EindRingFout::Geen);
        return VoegRingSerieToe(dm->tbDuiven, {organ, jaar, "NL", "Jansen", "K"}, s, eind,
                                [this](const QString& t) { status << t; });
    }
    // Reads through a dataset of its own, so the result shows what is stored in the table and does
    // not depend on the position or state of tbDuiven.
    QStringList Ringen() {
        db::Dataset ds;
        ds.SetTableName("Duiven.db");
        ds.Open();
        QStringList uit;
        for (ds.First(); !ds.Eof(); ds.Next())
            uit << ds.FieldByName("DuifJaar").AsString() + "/" + ds.FieldByName("DuifOrgan").AsString() + "/" +
                       ds.FieldByName("DuifRing").AsString() + "/" + ds.FieldByName("DuifRingKort").AsString();
        return uit;
    }
    QStringList status;
};

TEST_F(RingSerieToevoegen, SevenDigitSeriesAddsTenBirdsWithTheirValues) {
    // Both ends belong to the series: 1234510 - 1234501 + 1 = 10 birds.
    EXPECT_EQ(Serie("NL", "2024", "1234501", "1234510"), 10);
    const QStringList r = Ringen();
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r.first(), "2024/NL/1234501/501");
    EXPECT_EQ(r.last(), "2024/NL/1234510/510");
    // The progress text shows the ring as organisation, two-digit year and number.
    EXPECT_EQ(status.first(), "NL-24-1234501");

    db::Dataset ds;
    ds.SetTableName("Duiven.db");
    ds.Open();
    ds.First();
    EXPECT_EQ(ds.FieldByName("Land").AsString(), "NL");
    EXPECT_EQ(ds.FieldByName("Fokker").AsString(), "Jansen");
    EXPECT_EQ(ds.FieldByName("Duifcode1").AsString(), "K");
    EXPECT_EQ(ds.FieldByName("Duifnaam").AsString(), "");
}

// The number is padded to the five digits of the start ring, so 99 becomes 00099 and 100 becomes
// 00100. An empty organisation is accepted.
TEST_F(RingSerieToevoegen, PrefixIsKeptAndNumbersPaddedOverAHundred) {
    EXPECT_EQ(Serie("", "2024", "AB00098", "AB00102"), 5);
    EXPECT_EQ(Ringen(), QStringList({"2024//AB00098/098", "2024//AB00099/099", "2024//AB00100/100",
                                     "2024//AB00101/101", "2024//AB00102/102"}));
}

// A ring that is already there does not stop the series and is not counted: five rings give four
// new birds, and the old bird keeps its name.
TEST_F(RingSerieToevoegen, ExistingRingsAreSkipped) {
    AddBird(dm->tbDuiven, 2024, "NL", "1234503", "Bestaat");
    EXPECT_EQ(Serie("NL", "2024", "1234501", "1234505"), 4);
    EXPECT_EQ(Ringen().size(), 5);
    EXPECT_TRUE(dm->tbDuiven.Locate("DuifRing", {"1234503"}));
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifnaam").AsString(), "Bestaat");
}

TEST_F(RingSerieToevoegen, TwoHundredRingsFit) {
    EXPECT_EQ(Serie("NL", "2024", "0000001", "0000200"), 200);
    EXPECT_EQ(Ringen().size(), 200);
}

TEST_F(RingSerieToevoegen, EmptyYearIsRefusedAndNothingIsAdded) {
    const StartRing s = AnalyseerStartRing("1234501");
    // Called directly, as the year is what is being tested. The dataset must be back in Browse
    // afterwards, so that no half-filled record is left open.
    EXPECT_THROW(VoegRingSerieToe(dm->tbDuiven, {"NL", "", "", "", ""}, s, 1234503), SerieFout);
    EXPECT_TRUE(Ringen().isEmpty());
    EXPECT_EQ(dm->tbDuiven.State(), db::DsState::Browse);
}

// Unlike an empty year, a year that is too long does not raise an error; the birds are stored
// under 1900.
TEST_F(RingSerieToevoegen, AYearTheFieldCannotHoldIsStoredAs1900) {
    EXPECT_EQ(Serie("NL", "123456", "1234501", "1234502"), 2);
    EXPECT_EQ(Ringen(), QStringList({"1900/NL/1234501/501", "1900/NL/1234502/502"}));
}

TEST_F(RingSerieToevoegen, AFailureHalfWayLeavesNoBirdOfTheSeries) {
    AddBird(dm->tbDuiven, 2020, "NL", "0000001", "Oud");
    int posts = 0;
    // The existing hook is kept and still called, so records go through their usual handling
    // before the failure is raised.
    auto regel = dm->tbDuiven.BeforePost;
    dm->tbDuiven.BeforePost = [&](db::Dataset& ds) {
        if (regel) regel(ds);
        // Two birds have passed by the time the third post fails, so the test proves that those
        // are taken back too.
        if (++posts == 3) throw db::DbError(db::LockError, "vergrendeld", "Duiven.db");
    };
    const StartRing s = AnalyseerStartRing("1234501");
    EXPECT_THROW(VoegRingSerieToe(dm->tbDuiven, {"NL", "2024", "", "", ""}, s, 1234505), SerieFout);
    // The replacement refers to local variables of this test, so it must not stay behind on the
    // dataset.
    dm->tbDuiven.BeforePost = regel;
    // Only the old bird is left. Its short ring is empty because it was not added as part of a
    // series.
    EXPECT_EQ(Ringen(), QStringList({"2020/NL/0000001/"}));
}

}  // namespace
