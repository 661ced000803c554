#include "platform/fs/FindName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "testsupport/TempFolder.h"

namespace {

// A folder with "Duiven.db", "duiven.DB" (a second spelling, as a case-sensitive
// file system allows), a folder "Fotos" and a dangling link "Oud.lnk".
class FindNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("Duiven.db", "a");
        folder.Write("duiven.DB", "b");
        QDir(folder.Path()).mkdir("Fotos");
        QFile::link(folder.File("weg"), folder.File("Oud.lnk"));
    }
    testsupport::TempFolder folder{false};
};

TEST_F(FindNameTest, ExactSpellingWinsOverOtherCases) {
    EXPECT_EQ(fs::FindName(folder.Path(), "duiven.DB"), "duiven.DB");
    EXPECT_EQ(fs::FindName(folder.Path(), "Duiven.db"), "Duiven.db");
}

TEST_F(FindNameTest, OtherCaseFindsTheFolderSpelling) {
    const QString found = fs::FindName(folder.Path(), "DUIVEN.DB");
    EXPECT_TRUE(found == "Duiven.db" || found == "duiven.DB") << found.toStdString();
    EXPECT_EQ(fs::NamesLike(folder.Path(), "DUIVEN.DB").size(), 2);
}

TEST_F(FindNameTest, FilesOnlyPassesFoldersAndLinksBy) {
    struct Case {
        const char* name;
        fs::Entries entries;
        const char* expected;
    };
    const Case cases[] = {
        {"fotos", fs::Entries::Files, ""},
        {"fotos", fs::Entries::All, "Fotos"},
        {"oud.LNK", fs::Entries::All, "Oud.lnk"},
        {"Oud.lnk", fs::Entries::All, "Oud.lnk"},
        {"Kleuren.db", fs::Entries::All, ""},
        {"", fs::Entries::All, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::FindName(folder.Path(), c.name, c.entries), QString::fromLatin1(c.expected)) << c.name;
}

TEST(FindNameCurrentFolder, EmptyFolderIsTheCurrentFolder) {
    testsupport::TempFolder current;
    current.Write("NLD.9", "");
    EXPECT_EQ(fs::FindName("", "nld.9"), "NLD.9");
}

}  // namespace
