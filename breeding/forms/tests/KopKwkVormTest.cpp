#include <QPushButton>
#include <QStatusBar>

#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/ProForma.h"
#include "pedigree/forms/SchermStam.h"

namespace {

struct KopKwkVormTest : KweekVormFixture {
    std::unique_ptr<TFrmSchermStam> scherm;
    void SetUp() override {
        KweekVormFixture::SetUp();
        scherm = std::make_unique<TFrmSchermStam>();
        FrmSchermStam = scherm.get();
        AddBird(dm->tbDuiven, 2019, "NL", "1234567", "Kees");
        AddBird(dm->tbDuiven, 2020, "NL", "7654321", "Mies");
        AddKoppel(2024, "0101", 1, {"NL", "2019", "1234567"}, {"NL", "2020", "7654321"});
        AddKoppel(2024, "0312", 1, {"NL", "2019", "1234567"}, {});
        AddKoppel(2023, "0101", 1, {}, {});
        for (int r : {1, 2, 3})
            Put(dm->tbKweekOpSl1, {{"Jaar", "2024"}, {"Baknr", "0101"}, {"Koppelnr", "1"}, {"Rondenr", QString::number(r)}});
    }
    void TearDown() override {
        FrmSchermStam = nullptr;
        scherm.reset();
        KweekVormFixture::TearDown();
    }
};

// The overview shows the breeding year's pairs with the pedigree of the
// selected pair's planned young drawn through the pedigree screen; deleting
// a pair takes its rounds along.
TEST_F(KopKwkVormTest, YearPedigreeAndDelete) {
    TfmKoppelsKweek& f = *fmKoppelsKweek;
    Toon(f);
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Aantal koppels: 2");
    f.rgExtraDisplay->SetItemIndex(1);
    f.ToonExtra();
    ASSERT_FALSE(f.beeld.isNull());
    EXPECT_EQ(f.beeld.size(), QSize(816, 1172));
    // Something besides white was drawn, and the planned young stands in the file meanwhile.
    bool getekend = false;
    for (int y = 0; y < f.beeld.height() && !getekend; y += 4)
        for (int x = 0; x < f.beeld.width() && !getekend; x += 4) getekend = f.beeld.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(getekend);
    EXPECT_TRUE(breeding::ZoekDuif(dm->tbDuiven, {pedigree::kJongeDuifOrgan, "9999", pedigree::kJongeDuifRing}));
    Schermafdruk(f, "fmKoppelsKweek");

    script->Answer(ui::mrYes);
    f.bbVerwijderen->click();
    EXPECT_EQ(f.StatusBar1->currentMessage(), "Aantal koppels: 1");
    EXPECT_EQ(Aantal(dm->tbKweekOpSl1), 0);
    f.reject();
    EXPECT_FALSE(breeding::ZoekDuif(dm->tbDuiven, {pedigree::kJongeDuifOrgan, "9999", pedigree::kJongeDuifRing}));
    EXPECT_FALSE(dm->tbKoppels.Filtered());
}

}  // namespace
