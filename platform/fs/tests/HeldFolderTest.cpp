// The held folder's own races (HeldFolder.h): another process takes the
// folder between its mkdir and its open, swaps a link in, keeps its mark
// from being written, puts another folder under its name, or the disk does
// not confirm its removal. Each time the folder held is the one made or
// taken, nothing that stands there in its place is touched, and a removal
// says whether its disk confirmed it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/HeldFolder.h"
#include "testsupport/TempFolder.h"

namespace {

using fs::HeldFolder;
using fs::detail::Fd;
using fs::testing::HeldStep;

// What another process does at one moment of the folder's life, once.
struct Race {
    HeldStep at;
    std::function<void(int parent, const QByteArray& name)> act;
};
Race* race = nullptr;

void Observe(HeldStep step, int parent, const QByteArray& name) {
    if (!race || race->at != step) return;
    Race* r = race;
    race = nullptr;
    r->act(parent, name);
}

bool IsLink(const QString& path) { return QFileInfo(path).isSymLink(); }

const QString kKind = QStringLiteral(".proef-XXXXXXXX");

class HeldFolderRaces : public ::testing::Test {
public:
    testsupport::TempFolder root{false}, outside{false};
    Fd parent;

    void SetUp() override {
        parent = Fd(::open(QFile::encodeName(root.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(parent.ok());
        outside.Write("brief.txt", "van iemand");
        fs::testing::SetHeldFolderObserver(Observe);
    }
    void TearDown() override {
        fs::testing::SetHeldFolderObserver(nullptr);
        race = nullptr;
    }
    // A folder of the kind made before, as another job left it: marked.
    void Left(const char* name) {
        HeldFolder made;
        ASSERT_EQ(made.Make(parent.get(), [&] { return QByteArray(name); }, kKind, HeldFolder::Naming::Fixed), 0);
    }
    // Names asked in turn: "a", then "b", ...
    std::function<QByteArray()> Names() {
        return [n = 0]() mutable { return QByteArray(1, char('a' + n++)); };
    }
    void SwapLinkIn(int p, const QByteArray& name) {
        ASSERT_EQ(::renameat(p, name.constData(), p, (name + "-weg").constData()), 0);
        ASSERT_EQ(::symlinkat(QFile::encodeName(outside.Path()).constData(), p, name.constData()), 0);
    }
    // Another folder, with a file of someone else's, under the name now.
    void SwapFolderIn(int p, const QByteArray& name) {
        ASSERT_EQ(::renameat(p, name.constData(), p, (name + "-weg").constData()), 0);
        ASSERT_EQ(::mkdirat(p, name.constData(), 0700), 0);
        QFile f(root.File(QFile::decodeName(name) + "/van-een-ander"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("van een ander");
    }
    void ExpectOutsideWhole() {
        EXPECT_EQ(QDir(outside.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"brief.txt"});
    }
};

}  // namespace

TEST_F(HeldFolderRaces, WhatStandsInTheFoldersPlaceIsNeverTakenForIt) {
    const struct {
        const char* what;
        bool left;  // a folder "w" of the kind there before, as another job left it
        HeldStep at;
        std::function<void(HeldFolderRaces&, int, const QByteArray&)> act;
        // The folder's life: 0 where it reached what the case expects.
        std::function<void(HeldFolderRaces&, HeldFolder&)> run;
    } cases[] = {
        {"taken by a clean-up between mkdir and open: another name", false, HeldStep::Made,
         [](HeldFolderRaces&, int p, const QByteArray& n) { ASSERT_EQ(::unlinkat(p, n.constData(), AT_REMOVEDIR), 0); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             ASSERT_EQ(h.Make(t.parent.get(), t.Names(), kKind), 0);
             EXPECT_EQ(h.Name(), "b");
             EXPECT_TRUE(fs::IsMarked(h.Descriptor(), kKind));
             EXPECT_FALSE(QFileInfo::exists(t.root.File("a")));
         }},
        {"taken by a clean-up between mkdir and open, a name chosen before: that name is taken", false, HeldStep::Made,
         [](HeldFolderRaces&, int p, const QByteArray& n) { ASSERT_EQ(::unlinkat(p, n.constData(), AT_REMOVEDIR), 0); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             EXPECT_EQ(h.Make(t.parent.get(), t.Names(), kKind, HeldFolder::Naming::Once), EEXIST);
             EXPECT_FALSE(h.IsOpen());
         }},
        {"a link swapped in between mkdir and open: left, and another name", false, HeldStep::Made,
         [](HeldFolderRaces& t, int p, const QByteArray& n) { t.SwapLinkIn(p, n); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             ASSERT_EQ(h.Make(t.parent.get(), t.Names(), kKind), 0);
             EXPECT_EQ(h.Name(), "b");
             EXPECT_TRUE(IsLink(t.root.File("a")));
         }},
        {"another folder under the name between open and hold while made: left, and another name", false, HeldStep::Opened,
         [](HeldFolderRaces& t, int p, const QByteArray& n) { t.SwapFolderIn(p, n); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             ASSERT_EQ(h.Make(t.parent.get(), t.Names(), kKind), 0);
             EXPECT_EQ(h.Name(), "b");
             EXPECT_EQ(testsupport::ReadFile(t.root.File("a/van-een-ander")), "van een ander");
             EXPECT_FALSE(QFileInfo::exists(t.root.File("a/.vuda-werkmap")));
         }},
        {"a mark that cannot be written: the folder goes at once", false, HeldStep::Marking,
         [](HeldFolderRaces&, int p, const QByteArray& n) {
             const Fd made(::openat(p, n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             ASSERT_EQ(::mkdirat(made.get(), fs::kWorkMark, 0700), 0);
         },
         [](HeldFolderRaces& t, HeldFolder& h) {
             EXPECT_NE(h.Make(t.parent.get(), [] { return QByteArray("w"); }, kKind, HeldFolder::Naming::Fixed), 0);
             EXPECT_FALSE(h.IsOpen());
             EXPECT_FALSE(QFileInfo::exists(t.root.File("w")));
         }},
        {"a link swapped in before a taking opens it: not taken", true, HeldStep::Opened,
         [](HeldFolderRaces& t, int p, const QByteArray& n) { t.SwapLinkIn(p, n); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             // Opened below its parent never through a link: the system
             // says so as ELOOP, or ENOTDIR where it asked for a folder.
             const int taken = h.Take(t.parent.get(), "w", HeldFolder::Rule::Own);
             EXPECT_TRUE(taken == ELOOP || taken == ENOTDIR) << taken;
             EXPECT_FALSE(h.IsOpen());
             EXPECT_TRUE(IsLink(t.root.File("w")));
         }},
        {"another folder under the name once the taking holds: not taken, and it stays", true, HeldStep::Opened,
         [](HeldFolderRaces& t, int p, const QByteArray& n) { t.SwapFolderIn(p, n); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             EXPECT_EQ(h.Take(t.parent.get(), "w", HeldFolder::Rule::Own), EWOULDBLOCK);
             EXPECT_FALSE(h.IsOpen());
             EXPECT_FALSE(h.Remove());
             EXPECT_EQ(testsupport::ReadFile(t.root.File("w/van-een-ander")), "van een ander");
         }},
        {"another folder under the name as it is removed: it stays", false, HeldStep::Removing,
         [](HeldFolderRaces& t, int p, const QByteArray& n) { t.SwapFolderIn(p, n); },
         [](HeldFolderRaces& t, HeldFolder& h) {
             ASSERT_EQ(h.Make(t.parent.get(), [] { return QByteArray("w"); }, kKind, HeldFolder::Naming::Fixed), 0);
             EXPECT_FALSE(h.Remove());
             EXPECT_EQ(testsupport::ReadFile(t.root.File("w/van-een-ander")), "van een ander");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root.Path()).removeRecursively();
        QDir().mkpath(root.Path());
        parent = Fd(::open(QFile::encodeName(root.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (c.left) Left("w");
        Race r{c.at, [&](int p, const QByteArray& n) { c.act(*this, p, n); }};
        race = &r;
        HeldFolder h;
        c.run(*this, h);
        EXPECT_EQ(race, nullptr) << "the race did not run";
        race = nullptr;
        ExpectOutsideWhole();
    }
}

// A folder taken that holds nothing yet becomes the kind's, its mark made
// whole; one holding anything else (a text of the user's under the mark's
// name) is not taken for it, and stays as it is.
TEST_F(HeldFolderRaces, OnlyAFolderThatHoldsNothingYetIsAdopted) {
    const struct {
        const char* what;
        const char* mark;  // null: none
        int adopted;
    } cases[] = {
        {"empty", nullptr, 0},
        {"its mark cut off", ".proef-XX", 0},
        {"its mark whole", ".proef-XXXXXXXX\n", 0},
        {"the user's text under the mark's name", "mijn werkmap\n", ENOTEMPTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root.File("w")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root.File("w")));
        if (c.mark) root.Write("w/.vuda-werkmap", c.mark);
        HeldFolder h;
        ASSERT_EQ(h.Take(parent.get(), "w", HeldFolder::Rule::Own), 0);
        EXPECT_EQ(h.Adopt(kKind), c.adopted);
        EXPECT_EQ(testsupport::ReadFile(root.File("w/.vuda-werkmap")), c.adopted == 0 ? QByteArray(".proef-XXXXXXXX\n") : QByteArray(c.mark));
    }
}

// A removal on a disk that does not confirm it (its folder's sync fails, as
// a failing stick's does) says so; where it confirms, it says that.
TEST_F(HeldFolderRaces, ARemovalSaysWhetherItsDiskConfirmedIt) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the sync fails" : "the sync holds");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (fails) {
            env.insert("LD_PRELOAD", SCHRIJFT_NIET);
            env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
            env.insert("VUDA_SCHRIJFT_NIET_MAP", root.Path());
        }
        p.setProcessEnvironment(env);
        p.start(WISSEL_HULP, {"held-weg", root.Path()});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.readAllStandardOutput(), fails ? "onbevestigd\n" : "bevestigd\n");
        EXPECT_FALSE(QFileInfo::exists(root.File(".held-proef")));
    }
}
