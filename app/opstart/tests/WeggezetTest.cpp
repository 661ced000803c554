// What a settled restore leaves (the old tables it kept) is only garbage,
// and removing a large table takes its disk a while: the start that settles
// a restore cut off sets it aside and removes it once its window is painted
// (RuimWeggezetOp). Each test sees the old tables through a second name of
// its own, made before the restore: while a table still has its other name
// (the kept file), its blocks have not been freed.

#include "app/opstart/StartOpruimen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/vuda/tests/AfgebrokenHok.h"
#include "platform/fs/SetAside.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

namespace {

using testsupport::Omgeving;

// What a start run as the program runs it, in a process of its own, did.
struct Gestart {
    bool gedood = false;  // killed by the counter preloaded into it
    QStringList regels;   // what it said
};

// The start's clean-up as the program runs it (START_OPRUIMEN, with `args`)
// in a process of its own over the start folder, with the counter of
// names of platform/fs preloaded and `omgeving` in its environment (what
// it counts, where it stops or is killed).
Gestart Start(const QString& startmap, const QStringList& args, const Omgeving& omgeving = {}) {
    const testsupport::Gedraaid d = testsupport::Draai(START_OPRUIMEN, args, startmap, NAAM_TELLER, omgeving);
    return {d.gedood, QString::fromUtf8(d.uitvoer).split(u'\n', Qt::SkipEmptyParts)};
}

// A second process that, at the start's word (the counter stopping it right
// after it removed its first file below `map`), moves every folder in
// `map` away (beside it, as "opzij-<name>") and puts a link to `naar` in
// its place; then the start goes on.
class KoppelingErin {
public:
    KoppelingErin(const QString& map, const QString& naar) : map_(map) {
        if (::pipe(gestopt_) != 0 || ::pipe(verder_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(gestopt_[1]);
            ::close(verder_[0]);
            char c;
            if (::read(gestopt_[0], &c, 1) != 1) _exit(1);
            bool gedaan = true;
            int geraakt = 0;
            const QDir d(map);
            for (const QFileInfo& f : d.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (f.isSymLink()) continue;
                const QByteArray at = QFile::encodeName(f.filePath());
                const QByteArray opzij = QFile::encodeName(QFileInfo(map).dir().filePath("opzij-" + f.fileName()));
                gedaan = gedaan && ::rename(at.constData(), opzij.constData()) == 0 &&
                         ::symlink(QFile::encodeName(naar).constData(), at.constData()) == 0;
                ++geraakt;
            }
            _exit(::write(verder_[1], "x", 1) == 1 && gedaan && geraakt > 0 ? 0 : 1);
        }
        ::close(gestopt_[0]);
        ::close(verder_[1]);
    }
    ~KoppelingErin() { Gedaan(); }
    // The start's environment: it stops right after its first removal of a
    // file below the folder, and waits for this process.
    Omgeving Instellingen() const {
        return {{"VUDA_TELLER_MAP", QFile::encodeName(QFileInfo(map_).canonicalFilePath())},
                {"VUDA_TELLER_WACHT_WEG", "*"},
                {"VUDA_TELLER_WACHT_FD", QByteArray::number(gestopt_[1]) + ',' + QByteArray::number(verder_[0])}};
    }
    // Whether the links were put in place (after the start has ended: a
    // start that removed nothing there never gave the word).
    bool Gedaan() {
        if (pid_ > 0) {
            for (int* fd : {&gestopt_[1], &verder_[0]}) ::close(std::exchange(*fd, -1));
            int status = 0;
            ::waitpid(pid_, &status, 0);
            gedaan_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            pid_ = -1;
        }
        return gedaan_;
    }

private:
    QString map_;
    int gestopt_[2] = {-1, -1}, verder_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool gedaan_ = false;
};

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
    // A start in a process of its own that runs until it is killed, after
    // its settling and before it removes what it set aside; -1 when it did
    // not get that far.
    pid_t EersteStart() const {
        int klaar[2];
        if (::pipe(klaar) != 0) return -1;
        const pid_t eerste = ::fork();
        if (eerste == 0) {
            ::close(klaar[0]);
            const core::Opruiming uit = opstart::OpruimenBijStart(start.Path(), opstart::Weg::NaTekenen);
            (void)!::write(klaar[1], uit.wachtend.empty() ? "j" : "n", 1);
            for (;;) ::pause();
        }
        ::close(klaar[1]);
        char gezegd = 0;
        const bool gelezen = ::read(klaar[0], &gezegd, 1) == 1;
        ::close(klaar[0]);
        if (gelezen && gezegd == 'j') return eerste;
        ::kill(eerste, SIGKILL);
        ::waitpid(eerste, nullptr, 0);
        return -1;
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
    const pid_t eerste = EersteStart();
    ASSERT_GT(eerste, 0);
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

// What a start cut off before its paint set aside, removed by the next
// start while another process moves its folders away and puts links to a
// folder of the user's outside the loft in their place, right after the
// start removed its first file there: the start removes below the
// descriptors it holds, a link as a link, and the user's folder keeps every
// file. Before, the folder was removed by its path, and the files of the
// user's folder named as those set aside, or all of them, went.
TEST_F(Weggezet, ALinkRacedIntoWhatAStartSetAsideLeadsItsRemovalNowhereOutsideTheLoft) {
    const pid_t eerste = EersteStart();
    ASSERT_GT(eerste, 0);
    ::kill(eerste, SIGKILL);
    ::waitpid(eerste, nullptr, 0);
    const QStringList weg = QDir(hok.locatie).entryList({".weg-*"}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(weg.size(), 1) << Verborgen();
    const QString opzij = QDir(hok.locatie).filePath(weg.front());

    // The user's folder: a file of every name set aside, and one more.
    testsupport::TempFolder gebruiker(false);
    QStringList namen = {"brief.txt"};
    for (QDirIterator it(opzij, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        namen << QFileInfo(it.next()).fileName();
    namen.removeDuplicates();
    ASSERT_GE(namen.size(), 3) << "set aside: " << namen.join(u' ').toStdString();
    for (const QString& n : namen) gebruiker.Write(n, "van de gebruiker");
    const std::string voor = testsupport::Entries(gebruiker.Path());

    KoppelingErin ander(opzij, gebruiker.Path());
    const Gestart s = Start(start.Path(), {}, ander.Instellingen());
    EXPECT_TRUE(ander.Gedaan()) << "the links were not raced in";
    EXPECT_TRUE(s.regels.contains("ok")) << s.regels.join(u'\n').toStdString();
    EXPECT_EQ(testsupport::Entries(gebruiker.Path()), voor);
    for (const QString& n : namen) EXPECT_EQ(testsupport::ReadFile(gebruiker.File(n)), "van de gebruiker") << n.toStdString();
    EXPECT_TRUE(hok.Nieuw());

    // What the links left of it goes at the next start, the links as links.
    EXPECT_TRUE(Start(start.Path(), {}).regels.contains("ok"));
    EXPECT_EQ(Verborgen(), "");
    EXPECT_EQ(testsupport::Entries(gebruiker.Path()), voor);
}

// A start killed right after it made the folder for its garbage, before
// it marked it: the next start removes that folder, empty, as one the
// program can tell it made. (Killed once the garbage is in, the folder is
// marked: the test above.)
TEST_F(Weggezet, AStartKilledRightAfterItMadeTheFolderForItsGarbageLeavesWhatTheNextStartRemoves) {
    const Gestart gedood = Start(start.Path(), {"na-tekenen"}, {{"VUDA_TELLER_DOOD_NA", ".weg-*"}});
    ASSERT_TRUE(gedood.gedood) << gedood.regels.join(u'\n').toStdString();
    const QStringList weg = QDir(hok.locatie).entryList({".weg-*"}, QDir::Dirs | QDir::Hidden) +
                            QDir(start.Path()).entryList({".weg-*"}, QDir::Dirs | QDir::Hidden);
    ASSERT_FALSE(weg.isEmpty()) << "nothing set aside: " << Verborgen();

    const Gestart volgende = Start(start.Path(), {});
    EXPECT_TRUE(volgende.regels.contains("ok")) << volgende.regels.join(u'\n').toStdString();
    EXPECT_EQ(Verborgen(), "");
    EXPECT_TRUE(hok.Nieuw());
    EXPECT_EQ(Bewaard(), 0);
}

}  // namespace
