/*
 * Tests the four lookup list windows (codes, colours, countries and breeds) by one set of rules. A
 * table row describes each window, and the parameterised tests click its add, edit and delete
 * buttons while a script answers the dialog that opens. The results are read back as the key
 * column of the table behind the list. The plain tests at the end cover what differs per dialog:
 * titles, messages, the description field and the role label of the address dialog.
 */
#include <QLineEdit>
#include <QPushButton>

#include "pigeons/StamLijst.h"
#include "pigeons/forms/DfcdOnd.h"
#include "pigeons/forms/KleurOnd.h"
#include "pigeons/forms/LandOnd.h"
#include "pigeons/forms/RasOnd.h"
#include "pigeons/forms/StamToevoegen.h"
#include "pigeons/forms/tests/VormFixture.h"

namespace {

struct LijstVorm {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* naam;
    // The object name by which the script recognises the dialog.
    const char* dialoog;
    const char* dataset;
    const char* sleutelVeld;
    // Makes a new form on the heap that the caller owns; the tests put it in a unique_ptr.
    std::function<TStamLijstVorm*()> maak;
};

const LijstVorm kVormen[] = {
    {"Duifcodes", "fmToevoegenDuifcode", "tbDuifCods", "DuifCode", [] { return new TfmDuifcodesOnd; }},
    {"Kleuren", "fmToevoegenKleur", "tbDfKleur", "DuifKleur", [] { return new TfmKleurOnd; }},
    {"Landen", "fmToevoegenLand", "tbLanden", "Land", [] { return new TfmLandenOnd; }},
    {"Rassen", "fmToevoegenRas", "tbRassen", "Ras", [] { return new TfmRasOnd; }},
};

}  // namespace

class LijstVormen : public VormFixture, public ::testing::WithParamInterface<LijstVorm> {
protected:
    db::Dataset& ds() { return *dm->FindDataset(GetParam().dataset); }
    // Gives the stored keys in table order, so a comparison checks both content and sorting.
    QStringList Sleutels() { return Column(ds(), GetParam().sleutelVeld); }

    // The dialog of the list answers with these texts (only the key for lists
    // without a second field).
    void Antwoord(const QString& sleutel, const QString& tweede, int resultaat) {
        // Captures by value, because the handler runs later, at the click, when the arguments of
        // this call are gone. The cast relies on all four dialogs sharing TfmToevoegenBasis.
        script->OnModal(GetParam().dialoog, [=](QDialog* d) {
            auto* dlg = static_cast<TfmToevoegenBasis*>(d);
            dlg->SetWaarden(sleutel, tweede);
            return resultaat;
        });
    }
};

// Cancel is tried on an empty list and again on a row made in between, each time with texts filled
// in, so that ignoring them is what gets tested.
TEST_P(LijstVormen, CancelAddsAndChangesNothing) {
    std::unique_ptr<TStamLijstVorm> vorm(GetParam().maak());
    vorm->show();
    Antwoord("Q", "Iets", ui::mrCancel);
    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    EXPECT_TRUE(Sleutels().isEmpty());

    Antwoord("Q", "Iets", ui::mrOk);
    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    EXPECT_EQ(Sleutels(), QStringList({"Q"}));
    Antwoord("R", "Anders", ui::mrCancel);
    QTest::mouseClick(vorm->bbBewerken, Qt::LeftButton);
    EXPECT_EQ(Sleutels(), QStringList({"Q"}));
    // The dialog was opened for editing with the row's key.
    const auto& log = script->Log();
    EXPECT_EQ(log.back().kind, ui::Shown::Form);
    // The title's first word differs between the dialogs, so either one is accepted.
    EXPECT_NE(log.back().caption.indexOf(QRegularExpression("^(Bewerken|Wijzigen)")), -1);
    EXPECT_TRUE(Meldingen().isEmpty());
}

// Walks one list through a refused duplicate, a rename, an empty key and a deletion, with each
// step building on the rows the previous one left.
TEST_P(LijstVormen, AnExistingKeyIsRefusedAndARenameToAFreeKeyMovesTheRow) {
    std::unique_ptr<TStamLijstVorm> vorm(GetParam().maak());
    vorm->show();
    Antwoord("A", "Een", ui::mrOk);
    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    Antwoord("B", "Bee", ui::mrOk);
    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    Antwoord("A", "Dubbel", ui::mrOk);
    QTest::mouseClick(vorm->bbToevoegen, Qt::LeftButton);
    ASSERT_EQ(script->Messages().size(), 1u);
    // The message shows the same sentence as text and as caption.
    EXPECT_EQ(script->Messages()[0].text, script->Messages()[0].caption);
    EXPECT_EQ(Sleutels(), QStringList({"A", "B"}));

    // The buttons work on the current row, so the cursor is put on the right key before each step.
    ASSERT_TRUE(ds().FindKey({"A"}));
    Antwoord("K", "Nieuw", ui::mrOk);
    QTest::mouseClick(vorm->bbBewerken, Qt::LeftButton);
    // "A" is gone and "K" sorts after "B": the row was moved to its new key, not copied.
    EXPECT_EQ(Sleutels(), QStringList({"B", "K"}));

    // An empty key is refused on editing too.
    ASSERT_TRUE(ds().FindKey({"K"}));
    Antwoord("", "Leeg", ui::mrOk);
    QTest::mouseClick(vorm->bbBewerken, Qt::LeftButton);
    EXPECT_EQ(Sleutels(), QStringList({"B", "K"}));

    // Deleting asks first; No keeps the row.
    ASSERT_TRUE(ds().FindKey({"B"}));
    // The answer must be ready before the click, since the question is asked during it.
    script->Answer(ui::mrNo);
    QTest::mouseClick(vorm->bbVerwijderen, Qt::LeftButton);
    EXPECT_EQ(Sleutels(), QStringList({"B", "K"}));
    ASSERT_TRUE(ds().FindKey({"B"}));
    script->Answer(ui::mrYes);
    QTest::mouseClick(vorm->bbVerwijderen, Qt::LeftButton);
    EXPECT_EQ(Sleutels(), QStringList({"K"}));
    const auto m = script->Messages();
    EXPECT_EQ(m.back().icon, ui::Icon::Question);
    // The question names the key about to be deleted; it is the last message, as the deletion
    // itself reports nothing.
    EXPECT_TRUE(m.back().caption.endsWith(" \"B\"")) << m.back().caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lijsten, LijstVormen, ::testing::ValuesIn(kVormen),
                         [](const auto& info) { return std::string(info.param.naam); });

TEST_F(VormFixture, AnExistingColourShowsItsMessageAndTheCodeDialogRenamesWithItsDescription) {
    Put(dm->tbDfKleur, {{"DuifKleur", "Blauw"}});
    TfmKleurOnd kleuren;
    kleuren.show();
    script->OnModal("fmToevoegenKleur", [](QDialog* d) {
        auto* dlg = static_cast<TfmToevoegenKleur*>(d);
        EXPECT_EQ(dlg->windowTitle(), "Toevoegen kleur");
        // The dialog must open empty when adding, with no text left from an earlier use.
        EXPECT_EQ(dlg->edKleur->text(), "");
        dlg->edKleur->setText("Blauw");
        return ui::mrOk;
    });
    QTest::mouseClick(kleuren.bbToevoegen, Qt::LeftButton);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Fout: duifkleur bestaat reeds!");
    EXPECT_EQ(script->Messages()[0].caption, "Fout: duifkleur bestaat reeds!");
    EXPECT_EQ(Column(dm->tbDfKleur, "DuifKleur"), QStringList({"Blauw"}));

    Put(dm->tbDuifCods, {{"DuifCode", "A"}, {"Omschrijving", "Oud"}});
    TfmDuifcodesOnd codes;
    codes.show();
    script->OnModal("fmToevoegenDuifcode", [](QDialog* d) {
        auto* dlg = static_cast<TfmToevoegenDuifcode*>(d);
        EXPECT_EQ(dlg->windowTitle(), "Bewerken duifcode");
        EXPECT_EQ(dlg->edDuifCode->text(), "A");
        EXPECT_EQ(dlg->edOmschrijving->text(), "Oud");
        dlg->edDuifCode->setText("Z");
        dlg->edOmschrijving->setText("Nieuw");
        return ui::mrOk;
    });
    // A double click on a row opens the edit dialog, just like the edit button; the signal is sent
    // directly instead of through the mouse.
    emit codes.DBGrid1->RecordDoubleClicked();
    // One row with both new values shows that the description moved along with the renamed key.
    EXPECT_EQ(Column(dm->tbDuifCods, "DuifCode"), QStringList({"Z"}));
    EXPECT_EQ(Column(dm->tbDuifCods, "Omschrijving"), QStringList({"Nieuw"}));
}

TEST_F(VormFixture, TheAddressDialogEmptiesItsNameAndLabelsItByRole) {
    TfmToevoegenAdres& d = *fmToevoegenAdres;
    EXPECT_EQ(d.lbNaam->text(), "Naam");
    d.edNaam->setText("Oud");
    // Role 7 has no label of its own and falls to the same one as 3. The old name must be gone
    // after the first change of role.
    for (auto [soort, label] : {std::pair{1, "Fokker"}, {2, "Koper"}, {3, "Verkoper"}, {7, "Verkoper"}}) {
        d.SetSoort(pigeons::AdresSoort(soort));
        EXPECT_EQ(d.lbNaam->text(), label);
        EXPECT_EQ(d.edNaam->text(), "");
    }
    EXPECT_EQ(d.windowTitle(), "Toevoegen aan adresboek");
}
