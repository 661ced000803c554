// The write check of a folder: a new file made and removed at once, under
// a name of its own kind, so that what a check cut off leaves is known at
// the next start.

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Schrijfproef.h"
#include "core/tests/QStringPrint.h"
#include "testsupport/TempFolder.h"

namespace {

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(Schrijfproef, AFolderThatCanBeWrittenPassesAndKeepsNothing) {
    testsupport::TempFolder map(false);
    map.Write(".vuda-mijn", "van de gebruiker");
    QString oorzaak;
    EXPECT_TRUE(core::KanSchrijvenIn(map.Path(), &oorzaak));
    EXPECT_EQ(oorzaak, "");
    EXPECT_EQ(Entries(map.Path()), QStringList{".vuda-mijn"});
    // A folder that is not there cannot be written, and says so.
    EXPECT_FALSE(core::KanSchrijvenIn(map.File("weg"), &oorzaak));
    EXPECT_EQ(oorzaak, "de map bestaat niet");
}

// Checks run over and over in a child process that is killed at a moment
// of chance: whatever a kill leaves is of the check's kind, and the
// start-up's clean-up of that kind removes it; a file of the user that
// looks alike stays.
TEST(Schrijfproef, ChecksKilledAtAnyMomentLeaveOnlyNamesTheStartUpRemoves) {
    testsupport::TempFolder map(false);
    map.Write(".vuda-mijn", "van de gebruiker");
    int gelaten = 0;
    for (int keer = 0; keer < 30; ++keer) {
        const pid_t kind = fork();
        if (kind == 0) {
            for (;;) core::KanSchrijvenIn(map.Path());
        }
        const timespec wacht{0, long(QRandomGenerator::global()->bounded(1000000, 3000000))};
        nanosleep(&wacht, nullptr);
        ::kill(kind, SIGKILL);
        ::waitpid(kind, nullptr, 0);
        QStringList over = Entries(map.Path());
        over.removeAll(".vuda-mijn");
        for (const QString& naam : over) EXPECT_TRUE(core::SchrijfproefNaam().Recognises(naam)) << naam.toStdString();
        EXPECT_EQ(fs::RemoveLeftovers(map.Path(), core::SchrijfproefNaam()), over.size());
        EXPECT_EQ(Entries(map.Path()), QStringList{".vuda-mijn"});
        gelaten += int(over.size());
    }
    std::printf("killed write checks left %d files\n", gelaten);
}
