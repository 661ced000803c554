// A replace through links goes where the system's own resolution of the
// path leads, whatever the shape of the chain: the reference is realpath(3)
// and the file an open() through the link reaches.

#include "platform/fs/Replace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/Koppelingen.h"
#include "testsupport/TempFolder.h"

namespace {

void Link(const QString& text, const QString& at) {
    ASSERT_EQ(::symlink(QFile::encodeName(text).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

using testsupport::Reached;
using testsupport::RealPath;

// A share "nas" with "backups" and "archief", and beside it the target
// folder "doel": a link to nas/backups, as a user makes one to a share.
// Beside "doel" also lies an "archief" of the user's own, where a
// resolution by text of "doel/../archief" would wrongly write.
class LinkShapes : public ::testing::Test {
protected:
    void SetUp() override {
        QDir root(folder.Path());
        root.mkpath("nas/backups");
        root.mkpath("nas/archief/diep");
        root.mkpath("archief");
        Link("nas/backups", folder.File("doel"));
    }
    QString Doel(const QString& name) const { return folder.File("doel/" + name); }
    QString Nas(const QString& name) const { return folder.File("nas/" + name); }
    testsupport::TempFolder folder{false};
};

TEST_F(LinkShapes, EveryReplaceWritesTheFileTheSystemResolvesAndLeavesTheRest) {
    const struct {
        const char* what;
        const char* name;                      // in "doel"
        std::vector<std::pair<QString, QString>> links;  // text, place under nas/
        const char* old;                       // the existing end of the chain under nas/, or ""
        const char* expected;                  // where the system writes, under nas/
    } cases[] = {
        {"relative with '..' under a folder link", "Pluvak9.bck",
         {{"../archief/Pluvak9.bck", "backups/Pluvak9.bck"}}, "archief/Pluvak9.bck", "archief/Pluvak9.bck"},
        {"dangling, relative with '..' under a folder link", "Nieuw.bck",
         {{"../archief/Nieuw.bck", "backups/Nieuw.bck"}}, "", "archief/Nieuw.bck"},
        {"absolute", "Abs.bck", {{"@nas/archief/Abs.bck", "backups/Abs.bck"}}, "archief/Abs.bck", "archief/Abs.bck"},
        {"a chain, each link relative to its own folder", "Keten.bck",
         {{"../archief/diep/Tussen.bck", "backups/Keten.bck"}, {"../Keten.bck", "archief/diep/Tussen.bck"}},
         "archief/Keten.bck", "archief/Keten.bck"},
        {"'..' after a folder link inside the link's text", "Kort.bck",
         {{"kort/../Kort.bck", "backups/Kort.bck"}, {"../archief/diep", "backups/kort"}}, "archief/Kort.bck",
         "archief/Kort.bck"},
        {"no link at all, in a linked folder", "Gewoon.bck", {}, "backups/Gewoon.bck", "backups/Gewoon.bck"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [text, at] : c.links)
            Link(text.startsWith('@') ? folder.File(text.mid(1)) : text, Nas(at));
        if (*c.old) folder.Write("nas/" + QString::fromLatin1(c.old), "old");
        folder.Write("archief/" + QString::fromLatin1(c.name), "van de gebruiker");
        const QString path = Doel(QString::fromLatin1(c.name));
        // The system's answer for a chain that ends in a file; the expected
        // place (its folder resolved by the system) for one that dangles.
        const QString expected = *c.old ? RealPath(path) : RealPath(Nas(QString::fromLatin1(c.expected)).section('/', 0, -2)) +
                                                              '/' + QString::fromLatin1(c.name);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(expected.toStdString(), (RealPath(folder.Path()) + "/nas/" + QString::fromLatin1(c.expected)).toStdString());

        QString error;
        EXPECT_EQ(fs::FinalTarget(path, &error).toStdString(), expected.toStdString());
        {
            fs::ReplacementFile file(path);
            ASSERT_TRUE(file.IsOpen()) << file.Error().toStdString();
            EXPECT_EQ(QFileInfo(file.Path()).absolutePath(), QFileInfo(expected).absolutePath());
            file.File().write("new");
            ASSERT_TRUE(file.Commit(fs::Durability::Durable, &error)) << error.toStdString();
        }
        // Read through the link, and the same file the system resolves.
        EXPECT_EQ(testsupport::ReadFile(path), "new");
        EXPECT_EQ(Reached(path), Reached(expected));
        EXPECT_EQ(RealPath(path).toStdString(), expected.toStdString());
        EXPECT_EQ(QFileInfo(path).isSymLink(), !c.links.empty());
        // The user's file beside "doel" is untouched.
        EXPECT_EQ(testsupport::ReadFile(folder.File("archief/" + QString::fromLatin1(c.name))), "van de gebruiker");
        EXPECT_EQ(testsupport::Entries(folder.File("archief")).find(".nieuw"), std::string::npos);
    }
}

TEST_F(LinkShapes, WithoutAFolderOfTheUserBesideTheLinkTheWriteStillGoesThrough) {
    QDir(folder.File("archief")).removeRecursively();
    Link("../archief/Pluvak9.bck", Nas("backups/Pluvak9.bck"));
    folder.Write("nas/archief/Pluvak9.bck", "old");
    QString error;
    ASSERT_TRUE(fs::WriteReplacing(Doel("Pluvak9.bck"), "new", fs::Durability::Durable, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::ReadFile(Nas("archief/Pluvak9.bck")), "new");
    EXPECT_FALSE(QFileInfo::exists(folder.File("archief")));
}

TEST_F(LinkShapes, AChainThatEndsNowhereOrInAFolderIsRefusedAndNothingIsWritten) {
    const struct {
        const char* what;
        const char* name;
        std::vector<std::pair<QString, QString>> links;
        const char* cause;
    } cases[] = {
        {"a loop", "Lus.bck", {{"../archief/Lus2.bck", "backups/Lus.bck"}, {"../backups/Lus.bck", "archief/Lus2.bck"}},
         "te veel koppelingen na elkaar"},
        {"a loop in the folders on the way", "Ring.bck", {{"ring/Ring.bck", "backups/Ring.bck"}, {"ring", "backups/ring"}},
         "te veel koppelingen na elkaar"},
        {"a link to a folder link", "Map.bck", {{"../maplink", "backups/Map.bck"}, {"archief/diep", "maplink"}},
         "is een map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [text, at] : c.links) Link(text, Nas(at));
        const std::string before = testsupport::Entries(Nas("archief")) + "|" + testsupport::Entries(Nas("backups"));
        const QString path = Doel(QString::fromLatin1(c.name));
        // The system refuses a loop; a folder it resolves.
        const QString real = RealPath(path);
        EXPECT_EQ(real.isEmpty(), QString::fromLatin1(c.cause) != "is een map");
        if (!real.isEmpty()) {
            EXPECT_EQ(fs::FinalTarget(path), real);
        }
        QString error;
        EXPECT_FALSE(fs::WriteReplacing(path, "new", fs::Durability::Durable, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.cause));
        EXPECT_EQ(testsupport::Entries(Nas("archief")) + "|" + testsupport::Entries(Nas("backups")), before);
    }
}

}  // namespace

namespace {

// A path typed with ".." after a folder link: "doel/../archief/X" is, to the
// system, "nas/archief/X"; the "archief" beside "doel" is the user's own.
TEST_F(LinkShapes, ADotDotTypedAfterAFolderLinkGoesWhereTheSystemGoes) {
    folder.Write("nas/archief/Pluvak9.bck", "old");
    folder.Write("archief/Pluvak9.bck", "van de gebruiker");
    QDir(folder.Path()).mkpath("weg");  // beside "doel" only: not under nas
    // Absolute, and relative to the current folder.
    const QString relative = "doel/../archief/Pluvak9.bck";
    const struct {
        const char* what;
        QString path;
        QString current;
    } cases[] = {
        {"absolute", folder.File(relative), QDir::currentPath()},
        {"from the current folder", relative, folder.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(c.current));
        // The system's own answer for the existing file.
        const QString expected = RealPath(c.path);
        ASSERT_EQ(expected, RealPath(Nas("archief/Pluvak9.bck")));
        QString error;
        EXPECT_EQ(fs::FinalTarget(c.path, &error).toStdString(), expected.toStdString());
        EXPECT_TRUE(fs::WriteReplacing(c.path, "new", fs::Durability::Durable, &error)) << error.toStdString();
        EXPECT_EQ(testsupport::ReadFile(Nas("archief/Pluvak9.bck")), "new");
        EXPECT_EQ(Reached(c.path), Reached(expected));
        // A folder the system does not reach that way is refused, though
        // the text cleaned would find one beside "doel".
        const QString nowhere = c.path.section('/', 0, -3) + "/weg/Nieuw.bck";
        EXPECT_TRUE(RealPath(nowhere.section('/', 0, -2)).isEmpty());
        EXPECT_EQ(fs::FinalTarget(nowhere, &error), QString());
        EXPECT_FALSE(fs::WriteReplacing(nowhere, "new", fs::Durability::Durable, &error));
        EXPECT_EQ(error, fs::Cause(ENOENT));
        ASSERT_TRUE(QDir::setCurrent(before));
        folder.Write("nas/archief/Pluvak9.bck", "old");
    }
    EXPECT_EQ(testsupport::ReadFile(folder.File("archief/Pluvak9.bck")), "van de gebruiker");
    EXPECT_EQ(testsupport::Entries(folder.File("archief")), "Pluvak9.bck");
    EXPECT_EQ(testsupport::Entries(folder.File("weg")), "");
}

}  // namespace

namespace {

// The absolute form of a typed path: where the system reaches the part up
// to its last "..", the rest as typed. Qt's cleaning of its text then
// changes nothing, and a write through it lands where the system goes.
TEST_F(LinkShapes, TheAbsoluteFormOfATypedPathIsWhereTheSystemGoesAndStaysSoWhenCleaned) {
    const QString real = RealPath(folder.Path());
    const struct {
        const char* what;
        QString path, from;
        QString expected;  // "" for the text itself, left uncleaned
    } cases[] = {
        {"'..' after a folder link", "doel/../archief/Pluvak9.bck", folder.Path(), real + "/nas/archief/Pluvak9.bck"},
        {"typed whole", folder.File("doel/../archief/Pluvak9.bck"), "/", real + "/nas/archief/Pluvak9.bck"},
        {"from a folder typed with '..' after the link", "Pluvak9.bck", folder.File("doel/../archief"),
         real + "/nas/archief/Pluvak9.bck"},
        {"ending in '..'", "doel/..", folder.Path(), real + "/nas"},
        {"no '..': the link stays, '.' and doubled slashes go", ".//doel/./Pluvak9.bck", folder.Path(),
         folder.Path() + "/doel/Pluvak9.bck"},
        {"a folder on the way that is not there", "weg/../archief/Pluvak9.bck", folder.Path(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString made = fs::AbsolutePath(c.path, c.from);
        const QString typed = c.path.startsWith('/') ? c.path : c.from + '/' + c.path;
        if (c.expected.isEmpty()) {
            // Kept as typed: the write says the folder is not there.
            EXPECT_EQ(made.toStdString(), typed.toStdString());
            QString error;
            EXPECT_EQ(fs::FinalTarget(made, &error), QString());
            EXPECT_EQ(error, fs::Cause(ENOENT));
            continue;
        }
        EXPECT_EQ(made.toStdString(), c.expected.toStdString());
        EXPECT_EQ(QDir::cleanPath(made), made);
        EXPECT_EQ(QFileInfo(made).absoluteFilePath(), made);
        // The system reaches the same place through the typed text (its
        // folder, for a file still to be made).
        if (const QString reached = RealPath(typed); !reached.isEmpty()) {
            EXPECT_EQ(RealPath(made).toStdString(), reached.toStdString());
        } else {
            EXPECT_EQ(RealPath(QFileInfo(made).absolutePath()).toStdString(), RealPath(typed.section('/', 0, -2)).toStdString());
        }
    }
    // Written through it: the file the system reaches, the user's beside
    // "doel" left.
    folder.Write("archief/Pluvak9.bck", "van de gebruiker");
    QString error;
    ASSERT_TRUE(fs::WriteReplacing(QDir::cleanPath(fs::AbsolutePath("doel/../archief/Pluvak9.bck", folder.Path())), "new",
                                   fs::Durability::Durable, &error))
        << error.toStdString();
    EXPECT_EQ(testsupport::ReadFile(Nas("archief/Pluvak9.bck")), "new");
    EXPECT_EQ(Reached(folder.File("doel/../archief/Pluvak9.bck")), Reached(Nas("archief/Pluvak9.bck")));
    EXPECT_EQ(testsupport::ReadFile(folder.File("archief/Pluvak9.bck")), "van de gebruiker");
}

}  // namespace
