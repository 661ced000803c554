// An unpacking cut off at any point of its swap leaves a staging folder
// that the next start settles: the target then holds all the new files
// (once the plan stands every move can still be made), and no staging
// folder is left.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <zip.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Cause.h"
#include "platform/fs/ContentDigest.h"
#include "platform/zip/Staging.h"
#include "platform/zip/Zip.h"
#include "testsupport/TempFolder.h"

namespace {

// The digest of bytes at hand whole (fs::ContentDigest).
QByteArray DigestOf(const QByteArray& bytes) {
    fs::ContentDigest d;
    d.Add(bytes.constData(), bytes.size());
    return d.Result();
}

using Stand = QMap<QString, QByteArray>;

// Every file below the folder, by its relative path, but the staging
// folders' own.
Stand StandOf(const QString& folder) {
    Stand stand;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (zipfile::StagingKind().Recognises(relative.section(u'/', 0, 0))) continue;
        QFile f(path);
        stand.insert(relative, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return stand;
}

QStringList StagingFolders(const QString& folder) {
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (zipfile::StagingKind().Recognises(name)) found << name;
    return found;
}

// The start's settling of the target folder: the staging folders it removed.
int Settle(const QString& folder) { return fs::SettleSwaps(folder, {&zipfile::StagingKind()}).removed; }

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
    if (point != 0) return;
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
            fs::testing::SetSwapObserver(observer);
            const bool ok = zipfile::Extract(archive, "*", target).ok;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(Staging, AnUnpackingKilledAtAnyPointIsSettledToAllNewFiles) {
    // The points of a whole unpacking: the plan written, one move for each
    // of the three files replaced, the new folder and the new file, and the
    // swap marked done.
    PutOld();
    points = 0;
    fs::testing::SetSwapObserver(CountPoints);
    ASSERT_TRUE(zipfile::Extract(archive, "*", target).ok);
    fs::testing::SetSwapObserver(nullptr);
    ASSERT_EQ(points, 1 + 3 + 2 + 1);
    ASSERT_EQ(StandOf(target), fresh);
    ASSERT_TRUE(StagingFolders(target).isEmpty());

    for (killAt = 0; killAt < points; ++killAt) {
        SCOPED_TRACE(killAt);
        PutOld();
        const int status = InChild(KillAtPoint);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(StagingFolders(target).size(), 1);
        EXPECT_EQ(Settle(target), 1);
        EXPECT_EQ(StandOf(target), fresh);
        EXPECT_EQ(StagingFolders(target), QStringList());
        EXPECT_EQ(Settle(target), 0);
    }
}

// A move that fails in the running unpacking (here the new a.db is gone
// from the staging folder just after b.db was moved into place) puts back
// every move made: the target is as it was.
QString sabotaged;
void RemoveFreshA(int point) {
    if (point != 1) return;  // b.db moved, as counted in the test above: "B.DB" comes first
    QFile::remove(sabotaged + "/" + StagingFolders(sabotaged).value(0) + "/new/a.db");
}

TEST_F(Staging, AMoveThatFailsPutsBackEveryMoveMade) {
    PutOld();
    sabotaged = target;
    fs::testing::SetSwapObserver(RemoveFreshA);
    const zipfile::Result r = zipfile::Extract(archive, "*", target);
    fs::testing::SetSwapObserver(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, zipfile::Fault::Write);
    EXPECT_TRUE(r.error.startsWith(QDir::toNativeSeparators(target + "/a.db") + " kon niet worden vervangen uit "))
        << r.error.toStdString();
    EXPECT_EQ(StandOf(target), old);
    EXPECT_EQ(StagingFolders(target), QStringList());
}

// The same through a link to the target folder: the file is named as the
// caller named it, below the link, not the folder alone.
TEST_F(Staging, AMoveThatFailsThroughALinkNamesTheFile) {
    PutOld();
    const QString link = tmp.File("via");
    ASSERT_TRUE(QFile::link(target, link));
    sabotaged = target;
    fs::testing::SetSwapObserver(RemoveFreshA);
    const zipfile::Result r = zipfile::Extract(archive, "*", link);
    fs::testing::SetSwapObserver(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QDir::toNativeSeparators(link + "/a.db") + " kon niet worden vervangen uit "))
        << r.error.toStdString();
    EXPECT_EQ(StandOf(target), old);
}

// Killed once sub/c.db is in place, and then a.db's new file gone and "sub"
// a link: the settling cannot finish and cannot reach c.db's place, so the
// old c.db is kept with the plan and named; once "sub" is a folder again
// the next settling puts every file back.
TEST_F(Staging, AKeptFileThatCannotGoBackStaysWithItsPlan) {
    PutOld();
    killAt = 5;  // b.db, a.db, e.db, map and sub/c.db moved
    ASSERT_TRUE(WIFSIGNALED(InChild(KillAtPoint)));
    const QStringList staging = StagingFolders(target);
    ASSERT_EQ(staging.size(), 1);
    const QString work = target + "/" + staging[0];
    ASSERT_EQ(testsupport::ReadFile(target + "/sub/c.db"), "nieuw c");
    // The plan stands; a step it cannot do any more makes the settling put back.
    ASSERT_TRUE(QDir().rename(target + "/e.db", target + "/e.weg"));
    ASSERT_TRUE(QDir().rename(target + "/sub", target + "/sub.weg"));
    ASSERT_TRUE(QFile::link(target + "/sub.weg", target + "/sub"));
    const fs::SwapSettling first = fs::SettleSwaps(target, {&zipfile::StagingKind()});
    ASSERT_EQ(first.waiting.size(), 1);
    EXPECT_TRUE(first.waiting[0].files.join(u' ').contains(QDir::toNativeSeparators(target + "/sub/c.db")))
        << first.waiting[0].files.join(u' ').toStdString();
    EXPECT_EQ(StagingFolders(target), staging);
    EXPECT_EQ(testsupport::ReadFile(work + "/old/4"), "oud c");
    EXPECT_EQ(testsupport::ReadFile(target + "/a.db"), "oud a");
    // Its folder back, the file goes back too.
    ASSERT_TRUE(QFile::remove(target + "/sub"));
    ASSERT_TRUE(QDir().rename(target + "/sub.weg", target + "/sub"));
    ASSERT_TRUE(QDir().rename(target + "/e.weg", target + "/e.db"));
    EXPECT_EQ(Settle(target), 1);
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
        fs::testing::SetSwapObserver(WaitAtPlan);
        zipfile::Extract(archive, "*", target);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    const QStringList before = StagingFolders(target);
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(Settle(target), 0);
    EXPECT_EQ(StagingFolders(target), before);
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // Killed, it is settled (its plan stood: it is finished); the foreign
    // plan's folder stays as it is.
    EXPECT_EQ(Settle(target), 1);
    EXPECT_EQ(StagingFolders(target), QStringList{".unzip-0a1b2c3d"});
    EXPECT_EQ(testsupport::ReadFile(tmp.File("doel/.unzip-0a1b2c3d/old/0")), "bewaard");
    EXPECT_TRUE(QDir(target).exists(".unzip-mine"));
    EXPECT_TRUE(QDir(target).exists(".unzip-0A1B2C3D"));
    QDir(tmp.File("doel/.unzip-0a1b2c3d")).removeRecursively();
    for (const char* name : {".unzip-mine", ".unzip-0A1B2C3D"}) QDir(target).rmdir(name);
    EXPECT_EQ(StandOf(target), fresh);
}

}  // namespace

// An unpacking gives back the digest of each file it wrote, made as the
// bytes passed, for the swap that puts the files in place (so that it reads
// none of them again); a member not written (the same as the file it would
// replace) has none.
TEST_F(Staging, AnUnpackingGivesBackTheDigestOfEachFileItWrote) {
    QHash<QString, QByteArray> expected;
    for (auto it = members.begin(); it != members.end(); ++it) expected.insert(it.key(), DigestOf(it.value()));

    PutOld();
    const zipfile::Result staged = zipfile::Extract(archive, "*", target);
    ASSERT_TRUE(staged.ok) << staged.error.toStdString();
    EXPECT_EQ(staged.digests, expected);

    const QString work = tmp.File("werk");
    ASSERT_TRUE(QDir().mkpath(work));
    tmp.Write("zelfde.db", "nieuw e");
    const zipfile::Result unpacked = zipfile::ExtractIntoWorkFolder(
        archive, "*", work, [&](const QString& member) { return member == "e.db" ? tmp.File("zelfde.db") : QString(); });
    ASSERT_TRUE(unpacked.ok) << unpacked.error.toStdString();
    EXPECT_EQ(unpacked.same, QStringList{"e.db"});
    expected.remove("e.db");
    EXPECT_EQ(unpacked.digests, expected);
}

// A caller may begin its work on a file as soon as an unpacking into its
// work folder has it whole: it is told so once for each file written (not
// for one left unwritten as the same), while no member after it is written.
TEST_F(Staging, AWorkFoldersUnpackingTellsOfEachFileAsSoonAsItIsWhole) {
    const QString work = tmp.File("werk");
    ASSERT_TRUE(QDir().mkpath(work));
    tmp.Write("zelfde.db", "nieuw e");
    const auto files = [&work] {
        QStringList names;
        for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            names << QDir(work).relativeFilePath(it.next());
        names.sort();
        return names;
    };
    QStringList told, wrong;
    const zipfile::Result unpacked = zipfile::ExtractIntoWorkFolder(
        archive, "*", work, [&](const QString& member) { return member == "e.db" ? tmp.File("zelfde.db") : QString(); }, {},
        zipfile::kFreeSpaceMargin, [&](const QString& member) {
            told << member;
            QStringList so = told;
            so.sort();
            if (testsupport::ReadFile(QDir(work).filePath(member)) != members.value(member)) wrong << member + ": not whole";
            if (files() != so) wrong << member + ": in the folder " + files().join(u' ');
        });
    ASSERT_TRUE(unpacked.ok) << unpacked.error.toStdString();
    QStringList written = members.keys();
    written.removeAll("e.db");
    told.sort();
    EXPECT_EQ(told, written);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

// The unpacking into a folder whose disk stops confirming once the first
// file is moved into place (every sync of the folder fails from then on),
// in a process of its own: every new file is in place, and what it says is
// that: the unpacking is done, but that folder's disk has not confirmed it
// yet, and the next start looks again; never that a file could not be
// replaced. The folder's name holds an ESC and a newline: shown by their
// codes, both times it is named. The next start, the disk healed, finishes
// the job forward.
TEST_F(Staging, AnUnpackingItsDiskDidNotConfirmIsSaidDoneAndTheNextStartFinishesIt) {
    target = tmp.File(QStringLiteral("uit\x1b[7m\nX"));
    for (auto it = old.begin(); it != old.end(); ++it) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target + "/" + it.key()).path()));
        QFile f(target + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(it.value()) == it.value().size());
    }

    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", SCHRIJFT_NIET);
    // The stand-in comes before the sanitizer's runtime.
    env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
    // No folder's sync fails until the first move (a folder that is not there).
    env.insert("VUDA_SCHRIJFT_NIET_MAP", tmp.File("nergens"));
    env.insert("VUDA_UITPAK_FAALT_NA_ZET", target);
    helper.setProcessEnvironment(env);
    helper.start(UITPAK_HULP, {archive, target});
    ASSERT_TRUE(helper.waitForFinished(-1));
    ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
    const QString said = QString::fromUtf8(helper.readAllStandardOutput());

    const auto byCodes = [](const QString& path) {
        return QDir::toNativeSeparators(path).replace(u'\x1b', QStringLiteral("<27>")).replace(u'\n', QStringLiteral("<10>"));
    };
    const QString folder = byCodes(QDir(target).canonicalPath());
    EXPECT_EQ(said.toStdString(), ("Het uitpakken van " + byCodes(archive) + " in map " + folder +
                                   " is afgemaakt, maar de schijf van map " + folder +
                                   " heeft nog niet bevestigd dat de nieuwe bestanden daar staan (" + fs::Cause(EIO) +
                                   "). Bij de volgende start wordt dat opnieuw nagegaan.")
                                      .toStdString());
    for (const QChar c : said) EXPECT_GE(c.unicode(), 0x20) << "a control character in: " << said.toStdString();
    EXPECT_EQ(StandOf(target), fresh);
    EXPECT_EQ(StagingFolders(target).size(), 1) << "the job was taken as done";

    const fs::SwapSettling next = fs::SettleSwaps(target, {&zipfile::StagingKind()});
    EXPECT_EQ(next.finished, 1);
    EXPECT_TRUE(next.waiting.empty());
    EXPECT_EQ(StandOf(target), fresh);
    EXPECT_EQ(StagingFolders(target), QStringList());
}
