#include <gtest/gtest.h>

#include "pedigree/SerieStamkaarten.h"
#include "pedigree/tests/StamboomFixture.h"

using namespace pedigree;

namespace {

struct SerieTest : StamboomFixture {
    void SetUp() override {
        StamboomFixture::SetUp();
        dm->CreatePrintList();
        Open({&dm->tbZoekRing, &dm->tbPrintList});
        // 2019 NL 0000001 is not there; the birds around it are.
        Vogel(2018, "NL", "0000050", "1", "A");
        Vogel(2019, "NL", "0000002", "1", "");
        Vogel(2019, "NL", "0000003", "2", "B");
        Vogel(2019, "NL", "0000100", "", "");
        Vogel(2019, "NL", "0000101", "1", "A");
        Vogel(2019, "NLX", "0000001", "1", "");
        Vogel(2020, "NL", "0000001", "1", "", "A");   // only code A, kept in Duifcode7
    }
    void Vogel(int jaar, const QString& organ, const QString& ring, const QString& hok, const QString& code1,
               const QString& code7 = {}) {
        Put(dm->tbDuiven, {{"DuifJaar", QString::number(jaar)}, {"DuifOrgan", organ}, {"DuifRing", ring},
                           {"Dad", hok}, {"Duifcode1", code1}, {"Duifcode7", code7}});
    }
    QStringList Lijst() {
        QStringList uit;
        db::Dataset& l = dm->tbPrintList;
        l.Refresh();
        for (l.First(); !l.Eof(); l.Next())
            uit << l.FieldByName("DuifJaar").AsString() + "/" + l.FieldByName("DuifOrgan").AsString() + "/" +
                       l.FieldByName("DuifRing").AsString();
        return uit;
    }
    int Selecteer(const SerieBereik& b) { return SelecteerSerie(dm->tbZoekRing, dm->tbPrintList, b); }
};

TEST_F(SerieTest, RangeFromANearStartUpToTheEndKey) {
    SerieBereik b{"NL", "2019", "0000001", "NL", "2019", "0000100"};
    QList<int> tellers;
    EXPECT_EQ(SelecteerSerie(dm->tbZoekRing, dm->tbPrintList, b, [&](int n) { tellers << n; }), 3);
    EXPECT_EQ(Lijst(), QStringList({"2019/NL/0000002", "2019/NL/0000003", "2019/NL/0000100"}));
    EXPECT_EQ(tellers, QList<int>({1, 2, 3}));
    // The same range again adds nothing.
    EXPECT_EQ(Selecteer(b), 0);
    EXPECT_EQ(Lijst().size(), 3);
}

TEST_F(SerieTest, FiltersAndEdgesOfTheRange) {
    struct Geval {
        const char* wat;
        SerieBereik b;
        QStringList lijst;
    } gevallen[] = {
        // Empty start edits start at the first bird; "NLX" sorts after "NL".
        {"hele 2019", {"", "", "", "NLX", "2019", "9999999"}, {"2018/NL/0000050", "2019/NL/0000002", "2019/NL/0000003",
                                                              "2019/NL/0000100", "2019/NL/0000101", "2019/NLX/0000001"}},
        // Empty end edits: an end key of five blanks stops at the first passing bird.
        {"geen eind", {"NL", "2019", "0000001", "", "", ""}, {}},
        {"hok 1", {"", "", "", "NL", "2020", "9999999", "", true, "1"},
         {"2018/NL/0000050", "2019/NL/0000002", "2019/NL/0000101", "2019/NLX/0000001", "2020/NL/0000001"}},
        // The loft filter with an empty loft: birds without a loft number.
        {"zonder hok", {"", "", "", "NL", "2020", "9999999", "", true, ""}, {"2019/NL/0000100"}},
        // Code A in Duifcode1 or Duifcode7.
        {"code A", {"", "", "", "NL", "2020", "9999999", "A"}, {"2018/NL/0000050", "2019/NL/0000101", "2020/NL/0000001"}},
        {"code B hok 1", {"", "", "", "NL", "2020", "9999999", "B", true, "1"}, {}},
        // Blanks sort before letters: an end ring without organisation ends
        // before the birds of its year that have one.
        {"eind zonder organisatie", {"", "", "", "", "2019", "9999999"}, {"2018/NL/0000050"}},
    };
    for (const Geval& g : gevallen) {
        dm->CreatePrintList();
        dm->tbPrintList.Open();
        Selecteer(g.b);
        EXPECT_EQ(Lijst(), g.lijst) << g.wat;
    }
}

// The walk starts from the key order whatever filter or index the search left.
TEST_F(SerieTest, IgnoresTheFilterAndIndexOfTheSearch) {
    db::Dataset& z = dm->tbZoekRing;
    z.SetIndexName("OpRingAflopend");
    z.SetFilter(db::Filter::Eq("DuifRing", "0000003"));
    z.SetFiltered(true);
    EXPECT_EQ(Selecteer({"", "2019", "", "NL", "2019", "9999999"}), 4);
    EXPECT_FALSE(z.Filtered());
}

}  // namespace
