#include "platform/fs/Reach.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

}  // namespace
