// The old-edition import windows: opened from the menu, a DOS run that
// names the missing files and ends with "Conversie gereed", the Windows
// window's folder check and its run; the data module's cursors see what
// was imported.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "core/Klok.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/FormFixture.h"
#include "core/forms/tests/ProgrammaStart.h"
#include "legacy/forms/OudeVersiesStart.h"
#include "legacy/forms/UpdateDos.h"
#include "legacy/forms/UpdateWNL1.h"
#include "platform/text/CodePage.h"

namespace {

// Writes the bytes exactly as given, without text mode, so CR LF and code page bytes reach the
// importer unchanged. The ASSERT needs a void function and leaves only this helper: the test is
// marked failed but its body runs on.
void Schrijf(const QString& pad, const QByteArray& inhoud) {
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

struct OudeVersieVorm : FormFixture {
    QString oud;
    // The base SetUp comes first, as the data module and the start folder are used right after it.
    // Four tables are opened before any import, so the tests run with live cursors. The folder
    // "oud" starts empty; each test adds the files it needs.
    void SetUp() override {
        FormFixture::SetUp();
        Open({&dm->tbDuifCods, &dm->tbVluchten, &dm->tbDuiven, &dm->tbEigenaar});
        oud = start.File("oud");
        QDir().mkpath(oud);
    }
};

}  // namespace

TEST(OudeVersiesMenu, ItemsOpenTheirWindowsWithTheirVersion) {
    legacy::RegistreerOudeVersieForms();
    testsupport::TempFolder start;
    ui::Script script;
    ASSERT_TRUE(StartInNederlandseMap(start));
    const std::pair<const char*, const char*> items[] = {{"mnImportDos6NL", "fmUpdateNl6"}, {"mnImportDos4DU", "fmUpdateDu4"},
                                                         {"mnImportDos3FR", "fmUpdateFr3"}, {"mnImportWin1NL", "fmUpdateWNL1"},
                                                         {"mnImportWin8NL", "fmUpdateWNL1"}};
    for (const auto& [item, vorm] : items) {
        script.Clear();
        QString versie;
        // The handler answers each modal window with cancel, so no import starts. For a DOS window
        // the cast gives null and versie stays empty, which is why the version is compared for the
        // Windows items only.
        script.OnModal(vorm, [&versie](QDialog* d) {
            if (auto* w = qobject_cast<TfmUpdateWNL1*>(d)) versie = w->Versie();
            return int(ui::mrCancel);
        });
        QAction* a = fmHoofdScherm->MenuItem(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        ASSERT_EQ(script.Log().size(), 1u) << item;
        EXPECT_EQ(script.Log()[0].text, vorm) << item;
        if (QString(item).startsWith("mnImportWin")) {
            // "mnImportWin" has 11 characters, so position 11 is the version digit:
            // "mnImportWin8NL" gives "8".
            EXPECT_EQ(versie, QString(item).mid(11, 1));
        }
    }
    core::StopVuda();
}

// Only STB05 and STB06 exist. The six others must each be reported, in file order, and still the
// run counts as a success because two files were read.
TEST_F(OudeVersieVorm, ADosRunNamesTheMissingFilesAndEndsWithConversieGereed) {
    Schrijf(QDir(oud).filePath("STB06.TXT"), "AVliegduif\r\nBKweek\x82\r\n");  // 0x82: e acute in code page 850
    Schrijf(QDir(oud).filePath("STB05.TXT"), "210508001Quievrain\r\n");
    TfmUpdateNl6 f;
    Toon(f);
    EXPECT_EQ(f.windowTitle(), "Importeren bestanden van Dos versie 6");
    EXPECT_EQ(f.panelen[0]->text(), "Selecteer de map van Dos versie 6");
    f.KiesMap(oud);
    EXPECT_EQ(f.lbDirectory->text(), QDir::toNativeSeparators(oud));
    Schermafdruk(f, "fmUpdateNl6");
    f.bbStartConversie->click();
    QStringList verwacht;
    for (const char* n : {"STB00.TXT", "STB01.TXT", "STB02.TXT", "STB03.TXT", "STB04.TXT", "STB07.TXT"})
        verwacht << QString("Bestand niet gevonden: ") + n;
    verwacht << "Conversie gereed";
    EXPECT_EQ(Meldingen(), verwacht);
    // Missing files do not stop the window from closing as accepted, as long as something was
    // imported.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The data module's cursor reads the imported codes.
    ASSERT_TRUE(dm->tbDuifCods.FindKey({"B"}));
    EXPECT_EQ(dm->tbDuifCods.FieldByName("Omschrijving").AsString(), QString::fromUtf8("Kweeké"));
    EXPECT_TRUE(dm->tbVluchten.Active());
}

TEST_F(OudeVersieVorm, ADosRunThatFindsNothingKeepsTheWindowOpen) {
    TfmUpdateDu4 f;
    Toon(f);
    f.KiesMap(oud);
    f.bbStartConversie->click();
    EXPECT_EQ(Meldingen().size(), 7);  // the seven files of edition 4, no "Conversie gereed"
    EXPECT_TRUE(f.isVisible());
}

TEST_F(OudeVersieVorm, TheWindowsWindowChecksTheFolderThenImports) {
    TfmUpdateWNL1 f;
    // Set before the window is shown, because the title and labels are filled in showEvent.
    f.SetVersie("5");
    Toon(f);
    EXPECT_EQ(f.windowTitle(), "Importeren bestanden van Pluvak versie 5");
    EXPECT_EQ(f.Label3->text(), "Map van Pluvak versie 5");
    EXPECT_TRUE(f.cbFotosOvernemen->isChecked());
    f.KiesMap(oud);
    Schermafdruk(f, "fmUpdateWNL1");
    f.bbStartConversie->click();
    // The folder is still empty, so CheckFolder refuses it and the import does not start.
    EXPECT_EQ(Meldingen(), QStringList{"Dit is geen geldige Pluvak 5 map"});
    EXPECT_TRUE(f.isVisible());

    // An empty marker file is enough: its presence makes the folder valid for version 5.
    Schrijf(QDir(oud).filePath("NLD.5"), "");
    // Drops the message of the refused click, so that the list below holds the second run only.
    script->Clear();
    f.bbStartConversie->click();
    // Every older table of version 5 is missing but the run itself ends well.
    const QStringList m = Meldingen();
    ASSERT_FALSE(m.isEmpty());
    EXPECT_TRUE(m.front().startsWith("Bestand niet gevonden: ")) << m.front().toStdString();
    EXPECT_FALSE(m.contains("Conversie gereed"));  // nothing was there to import
    // The log is written even though nothing was imported. Its name takes the date from
    // core::Today, the same clock the window passes to the import.
    EXPECT_TRUE(QFile::exists(start.File("~Import_" + core::Today().toString("dd-MM-yyyy") + ".log")));
}
