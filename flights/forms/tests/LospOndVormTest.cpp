#include <QFile>
#include <QAction>
#include <QGroupBox>
#include <QPushButton>

#include "core/TekstBestand.h"
#include "flights/forms/LospOnd.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

namespace {

struct LospOndVormTest : VluchtenFixture {
    std::unique_ptr<TfmLosplaatsen> vorm;
    void Maak(Edition e) {
        core::SetCurrentEdition(e);
        vorm = std::make_unique<TfmLosplaatsen>();
    }
    void TearDown() override {
        vorm.reset();
        VluchtenFixture::TearDown();
    }
    void Losplaats(const char* naam, const char* y, const char* x) {
        Put(dm->tbLosplts, {{"Losplaats", naam}, {"YBreedte", y}, {"XLengte", x}});
    }
};

TEST_F(LospOndVormTest, ColumnsAndControlsFollowTheEdition) {
    Maak(Edition::NL);
    EXPECT_EQ(vorm->DBGrid1->Model().Columns().size(), 6u);
    Toon(*vorm);
    EXPECT_FALSE(vorm->gbSortering->isVisible());
    Schermafdruk(*vorm, "fmLosplaatsen");
    vorm->close();

    Maak(Edition::DE);
    EXPECT_EQ(vorm->DBGrid1->Model().Columns().size(), 4u);
    Toon(*vorm);
    EXPECT_TRUE(vorm->gbSortering->isVisible());
}

TEST_F(LospOndVormTest, AddPostAndDeleteWithQuestion) {
    Maak(Edition::NL);
    Toon(*vorm);
    vorm->bbToevoegen->click();
    dm->tbLosplts.FieldByName("Losplaats").SetAsString("Orleans");
    vorm->bbOpslaan->click();
    EXPECT_EQ(Column(dm->tbLosplts, "Losplaats"), QStringList({"Orleans"}));

    script->Answer(ui::mrNo);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(dm->tbLosplts.RecordCount(), 1);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Deze losplaats verwijderen?");
    EXPECT_EQ(script->Messages()[0].caption, "Losplaats Orleans");
    script->Answer(ui::mrYes);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(dm->tbLosplts.RecordCount(), 0);
}

TEST_F(LospOndVormTest, ImportRefusesOtherFilesAndReportsCompletion) {
    Maak(Edition::NL);
    Toon(*vorm);
    Losplaats("Orleans", "1111111", "2222222");
    const QString fout = start.Path() + "/fout.LP", goed = start.Path() + "/goed.LP";
    {
        QFile f(fout);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0LP    02\r\n");
    }
    {
        QFile f(goed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0LP    01\r\n" + (QString(5, ' ') + QString("Orleans").leftJustified(40) + "N475412.3N-014510.7W\r\n").toLatin1());
    }
    script->AnswerFile(fout);
    script->Answer(ui::mrYes);
    vorm->mnImporteren->trigger();
    EXPECT_EQ(Meldingen().last(), "Onbekend formaat voor losplaatsenbestand");

    script->AnswerFile(goed);
    script->Answer(ui::mrNo);
    vorm->mnImporteren->trigger();
    EXPECT_EQ(Meldingen().last(), "Importeren losplaatsen voltooid");
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "1111111");

    script->AnswerFile(goed);
    script->Answer(ui::mrYes);
    vorm->mnImporteren->trigger();
    ASSERT_TRUE(dm->tbLosplts.FindKey({"Orleans"}));
    EXPECT_EQ(dm->tbLosplts.FieldByName("YBreedte").AsString(), "4754123");
    EXPECT_EQ(dm->tbLosplts.FieldByName("XPosNeg").AsString(), "-");
}

TEST_F(LospOndVormTest, SavedListGetsTxtAppendedAndMapRefusesBadCoordinates) {
    Maak(Edition::NL);
    Toon(*vorm);
    Losplaats("Blois", "5061000", "0500000");
    script->AnswerFile(start.Path() + "/lijst.txt");
    vorm->BewaarAlsTekst();
    EXPECT_EQ(Meldingen().last(), "Gereed");
    QFile f(start.Path() + "/lijst.txt.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Blois"));

    dm->tbLosplts.First();
    vorm->bbGoogleMaps->click();
    ASSERT_FALSE(script->Messages().empty());
    EXPECT_EQ(script->Messages().back().text, QString::fromUtf8("Ongeldige co\u00f6rdinaten"));
    EXPECT_EQ(script->Messages().back().icon, ui::Icon::Stop);

    // Cancelled save: nothing more is shown.
    script->Clear();
    script->AnswerFile({});
    vorm->BewaarAlsTekst();
    EXPECT_TRUE(script->Messages().empty());
}

}  // namespace
