/*
 * Checks the small lists of codes, colours, countries and breeds, and the address book. The four
 * lists share one set of functions that work from a definition, so the same tests run once for
 * each list with its dataset and definition as the parameter. Adding and renaming return an
 * outcome, and a refused duplicate also leaves a message, which the tests read from the fixture.
 * The address book follows another rule: a known name gains a role instead of a second row.
 */
#include "core/tests/DataModuleFixture.h"
#include "core/tests/QStringPrint.h"
#include "pigeons/StamLijst.h"

using namespace pigeons;
using db::Dataset;

namespace {

// Holds the dataset by name and the definition as a function, because the table of lists is built
// before any data module exists.
struct Lijst {
    const char* naam;
    const char* dataset;
    const StamLijstDef& (*def)();
};

const Lijst kLijsten[] = {
    {"Duifcodes", "tbDuifCods", DuifcodesDef},
    {"Kleuren", "tbDfKleur", KleurenDef},
    {"Landen", "tbLanden", LandenDef},
    {"Rassen", "tbRassen", RassenDef},
};

// Every row as "key|second".
QStringList Rijen(Dataset& ds, const StamLijstDef& def) {
    // A list without a second field still gets the bar, so the expected rows can be written alike
    // for all lists.
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(def.sleutelVeld).AsString() + '|' +
                   (def.tweedeVeld.isEmpty() ? QString() : ds.FieldByName(def.tweedeVeld).AsString());
    return out;
}

}  // namespace

class StamLijsten : public DataModuleFixture, public ::testing::WithParamInterface<Lijst> {
protected:
    // The name must be known to the data module, since the result is dereferenced unchecked.
    Dataset& ds() { return *dm->FindDataset(GetParam().dataset); }
    const StamLijstDef& def() { return GetParam().def(); }
    // Gives an empty text for a list that has no second field, which lets one expectation serve
    // both kinds of list.
    QString Tweede(const char* t) { return def().tweedeVeld.isEmpty() ? QString() : QString(t); }
};

// The refused B must leave the first row's second field alone. A key of one space counts as empty.
// Exactly one message is expected in the end, so empty keys are ignored silently.
TEST_P(StamLijsten, AddingRefusesAnExistingKeyWithTheListsMessageAndIgnoresAnEmptyOne) {
    Open({&ds()});
    EXPECT_EQ(VoegStamwaardeToe(ds(), def(), "B", Tweede("Eerste")), Toevoeging::Toegevoegd);
    EXPECT_EQ(VoegStamwaardeToe(ds(), def(), "B", Tweede("Tweede")), Toevoeging::Bestond);
    EXPECT_EQ(VoegStamwaardeToe(ds(), def(), "", Tweede("Leeg")), Toevoeging::Leeg);
    EXPECT_EQ(VoegStamwaardeToe(ds(), def(), " ", Tweede("Blank")), Toevoeging::Leeg);
    EXPECT_EQ(Rijen(ds(), def()), QStringList({"B|" + Tweede("Eerste")}));
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, def().dubbelMelding);
    EXPECT_EQ(meldingen.Lijst()[0].titel, def().dubbelMelding);
    EXPECT_EQ(meldingen.Lijst()[0].icoon, core::Icoon::Geen);
}

TEST_P(StamLijsten, RenamingMovesTheRowToAFreeKeyAndRefusesATakenOrEmptyOne) {
    Open({&ds()});
    VoegStamwaardeToe(ds(), def(), "A", Tweede("Oud"));
    VoegStamwaardeToe(ds(), def(), "C", Tweede("Derde"));
    // Starts from an empty message list, so the check after the refused rename sees only its own
    // message.
    meldingen.Wis();

    // A taken key refuses the whole change: the second field of A must keep its old text too.
    EXPECT_EQ(WijzigStamwaarde(ds(), def(), "A", "C", Tweede("Nieuw")), Wijziging::Bestond);
    EXPECT_EQ(meldingen.Teksten(), QStringList({def().dubbelMelding}));
    EXPECT_EQ(WijzigStamwaarde(ds(), def(), "A", "", Tweede("Nieuw")), Wijziging::Leeg);
    EXPECT_EQ(Rijen(ds(), def()), QStringList({"A|" + Tweede("Oud"), "C|" + Tweede("Derde")}));

    // The row is changed and not copied: A disappears, and K comes after C because the rows are
    // read in key order.
    EXPECT_EQ(WijzigStamwaarde(ds(), def(), "A", "K", Tweede("Nieuw")), Wijziging::Gewijzigd);
    EXPECT_EQ(Rijen(ds(), def()), QStringList({"C|" + Tweede("Derde"), "K|" + Tweede("Nieuw")}));

    // The same key: only a list with a second field has something to store.
    const Wijziging zelfde = WijzigStamwaarde(ds(), def(), "K", "K", Tweede("Anders"));
    EXPECT_EQ(zelfde, def().tweedeVeld.isEmpty() ? Wijziging::Ongewijzigd : Wijziging::Gewijzigd);
    EXPECT_EQ(Rijen(ds(), def()), QStringList({"C|" + Tweede("Derde"), "K|" + Tweede("Anders")}));
    EXPECT_EQ(ds().State(), db::DsState::Browse);
}

INSTANTIATE_TEST_SUITE_P(Lijsten, StamLijsten, ::testing::ValuesIn(kLijsten),
                         [](const auto& info) { return std::string(info.param.naam); });

// Birds keep the old code after a rename; the change is not passed on to them.
TEST_F(DataModuleFixture, RenamingACodeLeavesTheBirdsThatCarryIt) {
    Open({&dm->tbDuifCods, &dm->tbDuiven});
    VoegStamwaardeToe(dm->tbDuifCods, DuifcodesDef(), "A", "Oud");
    Put(dm->tbDuiven, {{"DuifJaar", "2021"}, {"DuifRing", "1234567"}, {"Duifcode1", "A"}});
    EXPECT_EQ(WijzigStamwaarde(dm->tbDuifCods, DuifcodesDef(), "A", "Z", "Nieuw"), Wijziging::Gewijzigd);
    // Reads the bird again, so the check is on the stored value and not on a buffered one.
    dm->tbDuiven.Refresh();
    EXPECT_EQ(dm->tbDuiven.FieldByName("Duifcode1").AsString(), "A");
}

TEST(StamLijstTitel, TheDeleteCaptionQuotesTheKey) {
    EXPECT_EQ(VerwijderTitel(KleurenDef(), "Blauw"), "Duifkleur \"Blauw\"");
    EXPECT_EQ(VerwijderTitel(RassenDef(), ""), "Ras \"\"");
}

// ---- The address book -------------------------------------------------------------

class Adressen : public DataModuleFixture {
protected:
    void SetUp() override {
        DataModuleFixture::SetUp();
        Open({&dm->tbAdressen});
        // The name is in capitals so that the tests can offer it in another case.
        Put(dm->tbAdressen, {{"Naam", "JANSEN"}, {"Kweker", "True"}, {"Koper", "False"}, {"Verkoper", "False"}});
    }
    // Returns one digit per role in the order Kweker, Koper, Verkoper, or "-" for an unknown name.
    // Note that Locate moves tbAdressen to the row found.
    QString Rollen(const QString& naam) {
        if (!dm->tbAdressen.Locate("Naam", {naam})) return "-";
        QString r;
        for (const char* v : {"Kweker", "Koper", "Verkoper"}) r += dm->tbAdressen.FieldByName(v).AsBoolean() ? "1" : "0";
        return r;
    }
};

// The new role is added to the old one: JANSEN goes from 100 to 110, still in one row and without
// a message.
TEST_F(Adressen, ANameInOtherCaseTakesTheNewRoleInsteadOfASecondRow) {
    EXPECT_EQ(VoegAdresToe(dm->tbAdressen, AdresSoort::Koper, "jansen"), Toevoeging::Gewijzigd);
    EXPECT_EQ(dm->tbAdressen.RecordCount(), 1);
    EXPECT_EQ(Rollen("JANSEN"), "110");
    EXPECT_TRUE(meldingen.Lijst().empty());
}

// AdresSoort::Fokker corresponds to the field Kweker, which JANSEN already has, so this is a
// duplicate. Pietersen gets 001, and the empty name adds no row, leaving two.
TEST_F(Adressen, ANameThatHasTheRoleIsReportedAndANewNameGetsOnlyItsRole) {
    EXPECT_EQ(VoegAdresToe(dm->tbAdressen, AdresSoort::Fokker, "Jansen"), Toevoeging::Bestond);
    ASSERT_EQ(meldingen.Lijst().size(), 1u);
    EXPECT_EQ(meldingen.Lijst()[0].tekst, "Bestaat reeds");
    EXPECT_EQ(meldingen.Lijst()[0].titel, "Bestaat reeds");

    EXPECT_EQ(VoegAdresToe(dm->tbAdressen, AdresSoort::Verkoper, "Pietersen"), Toevoeging::Toegevoegd);
    EXPECT_EQ(Rollen("Pietersen"), "001");
    EXPECT_EQ(VoegAdresToe(dm->tbAdressen, AdresSoort::Verkoper, ""), Toevoeging::Leeg);
    EXPECT_EQ(dm->tbAdressen.RecordCount(), 2);
}
