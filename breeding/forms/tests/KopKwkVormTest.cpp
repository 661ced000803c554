#include <QPushButton>
#include <QStatusBar>

#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/forms/RadioGroup.h"
#include "pedigree/ProForma.h"
#include "pedigree/forms/SchermStam.h"
#include "platform/print/RecordingCanvas.h"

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
    // The planned young stands in the file meanwhile, with the pair's parents.
    ASSERT_TRUE(breeding::ZoekDuif(dm->tbDuiven, {pedigree::kJongeDuifOrgan, "9999", pedigree::kJongeDuifRing}));
    EXPECT_EQ(dm->tbDuiven.FieldByName("VaderRing").AsString(), "1234567");
    EXPECT_EQ(dm->tbDuiven.FieldByName("MoederRing").AsString(), "7654321");
    // The card drawn once more on a recording canvas at the picture's scale
    // says where the parents' rings and names stand; the picture has ink
    // there: the card of the planned young of this pair is what is shown.
    print::RecordingCanvas opname(816, 1172, 96);
    scherm->PrintCanvas = &opname;
    scherm->DrawStamkaart();
    scherm->PrintCanvas = nullptr;
    for (const char* tekst : {"NL-19-1234567", "Kees", "NL-20-7654321", "Mies"}) {
        SCOPED_TRACE(tekst);
        const auto ops = opname.Ops(print::Recorded::Text);
        const auto op = std::find_if(ops.begin(), ops.end(), [&](const print::Recorded& r) { return r.text.contains(tekst); });
        ASSERT_NE(op, ops.end());
        opname.SetFont(op->font);
        const int begin = opname.TextWidth(op->text.left(op->text.indexOf(tekst)));
        const QRect vak(op->x1 + begin, op->y1, opname.TextWidth(tekst), opname.TextHeight(tekst));
        int inkt = 0;
        for (int y = vak.top(); y <= vak.bottom(); ++y)
            for (int x = vak.left(); x <= vak.right(); ++x) inkt += f.beeld.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inkt, vak.width() * vak.height() / 20) << vak.x() << "," << vak.y() << " " << vak.width() << "x" << vak.height();
    }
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
