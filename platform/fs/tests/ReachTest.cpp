#include "platform/fs/Reach.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

#include "testsupport/TempFolder.h"

namespace {

// A folder answers as there; a path with nothing, or a file, as away; and
// many are asked together, each answered as it is. (A disk that does not
// answer: app/vuda/tests/StilleSchijfTest.cpp, with a FUSE disk stopped.)
TEST(Reach, AFolderIsThereAndAnythingElseIsAway) {
    testsupport::TempFolder map(false);
    map.Write("bestand", "x");
    QDir().mkdir(map.File("sub"));
    const struct {
        const char* wat;
        QString pad;
        fs::Reach bereik;
    } gevallen[] = {
        {"a folder", map.Path(), fs::Reach::There},
        {"a folder below it, by a relative path", QDir::current().relativeFilePath(map.File("sub")), fs::Reach::There},
        {"nothing", map.File("bestaat-niet"), fs::Reach::Away},
        {"a file", map.File("bestand"), fs::Reach::Away},
        {"below a file", map.File("bestand/sub"), fs::Reach::Away},
    };
    QStringList paden;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        EXPECT_EQ(fs::ReachOf(g.pad), g.bereik);
        paden << g.pad;
    }
    const std::vector<fs::Reach> samen = fs::ReachOf(paden, fs::AnswerTime());
    ASSERT_EQ(samen.size(), std::size(gevallen));
    for (size_t i = 0; i < samen.size(); ++i) EXPECT_EQ(samen[i], gevallen[i].bereik) << gevallen[i].wat;
}

// The mounted file systems, read from the system's table: the root first,
// once, and the system's own (the /proc of this process) among them.
TEST(Reach, TheMountsStartWithTheRootAndHoldProc) {
    const std::vector<fs::Mount> mounts = fs::Mounts();
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ(mounts.front().root, "/");
    int wortels = 0;
    bool proc = false;
    for (const fs::Mount& m : mounts) {
        wortels += m.root == "/";
        proc = proc || (m.root == "/proc" && m.type == "proc");
    }
    EXPECT_EQ(wortels, 1);
    EXPECT_TRUE(proc);
}

// The place a folder's file system is mounted at, from the table: a folder
// mounted on, and one below it, answer that folder; a folder beside it whose
// name begins with its name, and a link leading past it, answer where they
// really lie; nothing there answers nothing. Mounted again from elsewhere
// (other numbers), the place is the same.
TEST(Reach, AFoldersMountRootIsTheLongestMountAboveItsRealPath) {
    testsupport::TempFolder wortel(false);
    const QString echt = QFileInfo(wortel.Path()).canonicalFilePath();
    for (const char* map : {"stick", "stick2", "inhoud/sub", "kopie"}) QDir().mkpath(wortel.File(map));
    const QString stick = echt + "/stick";
    if (::mount(QFile::encodeName(wortel.File("inhoud")).constData(), QFile::encodeName(stick).constData(), nullptr, MS_BIND,
                nullptr) != 0)
        GTEST_SKIP() << "no folder can be mounted here";
    ASSERT_TRUE(QFile::link(stick + "/sub", wortel.File("naar-sub")));
    const QString buiten = fs::MountRootOf(echt);
    ASSERT_TRUE(buiten.startsWith(u'/'));
    EXPECT_NE(buiten, stick);
    const struct {
        const char* wat;
        QString pad, wortel;
    } gevallen[] = {
        {"the folder mounted on", stick, stick},
        {"a folder below it", stick + "/sub", stick},
        {"a folder beside it, its name beginning with the other's", echt + "/stick2", buiten},
        {"a link leading into it", wortel.File("naar-sub"), stick},
        {"nothing", echt + "/bestaat-niet", QString()},
    };
    for (const auto& g : gevallen) EXPECT_EQ(fs::MountRootOf(g.pad), g.wortel) << g.wat;
    ASSERT_EQ(::umount(QFile::encodeName(stick).constData()), 0);
    EXPECT_EQ(fs::MountRootOf(stick), buiten) << "the empty mount point";
    ASSERT_EQ(::mount(QFile::encodeName(wortel.File("kopie")).constData(), QFile::encodeName(stick).constData(), nullptr,
                      MS_BIND, nullptr),
              0);
    EXPECT_EQ(fs::MountRootOf(stick), stick) << "mounted again from elsewhere";
    ::umount2(QFile::encodeName(stick).constData(), MNT_DETACH);
}

}  // namespace
