// A swap of many files cut off, and its disk as disks come back: under
// another device number, with other inode numbers (a copy of the tree), on
// a disk without hard links, not yet mounted (an empty folder in its place),
// with a link raced in for a work folder, on a share whose locks exclude
// nobody, and the settling itself cut off. The job and the settling run in
// a helper process (wissel_hulp) with stand-ins preloaded for the disk.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/Swap.h"
#include "platform/fs/tests/wissel-hulp/Proefwissel.h"
#include "testsupport/LoopDisk.h"
#include "testsupport/TempFolder.h"

extern char** environ;

namespace {

using proefwissel::Stand;
using proefwissel::StandOf;

struct Helped {
    bool killed = false;
    int code = -1;
    QStringList lines;
    // Of a settling: what it found.
    int finished = 0, undone = 0, removed = 0;
    QStringList waiting, putBack, notices;
    qulonglong device = 0;  // the folder's device number as the helper saw it
};

// The helper with the stand-ins preloaded and the settings in its
// environment; `keep` are descriptors it inherits.
Helped Helper(const QStringList& arguments, const QStringList& preload = {}, const QStringList& settings = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    if (!preload.isEmpty()) {
        env.push_back("LD_PRELOAD=" + preload.join(u':').toStdString());
        // The stand-ins come before the sanitizer's runtime.
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    } else {
        env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    }
    for (const QString& s : settings) env.push_back(s.toStdString());
    std::vector<std::string> args{WISSEL_HULP};
    for (const QString& a : arguments) args.push_back(a.toStdString());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int out[2];
    Helped h;
    if (::pipe(out) != 0) return h;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    h.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    h.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    h.lines = QString::fromUtf8(said).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : h.lines) {
        const QString rest = line.section(u' ', 1);
        if (line.startsWith("apparaat ")) {
            h.device = rest.toULongLong();
        } else if (line.startsWith("klaar ")) {
            h.finished = line.section(u' ', 1, 1).toInt();
            h.undone = line.section(u' ', 2, 2).toInt();
            h.removed = line.section(u' ', 3, 3).toInt();
        } else if (line.startsWith("wacht ")) {
            h.waiting << rest;
        } else if (line.startsWith("terug ")) {
            h.putBack << rest;
        } else if (line.startsWith("melding ")) {
            h.notices << rest;
        }
    }
    return h;
}

Helped Job(const QString& home, const QString& data, int killAt, const QStringList& preload = {}, const QString& extra = {}) {
    QStringList args{"job", home, data, QString::number(killAt)};
    if (!extra.isEmpty()) args << extra;
    return Helper(args, preload);
}

Helped Settle(const QString& folder, const QString& startFolder = {}, const QStringList& preload = {},
              const QStringList& settings = {}, const QString& how = QStringLiteral("settle")) {
    QStringList args{how, folder};
    if (!startFolder.isEmpty()) args << startFolder;
    return Helper(args, preload, settings);
}

qulonglong DeviceOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qulonglong(st.st_dev) : 0;
}
qulonglong InodeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qulonglong(st.st_ino) : 0;
}

// The evidence the plan records of each step's new file ("k" a hard link,
// "c" a copy).
QStringList EvidenceKinds(const QString& home) {
    QStringList kinds;
    for (const QByteArray& line : testsupport::ReadFile(home + "/.wissel-proef/plan").split('\n'))
        if (line.startsWith("stap ")) kinds << QString::fromLatin1(line.split(' ').value(3).left(1));
    return kinds;
}

bool HasWorkFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder + "/.wissel-proef").constData(), &st) == 0;
}

// A copy of the folder's whole tree (`cp -a`: hard links among its files kept
// as such) put in its place: every file as it was, under other inode numbers.
bool CopiedInPlace(const QString& folder) {
    const QString copy = folder + ".kopie", away = folder + ".weg";
    if (QProcess::execute("cp", {"-a", folder, copy}) != 0) return false;
    return QDir().rename(folder, away) && QDir().rename(copy, folder) && QDir(away).removeRecursively();
}

class DiskComesBack : public ::testing::Test {
protected:
    testsupport::TempFolder root{false};
    const QString home = root.File("hok"), data = root.File("data");

    void LayOld() {
        proefwissel::Lay(home, proefwissel::OldHome());
        proefwissel::Lay(data, proefwissel::OldData());
    }
    void ExpectAllNewAndNoWorkFolder() {
        EXPECT_EQ(StandOf(home), proefwissel::NewHome());
        EXPECT_EQ(StandOf(data), proefwissel::NewData());
        EXPECT_FALSE(HasWorkFolder(home));
        EXPECT_FALSE(HasWorkFolder(data));
    }
};

}  // namespace

// Killed at each point of its swap, the job's disks come back as disks do;
// the next settling (the start's, of this start folder) finishes the swap:
// its evidence is its own names compared on the disk as it is now, and the
// copies of its content where the disk made no hard links.
TEST_F(DiskComesBack, EveryKillIsSettledToAllNewFilesWhateverNumbersTheDiskComesBackWith) {
    const struct {
        const char* how;
        QStringList jobStandIns;          // the disk the job ran on
        bool copied;                      // the trees copied in place (other inode numbers)
        QStringList settleStandIns, settings;  // the disk as the settling sees it
    } ways[] = {
        {"as it was", {}, false, {}, {}},
        {"under another device number", {}, false, {ANDER_APPARAAT}, {"VUDA_APPARAAT=4096"}},
        {"with other inode numbers", {}, true, {}, {}},
        {"without hard links, then with other inode numbers", {GEEN_KOPPELINGEN}, true, {}, {}},
        {"without hard links, under another device number", {GEEN_KOPPELINGEN}, false, {ANDER_APPARAAT}, {"VUDA_APPARAAT=77"}},
    };
    for (const auto& w : ways) {
        for (int killAt = 0; killAt < proefwissel::kPoints; ++killAt) {
            SCOPED_TRACE(std::string(w.how) + ", killed at point " + std::to_string(killAt));
            LayOld();
            ASSERT_TRUE(Job(home, data, killAt, w.jobStandIns).killed);
            // Each stand-in took effect: the job made copies, not links; the
            // trees have other inode numbers; the settling saw another device.
            const bool copies = w.jobStandIns.contains(GEEN_KOPPELINGEN);
            const QStringList evidence = EvidenceKinds(home);
            ASSERT_EQ(evidence.size(), 4);
            EXPECT_EQ(evidence, QStringList(4, copies ? "c" : "k"));
            if (w.copied) {
                const qulonglong before = InodeOf(home + "/eigen.txt");
                ASSERT_TRUE(CopiedInPlace(home));
                ASSERT_TRUE(CopiedInPlace(data));
                ASSERT_NE(InodeOf(home + "/eigen.txt"), before);
            }
            const Helped s = Settle(home, home, w.settleStandIns, w.settings);
            EXPECT_EQ(s.code, 0);
            ASSERT_NE(s.device, 0u);
            EXPECT_EQ(s.device != DeviceOf(home), w.settleStandIns.contains(ANDER_APPARAAT));
            EXPECT_EQ(s.waiting, QStringList());
            EXPECT_EQ(s.notices, QStringList());
            ExpectAllNewAndNoWorkFolder();
        }
    }
}

// On a disk without hard links a swap whose later step fails puts every
// file back, the new one too, and keeps nothing: the copies it made are its
// evidence.
TEST_F(DiskComesBack, AFailedSwapOnADiskWithoutHardLinksPutsEveryFileBack) {
    LayOld();
    const Helped job = Job(home, data, -1, {GEEN_KOPPELINGEN}, "zonder-duiven");
    EXPECT_EQ(job.code, 1);
    EXPECT_TRUE(job.lines.contains("bewijs c c c c")) << job.lines.join(u'\n').toStdString();
    EXPECT_TRUE(job.lines.filter("bewaard ").isEmpty()) << job.lines.join(u'\n').toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    EXPECT_FALSE(HasWorkFolder(home));
    EXPECT_FALSE(HasWorkFolder(data));
}

// A disk that keeps no rights (FAT through FUSE answers a change of a file's
// rights with ENOSYS, EPERM or EOPNOTSUPP): the job puts every file in place
// as the disk makes it, with hard links as with copies, and a file replaced
// in one step later is too.
TEST_F(DiskComesBack, OnADiskThatKeepsNoRightsEveryFileIsPutInPlaceAsTheDiskMakesIt) {
    const struct {
        const char* what;
        int refusal;
        bool links;
    } cases[] = {
        {"ENOSYS, with hard links", ENOSYS, true},
        {"ENOSYS, without hard links", ENOSYS, false},
        {"EPERM, without hard links", EPERM, false},
        {"EOPNOTSUPP, without hard links", EOPNOTSUPP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayOld();
        const QStringList standIns = c.links ? QStringList{GEEN_RECHTEN} : QStringList{GEEN_RECHTEN, GEEN_KOPPELINGEN};
        const QStringList refusal{"GEEN_RECHTEN_FOUT=" + QString::number(c.refusal)};
        const Helped job = Helper({"job", home, data, "-1"}, standIns, refusal);
        EXPECT_EQ(job.code, 0) << job.lines.join(u'\n').toStdString();
        ExpectAllNewAndNoWorkFolder();
        const Helped replaced = Helper({"vervang", data + "/Duiven.db", "later d"}, standIns, refusal);
        EXPECT_EQ(replaced.code, 0) << replaced.lines.join(u'\n').toStdString();
        EXPECT_EQ(testsupport::ReadFile(data + "/Duiven.db"), "later d");
    }
}

// On a disk without hard links the old file's second name is a copy: a disk
// too full for it refuses the job before anything is moved, naming the disk
// and saying it is full.
TEST_F(DiskComesBack, ADiskTooFullForTheCopyOfTheOldFileIsSaidToBeFull) {
    LayOld();
    const Helped h = Helper({"job-vol", home, data, QString::number(1 << 20)}, {GEEN_KOPPELINGEN});
    if (h.code == 77) GTEST_SKIP() << "no small disk can be mounted here (mount namespaces not allowed)";
    EXPECT_EQ(h.code, 1);
    const QStringList why = h.lines.filter(QRegularExpression("^waarom "));
    ASSERT_EQ(why.size(), 1) << h.lines.join(u'\n').toStdString();
    EXPECT_TRUE(why[0].endsWith(fs::Cause(ENOSPC))) << why[0].toStdString();
    EXPECT_TRUE(why[0].contains("op de schijf van map " + QDir::toNativeSeparators(QDir(data).canonicalPath())))
        << why[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_FALSE(HasWorkFolder(home));
}

// The data folder is an empty folder at the settling (a share not yet
// mounted on its mount point): the plan waits, named, and nothing is put
// back; with the share mounted again the next settling finishes the swap.
TEST_F(DiskComesBack, AnEmptyFolderWhereTheDataFolderWasLetsThePlanWait) {
    LayOld();
    ASSERT_TRUE(Job(home, data, 2, {}).killed);  // a.db and sub/c.db moved
    const Stand half = StandOf(home);
    ASSERT_EQ(half.value("a.db"), "nieuw a");
    const QString mounted = data + ".share";
    ASSERT_TRUE(QDir().rename(data, mounted));
    ASSERT_TRUE(QDir().mkdir(data));

    const Helped waits = Settle(home, home);
    ASSERT_EQ(waits.waiting.size(), 1) << waits.lines.join(u'\n').toStdString();
    EXPECT_TRUE(waits.waiting[0].contains("in map " + QDir::toNativeSeparators(data) + " ontbreekt de werkmap"))
        << waits.waiting[0].toStdString();
    EXPECT_EQ(waits.finished + waits.undone, 0);
    EXPECT_EQ(StandOf(home), half);
    EXPECT_TRUE(HasWorkFolder(home));
    EXPECT_TRUE(HasWorkFolder(mounted));

    ASSERT_TRUE(QDir().rmdir(data));
    ASSERT_TRUE(QDir().rename(mounted, data));
    const Helped settled = Settle(home, home);
    EXPECT_EQ(settled.waiting, QStringList());
    EXPECT_EQ(settled.finished, 1);
    ExpectAllNewAndNoWorkFolder();
}

// The settling itself killed right after each of its calls that change a
// name, the disk coming back under another device number between the kills:
// the settling after the last kill leaves all new files and no work folder,
// and no settling in between leaves the plan without the work it names.
TEST_F(DiskComesBack, ASettlingKilledAfterAnyChangeOfANameIsFinishedByTheNext) {
    int kills = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("the settling killed after its change " + std::to_string(k));
        LayOld();
        ASSERT_TRUE(Job(home, data, 1).killed);  // a.db moved
        // Killed there twice in a row, each time under another device number.
        bool ranThrough = false;
        for (int round = 0; round < 2 && !ranThrough; ++round)
            ranThrough = !Settle(home, home, {ANDER_APPARAAT, NAAM_TELLER},
                                 {"VUDA_APPARAAT=" + QString::number(2 * k + round), "VUDA_TELLER_DOOD=" + QString::number(k)})
                              .killed;
        const Helped last = Settle(home, home, {ANDER_APPARAAT}, {"VUDA_APPARAAT=999"});
        EXPECT_EQ(last.device, DeviceOf(home) + 999);
        EXPECT_EQ(last.waiting, QStringList());
        ExpectAllNewAndNoWorkFolder();
        if (ranThrough) break;
        ++kills;
        ASSERT_LT(k, 400);
    }
    EXPECT_GT(kills, 5);
}

namespace {

// A folder of the user's outside the loft, with files and a folder in it.
struct Victim {
    explicit Victim(const QString& path) : path(path) {
        QDir().mkpath(path + "/map");
        for (const char* name : {"brief.txt", "foto.jpg", "lijst.csv", "notities.txt", "map/binnen.txt"}) {
            QFile f(path + "/" + name);
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray("van de gebruiker: ") + name);
        }
    }
    std::string Entries() const { return testsupport::Entries(path) + " | " + testsupport::Entries(path + "/map"); }
    QString path;
};

// A second process that, at the helper's word (run with Settings(name) and
// the stop preloaded), renames `swapped` away to "<swapped>.weg" and puts a
// link to `to` in its place; then the helper goes on.
class LinkRacer {
public:
    LinkRacer(const QString& swapped, const QString& to) {
        if (::pipe(stopped_) != 0 || ::pipe(go_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c;
            if (::read(stopped_[0], &c, 1) != 1) _exit(1);
            const QByteArray at = QFile::encodeName(swapped);
            const bool done = ::rename(at.constData(), (at + ".weg").constData()) == 0 &&
                              ::symlink(QFile::encodeName(to).constData(), at.constData()) == 0;
            _exit(::write(go_[1], "x", 1) == 1 && done ? 0 : 1);
        }
    }
    ~LinkRacer() { Raced(); }
    QStringList Settings(const QString& name) const {
        return {"VUDA_TELLER_WACHT_NA=" + name, QStringLiteral("VUDA_TELLER_WACHT_FD=%1,%2").arg(stopped_[1]).arg(go_[0])};
    }
    // Whether the link was put in place.
    bool Raced() {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            raced_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            for (int fd : {stopped_[0], stopped_[1], go_[0], go_[1]}) ::close(fd);
            pid_ = -1;
        }
        return raced_;
    }

private:
    int stopped_[2] = {-1, -1}, go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool raced_ = false;
};

}  // namespace

// Another process renames the data folder's work folder away and puts a link
// to a folder of the user's in its place at the very moment the settling has
// marked the plan to be put back, or the running job has moved its last
// file: the work folder is emptied and removed below the descriptor held,
// and the folder the link leads to keeps every file.
TEST_F(DiskComesBack, ALinkPutInPlaceOfAWorkFolderLeadsNothingToBeRemovedThere) {
    const Victim victim(root.File("gebruiker"));
    const std::string untouched = victim.Entries();
    const struct {
        const char* when;
        const char* atRename;  // the name whose rename the helper stops at
        bool settling;
    } moments[] = {
        {"the settling has marked the plan to be put back", "terug", true},
        {"the running job has moved its last file and marked its plan done", "klaar", false},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.when);
        LayOld();
        if (m.settling) {
            ASSERT_TRUE(Job(home, data, 2).killed);
            // The new e.db is gone: the swap cannot be finished, and goes back.
            ASSERT_TRUE(QFile::remove(home + "/.wissel-proef/new/e.db"));
        }
        // The second process: at the helper's word, the work folder away and
        // a link in its place; then the helper goes on.
        LinkRacer racer(data + "/.wissel-proef", victim.path);
        const QStringList settings = racer.Settings(QString::fromLatin1(m.atRename));
        const Helped h = m.settling ? Settle(home, home, {NAAM_TELLER}, settings)
                                    : Helper({"job", home, data, "-1"}, {NAAM_TELLER}, settings);
        EXPECT_TRUE(racer.Raced()) << "the link was not raced in";
        EXPECT_EQ(victim.Entries(), untouched);
        // The link itself stays: it was never the work folder.
        EXPECT_TRUE(QFileInfo(data + "/.wissel-proef").isSymLink());
        const Stand loft = StandOf(home);
        EXPECT_TRUE(loft == proefwissel::OldHome() || loft == proefwissel::NewHome()) << h.lines.join(u'\n').toStdString();
        QFile::remove(data + "/.wissel-proef");
        QDir(data + "/.wissel-proef.weg").removeRecursively();
    }
}

// A plan of this start folder on a share whose locks exclude nobody (NFS
// mounted "nolock"): the start of this start folder settles it at once, as
// no running job of this machine holds it; another start folder's program
// leaves it until it is an hour old.
TEST_F(DiskComesBack, AStartFoldersOwnPlanIsSettledAtOnceOnAShareWhoseLocksExcludeNobody) {
    LayOld();
    ASSERT_TRUE(Job(home, data, 2).killed);
    const Stand half = StandOf(home);
    const Helped other = Settle(home, root.File("andere-startmap"), {GEEN_UITSLUITING});
    EXPECT_EQ(other.finished + other.undone, 0);
    EXPECT_EQ(StandOf(home), half);

    const Helped own = Settle(home, home, {GEEN_UITSLUITING});
    EXPECT_EQ(own.finished, 1) << own.lines.join(u'\n').toStdString();
    ExpectAllNewAndNoWorkFolder();
}

// The data folder holds the work folder of another start folder's job that
// was cut off half way: the settling of that folder by this start folder
// says so (the loft must not open), and touches nothing; once that start
// folder's start has finished the job, nothing waits.
TEST_F(DiskComesBack, ADataFolderHalfSwappedByAnotherStartFoldersJobWaitsForThatStartFolder) {
    LayOld();
    ASSERT_TRUE(Job(home, data, 2).killed);
    const QString second = root.File("tweede");
    QDir().mkpath(second);
    const Helped waits = Settle(data, second);
    ASSERT_EQ(waits.waiting.size(), 1) << waits.lines.join(u'\n').toStdString();
    EXPECT_TRUE(waits.waiting[0].contains("startmap " + QDir::toNativeSeparators(home))) << waits.waiting[0].toStdString();
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    EXPECT_TRUE(HasWorkFolder(data));

    EXPECT_EQ(Settle(home, home).finished, 1);
    const Helped after = Settle(data, second);
    EXPECT_EQ(after.waiting, QStringList());
    ExpectAllNewAndNoWorkFolder();
}

// On a disk through FUSE a file removed while it is open stays, hidden in
// its folder, until it is closed. A settling that reads the files of a kind
// that holds its targets (the restore's tables) lets go of every one before
// it removes the work folders: none is left behind, and no hidden file.
TEST_F(DiskComesBack, ASettlingOnAFuseDiskLetsGoOfEveryFileBeforeItRemovesTheWorkFolders) {
    for (int killAt = 0; killAt < proefwissel::kPoints; ++killAt) {
        SCOPED_TRACE("killed at point " + std::to_string(killAt));
        LayOld();
        // Copies, so that the settling reads their content.
        ASSERT_TRUE(Job(home, data, killAt, {GEEN_KOPPELINGEN}).killed);
        const Helped s = Settle(home, home, {VERBORGEN_ZOLANG_OPEN}, {}, "settle-vast");
        EXPECT_EQ(s.code, 0);
        EXPECT_EQ(s.waiting, QStringList());
        ExpectAllNewAndNoWorkFolder();
        EXPECT_EQ(QDir(home).entryList({".fuse_hidden*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

namespace {

// An exFAT disk through exfat-fuse, in a file of the test's on a loop
// device: mounted while the object lives. Not there where FUSE, loop devices
// or the tools are not.
struct ExfatDisk {
    explicit ExfatDisk(const QString& root) : image(root + "/exfat.img"), mount(root + "/exfat") {
        QDir().mkpath(mount);
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(32 << 20)) return;
        f.close();
        QProcess mkfs, losetup;
        mkfs.start("mkfs.exfat", {image});
        if (!mkfs.waitForFinished() || mkfs.exitCode() != 0) return;
        losetup.start("losetup", {"-f", "--show", image});
        if (!losetup.waitForFinished() || losetup.exitCode() != 0) return;
        device = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        QProcess fuse;
        fuse.start("mount.exfat-fuse", {device, mount});
        mounted = fuse.waitForFinished() && fuse.exitCode() == 0 && DeviceOf(mount) != DeviceOf(root);
    }
    ~ExfatDisk() {
        if (mounted && QProcess::execute("fusermount3", {"-u", mount}) != 0) QProcess::execute("umount", {mount});
        if (!device.isEmpty()) QProcess::execute("losetup", {"-d", device});
    }
    QString image, mount, device;
    bool mounted = false;
};

// A disk whose clock keeps whole seconds or coarser, in a file of the
// test's, mounted while the object lives: ext4 made with 128-byte inodes (as
// on a partition under 512 MB, and on many older NAS volumes: whole
// seconds), or vfat through fusefat (two seconds, and no hard links). Not
// there where loop mounts, FUSE or the tools are not.
struct CoarseClockDisk {
    enum Kind { Ext4WholeSeconds, VfatThroughFuse };
    CoarseClockDisk(const QString& root, Kind kind) : image(root + "/schijf.img"), mount(root + "/schijf"), kind(kind) {
        if (kind == Ext4WholeSeconds) {
            ext4.emplace(root + "/schijf.img", mount);
            mounted = ext4->mounted;
            return;
        }
        QDir().mkpath(mount);
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(32 << 20)) return;
        f.close();
        if (!QFile::exists("/dev/fuse") || QProcess::execute("mkfs.vfat", {image}) != 0) return;
        QProcess fuse;
        fuse.start("fusefat", {"-o", "rw+", image, mount});
        mounted = fuse.waitForFinished() && fuse.exitCode() == 0 && DeviceOf(mount) != DeviceOf(root);
    }
    ~CoarseClockDisk() {
        if (!mounted || ext4) return;
        if (QProcess::execute("fusermount", {"-u", mount}) == 0) return;
        QProcess::execute("umount", {mount});
    }
    QString image, mount;
    Kind kind;
    std::optional<testsupport::LoopDisk> ext4;
    bool mounted = false;
};

// The start folder and the data folder each on an ext4 disk of its own
// (testsupport::LoopDisk) in `root`, the old files laid on them and on the
// disks.
struct TwoDisks {
    static constexpr char kMissing[] = "no ext4 disk can be mounted on a loop device here (needs root, mkfs.ext4 and loop devices)";
    explicit TwoDisks(const QString& root)
        : home(root + "/hokschijf.img", root + "/hokschijf"),
          data(root + "/dataschijf.img", root + "/dataschijf"),
          mounted(home.mounted && data.mounted),
          onHome(home.mount + "/hok"),
          onData(data.mount + "/data") {
        if (!mounted) return;
        proefwissel::Lay(onHome, proefwissel::OldHome());
        proefwissel::Lay(onData, proefwissel::OldData());
        ::sync();
    }
    // A power cut: both disks as they are this moment, mounted again.
    bool CutPower() { return home.Copy() && data.Copy() && home.Remount() && data.Remount(); }
    // The start after it, settling both folders as the start folder's own:
    // nothing waits, every file is new, and no work folder is left.
    void ExpectEveryFileNewAfterTheNextStart() const {
        for (const QString& folder : {onHome, onData}) {
            const Helped s = Settle(folder, onHome);
            EXPECT_EQ(s.waiting, QStringList()) << folder.toStdString();
        }
        EXPECT_EQ(StandOf(onHome), proefwissel::NewHome());
        EXPECT_EQ(StandOf(onData), proefwissel::NewData());
        EXPECT_FALSE(HasWorkFolder(onHome));
        EXPECT_FALSE(HasWorkFolder(onData));
    }
    testsupport::LoopDisk home, data;
    const bool mounted;
    const QString onHome, onData;
};

struct stat StatOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Another workstation's save into the file in place, as SQLite rewrites a
// page: the same number of bytes over the first, through a process of its
// own, on the disk when it ends. Whether it saved.
bool SaveInPlace(const QString& path, const QByteArray& bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        _exit(fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size() && ::fsync(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The same on a real exFAT disk through exfat-fuse, where it can be mounted.
TEST_F(DiskComesBack, ASettlingOnAnExfatFuseDiskLeavesNoWorkFolder) {
    const ExfatDisk disk(root.Path());
    if (!disk.mounted) GTEST_SKIP() << "no exFAT disk through FUSE here (needs /dev/fuse, a loop device, exfat-fuse and exfatprogs)";
    const QString fuseHome = disk.mount + "/hok", fuseData = disk.mount + "/data";
    for (int killAt = 0; killAt < proefwissel::kPoints; ++killAt) {
        SCOPED_TRACE("killed at point " + std::to_string(killAt));
        proefwissel::Lay(fuseHome, proefwissel::OldHome());
        proefwissel::Lay(fuseData, proefwissel::OldData());
        ASSERT_TRUE(Job(fuseHome, fuseData, killAt).killed);
        const Helped s = Settle(fuseHome, fuseHome, {}, {}, "settle-vast");
        EXPECT_EQ(s.waiting, QStringList());
        EXPECT_EQ(StandOf(fuseHome), proefwissel::NewHome());
        EXPECT_EQ(StandOf(fuseData), proefwissel::NewData());
        EXPECT_FALSE(HasWorkFolder(fuseHome));
        EXPECT_FALSE(HasWorkFolder(fuseData));
    }
}

// Giving a job up while another process swaps a folder for a link to a
// folder of the user's at the very moment the giving up acts there: its
// work folder's "old" as the archive's folder is made, the archive's new
// folder itself, or the whole work folder once the job is marked given
// up. The giving up reads what it packs, makes the archive's folder and
// lets the packed files go below the descriptors it holds: the folder of
// the user's keeps every file and gets none, and an archive made holds the
// old file the job kept, never the user's file of that name.
TEST_F(DiskComesBack, ALinkRacedInWhileAJobIsGivenUpLeadsNothingOutsideTheLoft) {
    const struct {
        const char* what;
        const char* at;     // the name made or renamed onto that the helper stops at
        const char* swapped;  // the folder swapped for a link, below the home
        bool givenUp;       // whether the giving up goes on (else it is refused, nothing changed)
    } moments[] = {
        {"the work folder's old files, as the archive's folder is made", "Bewaard", ".wissel-proef/old", true},
        {"the archive's new folder, right after it is made", "Bewaard", "Bewaard", false},
        {"the whole work folder, once the job is marked given up", "opgegeven", ".wissel-proef", true},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        for (const char* folder : {"hok", "data", "gebruiker"}) QDir(root.File(folder)).removeRecursively();
        LayOld();
        // The user's folder, with files named as the work folder's.
        const Victim victim(root.File("gebruiker"));
        QDir().mkpath(victim.path + "/old");
        for (const char* name : {"0", "1", "old/0", "old/1", "Bewaard.zip"}) {
            QFile f(victim.path + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("van de gebruiker");
        }
        const std::string untouched = victim.Entries() + " | " + testsupport::Entries(victim.path + "/old");
        ASSERT_TRUE(Job(home, data, 2).killed);
        // Another program's a.db where the job's new one went: its old one
        // cannot go back, and is packed.
        QFile::remove(home + "/a.db");
        {
            QFile a(home + "/a.db");
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write("van een ander programma");
        }
        LinkRacer racer(home + "/" + QString::fromLatin1(m.swapped), victim.path);
        const Helped h = Helper({"giveup", home + "/.wissel-proef", home}, {NAAM_TELLER}, racer.Settings(QString::fromLatin1(m.at)));
        const QString said = h.lines.join(u'\n');
        EXPECT_TRUE(racer.Raced()) << "the link was not raced in";
        EXPECT_EQ(victim.Entries() + " | " + testsupport::Entries(victim.path + "/old"), untouched) << said.toStdString();
        for (const char* name : {"0", "old/0", "Bewaard.zip"})
            EXPECT_EQ(testsupport::ReadFile(victim.path + "/" + name), "van de gebruiker") << name;
        EXPECT_TRUE(h.lines.contains(m.givenUp ? "opgegeven 1" : "opgegeven 0")) << said.toStdString();
        if (m.givenUp) {
            // The archive, where the giving up made it, holds the job's old a.db.
            EXPECT_TRUE(h.lines.contains("lid a.db oud a")) << said.toStdString();
            EXPECT_EQ(testsupport::ReadFile(home + "/Bewaard/Bewaard.zip"), "a.db oud a\n");
        } else {
            EXPECT_TRUE(QFileInfo(home + "/Bewaard").isSymLink());
            EXPECT_TRUE(QFileInfo(home + "/.wissel-proef/plan").isFile()) << "the job was changed";
        }
        EXPECT_EQ(testsupport::ReadFile(home + "/a.db"), "van een ander programma");
    }
}

// On a disk whose clock keeps whole seconds (or vfat's two), another
// workstation saves into a table after the job was cut off, keeping the
// file's size (a page rewritten in place), in the same tick of the disk's
// clock as the table's last change before: its size and time are as they
// were, and only its content shows the save. The settling never takes the
// table for unchanged, and never goes forward over the save: a table the job
// had swapped keeps the plan waiting with the save in place. One it had not
// reached yet is the file the job keeps of it where the disk makes hard
// links (ext4): going back loses nothing, and the job goes back without a
// question, the save in place; where the job kept a copy (vfat) the copy is
// not what the table holds now, and the plan waits. Without a save the job
// is finished. Each disk is a test of its own, skipped where it cannot be
// mounted.
namespace {

struct CoarseClockKind {
    const char* name;
    CoarseClockDisk::Kind kind;
    bool links;  // the disk makes hard links: the job keeps the file itself aside
};

class CoarseClock : public DiskComesBack, public ::testing::WithParamInterface<CoarseClockKind> {};

}  // namespace

TEST_P(CoarseClock, ASaveInTheSameTickIsNeverTakenForNoChange) {
    const struct {
        const char* what;
        const char* file;  // below the disk; null: no save
        bool swapped;      // the job had moved the table's new file into place
    } cases[] = {
        {"saved into a table not yet swapped", "data/Duiven.db", false},
        {"saved into a table swapped before the cut-off", "hok/a.db", true},
        {"no save", nullptr, false},
    };
    const CoarseClockDisk disk(root.Path(), GetParam().kind);
    if (!disk.mounted)
        GTEST_SKIP() << "no such disk here (needs root, loop devices, /dev/fuse, e2fsprogs, dosfstools and fusefat)";
    const QString hok = disk.mount + "/hok", gegevens = disk.mount + "/data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.file ? disk.mount + u'/' + QString::fromLatin1(c.file) : QString();
        QByteArray saved;
        // The job's kill and the save within one tick of the disk's clock:
        // tried again where a tick ended between them.
        bool sameTick = false;
        for (int attempt = 0; attempt < 10 && !sameTick; ++attempt) {
            proefwissel::Lay(hok, proefwissel::OldHome());
            proefwissel::Lay(gegevens, proefwissel::OldData());
            ASSERT_TRUE(Job(hok, gegevens, 2).killed);  // a.db and sub/c.db moved
            if (file.isEmpty()) break;
            const struct stat before = StatOf(file);
            saved = testsupport::ReadFile(file);
            saved[0] = char(std::toupper(saved[0]));
            ASSERT_TRUE(SaveInPlace(file, saved));
            const struct stat after = StatOf(file);
            ASSERT_EQ(after.st_size, before.st_size);
            sameTick = after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
        }
        if (!file.isEmpty()) {
            ASSERT_TRUE(sameTick) << "no save landed in the tick of the table's last change";
        }

        const Helped s = Settle(hok, hok);
        if (file.isEmpty()) {
            EXPECT_EQ(s.waiting, QStringList());
            EXPECT_EQ(StandOf(hok), proefwissel::NewHome());
            EXPECT_EQ(StandOf(gegevens), proefwissel::NewData());
            continue;
        }
        EXPECT_EQ(testsupport::ReadFile(file), saved);
        if (!c.swapped && GetParam().links) {
            EXPECT_EQ(s.waiting, QStringList());
            EXPECT_EQ(s.undone, 1);
            EXPECT_EQ(StandOf(hok), proefwissel::OldHome());
            EXPECT_FALSE(HasWorkFolder(hok));
            continue;
        }
        ASSERT_EQ(s.waiting.size(), 1) << s.lines.join(u'\n').toStdString();
        EXPECT_TRUE(s.waiting[0].contains("veranderd")) << s.waiting[0].toStdString();
        EXPECT_EQ(s.finished + s.undone, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, CoarseClock,
                         ::testing::Values(CoarseClockKind{"Ext4WithWholeSeconds", CoarseClockDisk::Ext4WholeSeconds, true},
                                           CoarseClockKind{"VfatThroughFuseWithTwoSeconds", CoarseClockDisk::VfatThroughFuse, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that cannot write what the job put on it (its sync answers EIO, as
// a failing USB stick does): the job is refused before anything is moved,
// in words that say the disk could not be written, and leaves every file as
// it was and no work folder.
TEST_F(DiskComesBack, ADiskThatCannotWriteRefusesTheJobBeforeAnythingMoves) {
    LayOld();
    const Helped h = Job(home, data, -1, {SCHRIJFT_NIET});
    EXPECT_EQ(h.code, 1);
    const QStringList why = h.lines.filter(QRegularExpression("^waarom "));
    ASSERT_EQ(why.size(), 1) << h.lines.join(u'\n').toStdString();
    EXPECT_TRUE(why[0].contains("kon niet worden geschreven (" + fs::Cause(EIO) + ")")) << why[0].toStdString();
    EXPECT_EQ(StandOf(home), proefwissel::OldHome());
    EXPECT_EQ(StandOf(data), proefwissel::OldData());
    EXPECT_FALSE(HasWorkFolder(home));
    EXPECT_FALSE(HasWorkFolder(data));
}

// Giving a job up on a disk that cannot write a folder of it (its sync
// answers EIO): the start folder, once the archive's new folder is made in
// it, or that folder, once the archive has its name. What the job kept is
// let go only once its archive is on the disk: the giving up is refused,
// saying that the disk could not be written, leaves no archive's folder,
// and changes nothing; given up again on a disk that writes, it goes.
TEST_F(DiskComesBack, AGivingUpWhoseArchiveIsNotOnTheDiskLetsNothingGo) {
    for (const char* failing : {"", "/Bewaard"}) {
        SCOPED_TRACE(*failing ? "the archive's folder" : "the start folder");
        LayOld();
        ASSERT_TRUE(Job(home, data, 2).killed);
        // Another program's a.db where the job's new one went: its old one
        // cannot go back, and is packed.
        QFile::remove(home + "/a.db");
        {
            QFile a(home + "/a.db");
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write("van een ander programma");
        }
        const QByteArray plan = testsupport::ReadFile(home + "/.wissel-proef/plan");
        const QString folder = QDir(home).canonicalPath() + QString::fromLatin1(failing);
        const Helped refused = Helper({"giveup", home + "/.wissel-proef", home}, {SCHRIJFT_NIET},
                                      {"VUDA_SCHRIJFT_NIET_MAP=" + folder, "VUDA_SCHRIJFT_NIET_VANAF=1"});
        const QString said = refused.lines.join(u'\n');
        EXPECT_TRUE(refused.lines.contains("opgegeven 0")) << said.toStdString();
        EXPECT_TRUE(said.contains("op de schijf van map " + QDir::toNativeSeparators(folder) + " kon niet worden geschreven (" +
                                  fs::Cause(EIO) + ")"))
            << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home + "/Bewaard")) << said.toStdString();
        EXPECT_EQ(testsupport::ReadFile(home + "/.wissel-proef/plan"), plan);
        EXPECT_TRUE(QFileInfo(home + "/.wissel-proef/old").isDir());
        EXPECT_FALSE(QFileInfo::exists(home + "/.wissel-proef/opgegeven"));

        const Helped given = Helper({"giveup", home + "/.wissel-proef", home});
        EXPECT_TRUE(given.lines.contains("opgegeven 1")) << given.lines.join(u'\n').toStdString();
        EXPECT_EQ(testsupport::ReadFile(home + "/Bewaard/Bewaard.zip"), "a.db oud a\n");
        QDir(home + "/Bewaard").removeRecursively();
    }
}

// Giving a job up whose work folder's disk cannot take the mark that it is
// given up (the folder's sync answers EIO): refused, naming that disk.
TEST_F(DiskComesBack, AGivingUpRefusedForItsMarkNamesTheDisk) {
    LayOld();
    ASSERT_TRUE(Job(home, data, 2).killed);
    const QString work = QDir(home).canonicalPath() + "/.wissel-proef";
    const Helped refused = Helper({"giveup", home + "/.wissel-proef", home}, {SCHRIJFT_NIET},
                                  {"VUDA_SCHRIJFT_NIET_MAP=" + work, "VUDA_SCHRIJFT_NIET_VANAF=1"});
    EXPECT_TRUE(refused.lines.contains("opgegeven 0")) << refused.lines.join(u'\n').toStdString();
    EXPECT_TRUE(refused.lines.contains("waarom Het werk kon niet worden opgegeven: op de schijf van map " +
                                       QDir::toNativeSeparators(work) + " kon niet worden geschreven (" + fs::Cause(EIO) + ")."))
        << refused.lines.join(u'\n').toStdString();
}

// A job cut off that must go back (the data folder's Duiven.db saved into
// since), whose work folder's disk cannot take the mark of its way back:
// it waits, naming that disk, and promises no start (the question offers to
// try again now).
TEST_F(DiskComesBack, AWayBackThatCannotBeMarkedWaitsNamingTheDisk) {
    LayOld();
    ASSERT_TRUE(Job(home, data, 2).killed);
    {
        QFile duiven(data + "/Duiven.db");
        ASSERT_TRUE(duiven.open(QIODevice::WriteOnly | QIODevice::Truncate));
        duiven.write("bewaard door een ander werkstation");
    }
    const QString real = QDir(home).canonicalPath();
    const Helped s = Settle(home, home, {SCHRIJFT_NIET}, {"VUDA_SCHRIJFT_NIET_MAP=" + real + "/.wissel-proef"});
    ASSERT_EQ(s.waiting.size(), 1) << s.lines.join(u'\n').toStdString();
    EXPECT_EQ(s.waiting[0].toStdString(),
              ("Het terugzetten of uitpakken (werkmap " + QDir::toNativeSeparators(real + "/.wissel-proef") +
               ") wacht: op de schijf van map " + QDir::toNativeSeparators(real) + " kon niet worden geschreven (" + fs::Cause(EIO) +
               "). Het werk wacht tot op die schijf weer kan worden geschreven.")
                  .toStdString());
    // Nothing was put back before the way back was marked.
    EXPECT_EQ(testsupport::ReadFile(home + "/a.db"), "nieuw a");
}

// A job whose last step fails goes back; its a.db had the new file's content
// already (a backup put back over the same table). Cut off right after any
// call it makes from marking its way back ("terug") on, the settling after
// it puts back the rest and ends with every file as it was and no question:
// a target that holds the old content is back, whichever file it is.
TEST_F(DiskComesBack, AJobCutOffWhileItPutsBackIsPutBackWholeWhereANewFileEqualsTheOld) {
    Stand oldHome = proefwissel::OldHome();
    oldHome["a.db"] = proefwissel::NewHome().value("a.db");
    const auto lay = [&] {
        proefwissel::Lay(home, oldHome);
        proefwissel::Lay(data, proefwissel::OldData());
    };
    const QString log = root.File("log"), count = root.File("stand");
    const auto job = [&](long killAt) {
        return Helper({"job", home, data, "-1", "zonder-duiven"}, {NAAM_TELLER},
                      {"VUDA_TELLER_MAP=" + root.Path(), "VUDA_TELLER_STAND=" + count, "VUDA_TELLER_LOG=" + log,
                       "VUDA_TELLER_DOOD=" + QString::number(killAt)});
    };
    lay();
    const Helped whole = job(0);
    ASSERT_EQ(whole.code, 1) << whole.lines.join(u'\n').toStdString();
    const QStringList calls = QString::fromUtf8(testsupport::ReadFile(log)).split(u'\n', Qt::SkipEmptyParts);
    const auto marked = std::find_if(calls.begin(), calls.end(), [](const QString& c) { return c.endsWith("/terug"); });
    const auto done = std::find_if(calls.begin(), calls.end(), [](const QString& c) { return c.endsWith("/klaar"); });
    ASSERT_NE(marked, calls.end()) << calls.join(u'\n').toStdString();
    ASSERT_NE(done, calls.end()) << calls.join(u'\n').toStdString();
    ASSERT_EQ(StandOf(home), oldHome);
    for (auto call = marked; call != done; ++call) {
        SCOPED_TRACE("killed right after " + call->toStdString());
        lay();
        ASSERT_TRUE(job(call->section(u' ', 0, 0).toLong()).killed);
        const Helped s = Settle(home, home);
        EXPECT_EQ(s.waiting, QStringList());
        EXPECT_EQ(s.undone, 1);
        EXPECT_EQ(StandOf(home), oldHome);
        EXPECT_EQ(StandOf(data), proefwissel::OldData());
        EXPECT_FALSE(HasWorkFolder(home));
        EXPECT_FALSE(HasWorkFolder(data));
    }
}


// A job done, its start folder and its data folder each on a disk of its
// own, and the power cut the moment its work folders were removed (both
// disks as they were then): by the job itself as it ends, or by the next
// settling after the job was killed once it was done. The start after the
// cut finds every file new and nothing to ask about, for the data folder's
// work folder went from its disk before the plan went from the home's.
TEST_F(DiskComesBack, APowerCutAfterAJobIsDoneLeavesNothingToAsk) {
    const struct {
        const char* what;
        int killAt;  // -1: the job ends by itself
    } cases[] = {
        {"removed by the job", -1},
        {"removed by the settling after a kill once klaar stood", proefwissel::kPoints - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDisks disks(root.File(QString::number(c.killAt + 1)));
        if (!disks.mounted) GTEST_SKIP() << TwoDisks::kMissing;
        const QString &onHome = disks.onHome, &onData = disks.onData;

        const Helped job = Job(onHome, onData, c.killAt);
        if (c.killAt < 0) {
            ASSERT_EQ(job.code, 0) << job.lines.join(u'\n').toStdString();
        } else {
            ASSERT_TRUE(job.killed);
            const Helped settled = Settle(onHome, onHome);
            ASSERT_EQ(settled.waiting, QStringList());
            ASSERT_FALSE(HasWorkFolder(onData));
        }
        ASSERT_TRUE(disks.CutPower());
        disks.ExpectEveryFileNewAfterTheNextStart();
    }
}

// A disk that cannot write its folder (its sync answers EIO, as a failing
// USB stick does) from the folder's first sync in the job on (the one after
// the moves) or its second (once the work folder there is removed): the
// start folder and the data folder each on a disk of its own, and the power
// cut the moment the job ended (both disks as they were then). A job whose
// disk did not say it holds the moves is not done: it says that the disk
// could not be written, keeps its plan without `klaar`, and the start after
// the cut judges each step as it finds it, finishing the job: every file
// new, nothing asked, no work folder left. It never removes the new files
// still waiting in a work folder, nor leaves one folder new and the other
// old.
TEST_F(DiskComesBack, AFolderThatCannotBeWrittenAfterTheMovesLeavesTheJobToTheNextStartAndAPowerCutLosesNothing) {
    const struct {
        const char* what;
        bool dataFolder;  // else the start folder
        int from;         // the folder's sync that fails first, and every one after
        bool done;        // the job ends done: its moves were on the disk before its folder failed
    } cases[] = {
        {"the data folder from its first sync", true, 1, false},
        {"the data folder from its second sync", true, 2, true},
        {"the start folder from its first sync", false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDisks disks(root.File(QString::fromLatin1(c.what).replace(u' ', u'-')));
        if (!disks.mounted) GTEST_SKIP() << TwoDisks::kMissing;
        const QString &onHome = disks.onHome, &onData = disks.onData;

        const QString failing = c.dataFolder ? onData : onHome;
        const Helped job = Helper({"job", onHome, onData, "-1"}, {SCHRIJFT_NIET},
                                  {"VUDA_SCHRIJFT_NIET_MAP=" + failing, "VUDA_SCHRIJFT_NIET_VANAF=" + QString::number(c.from)});
        const QString said = job.lines.join(u'\n');
        if (c.done) {
            EXPECT_EQ(job.code, 0) << said.toStdString();
        } else {
            EXPECT_EQ(job.code, 1) << said.toStdString();
            EXPECT_TRUE(job.lines.contains("waarom op de schijf van map " + QDir::toNativeSeparators(QDir(failing).canonicalPath()) +
                                           " kon niet worden geschreven (" + fs::Cause(EIO) + ")"))
                << said.toStdString();
            EXPECT_FALSE(QFileInfo::exists(onHome + "/.wissel-proef/klaar")) << "marked done";
            EXPECT_TRUE(HasWorkFolder(onData)) << "the data folder's work folder went before the job was done";
        }
        ASSERT_TRUE(disks.CutPower());
        disks.ExpectEveryFileNewAfterTheNextStart();
    }
}

// A job left not done (its data folder's disk did not confirm the moves),
// settled by a start while a disk still cannot confirm what that start does
// there, then settled again by a later pass (a process of its own, as the
// restore window's check or the next start) before the disk heals: the
// `klaar` in the start folder's work folder, or the removal of the data
// folder's work folder. What the disk did not confirm is never taken as
// done: no pass removes a work folder of the job on a `klaar` whose sync
// failed, nor the home's plan on a removal whose sync failed. The power cut
// right after (both disks as they were then) loses nothing, and the start
// after it finds every file new and nothing to ask about.
TEST_F(DiskComesBack, AMarkOrARemovalTheDiskDidNotConfirmIsNeverTakenAsDone) {
    const struct {
        const char* what;
        const char* failing;  // below the disks' root: the folder whose sync fails
        int from;             // its first failing sync in the first pass (every one after fails too)
        bool waits;           // the first pass says the job waits
    } cases[] = {
        {"klaar in the start folder's work folder", "hok/.wissel-proef", 1, true},
        {"the removal of the data folder's work folder", "data", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TwoDisks disks(root.File(QString::fromLatin1(c.what).replace(u' ', u'-').remove(u'\'')));
        if (!disks.mounted) GTEST_SKIP() << TwoDisks::kMissing;
        const QString &onHome = disks.onHome, &onData = disks.onData;

        const Helped job = Helper({"job", onHome, onData, "-1"}, {SCHRIJFT_NIET},
                                  {"VUDA_SCHRIJFT_NIET_MAP=" + onData, "VUDA_SCHRIJFT_NIET_VANAF=1"});
        ASSERT_EQ(job.code, 1) << job.lines.join(u'\n').toStdString();
        ASSERT_FALSE(QFileInfo::exists(onHome + "/.wissel-proef/klaar"));

        const QString failing = QString::fromLatin1(c.failing).startsWith("hok") ? disks.home.mount + '/' + c.failing
                                                                                   : disks.data.mount + '/' + c.failing;
        const Helped first = Settle(onHome, onHome, {SCHRIJFT_NIET},
                                    {"VUDA_SCHRIJFT_NIET_MAP=" + failing, "VUDA_SCHRIJFT_NIET_VANAF=" + QString::number(c.from)});
        EXPECT_EQ(!first.waiting.isEmpty(), c.waits) << first.lines.join(u'\n').toStdString();
        const Helped later = Settle(onHome, onHome, {SCHRIJFT_NIET}, {"VUDA_SCHRIJFT_NIET_MAP=" + failing, "VUDA_SCHRIJFT_NIET_VANAF=1"});
        EXPECT_TRUE(HasWorkFolder(onHome)) << "the plan went on what the disk did not confirm: " << later.lines.join(u'\n').toStdString();
        if (c.waits) {
            EXPECT_TRUE(HasWorkFolder(onData)) << "the data folder's work folder went on a klaar the disk did not confirm";
        }

        ASSERT_TRUE(disks.CutPower());
        disks.ExpectEveryFileNewAfterTheNextStart();
    }
}

// A job killed right after it renamed `klaar` into the start folder's work
// folder, before that folder's sync: the mark may be in the system's memory
// alone. The next start, with every sync on the start folder's disk
// failing, settles the start folder and then the data folder: the job waits
// for that disk, and the data folder's work folder stays, for the home's
// plan still waits. After a power cut (both disks as they were then) the
// disk holds the plan without `klaar`, and the start after it finds the
// job's files wherever it left them and finishes it: every file new,
// nothing to ask.
TEST_F(DiskComesBack, AKlaarItsDiskDidNotConfirmLetsNoWorkFolderElsewhereGo) {
    TwoDisks disks(root.File("klaar-onbevestigd"));
    if (!disks.mounted) GTEST_SKIP() << TwoDisks::kMissing;
    const QString &onHome = disks.onHome, &onData = disks.onData;

    ASSERT_TRUE(Helper({"job", onHome, onData, "-1"}, {NAAM_TELLER}, {"VUDA_TELLER_DOOD_NA=klaar"}).killed);
    ASSERT_TRUE(QFileInfo::exists(onHome + "/.wissel-proef/klaar"));
    ASSERT_TRUE(HasWorkFolder(onData));

    const QStringList failing = {"VUDA_SCHRIJFT_NIET_MAP=" + onHome, "VUDA_SCHRIJFT_NIET_SCHIJF=1"};
    const Helped home = Settle(onHome, onHome, {SCHRIJFT_NIET}, failing);
    ASSERT_EQ(home.waiting.size(), 1) << home.lines.join(u'\n').toStdString();
    EXPECT_TRUE(home.waiting[0].contains("is afgemaakt, maar de schijf van map " +
                                         QDir::toNativeSeparators(QDir(onHome).canonicalPath()) + " heeft nog niet bevestigd"))
        << home.waiting[0].toStdString();
    const Helped data = Settle(onData, onHome, {SCHRIJFT_NIET}, failing);
    EXPECT_EQ(data.removed, 0) << data.lines.join(u'\n').toStdString();
    EXPECT_TRUE(HasWorkFolder(onData)) << "the data folder's work folder went on a klaar its disk did not confirm";
    EXPECT_TRUE(HasWorkFolder(onHome));

    ASSERT_TRUE(disks.CutPower());
    disks.ExpectEveryFileNewAfterTheNextStart();
}

// A job left not done (its data folder's disk did not confirm the moves),
// met by a start while that disk still cannot confirm anything, given up
// there, and settled by the start after the disk healed. Each state is said
// once, naming the disk: the start that asks says the job is finished but
// not yet confirmed by that disk, and that it waits for that (never that a
// next start finishes it: the question offers to try again now); the giving
// up, that it is given up and the files back, and nothing of the disk or of
// files that could not go back, for the same start asks again at once,
// saying that the files are back but not yet confirmed by that disk; the
// start after, that the job is undone, and nothing of folders back that
// were never away.
TEST_F(DiskComesBack, EachStateOfAJobOnADiskThatCannotConfirmItIsSaidOnceNamingTheDisk) {
    TwoDisks disks(root.File("schijven"));
    if (!disks.mounted) GTEST_SKIP() << TwoDisks::kMissing;
    const QString &onHome = disks.onHome, &onData = disks.onData;
    const QStringList failing = {"VUDA_SCHRIJFT_NIET_MAP=" + onData, "VUDA_SCHRIJFT_NIET_VANAF=1"};
    const QString disk = "de schijf van map " + QDir::toNativeSeparators(QDir(onData).canonicalPath()) + " heeft nog niet bevestigd";
    const QString work = QDir::toNativeSeparators(QDir(onHome).canonicalPath() + "/.wissel-proef");
    const QString waits = "(" + fs::Cause(EIO) + "). Het werk wacht tot die schijf dat bevestigt.";

    ASSERT_EQ(Helper({"job", onHome, onData, "-1"}, {SCHRIJFT_NIET}, failing).code, 1);
    const Helped asked = Settle(onHome, onHome, {SCHRIJFT_NIET}, failing);
    ASSERT_EQ(asked.waiting.size(), 1) << asked.lines.join(u'\n').toStdString();
    EXPECT_EQ(asked.waiting[0].toStdString(), ("Het terugzetten of uitpakken (werkmap " + work + ") is afgemaakt, maar " + disk +
                                               " dat de nieuwe bestanden daar staan " + waits)
                                                  .toStdString());

    const Helped given = Helper({"giveup", onHome + "/.wissel-proef", onHome}, {SCHRIJFT_NIET}, failing);
    ASSERT_TRUE(given.lines.contains("opgegeven 1")) << given.lines.join(u'\n').toStdString();
    QStringList said;
    for (const QString& line : given.lines)
        if (line.startsWith("gezegd ")) said << line.mid(7);
    EXPECT_EQ(said.join(u'|').toStdString(), "Het afgebroken terugzetten is opgegeven: de bestanden zijn teruggezet.");
    EXPECT_EQ(StandOf(onHome), proefwissel::OldHome());
    EXPECT_EQ(StandOf(onData), proefwissel::OldData());
    const Helped askedAgain = Settle(onHome, onHome, {SCHRIJFT_NIET}, failing);
    ASSERT_EQ(askedAgain.waiting.size(), 1) << askedAgain.lines.join(u'\n').toStdString();
    EXPECT_EQ(askedAgain.waiting[0].toStdString(),
              ("De bestanden van het terugzetten of uitpakken (werkmap " + work + ") zijn teruggezet, maar " + disk +
               " dat ze daar staan " + waits)
                  .toStdString());

    const Helped healed = Settle(onHome, onHome);
    EXPECT_EQ(healed.waiting, QStringList());
    const QString both = QDir::toNativeSeparators(QDir(onHome).canonicalPath()) + ", " +
                         QDir::toNativeSeparators(QDir(onData).canonicalPath());
    EXPECT_EQ(healed.putBack.join(u'|').toStdString(),
              ("Het afgebroken terugzetten of uitpakken dat was opgegeven (werkmap " + work + "), is teruggedraaid: de bestanden in " +
               both + " zijn weer zoals ze waren voordat het begon.")
                  .toStdString());
    EXPECT_FALSE(HasWorkFolder(onHome));
    EXPECT_FALSE(HasWorkFolder(onData));
}

// The folder to settle lies on a disk that stops answering (a share whose
// server died while mounted): the settling asks it as the start asks its
// data location, finds it silent within a few seconds, and settles nothing
// there, instead of waiting for that disk for as long as it is silent.
TEST(SilentDisk, TheSettlingOfAFolderOnADiskThatDoesNotAnswerEndsAtOnce) {
#ifndef STILLE_SCHIJF
    GTEST_SKIP() << "no silent disk here: libfuse's headers were not there at the build";
#else
    if (!QFile::exists("/dev/fuse")) GTEST_SKIP() << "no silent disk here: /dev/fuse is missing";
    testsupport::TempFolder start(false), disk(false);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The disk's stand-in ends a settling still waiting after 30 s (exit 124).
    p.start(STILLE_SCHIJF, {disk.Path(), "30", WISSEL_HULP, "settle", disk.File("data"), start.Path()});
    ASSERT_TRUE(p.waitForFinished(60 * 1000));
    const QString said = QString::fromUtf8(p.readAll());
    if (p.exitCode() == 77) GTEST_SKIP() << "no FUSE disk can be mounted here: " << said.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("klaar 0 0 0")) << said.toStdString();
#endif
}
