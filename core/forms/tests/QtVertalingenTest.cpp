#include "core/forms/QtVertalingen.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <map>

namespace {

// The texts of the buttons of the question the program shows (accelerator
// marks left out), read while it is open; then "No" closes it.
QStringList KnoppenVanVraag(const QString& naam) {
    return testsupport::KnoppenVanVraag([] { EXPECT_FALSE(ui::Ask(QStringLiteral("Doorgaan?"), QStringLiteral("Vraag"))); },
                                        QStringLiteral("vraag-") + naam);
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
    QStringList knoppen = KnoppenVanVraag(QString::fromLatin1(g.marker));
    knoppen.sort();
    QStringList verwacht = g.knoppen;
    verwacht.sort();
    EXPECT_EQ(knoppen, verwacht) << g.marker;
}

INSTANTIATE_TEST_SUITE_P(Editions, QtVertalingenTest,
                         testing::Values(TaalGeval{"NLD.9", {"Ja", "Nee"}}, TaalGeval{"DEU.9", {"Ja", "Nein"}},
                                         TaalGeval{"FR.9", {"Oui", "Non"}}, TaalGeval{"ENG.9", {"Yes", "No"}},
                                         TaalGeval{"SP.9", {"Sí", "No"}}, TaalGeval{"HNG.9", {"Igen", "Nem"}},
                                         TaalGeval{"POL.9", {"Tak", "Nie"}},
                                         // The system's Slovak translation has no words for the
                                         // buttons: the program's own Dutch, not Qt's English.
                                         TaalGeval{"SK.9", {"Ja", "Nee"}}),
                         [](const testing::TestParamInfo<TaalGeval>& info) {
                             return std::string(info.param.marker).substr(0, std::string(info.param.marker).find('.'));
                         });

// Where the edition's translation has no words for the standard buttons
// (Slovak), every one of them reads as in the Dutch edition, whose words
// come from the system's Dutch translation; none stays in English.
TEST(QtKnoppen, EveryStandardButtonOfTheSlovakEditionReadsAsInTheDutchOne) {
    const auto teksten = [](Edition editie) {
        core::LaadQtVertalingen(editie);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Open |
                               QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
                               QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Close |
                               QMessageBox::Cancel | QMessageBox::Discard | QMessageBox::Help | QMessageBox::Apply |
                               QMessageBox::Reset | QMessageBox::RestoreDefaults);
        std::map<int, QString> uit;
        for (QAbstractButton* b : box.buttons()) uit[int(box.standardButton(b))] = b->text();
        return uit;
    };
    const std::map<int, QString> engels = teksten(Edition::EN), nederlands = teksten(Edition::NL),
                                 slowaaks = teksten(Edition::SK);
    core::LaadQtVertalingen(Edition::None);
    ASSERT_EQ(engels.size(), 18u);
    EXPECT_EQ(nederlands.at(QMessageBox::Cancel), "Annuleren");  // the system's Dutch translation is there
    for (const auto& [knop, tekst] : engels) {
        SCOPED_TRACE(tekst.toStdString());
        EXPECT_EQ(slowaaks.at(knop), nederlands.at(knop));
    }
}

TEST(QtTaal, EveryEditionHasItsLanguageOrEnglish) {
    const std::pair<Edition, const char*> gevallen[] = {
        {Edition::NL, "nl"}, {Edition::BE, "nl"}, {Edition::BENL, "nl"}, {Edition::BEFR, "fr"}, {Edition::DE, "de"},
        {Edition::FR, "fr"}, {Edition::SP, "es"}, {Edition::HU, "hu"},   {Edition::PL, "pl"},   {Edition::SK, "sk"},
        {Edition::EN, ""},   {Edition::None, ""},
    };
    for (const auto& [editie, taal] : gevallen) EXPECT_EQ(core::QtTaal(editie), taal) << int(editie);
}

}  // namespace
