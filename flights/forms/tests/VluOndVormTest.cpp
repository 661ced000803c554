/*
 * Tests the flight maintenance form with its search, notes and rename dialogs against real tables
 * in a start folder. A flight is identified by its date and code, and leaving the typed key makes
 * the form find the stored flight or start a new one in dm->tbVluchten. The tests follow that
 * record through saving, deleting, renaming and searching, and check that results in dm->tbPrest
 * go along with their flight. Modal dialogs are answered by handlers that must be set on script
 * before the button is clicked.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "flights/forms/VluOnd.h"
#include "flights/forms/VluOndHulp.h"
#include "flights/forms/VluOndZoek.h"
#include "flights/forms/tests/VluchtenFixture.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataControls.h"

namespace {

struct VluOndVormTest : VluchtenFixture {
    std::unique_ptr<TfmVluOnd> vorm;

    void SetUp() override {
        VluchtenFixture::SetUp();
        core::SetCurrentEdition(Edition::NL);
        // The main form opens these dialogs through their global pointers, so the tests make them
        // here and take them down themselves.
        fmZoekVlu = new TfmZoekVlu;
        fmVluNotities = new TfmVluNotities;
        fmHernoemVlucht = new TfmHernoemVlucht;
        vorm = std::make_unique<TfmVluOnd>();
        Put(dm->tbEigenaar, {{"Key", "E1"}, {"PrestNiv1", "Afdeling"}, {"YBreedte", "5100000"}, {"XLengte", "0500000"}});
        Put(dm->tbLosplts, {{"Losplaats", "Blois"}, {"YBreedte", "5000000"}, {"XLengte", "0500000"}});
        Vlucht("14-05-2022", "A", "Orleans");
        Vlucht("21-05-2022", "A", "Tours");
    }
    void TearDown() override {
        // The main form goes first, then the dialogs, and the base class comes last because the
        // forms work on its data module. The pointers are cleared so that no later test sees a
        // deleted dialog.
        vorm.reset();
        for (QDialog* d : std::initializer_list<QDialog*>{fmZoekVlu, fmVluNotities, fmHernoemVlucht}) delete d;
        fmZoekVlu = nullptr;
        fmVluNotities = nullptr;
        fmHernoemVlucht = nullptr;
        VluchtenFixture::TearDown();
    }
    void Vlucht(const char* datum, const char* code, const char* losplaats) {
        Put(dm->tbVluchten, {{"Vluchtdatum", datum}, {"Vluchtcode", code}, {"Losplaats", losplaats}});
    }
    // Year and organisation are fixed, so the ring number alone tells the results apart; date and
    // code tie a result to its flight.
    void Uitslag(const char* ring, const char* datum, const char* code) {
        Put(dm->tbPrest, {{"DuifJaar", "2021"}, {"DuifOrgan", "NL"}, {"DuifRing", ring}, {"Vluchtdatum", datum},
                          {"Vluchtcode", code}});
    }
    // Enters a complete flight key. All four parts are emptied first so that nothing of the
    // previous key remains, and the jump to edWeer leaves the key so that the form looks it up.
    // Handling the pending events lets that finish before the caller checks the table.
    void TypSleutel(const char* dd, const char* mm, const char* jj, const char* code) {
        for (QLineEdit* e : {vorm->edVluchtDD, vorm->edVluchtMM, vorm->edVluchtJJ, vorm->meVluchtcode}) e->clear();
        Typ(vorm->edVluchtDD, dd);
        Typ(vorm->edVluchtMM, mm);
        Typ(vorm->edVluchtJJ, jj);
        Typ(vorm->meVluchtcode, code);
        vorm->edWeer->setFocus();
        QApplication::processEvents();
    }
    QString Datum() { return dm->tbVluchten.FieldByName("Vluchtdatum").AsString(); }
};

TEST_F(VluOndVormTest, KeyShownAndTypedKeyFindsOrStartsAFlight) {
    Toon(*vorm);
    dm->tbVluchten.First();
    EXPECT_EQ(vorm->edVluchtDD->text(), "14");
    EXPECT_EQ(vorm->edVluchtMM->text(), "05");
    EXPECT_EQ(vorm->edVluchtJJ->text(), "2022");
    EXPECT_EQ(vorm->meVluchtcode->text(), "A");
    vorm->repaint();
    EXPECT_EQ(vorm->lbPrestNiv[0]->text(), "Afdeling");
    Schermafdruk(*vorm, "fmVluOnd");

    // A freshly added flight given the key of a stored one moves to that one.
    vorm->bbToevoegen->click();
    EXPECT_EQ(vorm->edVluchtDD->text(), "");
    TypSleutel("21", "05", "22", "A");
    // Edit rather than Insert shows that the added record was dropped in favour of the stored
    // flight. The typed year 22 has become 2022.
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Edit);
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Tours");
    EXPECT_EQ(vorm->edVluchtJJ->text(), "2022");

    // A new key starts a new flight; its release point brings its distance.
    TypSleutel("28", "05", "2022", "B");
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Insert);
    vorm->dbcLosplaats->setCurrentText("Blois");
    const double km = dm->tbVluchten.FieldByName("Afstand").AsFloat();
    // Owner and release point lie on the same meridian, one degree of latitude apart.
    EXPECT_NEAR(km, 111.2, 0.1);
    // The edit shows it in the field's edit format "###0.000": three
    // decimals with the decimal comma.
    EXPECT_EQ(vorm->edAfstand->text(), QString::number(km, 'f', 3).replace('.', ','));
    vorm->bbOpslaan->click();
    // Two flights from SetUp plus the new one; the key typed earlier for the stored flight has not
    // added another.
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 3);
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 21), "A"}));
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Tours");
}

// The release point is a list of the stored release points, with free
// text, whose choice brings the flight its distance, in the Dutch, Belgian
// and German editions; in every other edition it is a plain text box and
// the distance stays as typed (here: none).
TEST_F(VluOndVormTest, ReleasePointIsAListWithItsDistanceOnlyInTheDutchBelgianAndGermanEditions) {
    const std::pair<Edition, bool> gevallen[] = {
        {Edition::NL, true},  {Edition::BE, true},  {Edition::BENL, true}, {Edition::BEFR, true},
        {Edition::DE, true},  {Edition::FR, false}, {Edition::SP, false},  {Edition::EN, false},
        {Edition::HU, false}, {Edition::PL, false}, {Edition::SK, false}};
    for (const auto& [editie, lijst] : gevallen) {
        SCOPED_TRACE(testing::Message() << "editie " << int(editie));
        core::SetCurrentEdition(editie);
        // The kind of control is chosen while the form is built, so each edition needs a new form,
        // made after the edition is set.
        vorm = std::make_unique<TfmVluOnd>();
        Toon(*vorm);
        Schermafdruk(*vorm, QStringLiteral("fmVluOnd-%1").arg(int(editie)));
        // Looked up by object name as a plain widget, because its class is what differs between
        // the editions.
        QWidget* losplaats = vorm->findChild<QWidget*>("dbcLosplaats");
        ASSERT_NE(losplaats, nullptr);
        auto* lijstVak = qobject_cast<QComboBox*>(losplaats);
        EXPECT_EQ(lijstVak != nullptr, lijst);
        EXPECT_EQ(qobject_cast<QLineEdit*>(losplaats) != nullptr, !lijst);
        if (lijstVak) {
            // Only Blois is stored as a release point; the places named in the flights do not
            // count.
            EXPECT_EQ(lijstVak->count(), 1);
        }

        // A new flight given the name of the stored release point.
        TypSleutel("4", "6", "2022", "C");
        ASSERT_EQ(dm->tbVluchten.State(), db::DsState::Insert);
        Typ(losplaats, "Blois");
        vorm->edWeer->setFocus();
        QApplication::processEvents();
        dm->tbVluchten.UpdateRecord();  // as a post takes what the controls hold
        EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Blois");
        EXPECT_EQ(dm->tbVluchten.FieldByName("Afstand").IsNull(), !lijst);
        // Drops the new flight. If it were stored, the next edition would find this key and end up
        // in Edit instead of Insert.
        dm->tbVluchten.Cancel();
        vorm.reset();
    }
}

TEST_F(VluOndVormTest, ImpossibleDateIsRefusedAndFocusGoesBackToTheDay) {
    Toon(*vorm);
    for (QLineEdit* e : {vorm->edVluchtDD, vorm->edVluchtMM, vorm->edVluchtJJ}) e->clear();
    Typ(vorm->edVluchtDD, "31");
    Typ(vorm->edVluchtMM, "02");
    Typ(vorm->edVluchtJJ, "22");
    vorm->meVluchtcode->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige datum"}));
    // The year is completed to four digits even though the date is refused.
    EXPECT_EQ(vorm->edVluchtJJ->text(), "2022");
    EXPECT_EQ(QApplication::focusWidget(), vorm->edVluchtDD);
    // A refused date must not start a new record.
    EXPECT_EQ(dm->tbVluchten.State(), db::DsState::Browse);
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 2);
}

TEST_F(VluOndVormTest, DeleteAsksAndRemovesTheFlightWithItsResults) {
    Uitslag("1", "14-05-2022", "A");
    Uitslag("2", "21-05-2022", "A");
    Toon(*vorm);
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    // The answer has to be ready before the click, since the question is asked while the click is
    // being handled.
    script->Answer(ui::mrNo);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(dm->tbVluchten.RecordCount(), 2);
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text, "Deze vlucht met bijbehorende prestaties verwijderen?");
    EXPECT_EQ(script->Messages()[0].caption, "Vlucht A Orleans 14-05-2022");

    script->Answer(ui::mrYes);
    vorm->bbVerwijderen->click();
    EXPECT_EQ(Column(dm->tbVluchten, "Vluchtcode").size(), 1);
    // The result of the other flight stays, although both flights have code A: the date counts as
    // well.
    EXPECT_EQ(Column(dm->tbPrest, "DuifRing"), QStringList({"2"}));
}

TEST_F(VluOndVormTest, RenameDialogRefusesBadCodesAndRenamesTheLoadedFlight) {
    // A second flight on the same day, so that renaming A to C runs into an existing key.
    Vlucht("14-05-2022", "C", "Orleans");
    Uitslag("1", "14-05-2022", "A");
    Toon(*vorm);
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    QStringList antwoorden;
    script->OnModal("fmHernoemVlucht", [&](QDialog* d) {
        auto* h = static_cast<TfmHernoemVlucht*>(d);
        EXPECT_EQ(h->edOudeVluchtcode->text(), "A");
        // Empty and unchanged codes are invalid, C is already taken on this date, and B is
        // accepted. That makes three messages for four clicks, and the dialog's result after the
        // last one goes back to the form.
        for (const char* code : {"", "A", "C", "B"}) {
            h->edNieuweVluchtcode->setText(code);
            h->bbOK->click();
        }
        return int(h->result());
    });
    vorm->bbHernoemVlucht->click();
    EXPECT_EQ(Meldingen(), QStringList({"Ongeldige vluchtcode", "Ongeldige vluchtcode", "Vluchtcode bestaat reeds"}));
    EXPECT_EQ(vorm->meVluchtcode->text(), "B");
    EXPECT_EQ(Column(dm->tbPrest, "Vluchtcode"), QStringList({"B"}));
    // In key order, date before code: the renamed flight and C on 14 May, then the untouched A of
    // 21 May.
    EXPECT_EQ(Column(dm->tbVluchten, "Vluchtcode"), QStringList({"B", "C", "A"}));
}

TEST_F(VluOndVormTest, SearchFiltersByYearAndMovesTheFlights) {
    Vlucht("01-01-2021", "X", "Nergens");
    Vlucht("02-01-2021", "Y", "Ergens");
    TfmZoekVlu& zoek = Toon(*fmZoekVlu);
    zoek.meJaar->setText("2022");
    zoek.btZoek->click();
    EXPECT_EQ(Column(dm->tbZoekVlu, "Vluchtcode"), QStringList({"A", "A"}));
    zoek.meJaar->setText("");
    zoek.btZoek->click();
    // An empty year is replaced by 1900, which lets all four flights through.
    EXPECT_EQ(zoek.meJaar->text(), "1900");
    EXPECT_EQ(dm->tbZoekVlu.RecordCount(), 4);
    zoek.meJaar->setText("2021");
    zoek.btZoek->click();
    // The year is a starting point, not an exact match: 2021 also lists both flights of 2022.
    // Flight X, dated 1 January, is not listed.
    EXPECT_EQ(Column(dm->tbZoekVlu, "Vluchtcode"), QStringList({"Y", "A", "A"}));
    Schermafdruk(zoek, "fmZoekVlu");
    zoek.close();

    // The caller: the chosen flight becomes current in tbVluchten.
    Toon(*vorm);
    script->OnModal("fmZoekVlu", [&](QDialog*) {
        // The list still has the filter from 2021, so its first row is Y.
        dm->tbZoekVlu.First();
        return int(ui::mrOk);
    });
    vorm->bbZoekVlucht->click();
    EXPECT_EQ(vorm->meVluchtcode->text(), "Y");
    EXPECT_EQ(dm->tbVluchten.FieldByName("Losplaats").AsString(), "Ergens");

    // Nothing listed.
    dm->tbZoekVlu.SetFilter(db::Filter::Eq("Vluchtcode", "Q"));
    script->OnModal("fmZoekVlu", [](QDialog*) { return int(ui::mrOk); });
    vorm->bbZoekVlucht->click();
    EXPECT_EQ(Meldingen().last(), "Geen vluchten gevonden!");
    EXPECT_EQ(vorm->meVluchtcode->text(), "Y");
}

TEST_F(VluOndVormTest, NotesEditedAndSavedWithOk) {
    // The notes window shows the current flight, so the table must stand on it before the window
    // opens.
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    TfmVluNotities& n = Toon(*fmVluNotities);
    EXPECT_EQ(n.windowTitle(), "Notities van vlucht: A Orleans 14-05-2022");
    Typ(n.DBMemo1, "Zware wind");
    Schermafdruk(n, "fmVluNotities");
    n.bbOk->click();
    // Finds the flight by its key again, so the check does not depend on where the cursor stands
    // after closing.
    ASSERT_TRUE(dm->tbVluchten.FindKey({QDate(2022, 5, 14), "A"}));
    EXPECT_EQ(dm->tbVluchten.FieldByName("Notities").AsString(), "Zware wind");
}

}  // namespace
