#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/Diensten.h"
#include "core/HulpfunctiesDb.h"
#include "core/PrintSettings.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/Gebruik.h"
#include "core/forms/MapDial.h"
#include "core/forms/Opstart.h"
#include "core/forms/hoofmenu.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/clock/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TableFile.h"
#include "platform/db/testing/LockHolder.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/Vormen.h"
#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a folder with its contents: what "nothing written" compares.
QMap<QString, QByteArray> Contents(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) out[name] = ReadFile(QDir(folder).filePath(name));
    return out;
}

void AddBirds(const QString& folder, int from, int count) {
    auto duiven = db::TableFile::Open(folder, "Duiven.db");
    for (int i = from; i < from + count; ++i)
        duiven->Insert({"DuifJaar", "DuifOrgan", "DuifRing"}, {qint64(2024), QStringLiteral("NL"), QString::number(1000000 + i)});
}

class Program : public ProgrammaFixture {
protected:
    static bool MenusEnabled() {
        for (const char* menu : {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"})
            if (fmHoofdScherm->MenuItem(menu)->isEnabled()) return true;
        return fmHoofdScherm->ToolButton("toolbutDuiven")->isEnabled();
    }
};

}  // namespace

TEST_F(Program, ADataLocationWithoutItsMarkerIsReportedAndLocalCfgStaysAsItWas) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    const QByteArray local = "DatabaseLocation=" + data.Path().toUtf8() + "\r\nMainWindowState=0\r\nMainWidth=700\r\n";
    start.Write("Local.cfg", local);
    const auto before = Contents(data.Path());
    Start();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Pad naar database niet gevonden!\r\rControleer de netwerk instellingen");
    EXPECT_EQ(script.Messages()[0].caption, "Netwerk fout");
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_FALSE(MenusEnabled());
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Bestanden1")->isEnabled());
    EXPECT_EQ(ReadFile(start.File("Local.cfg")), local);
    EXPECT_EQ(Contents(data.Path()), before);
}

TEST_F(Program, ADataLocationThatCannotServeIsReportedAndNothingIsWrittenInIt) {
    testsupport::TempFolder readOnly(false), foreign(false), good(false);
    for (const auto* f : {&readOnly, &good}) core::CreateTables(f->Path(), core::TabelPlaats::DataLocatie);
    for (const auto* f : {&readOnly, &foreign, &good}) f->Write("Pluvak9.cfg", "");
    for (const char* name : {"Duiven.db", "Eigenaar.db", "DfKleur.db"}) foreign.Write(name, "a spreadsheet, not a table");
    struct Case {
        const char* what;
        QString folder;
        QString message;
        bool localCfgKept;
        const char* reason;  // the reason on a line of its own after the file's name
        QString closing;     // what the closing says of its automatic backup, once
    } cases[] = {
        {"missing", start.File("bestaat-niet"), "Pad naar database niet gevonden!\r\rControleer de netwerk instellingen", true, nullptr,
         "De automatische beveiliging is niet gemaakt: pad naar database niet gevonden.\r\r" + start.File("bestaat-niet") +
             "\r\rControleer de netwerk instellingen"},
        // The closing says why the data were not opened (it once went on
        // that the backup "wordt geschreven in de startmap", after saying
        // that none was made).
        {"read-only", readOnly.Path(), "Geen schrijfrechten in map\r\r" + readOnly.Path(), true, nullptr,
         "De automatische beveiliging is niet gemaakt: de gegevens zijn niet geopend, omdat het programma niet kan schrijven "
         "in hun map (geen schrijfrechten):\r\r" +
             readOnly.Path()},
        {"foreign", foreign.Path(), "Een van de bestanden bevat een fout\r\rProbeer de bestanden te indexeren  (1)", false,
         "geen tabel (het bestand is geen SQLite-bestand)", {}},
    };
    // The closing's backup, as the backup subsystem gives it: here a count.
    int backups = 0;
    const auto installBackup = [&backups] {
        core::GetDiensten().zipBestanden = [&backups](const QString&, const QString&, QString*) { return ++backups, true; };
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray local = "DatabaseLocation=" + c.folder.toUtf8() + "\r\n";
        start.Write("Local.cfg", local);
        const auto before = Contents(c.folder);
        script.Clear();
        {
            std::unique_ptr<testsupport::ReadOnlyFolder> locked;
            if (c.folder == readOnly.Path()) locked = std::make_unique<testsupport::ReadOnlyFolder>(c.folder);
            Start();
            ASSERT_FALSE(Messages().isEmpty());
            if (!c.reason) {
                EXPECT_EQ(Messages().first(), c.message);
            } else {
                // "...  (1)", a blank line, then "<folder>/<table>.db: <reason>".
                const QStringList parts = Messages().first().split("\r\r");
                ASSERT_EQ(parts.size(), 3) << Messages().first().toStdString();
                EXPECT_EQ(parts[0] + "\r\r" + parts[1], c.message);
                EXPECT_TRUE(parts[2].startsWith(c.folder + "/")) << parts[2].toStdString();
                EXPECT_TRUE(parts[2].endsWith(QString(".db: ") + c.reason)) << parts[2].toStdString();
            }
            EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
            EXPECT_FALSE(MenusEnabled());
            // Closing checks again: no backup, nothing written there, and
            // the closing says why there is no backup, though the start
            // said what was wrong already.
            installBackup();
            const qsizetype said = Messages().size();
            fmHoofdScherm->close();
            EXPECT_EQ(backups, 0);
            if (!c.closing.isEmpty()) {
                EXPECT_EQ(Messages().mid(said), QStringList({c.closing}));
                EXPECT_EQ(script.Messages().back().icon, ui::Icon::Stop);
            }
            core::StopVuda();
        }
        EXPECT_EQ(Contents(c.folder), before);
        if (c.localCfgKept) {
            EXPECT_EQ(ReadFile(start.File("Local.cfg")), local);
        }
    }
    // The same program with a good location opens it.
    start.Write("Local.cfg", "DatabaseLocation=" + good.Path().toUtf8() + "\r\n");
    script.Clear();
    Start();
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_TRUE(MenusEnabled());
    EXPECT_EQ(core::DM->tbDuiven.DatabaseName(), good.Path());
}

// The data location goes away while the program runs: the closing makes
// no backup and says so, with why; when the day's backup was made already,
// it says what is wrong with the location, as the start would.
TEST_F(Program, ALocationLostWhileRunningMakesNoBackupAndTheClosingSaysWhy) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    const Clock::Fixed klok(QDate(2026, 12, 17));
    int backups = 0;
    for (const bool alGemaakt : {false, true}) {
        SCOPED_TRACE(alGemaakt);
        data.Write("Pluvak9.cfg", "");
        if (alGemaakt) start.Write("V9261217.bck", "the day's backup");
        script.Clear();
        Start();
        ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
        core::GetDiensten().zipBestanden = [&backups](const QString&, const QString&, QString*) { return ++backups, true; };
        core::GetDiensten().goedeBackup = [](const QString&) { return true; };
        ASSERT_TRUE(QFile::remove(data.File("Pluvak9.cfg")));
        fmHoofdScherm->close();
        EXPECT_EQ(backups, 0);
        const QStringList gezegd =
            alGemaakt ? QStringList({"Pad naar database niet gevonden!\r\rControleer de netwerk instellingen"})
                      : QStringList({"De automatische beveiliging is niet gemaakt: pad naar database niet gevonden.\r\r" +
                                     data.Path() + "\r\rControleer de netwerk instellingen"});
        EXPECT_EQ(Messages(), gezegd);
        core::StopVuda();
    }
}

// The start folder, where the automatic backup is written, cannot be
// written in at closing, while the data lie in a folder that serves: the
// closing makes no backup, opens nothing, and says so once, naming the
// start folder and the cause.
TEST_F(Program, AStartFolderTheBackupCannotBeWrittenInIsNamedAtClosing) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    const Clock::Fixed klok(QDate(2026, 12, 17));
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
    int backups = 0;
    core::GetDiensten().zipBestanden = [&backups](const QString&, const QString&, QString*) { return ++backups, true; };
    script.Clear();
    {
        testsupport::ReadOnlyFolder alleenLezen(start.Path());
        fmHoofdScherm->close();
    }
    EXPECT_EQ(backups, 0);
    // Why none was made, not where it goes (it once said "de beveiliging
    // wordt geschreven in de startmap" after "niet gemaakt").
    const QString zin = "De automatische beveiliging is niet gemaakt: het programma kan niet schrijven in de startmap, waarin de "
                        "beveiliging wordt gemaakt (geen schrijfrechten):\r\r" +
                        start.Path();
    EXPECT_EQ(Messages().filter("De automatische beveiliging").size(), 1) << Messages().join("|").toStdString();
    EXPECT_TRUE(Messages().contains(zin)) << Messages().join("|").toStdString();
}

// Another workstation holds a table (a process of its own in an exclusive
// transaction) while the program closes: the work table the closing empties
// before its backup, or a table of the loft it opens. The closing asks, as
// the start does, whether to try again; not tried again, it makes no
// backup and says so once, with the table held as the table layer says it.
// Tried again until the other workstation lets go, it makes the backup.
TEST_F(Program, ATableHeldElsewhereAtClosingIsSaidOnceAsWhyThereIsNoBackup) {
    const Clock::Fixed klok(QDate(2026, 12, 17));
    db::TableFile::SetBusyTimeout(100);
    struct Geval {
        const char* tabel;
        int loslatenNaMs;  // 0: holds until the closing is over
        bool opnieuw;      // the answer to the question whether to try again
    } gevallen[] = {{"Duiven.db", 3000, true}, {"DuifSel.db", 0, false}, {"Duiven.db", 0, false}};
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(std::string(g.tabel) + (g.loslatenNaMs ? ", let go" : ", held"));
        QFile::remove(start.File("V9261217.bck"));
        script.Clear();
        Start();
        ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
        int backups = 0;
        core::GetDiensten().zipBestanden = [&backups](const QString&, const QString&, QString*) { return ++backups, true; };
        const QString pad = start.File(g.tabel);
        script.Clear();
        {
            // The other workstation takes its lock between two reads of the program.
            core::CloseAllTables();
            db::testing::LockingProcess ander(pad, g.loslatenNaMs);
            ASSERT_TRUE(ander.Holds());
            // Unanswered, the question is answered Yes: tried again until
            // the other workstation lets go.
            if (!g.opnieuw) script.Answer(ui::mrNo);
            fmHoofdScherm->close();
        }
        const QString zin = "De automatische beveiliging is niet gemaakt: tabel is vergrendeld door een ander programma of werkstation: " + pad;
        int gezegd = 0;
        for (const ui::Shown& m : script.Messages()) {
            // Besides the sentence only the question whether to try again.
            if (m.buttons == (ui::BtnYes | ui::BtnNo)) {
                EXPECT_TRUE(m.text.endsWith("Opnieuw proberen?")) << m.text.toStdString();
                continue;
            }
            ++gezegd;
            EXPECT_EQ(m.text, zin);
            EXPECT_EQ(m.icon, ui::Icon::Stop);
        }
        EXPECT_EQ(gezegd, g.loslatenNaMs ? 0 : 1) << Messages().join("|").toStdString();
        EXPECT_EQ(backups, g.loslatenNaMs ? 1 : 0);
        core::StopVuda();
    }
    db::TableFile::SetBusyTimeout(5000);
}

TEST_F(Program, AReadOnlyTableFileIsSaidAtStart) {
    testsupport::TempFolder data(false), other(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    const QString duiven = data.File("Duiven.db");
    ASSERT_EQ(QFile::setPermissions(duiven, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther), true);
    {
        testsupport::ReadOnlyFolder noRights(other.Path());  // gives up root's rights over file modes
        Start();
        ASSERT_EQ(Messages().size(), 1) << Messages().join("|").toStdString();
        EXPECT_EQ(Messages()[0], "Wijzigingen kunnen niet worden bewaard: bestanden zijn alleen-lezen\r\r" + duiven +
                                     ": het bestand is alleen-lezen (geen schrijfrechten)");
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
        fmHoofdScherm->close();
        core::StopVuda();
    }
    QFile::setPermissions(duiven, QFile::ReadOwner | QFile::WriteOwner);
}

// Another workstation holds the birds' table (a process of its own in an
// exclusive transaction) while the program starts: the start says the
// table is in use by another program or workstation and asks, as a
// warning does, whether to try again (Yes) or stop (No); it never calls
// the table damaged nor advises to index.
TEST_F(Program, ATableAnotherWorkstationHoldsAtStartIsSaidAsALockWithTheOfferToTryAgain) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    start.Write("Local.cfg", "DatabaseLocation=" + data.Path().toUtf8() + "\r\n");
    const QString duiven = data.File("Duiven.db");
    db::TableFile::SetBusyTimeout(100);
    const auto lockQuestions = [&] {
        int n = 0;
        for (const auto& m : script.Messages()) {
            EXPECT_FALSE(m.text.contains("indexeren")) << m.text.toStdString();
            if (!m.text.contains("in gebruik door een ander programma of werkstation")) continue;
            ++n;
            EXPECT_TRUE(m.text.contains(duiven)) << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith("\r\rOpnieuw proberen?")) << m.text.toStdString();
            EXPECT_EQ(m.caption, "Veldrinax");
            EXPECT_EQ(m.icon, ui::Icon::Stop);
            EXPECT_EQ(m.buttons, ui::BtnYes | ui::BtnNo);
        }
        return n;
    };
    {
        // Not tried again: the menus stay off.
        db::testing::LockingProcess other(duiven);
        ASSERT_TRUE(other.Holds());
        script.Answer(ui::mrNo);
        Start();
        EXPECT_EQ(lockQuestions(), 1) << Messages().join("|").toStdString();
        EXPECT_EQ(script.Messages().size(), 1u) << Messages().join("|").toStdString();
        EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_FALSE(MenusEnabled());
    }
    core::StopVuda();
    script.Clear();
    {
        // Tried again until the other workstation let go: the tables open.
        // It holds on long enough for a slow start to meet it; every try
        // waits the busy time (100 ms), so the tries outlast the hold.
        db::testing::LockingProcess other(duiven, 5000);
        ASSERT_TRUE(other.Holds());
        for (int i = 0; i < 200; ++i) script.Answer(ui::mrYes);
        Start();
        EXPECT_GE(lockQuestions(), 1) << Messages().join("|").toStdString();
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk()) << Messages().join("|").toStdString();
        EXPECT_TRUE(MenusEnabled());
    }
    db::TableFile::SetBusyTimeout(5000);
}

// The start removes an unfinished new table and a super-journal no journal
// names, in the data location and the start folder, before the tables open;
// a file that only looks like them stays.
TEST_F(Program, MoreThanTwentyBirdsHideTheImportOfOlderEditionsAtTheNextPaint) {
    AddBirds(start.Path(), 0, 20);
    Start();
    EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable("Importeren"));
    Paint();
    EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable("Importeren"));

    db::Dataset& duiven = core::DM->tbDuiven;
    duiven.Insert();
    duiven.FieldByName("DuifJaar").SetAsInteger(2024);
    duiven.FieldByName("DuifRing").SetAsString("7777777");
    duiven.Post();
    EXPECT_TRUE(fmHoofdScherm->IsMenuItemReachable("Importeren"));
    Paint();
    EXPECT_FALSE(fmHoofdScherm->IsMenuItemReachable("Importeren"));
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(Program, TheIdentityTypedOnTheOwnerFormIsWhatTheMainWindowReportsAfterARestart) {
    Start();
    ASSERT_NE(fmGebruiker, nullptr);
    script.OnModal("fmGebruiker", [](QDialog* form) {
        auto* fm = static_cast<TfmGebruiker*>(form);
        fm->show();
        fm->edNaam->setText("J. Jansen");
        fm->edLidnr->setText("04512345");
        fm->edKlantnummer->setText("K-77");
        QTest::mouseClick(fm->bbOK, Qt::LeftButton);
        return fm->result();
    });
    EXPECT_EQ(ui::ShowModal(fmGebruiker), ui::mrOk);
    core::StopVuda();

    Start();
    EXPECT_EQ(fmHoofdScherm->GetEigenaarNaam(), "J. Jansen");
    EXPECT_EQ(fmHoofdScherm->GetLidnummer(), "04512345");
    EXPECT_EQ(fmHoofdScherm->GetKlantnummer(), "K-77");
    EXPECT_EQ(fmHoofdScherm->StatusPanel(2), "Lidnummer: 04512345");
    EXPECT_EQ(fmHoofdScherm->windowTitle(), "Veldrinax 2020 (Release 9.28) 04512345 J. Jansen");
    EXPECT_EQ(core::CurrentOwnerBlock().naam, "J. Jansen");  // the page headers' owner
}

TEST_F(Program, TheNetworkMenuChoosesTheLocationAndTheStartFolderStoresEmpty) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    AddBirds(data.Path(), 0, 3);
    Start();
    auto choose = [&](const QString& folder, int answer) {
        script.OnModal("fmMapDialog", [folder, answer](QDialog* dialog) {
            auto* fm = static_cast<TfmMapDialog*>(dialog);
            fm->DirectoryListBox1->SetDirectory(folder);
            EXPECT_EQ(fm->lbDatabaseLocation->text(), QDir::toNativeSeparators(folder));
            return answer;
        });
        fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
    };
    choose(data.Path(), ui::mrOk);
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), data.Path());
    EXPECT_EQ(fmHoofdScherm->StatusPanel(3), "Locatie database: " + data.Path());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 3);
    EXPECT_TRUE(ReadFile(start.File("Local.cfg")).startsWith("DatabaseLocation=" + data.Path().toUtf8() + "\r\n"));
    EXPECT_FALSE(fmHoofdScherm->MenuItem("Importeren")->isEnabled());

    choose(start.Path(), ui::mrCancel);  // cancelled: the same location, opened again
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), data.Path());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());

    choose(start.Path(), ui::mrOk);
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), "");
    EXPECT_EQ(fmHoofdScherm->StatusPanel(3), "Locatie database: .");
    EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 0);
    EXPECT_TRUE(ReadFile(start.File("Local.cfg")).startsWith("DatabaseLocation=\r\n"));
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Importeren")->isEnabled());
    EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
}

// "Zoek map" opens on the data location in use and shows it under
// "Locatie database", whether Local.cfg names it by its whole path or from
// the start folder; OK there keeps it, its stored text included, and the
// loft opens again. A folder browsed and cancelled is forgotten: the next
// showing is on the data location again. (It once opened on the start
// folder, and OK there moved the loft to it.)
TEST_F(Program, TheFolderDialogOpensOnTheDataLocationInUseAndOkThereKeepsIt) {
    testsupport::TempFolder data(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    AddBirds(data.Path(), 0, 3);
    for (const QString& opgeslagen : {data.Path(), QDir(start.Path()).relativeFilePath(data.Path())}) {
        SCOPED_TRACE(opgeslagen.toStdString());
        const QByteArray local = "DatabaseLocation=" + opgeslagen.toUtf8() + "\r\n";
        start.Write("Local.cfg", local);
        Start();
        ASSERT_EQ(fmHoofdScherm->GetDatabaseLocation(), data.Path());
        const auto kies = [&](const QString& bladerNaar, int antwoord) {
            QString getoond, label;
            script.OnModal("fmMapDialog", [&](QDialog* dialog) {
                auto* fm = static_cast<TfmMapDialog*>(dialog);
                getoond = fm->Directory();
                label = fm->lbDatabaseLocation->text();
                testsupport::Schermafdruk(*fm, "zoek-map-op-de-locatie-database");
                if (!bladerNaar.isEmpty()) fm->DirectoryListBox1->SetDirectory(bladerNaar);
                return antwoord;
            });
            fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
            EXPECT_EQ(getoond, data.Path());
            EXPECT_EQ(label, QDir::toNativeSeparators(data.Path()));
        };
        kies(start.Path(), ui::mrCancel);
        kies({}, ui::mrOk);
        EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), data.Path());
        EXPECT_EQ(fmHoofdScherm->StatusPanel(3), "Locatie database: " + opgeslagen);
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_EQ(core::DM->tbDuiven.RecordCount(), 3);
        core::StopVuda();
        EXPECT_TRUE(ReadFile(start.File("Local.cfg")).startsWith(local)) << ReadFile(start.File("Local.cfg")).toStdString();
        EXPECT_TRUE(script.Messages().empty()) << Messages().join("|").toStdString();
    }
}

TEST_F(Program, TheCloudBackupReminderComesWhenTheIntervalHasPassed) {
    start.Write("Settings.cfg", "CloudBackupInterval=2\r\n");
    Start();
    int backups = 0, warnings = 0;
    core::GetDiensten().makeCloudBackup = [&] { ++backups; };
    core::GetDiensten().toonCloudBackupWaarschuwing = [&] { ++warnings; };
    Clock::Fixed today(QDate(2025, 3, 22));
    struct Case {
        const char* file;  // nullptr: no file
        int answer;
        QString question;  // empty: no question
    } cases[] = {
        {"01/03/2025\r\n", ui::mrYes, "Vorige Cloud Backup\r\r01/03/2025\r\rNieuwe Cloud Backup maken?"},  // three weeks back
        {"08/03/2025\r\n", ui::mrYes, "Vorige Cloud Backup\r\r08/03/2025\r\rNieuwe Cloud Backup maken?"},  // exactly two weeks
        {"15/03/2025\r\n", ui::mrYes, ""},                                                                 // one week back
        {nullptr, ui::mrNo, "Nieuwe Cloud Backup maken?"},
        {"", ui::mrNo, "Nieuwe Cloud Backup maken?"},
        {"gisteren\r\n", ui::mrNo, "Vorige Cloud Backup\r\rgisteren\r\rNieuwe Cloud Backup maken?"},
    };
    int expectedBackups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        QFile::remove(start.File("CloudBck.cfg"));
        if (c.file) start.Write("CloudBck.cfg", c.file);
        script.Clear();
        if (!c.question.isEmpty()) script.Answer(c.answer);
        fmHoofdScherm->CheckCloudBackup();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(script.Messages().empty());
            continue;
        }
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].text, c.question);
        EXPECT_EQ(script.Messages()[0].caption, "Beveiliging naar Veldrinax-Cloud");
        EXPECT_EQ(script.Messages()[0].icon, ui::Icon::Question);
        if (c.answer == ui::mrYes) ++expectedBackups;
        EXPECT_EQ(backups, expectedBackups);
    }
    // A date that is no date is said so, and the backup counts as due.
    start.Write("CloudBck.cfg", "31/04/2025\r\n");
    script.Clear();
    script.Answer(ui::mrOk);
    script.Answer(ui::mrNo);
    fmHoofdScherm->CheckCloudBackup();
    EXPECT_EQ(Messages(), (QStringList{"Ongeldige datum", "Vorige Cloud Backup\r\r31/04/2025\r\rNieuwe Cloud Backup maken?"}));

    // Without an interval only the warning form, when the setting asks for it.
    fmHoofdScherm->SettingsFile()->WriteInteger("CloudBackupInterval", 0);
    script.Clear();
    fmHoofdScherm->CheckCloudBackup();
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_EQ(warnings, 1);
    fmHoofdScherm->SettingsFile()->WriteBool("ToonCloudBackupWaarschuwing", 0);
    fmHoofdScherm->CheckCloudBackup();
    EXPECT_EQ(warnings, 1);
}

TEST_F(Program, TheOpenDiaryEntriesAndTheStartPhotoFollowTheOwnerSettings) {
    QImage(910, 539, QImage::Format_RGB32).save(start.File("hok.png"));
    auto eigenaar = db::TableFile::Open(start.Path(), "Eigenaar.db");
    eigenaar->Insert({"Key", "StandaardAfbeelding"}, {QStringLiteral("E1"), QStringLiteral("hok.png")});
    int filters = 0;
    core::GetDiensten().setFilterOpenstaand = [&] { ++filters; };
    Start();
    QWidget* dagboek = fmHoofdScherm->findChild<QWidget*>("pnDagboek");
    QWidget* foto = fmHoofdScherm->findChild<QWidget*>("pnStandaardFoto");
    EXPECT_TRUE(dagboek->isVisible());
    EXPECT_TRUE(foto->isVisible());
    EXPECT_EQ(filters, 1);
    Paint();
    EXPECT_EQ(filters, 1);  // a paint with nothing changed filters nothing again

    script.OnModal("fmGebruiker", [](QDialog* form) {
        auto* fm = static_cast<TfmGebruiker*>(form);
        fm->show();
        fm->chkDagboekOpHoofdscherm->setChecked(false);
        fm->chkStandaardFotoOpHoofdscherm->setChecked(false);
        fm->edDagboekAantalDagenVooruit->setText("3");
        QTest::mouseClick(fm->bbOK, Qt::LeftButton);
        return fm->result();
    });
    ui::ShowModal(fmGebruiker);
    EXPECT_FALSE(dagboek->isVisible());
    EXPECT_FALSE(foto->isVisible());
    EXPECT_EQ(filters, 2);
}
