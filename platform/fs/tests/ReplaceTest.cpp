/*
 * Checks that a file is replaced whole or not at all, using real temporary folders and the real
 * file system. Content goes into a temporary beside the target, through fs::ReplacementFile or the
 * one-call fs::WriteReplacing, and a commit renames it over the target; fs::ReplaceWith does the
 * last step for a file the caller made. The tests break a replacement at its different stages,
 * then compare the target's content, the folder's full list of names and the error text. SyncLog
 * and Umask change state outside the test and put it back in their destructors, so their scopes
 * matter.
 */
#include "platform/fs/Replace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/Beperkingen.h"
#include "testsupport/TempFolder.h"

namespace {

// Hidden is needed to see temporaries whose name starts with a dot, and System to see links that
// lead nowhere, such as a dangling one or a loop. QDir sorts by name, so the result can be
// compared with a list written in that order.
QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type, so a
// plain 0644 file gives exactly 0644. A path that cannot be examined gives -1, which no real mode
// equals.
int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The paths synced while the object lives.
class SyncLog {
public:
    SyncLog() {
        fs::ObserveSyncs([this](const QString& path) { paths << path; });
    }
    // The observer holds a pointer to this object, so an empty one is handed over before paths is
    // destroyed.
    ~SyncLog() { fs::ObserveSyncs({}); }
    QStringList paths;
};

// A fixed umask, so that "the usual rights" are known: 0666 less 022.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    // The umask belongs to the whole process; without this, later tests would make their files
    // under the mask of this one.
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Each test starts with one file, Duiven.txt, holding "old". A folder list of just that name
// therefore also proves that no temporary was left behind.
class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { folder.Write("Duiven.txt", "old"); }
    QString Target() const { return folder.File("Duiven.txt"); }
    testsupport::TempFolder folder{false};
};

TEST_F(ReplaceTest, TheTargetIsReplacedWholeAndOnlyADurableReplacementIsSynced) {
    const struct {
        const char* what;
        fs::Durability durability;
        bool synced;
    } cases[] = {
        {"durable", fs::Durability::Durable, true},
        {"work file", fs::Durability::WorkFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before left its new content here, and the check ahead of the commit needs
        // "old" again.
        folder.Write("Duiven.txt", "old");
        SyncLog log;
        fs::ReplacementFile file(Target());
        ASSERT_TRUE(file.IsOpen()) << file.Error().toStdString();
        // Kept now because the sync log is compared with it after the commit, when the file no
        // longer has this name.
        const QString temp = file.Path();
        EXPECT_EQ(QFileInfo(temp).absolutePath(), folder.Path());
        const QByteArray content = QByteArray("new content of ") + c.what;
        ASSERT_EQ(file.File().write(content), content.size());
        EXPECT_EQ(testsupport::ReadFile(Target()), "old");  // nothing replaced before the commit
        // Filled beforehand to show that a commit that succeeds clears the caller's text, rather
        // than leaving an earlier message in it.
        QString error = "stale";
        ASSERT_TRUE(file.Commit(c.durability, &error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(testsupport::ReadFile(Target()), content);
        EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
        // Durable: the bytes under the temporary name, then the folder with its new entry.
        EXPECT_EQ(log.paths, c.synced ? QStringList({temp, folder.Path()}) : QStringList());
    }
}

TEST_F(ReplaceTest, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    // The write fails as on a full disk.
    {
        fs::ReplacementFile file(Target());
        ASSERT_TRUE(file.IsOpen());
        bool written = false;
        {
            testsupport::DiskFull full(64);
            // Both calls are tested because a buffered file can accept all 4096 bytes in write and
            // meet the limit of 64 only in flush.
            written = file.File().write(QByteArray(4096, 'x')) == 4096 && file.File().flush();
        }
        EXPECT_FALSE(written);
        QString error;
        // The scope of DiskFull has ended, so there is room again, yet the commit still fails: a
        // write that failed earlier bars it, and half a file cannot take the place of the old one.
        EXPECT_FALSE(file.Commit(fs::Durability::Durable, &error));
        EXPECT_FALSE(error.isEmpty());
        // After a failed commit there is no temporary left to name, so the path is empty.
        EXPECT_TRUE(file.Path().isEmpty());
    }
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});

    // The same through the one-call form.
    {
        testsupport::DiskFull full(64);
        QString error;
        EXPECT_FALSE(fs::WriteReplacing(Target(), QByteArray(4096, 'x'), fs::Durability::WorkFile, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
}

TEST_F(ReplaceTest, AFolderInTheTargetsPlaceIsNeverReplaced) {
    // A folder there from the start: no temporary is made.
    QDir(folder.Path()).mkpath("Map/binnen");
    fs::ReplacementFile early(folder.File("Map"));
    EXPECT_FALSE(early.IsOpen());
    EXPECT_EQ(early.Error(), "is een map");
    QString error;
    // Committing a replacement that never opened is allowed: it fails and repeats the reason found
    // when it was made.
    EXPECT_FALSE(early.Commit(fs::Durability::Durable, &error));
    EXPECT_EQ(error, "is een map");

    // A folder that appears while the new file is written: the rename is refused.
    fs::ReplacementFile late(folder.File("Later"));
    // Nothing is called Later yet, so opening succeeds; the folder is made only after the write,
    // which leaves the refusal to the commit.
    ASSERT_TRUE(late.IsOpen());
    late.File().write("new");
    QDir(folder.Path()).mkdir("Later");
    EXPECT_FALSE(late.Commit(fs::Durability::Durable, &error));
    EXPECT_EQ(error, "is een map");
    EXPECT_TRUE(QFileInfo(folder.File("Later")).isDir());
    EXPECT_TRUE(QFileInfo(folder.File("Map/binnen")).isDir());
    // Neither attempt shows up here: the first made no temporary, and the refused commit removed
    // its own.
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList({"Duiven.txt", "Later", "Map"}));

    // The path form leaves the caller's temporary where it is.
    folder.Write("nieuw.tmp", "new");
    EXPECT_FALSE(fs::ReplaceWith(folder.File("nieuw.tmp"), folder.File("Map"), fs::Durability::Durable, &error));
    EXPECT_EQ(error, "is een map");
    EXPECT_EQ(testsupport::ReadFile(folder.File("nieuw.tmp")), "new");
}

TEST_F(ReplaceTest, NoTemporaryCanBeMadeInAFolderThatIsNotWritable) {
    // What counts is the right to write in the folder, since a temporary is a new name there. The
    // rights of Duiven.txt itself play no part.
    testsupport::ReadOnlyFolder readOnly(folder.Path());
    fs::ReplacementFile file(Target());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Error().isEmpty());
    QString error;
    EXPECT_FALSE(fs::WriteReplacing(Target(), "new", fs::Durability::Durable, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
}

TEST_F(ReplaceTest, AReplacementNotCommittedGoesWithTheObject) {
    QString temp;
    {
        fs::ReplacementFile file(Target());
        file.File().write("new");
        file.File().flush();
        temp = file.Path();
        EXPECT_TRUE(QFileInfo::exists(temp));
    }
    EXPECT_FALSE(QFileInfo::exists(temp));
    fs::ReplacementFile discarded(Target());
    discarded.Discard();
    // The object still lives here and at the folder check below, so it is Discard that closes and
    // removes the temporary, not the destructor.
    EXPECT_FALSE(discarded.IsOpen());
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
}

TEST_F(ReplaceTest, TheNewFileGetsTheRightsAskedFor) {
    const Umask mask(022);  // usual rights: 0666 less 022 = 0644
    const struct {
        const char* what;
        int before;  // -1: no file yet
        fs::Rights rights;
        int after;
    } cases[] = {
        {"the target's own", 0640, fs::Rights::OfTarget, 0640},
        {"a read-only target's", 0444, fs::Rights::OfTarget, 0444},
        {"a new file's under OfTarget", -1, fs::Rights::OfTarget, 0644},
        {"usual over a private target", 0600, fs::Rights::Usual, 0644},
    };
    // Under OfTarget a target of 0640 gives a new file of 0640, and without a target the usual
    // 0644 applies. Usual ignores the old file, so 0600 becomes 0644. A target of 0444 can be
    // replaced as well, because a rename needs rights on the folder and not on the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = folder.File("rechten.txt");
        // Removed first, so that the case with -1 really has no target and no mode carries over
        // from the round before.
        QFile::remove(target);
        if (c.before >= 0) {
            folder.Write("rechten.txt", "old");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.before)), 0);
        }
        fs::ReplacementFile file(target, "%1.XXXXXX", c.rights);
        file.File().write("new");
        ASSERT_TRUE(file.Commit(fs::Durability::WorkFile));
        EXPECT_EQ(ModeOf(target), c.after);
    }
}

// In a pattern %1 stands for the target's file name, and the last run of X becomes as many
// lowercase hexadecimal digits. So "~%1.XXXXXX.part" gives "~Duiven.txt.", six digits and ".part".
TEST_F(ReplaceTest, TheTemporaryNameFollowsThePattern) {
    const struct {
        const char* pattern;
        const char* name;  // of a temporary for "Duiven.txt"
    } cases[] = {
        {"%1.XXXXXX", "^Duiven\\.txt\\.[0-9a-f]{6}$"},
        {"~%1.XXXXXX.part", "^~Duiven\\.txt\\.[0-9a-f]{6}\\.part$"},
        {".%1.XXXXXXXX.tmp", "^\\.Duiven\\.txt\\.[0-9a-f]{8}\\.tmp$"},
        {"XXXXXX%1.XXXXXXX", "^XXXXXXDuiven\\.txt\\.[0-9a-f]{7}$"},  // only the last run is unique
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        fs::ReplacementFile first(Target(), c.pattern);
        // Both are open for the same target at once, as with two jobs saving the same file, so
        // their names have to differ.
        fs::ReplacementFile second(Target(), c.pattern);
        ASSERT_TRUE(first.IsOpen() && second.IsOpen());
        EXPECT_TRUE(QRegularExpression(c.name).match(QFileInfo(first.Path()).fileName()).hasMatch())
            << first.Path().toStdString();
        EXPECT_NE(first.Path(), second.Path());
    }
    // Without a run of X no unique name can be formed, so the replacement does not open and makes
    // no file.
    fs::ReplacementFile without(Target(), "%1.tmp");
    EXPECT_FALSE(without.IsOpen());
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
}

TEST_F(ReplaceTest, AFileWrittenByAnotherWriterReplacesTheTarget) {
    // A file made under a name of the caller's own, by a writer that takes only a path.
    folder.Write(".Duiven.txt.nieuw", "new");
    SyncLog log;
    QString error;
    ASSERT_TRUE(fs::ReplaceWith(folder.File(".Duiven.txt.nieuw"), Target(), fs::Durability::Durable, &error))
        << error.toStdString();
    EXPECT_EQ(testsupport::ReadFile(Target()), "new");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
    // The file came from another writer, yet a durable ReplaceWith syncs it too, before the
    // folder: the new name must not outlast a crash that its bytes did not.
    EXPECT_EQ(log.paths, QStringList({folder.File(".Duiven.txt.nieuw"), folder.Path()}));
    // A temporary that is not there: nothing happens to the target.
    EXPECT_FALSE(fs::ReplaceWith(folder.File("weg.tmp"), Target(), fs::Durability::WorkFile, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::ReadFile(Target()), "new");
}

}  // namespace

namespace {

struct Links {
    testsupport::TempFolder here{false}, there{false};  // "there": another disk, a NAS
};

}  // namespace

TEST(ReplaceThroughLinks, TheFileALinkLeadsToIsReplacedInItsOwnFolderAndTheLinkStays) {
    const struct {
        const char* what;
        std::function<void(Links&)> make;  // makes here/Doel.bck lead to there/Echt.bck
        bool existed;
    } cases[] = {
        {"a link", [](Links& l) { QFile::link(l.there.File("Echt.bck"), l.here.File("Doel.bck")); }, true},
        {"a chain of links, the last one relative",
         [](Links& l) {
             // The first link leads to Tussen.bck, and that one holds only the bare name Echt.bck.
             // A relative link counts from the folder it lies in, so it means there/Echt.bck, not
             // a file in here or in the working folder.
             QFile::link(l.there.File("Tussen.bck"), l.here.File("Doel.bck"));
             ::symlink("Echt.bck", QFile::encodeName(l.there.File("Tussen.bck")).constData());
         },
         true},
        {"a dangling link: the file it names is made",
         [](Links& l) { QFile::link(l.there.File("Echt.bck"), l.here.File("Doel.bck")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Links l;
        if (c.existed) l.there.Write("Echt.bck", "old");
        c.make(l);
        // Listed after the links are made, so that the only name that may be added later is
        // Echt.bck, in the dangling case.
        const QStringList here = EntriesIn(l.here.Path()), there = EntriesIn(l.there.Path());
        // Through the one-call form and through a file written in parts.
        QString error;
        ASSERT_TRUE(fs::WriteReplacing(l.here.File("Doel.bck"), "new", fs::Durability::Durable, &error)) << error.toStdString();
        EXPECT_EQ(testsupport::ReadFile(l.there.File("Echt.bck")), "new");
        fs::ReplacementFile file(l.here.File("Doel.bck"));
        // The temporary lies beside the real file and not beside the link, because a rename cannot
        // cross from one file system to another.
        EXPECT_EQ(QFileInfo(file.Path()).absolutePath(), l.there.Path());
        EXPECT_EQ(file.Target(), l.there.File("Echt.bck"));
        file.File().write("newer");
        ASSERT_TRUE(file.Commit(fs::Durability::WorkFile));
        EXPECT_EQ(testsupport::ReadFile(l.there.File("Echt.bck")), "newer");
        // A rename onto the link's own name would put a plain file in its place and leave Echt.bck
        // old; this and the read through the link rule that out.
        EXPECT_TRUE(QFileInfo(l.here.File("Doel.bck")).isSymLink());
        EXPECT_EQ(testsupport::ReadFile(l.here.File("Doel.bck")), "newer");
        EXPECT_EQ(EntriesIn(l.here.Path()), here);
        EXPECT_EQ(EntriesIn(l.there.Path()), c.existed ? there : there + QStringList{"Echt.bck"});
    }
    // A loop of links ends nowhere: nothing is written.
    Links l;
    // A leads to B and B back to A, so following them never reaches a file. The attempt has to end
    // with an error, and both links stay as they were.
    QFile::link(l.here.File("B"), l.here.File("A"));
    QFile::link(l.here.File("A"), l.here.File("B"));
    QString error;
    EXPECT_FALSE(fs::WriteReplacing(l.here.File("A"), "new", fs::Durability::Durable, &error));
    EXPECT_EQ(error, "te veel koppelingen na elkaar");
    EXPECT_EQ(EntriesIn(l.here.Path()), QStringList({"A", "B"}));
}

TEST_F(ReplaceTest, AFullDiskAndAFolderWithoutRightsAreNamedInDutch) {
    QString error;
    {
        testsupport::DiskFull full(64);
        EXPECT_FALSE(fs::WriteReplacing(Target(), QByteArray(4096, 'x'), fs::Durability::Durable, &error));
    }
    EXPECT_EQ(error, "de schijf is vol");
    {
        // Written in parts: the commit names the cause of the write that failed.
        fs::ReplacementFile file(Target());
        {
            testsupport::DiskFull full(64);
            // The result is not looked at here, as a caller writing in parts might do. WriteError
            // and then the commit still give the cause after the full disk is over.
            file.File().write(QByteArray(4096, 'x'));
        }
        EXPECT_EQ(file.WriteError(), "de schijf is vol");
        EXPECT_FALSE(file.Commit(fs::Durability::Durable, &error));
        EXPECT_EQ(error, "de schijf is vol");
    }
    {
        testsupport::ReadOnlyFolder readOnly(folder.Path());
        EXPECT_FALSE(fs::WriteReplacing(Target(), "new", fs::Durability::Durable, &error));
        EXPECT_EQ(error, "geen schrijfrechten");
    }
    // Three causes and four failed attempts later, the target still holds its first content and
    // stands alone in the folder.
    EXPECT_EQ(testsupport::ReadFile(Target()), "old");
    EXPECT_EQ(EntriesIn(folder.Path()), QStringList{"Duiven.txt"});
}
