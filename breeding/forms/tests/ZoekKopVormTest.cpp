#include <QPushButton>
#include <QTabWidget>

#include "breeding/forms/tests/KweekVormFixture.h"

namespace {

struct ZoekKopVormTest : KweekVormFixture {
    void SetUp() override {
        KweekVormFixture::SetUp();
        AddKoppel(2024, "0101", 1, {"NL", "2019", "1234567"}, {});
        AddKoppel(2024, "0102", 1, {"NL", "2023", "0000567"}, {});
        AddKoppel(2024, "0103", 1, {"BE", "2020", "5555555"}, {});
    }
};

// After a short-ring search, a full father's ring typed on the same page is
// searched by the fathers' order and lands on that father's pair, without
// a word.
TEST_F(ZoekKopVormTest, AFullRingAfterAShortRingFindsTheFathersPair) {
    TfmZoekKop& f = Toon(*fmZoekKop);
    f.PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    Naar(f.edVaderJaarVerkort);
    Typ(f.edVaderJaarVerkort, "23");
    Typ(f.edVaderRingVerkort, "567");
    ASSERT_EQ(dm->tbZoekKoppel.RecordCount(), 1);
    EXPECT_EQ(dm->tbZoekKoppel.FieldByName("Baknr").AsString(), "0102");
    Naar(f.edVaderOrgan);
    Typ(f.edVaderOrgan, "BE");
    Typ(f.edVaderJaar, "2020");
    Typ(f.edVaderRing, "5555555");
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    EXPECT_EQ(dm->tbZoekKoppel.FieldByName("Baknr").AsString(), "0103");
    EXPECT_EQ(dm->tbZoekKoppel.FieldByName("VaderRing").AsString(), "5555555");
    f.bbOK->click();
    EXPECT_FALSE(TfmZoekKop::Leeg());
    EXPECT_EQ(dm->tbZoekKoppel.FieldByName("Baknr").AsString(), "0103");
}

}  // namespace
