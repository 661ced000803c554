/*
 * Tests the form that looks up a young bird by its ring and shows the round, the pair, the parents
 * and the bird itself. Zoek() shows the form, fills the three parts of the ring and clicks the
 * search button, after which the tests read the labels. The data come from the round, pair and
 * pigeon tables, so each test stores its rows before searching. The last test covers the year
 * edit, which is tied to the owner's breeding year.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "breeding/forms/ZoekJong.h"
#include "breeding/forms/tests/KweekVormFixture.h"
#include "core/Hulpfuncties.h"

namespace {

const breeding::Ring kVader{"NL", "2019", "1234567"};
const breeding::Ring kMoeder{"NL", "2020", "7654321"};
const breeding::Ring kJong{"NL", "2024", "1111111"};

struct ZoekJongVormTest : KweekVormFixture {
    void SetUp() override {
        KweekVormFixture::SetUp();
        fmZoekJong = new TfmZoekJong;
    }
    // The base fixture does not make this form, so it is deleted here, before the base takes down
    // the rest. Resetting the pointer keeps it from dangling into the next test.
    void TearDown() override {
        delete fmZoekJong;
        fmZoekJong = nullptr;
        KweekVormFixture::TearDown();
    }
    TfmZoekJong& Zoek(const breeding::Ring& r) {
        TfmZoekJong& f = Toon(*fmZoekJong);
        f.edJongOrgan->setText(r.organ);
        f.edJongJaar->setText(r.jaar);
        f.edJongRing->setText(r.ring);
        f.bbZoeken->click();
        return f;
    }
};

// The bird is stored in two rounds, and the one that holds it as first young bird must win: pair 1
// with round 3, not pair 2 with round 1.
TEST_F(ZoekJongVormTest, TheRoundWhereTheBirdIsTheFirstYoungShowsWithPairParentsAndBird) {
    AddKoppel(2024, "0312", 1, kVader, kMoeder, "Janssen");
    // Father and mother are swapped against pair 1, so landing on the wrong pair would show in the
    // parents' labels too.
    AddKoppel(2024, "0401", 2, kMoeder, kVader);
    // As the second young of pair 2's round 1, as the first of pair 1's round 3.
    AddRonde(2024, "0401", 2, 1, {"NL", "2024", "2222222"}, kJong, QDate(2024, 4, 21));
    AddRonde(2024, "0312", 1, 3, kJong, {}, QDate(2024, 4, 21));
    AddBird(dm->tbDuiven, 2019, kVader.organ, kVader.ring, "Blauwe");
    AddBird(dm->tbDuiven, 2024, kJong.organ, kJong.ring);
    // Edit() works on the current record, so the young bird is looked up first. Otherwise the
    // colour and sex could end up with another bird.
    ASSERT_TRUE(breeding::ZoekDuif(dm->tbDuiven, kJong));
    dm->tbDuiven.Edit();
    dm->tbDuiven.FieldByName("Kleur").SetAsString("Schimmel");
    dm->tbDuiven.FieldByName("Geslacht").SetAsString("M");
    dm->tbDuiven.FieldByName("Opmerkingen").SetAsString("Goede vlieger");
    dm->tbDuiven.Post();

    TfmZoekJong& f = Zoek(kJong);
    Schermafdruk(f, "fmZoekJong");
    EXPECT_TRUE(Meldingen().isEmpty()) << Meldingen().join('|').toStdString();
    const std::pair<QLabel*, QString> verwacht[] = {
        {f.lbKweekJaar, "2024"},
        {f.lbKoppelnr, "1"},
        {f.lbRondenr, "3"},
        {f.lbVaderRingTot, core::RingToText(kVader.organ, kVader.jaar, kVader.ring)},
        {f.lbVaderNaam, "Blauwe"},
        {f.lbMoederRingTot, core::RingToText(kMoeder.organ, kMoeder.jaar, kMoeder.ring)},
        {f.lbMoederNaam, ""},  // the mother has no pigeon record
        {f.lbBaknr, "03-12"},
        {f.lbRas, "Janssen"},
        {f.lbKleur, "Schimmel"},
        {f.lbGeslacht, "M"}};
    for (const auto& [label, tekst] : verwacht) EXPECT_EQ(label->text(), tekst) << label->objectName().toStdString();
    // Only the presence of a hatch date is checked, not the way it is written.
    EXPECT_FALSE(f.lbJongen->text().isEmpty());
    EXPECT_EQ(f.memOpmerkingen->toPlainText(), "Goede vlieger");
}

// A box of four characters is shown with a dash in the middle, one of two characters as it is.
TEST_F(ZoekJongVormTest, BoxesOfTwoAndFourCharacters) {
    const std::pair<const char*, const char*> gevallen[] = {{"AB", "AB"}, {"ABCD", "AB-CD"}};
    int nr = 1;
    for (const auto& [bak, tekst] : gevallen) {
        // Each box gets a ring of its own, 5000001 and then 5000002, so that each search has just
        // one round to find.
        const breeding::Ring jong{"NL", "2024", QString::number(5000000 + nr)};
        AddKoppel(2024, QString::fromLatin1(bak), nr, kVader, kMoeder);
        AddRonde(2024, QString::fromLatin1(bak), nr, 1, jong);
        TfmZoekJong& f = Zoek(jong);
        EXPECT_EQ(f.lbBaknr->text(), QString::fromLatin1(tekst)) << bak;
        // The form is hidden so that the next Zoek() opens it afresh.
        f.hide();
        ++nr;
    }
}

TEST_F(ZoekJongVormTest, ARingInNoRoundIsSaidAndTheResultsStayEmpty) {
    AddKoppel(2024, "0312", 1, kVader, kMoeder);
    // A round with another ring is stored, so the search fails on the ring and not on an empty
    // table.
    AddRonde(2024, "0312", 1, 1, kJong);
    TfmZoekJong& f = Zoek({"NL", "2024", "9999999"});
    EXPECT_EQ(Meldingen(), QStringList{"Duif niet gevonden"});
    for (QLabel* l : {f.lbKweekJaar, f.lbKoppelnr, f.lbRondenr, f.lbVaderRingTot, f.lbBaknr})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
}

TEST_F(ZoekJongVormTest, TheYearEditIsTheOwnersBreedingYear) {
    // The fixture gives the owner breeding year 2024. It is cleared to reach the case in which the
    // form has to fill it in.
    dm->tbEigenaar.Edit();
    dm->tbEigenaar.FieldByName("KweekJaar").Clear();
    dm->tbEigenaar.Post();
    TfmZoekJong& f = Toon(*fmZoekJong);
    // An empty breeding year becomes the current year on opening.
    EXPECT_EQ(f.edJongJaar->text(), core::GetHuidigJaar());
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), core::GetHuidigJaar());
    // A year typed there is the breeding year at once; four digits move on to the ring.
    Naar(f.edJongJaar);
    f.edJongJaar->clear();
    Typ(f.edJongJaar, "2021");
    EXPECT_TRUE(f.edJongRing->hasFocus());
    // The refresh reads the stored record again. No button was clicked since the typing, so the
    // year must have been saved by the edit itself.
    dm->tbEigenaar.Refresh();
    EXPECT_EQ(dm->tbEigenaar.FieldByName("KweekJaar").AsString(), "2021");
}

}  // namespace
