/*
 * Checks the shell functions against the real system: small scripts are written to a temporary
 * folder, run through the code under test, and judged by the files they leave. Relative names in
 * these tests count on the TempFolder being the current folder. The own-program test also needs an
 * application object, which must exist before the tests run. The opener and the start folder are
 * shared by the whole process, so what one test sets is still there for the next unless it is put
 * back.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/shell/Shell.h"
#include "testsupport/TempFolder.h"
#include "platform/fs/Replace.h"

// Lets gtest print a QString as text in a failure message. It must stay outside the unnamed
// namespace, because gtest finds it through the namespace of QString, the global one.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A missing file reads as empty, so comparing with nonempty content also proves that the file
// exists.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Arguments that a shell would take apart or act on.
const QStringList kAwkwardArguments = {"a b", "$(touch pwned)", "; touch pwned2", "*", "'\"`", "-x", ""};

TEST(RunAndWait, StartsOnlyByAbsolutePath) {
    testsupport::TempFolder tmp;
    tmp.WriteProgram("true", "exit 0\n");  // a "true" in the current folder must not be taken
    // "true" and "./true" do exist in the current folder, so they are refused for being relative.
    // "/tmp" is absolute and exists, but is not a file.
    struct Case {
        QString program;
        bool started;
        int exitCode;
    } cases[] = {
        {"/bin/true", true, 0},
        {"/bin/false", true, 1},
        {"true", false, -1},
        {"./true", false, -1},
        {"", false, -1},
        {"/nonexistent/Lijntrek", false, -1},
        {"/tmp", false, -1},
    };
    for (const Case& c : cases) {
        shell::RunResult r = shell::RunAndWait(c.program);
        EXPECT_EQ(r.started, c.started) << c.program.toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << c.program.toStdString();
        // error is empty exactly when the program started: /bin/false ends with 1 and still gives
        // no message.
        EXPECT_EQ(r.error.isEmpty(), c.started) << c.program.toStdString();
    }
}

// The script prints its folder and then each argument between brackets, so that the empty argument
// shows as "[]" and "a b" stays on one line.
TEST(RunAndWait, PassesArgumentsAsTheyAreAndWaitsInTheCurrentFolder) {
    testsupport::TempFolder tmp;
    const QString out = tmp.File("out.txt");
    // Sleeps first: the file only exists afterwards when the caller waited.
    const QString program = tmp.WriteProgram(
        "bin/Lijntrek", "sleep 0.3\n{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > '" +
                            out.toUtf8() + "'\nexit 7\n");

    shell::RunResult r = shell::RunAndWait(program, kAwkwardArguments);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 7);
    // The program started and did not crash, so the 7 alone makes Succeeded false.
    EXPECT_FALSE(r.Succeeded());
    QByteArray expected = tmp.Path().toUtf8() + "\n";
    for (const QString& a : kAwkwardArguments) expected += "[" + a.toUtf8() + "]\n";
    EXPECT_EQ(Read(out), expected);
    // Had a shell seen the arguments, the touch commands in them would have left these files in
    // the current folder.
    EXPECT_FALSE(QFileInfo::exists(tmp.File("pwned")));
    EXPECT_FALSE(QFileInfo::exists(tmp.File("pwned2")));
}

TEST(RunAndWait, OwnProgramsComeFromTheProgramsFolder) {
    const QString folder = QCoreApplication::applicationDirPath();
    // OwnProgramPath only builds the path; the program need not exist.
    EXPECT_EQ(shell::OwnProgramPath("Lijntrek"), folder + "/Lijntrek");
    for (const char* bad : {"", ".", "..", "../Lijntrek", "bin/Lijntrek", "/bin/true", "..\\Lijntrek"})
        EXPECT_TRUE(shell::OwnProgramPath(bad).isEmpty()) << bad;

    shell::RunResult r = shell::RunOwnProgram("vuda-no-such-program");
    EXPECT_FALSE(r.started);
    // The name is valid, so it gets as far as RunAndWait, whose message shows the full path.
    EXPECT_TRUE(r.error.contains(folder));
    // This program exists, so the refusal comes from the slashes in the name.
    EXPECT_FALSE(shell::RunOwnProgram("/bin/true").started);
}

// Puts a script in the place of xdg-open that records its arguments. It writes to a ".part" file
// and renames that at the end, so the polling in WhatWasOpened does not see a half-written result.
class OpenDocumentTest : public ::testing::Test {
protected:
    testsupport::TempFolder tmp;
    // Uses tmp, so it must be declared after it.
    QString out = tmp.File("opened.txt");

    void SetUp() override {
        shell::SetOpenProgram(
            tmp.WriteProgram("opener", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '" + out.toUtf8() + ".part'\n"
                                       "mv '" + out.toUtf8() + ".part' '" + out.toUtf8() + "'\n"));
    }
    // The empty path brings back xdg-open, so that later tests do not inherit this script.
    void TearDown() override { shell::SetOpenProgram({}); }

    // The opener runs on its own; give it a moment to write what it got.
    QByteArray WhatWasOpened() {
        // Looks every 10 ms for at most 10 seconds; after that Read gives an empty result and the
        // comparison fails.
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(10);
        QByteArray got = Read(out);
        // Without this the next call would find the old result at once and not wait for its own.
        QFile::remove(out);
        return got;
    }
};

TEST_F(OpenDocumentTest, OpensDocumentsByAbsolutePathAndAddresses) {
    tmp.Write("html/hs1610.htm", "<html/>");
    // Both the separator and the case differ from the file on disk; the opener must get the real
    // spelling.
    EXPECT_EQ(shell::OpenDocument("HTML\\HS1610.htm"), shell::OpenResult::Opened);
    EXPECT_EQ(WhatWasOpened(), "[" + tmp.File("html/hs1610.htm").toUtf8() + "]\n");

    // As an absolute path the name no longer begins with "-", so the opener cannot read it as an
    // option.
    tmp.Write("-x.pdf", "%PDF");
    EXPECT_EQ(shell::OpenDocument("-x.pdf"), shell::OpenResult::Opened);
    EXPECT_EQ(WhatWasOpened(), "[" + tmp.File("-x.pdf").toUtf8() + "]\n");

    // The space is encoded, while "?", "=" and ";" keep their meaning in the address.
    EXPECT_EQ(shell::OpenDocument("https://example.org/handleiding/a b.php?x=1;y"), shell::OpenResult::Opened);
    EXPECT_EQ(WhatWasOpened(), "[https://example.org/handleiding/a%20b.php?x=1;y]\n");
}

TEST_F(OpenDocumentTest, AMissingDocumentOrOpenerIsReported) {
    EXPECT_EQ(shell::OpenDocument("html/hs9999.htm"), shell::OpenResult::NotFound);
    // Not one of the accepted schemes, so it is looked up as a file name and not found.
    EXPECT_EQ(shell::OpenDocument("javascript:alert(1)"), shell::OpenResult::NotFound);
    EXPECT_EQ(shell::OpenDocument(""), shell::OpenResult::NotFound);
    tmp.Write("manual.pdf", "%PDF");
    shell::SetOpenProgram(tmp.File("no-opener"));
    EXPECT_EQ(shell::OpenDocument("manual.pdf"), shell::OpenResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(Files, CopyDeleteAndRenameReportFailure) {
    testsupport::TempFolder tmp;
    tmp.Write("~Pluvak9.bck", "new backup");
    tmp.Write("Pluvak9.bck", "old backup");
    QString error;

    EXPECT_FALSE(shell::CopyFile(tmp.File("~Pluvak9.bck"), tmp.File("Pluvak9.bck"), false, &error));
    EXPECT_TRUE(error.contains("Pluvak9.bck"));
    EXPECT_EQ(Read(tmp.File("Pluvak9.bck")), "old backup");
    // The copy is on the disk, and so is its entry in the folder, when it returns.
    QStringList synced;
    fs::ObserveSyncs([&synced](const QString& path) { synced << QFileInfo(path).absoluteFilePath(); });
    EXPECT_TRUE(shell::CopyFile(tmp.File("~Pluvak9.bck"), tmp.File("Pluvak9.bck")));
    // The observer refers to the local list, so it must be removed before the test ends.
    fs::ObserveSyncs({});
    EXPECT_TRUE(synced.contains(QFileInfo(tmp.Path()).absoluteFilePath())) << synced.join(' ').toStdString();
    // One sync for the contents and one for the folder entry; more or fewer means the way of
    // writing has changed.
    EXPECT_EQ(synced.size(), 2);
    EXPECT_EQ(Read(tmp.File("Pluvak9.bck")), "new backup");
    EXPECT_EQ(QFileInfo(tmp.File("Pluvak9.bck")).lastModified(), QFileInfo(tmp.File("~Pluvak9.bck")).lastModified());
    EXPECT_FALSE(shell::CopyFile(tmp.File("missing.bck"), tmp.File("Pluvak9.bck"), true, &error));
    // The target's folder does not exist, so the replacement file cannot be opened.
    EXPECT_FALSE(shell::CopyFile(tmp.File("~Pluvak9.bck"), tmp.File("no/folder/Pluvak9.bck")));
    EXPECT_FALSE(shell::CopyFile(tmp.File("~Pluvak9.bck"), tmp.Path()));

    EXPECT_FALSE(shell::RenameFile(tmp.File("~Pluvak9.bck"), tmp.File("Pluvak9.bck"), &error));
    EXPECT_TRUE(shell::RenameFile(tmp.File("~Pluvak9.bck"), tmp.File("V9210304.bck")));
    EXPECT_FALSE(QFileInfo::exists(tmp.File("~Pluvak9.bck")));
    // The source was renamed away just before.
    EXPECT_FALSE(shell::RenameFile(tmp.File("~Pluvak9.bck"), tmp.File("x.bck")));

    EXPECT_TRUE(shell::DeleteFile(tmp.File("V9210304.bck")));
    EXPECT_FALSE(shell::DeleteFile(tmp.File("V9210304.bck"), &error));
    EXPECT_TRUE(error.contains("V9210304.bck"));
    QDir().mkdir(tmp.File("Tmp"));
    EXPECT_FALSE(shell::DeleteFile(tmp.File("Tmp")));
    // Hidden entries are listed too, so a temporary file left behind by one of the failed copies
    // would show up here.
    EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Pluvak9.bck", "Tmp"}));
}

TEST(Files, ClearReadOnlyKeepsTheOtherPermissions) {
    testsupport::TempFolder tmp;
    tmp.Write("Tmp/12345.zip", "zip");
    const QString file = tmp.File("Tmp/12345.zip");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(shell::ClearReadOnly(file));
    // The User bits tell what the account running the test may do, so they are masked out; the
    // owner and group bits are what counts.
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(shell::ClearReadOnly(tmp.File("missing")));
}

TEST(Files, FindFileIgnoresCase) {
    testsupport::TempFolder tmp;
    tmp.Write("HTML/hs1610.htm", "");
    tmp.Write("PDF/Cloud.pdf", "");
    // An empty found means that nothing may match. A relative question must give a relative path
    // and an absolute one an absolute path.
    struct Case {
        QString asked;
        QString found;
    } cases[] = {
        {"HTML/hs1610.htm", "HTML/hs1610.htm"},
        {"html/HS1610.HTM", "HTML/hs1610.htm"},
        {"pdf/cloud.PDF", "PDF/Cloud.pdf"},
        {tmp.File("html/hs1610.htm"), tmp.File("HTML/hs1610.htm")},
        {"html/hs1611.htm", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::FindFile(c.asked), c.found) << c.asked.toStdString();
}

TEST(Folders, NetworkFileSystemsAreKnownByTheirType) {
    struct Case {
        long type;
        bool network;
    } cases[] = {
        {0x6969, true}, {0xFF534D42L, true}, {0xFE534D42L, true}, {0x517B, true},
        {0xEF53, false},  // ext4
        {0x01021994, false},  // tmpfs
    };
    for (const Case& c : cases) EXPECT_EQ(shell::IsNetworkFileSystemType(c.type), c.network) << std::hex << c.type;

    testsupport::TempFolder tmp;
    EXPECT_FALSE(shell::IsNetworkFolder(tmp.Path()));
    // None of these folders exist, so the answer comes from the temporary folder above them. Both
    // checks expect that folder to be on a local disk.
    EXPECT_FALSE(shell::IsNetworkFolder(tmp.File("not/yet/there")));
}

TEST(Folders, TheStartFolderComesBack) {
    testsupport::TempFolder start;
    shell::RememberStartFolder();
    // This folder is made without becoming the current one, so the start folder is still current
    // when keep is built.
    testsupport::TempFolder other(false);
    {
        shell::KeepCurrentFolder keep;
        QDir::setCurrent(other.Path());
    }
    EXPECT_EQ(QDir::currentPath(), start.Path());
    // Now without a guard object, so that only RestoreStartFolder can bring the folder back.
    QDir::setCurrent(other.Path());
    EXPECT_TRUE(shell::RestoreStartFolder());
    EXPECT_EQ(QDir::currentPath(), start.Path());
    EXPECT_EQ(shell::StartFolder(), start.Path());
}

}  // namespace
