#include "platform/fs/Cause.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>

#include "testsupport/TempFolder.h"

namespace {

// A failing file or program gets the words of the one table, never Qt's own
// (English) text.
TEST(Cause, AFileThatFailsIsSaidInTheWordsOfTheTable) {
    testsupport::TempFolder folder;
    folder.Write("er.txt", "x");
    QDir(folder.Path()).mkdir("map");
    struct Case {
        const char* what;
        QString path;
        QIODevice::OpenMode mode;
        QString cause;
    } cases[] = {
        {"a file that is not there", folder.File("weg.txt"), QIODevice::ReadOnly, "het bestand bestaat niet"},
        {"a folder that is not there", folder.File("geen-map/a.txt"), QIODevice::WriteOnly, fs::Cause(ENOENT)},
        {"a folder opened as a file", folder.File("map"), QIODevice::WriteOnly, fs::Cause(EISDIR)},
        {"a path through a file", folder.File("er.txt/a.txt"), QIODevice::WriteOnly, fs::Cause(ENOTDIR)},
        {"a name too long", folder.File(QString(300, 'a')), QIODevice::WriteOnly, fs::Cause(ENAMETOOLONG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(c.path);
        ASSERT_FALSE(f.open(c.mode));
        EXPECT_EQ(fs::Cause(f), c.cause);
    }
    EXPECT_EQ(fs::Cause(ENOENT), "de map bestaat niet");
    EXPECT_EQ(fs::Cause(EISDIR), "is een map");
}

TEST(Cause, AWriteToAFullDiskSaysTheDiskIsFull) {
    if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    QFile f("/dev/full");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_EQ(f.write(QByteArray(4096, 'x')), -1);
    EXPECT_EQ(fs::Cause(f), "de schijf is vol");
}

TEST(Cause, AProgramThatCannotStartIsSaid) {
    testsupport::TempFolder folder;
    QProcess p;
    p.start(folder.File("bestaat-niet"), {});
    EXPECT_FALSE(p.waitForStarted());
    EXPECT_EQ(fs::Cause(p), "het programma is niet gevonden");
}

}  // namespace

// The same number read otherwise for a read: a file that may not be read
// is no file that may not be written, one too large to read is no full
// disk. A write's words stay as they were.
TEST(Cause, AReadThatFailsIsSaidAsARead) {
    const struct {
        int nummer;
        const char* schrijven;
        const char* lezen;
    } gevallen[] = {
        {EACCES, "geen schrijfrechten", "geen leesrechten"},
        {EPERM, "geen schrijfrechten", "geen leesrechten"},
        {EFBIG, "de schijf is vol", "het bestand is te groot"},
        {EIO, "de schijf gaf een lees- of schrijffout", "de schijf gaf een lees- of schrijffout"},
        {ENODEV, "geen gewoon bestand", "geen gewoon bestand"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.nummer);
        EXPECT_EQ(fs::Cause(g.nummer), g.schrijven);
        EXPECT_EQ(fs::Cause(g.nummer, fs::Doing::Writing), g.schrijven);
        EXPECT_EQ(fs::Cause(g.nummer, fs::Doing::Reading), g.lezen);
    }
}
