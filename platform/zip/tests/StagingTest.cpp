// An unpacking cut off at any point of its swap leaves a staging folder
// that the next start settles: the target then holds all its old files or
// all the new ones, and no staging folder is left.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <zip.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/zip/Staging.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace {

using Stand = QMap<QString, QByteArray>;

// Every file below the folder, by its relative path, but the staging
// folders' own.
Stand StandOf(const QString& folder) {
    Stand stand;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (zipfile::StagingFolderName().Recognises(relative.section(u'/', 0, 0))) continue;
        QFile f(path);
        stand.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return stand;
}

QStringList StagingFolders(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (zipfile::StagingFolderName().Recognises(name)) found << name;
    return found;
}

void WriteArchive(const QString& path, const Stand& members) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (auto it = members.begin(); it != members.end(); ++it) {
        zip_source_t* src = zip_source_buffer(za, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        ASSERT_GE(zip_file_add(za, it.key().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

int killAt = -1;
int points = 0;
int pipeOut = -1;

void KillAtPoint(int point) {
    if (point == killAt) ::raise(SIGKILL);
}
void CountPoints(int) { ++points; }
// Says it reached the plan, then waits to be killed.
void WaitAtPlan(int point) {
    if (point != 1) return;
    (void)!::write(pipeOut, "x", 1);
    for (;;) ::pause();
}

class Staging : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    QString target = tmp.File("doel");
    QString archive = tmp.File("in.zip");
    // The target before: three files the archive replaces (one under
    // another case, one in a folder that is there), one it leaves.
    const Stand old{{"a.db", "oud a"}, {"b.db", "oud b"}, {"sub/c.db", "oud c"}, {"blijft.txt", "van de gebruiker"}};
    // The archive: the three again, a new folder and a new file.
    const Stand members{{"a.db", "nieuw a"}, {"B.DB", "nieuw b"}, {"sub/c.db", "nieuw c"}, {"map/d.db", "nieuw d"},
                        {"e.db", "nieuw e"}};
    // The target after: the existing spelling of b.db stays.
    const Stand fresh{{"a.db", "nieuw a"},   {"b.db", "nieuw b"},          {"sub/c.db", "nieuw c"},
                      {"map/d.db", "nieuw d"}, {"e.db", "nieuw e"}, {"blijft.txt", "van de gebruiker"}};

    void SetUp() override { WriteArchive(archive, members); }

    void PutOld() {
        QDir(target).removeRecursively();
        for (auto it = old.begin(); it != old.end(); ++it) tmp.Write("doel/" + it.key(), it.value());
    }

    // Runs the unpacking in a child process with the observer; its status.
    int InChild(void (*observer)(int)) {
        const pid_t child = fork();
        if (child == 0) {
            zipfile::testing::SetSwapObserver(observer);
            const bool ok = zipfile::Extract(archive, "*", target).ok;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(Staging, AnUnpackingKilledAtAnyPointIsSettledToAllOldOrAllNewFiles) {
    // The points of a whole unpacking: the members unpacked, the plan
    // written, two renames for each of the three files replaced and one for
    // the new folder and the new file, and the plan gone.
    PutOld();
    points = 0;
    zipfile::testing::SetSwapObserver(CountPoints);
    ASSERT_TRUE(zipfile::Extract(archive, "*", target).ok);
    zipfile::testing::SetSwapObserver(nullptr);
    ASSERT_EQ(points, 1 + 1 + 3 * 2 + 2 + 1);
    ASSERT_EQ(StandOf(target), fresh);
    ASSERT_TRUE(StagingFolders(target).isEmpty());

    for (killAt = 0; killAt < points; ++killAt) {
        SCOPED_TRACE(killAt);
        PutOld();
        const int status = InChild(KillAtPoint);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(StagingFolders(target).size(), 1);
        EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 1);
        // Only once the plan is gone has the unpacking finished.
        EXPECT_EQ(StandOf(target), killAt == points - 1 ? fresh : old);
        EXPECT_EQ(StagingFolders(target), QStringList());
        EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 0);
    }
}

// A kept file whose place is gone (its folder removed after the kill) is
// not lost: the folder stays with its plan until the file can go back, and
// a second settling finishes what the first began.
// A move that fails in the running unpacking (here the new a.db is gone
// from the staging folder just after the old one was kept aside) puts back
// every move made, and the old a.db first: the target is as it was.
QString sabotaged;
bool blockA = false;  // and a folder in a.db's place, so that the old one cannot go back either
void RemoveFreshA(int point) {
    if (point != 4) return;  // points as counted in the test below
    QFile::remove(sabotaged + "/" + StagingFolders(sabotaged).value(0) + "/new/a.db");
    if (blockA) QDir(sabotaged).mkpath("a.db/in de weg");
}

TEST_F(Staging, AMoveThatFailsPutsBackEveryMoveMade) {
    PutOld();
    sabotaged = target;
    zipfile::testing::SetSwapObserver(RemoveFreshA);
    const zipfile::Result r = zipfile::Extract(archive, "*", target);
    zipfile::testing::SetSwapObserver(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, zipfile::Fault::Write);
    EXPECT_TRUE(r.error.startsWith(QDir::toNativeSeparators(target + "/a.db") + " kon niet worden vervangen uit "))
        << r.error.toStdString();
    EXPECT_EQ(StandOf(target), old);
    EXPECT_EQ(StagingFolders(target), QStringList());

    // The old a.db that cannot go back stays in the staging folder, which
    // waits for the next settling.
    blockA = true;
    zipfile::testing::SetSwapObserver(RemoveFreshA);
    EXPECT_FALSE(zipfile::Extract(archive, "*", target).ok);
    zipfile::testing::SetSwapObserver(nullptr);
    blockA = false;
    EXPECT_EQ(StagingFolders(target).size(), 1);
    ASSERT_TRUE(QDir(target + "/a.db").removeRecursively());
    EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 1);
    EXPECT_EQ(StandOf(target), old);
    EXPECT_EQ(StagingFolders(target), QStringList());
}

TEST_F(Staging, AKeptFileThatCannotGoBackStaysWithItsPlan) {
    // The members in the archive's order ("B.DB", "a.db", "e.db",
    // "map/d.db", "sub/c.db"): after point 0 (unpacked) and 1 (plan) come
    // two renames for b.db (2, 3), two for a.db (4, 5), one for e.db (6) and
    // the folder map (7), and sub/c.db kept aside (8).
    PutOld();
    killAt = 8;
    const int status = InChild(KillAtPoint);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(QFile::exists(target + "/sub/c.db"));
    ASSERT_TRUE(QDir(target).rmdir("sub"));
    EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 0);
    const QStringList staging = StagingFolders(target);
    ASSERT_EQ(staging.size(), 1);
    EXPECT_EQ(testsupport::ReadFile(target + "/" + staging[0] + "/old/4"), "oud c");
    // Its folder back, the file goes back too.
    ASSERT_TRUE(QDir(target).mkdir("sub"));
    EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 1);
    EXPECT_EQ(StandOf(target), old);
    EXPECT_EQ(StagingFolders(target), QStringList());
}

TEST_F(Staging, ASettlingLeavesARunningUnpackingAndFoldersNotOfOurOwn) {
    PutOld();
    // Names that only look like a staging folder, and one of our kind whose
    // plan is not ours.
    QDir(target).mkpath(".unzip-mine");
    QDir(target).mkpath(".unzip-0A1B2C3D");
    tmp.Write("doel/.unzip-0a1b2c3d/plan", "iets anders\n");
    tmp.Write("doel/.unzip-0a1b2c3d/old/0", "bewaard");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pipeOut = fds[1];
    const pid_t child = fork();
    if (child == 0) {
        zipfile::testing::SetSwapObserver(WaitAtPlan);
        zipfile::Extract(archive, "*", target);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    const QStringList before = StagingFolders(target);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 0);
    EXPECT_EQ(StagingFolders(target), before);
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // Killed, it is settled; the foreign plan's folder stays as it is.
    EXPECT_EQ(zipfile::SettleLeftoverStaging(target), 1);
    EXPECT_EQ(StagingFolders(target), QStringList{".unzip-0a1b2c3d"});
    EXPECT_EQ(testsupport::ReadFile(tmp.File("doel/.unzip-0a1b2c3d/old/0")), "bewaard");
    EXPECT_TRUE(QDir(target).exists(".unzip-mine"));
    EXPECT_TRUE(QDir(target).exists(".unzip-0A1B2C3D"));
    QDir(tmp.File("doel/.unzip-0a1b2c3d")).removeRecursively();
    for (const char* name : {".unzip-mine", ".unzip-0A1B2C3D"}) QDir(target).rmdir(name);
    EXPECT_EQ(StandOf(target), old);
}

}  // namespace
