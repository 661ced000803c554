// What a settled restore leaves (the old tables it kept) is only garbage,
// and removing a large table takes its disk a while: the start that settles
// a restore cut off sets it aside and removes it once its window is painted
// (RuimWeggezetOp). Each test sees the old tables through a second name of
// its own, made before the restore: while a table still has its other name
// (the kept file), its blocks have not been freed.

#include "app/opstart/StartOpruimen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/vuda/tests/AfgebrokenHok.h"
#include "platform/fs/SetAside.h"
#include "testsupport/TempFolder.h"

namespace {

class Weggezet : public ::testing::Test {
protected:
    void SetUp() override {
        // A second name of every old table of the data location, outside the loft.
        for (const QString& t : vudatest::kTabellen)
            ASSERT_EQ(::link(QFile::encodeName(QDir(hok.locatie).filePath(t)).constData(),
                             QFile::encodeName(getuigen.File(t)).constData()),
                      0);
        ASSERT_TRUE(hok.Afgebroken(start.Path()));
    }
    // How many of the old tables have a name in the loft still (kept by
    // the restore, or set aside).
    int Bewaard() const {
        int n = 0;
        for (const QString& t : vudatest::kTabellen) {
            struct stat st {};
            if (::stat(QFile::encodeName(getuigen.File(t)).constData(), &st) == 0 && st.st_nlink > 1) ++n;
        }
        return n;
    }
    // The hidden folders left in the loft's two folders.
    std::string Verborgen() const {
        QStringList namen;
        for (const QString& map : {start.Path(), hok.locatie})
            namen << QDir(map).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return namen.join(u' ').toStdString();
    }
    testsupport::TempFolder start, getuigen{false};
    vudatest::Hok hok{start.Path()};
};

// The start's clean-up that finishes a cut-off restore removes none of its
// old tables: it leaves them set aside, and the removal the program runs
// once its window is painted (RuimWeggezetOp) removes every one. The tie to
// the paint itself is the program's (WeggezetNaTekenen in vuda_start_tests).
TEST_F(Weggezet, TheCleanUpThatFinishesARestoreLeavesItsOldTablesToTheRemovalAfterThePaint) {
    const int kTabellen = int(vudatest::kTabellen.size());
    ASSERT_EQ(Bewaard(), kTabellen) << "the cut-off restore keeps every old table, swapped or not";

    const core::Opruiming uit = opstart::OpruimenBijStart(start.Path(), opstart::Weg::NaTekenen);
    ASSERT_TRUE(uit.wachtend.empty());
    EXPECT_TRUE(hok.Nieuw()) << "the restore is finished by the clean-up";
    EXPECT_EQ(Bewaard(), kTabellen) << "an old table was removed by the clean-up itself";

    opstart::RuimWeggezetOp();
    EXPECT_EQ(Bewaard(), 0);
    EXPECT_EQ(Verborgen(), "") << "neither a work folder nor what was set aside is left";
}

// A start cut off after its settling and before its window was painted
// leaves what it set aside held while it runs: another start beside it
// leaves that; the start after it removes it.
TEST_F(Weggezet, WhatAStartCutOffBeforeItsPaintSetAsideGoesAtTheNextStartAndNotWhileThatStartRuns) {
    int klaar[2];
    ASSERT_EQ(::pipe(klaar), 0);
    const pid_t eerste = ::fork();
    if (eerste == 0) {
        ::close(klaar[0]);
        const core::Opruiming uit = opstart::OpruimenBijStart(start.Path(), opstart::Weg::NaTekenen);
        (void)!::write(klaar[1], uit.wachtend.empty() ? "j" : "n", 1);
        for (;;) ::pause();
    }
    ::close(klaar[1]);
    char gezegd = 0;
    ASSERT_EQ(::read(klaar[0], &gezegd, 1), 1);
    ::close(klaar[0]);
    EXPECT_EQ(gezegd, 'j');
    EXPECT_TRUE(hok.Nieuw());

    // A second start while the first still runs.
    EXPECT_TRUE(opstart::OpruimenBijStart(start.Path()).wachtend.empty());
    EXPECT_EQ(Bewaard(), int(vudatest::kTabellen.size())) << "what a running start holds stays";

    ::kill(eerste, SIGKILL);
    ::waitpid(eerste, nullptr, 0);
    EXPECT_TRUE(opstart::OpruimenBijStart(start.Path()).wachtend.empty());
    EXPECT_EQ(Bewaard(), 0);
    EXPECT_EQ(Verborgen(), "");
    EXPECT_TRUE(hok.Nieuw());
}

}  // namespace
