#include "core/forms/QtVertalingen.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

#include <gtest/gtest.h>

namespace {

// The texts of the buttons of the question the program shows (accelerator
// marks left out), read while it is open; then "No" closes it.
QStringList KnoppenVanVraag() {
    return testsupport::KnoppenVanVraag([] { EXPECT_FALSE(ui::Ask(QStringLiteral("Doorgaan?"), QStringLiteral("Vraag"))); });
}

struct TaalGeval {
    const char* marker;
    QStringList knoppen;
};

class QtVertalingenTest : public testing::TestWithParam<TaalGeval> {
protected:
    void TearDown() override { core::LaadQtVertalingen(Edition::None); }
};

// The edition chosen at start gives the standard buttons its language.
TEST_P(QtVertalingenTest, QuestionButtonsSpeakTheEditionsLanguage) {
    const TaalGeval& g = GetParam();
    testsupport::TempFolder folder;
    folder.Write(g.marker, "");
    std::unique_ptr<TfmHoofdScherm> window;
    {
        ui::Script script;
        window = std::make_unique<TfmHoofdScherm>();
    }
    QStringList knoppen = KnoppenVanVraag();
    knoppen.sort();
    QStringList verwacht = g.knoppen;
    verwacht.sort();
    EXPECT_EQ(knoppen, verwacht) << g.marker;
}

INSTANTIATE_TEST_SUITE_P(Editions, QtVertalingenTest,
                         testing::Values(TaalGeval{"NLD.9", {"Ja", "Nee"}}, TaalGeval{"DEU.9", {"Ja", "Nein"}},
                                         TaalGeval{"FR.9", {"Oui", "Non"}}, TaalGeval{"ENG.9", {"Yes", "No"}}));

TEST(QtTaal, EveryEditionHasItsLanguageOrEnglish) {
    const std::pair<Edition, const char*> gevallen[] = {
        {Edition::NL, "nl"}, {Edition::BE, "nl"}, {Edition::BENL, "nl"}, {Edition::BEFR, "fr"}, {Edition::DE, "de"},
        {Edition::FR, "fr"}, {Edition::SP, "es"}, {Edition::HU, "hu"},   {Edition::PL, "pl"},   {Edition::SK, "sk"},
        {Edition::EN, ""},   {Edition::None, ""},
    };
    for (const auto& [editie, taal] : gevallen) EXPECT_EQ(core::QtTaal(editie), taal) << int(editie);
}

}  // namespace
