#include "core/forms/QtVertalingen.h"
#include "core/forms/hoofmenu.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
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
                                         // The system's Slovak translation has the buttons' words
                                         // only under the context Qt gave them before.
                                         TaalGeval{"SK.9", {"Áno", "Nie"}}),
                         [](const testing::TestParamInfo<TaalGeval>& info) {
                             return std::string(info.param.marker).substr(0, std::string(info.param.marker).find('.'));
                         });

// Every standard button of an edition, by the button.
std::map<int, QString> Knoppen(Edition editie, const QString& vertalingen = {}) {
    core::LaadQtVertalingen(editie, vertalingen);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Open |
                           QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll |
                           QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Close |
                           QMessageBox::Cancel | QMessageBox::Discard | QMessageBox::Help | QMessageBox::Apply |
                           QMessageBox::Reset | QMessageBox::RestoreDefaults);
    std::map<int, QString> uit;
    for (QAbstractButton* b : box.buttons()) uit[int(box.standardButton(b))] = b->text();
    return uit;
}

// The texts of a file dialog to save a file (Qt's own dialog, as the
// program shows it), and of its buttons.
QStringList BestandsDialoog(Edition editie, const QString& vertalingen = {}, const QString& afdruk = {}) {
    core::LaadQtVertalingen(editie, vertalingen);
    QFileDialog dialoog;
    dialoog.setOption(QFileDialog::DontUseNativeDialog);
    dialoog.setAcceptMode(QFileDialog::AcceptSave);
    if (!afdruk.isEmpty() && testsupport::SchermafdrukGevraagd()) {
        dialoog.setDirectory(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        dialoog.show();
        testsupport::Schermafdruk(dialoog, afdruk);
    }
    return {dialoog.labelText(QFileDialog::LookIn), dialoog.labelText(QFileDialog::FileName),
            dialoog.labelText(QFileDialog::FileType), dialoog.labelText(QFileDialog::Accept),
            dialoog.labelText(QFileDialog::Reject)};
}

// The Slovak edition's standard dialogs speak Slovak whole: the words of
// the file dialog and of its buttons come from Qt's Slovak translation
// (the buttons from the context Qt gave them before), and every standard
// button reads as that translation has it there. It once read "Hľadať v",
// "Názov súboru", "Uložiť" in Slovak and "Annuleren" in Dutch.
TEST(QtDialogen, TheSlovakEditionsFileDialogAndMessageBoxesAreSlovakWhole) {
    EXPECT_EQ(BestandsDialoog(Edition::SK, {}, "bestandsdialoog-SK"),
              QStringList({"Hľadať v:", "&Názov súboru:", "Súbory typu:", "&Uložiť", "Zrušiť"}));
    const std::map<int, QString> engels = Knoppen(Edition::EN), slowaaks = Knoppen(Edition::SK);
    core::LaadQtVertalingen(Edition::None);
    QTranslator catalogus;
    ASSERT_TRUE(catalogus.load("qtbase_sk", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    ASSERT_EQ(engels.size(), 18u);
    for (const auto& [knop, tekst] : engels) {
        SCOPED_TRACE(tekst.toStdString());
        EXPECT_EQ(slowaaks.at(knop), catalogus.translate("QDialogButtonBox", tekst.toUtf8().constData()));
    }
}

// Where the system has no Slovak translation of Qt, the Slovak edition's
// standard dialogs read wholly as the Dutch edition's, in the program's own
// language: never a dialog of two languages.
TEST(QtDialogen, WithoutQtsSlovakTranslationTheSlovakEditionsDialogsAreDutchWhole) {
    testsupport::TempFolder vertalingen(false);
    for (const char* naam : {"qtbase_nl.qm", "qtbase_de.qm"})
        ASSERT_TRUE(QFile::copy(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/" + naam, vertalingen.File(naam)));
    EXPECT_EQ(BestandsDialoog(Edition::SK, vertalingen.Path(), "bestandsdialoog-SK-zonder-slowaaks"),
              QStringList({"Zoeken in:", "Bestands&naam:", "Bestanden van type:", "Op&slaan", "Annuleren"}));
    EXPECT_EQ(BestandsDialoog(Edition::SK, vertalingen.Path()), BestandsDialoog(Edition::NL, vertalingen.Path()));
    EXPECT_EQ(Knoppen(Edition::SK, vertalingen.Path()), Knoppen(Edition::NL, vertalingen.Path()));
    EXPECT_EQ(Knoppen(Edition::DE, vertalingen.Path()).at(QMessageBox::Cancel), "Abbrechen");
    // Without even the Dutch one, the buttons have the program's own Dutch words.
    testsupport::TempFolder leeg(false);
    EXPECT_EQ(Knoppen(Edition::SK, leeg.Path()).at(QMessageBox::Cancel), "Annuleren");
    core::LaadQtVertalingen(Edition::None);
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
