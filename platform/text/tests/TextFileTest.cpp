#include "platform/text/TextFile.h"

#include "platform/fs/Replace.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Runs a write under a file-size limit of 64 bytes, which makes it fail as a
// full disk would.
template <typename Write>
bool UnderSmallFileLimit(Write write) {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 64;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = write();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    return saved;
}

TEST(TextFile, SplitsLinesOnEveryKindOfLineEnd) {
    const struct {
        QByteArray content;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"\r\n\n", {"", ""}},
        {"\n\r", {"", ""}},  // LF then a lone CR
        {"", {}},
        {"k=\xF5\r\n", {"k=ő"}},  // cp1250
    };
    testsupport::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        folder.Write("f.cfg", c.content);
        const text::ReadResult r = text::ReadLines(folder.File("f.cfg"), text::CodePage::Cp1250);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.lines, c.lines);
    }
}

TEST(TextFile, DropsOverlongLinesAndWhatLiesBeyondTheSizeLimit) {
    testsupport::TempFolder folder;
    folder.Write("f.cfg", "short\r\n" + QByteArray(20, 'x') + "\r\nnext\r\nlast line is cut");
    text::ReadLimits limits;
    limits.maxLineLength = 10;
    limits.maxBytes = 40;  // ends inside the last line
    const text::ReadResult r = text::ReadLines(folder.File("f.cfg"), text::CodePage::Cp1252, limits);
    // Not read whole: said, so that no caller saves over what lies beyond.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.exists);
    EXPECT_TRUE(r.error.contains("groter dan 40 bytes")) << r.error.toStdString();
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.lines, QStringList({"short", "next"}));
    EXPECT_EQ(r.droppedLines, 2);
}

TEST(TextFile, ReportsMissingAndUnreadableFiles) {
    testsupport::TempFolder folder;
    text::ReadResult r = text::ReadLines(folder.File("none.cfg"), text::CodePage::Cp1252);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.exists);
    EXPECT_TRUE(r.error.isEmpty());
    QDir().mkdir(folder.File("dir.cfg"));
    r = text::ReadLines(folder.File("dir.cfg"), text::CodePage::Cp1252);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.exists);
    EXPECT_FALSE(r.error.isEmpty());
}

// A settings file someone replaced by a FIFO, or by a link to one, is
// there and cannot be read: the read says so at once (run in a child
// process that says on a pipe that it ended; one that waits for a writer
// for ever is killed). A link to a regular file is read, as a save writes
// through it. Before, the read of a FIFO waited for a writer for ever.
TEST(TextFile, AFifoUnderTheNameIsReportedAtOnceAndALinkToAFileIsRead) {
    testsupport::TempFolder folder;
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.File("fifo")).constData(), 0600), 0);
    folder.Write("echt.cfg", "EigenaarNaam=Jansen\r\n");
    ASSERT_TRUE(QFile::link(folder.File("fifo"), folder.File("naar-fifo.cfg")));
    ASSERT_TRUE(QFile::link(folder.File("echt.cfg"), folder.File("naar-echt.cfg")));
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"fifo", false}, {"naar-fifo.cfg", false}, {"naar-echt.cfg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(done[0]);
            const text::ReadResult r = text::ReadLines(folder.File(c.name), text::CodePage::Cp1252);
            const char said = r.exists && r.ok == c.ok && r.error.isEmpty() == c.ok &&
                                      (!c.ok || r.lines == QStringList{"EigenaarNaam=Jansen"})
                                  ? 'j'
                                  : 'n';
            _exit(::write(done[1], &said, 1) == 1 ? 0 : 1);
        }
        ::close(done[1]);
        pollfd said{done[0], POLLIN, 0};
        char answer = 0;
        const bool ended = ::poll(&said, 1, 30000) == 1 && ::read(done[0], &answer, 1) == 1;
        ::close(done[0]);
        if (!ended) ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_TRUE(ended) << "the read was still waiting";
        EXPECT_EQ(answer, 'j');
    }
}

TEST(TextFile, WritesCrLfInTheCodePageAndReplacesTheFile) {
    testsupport::TempFolder folder;
    const QString path = folder.File("Settings.cfg");
    QString error;
    ASSERT_TRUE(text::WriteLinesAtomic(path, {"a=1", "b=ő"}, text::CodePage::Cp1250, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("a=1\r\nb=\xF5\r\n"));
    ASSERT_TRUE(text::WriteLinesAtomic(path, {"c"}, text::CodePage::Cp1252));
    EXPECT_EQ(ReadAll(path), QByteArray("c\r\n"));
    EXPECT_EQ(FilesIn(folder.Path()), QStringList({"Settings.cfg"}));
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOther);  // not left private like a temporary file
}

TEST(TextFile, AnInterruptedSaveLeavesTheOldFileWhole) {
    testsupport::TempFolder folder;
    const QString path = folder.File("Settings.cfg");
    folder.Write("Settings.cfg", "old=1\r\n");
    bool sawTemp = false;
    QString error;
    const bool saved = text::WriteLinesAtomic(path, {"new=2"}, text::CodePage::Cp1252, &error, [&](const QString& temp) {
        // The moment a crash would hit: new data complete beside an intact old file.
        sawTemp = QFileInfo(temp).absolutePath() == folder.Path() && ReadAll(temp) == "new=2\r\n";
        EXPECT_EQ(ReadAll(path), QByteArray("old=1\r\n"));
        return false;
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(sawTemp);
    EXPECT_EQ(ReadAll(path), QByteArray("old=1\r\n"));
    EXPECT_EQ(FilesIn(folder.Path()), QStringList({"Settings.cfg"}));  // no temporary file left
}

TEST(TextFile, AWriteFailureLeavesTheOldFileWhole) {
    testsupport::TempFolder folder;
    const QString path = folder.File("Settings.cfg");
    folder.Write("Settings.cfg", "old=1\r\n");
    QString error;
    const bool saved = UnderSmallFileLimit(
        [&] { return text::WriteLinesAtomic(path, QStringList(100, "key=value"), text::CodePage::Cp1252, &error); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("old=1\r\n"));
    EXPECT_EQ(FilesIn(folder.Path()), QStringList({"Settings.cfg"}));
}

TEST(TextFile, AWorkFileIsWrittenWholeOrNotAtAll) {
    testsupport::TempFolder folder;
    const QString path = folder.File("tmpLst1");
    QString error;
    ASSERT_TRUE(text::WriteWorkLines(path, {"a=1", "b=ő"}, text::CodePage::Cp1250, &error)) << error.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("a=1\r\nb=\xF5\r\n"));
    ASSERT_TRUE(text::WriteWorkLines(path, {}, text::CodePage::Cp1252, &error));
    EXPECT_EQ(ReadAll(path), QByteArray());
    ASSERT_TRUE(text::WriteWorkLines(path, {"old=1"}, text::CodePage::Cp1252, &error));
    // A write that fails as on a full disk leaves the file as it was, and no temporary file.
    const bool saved =
        UnderSmallFileLimit([&] { return text::WriteWorkLines(path, QStringList(100, "key=value"), text::CodePage::Cp1252, &error); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), QByteArray("old=1\r\n"));
    EXPECT_EQ(FilesIn(folder.Path()), QStringList({"tmpLst1"}));
    EXPECT_FALSE(text::WriteWorkLines(folder.File("no/such/tmpLst1"), {"a"}, text::CodePage::Cp1252, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TextFile, AListLongerThanOnePieceIsWrittenWhole) {
    testsupport::TempFolder folder;
    // 40,000 numbered lines with a character outside ASCII now and then: well over a piece of 256 KiB.
    QStringList lines;
    QByteArray expected;
    for (int i = 0; i < 40000; ++i) {
        const bool accent = i % 1000 == 999;
        lines << QStringLiteral("regel %1").arg(i, 5, 10, QChar(u'0')) + (accent ? QStringLiteral(" \u00e9") : QString());
        expected += "regel " + QByteArray::number(i).rightJustified(5, '0') + (accent ? QByteArray(" \xE9") : QByteArray()) + "\r\n";
    }
    const struct {
        const char* what;
        bool (*write)(const QString&, const QStringList&, text::CodePage, QString*);
    } writers[] = {
        {"durable", [](const QString& p, const QStringList& l, text::CodePage c, QString* e) { return text::WriteLinesAtomic(p, l, c, e); }},
        {"work file", &text::WriteWorkLines},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        QString error;
        ASSERT_TRUE(w.write(folder.File("lijst.txt"), lines, text::CodePage::Cp1252, &error)) << error.toStdString();
        EXPECT_EQ(ReadAll(folder.File("lijst.txt")), expected);
    }
}

TEST(TextFile, AMissingFolderIsReported) {
    testsupport::TempFolder folder;
    QString error;
    EXPECT_FALSE(text::WriteLinesAtomic(folder.File("no/such/Settings.cfg"), {"a"}, text::CodePage::Cp1252, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TextFile, ASettingsFileIsWaitedForOnTheDiskAndAWorkFileIsNot) {
    testsupport::TempFolder folder;
    QStringList synced;
    fs::ObserveSyncs([&synced](const QString& path) { synced << QFileInfo(path).fileName(); });
    ASSERT_TRUE(text::WriteWorkLines(folder.File("tmpLst1"), {"a"}, text::CodePage::Cp1252));
    EXPECT_EQ(synced, QStringList());
    ASSERT_TRUE(text::WriteLinesAtomic(folder.File("Settings.cfg"), {"a=1"}, text::CodePage::Cp1252));
    fs::ObserveSyncs({});
    // The new bytes under their temporary name, then the folder that holds the new entry.
    ASSERT_EQ(synced.size(), 2);
    EXPECT_TRUE(fs::ReplacementName().Recognises(synced[0], "Settings.cfg")) << synced[0].toStdString();
    EXPECT_EQ(synced[1], QFileInfo(folder.Path()).fileName());
}

}  // namespace
