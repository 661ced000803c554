#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>
#include <zip.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/clock/Clock.h"
#include "platform/zip/Zip.h"
#include "platform/zip/tests/RawZip.h"
#include "testsupport/TempFolder.h"

// Readable failure output for names.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name | QDir::IgnoreCase);
}

// A member of a hand-made archive, written with libzip directly so that a
// test can store names and kinds our own packer refuses to write.
struct RawMember {
    QByteArray name;
    QByteArray data;
    bool link = false;
};

void WriteRaw(const QString& path, const std::vector<RawMember>& members, bool stored = false) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const RawMember& m : members) {
        zip_source_t* src = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        zip_int64_t index = zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0);
        if (stored) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (m.link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class ZipTest : public ::testing::Test {
protected:
    // parent/ holds the target folder and nothing else, so that a write
    // outside the target shows up as a new entry of parent/.
    testsupport::TempFolder tmp;
    QString parent = tmp.File("parent");
    QString target = tmp.File("parent/target");
    QString archive = tmp.File("in.zip");

    void SetUp() override { QDir().mkpath(target); }
};

TEST(ZipMask, MatchesLikeTheDosWildcards) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"Duiven.db", "*.db", true},
        {"DUIVEN.DB", "*.db", true},
        {"Duiven.dbx", "*.db", false},
        {"Duiven.XG1", "*.db|*.xg?", true},
        {"Duiven.XG10", "*.xg?", false},
        {"Settings.cfg", "Settings.cfg", true},
        {"settings.CFG", "Settings.cfg", true},
        {"Settings.cfg.bak", "Settings.cfg", false},
        {"Eigenaar.px", "Eigenaar.*", true},
        {"Eigenaar", "Eigenaar.*", true},
        {"Eigenaar2.db", "Eigenaar.*", false},
        {"README", "*.*", true},
        {"sub/Duiven.db", "*.db", true},
        {"a.jpg", " *.db | *.jpg ", true},
        {"a.jpg", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zipfile::MatchesMask(c.name, c.mask), c.match) << c.name << " / " << c.mask;
}

TEST(ZipNames, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Duiven.db", true},   {"sub/Duiven.db", true}, {"..x.db", true},       {"../x", false},
        {"/etc/x", false},     {"a\\..\\x", false},     {"C:/x", false},        {"c:x", false},
        {"sub/../../x", false}, {"./x", false},         {"a//b", false},        {"", false},
        {"a\nb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(zipfile::IsSafeMemberName(c.name), c.safe) << c.name;
    EXPECT_TRUE(zipfile::IsSafeMemberName(QString(255, 'a')));
    EXPECT_FALSE(zipfile::IsSafeMemberName("sub/" + QString(256, 'a')));
}

TEST_F(ZipTest, PackedFolderUnpacksToTheSameFiles) {
    QString source = tmp.File("data");
    tmp.Write("data/Duiven.db", "duiven");
    tmp.Write("data/Duiven.XG1", "index");
    tmp.Write("data/Settings.cfg", "Taal=NL\r\n");
    tmp.Write("data/foto.jpg", "jpeg");
    tmp.Write("data/.~Pluvak9.bck.1234.tmp", "left behind by a crash");
    tmp.Write("data/sub/Diep.db", "not taken: subfolders are not entered");
    QFile::link(source + "/Duiven.db", source + "/link.db");
    {
        QFile f(source + "/Duiven.db");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)), QFileDevice::FileModificationTime);
    }
    // The backup lies in the folder it packs; "*.*" must not take it in.
    QString bck = source + "/~Pluvak9.bck";

    zipfile::Result packed = zipfile::PackFolder(bck, source, "*.db|*.xg?|*.cfg|*.bck");
    ASSERT_TRUE(packed.ok) << packed.error.toStdString();
    EXPECT_EQ(packed.names, QStringList({"Duiven.db", "Duiven.XG1", "Settings.cfg"}));
    EXPECT_EQ(Entries(source), QStringList({".~Pluvak9.bck.1234.tmp", "Duiven.db", "Duiven.XG1", "foto.jpg", "link.db", "Settings.cfg", "sub",
                                            "~Pluvak9.bck"}))
        << "no temporary file is left beside the archive";

    zipfile::Listing listing = zipfile::List(bck);
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.members.size(), 3u);
    EXPECT_EQ(listing.members[2].name, "Settings.cfg");
    EXPECT_EQ(listing.members[2].size, 9);

    zipfile::Result unpacked = zipfile::Extract(bck, "*.*", target);
    ASSERT_TRUE(unpacked.ok) << unpacked.error.toStdString();
    EXPECT_EQ(unpacked.Count(), 3);
    EXPECT_EQ(Entries(target), QStringList({"Duiven.db", "Duiven.XG1", "Settings.cfg"}));
    EXPECT_EQ(Read(target + "/Settings.cfg"), "Taal=NL\r\n");
    EXPECT_EQ(QFileInfo(target + "/Duiven.db").lastModified(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
}

TEST_F(ZipTest, NamedFilesKeepTheirOrderAndInnerNames) {
    tmp.Write("123_dui.csv", "d");
    tmp.Write("123_vlu.csv", "v");
    zipfile::Packer packer(tmp.File("TBOTB_123.ZIP"));
    packer.AddFile(tmp.File("123_dui.csv"));
    packer.AddFile(tmp.File("123_vlu.csv"), "vluchten/123_vlu.csv");
    ASSERT_TRUE(packer.Write().ok);
    zipfile::Listing listing = zipfile::List(tmp.File("TBOTB_123.ZIP"));
    ASSERT_EQ(listing.members.size(), 2u);
    EXPECT_EQ(listing.members[0].name, "123_dui.csv");
    EXPECT_EQ(listing.members[1].name, "vluchten/123_vlu.csv");

    ASSERT_TRUE(zipfile::Extract(tmp.File("TBOTB_123.ZIP"), "*.csv", target).ok);
    EXPECT_EQ(Read(target + "/vluchten/123_vlu.csv"), "v");
}

TEST_F(ZipTest, UnpacksOnlyTheMembersAskedFor) {
    WriteRaw(archive, {{"Eigenaar.db", "e"}, {"Eigenaar.PX", "p"}, {"Duiven.db", "d"}, {"VerAfd2012.cfg", "c"}});
    struct Case {
        const char* mask;
        QStringList files;
    } cases[] = {
        {"Eigenaar.*", {"Eigenaar.db", "Eigenaar.PX"}},
        {"veraFD2012.CFG", {"VerAfd2012.cfg"}},
        {"*.DB", {"Duiven.db", "Eigenaar.db"}},
        {"Sheet.*", {}},
    };
    for (const Case& c : cases) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        zipfile::Result r = zipfile::Extract(archive, c.mask, target);
        EXPECT_TRUE(r.ok) << c.mask;
        EXPECT_EQ(Entries(target), c.files) << c.mask;
        EXPECT_EQ(r.Count(), c.files.size()) << c.mask;
    }
}

TEST_F(ZipTest, ReplacesAnExistingFileOfTheSameNameWhateverItsCase) {
    tmp.Write("parent/target/settings.cfg", "old");
    tmp.Write("parent/target/Duiven.db", "old");
    WriteRaw(archive, {{"Settings.cfg", "new settings"}, {"Duiven.db", "new birds"}});
    ASSERT_TRUE(zipfile::Extract(archive, "*.*", target).ok);
    EXPECT_EQ(Entries(target), QStringList({"Duiven.db", "settings.cfg"}));
    EXPECT_EQ(Read(target + "/settings.cfg"), "new settings");
    EXPECT_EQ(Read(target + "/Duiven.db"), "new birds");
}

TEST_F(ZipTest, RefusesHostileArchivesAndWritesNothing) {
    const QString outside = QDir::tempPath() + "/vuda-outside-" + QUuid::createUuid().toString(QUuid::Id128);
    struct Case {
        const char* what;
        RawMember member;
    } cases[] = {
        {"parent folder", {"../x", "evil"}},
        {"deeper parent folder", {"sub/../../x", "evil"}},
        {"absolute name", {outside.toUtf8(), "evil"}},
        {"backslashes", {"a\\..\\x", "evil"}},
        {"backslashes upwards", {"..\\x", "evil"}},
        {"drive letter", {"C:/x", "evil"}},
        {"link", {"Duiven.db", "../x", true}},
        {"link to an absolute folder", {"sub", "/etc", true}},
        // A plan there would be carried out by the next settling of "s".
        {"an unpacking's work folder below a folder", {"s/.unzip-0a1b2c3d/plan", "vuda-wissel 2\n"}},
        {"the same deeper, in capitals", {"a/b/.UNZIP-0A1B2C3D/new/x", "evil"}},
    };
    for (const Case& c : cases) {
        WriteRaw(archive, {{"good.db", "good"}, c.member, {"sub/x", "evil"}});
        tmp.Write("parent/target/good.db", "kept");
        zipfile::Result r = zipfile::Extract(archive, "*.*", target);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(archive)) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.Count(), 0) << c.what;
        EXPECT_EQ(Entries(parent), QStringList({"target"})) << c.what;
        EXPECT_EQ(Entries(target), QStringList({"good.db"})) << c.what;
        EXPECT_EQ(Read(target + "/good.db"), "kept") << c.what;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
    }
    QFile::remove(outside);
}

TEST_F(ZipTest, AHostileMemberThatIsNotAskedForIsLeftAlone) {
    WriteRaw(archive, {{"../x.cfg", "evil"}, {"Eigenaar.db", "e"}, {"link.db", "/etc/passwd", true}});
    zipfile::Result r = zipfile::Extract(archive, "Eigenaar.*", target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Entries(parent), QStringList({"target"}));
    EXPECT_EQ(Entries(target), QStringList({"Eigenaar.db"}));
}

TEST_F(ZipTest, LinksAlreadyInTheTargetLeadNowhere) {
    const QString outside = tmp.File("outside");
    QDir().mkpath(outside);
    tmp.Write("outside/Duiven.db", "outside file");
    QFile::link(outside, target + "/sub");
    QFile::link(outside + "/Duiven.db", target + "/Duiven.db");

    WriteRaw(archive, {{"sub/x.db", "evil"}});
    zipfile::Result r = zipfile::Extract(archive, "*.*", target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Entries(outside), QStringList({"Duiven.db"}));

    // A file that is a link is replaced by the member itself, not written through.
    WriteRaw(archive, {{"Duiven.db", "member"}});
    r = zipfile::Extract(archive, "*.*", target);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Read(outside + "/Duiven.db"), "outside file");
    EXPECT_FALSE(QFileInfo(target + "/Duiven.db").isSymLink());
    EXPECT_EQ(Read(target + "/Duiven.db"), "member");
}

TEST_F(ZipTest, ADamagedArchiveUnpacksNothingAndSaysWhich) {
    const QByteArray big = QByteArray("0123456789abcdef").repeated(4096);
    WriteRaw(archive, {{"first.db", "first"}, {"Duiven.db", big}, {"last.db", "last"}}, true);
    const QByteArray good = Read(archive);
    const qsizetype dataAt = good.indexOf(big.left(64));
    ASSERT_GT(dataAt, 0);

    QByteArray flipped = good;
    flipped[dataAt + 1000] = 'X';
    struct Case {
        const char* what;
        QByteArray bytes;
        zipfile::Fault fault;
    } cases[] = {
        {"garbage", QByteArray("This is not a zip archive at all.\r\n").repeated(20), zipfile::Fault::NotZip},
        {"empty file", QByteArray(), zipfile::Fault::NotZip},
        {"cut off at the end", good.left(good.size() - 30), zipfile::Fault::Truncated},
        {"missing its beginning", good.mid(200), zipfile::Fault::Damaged},
        {"cut off in the middle", good.left(good.size() / 2), zipfile::Fault::Truncated},
        {"damaged member data", flipped, zipfile::Fault::Damaged},
    };
    for (const Case& c : cases) {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        tmp.Write("parent/target/first.db", "kept");
        zipfile::Result r = zipfile::Extract(archive, "*.*", target);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.fault, c.fault) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(r.Count(), 0) << c.what;
        EXPECT_TRUE(r.error.contains(archive)) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(Entries(target), QStringList({"first.db"})) << c.what;
        EXPECT_EQ(Read(target + "/first.db"), "kept") << c.what;
    }
    EXPECT_FALSE(zipfile::List(tmp.File("parent/target/first.db")).ok);

    zipfile::Result missing = zipfile::Extract(tmp.File("nowhere.zip"), "*.*", target);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("nowhere.zip"));
}

// Every archive written notes its moment, which List reads back as it was
// (to the second, with its offset from UTC); one of another program has
// none. An archive cut off inside that note is a cut-off archive, as one
// cut off anywhere else.
TEST_F(ZipTest, AnArchiveNotesWhenItWasWrittenAndOneCutOffInThatNoteIsCutOff) {
    tmp.Write("Duiven.db", "birds");
    const QDateTime moment(QDate(2026, 12, 16), QTime(14, 47, 46));
    {
        Clock::Fixed klok(moment);
        zipfile::Packer packer(archive);
        packer.AddFile(tmp.File("Duiven.db"));
        ASSERT_TRUE(packer.Write().ok);
    }
    const zipfile::Listing lijst = zipfile::List(archive);
    ASSERT_TRUE(lijst.ok);
    EXPECT_EQ(lijst.written, moment);
    WriteRaw(tmp.File("raw.zip"), {{"Duiven.db", "birds"}});
    EXPECT_FALSE(zipfile::List(tmp.File("raw.zip")).written.isValid());

    // "Gemaakt door Veldrinax op " and the moment in UTC, "2026-12-16T…Z".
    const QByteArray heel = Read(archive);
    const qsizetype note = heel.size() - heel.lastIndexOf("Gemaakt door Veldrinax op ");
    ASSERT_EQ(note, 26 + 20);
    for (const qsizetype weg : {qsizetype(1), note / 2, note, note + 10}) {
        SCOPED_TRACE(weg);
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(heel.left(heel.size() - weg));
        f.close();
        const zipfile::Result r = zipfile::Extract(archive, "*.*", target);
        EXPECT_EQ(r.fault, zipfile::Fault::Truncated) << r.error.toStdString();
        EXPECT_EQ(Entries(target), QStringList());
    }
}

TEST_F(ZipTest, AFailedWriteLeavesTheEarlierArchive) {
    tmp.Write("Duiven.db", "birds");
    tmp.Write("old.zip", "the earlier archive");
    const QString old = tmp.File("old.zip");

    {  // nothing to pack: no empty archive in its place
        zipfile::Result r = zipfile::PackFolder(old, tmp.Path(), "*.px");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("old.zip"));
    }
    {  // a file that is not there
        zipfile::Packer packer(old);
        packer.AddFile(tmp.File("Duiven.db"));
        packer.AddFile(tmp.File("Missing.db"));
        EXPECT_FALSE(packer.Write().ok);
    }
    {  // two members of one name
        zipfile::Packer packer(old);
        packer.AddFile(tmp.File("Duiven.db"));
        packer.AddFile(tmp.File("Duiven.db"), "DUIVEN.DB");
        EXPECT_FALSE(packer.Write().ok);
    }
    {  // the disk fills up while the archive is written
        QByteArray noise(1 << 20, '\0');
        QRandomGenerator gen(7);
        gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        tmp.Write("foto.jpg", noise);
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        small.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        zipfile::Result r = zipfile::PackFolder(old, tmp.Path(), "*.jpg|*.db");
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("old.zip")) << r.error.toStdString();
    }
    EXPECT_EQ(Read(old), "the earlier archive");
    EXPECT_EQ(Entries(tmp.Path()), QStringList({"Duiven.db", "foto.jpg", "old.zip", "parent"}));

    zipfile::Result r = zipfile::PackFolder(tmp.File("missing/folder.zip"), tmp.Path(), "*.db");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(tmp.File("missing")));
}

// Two members of one name, also when they differ only in case (a folder
// of the system cannot hold both), are refused; names that only look alike
// are two members.
TEST_F(ZipTest, APackerRefusesANameTwiceWhateverItsCase) {
    tmp.Write("bron", "x");
    const struct {
        const char* first;
        const char* second;
        bool twice;
    } cases[] = {
        {"Duiven.db", "Duiven.db", true},
        {"Duiven.db", "DUIVEN.DB", true},
        {"Ärger.jpg", "äRGER.JPG", true},
        {"sub/Foto.jpg", "SUB/foto.jpg", true},
        {"Duiven.db", "Duiven.db2", false},
        {"Eend.jpg", "Éend.jpg", false},
        {"sub/Foto.jpg", "Foto.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        zipfile::Packer packer(archive);
        packer.AddFile(tmp.File("bron"), QString::fromUtf8(c.first));
        packer.AddFile(tmp.File("bron"), QString::fromUtf8(c.second));
        const zipfile::Result r = packer.Write();
        EXPECT_EQ(r.ok, !c.twice) << r.error.toStdString();
        if (c.twice) {
            EXPECT_EQ(r.error, "Naam " + QString::fromUtf8(c.second) + " staat twee keer in archief " +
                                   QDir::toNativeSeparators(archive));
        }
    }
}

TEST_F(ZipTest, TheUnzipProgramReadsOurArchives) {
    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) GTEST_SKIP() << "unzip is not installed";
    tmp.Write("Duiven.db", QByteArray("pigeon ").repeated(1000));
    tmp.Write("Settings.cfg", "Taal=NL\r\n");
    ASSERT_TRUE(zipfile::PackFolder(archive, tmp.Path(), "*.db|*.cfg").ok);

    QProcess test;
    test.start(unzip, {"-t", archive});
    ASSERT_TRUE(test.waitForFinished());
    EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();

    QProcess names;
    names.start(unzip, {"-Z1", archive});
    ASSERT_TRUE(names.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(names.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"Duiven.db", "Settings.cfg"}));
}

}  // namespace

namespace {

// A member of `size` zero bytes made on the fly, so that a test can build an
// archive that unpacks to far more than it could hold in memory.
struct Zeros {
    zip_uint64_t size;
    zip_uint64_t done = 0;
};

zip_int64_t ZerosSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* z = static_cast<Zeros*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: z->done = 0; return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t n = std::min(len, z->size - z->done);
            std::memset(data, 0, n);
            z->done += n;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = z->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
    }
}

// An archive of `members` members of `size` zero bytes each ("0.db", "1.db", ...),
// packed as tightly as deflate can (empty members are stored).
void WriteZeros(const QString& path, int members, zip_uint64_t size) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    std::vector<Zeros> states(size_t(members), Zeros{size});
    for (int i = 0; i < members; ++i) {
        zip_source_t* src = zip_source_function(za, ZerosSource, &states[size_t(i)]);
        const zip_int64_t index = zip_file_add(za, (QByteArray::number(i) + ".db").constData(), src, 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(za, zip_uint64_t(index), size ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

// The archives of other tools in the shapes whose local headers differ
// most from their central directory entries (64-bit extra fields and
// another version needed, sizes left to a data descriptor) still unpack:
// only a name that differs is refused.
TEST_F(ZipTest, ArchivesOfOtherToolsWithLocalHeadersOfTheirOwnUnpack) {
    const QString zip = QStandardPaths::findExecutable("zip"), python = QStandardPaths::findExecutable("python3");
    if (zip.isEmpty() || python.isEmpty()) GTEST_SKIP() << "zip or python3 is not installed";
    const QByteArray duiven = QByteArray("pigeon ").repeated(5000), settings = "Taal=NL\r\n";
    tmp.Write("bron/Duiven.db", duiven);
    tmp.Write("bron/Settings.cfg", settings);
    tmp.Write("bron/Fotos/Duif.jpg", "jpg");
    const QString streamed = QStringLiteral(
        "import sys, zipfile\n"
        "class Stream:\n"
        "    def __init__(self, f): self.f = f\n"
        "    def write(self, b): return self.f.write(b)\n"
        "    def flush(self): self.f.flush()\n"
        "with zipfile.ZipFile(Stream(sys.stdout.buffer), 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for name in sys.argv[1:]:\n"
        "        with z.open(name, 'w', force_zip64=True) as w: w.write(open(name, 'rb').read())\n");
    const struct {
        const char* what;
        QString program;
        QStringList arguments;  // the archive on standard output
    } cases[] = {
        {"Info-ZIP with 64-bit headers", zip, {"-q", "-r", "-fz", "-", "Duiven.db", "Settings.cfg", "Fotos"}},
        {"Info-ZIP to a pipe", zip, {"-q", "-r", "-", "Duiven.db", "Settings.cfg", "Fotos"}},
        {"Python to a pipe", python, {"-c", streamed, "Duiven.db", "Settings.cfg", "Fotos/Duif.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.setWorkingDirectory(tmp.File("bron"));
        p.setStandardOutputFile(archive);
        p.start(c.program, c.arguments);
        ASSERT_TRUE(p.waitForFinished() && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const zipfile::Result r = zipfile::Extract(archive, "*", target);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(Read(target + "/Duiven.db"), duiven);
        EXPECT_EQ(Read(target + "/Settings.cfg"), settings);
        EXPECT_EQ(Read(target + "/Fotos/Duif.jpg"), "jpg");
    }
}

TEST_F(ZipTest, AnArchiveThatCannotBeUnpackedWholeWritesNothing) {
    // Each archive fails only at a member after others could have been
    // written, or needs a folder where another member or a file is.
    struct Case {
        const char* what;
        std::vector<RawMember> members;
        const char* onDisk;  // a file already in the target besides good.db, or nullptr
    } cases[] = {
        {"a file where a later member needs a folder", {{"b_ok.txt", "ok"}, {"a", "file"}, {"a/c.txt", "c"}}, nullptr},
        {"a folder where a later member is a file", {{"b_ok.txt", "ok"}, {"a/c.txt", "c"}, {"A", "file"}}, nullptr},
        {"a file on disk where a member needs a folder", {{"b_ok.txt", "ok"}, {"new/x.txt", "x"}, {"Kept/c.txt", "c"}}, "kept"},
        {"an unsafe member after new folders", {{"new/deep/x.txt", "x"}, {"b_ok.txt", "ok"}, {"../c.txt", "c"}}, nullptr},
    };
    for (const Case& c : cases) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        tmp.Write("parent/target/good.db", "kept");
        QStringList before = {"good.db"};
        if (c.onDisk) {
            tmp.Write(QString("parent/target/") + c.onDisk, "a file");
            before = Entries(target);
        }
        WriteRaw(archive, c.members);
        const zipfile::Result r = zipfile::Extract(archive, "*", target);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.Count(), 0) << c.what;
        EXPECT_TRUE(r.error.contains(archive)) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(Entries(parent), QStringList({"target"})) << c.what;
        EXPECT_EQ(Entries(target), before) << c.what;
        EXPECT_EQ(Read(target + "/good.db"), "kept") << c.what;
    }
}

TEST_F(ZipTest, NewFoldersAndNamesThatDifferInCaseLandOnce) {
    tmp.Write("parent/target/Foto/old.jpg", "old");
    WriteRaw(archive, {{"Duiven.db", "first"},
                       {"DUIVEN.DB", "second"},
                       {"foto/new.jpg", "new"},
                       {"Nieuw/sub/a.txt", "a"},
                       {"NIEUW/b.txt", "b"}});
    const zipfile::Result r = zipfile::Extract(archive, "*", target);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.Count(), 5);
    EXPECT_EQ(Entries(target), QStringList({"Duiven.db", "Foto", "Nieuw"}));
    EXPECT_EQ(Read(target + "/Duiven.db"), "second");
    EXPECT_EQ(Entries(target + "/Foto"), QStringList({"new.jpg", "old.jpg"}));
    EXPECT_EQ(Entries(target + "/Nieuw"), QStringList({"b.txt", "sub"}));
    EXPECT_EQ(Read(target + "/Nieuw/sub/a.txt"), "a");
}

// An archive whose 64-bit end record declares that many members (and whose
// plain end record, as the format wants, says 0xFFFF and points on).
void WriteManyMembersDeclared(const QString& path, quint64 members) {
    QByteArray b;
    const auto le = [&b](quint64 v, int n) {
        for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    le(0x06064b50, 4), le(44, 8), le(45, 2), le(45, 2), le(0, 4), le(0, 4);  // 64-bit end record at offset 0
    le(members, 8), le(members, 8), le(0, 8), le(0, 8);
    le(0x07064b50, 4), le(0, 4), le(0, 8), le(1, 4);  // its locator
    le(0x06054b50, 4), le(0, 2), le(0, 2), le(0xFFFF, 2), le(0xFFFF, 2), le(0xFFFFFFFF, 4), le(0xFFFFFFFF, 4), le(0, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// The free space the tests give the target.
qint64 TwentyMegabytesFree(const QString&) { return 20LL << 20; }

// Sets the unpacked size of the member after `after` in the archive's bytes:
// in its local header (offset 22) and its central directory entry (offset 24).
void SetDeclaredSize(const QString& archive, const QByteArray& after, quint32 size) {
    QByteArray bytes = Read(archive);
    const qsizetype local = bytes.indexOf(QByteArray("PK\3\4"), bytes.indexOf(after) + 1);
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\1\2"));
    ASSERT_GT(local, 0);
    ASSERT_GT(central, local);
    for (qsizetype at : {local + 22, central + 24})
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((size >> (8 * i)) & 0xff);
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST_F(ZipTest, ArchivesThatDoNotFitOrWhoseSizesCannotBeTrueAreRefusedBeforeWriting) {
    tmp.Write("parent/target/good.db", "kept");
    zipfile::SetFreeSpaceProbe(TwentyMegabytesFree);
    // 24 MB of zeros: honest sizes (deflate packs zeros about 1000 to 1),
    // but more than the 20 MB free; in one member and spread over four.
    const zip_uint64_t size = 24ULL << 20;
    struct Case {
        const char* what;
        int members;
        zip_uint64_t size;
        quint32 declared;  // set by hand on the last member when not 0
        zipfile::Fault fault;
        const char* says;
    } cases[] = {
        {"one member of 24 MB", 1, size, 0, zipfile::Fault::NoSpace, "vrije ruimte"},
        {"24 MB over four members", 4, size / 4, 0, zipfile::Fault::NoSpace, "vrije ruimte"},
        // 1 MB of zeros packs to about 1 KB; 3 GB cannot come out of that.
        {"a member declaring more than deflate can make", 2, 1 << 20, 3000000000u, zipfile::Fault::Bomb, "zip-bom"},
        {"more members than allowed", 0, 0, 0, zipfile::Fault::TooMany, "te veel bestanden"},
    };
    for (const Case& c : cases) {
        if (c.members)
            WriteZeros(archive, c.members, c.size);
        else
            WriteManyMembersDeclared(archive, zipfile::kMaxMembers * 10);
        if (c.declared) SetDeclaredSize(archive, QByteArray::number(c.members - 2) + ".db", c.declared);
        EXPECT_LT(QFileInfo(archive).size(), 16 << 20) << c.what;
        const zipfile::Result r = zipfile::Extract(archive, "*", target);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.fault, c.fault) << c.what;
        EXPECT_TRUE(r.error.contains(c.says)) << c.what << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(archive)) << c.what;
        EXPECT_EQ(Entries(parent), QStringList({"target"})) << c.what;
        EXPECT_EQ(Entries(target), QStringList({"good.db"})) << c.what;
        // Reading through without writing refuses the lies as well.
        if (c.fault != zipfile::Fault::NoSpace) {
            EXPECT_EQ(zipfile::Verify(archive).fault, c.fault) << c.what;
        }
    }
    zipfile::SetFreeSpaceProbe(nullptr);

    // With room enough the same sizes unpack: no size is capped as such.
    WriteZeros(archive, 4, size / 4);
    const zipfile::Result r = zipfile::Extract(archive, "*", target);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(target + "/3.db").size(), qint64(size / 4));
}

// An archive with more members than allowed is refused by every reader in
// the same words, the count and the cap named once: a caller that puts the
// few words in a message of its own does not repeat the archive's.
TEST_F(ZipTest, TooManyMembersAreNamedOnceByEveryReader) {
    const qint64 members = zipfile::kMaxMembers + 1;
    WriteManyMembersDeclared(archive, quint64(members));
    const QString why = QString::number(members) + " bestanden; ten hoogste " + QString::number(zipfile::kMaxMembers);
    const QString error = "Archief " + QDir::toNativeSeparators(archive) + " bevat te veel bestanden (" + why + ")";
    const zipfile::Listing listing = zipfile::List(archive);
    EXPECT_EQ(listing.fault, zipfile::Fault::TooMany);
    EXPECT_EQ(listing.why, why);
    EXPECT_EQ(listing.error, error);
    for (const zipfile::Result& r : {zipfile::Extract(archive, "*", target), zipfile::Verify(archive)}) {
        EXPECT_EQ(r.fault, zipfile::Fault::TooMany);
        EXPECT_EQ(r.why, why);
        EXPECT_EQ(r.error, error);
    }
}

// A member whose local header names it otherwise than the central
// directory does is not what was checked: the archive is damaged, whichever
// name is asked for. The same archive with one name throughout unpacks.
TEST_F(ZipTest, AMemberNamedOtherwiseInItsLocalHeaderIsRefused) {
    tmp.Write("parent/target/Duiven.db", "kept");
    const QByteArray name = "Duiven.db";
    for (const QByteArray& local : {QByteArray("../Duiven.db"), QByteArray("Vreemd.db"), QByteArray("Duiven.db")}) {
        SCOPED_TRACE(local.toStdString());
        const bool same = local == name;
        ASSERT_TRUE(ziptest::WriteRawZip(archive, {{"Settings.cfg", "a=1\r\n"}, {name, "nieuw", local}}));
        const zipfile::Listing listing = zipfile::List(archive);
        const zipfile::Result verified = zipfile::Verify(archive);
        const zipfile::Result extracted = zipfile::Extract(archive, "*", target);
        EXPECT_EQ(listing.ok, same);
        EXPECT_EQ(verified.ok, same);
        EXPECT_EQ(extracted.ok, same);
        if (same) {
            EXPECT_EQ(Read(target + "/Duiven.db"), "nieuw");
            continue;
        }
        for (zipfile::Fault fault : {listing.fault, verified.fault, extracted.fault}) EXPECT_EQ(fault, zipfile::Fault::Damaged);
        EXPECT_EQ(extracted.why, "Duiven.db heet in zijn eigen kop anders dan in de inhoudsopgave");
        EXPECT_EQ(Entries(parent), QStringList({"target"}));
        EXPECT_EQ(Entries(target), QStringList({"Duiven.db"}));
        EXPECT_EQ(Read(target + "/Duiven.db"), "kept");
    }
}

// A member whose name holds a NUL byte is one file to one tool ("Duif",
// where a C string ends) and another to the next: every reader refuses the
// archive, naming the byte, and nothing is unpacked.
TEST_F(ZipTest, AMemberWhoseNameHoldsANulByteIsRefusedByEveryReader) {
    const QByteArray name("Duif\0.jpg", 9);
    ASSERT_TRUE(ziptest::WriteRawZip(archive, {{"Settings.cfg", "a=1\r\n"}, {name, "jpeg"}}));
    const QString error = "Archief " + QDir::toNativeSeparators(archive) +
                          " bevat een onveilige naam: Duif<0>.jpg (een nul-teken, waar andere zip-programma's de naam laten "
                          "eindigen). Pak de bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft gemaakt "
                          "om een nieuw archief.";
    const zipfile::Listing listing = zipfile::List(archive);
    EXPECT_FALSE(listing.ok);
    EXPECT_EQ(listing.fault, zipfile::Fault::Unsafe);
    EXPECT_EQ(listing.error.toStdString(), error.toStdString());
    for (const zipfile::Result& r : {zipfile::Verify(archive), zipfile::Extract(archive, "*", target)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault, zipfile::Fault::Unsafe);
        EXPECT_EQ(r.error.toStdString(), error.toStdString());
    }
    EXPECT_EQ(Entries(target), QStringList());
}

// A member whose name, marked as UTF-8, holds a control character (an
// escape, a newline) is refused as an unsafe name, shown by its codes, with
// what the user can do; nothing is unpacked. With an escape the zip library
// refuses the whole archive at its opening, which was once said as a
// damaged archive ("de inhoudsopgave spreekt zichzelf tegen"), though every
// byte of it is sound. (A name not marked so is read in the old code page,
// where those bytes are signs.)
TEST_F(ZipTest, AMemberWhoseNameHoldsAControlCharacterIsRefusedAsAnUnsafeName) {
    const struct {
        const char* wat;
        QByteArray naam;
        QString getoond;
        bool bijOpenen;  // the library refuses the archive at its opening: listing and reading it back refuse too
    } gevallen[] = {
        {"an escape", QByteArray("Duif\x1b[1m\xc3\xa9.jpg"), QString::fromUtf8("Duif<27>[1m\xc3\xa9.jpg"), true},
        {"a newline", QByteArray("Duif\n.jpg"), "Duif<10>.jpg", false},
    };
    const QString advies = "Pak de bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft gemaakt om een nieuw archief.";
    const quint16 kUtf8 = 0x0800;
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        ASSERT_TRUE(ziptest::WriteRawZip(archive, {{"Settings.cfg", "a=1\r\n", {}}, {g.naam, "jpeg", {}}}, kUtf8));
        const QString onveilig = "Archief " + QDir::toNativeSeparators(archive) + " bevat een onveilige naam: " + g.getoond;
        std::vector<std::pair<QString, zipfile::Fault>> uitkomsten;
        const zipfile::Result uitgepakt = zipfile::Extract(archive, "*", target);
        uitkomsten.push_back({uitgepakt.error, uitgepakt.fault});
        if (g.bijOpenen) {
            const zipfile::Listing lijst = zipfile::List(archive);
            const zipfile::Result gelezen = zipfile::Verify(archive);
            uitkomsten.push_back({lijst.error, lijst.fault});
            uitkomsten.push_back({gelezen.error, gelezen.fault});
        }
        for (const auto& [fout, soort] : uitkomsten) {
            EXPECT_EQ(soort, zipfile::Fault::Unsafe);
            EXPECT_TRUE(fout.startsWith(onveilig)) << fout.toStdString();
            EXPECT_TRUE(fout.endsWith(advies)) << fout.toStdString();
        }
        EXPECT_EQ(Entries(target), QStringList());
    }
}

// A member name is judged by its bytes as stored, whatever the flag that
// says they are UTF-8: a control character of either range (below 32, 127,
// 128 to 159) or, where the flag is set, bytes that are no UTF-8 (a stray
// byte, an overlong form, a surrogate, past U+10FFFF, a form cut off) refuse
// the archive for every reader, the name shown by its codes, and nothing is
// unpacked. Python's zipfile and Info-ZIP store an ASCII name without the
// flag; a name without it that is no UTF-8 is read in the old code page,
// where bytes 128 to 159 are letters and signs.
TEST_F(ZipTest, AMemberNameIsJudgedByItsStoredBytesWhateverItsUtf8Flag) {
    const QString zip = QStandardPaths::findExecutable("zip"), python = QStandardPaths::findExecutable("python3");
    if (zip.isEmpty() || python.isEmpty()) GTEST_SKIP() << "zip or python3 is not installed";
    // Python's zipfile writes each archive (path, name in UTF-8 as hex,
    // patched bytes as hex) with the name; where patched bytes are given,
    // the name's bytes are then replaced by those (as long) in the local
    // header and the central directory, the flag left as Python set it.
    const QString pythonZip = QStringLiteral(
        "import sys, zipfile\n"
        "for at in range(1, len(sys.argv), 3):\n"
        "    path, name, patched = sys.argv[at], bytes.fromhex(sys.argv[at + 1]).decode('utf-8'), bytes.fromhex(sys.argv[at + 2])\n"
        "    with zipfile.ZipFile(path, 'w') as z:\n"
        "        z.writestr('Settings.cfg', 'a=1\\r\\n')\n"
        "        z.writestr(name, 'jpeg')\n"
        "    if patched:\n"
        "        data, stored = open(path, 'rb').read(), name.encode('utf-8')\n"
        "        assert len(patched) == len(stored) and data.count(stored) == 2\n"
        "        open(path, 'wb').write(data.replace(stored, patched))\n");
    const QString stuurteken = "een stuurteken in de naam",
                  geenUtf8 = "als UTF-8 opgegeven, maar geen geldige UTF-8";
    const struct {
        const char* what;
        bool infoZip;       // written by Info-ZIP from a file of that name (else by Python)
        QString name;       // as given to the writer
        QByteArray patched; // the name's bytes as stored, when Python's are replaced
        QString shown;      // refused: the name as the message shows it; accepted: the file unpacked
        QString why;        // refused: why, in the message; "" when the archive is accepted
    } cases[] = {
        {"escape, no flag (Python)", false, "Duif\x1b[2J.jpg", {}, "Duif<27>[2J.jpg", stuurteken},
        {"escape, no flag (Info-ZIP)", true, "Duif\x1b[2J.jpg", {}, "Duif<27>[2J.jpg", stuurteken},
        {"start of heading, no flag", false, "Duif\x01.jpg", {}, "Duif<1>.jpg", stuurteken},
        {"delete, no flag", false, "Duif\x7f.jpg", {}, "Duif<127>.jpg", stuurteken},
        {"U+009B under the flag", false, "Duif" + QString(QChar(0x9b)) + ".jpg", {}, "Duif<155>.jpg", stuurteken},
        {"U+0085 under the flag", false, "Duif" + QString(QChar(0x85)) + ".jpg", {}, "Duif<133>.jpg", stuurteken},
        {"byte 255 under the flag", false, QString::fromUtf8("Duif\u00e9.jpg"), "Duif\xff\xff.jpg", "Duif<255><255>.jpg", geenUtf8},
        {"overlong slash under the flag", false, QString::fromUtf8("Duif\u00e9.jpg"), "Duif\xc0\xaf.jpg", "Duif<192><175>.jpg", geenUtf8},
        {"surrogate under the flag", false, QString::fromUtf8("Duif\u20ac.jpg"), "Duif\xed\xa0\x80.jpg", "Duif<237><160><128>.jpg",
         geenUtf8},
        {"past U+10FFFF under the flag", false, QString::fromUtf8("Duif\U0001F600.jpg"), "Duif\xf4\x90\x80\x80.jpg",
         "Duif<244><144><128><128>.jpg", geenUtf8},
        {"cut off at the end under the flag", false, QString::fromUtf8("Duif.jpg\u00e9"), "Duif.jpg\xe2\x82",
         "Duif.jpg<226><130>", geenUtf8},
        {"U+009B in UTF-8 without the flag", false, "DuifXY.jpg", "Duif\xc2\x9b.jpg", "Duif<155>.jpg", stuurteken},
        {"byte 155 without the flag: a sign", false, "DuifX.jpg", "Duif\x9b.jpg", QString::fromUtf8("Duif\u00a2.jpg"), {}},
        {"a letter under the flag", false, QString::fromUtf8("Duif\u00e9.jpg"), {}, QString::fromUtf8("Duif\u00e9.jpg"), {}},
    };
    const QString advies = "Pak de bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft gemaakt om een nieuw archief.";
    // The archives made first, each writer started once.
    const auto run = [](const QString& program, const QStringList& arguments, const QString& folder = {}) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(program, arguments);
        const bool ran = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ran) << p.readAllStandardError().toStdString();
        return ran;
    };
    QStringList pythonArguments = {"-c", pythonZip};
    const auto archiveOf = [&](size_t i) { return tmp.File(QStringLiteral("case%1.zip").arg(i)); };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        if (c.infoZip) {
            const QString from = tmp.File(QStringLiteral("iz%1").arg(i));
            QDir().mkpath(from);
            tmp.Write(QStringLiteral("iz%1/").arg(i) + c.name, "jpeg");
            tmp.Write(QStringLiteral("iz%1/Settings.cfg").arg(i), "a=1\r\n");
            ASSERT_TRUE(run(zip, {"-q", archiveOf(i), "Settings.cfg", c.name}, from));
        } else {
            pythonArguments << archiveOf(i) << QString::fromLatin1(c.name.toUtf8().toHex())
                            << QString::fromLatin1(c.patched.toHex());
        }
    }
    ASSERT_TRUE(run(python, pythonArguments));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const QString archive = archiveOf(i);
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        const zipfile::Listing listing = zipfile::List(archive);
        const zipfile::Result verified = zipfile::Verify(archive);
        const zipfile::Result extracted = zipfile::Extract(archive, "*", target);
        if (c.why.isEmpty()) {
            ASSERT_TRUE(extracted.ok) << extracted.error.toStdString();
            EXPECT_TRUE(listing.ok && verified.ok);
            EXPECT_EQ(Entries(target), QStringList({c.shown, "Settings.cfg"}));
            EXPECT_EQ(Read(target + u'/' + c.shown), "jpeg");
            continue;
        }
        const QString error = "Archief " + QDir::toNativeSeparators(archive) + " bevat een onveilige naam: " + c.shown + " (" +
                              c.why + "). " + advies;
        for (const auto& [fault, said] : {std::pair{listing.fault, listing.error}, std::pair{verified.fault, verified.error},
                                          std::pair{extracted.fault, extracted.error}}) {
            EXPECT_EQ(fault, zipfile::Fault::Unsafe);
            EXPECT_EQ(said.toStdString(), error.toStdString());
        }
        EXPECT_EQ(Entries(target), QStringList());
    }
}

// A member the caller's judge cannot place within its first bytes is named
// as it is called, whatever it holds that looks like a place of a number in
// the text.
TEST_F(ZipTest, AMemberTheJudgeCannotPlaceIsNamedAsItIsCalled) {
    const QByteArray name = "Duif %2.db";
    ASSERT_TRUE(ziptest::WriteRawZip(archive, {{name, QByteArray(int(zipfile::kJudgedHead) + 1, 'x')}}));
    const zipfile::HeadJudge onbeslist = [](const QString&, QByteArrayView, qint64, QString*) { return zipfile::Judgement::More; };
    const zipfile::Result r = zipfile::Verify(archive, "*", target, onbeslist);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, zipfile::Fault::Refused);
    const QString woorden = "Duif %2.db is geweigerd: het kon in de eerste " + QString::number(zipfile::kJudgedHead >> 20) +
                            " MB niet beoordeeld worden";
    EXPECT_TRUE(r.error.contains(woorden)) << r.error.toStdString();
}

// A member under a name of the program's own work files (a replacement on
// its way, a check folder, a download, the mark in a work folder) at any
// depth, in any case (a disk may not tell the cases apart), is refused
// before anything is written: a start clears or acts on such names as its
// own. A name that is none in any case is the user's and is unpacked.
TEST_F(ZipTest, AMemberUnderANameOfTheProgramsWorkFilesIsRefused) {
    const struct {
        QByteArray naam;
        bool werk;
    } gevallen[] = {
        {".Duiven.db.0123abcd.nieuw", true},
        {"sub/.controle-0123abcd/Duiven.db", true},
        {"~Uitslag.zip.0a1b2c.part", true},
        {".weg-0123abcd/Duiven.db", true},  // what a start sets aside to remove after its first paint
        {"sub/.vuda-werkmap", true},
        {".Duiven.db.0123ABCD.NIEUW", true},
        {".Duiven.db.0123abc.nieuw", false},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam.toStdString());
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        ASSERT_TRUE(ziptest::WriteRawZip(archive, {{"Settings.cfg", "a=1\r\n"}, {g.naam, "werk"}}));
        const zipfile::Result r = zipfile::Extract(archive, "*", target);
        EXPECT_EQ(r.ok, !g.werk) << r.error.toStdString();
        if (!g.werk) continue;
        EXPECT_EQ(r.fault, zipfile::Fault::Unsafe);
        EXPECT_EQ(r.error.toStdString(), ("Archief " + QDir::toNativeSeparators(archive) +
                                          " bevat een naam van een werkbestand van het programma: " + QString(g.naam) +
                                          ". Pak de bestanden opnieuw in zonder deze naam, of vraag wie het archief heeft "
                                          "gemaakt om een nieuw archief.")
                                             .toStdString());
        EXPECT_EQ(Entries(target), QStringList());
    }
}

TEST_F(ZipTest, AMemberWhoseDataRunsPastItsDeclaredSizeIsDamaged) {
    // A member that says it unpacks to 1000 bytes but holds 1 MB: its sizes
    // in the local header (offset 22) and the central directory (offset 24)
    // are set to 1000 by hand.
    WriteRaw(archive, {{"good.db", "good"}, {"liar.db", QByteArray(1 << 20, 'x')}});
    QByteArray bytes = Read(archive);
    const auto setSize = [&](qsizetype at) {
        const quint32 size = 1000;
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    const qsizetype local = bytes.indexOf(QByteArray("PK\3\4"), bytes.indexOf("good.db") + 1);
    const qsizetype central = bytes.lastIndexOf(QByteArray("PK\1\2"));
    ASSERT_GT(local, 0);
    ASSERT_GT(central, local);
    setSize(local + 22);
    setSize(central + 24);
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    const zipfile::Result r = zipfile::Extract(archive, "*", target);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fault, zipfile::Fault::Bomb);
    EXPECT_TRUE(r.error.contains("liar.db")) << r.error.toStdString();
    EXPECT_EQ(Entries(parent), QStringList({"target"}));
    EXPECT_TRUE(Entries(target).isEmpty());
}

namespace {
qint64 HundredMegabytesFree(const QString&) { return 100LL << 20; }
qint64 ThirtyMegabytesFree(const QString&) { return 30LL << 20; }
}  // namespace

TEST_F(ZipTest, AnArchiveThatWouldLeaveTheDiskAlmostFullIsRefused) {
    // 24 MB of zeros with 100 MB free: it would fit, but leave 76 MB, less
    // than the margin a restore keeps free (it also writes the archive of
    // the files it replaces, and the system needs room of its own).
    ASSERT_GT(zipfile::kRestoreFreeSpaceMargin.bytes, 100LL << 20);
    WriteZeros(archive, 1, 24ULL << 20);
    const QString work = tmp.File("parent/work");
    QDir().mkpath(work);
    zipfile::SetFreeSpaceProbe(HundredMegabytesFree);
    const zipfile::Result r =
        zipfile::ExtractIntoWorkFolder(archive, "*", work, {}, {}, zipfile::kRestoreFreeSpaceMargin);
    const zipfile::Result copied = zipfile::Verify(archive, "*", target, {}, zipfile::kRestoreFreeSpaceMargin);
    // With 30 MB free it would leave 6 MB, less than every unpacking keeps.
    zipfile::SetFreeSpaceProbe(ThirtyMegabytesFree);
    const zipfile::Result plain = zipfile::Extract(archive, "*", target);
    zipfile::SetFreeSpaceProbe(nullptr);
    EXPECT_EQ(r.fault, zipfile::Fault::NoSpace) << r.error.toStdString();
    EXPECT_EQ(copied.fault, zipfile::Fault::NoSpace) << copied.error.toStdString();
    EXPECT_EQ(plain.fault, zipfile::Fault::NoSpace) << plain.error.toStdString();
    EXPECT_TRUE(Entries(target).isEmpty());
    EXPECT_TRUE(Entries(work).isEmpty());
}

namespace {
qint64 fakedFree = 0;
qint64 FakedFree(const QString&) { return fakedFree; }
}  // namespace

// The wide margin is the restore's own: every other unpacking (the empty
// tables, a race sheet, a season archive) keeps 16 MiB free. A refusal
// names what the archive needs, what is free, and what must stay free and
// why.
TEST_F(ZipTest, EachUnpackingKeepsItsOwnMarginFreeAndARefusalNamesIt) {
    WriteRaw(archive, {{"EmptFil.db", "12345"}});  // a member of 5 bytes
    const qint64 MiB = 1 << 20;
    const zipfile::FreeSpaceMargin& small = zipfile::kFreeSpaceMargin;
    const zipfile::FreeSpaceMargin& wide = zipfile::kRestoreFreeSpaceMargin;
    ASSERT_EQ(small.bytes, 16 * MiB);
    ASSERT_EQ(wide.bytes, 256 * MiB);
    struct Case {
        const char* what;
        const zipfile::FreeSpaceMargin* margin;
        qint64 free;
        bool fits;
        const char* says;  // when it does not fit: free, margin and why
    } cases[] = {
        {"200 MiB free", &small, 200 * MiB, true, ""},
        {"just the member and the margin free", &small, 5 + 16 * MiB, true, ""},
        {"a byte less", &small, 5 + 16 * MiB - 1, false,
         "5 bytes nodig; 16777220 bytes vrij in %1, en er moeten 16777216 bytes vrij blijven zodat de schijf niet vol raakt"},
        {"the restore with 200 MiB free", &wide, 200 * MiB, false,
         "5 bytes nodig; 209715200 bytes vrij in %1, en er moeten 268435456 bytes vrij blijven voor het archief van "
         "de huidige bestanden dat het terugzetten maakt"},
        {"the restore with the member and its margin free", &wide, 5 + 256 * MiB, true, ""},
    };
    zipfile::SetFreeSpaceProbe(FakedFree);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakedFree = c.free;
        const QString work = tmp.File(QStringLiteral("parent/work%1").arg(&c - cases));
        QDir().mkpath(work);
        const QString copies = work + "-copies";
        QDir().mkpath(copies);
        struct Run {
            const char* how;
            QString folder;
            zipfile::Result r;
        };
        std::vector<Run> runs = {
            {"into a work folder", work, zipfile::ExtractIntoWorkFolder(archive, "*", work, {}, {}, *c.margin)},
            {"copied while verified", copies, zipfile::Verify(archive, "*", copies, {}, *c.margin)},
        };
        if (c.margin == &small) runs.push_back({"extracted", target, zipfile::Extract(archive, "*", target)});
        for (const auto& [how, folder, r] : runs) {
            SCOPED_TRACE(how);
            EXPECT_EQ(r.ok, c.fits) << r.error.toStdString();
            if (c.fits) continue;
            EXPECT_EQ(r.fault, zipfile::Fault::NoSpace);
            const QString why = QString::fromUtf8(c.says).arg(QDir::toNativeSeparators(folder));
            EXPECT_EQ(r.why, why);
            EXPECT_EQ(r.error, "Te weinig vrije ruimte om " + QDir::toNativeSeparators(archive) + " uit te pakken (" + why + ")");
        }
        EXPECT_EQ(Entries(work), c.fits ? QStringList({"EmptFil.db"}) : QStringList());
        EXPECT_EQ(Entries(copies), c.fits ? QStringList({"EmptFil.db"}) : QStringList());
    }
    zipfile::SetFreeSpaceProbe(nullptr);
    EXPECT_EQ(Read(target + "/EmptFil.db"), "12345");
}
