// The settling of a swap of many files cut off, in the states a start can
// find it in: its files put back by another program, a folder that never
// comes back, what is left of a job that was done or still preparing, an
// orphan naming a start folder that is not there, a plan it refuses, a
// start folder moved, and plans of the builds before. Each either settles
// by itself or waits with a way forward: giving the job up.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Swap.h"
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"
#include "testsupport/TempFolder.h"

namespace {

using proefwissel::Kind;
using proefwissel::Stand;
using proefwissel::StandOf;

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool HasWorkFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder + "/.wissel-proef").constData(), &st) == 0;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A file of that content under the name, as a new file (another inode).
void WriteAnew(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    Write(path, bytes);
}

int killPoint = -1;
void KillAtPoint(int point) {
    if (point == killPoint) ::raise(SIGKILL);
}

// What a packer was given: each member's name and the bytes of its file
// when it was packed.
struct Packed {
    int calls = 0;
    QMap<QString, QByteArray> members;
};

class CutOffJob : public ::testing::Test {
protected:
    testsupport::TempFolder root{false};
    const QString home = root.File("hok"), data = root.File("data");

    void SetUp() override {
        proefwissel::Lay(home, proefwissel::OldHome());
        proefwissel::Lay(data, proefwissel::OldData());
    }

    // The tests' job killed at that point of its swap (0: the plan written,
    // 1..4: a.db, sub/c.db, e.db, Duiven.db moved, 5: klaar written).
    void KilledAt(int point) { KilledAt(point, home, data); }
    void KilledAt(int point, const QString& jobHome, const QString& jobData) {
        const pid_t child = ::fork();
        if (child == 0) {
            killPoint = point;
            fs::testing::SetSwapObserver(KillAtPoint);
            proefwissel::Run(jobHome, jobData);
            _exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the job was not killed at point " << point;
    }

    // The job killed while it prepares: its work folders made, the plan
    // written before anything is staged or moved.
    void KilledPreparing() {
        const pid_t child = ::fork();
        if (child == 0) {
            fs::SwapJob job(Kind(), home);
            const bool taken = job.Error().isEmpty() && job.Take(data).isEmpty();
            ::raise(SIGKILL);
            _exit(taken ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    fs::SwapSettling Settle(const QString& folder, const QString& start) { return fs::SettleSwaps(folder, {&Kind()}, start); }

    // A packer that writes each kept file as a file of its own, named by
    // its place ("?" where that is not known), in one archive "Bewaard.zip"
    // of lines "<place> <bytes>", read through the descriptor given.
    fs::KeptPacker PackInto(Packed* packed) {
        fs::KeptPacker p;
        p.folder = [](int n) { return n == 1 ? QStringLiteral("Bewaard") : QStringLiteral("Bewaard (%1)").arg(n); };
        p.pack = [packed](const std::vector<fs::KeptFile>& files, const fs::KeptFolder& into, QString* archive, QStringList* said) {
            ++packed->calls;
            QByteArray all;
            for (const fs::KeptFile& f : files) {
                QByteArray bytes(4096, '\0');
                const ssize_t n = ::pread(f.fd, bytes.data(), size_t(bytes.size()), 0);
                bytes.resize(std::max<ssize_t>(n, 0));
                packed->members.insert(f.place.isEmpty() ? QStringLiteral("?") : f.place, bytes);
                all += f.place.toUtf8() + ' ' + bytes + '\n';
            }
            const QString why = into.Write(
                "Bewaard.zip",
                [&](int fd) { return ::write(fd, all.constData(), size_t(all.size())) == all.size() ? QString() : QStringLiteral("vol"); },
                archive);
            if (why.isEmpty()) *said << "bewaard in " + Shown(*archive);
            return why;
        };
        return p;
    }

    // The job killed once every file is moved, then the data folder moved
    // away (a disk gone for good).
    void KilledWithDataAway(const QString& away) {
        KilledAt(4);
        ASSERT_TRUE(QDir().rename(data, away));
    }

    // The job killed with the data folder then away, given up: the home's
    // files put back, the data folder's waiting for it.
    void GivenUpWithDataAway(const QString& away, Packed* packed) {
        KilledWithDataAway(away);
        const fs::SwapSettling s = Settle(home, home);
        ASSERT_EQ(s.waiting.size(), 1u);
        ASSERT_TRUE(fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(packed)).ok);
        ASSERT_EQ(StandOf(home), proefwissel::OldHome());
    }

    // Two later starts: the job given up waits only for the data folder,
    // and the home stays as it is.
    void ExpectGivenUpWaitingForData(const Stand& homeStand) {
        for (int start = 0; start < 2; ++start) {
            const fs::SwapSettling later = Settle(home, home);
            ASSERT_EQ(later.waiting.size(), 1u);
            EXPECT_TRUE(later.waiting[0].givenUp);
            EXPECT_EQ(later.waiting[0].folders, QStringList{Shown(data)});
            EXPECT_EQ(StandOf(home), homeStand);
        }
    }

    void ExpectNothingLeft() {
        EXPECT_FALSE(HasWorkFolder(home));
        EXPECT_FALSE(HasWorkFolder(data));
        for (const QString& folder : {home, data}) {
            const fs::SwapSettling again = Settle(folder, home);
            EXPECT_TRUE(again.waiting.empty()) << folder.toStdString();
            EXPECT_EQ(again.notices, QStringList());
        }
    }
};

// What a waiting plan says is short; the files are listed apart.
void ExpectShort(const fs::SwapSettling::Waiting& w) {
    EXPECT_FALSE(w.why.contains(u'\r')) << w.why.toStdString();
    EXPECT_FALSE(w.why.contains(u'\n')) << w.why.toStdString();
    EXPECT_FALSE(w.why.contains(QStringLiteral("verwijder"))) << w.why.toStdString();
}

}  // namespace

// The job cut off after a.db and sub/c.db, then each target given the
// content of the step's new file or of its old file by another program (the
// backup unpacked over the loft by hand, an earlier version's restore): the
// content proves the step done or not done as a second name would, and the
// settling ends all new or all old without a question.
TEST_F(CutOffJob, ATargetHoldingTheNewOrTheOldFilesContentIsProvenByIt) {
    const struct {
        const char* what;
        std::function<void(const QString& file, const QByteArray& bytes)> write;
        bool asNew;  // every target given its new content, else its old
        int finished, undone;
    } cases[] = {
        {"the backup unpacked over the loft, each file written anew", WriteAnew, true, 1, 0},
        {"the backup unpacked over the loft, each file written over", Write, true, 1, 0},
        {"an earlier version's restore put the old files back, each anew", WriteAnew, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KilledAt(2);
        const Stand& homeTo = c.asNew ? proefwissel::NewHome() : proefwissel::OldHome();
        const Stand& dataTo = c.asNew ? proefwissel::NewData() : proefwissel::OldData();
        for (const char* f : {"a.db", "sub/c.db", "e.db"})
            if (homeTo.contains(f)) c.write(home + u'/' + f, homeTo.value(f));
        c.write(data + "/Duiven.db", dataTo.value("Duiven.db"));

        const fs::SwapSettling s = Settle(home, home);
        EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
        EXPECT_EQ(s.finished, c.finished);
        EXPECT_EQ(s.undone, c.undone);
        EXPECT_EQ(StandOf(home), homeTo);
        EXPECT_EQ(StandOf(data), dataTo);
        ExpectNothingLeft();
    }
}

// Another workstation's program saving into a file in place: a process of
// its own that opens the file (the same file: appended to through a
// descriptor of its own) when made, and saves when told.
class Saver {
public:
    static constexpr char kSave[] = " en duif 7";

    explicit Saver(const QString& path) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
            char c = 'r';
            if (fd < 0 || ::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) _exit(1);
            _exit(::write(fd, kSave, sizeof kSave - 1) == ssize_t(sizeof kSave - 1) ? 0 : 2);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        opened_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~Saver() {
        if (go_ >= 0) ::close(go_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // Whether it saved.
    bool Save() {
        if (!opened_) return false;
        ::write(go_, "s", 1);
        ::close(go_);
        go_ = -1;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool opened_ = false;
};

// A save another program made after the job was cut off, in place (into the
// file under the name, or into the file it replaced, through a descriptor
// opened before), is never thrown away without a word: a name proves which
// file a target is, not that its bytes are still the plan's. Neither going
// forward nor back would keep the save: the settling asks, with that file
// named, at every start, and giving the job up keeps it (where it is, or in
// the archive of what could not go back), whichever way it was.
TEST_F(CutOffJob, ASaveMadeAfterTheCutOffIsNeverThrownAwayWithoutAWord) {
    const QByteArray save = Saver::kSave;
    const struct {
        const char* what;
        const char* file;        // below the root
        bool openedBefore;       // the saver opened it before the job began
        const char* otherFile;   // a file another program put where a new one was to go, or null
        const char* why;         // what the question says of it
        Stand homeAfter, dataAfter;  // once the job is given up
        QMap<QString, QByteArray> packed;
    } cases[] = {
        {"saved into a table swapped before the cut-off", "hok/a.db", false, nullptr,
         "het is veranderd nadat het werk werd afgebroken",
         [] {
             Stand s = proefwissel::OldHome();
             s["a.db"] = QByteArray("nieuw a") + Saver::kSave;
             return s;
         }(),
         proefwissel::OldData(), {{"a.db", "oud a"}}},
        {"saved into a table swapped before the cut-off, the job to go back for another program's file", "hok/a.db",
         false, "hok/e.db", "het is veranderd nadat het werk werd afgebroken",
         [] {
             Stand s = proefwissel::OldHome();
             s["a.db"] = QByteArray("nieuw a") + Saver::kSave;
             s["e.db"] = "van een ander programma";
             return s;
         }(),
         proefwissel::OldData(), {{"a.db", "oud a"}}},
        {"saved through a descriptor opened before the job, into the table it replaced", "hok/a.db", true, nullptr,
         "het bewaarde oude bestand is veranderd nadat het werk werd afgebroken",
         [] {
             Stand s = proefwissel::OldHome();
             s["a.db"] = "nieuw a";
             return s;
         }(),
         proefwissel::OldData(), {{"a.db", "oud a" + save}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString file = root.File(c.file);
        std::unique_ptr<Saver> saver;
        if (c.openedBefore) saver = std::make_unique<Saver>(file);
        KilledAt(2);
        if (!saver) saver = std::make_unique<Saver>(file);
        ASSERT_TRUE(saver->Save());
        if (c.otherFile) WriteAnew(root.File(c.otherFile), "van een ander programma");
        const QByteArray saved = testsupport::ReadFile(file);

        for (int start = 0; start < 2; ++start) {
            const fs::SwapSettling s = Settle(home, home);
            ASSERT_EQ(s.waiting.size(), 1u);
            const fs::SwapSettling::Waiting& w = s.waiting[0];
            ExpectShort(w);
            EXPECT_TRUE(w.canGiveUp);
            EXPECT_EQ(w.files, QStringList{Shown(file) + ": " + c.why});
            EXPECT_EQ(testsupport::ReadFile(file), saved);
        }

        const fs::SwapSettling s = Settle(home, home);
        ASSERT_EQ(s.waiting.size(), 1u);
        Packed packed;
        const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
        ASSERT_TRUE(g.ok) << g.why.toStdString();
        EXPECT_EQ(packed.members, c.packed);
        EXPECT_EQ(StandOf(home), c.homeAfter);
        EXPECT_EQ(StandOf(data), c.dataAfter);
        ExpectNothingLeft();
    }
}

// A save another program made after the cut-off into a table the job had
// not reached yet: the table is the very file the job keeps of it (its
// second name), so going back leaves it as it is and loses nothing. The
// settling goes back without a question, the save in place. Where the job
// waits for another table (another program's file where a new one went),
// the question and the giving up name that table alone: the saved one is
// neither listed nor packed, and stays as saved.
TEST_F(CutOffJob, ASaveIntoATableTheJobHadNotReachedIsNoLossGoingBack) {
    const QString duiven = data + "/Duiven.db";
    const QByteArray saved = "oud d" + QByteArray(Saver::kSave);
    for (const bool otherFile : {false, true}) {
        SCOPED_TRACE(otherFile ? "another program's file where a new one went" : "nothing else changed");
        SetUp();
        KilledAt(2);
        Saver saver(duiven);
        ASSERT_TRUE(saver.Save());
        ASSERT_EQ(testsupport::ReadFile(duiven), saved);
        if (otherFile) WriteAnew(home + "/a.db", "van een ander programma");

        const fs::SwapSettling s = Settle(home, home);
        EXPECT_EQ(testsupport::ReadFile(duiven), saved);
        if (!otherFile) {
            EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
            EXPECT_EQ(s.undone, 1);
            EXPECT_EQ(StandOf(home), proefwissel::OldHome());
            ExpectNothingLeft();
            continue;
        }
        ASSERT_EQ(s.waiting.size(), 1u);
        EXPECT_EQ(s.waiting[0].files, QStringList{Shown(home + "/a.db") + ": het is veranderd nadat het werk werd afgebroken"});
        Packed packed;
        const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
        ASSERT_TRUE(g.ok) << g.why.toStdString();
        EXPECT_EQ(packed.members, (QMap<QString, QByteArray>{{"a.db", "oud a"}}));
        EXPECT_FALSE(g.said.join(u' ').contains("Duiven.db")) << g.said.join(u'|').toStdString();
        Stand expected = proefwissel::OldHome();
        expected["a.db"] = "van een ander programma";
        EXPECT_EQ(StandOf(home), expected);
        EXPECT_EQ(testsupport::ReadFile(duiven), saved);
        ExpectNothingLeft();
    }
}

// A plan of the version before ("vuda-wissel 2"), which recorded sizes and
// times whatever the disk's clock, or none at all: its files are judged by
// their content. A save into the table not yet swapped after the cut-off
// (the settling carried out after an upgrade) is never taken for no change,
// even where the file's size and time are as that plan recorded them (a
// save in the same tick of a coarse clock): the job is not finished over
// it, but goes back, the save in place (the table is the file the job
// keeps of it); a table untouched is proven by its content, and the job
// finishes.
TEST_F(CutOffJob, APlanOfTheVersionBeforeIsJudgedByTheContentOfItsFiles) {
    const QString duiven = data + "/Duiven.db";
    const struct {
        const char* what;
        QByteArray save;    // Duiven.db's bytes after the cut-off; empty: untouched
        bool statedAfter;   // the plan's size and time of the old Duiven.db are those of the file after the save
    } cases[] = {
        {"no sizes or times, the table saved into (appended)", "oud d en duif 7", false},
        {"sizes and times that match the table saved into in the same tick", "OUD D", true},
        {"no sizes or times, nothing saved", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KilledAt(2);
        if (!c.save.isEmpty()) Write(duiven, c.save);  // the same file, written in place
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(duiven).constData(), &st), 0);
        const qint64 changed = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        const QString stated = QStringLiteral(":%1:%2").arg(QString::number(qint64(st.st_size)), QString::number(changed));
        const QString planFile = home + "/.wissel-proef/plan";
        QString plan = QString::fromLatin1(testsupport::ReadFile(planFile));
        ASSERT_TRUE(plan.startsWith("vuda-wissel 3\n"));
        plan.replace(0, 13, QStringLiteral("vuda-wissel 2"));
        plan.replace(QRegularExpression(QStringLiteral("(k:[0-9a-f]{32}):[0-9]+:-?[0-9]+")), QStringLiteral("\\1"));
        if (c.statedAfter)
            plan.replace(QRegularExpression(QStringLiteral("(\n\\S+ \\d+ /Duiven.db \\S+ k:[0-9a-f]{32})\n")),
                         QStringLiteral("\\1") + stated + u'\n');
        ASSERT_EQ(plan.contains(stated), c.statedAfter) << plan.toStdString();
        Write(planFile, plan.toLatin1());

        const fs::SwapSettling s = Settle(home, home);
        if (c.save.isEmpty()) {
            EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
            EXPECT_EQ(s.finished, 1);
            EXPECT_EQ(StandOf(home), proefwissel::NewHome());
            EXPECT_EQ(StandOf(data), proefwissel::NewData());
            ExpectNothingLeft();
            continue;
        }
        // Never forward over the save: the table is the file the job keeps
        // of it, and the job goes back with the save in place.
        EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
        EXPECT_EQ(s.undone, 1);
        EXPECT_EQ(StandOf(home), proefwissel::OldHome());
        EXPECT_EQ(testsupport::ReadFile(duiven), c.save);
        ExpectNothingLeft();
    }
}

// Another program wrote a file of its own where a new file went: the plan
// waits, short, with that file listed and a way forward. Giving the job up
// puts every other file back, leaves that program's file, and packs the old
// file it replaced; no later settling asks again.
TEST_F(CutOffJob, ATargetChangedByAnotherProgramWaitsUntilTheJobIsGivenUp) {
    KilledAt(2);
    WriteAnew(home + "/a.db", "van een ander programma");
    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    const fs::SwapSettling::Waiting& w = s.waiting[0];
    ExpectShort(w);
    EXPECT_TRUE(w.canGiveUp);
    EXPECT_FALSE(w.givenUp);
    ASSERT_EQ(w.files.size(), 1) << w.files.join(u'|').toStdString();
    EXPECT_TRUE(w.files[0].startsWith(Shown(home + "/a.db") + ": ")) << w.files[0].toStdString();
    EXPECT_TRUE(w.folders.contains(Shown(home))) << w.folders.join(u'|').toStdString();
    EXPECT_EQ(testsupport::ReadFile(home + "/a.db"), "van een ander programma");
    // A save of another workstation is no other program's: it is said as a
    // change made after the job was cut off.
    EXPECT_TRUE(w.why.contains("1 bestand is veranderd nadat het werk werd afgebroken")) << w.why.toStdString();
    EXPECT_FALSE(w.why.contains("programma")) << w.why.toStdString();

    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(w.folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.calls, 1);
    EXPECT_EQ(packed.members, (QMap<QString, QByteArray>{{"a.db", "oud a"}}));
    EXPECT_EQ(g.archive, QDir(home).canonicalPath() + "/Bewaard/Bewaard.zip");
    EXPECT_TRUE(g.said.join(u' ').contains(Shown(g.archive))) << g.said.join(u'|').toStdString();
    // Not every file went back: the first sentence does not say so.
    EXPECT_TRUE(g.said[0].endsWith("zoals ze waren, behalve het bestand dat hieronder wordt genoemd.")) << g.said[0].toStdString();
    Stand expected = proefwissel::OldHome();
    expected["a.db"] = "van een ander programma";
    EXPECT_EQ(StandOf(home), expected);
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    ExpectNothingLeft();
}

// Cut off after a.db and sub/c.db, and another workstation saved into the
// data folder's Duiven.db (still the old file) before the next start: the
// job cannot go forward without losing that save, so it goes back, and its
// words name the file that turned it back and why.
TEST_F(CutOffJob, AJobTurnedBackNamesTheFileThatTurnedIt) {
    KilledAt(2);
    Write(data + "/Duiven.db", "bewaard door een ander werkstation");
    const fs::SwapSettling s = Settle(home, home);
    EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
    EXPECT_EQ(s.undone, 1);
    ASSERT_EQ(s.putBack.size(), 1);
    const QString duiven = Shown(QDir(data).canonicalPath() + "/Duiven.db");
    EXPECT_TRUE(s.putBack[0].endsWith(" Het kon niet worden afgemaakt door " + duiven +
                                      " (het is veranderd nadat het werk werd afgebroken)."))
        << s.putBack[0].toStdString();
    // Only the file that turned it: the files it put back are not named.
    EXPECT_FALSE(s.putBack[0].contains("a.db")) << s.putBack[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(testsupport::ReadFile(data + "/Duiven.db"), "bewaard door een ander werkstation");
    ExpectNothingLeft();
}

// Cut off after a.db and sub/c.db, the old files it kept of those moved
// away by hand, and Duiven.db saved into: the job can go neither way and
// waits; given up, a.db and sub/c.db cannot be put back (nor packed: their
// old files are gone). The giving up names each of them as not put back,
// and never says of them that they are as they were.
TEST_F(CutOffJob, AGivingUpNamesEachFileWhoseKeptOldFileIsGone) {
    KilledAt(2);
    Write(data + "/Duiven.db", "bewaard door een ander werkstation");
    ASSERT_TRUE(QDir().rename(home + "/.wissel-proef/old", root.File("weggehaald")));
    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    ASSERT_TRUE(s.waiting[0].canGiveUp);

    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.calls, 0);
    const QString said = g.said.join(u'|');
    ASSERT_FALSE(g.said.isEmpty());
    EXPECT_TRUE(g.said[0].endsWith("zoals ze waren, behalve de bestanden die hieronder worden genoemd.")) << said.toStdString();
    const QString real = QDir(home).canonicalPath();
    for (const QString& file : {real + "/a.db", real + "/sub/c.db"})
        EXPECT_TRUE(g.said.contains(Shown(file))) << file.toStdString() << ": " << said.toStdString();
    EXPECT_TRUE(said.contains("niet teruggezet")) << said.toStdString();
    // They stay as they stood: the backup's files.
    Stand expected = proefwissel::OldHome();
    expected["a.db"] = "nieuw a";
    expected["sub/c.db"] = "nieuw c";
    EXPECT_EQ(StandOf(home), expected);
    EXPECT_EQ(testsupport::ReadFile(data + "/Duiven.db"), "bewaard door een ander werkstation");
    ExpectNothingLeft();
}

// The data folder away when the job was given up, and back later without
// the old Duiven.db its work folder kept (taken away by hand meanwhile): the
// start that puts the folder back names Duiven.db as left as it stands, and
// says "as they were" of the other files only.
TEST_F(CutOffJob, AFolderBackWithoutItsKeptOldFileNamesTheFileNotPutBack) {
    const QString away = data + ".weg";
    KilledWithDataAway(away);
    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    Packed packed;
    ASSERT_TRUE(fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed)).ok);
    ASSERT_TRUE(QDir(away + "/.wissel-proef/old").removeRecursively());
    ASSERT_TRUE(QDir().rename(away, data));

    const fs::SwapSettling back = Settle(home, home);
    EXPECT_TRUE(back.waiting.empty());
    ASSERT_EQ(back.putBack.size(), 1);
    const QString real = QDir(data).canonicalPath();
    EXPECT_TRUE(back.putBack[0].endsWith(" De bestanden in " + Shown(real) + " zijn weer zoals ze waren voordat het begon, behalve " +
                                         Shown(real + "/Duiven.db") +
                                         ": het oude bestand dat het werk daarvan bewaarde, is er niet meer, en het staat zoals het stond."))
        << back.putBack[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(StandOf(data), proefwissel::NewData());
    ExpectNothingLeft();
}

// The data folder gone for good after the job moved every file: the plan
// waits, and can be given up. Then the start folder's files are put back at
// once, the job is recorded as given up (no later start asks again: it only
// waits for that folder), and the data folder is put back when it comes back.
TEST_F(CutOffJob, AFolderThatDoesNotComeBackCanBeGivenUpAndIsPutBackWhenItComes) {
    const QString away = data + ".weg";
    KilledWithDataAway(away);

    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    ExpectShort(s.waiting[0]);
    EXPECT_TRUE(s.waiting[0].canGiveUp);
    EXPECT_TRUE(s.waiting[0].why.contains(Shown(data))) << s.waiting[0].why.toStdString();

    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.calls, 0);
    EXPECT_EQ(g.archive, QString());
    EXPECT_TRUE(g.said[0].contains("de bestanden die bereikbaar zijn, zijn teruggezet zoals ze waren. ")) << g.said[0].toStdString();
    EXPECT_TRUE(g.said.join(u' ').contains(Shown(data))) << g.said.join(u'|').toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());

    ExpectGivenUpWaitingForData(proefwissel::OldHome());

    ASSERT_TRUE(QDir().rename(away, data));
    const fs::SwapSettling back = Settle(home, home);
    EXPECT_TRUE(back.waiting.empty());
    EXPECT_EQ(back.undone, 1);
    // Said of the folder that came back, not of the start folder's work.
    ASSERT_EQ(back.putBack.size(), 1);
    EXPECT_TRUE(back.putBack[0].startsWith("Map " + Shown(QDir(data).canonicalPath()) + " is er weer")) << back.putBack[0].toStdString();
    EXPECT_FALSE(back.putBack[0].contains(".wissel-proef")) << back.putBack[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    ExpectNothingLeft();
}

// A job over three folders, killed once it moved a file into each, with two
// of them then away: given up, it says that it puts those folders back
// each when it is there again, in words for several folders; then, with an
// empty folder in the place of each (mount points of disks not mounted
// yet), that those folders are there without its work folder; and, both
// back, that they are back and put back. Each in words for one folder once
// one of them is left (a test above).
TEST_F(CutOffJob, AJobGivenUpThatWaitsForTwoFoldersSaysThemAsSeveral) {
    const QString data2 = root.File("data2");
    proefwissel::Lay(data2, proefwissel::OldData());
    const pid_t child = ::fork();
    if (child == 0) {
        fs::SwapJob job(Kind(), home);
        if (!job.Error().isEmpty() || !job.Take(data).isEmpty() || !job.Take(data2).isEmpty()) _exit(1);
        int i = 0;
        for (const QString& folder : {home, data, data2}) {
            QFile f(job.Staged(home, "/uitgepakt-" + QString::number(i++)));
            if (!f.open(QIODevice::WriteOnly) || f.write("nieuw") != 5) _exit(1);
            f.close();
            if (!job.Stage(folder, folder == home ? "/a.db" : "/Duiven.db", f.fileName()).isEmpty()) _exit(1);
        }
        killPoint = 3;  // the plan written, then one file moved into each folder
        fs::testing::SetSwapObserver(KillAtPoint);
        job.Run({{home, "/a.db"}, {data, "/Duiven.db"}, {data2, "/Duiven.db"}});
        _exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QString real = QDir(root.Path()).canonicalPath();
    const QString both = Shown(real + "/data") + ", " + Shown(real + "/data2");
    for (const QString& folder : {data, data2}) ASSERT_TRUE(QDir().rename(folder, folder + ".weg"));

    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_TRUE(g.said[0].endsWith(" De mappen " + both + " worden teruggezet, elk zodra hij er weer is.")) << g.said[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    const fs::SwapSettling away = Settle(home, home);
    ASSERT_EQ(away.waiting.size(), 1u);
    EXPECT_TRUE(away.waiting[0].why.endsWith("; de mappen " + both + " worden teruggezet, elk zodra hij er weer is."))
        << away.waiting[0].why.toStdString();

    for (const QString& folder : {data, data2}) ASSERT_TRUE(QDir().mkdir(folder));
    const fs::SwapSettling empty = Settle(home, home);
    ASSERT_EQ(empty.waiting.size(), 1u);
    EXPECT_TRUE(empty.waiting[0].why.contains(" De mappen " + both + " zijn er wel, maar zonder de werkmap .wissel-proef van dit "
                                              "werk: zijn het andere schijven of mappen? Opgeven laat die mappen zoals ze zijn"))
        << empty.waiting[0].why.toStdString();

    for (const QString& folder : {data, data2}) ASSERT_TRUE(QDir().rmdir(folder) && QDir().rename(folder + ".weg", folder));
    const fs::SwapSettling back = Settle(home, home);
    EXPECT_TRUE(back.waiting.empty());
    ASSERT_EQ(back.putBack.size(), 1);
    EXPECT_TRUE(back.putBack[0].startsWith("De mappen " + both + " zijn er weer: ")) << back.putBack[0].toStdString();
    EXPECT_TRUE(back.putBack[0].endsWith(" De bestanden in die mappen zijn weer zoals ze waren voordat het begon.")) << back.putBack[0].toStdString();
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    EXPECT_EQ(StandOf(data2), proefwissel::OldData());
    EXPECT_FALSE(HasWorkFolder(home));
    EXPECT_FALSE(HasWorkFolder(data));
    EXPECT_FALSE(HasWorkFolder(data2));
}

// A job done (klaar) or still preparing when the data folder was away (or
// its mount point an empty folder, its disk not mounted yet): what is left
// of it goes when the folder is back, without a word and without changing a
// file; the home's plan goes only after the data folder's work folder. The same for a work folder whose home's plan an earlier build
// dropped while the data folder was away, as long as it keeps no file it
// replaced; one that does is asked about (further below).
TEST_F(CutOffJob, WhatIsLeftOfAJobDoneOrPreparingOnlyGoes) {
    const struct {
        const char* what;
        int killAt;          // -1: killed while preparing
        bool homeWorkGone;   // the home's work folder removed while the data folder was away
        bool asNew;
        bool mountPoint;     // an empty folder in the data folder's place while it is away
    } cases[] = {
        {"done, the data folder away at the next start", 5, false, true, false},
        {"done, the data folder's mount point empty at the next start", 5, false, true, true},
        {"preparing, the data folder away at the next start", -1, false, false, false},
        {"preparing, the home's plan dropped by an earlier build", -1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.killAt < 0)
            KilledPreparing();
        else
            KilledAt(c.killAt);
        const QString away = data + ".weg";
        ASSERT_TRUE(QDir().rename(data, away));
        if (c.mountPoint) {
            ASSERT_TRUE(QDir().mkdir(data));
        }
        if (c.homeWorkGone) {
            ASSERT_TRUE(QDir(home + "/.wissel-proef").removeRecursively());
        } else {
            const fs::SwapSettling s = Settle(home, home);
            EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
            EXPECT_EQ(s.notices, QStringList());
            // A job done keeps its plan until its folder is seen without its work folder.
            if (c.killAt >= 0) {
                EXPECT_TRUE(HasWorkFolder(home));
            }
        }
        if (c.mountPoint) {
            ASSERT_TRUE(QDir().rmdir(data));
        }
        ASSERT_TRUE(QDir().rename(away, data));
        for (const QString& folder : {home, data}) {
            const fs::SwapSettling s = Settle(folder, home);
            EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
            EXPECT_EQ(s.notices, QStringList());
        }
        EXPECT_EQ(StandOf(home), c.asNew ? proefwissel::NewHome() : proefwissel::OldHome());
        EXPECT_EQ(StandOf(data), c.asNew ? proefwissel::NewData() : proefwissel::OldData());
        ExpectNothingLeft();
    }
}

// A work folder in the data folder that names a start folder that is not
// there (deleted, or never was: anyone who can write the data folder can
// make one): it waits, and can be given up from any start folder; what it
// kept is packed first.
TEST_F(CutOffJob, AnOrphanNamingAStartFolderThatIsNotThereCanBeGivenUp) {
    KilledAt(4);
    ASSERT_TRUE(QDir().rename(home, root.File("elders")));
    const QString second = root.File("tweede");
    ASSERT_TRUE(QDir().mkpath(second));

    const fs::SwapSettling s = Settle(data, second);
    ASSERT_EQ(s.waiting.size(), 1u);
    EXPECT_TRUE(s.waiting[0].canGiveUp);
    ExpectShort(s.waiting[0]);

    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, second, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.members.values(), QList<QByteArray>{"oud d"});
    EXPECT_EQ(StandOf(data), proefwissel::NewData());
    EXPECT_FALSE(HasWorkFolder(data));
    EXPECT_TRUE(Settle(data, second).waiting.empty());
}

// A plan the judge refuses: one no job of ours writes, in the start folder,
// and one in the data folder naming the start folder as its home (anyone who
// can write the data folder can put it there). It is never carried out, but
// the loft may be half swapped, so it waits (it is not only said) and can
// be given up: what its work folder kept is packed, then it goes.
TEST_F(CutOffJob, APlanTheJudgeRefusesWaitsAndCanBeGivenUp) {
    const QByteArray real = QFile::encodeName(QDir(home).canonicalPath()).toPercentEncoding("/");
    const struct {
        const char* what;
        QString folder;
        QByteArray plan;
    } cases[] = {
        {"no plan of a job of ours, in the start folder", home, "vuda-wissel 2\nrommel\n"},
        {"a plan in the data folder whose home is the start folder", data,
         "vuda-wissel 2\ntaak 0123456789abcdef0123456789abcdef\nfase wisselen\nmap " + real + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir().mkpath(c.folder + "/.wissel-proef/old");
        Write(c.folder + "/.wissel-proef/plan", c.plan);
        Write(c.folder + "/.wissel-proef/old/0", "oud a");
        const fs::SwapSettling s = Settle(c.folder, home);
        ASSERT_EQ(s.waiting.size(), 1u);
        EXPECT_TRUE(s.waiting[0].canGiveUp);
        ExpectShort(s.waiting[0]);
        EXPECT_EQ(StandOf(home), proefwissel::OldHome());

        Packed packed;
        const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
        ASSERT_TRUE(g.ok) << g.why.toStdString();
        EXPECT_EQ(packed.members.values(), QList<QByteArray>{"oud a"});
        EXPECT_EQ(StandOf(home), proefwissel::OldHome());
        EXPECT_EQ(StandOf(data), proefwissel::OldData());
        ExpectNothingLeft();
    }
}

// The start folder moved after the job was cut off: the plan in its work
// folder is its own (its job is the one the data folder's work folder
// names), and is settled there, with the start folder where it is now.
TEST_F(CutOffJob, AStartFolderMovedAfterTheCutOffSettlesItsOwnPlanWhereItIsNow) {
    KilledAt(2);
    const QString moved = root.File("verhuisd");
    ASSERT_TRUE(QDir().rename(home, moved));
    const fs::SwapSettling s = Settle(moved, moved);
    EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(StandOf(moved), proefwissel::NewHome());
    EXPECT_EQ(StandOf(data), proefwissel::NewData());
    EXPECT_FALSE(HasWorkFolder(moved));
    EXPECT_FALSE(HasWorkFolder(data));
}

// A copy of the start folder made after the cut-off: the plan there is the
// first one's, which is still where it was; the copy's waits and can be
// given up (touching nothing of the first's), and the first start folder
// settles its own.
TEST_F(CutOffJob, ACopyOfTheStartFolderDoesNotTakeTheJobOver) {
    KilledAt(2);
    const QString copy = root.File("kopie");
    ASSERT_EQ(std::system(("cp -a '" + home + "' '" + copy + "'").toLocal8Bit().constData()), 0);
    const fs::SwapSettling s = Settle(copy, copy);
    ASSERT_EQ(s.waiting.size(), 1u);
    EXPECT_TRUE(s.waiting[0].canGiveUp);
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    // Given up there, the old files its work folder kept are packed under
    // their places in the loft.
    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, copy, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.members, (QMap<QString, QByteArray>{{"a.db", "oud a"}, {"sub/c.db", "oud c"}}));
    EXPECT_FALSE(HasWorkFolder(copy));
    EXPECT_EQ(Settle(home, home).finished, 1);
    EXPECT_EQ(StandOf(home), proefwissel::NewHome());
    EXPECT_EQ(StandOf(data), proefwissel::NewData());
}

namespace {

// The tests' kind with the name its work folders had in a build before.
const fs::SwapKind& KindWithEarlierName() {
    static const fs::SwapKind kind(QStringLiteral(".wissel-proef"), [] {
        fs::SwapKind::Options o;
        o.earlierName = QStringLiteral(".wissel-proef-eerder");
        return o;
    }());
    return kind;
}

}  // namespace

// An earlier build's work folder without a plan in the data folder (that
// build killed while it removed it, after its job was done): it only goes,
// with the files of the loft as they are.
TEST_F(CutOffJob, AnEarlierBuildsWorkFolderWithoutAPlanOnlyGoes) {
    const QString work = data + "/.wissel-proef-eerder";
    QDir().mkpath(work + "/oud");
    Write(work + "/oud/Duiven.db", "oud d");
    Write(data + "/Duiven.db", "nieuw d");
    const fs::SwapSettling s = fs::SettleSwaps(data, {&KindWithEarlierName()}, home);
    EXPECT_TRUE(s.waiting.empty());
    EXPECT_EQ(s.notices, QStringList());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(testsupport::ReadFile(data + "/Duiven.db"), "nieuw d");
}

// A plan of the build that recorded identities, cut off on a disk without
// hard links (exFAT): no proof of a new file in "in", the old files kept as
// copies. A target whose content is not its old file's while the new file no
// longer waits is done; the swap finishes.
TEST_F(CutOffJob, AnEarlierBuildsPlanOnADiskWithoutHardLinksIsSettledByContent) {
    const QString work = home + "/.wissel-proef";
    QDir().mkpath(work + "/old");
    QDir().mkpath(work + "/new");
    QDir().mkpath(work + "/in");
    const QByteArray real = QFile::encodeName(QDir(home).canonicalPath()).toPercentEncoding("/");
    Write(work + "/plan", "vuda-wissel 1\ntaak 0123456789abcdef0123456789abcdef\nfase wisselen\nmap " + real +
                              "\nstap 0 1 /a.db 2049:11\nstap 0 1 /b.db 2049:12\nstap 0 0 /e.db 2049:13\n");
    Write(work + "/old/0", "oud a");
    Write(work + "/old/1", "oud b");
    Write(home + "/a.db", "nieuw a");  // done
    Write(home + "/b.db", "oud b");    // not done: its new file waits
    Write(work + "/new/b.db", "nieuw b");
    Write(home + "/e.db", "nieuw e");  // done, a new file
    const fs::SwapSettling s = Settle(home, home);
    EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
    EXPECT_EQ(s.finished, 1);
    EXPECT_EQ(testsupport::ReadFile(home + "/a.db"), "nieuw a");
    EXPECT_EQ(testsupport::ReadFile(home + "/b.db"), "nieuw b");
    EXPECT_EQ(testsupport::ReadFile(home + "/e.db"), "nieuw e");
    EXPECT_FALSE(HasWorkFolder(home));
}

// The data folder gone for good and the job given up: its home's work folder
// waits for that folder only. A new job into the home (with another data
// folder) works beside it, and no later settling of the old job touches the
// new job's files, also those of the same content as the old job's new
// ones. A new job that would write the folder the old job still holds is
// refused there; once that folder is back, the old job puts it back and
// goes, and nothing of either job is left.
TEST_F(CutOffJob, AJobGivenUpForAFolderThatIsAwayLetsANewJobIntoItsHome) {
    const QString away = data + ".weg";
    Packed packed;
    ASSERT_NO_FATAL_FAILURE(GivenUpWithDataAway(away, &packed));

    const QString other = root.File("ander");
    proefwissel::Lay(other, proefwissel::OldData());
    const fs::SwapJob::Outcome o = proefwissel::Run(home, other);
    ASSERT_TRUE(o.ok) << o.why.toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::NewHome());
    EXPECT_EQ(StandOf(other), proefwissel::NewData());
    ExpectGivenUpWaitingForData(proefwissel::NewHome());

    {
        fs::SwapJob job(Kind(), home);
        ASSERT_EQ(job.Error(), QString());
        ASSERT_TRUE(QDir().rename(away, data));
        const QString why = job.Take(data);
        EXPECT_TRUE(why.startsWith("In map " + Shown(data + "/.wissel-proef"))) << why.toStdString();
        EXPECT_FALSE(why.contains("verwijder")) << why.toStdString();
        EXPECT_EQ(StandOf(data), proefwissel::NewData());
    }

    const fs::SwapSettling back = Settle(home, home);
    EXPECT_TRUE(back.waiting.empty());
    EXPECT_EQ(back.undone, 1);
    EXPECT_EQ(StandOf(home), proefwissel::NewHome());
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    for (const QString& folder : {home, data, other})
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sub"}) << folder.toStdString();
}

// Nine jobs given up in one home, each waiting for a data folder of its own
// that is away: a tenth job there is refused with a sentence of its own,
// naming how many wait and for which folders, not with the ninth job's. The
// home's name holds "%2", which the sentence names as it is.
TEST_F(CutOffJob, ATenthJobBesideNineGivenUpIsRefusedInWordsOfItsOwn) {
    const QString hok = root.File("hok %2");
    proefwissel::Lay(hok, proefwissel::OldHome());
    QStringList away;
    for (int job = 1; job <= fs::SwapKind::kMaxSideNames; ++job) {
        const QString folder = root.File("data" + QString::number(job));
        proefwissel::Lay(folder, proefwissel::OldData());
        const pid_t child = ::fork();
        if (child == 0) {
            killPoint = 4;
            fs::testing::SetSwapObserver(KillAtPoint);
            proefwissel::Run(hok, folder);
            _exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "job " << job;
        ASSERT_TRUE(QDir().rename(folder, folder + ".weg"));
        away << Shown(folder);
        const fs::SwapSettling s = Settle(hok, hok);
        const auto w = std::find_if(s.waiting.begin(), s.waiting.end(), [](const auto& w) { return !w.givenUp; });
        ASSERT_NE(w, s.waiting.end()) << "job " << job;
        Packed packed;
        ASSERT_TRUE(fs::GiveUpSwap(w->folder, {&Kind()}, hok, PackInto(&packed)).ok) << "job " << job;
    }
    ASSERT_EQ(Settle(hok, hok).waiting.size(), size_t(fs::SwapKind::kMaxSideNames));
    fs::SwapJob tenth(Kind(), hok);
    EXPECT_EQ(tenth.Error(), "In map " + Shown(QDir(hok).canonicalPath()) + " wachten 9 opgegeven terugzettingen of " +
                                 "uitpakkingen tot een van deze mappen er weer is: " + away.join(", ") +
                                 "; naast zoveel kan hier niet worden teruggezet of uitgepakt. Zodra een van die mappen er " +
                                 "weer is, maakt de volgende start van het programma het werk af dat erop wacht, en kan het weer.");
    EXPECT_EQ(StandOf(hok), proefwissel::OldHome());
}

// A job that meets earlier work in a folder it writes settles it first:
// what is left of its own start folder's job goes and the job goes on; work
// that still waits refuses it with what the start says and that the start
// asks what becomes of it (the answers are the question's), never with
// advice to move or delete files by hand.
TEST_F(CutOffJob, AJobMeetingEarlierWorkSettlesItFirstAndOtherwiseSaysWhatTheStartOffers) {
    const QByteArray job(32, 'a');
    const auto orphan = [&](const QString& belongsTo, bool keeps = true) {
        return [this, belongsTo, job, keeps] {
            ASSERT_TRUE(QDir().mkpath(data + "/.wissel-proef/old"));
            Write(data + "/.wissel-proef/hoort-bij",
                  QFile::encodeName(QDir(belongsTo).absolutePath()).toPercentEncoding("/") + '\n' + job + '\n');
            if (keeps) Write(data + "/.wissel-proef/old/0", "de enige kopie");
        };
    };
    const struct {
        const char* what;
        std::function<void()> lay;
        bool refused;
    } cases[] = {
        {"what is left of this start folder's job, its plan gone, keeping nothing", orphan(QDir(home).canonicalPath(), false), false},
        {"what is left of this start folder's job, its plan gone, keeping a file it replaced", orphan(QDir(home).canonicalPath()), true},
        {"an orphan naming a start folder that is not there", orphan(root.File("weg")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.lay();
        fs::SwapJob j(Kind(), home);
        ASSERT_EQ(j.Error(), QString());
        const QString why = j.Take(data);
        EXPECT_EQ(!why.isEmpty(), c.refused) << why.toStdString();
        EXPECT_EQ(HasWorkFolder(data), true);
        if (!c.refused) continue;
        EXPECT_TRUE(why.startsWith("In map " + Shown(data + "/.wissel-proef"))) << why.toStdString();
        EXPECT_TRUE(why.endsWith("Start het programma opnieuw: het vraagt dan wat ermee gebeurt.")) << why.toStdString();
        // The answers are the question's to give, in its own words.
        for (const char* never : {"verwijder", "zet ze zelf terug", "Bekijk wat erin staat", "opnieuw proberen", "opgeven", "stoppen"})
            EXPECT_FALSE(why.contains(never)) << why.toStdString();
        EXPECT_EQ(testsupport::ReadFile(data + "/.wissel-proef/old/0"), "de enige kopie");
        QDir(data + "/.wissel-proef").removeRecursively();
    }
}

// The start folder's work folder gone after the job was cut off with every
// file moved (removed by hand, or a fresh start folder at the old path): the
// data folder's work folder still keeps the Duiven.db it replaced. It is
// never removed unasked: its settling waits, naming it, with the way to
// give it up; giving up packs what it kept under the name it had in the
// data folder where the names show it (the job's new file still in place),
// else as a file whose place is not known.
TEST_F(CutOffJob, ADataFoldersWorkThatKeepsAReplacedFileIsAskedAboutWhenItsPlanIsGone) {
    const struct {
        const char* what;
        bool newWrittenAnew;  // the new Duiven.db written anew by another program since
        QMap<QString, QByteArray> packed;
    } cases[] = {
        {"the job's new Duiven.db in place", false, {{"Duiven.db", "oud d"}}},
        {"Duiven.db written anew since", true, {{"?", "oud d"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        KilledAt(4);
        ASSERT_TRUE(QDir(home + "/.wissel-proef").removeRecursively());
        if (c.newWrittenAnew) WriteAnew(data + "/Duiven.db", "nieuw d");
        EXPECT_TRUE(Settle(home, home).waiting.empty());
        const fs::SwapSettling s = Settle(data, home);
        ASSERT_EQ(s.waiting.size(), 1u);
        const fs::SwapSettling::Waiting& w = s.waiting[0];
        ExpectShort(w);
        EXPECT_TRUE(w.canGiveUp);
        EXPECT_EQ(w.folder, Shown(QDir(data).canonicalPath() + "/.wissel-proef"));
        EXPECT_TRUE(w.why.contains(w.folder)) << w.why.toStdString();
        EXPECT_TRUE(HasWorkFolder(data));

        Packed packed;
        const fs::SwapGivingUp g = fs::GiveUpSwap(w.folder, {&Kind()}, home, PackInto(&packed));
        ASSERT_TRUE(g.ok) << g.why.toStdString();
        EXPECT_EQ(packed.members, c.packed);
        EXPECT_TRUE(g.said.join(u' ').contains(Shown(g.archive))) << g.said.join(u'|').toStdString();
        EXPECT_EQ(StandOf(data), proefwissel::NewData());
        ExpectNothingLeft();
        QDir(home + "/Bewaard").removeRecursively();
    }
}

// A job given up while its data folder was away, and then a folder at that
// path without the job's work folder (an empty mount point, another disk):
// the start says so and offers to give it up again, which leaves that
// folder as it is and forgets it; no later start asks again.
TEST_F(CutOffJob, AFolderBackWithoutTheJobsWorkFolderCanBeGivenUpAgainAndIsLeftAsItIs) {
    const QString away = data + ".weg";
    Packed packed;
    ASSERT_NO_FATAL_FAILURE(GivenUpWithDataAway(away, &packed));

    // Another disk at the data folder's path.
    proefwissel::Lay(data, {{"Duiven.db", "van een andere schijf"}});
    const fs::SwapSettling again = Settle(home, home);
    ASSERT_EQ(again.waiting.size(), 1u);
    EXPECT_TRUE(again.waiting[0].givenUp);
    EXPECT_TRUE(again.waiting[0].canGiveUp);
    EXPECT_TRUE(again.waiting[0].why.contains(Shown(data) + " is er wel")) << again.waiting[0].why.toStdString();

    const fs::SwapGivingUp g = fs::GiveUpSwap(again.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    // It says what it did: that folder left as it is, nothing put back.
    ASSERT_FALSE(g.said.isEmpty());
    EXPECT_EQ(g.said[0], "Het afgebroken terugzetten is opnieuw opgegeven. Map " + Shown(QDir(data).canonicalPath()) +
                             " is gelaten zoals hij is: de werkmap van dit werk staat er niet in.");
    for (int start = 0; start < 2; ++start) {
        const fs::SwapSettling later = Settle(home, home);
        EXPECT_TRUE(later.waiting.empty()) << (later.waiting.empty() ? "" : later.waiting[0].why.toStdString());
    }
    EXPECT_FALSE(HasWorkFolder(home));
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(StandOf(data), (Stand{{"Duiven.db", "van een andere schijf"}}));
    EXPECT_EQ(packed.calls, 0);
}

// The same, but the folder comes back holding a work folder of the same name
// that another start folder's cut-off job left (its only copy of the file it
// replaced in it): giving up again leaves that work folder as it is, packs
// nothing of it, and the other job can still put its file back.
TEST_F(CutOffJob, GivingUpAgainLeavesAnotherJobsWorkFolderOfTheSameNameAsItIs) {
    const QString away = data + ".weg";
    Packed first;
    ASSERT_NO_FATAL_FAILURE(GivenUpWithDataAway(away, &first));

    // Another start folder's job into a folder at the data folder's path,
    // killed once every file is moved: its old Duiven.db is kept only in its
    // work folder.
    const QString otherHome = root.File("hok2");
    const Stand otherOld{{"Duiven.db", "oud van de ander"}};
    proefwissel::Lay(otherHome, proefwissel::OldHome());
    proefwissel::Lay(data, otherOld);
    ASSERT_NO_FATAL_FAILURE(KilledAt(4, otherHome, data));

    const fs::SwapSettling again = Settle(home, home);
    ASSERT_EQ(again.waiting.size(), 1u);
    EXPECT_TRUE(again.waiting[0].givenUp);
    ASSERT_TRUE(again.waiting[0].canGiveUp);
    Packed second;
    const fs::SwapGivingUp g = fs::GiveUpSwap(again.waiting[0].folder, {&Kind()}, home, PackInto(&second));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(g.said, QStringList{"Het afgebroken terugzetten is opnieuw opgegeven. Map " + Shown(QDir(data).canonicalPath()) +
                                  " is gelaten zoals hij is: de werkmap van dit werk staat er niet in."});
    EXPECT_TRUE(Settle(home, home).waiting.empty());
    EXPECT_FALSE(HasWorkFolder(home));

    // The other start folder's job, given up there, puts its file back.
    Packed other;
    const fs::SwapGivingUp back = fs::GiveUpSwap(otherHome + "/.wissel-proef", {&Kind()}, otherHome, PackInto(&other));
    ASSERT_TRUE(back.ok) << back.why.toStdString();
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(StandOf(data), otherOld);
    EXPECT_EQ(StandOf(otherHome), proefwissel::OldHome());
    EXPECT_FALSE(HasWorkFolder(data));
}

// A job done whose data folder's disk is not mounted yet keeps its plan in
// its home; a new job from that home works beside it meanwhile, and once
// the disk is back nothing of the first is left or asked about.
TEST_F(CutOffJob, ANewJobWorksBesideAJobDoneThatWaitsToSeeItsFolder) {
    ASSERT_NO_FATAL_FAILURE(KilledAt(5));
    const QString share = data + ".share";
    ASSERT_TRUE(QDir().rename(data, share));
    ASSERT_TRUE(QDir().mkdir(data));

    const QString other = root.File("ander");
    proefwissel::Lay(other, proefwissel::OldData());
    const fs::SwapJob::Outcome o = proefwissel::Run(home, other);
    ASSERT_TRUE(o.ok) << o.why.toStdString();
    EXPECT_EQ(StandOf(other), proefwissel::NewData());
    EXPECT_TRUE(HasWorkFolder(home));

    ASSERT_TRUE(QDir().rmdir(data));
    ASSERT_TRUE(QDir().rename(share, data));
    for (const QString& folder : {data, home}) {
        const fs::SwapSettling s = Settle(folder, home);
        EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
    }
    EXPECT_EQ(StandOf(home), proefwissel::NewHome());
    EXPECT_EQ(StandOf(data), proefwissel::NewData());
    for (const QString& folder : {home, data, other})
        EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sub"}) << folder.toStdString();
}

// What stands under the name of a swap's work folder and is not the
// program's (a link, a file, a folder of the user's) is never followed,
// never removed and never taken for earlier work: the job says what is in
// the way, named, and what to do; and what bears only
// another name of the kind (a side name, the name of a build before) is no
// matter to a job at all. Before, a user's folder went with its files, a
// link at another name refused every later job with "Start het programma
// opnieuw", which never helps.
TEST_F(CutOffJob, WhatStandsAtAWorkFoldersNameStaysAndIsNamedWithWhatToDo) {
    const QString elders = root.File("elders");
    const struct {
        const char* what;
        const char* name;
        std::function<void(const QString& path)> lay;
        const char* inTheWay;  // the words for it, where it is in the job's way; null where the job works
    } cases[] = {
        {"a link at the job's name", ".wissel-proef",
         [&](const QString& path) { ASSERT_EQ(::symlink(QFile::encodeName(elders).constData(), QFile::encodeName(path).constData()), 0); },
         "een koppeling"},
        {"a file at the job's name", ".wissel-proef", [](const QString& path) { Write(path, "van iemand"); }, "een bestand"},
        {"a FIFO at the job's name", ".wissel-proef",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "een FIFO (een pijp tussen programma's)"},
        {"the user's folder at the job's name", ".wissel-proef",
         [](const QString& path) {
             QDir().mkpath(path);
             Write(path + "/brief.txt", "van iemand");
         },
         "een map die niet van het programma is"},
        {"a link at a side name", ".wissel-proef-2",
         [&](const QString& path) { ASSERT_EQ(::symlink(QFile::encodeName(elders).constData(), QFile::encodeName(path).constData()), 0); },
         nullptr},
        {"the user's folder at a side name", ".wissel-proef-2",
         [](const QString& path) {
             QDir().mkpath(path + "/sub");
             Write(path + "/sub/foto.jpg", "van iemand");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir().mkpath(elders);
        Write(elders + "/brief.txt", "van iemand");
        const QString path = home + "/" + c.name;
        c.lay(path);
        const std::string before = testsupport::Entries(home);

        const fs::SwapSettling s = Settle(home, home);
        EXPECT_TRUE(s.waiting.empty());
        EXPECT_EQ(testsupport::Entries(home), before);
        {
            fs::SwapJob job(Kind(), home);
            if (c.inTheWay) {
                EXPECT_TRUE(job.Error().contains(Shown(path) + " staat " + c.inTheWay)) << job.Error().toStdString();
                EXPECT_TRUE(job.Error().contains("Geef het een andere naam of verplaats het")) << job.Error().toStdString();
                EXPECT_FALSE(job.Error().contains("opnieuw")) << job.Error().toStdString();
            } else {
                EXPECT_EQ(job.Error(), QString());
            }
        }
        EXPECT_EQ(testsupport::Entries(home), before);
        EXPECT_EQ(testsupport::ReadFile(elders + "/brief.txt"), "van iemand");
        for (const char* b : {"/brief.txt", "/sub/foto.jpg"})
            if (QFileInfo::exists(path + b)) {
                EXPECT_EQ(testsupport::ReadFile(path + b), "van iemand");
            }
        QFile::remove(path);
        QDir(path).removeRecursively();
        QDir(elders).removeRecursively();
    }
}

namespace {

// Every file and folder below `folder`, hidden ones too, with each file's
// bytes: what "the user's folder stayed as it was" compares.
QMap<QString, QByteArray> Tree(const QString& folder) {
    QMap<QString, QByteArray> tree;
    QStringList open = {folder};
    while (!open.isEmpty()) {
        const QDir d(open.takeFirst());
        for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString name = QDir(folder).relativeFilePath(f.filePath());
            if (f.isDir() && !f.isSymLink()) {
                open << f.filePath();
                tree.insert(name + u'/', {});
            } else {
                tree.insert(name, testsupport::ReadFile(f.filePath()));
            }
        }
    }
    return tree;
}

// The user's own files in a folder that bears a work folder's name.
void LayUsersFiles(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path + "/fotos"));
    Write(path + "/brief.txt", "Beste Piet,\n");
    Write(path + "/fotos/foto.jpg", "\xff\xd8\xff\xe0 foto");
}

}  // namespace

// A user's folder under the work folders' name, unmarked, holding beside
// the user's letter and photo a text named as a work folder's plan (or its
// record of a job, or a folder of that name), in the start folder and in the
// data folder: no plan of any version of the program reads like it, and no
// record says whose work it is, so it is no work of the program's. No
// settling waits for it or touches it; a job at that name is refused,
// naming it, and leaves it as it was.
TEST_F(CutOffJob, AUsersFolderHoldingAFileNamedAsAPlanIsNoWorkAndStays) {
    const struct {
        const char* what;
        std::function<void(const QString& work)> lay;
    } cases[] = {
        {"a text plan", [](const QString& w) { Write(w + "/plan", "Plan voor de jonge duiven\neerst africhten\n"); }},
        {"a text plan without its last newline", [](const QString& w) { Write(w + "/plan", "vuda"); }},
        {"a text hoort-bij", [](const QString& w) { Write(w + "/hoort-bij", "hoort bij de map van Piet\n"); }},
        {"a folder plan", [](const QString& w) {
             QDir().mkpath(w + "/plan");
             Write(w + "/plan/stappen.txt", "1. africhten\n");
         }},
        {"a text plan and a text hoort-bij", [](const QString& w) {
             Write(w + "/plan", "mijn plan\n");
             Write(w + "/hoort-bij", "\n\n");
         }},
    };
    for (const auto& c : cases)
        for (const bool inData : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inData ? " in the data folder" : " in the start folder"));
            SetUp();
            const QString folder = inData ? data : home;
            const QString work = folder + "/.wissel-proef";
            LayUsersFiles(work);
            c.lay(work);
            const QMap<QString, QByteArray> before = Tree(work);

            for (int start = 0; start < 2; ++start) {
                const fs::SwapSettling s = Settle(folder, home);
                EXPECT_TRUE(s.waiting.empty()) << (s.waiting.empty() ? "" : s.waiting[0].why.toStdString());
                EXPECT_EQ(s.removed, 0);
                EXPECT_EQ(Tree(work), before);
            }
            {
                fs::SwapJob job(Kind(), home);
                const QString error = inData && job.Error().isEmpty() ? job.Take(data) : job.Error();
                EXPECT_TRUE(error.contains(Shown(work) + " staat een map die niet van het programma is")) << error.toStdString();
            }
            EXPECT_EQ(Tree(work), before);
            EXPECT_EQ(StandOf(home), proefwissel::OldHome());
            EXPECT_EQ(StandOf(data), proefwissel::OldData());
            QDir(work).removeRecursively();
        }
}

// A work folder of a build before the marks whose plan the judge refuses (a
// later version's), with the user's letter and photo put in beside what it
// kept: giving it up packs what it kept and removes what a work folder
// holds, and nothing else. The user's files stay, the folder with them, and
// it is no work of the program's from then on.
TEST_F(CutOffJob, GivingUpRemovesOnlyWhatAWorkFolderHolds) {
    const QString work = home + "/.wissel-proef";
    LayUsersFiles(work);
    QDir().mkpath(work + "/old");
    Write(work + "/plan", "vuda-wissel 9\ntaak 0123456789abcdef0123456789abcdef\n");
    Write(work + "/old/0", "oud a");
    const fs::SwapSettling s = Settle(home, home);
    ASSERT_EQ(s.waiting.size(), 1u);
    ASSERT_TRUE(s.waiting[0].canGiveUp);

    Packed packed;
    const fs::SwapGivingUp g = fs::GiveUpSwap(s.waiting[0].folder, {&Kind()}, home, PackInto(&packed));
    ASSERT_TRUE(g.ok) << g.why.toStdString();
    EXPECT_EQ(packed.members.values(), QList<QByteArray>{"oud a"});
    const QMap<QString, QByteArray> users = {
        {"brief.txt", "Beste Piet,\n"}, {"fotos/", {}}, {"fotos/foto.jpg", "\xff\xd8\xff\xe0 foto"}};
    EXPECT_EQ(Tree(work), users);
    ASSERT_FALSE(g.said.isEmpty());
    EXPECT_TRUE(g.said[0].contains("brief.txt")) << g.said[0].toStdString();
    EXPECT_FALSE(g.said[0].contains(".vuda-werkmap")) << g.said[0].toStdString();

    const fs::SwapSettling again = Settle(home, home);
    EXPECT_TRUE(again.waiting.empty());
    EXPECT_EQ(Tree(work), users);
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
}

// A folder at a job's work folder name that holds nothing but a file under
// the mark's name, in the start folder and in the data folder: the job
// takes it for its own only where that file is the kind's mark or a proper
// beginning of it (a job cut off as it marked it). A text of the user's
// under that name makes it the user's folder: the job is refused, naming
// it, and leaves it as it was.
TEST_F(CutOffJob, AFolderHoldingOnlyAFileNamedAsTheMarkIsTakenOnlyWhereItIsTheMark) {
    const struct {
        const char* what;
        QByteArray mark;
        bool taken;
    } cases[] = {
        {"the user's text", "mijn eigen werkmap\n", false},
        {"the kind's name without its newline, then more", ".wissel-proef-en-meer\n", false},
        {"the mark whole", ".wissel-proef\n", true},
        {"the mark cut off", ".wissel-pr", true},
        {"the mark not yet written", "", true},
    };
    for (const auto& c : cases)
        for (const bool inData : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inData ? " in the data folder" : " in the start folder"));
            SetUp();
            const QString work = (inData ? data : home) + "/.wissel-proef";
            ASSERT_TRUE(QDir().mkpath(work));
            Write(work + "/.vuda-werkmap", c.mark);
            {
                fs::SwapJob job(Kind(), home);
                const QString error = inData && job.Error().isEmpty() ? job.Take(data) : job.Error();
                if (c.taken) {
                    EXPECT_EQ(error, QString());
                    EXPECT_EQ(testsupport::ReadFile(work + "/.vuda-werkmap"), ".wissel-proef\n");
                } else {
                    EXPECT_TRUE(error.contains(Shown(work) + " staat een map die niet van het programma is")) << error.toStdString();
                }
            }
            if (c.taken) {
                EXPECT_FALSE(QFileInfo::exists(work));
            } else {
                EXPECT_EQ(Tree(work), (QMap<QString, QByteArray>{{".vuda-werkmap", c.mark}}));
            }
            QDir(work).removeRecursively();
        }
}
