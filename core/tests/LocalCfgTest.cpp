/*
 * Checks the local settings from text lines to structure, to file bytes and back, and then the
 * folder the data location stands for. Parsing writes into a structure that already holds values,
 * so a refused line leaves the old value. Loading reports a missing file separately from a
 * failure. The last test compares the resolved location with the system's own answer, on a real
 * symbolic link.
 */
#include "core/LocalCfg.h"

#include "core/tests/QStringPrint.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace {

using core::LocalCfg;

TEST(LocalCfgParse, KeysValuesAndRefusedValues) {
    // Both parse calls use this one structure; the second can only show that bad values are
    // refused because the first filled each field.
    LocalCfg cfg;
    core::ParseLocalCfg({"DatabaseLocation=/srv/duiven=data", "MainWindowState=0", "MainWidth=800", "MainHeight=600",
                         "PigeonWindowState=1", "PigeonWindowWidth=640", "PigeonWindowHeight=480"},
                        cfg);
    EXPECT_EQ(cfg.databaseLocation, QString("/srv/duiven=data"));  // split at the first "="
    EXPECT_EQ(cfg.mainWindowState, QString("0"));
    EXPECT_EQ(cfg.mainWidth, 800);
    EXPECT_EQ(cfg.mainHeight, 600);
    EXPECT_EQ(cfg.pigeonWindowState, QString("1"));
    EXPECT_EQ(cfg.pigeonWindowWidth, 640);
    EXPECT_EQ(cfg.pigeonWindowHeight, 480);

    // Bad values leave what was there; keys are exact; the last line wins.
    core::ParseLocalCfg({"MainWidth=12a4", "MainHeight=", "MainWindowState=2", "mainwidth=5", "MainWidth =7",
                         "PigeonWindowWidth=-3", "PigeonWindowHeight=99999999999", "no equals sign",
                         "DatabaseLocation=", "PigeonWindowState=0", "PigeonWindowState=x"},
                        cfg);
    EXPECT_EQ(cfg.mainWidth, 800);
    EXPECT_EQ(cfg.mainHeight, 600);
    EXPECT_EQ(cfg.mainWindowState, QString("0"));
    EXPECT_EQ(cfg.pigeonWindowWidth, 640);
    EXPECT_EQ(cfg.pigeonWindowHeight, 480);
    // An empty location is accepted and clears the old one, whereas the empty MainHeight above was
    // refused.
    EXPECT_EQ(cfg.databaseLocation, QString(""));
    // The valid 0 replaced the earlier 1; the x on the line after it was refused and left the 0
    // standing.
    EXPECT_EQ(cfg.pigeonWindowState, QString("0"));
}

TEST(LocalCfgFile, WritesCrLfInTheCodePageAndReadsBack) {
    testsupport::TempFolder folder;
    LocalCfg cfg;
    cfg.databaseLocation = QString::fromUtf8("/mnt/h\u00e9k");
    cfg.mainWindowState = "1";
    cfg.mainWidth = 860;
    cfg.mainHeight = 680;
    // The bare file name has to end up in the temporary folder, since the file is opened there
    // below.
    ASSERT_TRUE(core::SaveLocalCfg("Local.cfg", text::CodePage::Cp1252, cfg));
    QFile f(folder.File("Local.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares raw bytes, because reading as text would hide the line ends and the encoding: the
    // accented letter must be the single byte E9. Fields never set are written too, as an empty
    // state and zero sizes.
    EXPECT_EQ(f.readAll(), QByteArray("DatabaseLocation=/mnt/h\xe9k\r\nMainWindowState=1\r\nMainWidth=860\r\n"
                                      "MainHeight=680\r\nPigeonWindowState=\r\nPigeonWindowWidth=0\r\n"
                                      "PigeonWindowHeight=0\r\n"));
    LocalCfg back;
    const auto r = core::LoadLocalCfg("Local.cfg", text::CodePage::Cp1252, back);
    EXPECT_TRUE(r.exists);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(back.databaseLocation, cfg.databaseLocation);
    EXPECT_EQ(back.mainWindowState, QString("1"));
    EXPECT_EQ(back.mainHeight, 680);
}

TEST(LocalCfgFile, MinimizedWritesNoStateLineAndMissingFileKeepsDefaults) {
    testsupport::TempFolder folder;
    LocalCfg cfg;
    // An unset main window state leaves out its whole line, unlike the pigeon window state, which
    // is written empty.
    EXPECT_FALSE(core::LocalCfgLines(cfg).join("|").contains("MainWindowState"));
    LocalCfg read;
    const auto r = core::LoadLocalCfg("Local.cfg", text::CodePage::Cp1252, read);
    EXPECT_FALSE(r.exists);
    // A first start without a file is no error: exists is false while ok stays true.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(read.mainWidth, 0);
    EXPECT_TRUE(read.databaseLocation.isEmpty());
}

// The data location as the system reaches it: with "doel" a link to
// "nas/backups", "doel/../data" is "nas/data" (realpath is the reference),
// never the "data" of the user's beside "doel".
TEST(LocalCfgFile, TheDataLocationIsTakenAsTheSystemResolvesIt) {
    testsupport::TempFolder root(false);
    QDir(root.Path()).mkpath("nas/backups");
    QDir(root.Path()).mkpath("nas/data");
    // This decoy must exist: simplifying "doel/../data" as text would lead here, to a folder that
    // is there but wrong.
    QDir(root.Path()).mkpath("start/data");
    // The link target is read from the folder holding the link, so from "start" it leads to
    // "nas/backups" beside it.
    ASSERT_EQ(::symlink("../nas/backups", QFile::encodeName(root.File("start/doel")).constData()), 0);
    const QString startmap = root.File("start");
    const auto systeem = [](const QString& pad) {
        char echt[PATH_MAX];
        return ::realpath(QFile::encodeName(pad).constData(), echt) ? QFile::decodeName(echt) : QString();
    };
    const struct {
        const char* wat;
        QString tekst;
    } gevallen[] = {
        {"relative", "doel/../data"},
        {"absolute", startmap + "/doel/../data"},
        {"through the link itself", "doel"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        LocalCfg cfg;
        core::ParseLocalCfg({"DatabaseLocation=" + g.tekst}, cfg);
        // A relative text counts from the start folder, not from the current directory, so the
        // reference is built the same way.
        const QString verwacht = systeem(g.tekst.startsWith('/') ? g.tekst : startmap + '/' + g.tekst);
        // realpath gives nothing for a path that does not exist; without this stop, two empty
        // texts could pass as equal.
        ASSERT_FALSE(verwacht.isEmpty());
        EXPECT_EQ(core::DataLocatieVan(cfg, startmap), verwacht);
        EXPECT_EQ(cfg.databaseLocation, g.tekst);  // the stored text stays as given
    }
    // No setting gives no location; it does not fall back to the start folder.
    EXPECT_EQ(core::DataLocatieVan(LocalCfg{}, startmap), QString());
}

}  // namespace
