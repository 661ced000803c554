/*
 * Starts the program in temporary folders and checks how the files found there decide its edition,
 * title, menus, window size and data. StartTest goes through core::StartVuda, which makes the
 * forms behind the global pointers, and then waits for the first paint, because the data is opened
 * and the status bar filled at that moment; core::StopVuda has to end one start before the next.
 * The other tests construct a window directly and so see the state before a paint. In both,
 * ui::Script records the message boxes and answers the modal forms, so that no test waits for a
 * user. The about box and the notice window are tested by themselves at the end.
 */
#include "core/forms/About.h"
#include "core/forms/Melding.h"
#include "core/forms/Opstart.h"
#include "core/forms/StartSch.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/Gebruik.h"

#include "core/EditieMarkers.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "platform/db/Field.h"
#include "core/tests/QStringPrint.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTabWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

QStringList MessageTexts(const ui::Script& script) {
    QStringList texts;
    for (const ui::Shown& s : script.Messages()) texts << s.text;
    return texts;
}

// Reads the raw bytes, so that the line ends \r\n can be compared too. A file that is missing or
// cannot be opened gives an empty array, which then fails the comparison with the expected text.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The empty tables of a start folder that holds the data itself.
void MaakTabellen(const QString& folder) {
    // Both groups of tables go into the one folder here. When the data lies elsewhere, its folder
    // needs the DataLocatie group alone, as in DataLocationFromLocalCfg.
    core::CreateTables(folder, core::TabelPlaats::DataLocatie);
    core::CreateTables(folder, core::TabelPlaats::Startmap);
}

// A start folder with the given files; the program started in it through
// the real start-up, and ended again at the end of the test.
class StartTest : public testing::Test {
protected:
    void Prepare(const QStringList& files, const QByteArray& localCfg = {}) {
        MaakTabellen(folder.Path());
        for (const QString& f : files) folder.Write(f, "");
        // Without content no Local.cfg is made, so the program meets a missing file and not an
        // empty one.
        if (!localCfg.isEmpty()) folder.Write("Local.cfg", localCfg);
    }
    // Starts and waits for the first paint when the main window was shown.
    bool Start() {
        const bool shown = core::StartVuda();
        if (shown) {
            // StartVuda returns before the window has painted; the paint comes when wait runs the
            // event loop. A test that looked right after StartVuda would find the menus and the
            // status bar not yet filled.
            QSignalSpy painted(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
            EXPECT_TRUE(painted.wait(5000));
        }
        return shown;
    }
    // Also runs after tests that stopped the program themselves, so StopVuda has to accept a call
    // when nothing is running.
    void TearDown() override { core::StopVuda(); }

    testsupport::TempFolder folder;
    ui::Script script;
};

// None of these files names an edition by itself: Pluvak9.cfg marks the data, Blg_Fr.9 refines
// BLG.9, and fr.3 comes beside an edition marker. The start therefore reports both messages, asks
// to terminate and leaves its forms made but hidden.
TEST_F(StartTest, NoEditionMarkerGivesBothMessagesAndNoMainWindow) {
    Prepare({"Pluvak9.cfg", "Blg_Fr.9", "fr.3"});
    EXPECT_FALSE(Start());
    EXPECT_EQ(MessageTexts(script), (QStringList{"Version file not found", " Wrong Veldrinax version file"}));
    EXPECT_TRUE(core::TerminateRequested());
    ASSERT_NE(fmHoofdScherm, nullptr);  // the forms are still made
    EXPECT_FALSE(fmHoofdScherm->isVisible());
    EXPECT_FALSE(fmHoofdScherm->IsEditieGevonden());
    EXPECT_FALSE(fmStartScherm->isVisible());
    EXPECT_FALSE(QFile::exists(folder.File("Local.cfg")));  // not our folder: nothing written
}

TEST_F(StartTest, TitleAndSplashFollowTheMarkers) {
    struct {
        QStringList files;
        const char* title;
        const char* land;
    } cases[] = {
        {{"NLD.9"}, "Veldrinax", ""},
        {{"NLD.9", "fr.3"}, "Veldrinaxm", ""},
        {{"DEU.9", "deu.3"}, "Veldrinaxm", ""},
        {{"BLG.9", "BLG.3"}, "Veldrinax", "(Belgi\u00eb)"},
    };
    for (const auto& c : cases) {
        // A new TempFolder becomes the current folder, which is where the program starts, so each
        // round has a start folder with its own markers. StopVuda at the end of the round comes
        // before this folder is removed.
        testsupport::TempFolder own;
        MaakTabellen(own.Path());
        for (const QString& f : c.files) own.Write(f, "");
        own.Write("Pluvak9.cfg", "");
        ASSERT_TRUE(Start());
        EXPECT_EQ(QCoreApplication::applicationName(), QString(c.title)) << c.files.join(",").toStdString();
        EXPECT_EQ(fmStartScherm->Label("lbLandVersie")->text(), QString::fromUtf8(c.land));
        EXPECT_EQ(fmStartScherm->windowTitle(), QString("Veldrinax 2020"));
        EXPECT_EQ(fmStartScherm->Label("Label4")->text(), QString("Veldrinax 2020"));
        EXPECT_EQ(fmStartScherm->Label("ProductName")->text(), QString("Veldrinax voor Windows"));
        EXPECT_EQ(fmStartScherm->Label("Version")->text(), QString("Release 9.28"));
        // The splash closes with its bar still at 2 of 40: the start does not run the bar to its
        // end.
        EXPECT_EQ(fmStartScherm->ProgressBar1()->value(), 2);
        EXPECT_EQ(fmStartScherm->ProgressBar1()->maximum(), 40);
        EXPECT_EQ(fmStartScherm->size(), QSize(416, 282));
        EXPECT_FALSE(fmStartScherm->isVisible());
        EXPECT_TRUE(fmHoofdScherm->isVisible());
        ASSERT_NE(fmMelding, nullptr);
        EXPECT_FALSE(fmMelding->isVisible());
        core::StopVuda();
    }
    EXPECT_TRUE(script.Messages().empty());
}

// State 0 means not maximized, and just then is the stored size used. Closing writes the size that
// the window has at that moment, 640 by 480, over the 800 by 600 it started with.
TEST_F(StartTest, WindowSizeFromLocalCfgAndKeptAtClosing) {
    Prepare({"NLD.9", "Pluvak9.cfg"}, "MainWindowState=0\r\nMainWidth=800\r\nMainHeight=600\r\n");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(fmHoofdScherm->isMaximized());
    EXPECT_EQ(fmHoofdScherm->size(), QSize(800, 600));
    EXPECT_EQ(fmHoofdScherm->GetMainWidth(), 800);

    fmHoofdScherm->resize(640, 480);
    fmHoofdScherm->close();
    const QByteArray written = ReadFile(folder.File("Local.cfg"));
    EXPECT_TRUE(written.contains("MainWindowState=0\r\nMainWidth=640\r\nMainHeight=480\r\n")) << written.constData();
}

TEST_F(StartTest, StatusPanelsKeepTheirWidthsAndAllFit) {
    Prepare({"NLD.9", "Pluvak9.cfg"}, "MainWindowState=0\r\nMainWidth=1400\r\nMainHeight=680\r\n");
    ASSERT_TRUE(Start());
    QStatusBar* bar = fmHoofdScherm->statusBar();
    // Direct children only, so that a label placed inside another widget of the bar does not count
    // as a panel.
    const QList<QLabel*> panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 6);
    // With room for all of them the panels have their widths, the last one
    // (the cloud backup's status) at least its own.
    const int widths[] = {40, 270, 180, 180, 250, 50};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panels[i]->width(), widths[i]) << i;
    EXPECT_GE(panels[5]->width(), widths[5]);
    // At the window's design width (860) the widths add up to more than the
    // bar: every panel gives way, and the last one still shows inside it.
    fmHoofdScherm->resize(860, 680);
    // The layout is redone in the event loop; without this the panels would still have the
    // geometry of the wide window.
    QCoreApplication::processEvents();
    ASSERT_LE(bar->width(), 860);
    for (int i = 0; i < 5; ++i) EXPECT_LE(panels[i]->width(), widths[i]) << i;
    // Side by side, none over another (the texts must stay readable).
    for (int i = 1; i < 6; ++i) EXPECT_GT(panels[i]->geometry().left(), panels[i - 1]->geometry().right()) << i;
    EXPECT_GE(panels[5]->width(), 20);
    EXPECT_LE(panels[5]->geometry().right(), bar->contentsRect().right());
}

TEST_F(StartTest, WithoutStoredStateTheWindowOpensMaximized) {
    struct {
        QByteArray localCfg;
    } cases[] = {
        {""},
        {"MainWindowState=2\r\nMainWidth=12a4\r\n"},  // both refused
        {"MainWindowState=1\r\n"},
    };
    for (const auto& c : cases) {
        testsupport::TempFolder own;
        MaakTabellen(own.Path());
        own.Write("NLD.9", "");
        own.Write("Pluvak9.cfg", "");
        if (!c.localCfg.isEmpty()) own.Write("Local.cfg", c.localCfg);
        ASSERT_TRUE(Start());
        // Maximized is the fallback: no file, state 2 and state 1 end the same way. The width 12a4
        // is not a number and is read as 0, the same value as when the key is missing.
        EXPECT_TRUE(fmHoofdScherm->isMaximized()) << c.localCfg.constData();
        EXPECT_EQ(fmHoofdScherm->GetMainWidth(), 0);
        core::StopVuda();
    }
}

TEST_F(StartTest, FirstPaintFillsStatusCaptionAndEnablesMenus) {
    Prepare({"NLD.9", "Pluvak9.cfg"});
    folder.Write("Settings.cfg",
                 "EigenaarNaam=Jansen-Van der Heijden-Smits Pieter\r\nLidnummer=123456789\r\n"
                 "Klantnummer=K-0001-0002-0003\r\n");
    ASSERT_TRUE(Start());
    // The values are longer than the window keeps. The name is cut to 25 characters, the member
    // number to 8 and the customer number to 12, which leaves a hyphen at its end. Caption and
    // status bar show the cut values.
    EXPECT_EQ(fmHoofdScherm->GetEigenaarNaam(), QString("Jansen-Van der Heijden-Sm"));
    EXPECT_EQ(fmHoofdScherm->GetLidnummer(), QString("12345678"));
    EXPECT_EQ(fmHoofdScherm->GetKlantnummer(), QString("K-0001-0002-"));
    EXPECT_EQ(fmHoofdScherm->windowTitle(),
              QString("Veldrinax 2020 (Release 9.28) 12345678 Jansen-Van der Heijden-Sm"));
    EXPECT_EQ(fmHoofdScherm->StatusPanel(1), QString("Eigenaar: Jansen-Van der Heijden-Sm"));
    EXPECT_EQ(fmHoofdScherm->StatusPanel(2), QString("Lidnummer: 12345678"));
    // The dot stands for the start folder itself, since no DatabaseLocation is stored.
    EXPECT_EQ(fmHoofdScherm->StatusPanel(3), QString("Locatie database: ."));
    for (const char* menu : {"Bestanden1", "Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra", "Info1"})
        EXPECT_TRUE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu;
    EXPECT_TRUE(fmHoofdScherm->ToolButton("toolbutDuiven")->isEnabled());
    // Shown at every paint.
    for (const char* item : {"mnNetwerk", "mnInvoerJongen", "mnLijstAanwezigeDuiven", "mnPrestDiskNl"})
        EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable(item)) << item;
    EXPECT_TRUE(script.Messages().empty());
}

// Without Pluvak9.cfg the folder does not count as a data folder. The window still opens, but what
// needs the tables stays disabled; the file and help menus and the button to the cloud remain
// usable, so the user can correct the setting or leave.
TEST_F(StartTest, MissingDataMarkerKeepsTheMenusDisabled) {
    Prepare({"NLD.9"});
    ASSERT_TRUE(Start());
    // One message for the whole start: a second check that also reported the missing data would
    // fail here.
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, QString("Pad naar database niet gevonden!\r\rControleer de netwerk instellingen"));
    EXPECT_EQ(script.Messages()[0].caption, QString("Netwerk fout"));
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
    for (const char* menu : {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"})
        EXPECT_FALSE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu;
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Bestanden1")->isEnabled());
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Info1")->isEnabled());
    EXPECT_FALSE(fmHoofdScherm->ToolButton("toolbutUpload")->isEnabled());
    EXPECT_TRUE(fmHoofdScherm->ToolButton("toolbutNaarCloud")->isEnabled());
}

TEST_F(StartTest, DataLocationFromLocalCfg) {
    // Made with false so that it does not become the current folder: the program has to start in
    // folder, where Prepare puts NLD.9, and reach this one through DatabaseLocation.
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("pluvak9.CFG", "");
    Prepare({"NLD.9"}, "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), data.Path());
    EXPECT_EQ(fmHoofdScherm->StatusPanel(3), "Locatie database: " + data.Path());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());  // the marker is found whatever its spelling
    // Imports work on the start folder only; the backup menu stays (its local
    // backup and restore refuse by themselves).
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Beveiliging1")->isEnabled());
    EXPECT_FALSE(fmHoofdScherm->MenuItem("Importeren")->isEnabled());
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Stamboom1")->isEnabled());
}

TEST_F(StartTest, EnglishEditionShowsDistancesWithFourDecimals) {
    Prepare({"ENG.9", "Pluvak9.cfg"});
    ASSERT_TRUE(Start());
    // The data module is made by the start, after the edition is known, which is why its field
    // formats can depend on it.
    ASSERT_NE(core::DM, nullptr);
    for (const char* name : {"tbVluchtenAfstand", "tbPrestatsDAfstand"}) {
        EXPECT_EQ(core::DM->FindField(name)->displayFormat, QString("###0.0000;;#")) << name;
        EXPECT_EQ(core::DM->FindField(name)->editFormat, QString("###0.0000")) << name;
    }
    EXPECT_EQ(core::DM->FindField("tbBestPresAfstand")->displayFormat, QString("###0.0000"));
    // Ends the English run, and with it the data module. The Dutch start that follows gets a new
    // module with three decimals, so the English format does not linger in the process.
    core::StopVuda();
    EXPECT_EQ(core::DM, nullptr);

    testsupport::TempFolder dutch;
    MaakTabellen(dutch.Path());
    dutch.Write("NLD.9", "");
    dutch.Write("Pluvak9.cfg", "");
    ASSERT_TRUE(Start());
    EXPECT_EQ(core::DM->FindField("tbVluchtenAfstand")->displayFormat, QString("###0.000;;#"));
}

TEST_F(StartTest, AboutBoxAndExitFromTheMenu) {
    Prepare({"NLD.9", "Pluvak9.cfg"});
    ASSERT_TRUE(Start());
    // The handler runs in place of the user while the box is open, and its return value is the
    // result with which the box closes. It must be set before the menu item is triggered.
    script.OnModal("AboutBox", [](QDialog* box) {
        auto* about = qobject_cast<TAboutBox*>(box);
        EXPECT_NE(about, nullptr);
        return int(ui::mrOk);
    });
    fmHoofdScherm->MenuItem("Info2")->trigger();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, ui::Shown::Form);
    EXPECT_EQ(script.Log()[0].text, QString("AboutBox"));

    fmHoofdScherm->MenuItem("Afsluiten1")->trigger();
    EXPECT_FALSE(fmHoofdScherm->isVisible());
    // Prepare did not write Settings.cfg, so its presence shows that the program made it.
    EXPECT_TRUE(QFile::exists(folder.File("Settings.cfg")));  // the settings were written back
}

TEST_F(StartTest, OwnerSettingsAndHelpFromTheMenuAndToolBar) {
    Prepare({"NLD.9", "Pluvak9.cfg"});
    ASSERT_TRUE(Start());
    ASSERT_NE(fmGebruiker, nullptr);
    // Puts the last page in front first; otherwise the check that the menu opens the form on the
    // personal data would also pass if the page were left as it was.
    fmGebruiker->PageControl1->setCurrentIndex(fmGebruiker->PageControl1->count() - 1);
    QWidget* page = nullptr;
    script.OnModal("fmGebruiker", [&page](QDialog*) {
        // Read while the form is open, as this is the page the user would see.
        page = fmGebruiker->PageControl1->currentWidget();
        return int(ui::mrCancel);
    });
    fmHoofdScherm->MenuItem("mnEigenaarsgegevens")->trigger();
    EXPECT_EQ(page, fmGebruiker->tsPersoonsgegevens);
    script.OnModal("fmGebruiker", [](QDialog*) { return int(ui::mrCancel); });
    fmHoofdScherm->ToolButton("toolbutInstellingen")->click();
    EXPECT_EQ(script.Log().size(), 2u);

    script.Clear();
    fmHoofdScherm->MenuItem("Helponderwerpen")->trigger();
    fmHoofdScherm->ToolButton("toolbutHelp")->click();
    // Sent straight to the main window, so the result does not depend on which control has the
    // focus.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(fmHoofdScherm, &f1);
    fmHoofdScherm->MenuItem("mnPDFHandleidingPluvak")->trigger();
    const QString help = "Bestand niet gevonden\r\rhtml\\index.htm";
    // The folder holds no help files, so each attempt ends in a message that names the file it
    // wanted. Menu, button and F1 lead to the same help page; the manual is a separate file with
    // its own text.
    EXPECT_EQ(MessageTexts(script), (QStringList{help, help, help, "File PDF\\Pluvak.PDF not found"}));
}

// ---- Editions and menus --------------------------------------------------------

struct EditieCase {
    // The marker files of one start folder and what has to follow from them. The two lists name
    // items that tell the editions apart and are not the full menu, so an item in neither list is
    // not checked for that case.
    QStringList files;
    Edition edition;
    QStringList reachable;
    QStringList unreachable;
};

class EditieMenuTest : public testing::TestWithParam<EditieCase> {};

TEST_P(EditieMenuTest, MarkersGiveEditionAndMenu) {
    const EditieCase& c = GetParam();
    testsupport::TempFolder folder;
    for (const QString& f : c.files) folder.Write(f, "");
    ui::Script script;
    // Constructed but not shown, so the changes that a paint makes to the menu are absent. That is
    // why mnInvoerJongen and mnPrestDiskNl are out of reach here for the Dutch edition, while
    // FirstPaintFillsStatusCaptionAndEnablesMenus finds them reachable.
    TfmHoofdScherm window;
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(window.GetEdition(), c.edition);
    // The constructor also sets the edition for the rest of the program, not just for the window.
    EXPECT_EQ(core::CurrentEdition(), c.edition);
    EXPECT_EQ(window.IsEditieNL(), c.edition == Edition::NL);
    // True for each Belgian edition, so a BENL or BEFR window answers yes here and to its own
    // question below. The other questions match one edition exactly.
    EXPECT_EQ(window.IsEditieBE(), IsBelgian(c.edition));
    EXPECT_EQ(window.IsEditieBENL(), c.edition == Edition::BENL);
    EXPECT_EQ(window.IsEditieBEFR(), c.edition == Edition::BEFR);
    EXPECT_EQ(window.IsEditieDE(), c.edition == Edition::DE);
    EXPECT_EQ(window.IsEditieFR(), c.edition == Edition::FR);
    EXPECT_EQ(window.IsEditieSP(), c.edition == Edition::SP);
    EXPECT_EQ(window.IsEditieEN(), c.edition == Edition::EN);
    EXPECT_EQ(window.IsEditieHU(), c.edition == Edition::HU);
    EXPECT_EQ(window.IsEditiePL(), c.edition == Edition::PL);
    EXPECT_EQ(window.IsEditieSK(), c.edition == Edition::SK);
    const bool eastern = c.edition == Edition::HU || c.edition == Edition::PL || c.edition == Edition::SK;
    EXPECT_EQ(window.GetFontCharset(), eastern ? 238 : 1);
    for (const QString& item : c.reachable) EXPECT_TRUE(window.IsMenuItemReachable(item)) << item.toStdString();
    for (const QString& item : c.unreachable) EXPECT_FALSE(window.IsMenuItemReachable(item)) << item.toStdString();
    // Never offered in any edition.
    for (const char* item : {"mnUpdateControle", "mnInvoerJongen"}) EXPECT_FALSE(window.IsMenuItemReachable(item)) << item;
    // The competitions in the Dutch edition only.
    for (const char* item : {"mnWHZB", "mnTBOTB", "mnWHZB_TBOTB"})
        EXPECT_EQ(window.IsMenuItemReachable(item), c.edition == Edition::NL) << item;
    // Always there.
    for (const char* item : {"mnJaaroverzicht", "mnDuiven", "Info2", "Afsluiten1", "Helponderwerpen"})
        EXPECT_TRUE(window.IsMenuItemReachable(item)) << item;
}

INSTANTIATE_TEST_SUITE_P(
    Editions, EditieMenuTest,
    testing::Values(
        EditieCase{{"NLD.9", "DEU.9"},
                   Edition::NL,
                   {"mnExtra", "Hoklijst", "mnEntingslijst", "Importeren", "mnImportDos6NL", "mnImportWin1NL",
                    "mnImportWin7NL", "mnImportWin8NL", "mnLadenPrestatiesNL", "mnPrestCloudNl", "mnVluchtLijnen",
                    "mnOnlineHandleiding", "Afstandenkaartjes1"},
                   {"mnImportDos4DU", "mnImportDos3FR", "mnPrestDiskDu", "mnPrestDiskFr", "mnBerekenAspunkte",
                    "mnVelocityCalc", "mnToevoegenBricon", "mnPrestDiskNl", "mnInstallerenDuitseHandleiding"}},
        EditieCase{{"BLG.9", "Blg_Fr.9", "Blg_nld.9"},
                   Edition::BEFR,
                   {"mnOnlineHandleiding", "mnToevoegenBricon", "mnPrestDiskNl", "Hoklijst", "mnImportWin1NL",
                    "mnVluchtLijnen"},
                   {"mnImportDos6NL", "mnImportDos3FR", "mnLadenPrestatiesNL", "mnPrestCloudNl"}},
        EditieCase{{"blg.9"}, Edition::BE, {"mnImportDos6NL", "mnImportDos3FR"}, {"mnOnlineHandleiding"}},
        EditieCase{{"BLG.9", "BLG_NLD.9"},
                   Edition::BENL,
                   {"mnImportDos6NL", "mnOnlineHandleiding"},
                   {"mnImportDos3FR"}},
        EditieCase{{"DEU.9"},
                   Edition::DE,
                   {"Importeren", "mnImportDos4DU", "mnImportWin2NL", "mnPrestDiskDu", "mnDV_Disk",
                    "mnBerekenAspunkte", "mnExtra", "mnEntingslijst", "mnVluchtLijnen"},
                   {"mnImportWin1NL", "Afstandenkaartjes1", "Snelheidsberekening1", "Schattingaankomsttijd1",
                    "Hoklijst"}},
        EditieCase{{"FR.9"},
                   Edition::FR,
                   {"mnImportDos3FR", "mnImportWin2NL", "mnPrestDiskFr", "mnLeistungPR4_FR", "Afstandenkaartjes1",
                    "Snelheidsberekening1", "mnExtra"},
                   {"mnImportWin1NL", "mnPrestDiskNl", "Hoklijst", "mnImportDos6NL"}},
        EditieCase{{"HNG.9"},
                   Edition::HU,
                   {"Importeren", "mnImportWin6NL", "mnImportWin7NL", "mnImportWin8NL"},
                   {"mnImportWin5NL", "mnExtra", "Afstandenkaartjes1", "mnVluchtLijnen"}},
        EditieCase{{"POL.9"},
                   Edition::PL,
                   {"mnImportWin6NL", "mnInstallerenDuitseHandleiding", "mnInstallerenEngelseHandleiding"},
                   {"mnImportWin7NL", "mnExtra"}},
        EditieCase{{"SK.9"},
                   Edition::SK,
                   {"mnImportWin6NL", "mnImportWin7NL", "mnInstallerenEngelseHandleiding"},
                   {"mnImportWin5NL", "mnExtra"}},
        EditieCase{{"SP.9"}, Edition::SP, {"Prestaties1"}, {"Importeren", "mnImportWin8NL", "mnExtra"}},
        EditieCase{{"ENG.9", "HNG.9"},
                   Edition::EN,
                   {"mnExtra", "Importeren", "mnImportWin3NL", "Schattingaankomsttijd1", "mnVelocityCalc",
                    "mnVluchtLijnen"},
                   {"mnImportWin2NL", "Afstandenkaartjes1", "Snelheidsberekening1", "Hoklijst"}}));

TEST(HoofdScherm, CaptionsToolBarAndStatusBar) {
    testsupport::TempFolder folder;
    folder.Write("NLD.9", "");
    ui::Script script;
    // Not shown: the captions, icons and sizes below are set by the constructor and need neither
    // tables nor a start.
    TfmHoofdScherm window;
    struct {
        const char* item;
        const char* caption;
    } captions[] = {
        {"Bestanden1", "&Bestand"},
        {"Stamboom1", "&Duiven"},
        {"Extra", "&Instellingen"},
        {"Info1", "&Help"},
        {"mnToevoegenBricon", "Toevoegen Bricon &Bestand"},
        {"mnCategorie", "Dagboek categorie\u00ebn"},
        {"mnImportWin8NL", "Windows Versie 8 (NL, B)"},
        {"Info2", "Info..."},
        {"mnPrestCloudNl", "Automatisch prestaties laden van Veldrinax-Cloud server"},
    };
    for (const auto& c : captions) EXPECT_EQ(window.MenuItem(c.item)->text(), QString::fromUtf8(c.caption)) << c.item;
    // Every named item is a widget action carrying its name.
    for (const QString& name : window.MenuItemNames()) {
        ASSERT_NE(window.MenuItem(name), nullptr);
        EXPECT_EQ(window.MenuItem(name)->objectName(), name);
        // A separator is a named item as well, but has no caption to check.
        EXPECT_TRUE(window.MenuItem(name)->isSeparator() || !window.MenuItem(name)->text().isEmpty())
            << name.toStdString();
    }
    // The item opens a submenu and does not act by itself.
    EXPECT_TRUE(window.MenuItem("mnPrestDiskDu")->menu() != nullptr);
    EXPECT_TRUE(window.MenuItem("N13")->isSeparator());

    struct {
        const char* button;
        const char* hint;
    } hints[] = {
        {"toolbutDuiven", "Duifgegevens"},         {"toolbutPrestaties", "Prestaties per vlucht"},
        {"toolbutKweek", "Bladeren koppels en kweek"}, {"toolbutAdressen", "Adresboek"},
        {"toolbutDagboek", "Dagboek"},             {"toolbutInstellingen", "Instellingen"},
        {"toolbutHelp", "Veldrinax Help-onderwerpen"}, {"toolbutJaaroverzicht", "Jaaroverzicht"},
        {"toolbutUpload", "Uploaden naar veldrinax-cloud"}, {"toolbutNaarCloud", "Ga naar Veldrinax-Cloud"},
    };
    for (const auto& h : hints) {
        QToolButton* button = window.ToolButton(h.button);
        ASSERT_NE(button, nullptr) << h.button;
        EXPECT_EQ(button->toolTip(), QString(h.hint));
        // The buttons carry just an icon, so the hint is the one place where the user reads what
        // they do.
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->size(), QSize(100, 65));
    }

    QList<QLabel*> panels = window.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 6);
    // Their widths: StatusPanelsKeepTheirWidthsAndAllFit.
    EXPECT_EQ(window.windowTitle(), QString("Veldrinax"));
    // isVisibleTo tells whether the panel would show if the window did. isVisible would be false
    // for everything in a window that is not on the screen, and so prove nothing.
    EXPECT_FALSE(window.findChild<QWidget*>("pnDagboek")->isVisibleTo(&window));
    EXPECT_EQ(window.findChild<QLabel*>("lbOpenstaandeDagboekItems")->text(), QString("Openstaande dagboek items"));
    EXPECT_TRUE(window.IsNTPlatform());
    // The window takes the current folder at construction as its start folder, the one to which
    // RestoreStartFolder goes back.
    EXPECT_EQ(window.GetStartFolder(), folder.Path());
}

// Created once the window is on the screen, not before: the first paint
// needs no file. The opening of the data then stores the window as it is.
TEST_F(StartTest, MissingLocalCfgIsCreatedAtTheFirstPaint) {
    Prepare({"NLD.9", "Pluvak9.cfg"});
    // Calls StartVuda directly because Start would wait for the paint, and then the moment before
    // it, when the file must not exist yet, could not be checked.
    core::StartVuda();
    EXPECT_FALSE(QFileInfo::exists(folder.File("Local.cfg")));
    QSignalSpy painted(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
    ASSERT_TRUE(painted.wait(5000));
    ASSERT_TRUE(fmHoofdScherm->isMaximized());
    // The size is taken from the window, as a maximized window is as large as the screen of the
    // machine allows. The whole file is compared, so a new key or another order of the keys has to
    // be entered here and in the next test too.
    EXPECT_EQ(ReadFile(folder.File("Local.cfg")).toStdString(),
              QStringLiteral("DatabaseLocation=\r\nMainWindowState=1\r\nMainWidth=%1\r\nMainHeight=%2\r\n"
                             "PigeonWindowState=\r\nPigeonWindowWidth=0\r\nPigeonWindowHeight=0\r\n")
                  .arg(fmHoofdScherm->width())
                  .arg(fmHoofdScherm->height())
                  .toStdString());
}

// Without the data nothing rewrites it: it holds the values the window had
// when it was made, the design size, maximized.
TEST_F(StartTest, LocalCfgOfAWindowWithoutDataHoldsTheDesignValues) {
    // Pluvak9.cfg is left out, so the data is not opened and the later write that stores the
    // maximized size does not take place.
    Prepare({"NLD.9"});
    ASSERT_TRUE(Start());
    EXPECT_EQ(ReadFile(folder.File("Local.cfg")).toStdString(),
              "DatabaseLocation=\r\nMainWindowState=1\r\nMainWidth=860\r\nMainHeight=680\r\n"
              "PigeonWindowState=\r\nPigeonWindowWidth=0\r\nPigeonWindowHeight=0\r\n");
}

TEST(HoofdScherm, AnExistingLocalCfgIsKept) {
    testsupport::TempFolder folder;
    folder.Write("NLD.9", "");
    ui::Script script;
    {
        // Never shown: nothing is written.
        TfmHoofdScherm window;
        EXPECT_FALSE(QFileInfo::exists(folder.File("Local.cfg")));
    }
    // Has none of the Pigeon keys. A window that completed or rewrote the file while reading it
    // would change these bytes, which the comparison after its construction would catch.
    const QByteArray stored = "DatabaseLocation=\r\nMainWindowState=0\r\nMainWidth=900\r\nMainHeight=700\r\n";
    folder.Write("Local.cfg", stored);
    TfmHoofdScherm window;
    EXPECT_EQ(ReadFile(folder.File("Local.cfg")), stored);
    EXPECT_EQ(window.GetMainWidth(), 900);
    window.SetPigeonWindowWidth(640);
    // An explicit save does write, and adds the key that the stored file lacked.
    window.SaveLocalCfg("Local.cfg");
    EXPECT_TRUE(ReadFile(folder.File("Local.cfg")).contains("PigeonWindowWidth=640\r\n"));
}

TEST(HoofdScherm, StartFolderIsRestored) {
    testsupport::TempFolder folder;
    folder.Write("NLD.9", "");
    ui::Script script;
    TfmHoofdScherm window;
    testsupport::TempFolder elsewhere;  // a dialog moved the current folder
    // Makes sure that the second folder really became the current one; otherwise the check after
    // RestoreStartFolder would pass without it doing anything.
    ASSERT_NE(QDir::currentPath(), folder.Path());
    window.RestoreStartFolder();
    EXPECT_EQ(QDir::currentPath(), folder.Path());
}

TEST(HoofdScherm, UnreadableLocalCfgIsReportedAndNotReplaced) {
    testsupport::TempFolder folder;
    folder.Write("NLD.9", "");
    folder.Write("Local.cfg/keep", "");  // a folder where the file should be: it cannot be read
    ui::Script script;
    {
        TfmHoofdScherm window;
        // The constructor reads Local.cfg, so the failure is reported before the window is shown.
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_TRUE(script.Messages()[0].text.startsWith("Fout bij lezen Local.cfg")) << script.Messages()[0].text.toStdString();
        // After a failed read the window holds defaults and not the user's values, so saving is
        // skipped. An attempt to write would fail on the folder and add a second message.
        window.SaveLocalCfg("Local.cfg");
        EXPECT_EQ(script.Messages().size(), 1u);  // no attempt to replace it
    }
    EXPECT_TRUE(QFile::exists(folder.File("Local.cfg/keep")));
}

// ---- About box -------------------------------------------------------------------

TEST(AboutBox, EditionTexts) {
    // One row for each edition tested, with the texts expected in the sales part. BE and BEFR give
    // the same texts, while FR uses Label2 where the others with a heading use Label5.
    struct {
        Edition edition;
        bool panel;
        const char* land;
        const char* label5;
        const char* label2;
    } cases[] = {
        {Edition::NL, false, "", "", ""},
        {Edition::BE, true, "(Belgi\u00eb)", "Verkoop en info: (Belgi\u00eb):", ""},
        {Edition::BEFR, true, "(Belgi\u00eb)", "Verkoop en info: (Belgi\u00eb):", ""},
        {Edition::FR, true, "", "", "Verkoop en info: (la Belgique):"},
        {Edition::HU, true, "", "Verkoop en info:", ""},
        {Edition::PL, true, "", "Verkoop en info:", ""},
        {Edition::SP, true, "", "Informaci\u00f3n", ""},
        {Edition::EN, true, "", "", ""},
        {Edition::DE, true, "", "", ""},
    };
    testsupport::TempFolder folder;
    folder.Write("Info.cfg", "Producent1=Testmaker\r\nVerkoop_BE_1=Partner Belgi\xeb\r\nVerkoop_FR_2=Partenaire\r\n");
    for (const auto& c : cases) {
        // The box takes its texts from the current edition when it is constructed, so the edition
        // must be set first.
        core::SetCurrentEdition(c.edition);
        TAboutBox box;
        EXPECT_EQ(box.windowTitle(), QString("Veldrinax voor Windows"));
        EXPECT_EQ(box.Label("Label4")->text(), QString("Veldrinax 2020"));
        EXPECT_EQ(box.Label("lbProductName")->text(), QString("Veldrinax 2020"));
        EXPECT_EQ(box.Label("lbVersion")->text(), QString("Release 9.28"));
        EXPECT_EQ(box.Label("lbProducent")->text(), QString("Producent\nTestmaker"));
        EXPECT_EQ(box.Label("lbAuteur")->text(), QString("Auteurs:"));
        // The box is not shown, so this asks whether the sales panel would appear with it. The
        // Dutch edition alone among these cases goes without the panel.
        EXPECT_EQ(box.VerkoopPaneel()->isVisibleTo(&box), c.panel) << int(c.edition);
        EXPECT_EQ(box.Label("lbLandVersie")->text(), QString::fromUtf8(c.land));
        EXPECT_EQ(box.Label("Label5")->text(), QString::fromUtf8(c.label5)) << int(c.edition);
        EXPECT_EQ(box.Label("Label2")->text(), QString::fromUtf8(c.label2)) << int(c.edition);
        if (IsBelgian(c.edition)) {
            EXPECT_EQ(box.Label("Label6")->text(), QString("Partner Belgi\u00eb"));
        }
        if (c.edition == Edition::FR) {
            EXPECT_EQ(box.Label("Label9")->text(), QString("Partenaire"));
        }
        // In the English edition the label stands 17 pixels higher than in the others.
        const int label11Top = c.edition == Edition::EN ? 140 : 157;
        EXPECT_EQ(box.Label("Label11")->y(), label11Top) << int(c.edition);
    }
    // The edition is shared by the whole process; resetting it keeps the last case, DE, from
    // reaching the tests that run after this one.
    core::SetCurrentEdition(Edition::None);
}

// ---- Notice window -----------------------------------------------------------------

// Reaches the close handler with a close event as the window system sends it.
struct MeldingProbe : TfmMelding {
    using TfmMelding::closeEvent;
};

// The notice stays up while the program works, so what a user can do to close it must have no
// effect, while close() called by the program must work.
TEST(Melding, TextsAndOnlyTheCallerClosesIt) {
    MeldingProbe melding;
    EXPECT_EQ(melding.windowTitle(), QString("Bijwerken prestatiebestand"));
    EXPECT_EQ(melding.Label1()->text(), QString("Prestatiebestand wordt bijgewerkt...."));
    EXPECT_EQ(melding.Label2()->text(), QString("Dit kan enkele minuten duren"));
    EXPECT_EQ(melding.size(), QSize(330, 111));
    EXPECT_FALSE(melding.windowFlags() & Qt::WindowCloseButtonHint);

    // A caller can replace the text before showing the window; the default is about the
    // performance file.
    melding.Label1()->setText("Bestanden worden bijgewerkt");
    melding.Toon();
    EXPECT_TRUE(melding.isVisible());

    QCloseEvent userClose;
    // Marks the event as coming from the window system. By this the handler can tell a user's
    // attempt from the program's own close(), whose event is not spontaneous; the first is refused
    // and the second accepted.
    QSpontaneKeyEvent::setSpontaneous(&userClose);
    melding.closeEvent(&userClose);
    EXPECT_FALSE(userClose.isAccepted());
    // Escape closes an ordinary QDialog, so it needs a check apart from the close event.
    QTest::keyClick(&melding, Qt::Key_Escape);
    EXPECT_TRUE(melding.isVisible());

    melding.close();
    EXPECT_FALSE(melding.isVisible());
}

}  // namespace
