#include "platform/fs/FindName.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <utility>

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

// The names of a folder listed once find each name as FindName finds it,
// a name made after the listing too when it is spelled as it is made.
TEST_F(FindNameTest, AFolderListedOnceFindsEachNameAsFindNameDoes) {
    struct Case {
        const char* name;
        fs::Entries entries;
    };
    const Case cases[] = {{"duiven.DB", fs::Entries::Files}, {"DUIVEN.DB", fs::Entries::Files}, {"fotos", fs::Entries::Files},
                          {"fotos", fs::Entries::All},       {"oud.LNK", fs::Entries::All},    {"Kleuren.db", fs::Entries::All},
                          {"", fs::Entries::All}};
    fs::FolderNames files(folder.Path(), fs::Entries::Files), all(folder.Path(), fs::Entries::All);
    for (const Case& c : cases)
        EXPECT_EQ((c.entries == fs::Entries::Files ? files : all).Find(c.name), fs::FindName(folder.Path(), c.name, c.entries))
            << c.name;
    folder.Write("Later.db", "c");
    EXPECT_EQ(files.Find("Later.db"), "Later.db");
}

// Two names are the same name exactly where QString's comparison without
// regard to case says so, letters outside ASCII included: the Kelvin sign
// is a K, a sharp s is no "ss", a dotted capital I no plain i.
TEST(CaseKey, TwoNamesAreOneWhereTheComparisonWithoutCaseSaysSo) {
    const std::pair<QString, QString> pairs[] = {
        {"Duiven.db", "DUIVEN.DB"},          {QString::fromUtf8("\u212Aooi.jpg"), "kooi.jpg"},
        {QString::fromUtf8("Straße.jpg"), "STRASSE.jpg"}, {QString::fromUtf8("\u0130zmir.jpg"), "izmir.jpg"},
        {QString::fromUtf8("Ærø.jpg"), QString::fromUtf8("ÆRØ.JPG")}, {QString::fromUtf8("Σίσυφος.jpg"), QString::fromUtf8("ΣΊΣΥΦΟΣ.JPG")},
        {QString::fromUtf8("\U00010400.jpg"), QString::fromUtf8("\U00010428.jpg")},
    };
    for (const auto& [a, b] : pairs)
        EXPECT_EQ(fs::CaseKey(a) == fs::CaseKey(b), a.compare(b, Qt::CaseInsensitive) == 0) << a.toStdString() << " " << b.toStdString();
}

TEST(FindNameCurrentFolder, EmptyFolderIsTheCurrentFolder) {
    testsupport::TempFolder current;
    current.Write("NLD.9", "");
    EXPECT_EQ(fs::FindName("", "nld.9"), "NLD.9");
}

}  // namespace

// A folder typed with ".." after a link is the folder the system reaches
// ("doel" leads to "nas/backups", so "doel/../archief" is "nas/archief"),
// not the "archief" beside "doel", for the exact name and for the others.
TEST(FindNameThroughALink, AFolderTypedWithDotDotAfterALinkIsTheOneTheSystemReaches) {
    testsupport::TempFolder folder(false);
    QDir(folder.Path()).mkpath("nas/backups");
    QDir(folder.Path()).mkpath("nas/archief");
    QDir(folder.Path()).mkpath("archief");
    ASSERT_TRUE(QFile::link(folder.File("nas/backups"), folder.File("doel")));
    folder.Write("nas/archief/WHZB2010.CFG", "van het programma");
    folder.Write("archief/whzb2010.cfg", "van de gebruiker");
    folder.Write("archief/Alleen.cfg", "van de gebruiker");
    const QString typed = folder.File("doel/../archief");
    for (const QString& from : {typed, QStringLiteral("doel/../archief")}) {
        SCOPED_TRACE(from.toStdString());
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.Path()));
        EXPECT_EQ(fs::FindName(from, "whzb2010.CFG"), "WHZB2010.CFG");
        EXPECT_EQ(fs::NamesLike(from, "WHZB2010.cfg"), QStringList{"WHZB2010.CFG"});
        EXPECT_EQ(fs::FindName(from, "Alleen.cfg"), QString());
        ASSERT_TRUE(QDir::setCurrent(before));
    }
}
