#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/TempName.h"
#include "testsupport/TempFolder.h"

// tools/kaart-in-startmap, as scripts/run calls it: a start folder gets the
// shipped map of its edition's grid. The shipped maps are small stand-ins
// here, each file its own content, so that every copy can be told apart.

namespace {

// A run of the set-up: its exit code (-1 when it was killed) and what it
// wrote to its error output.
struct Afloop {
    int code = -1;
    QByteArray fouten;
};

// Runs the set-up as scripts/run does, with the extra environment given
// (NAME=value), in a process group of its own, and comes back once every
// process of that group has ended: a stand-in program that the set-up
// started may outlive it, holding what the set-up opened.
Afloop Opzetten(const QString& kaarten, const QString& map, const QStringList& extra = {}) {
    // Whatever the set-up leaves running comes to this process when its
    // parent ends, so that it can be waited for.
    static const bool ontvanger = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    EXPECT_TRUE(ontvanger);
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    std::vector<std::string> argumenten = {bash.toStdString(),
                                           (testsupport::SourceDir() + "/tools/kaart-in-startmap").toStdString(),
                                           kaarten.toStdString(), map.toStdString()};
    std::vector<std::string> omgeving;
    for (char** e = environ; *e; ++e) omgeving.emplace_back(*e);
    for (const QString& e : extra) omgeving.push_back(e.toStdString());
    std::vector<char*> argv, envp;
    for (std::string& a : argumenten) argv.push_back(a.data());
    for (std::string& e : omgeving) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const int fouten = ::memfd_create("fouten", MFD_CLOEXEC);
    EXPECT_GE(fouten, 0);
    const pid_t opzet = ::fork();
    if (opzet == 0) {
        ::setpgid(0, 0);
        ::dup2(fouten, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(opzet, opzet);
    Afloop afloop;
    int status = 0;
    while (::waitpid(opzet, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) afloop.code = WEXITSTATUS(status);
    // Then the rest of its group.
    while (::waitpid(-opzet, nullptr, 0) > 0 || errno == EINTR) {
    }
    char buffer[4096];
    ssize_t n = 0;
    ::lseek(fouten, 0, SEEK_SET);
    while ((n = ::read(fouten, buffer, sizeof buffer)) > 0) afloop.fouten.append(buffer, n);
    ::close(fouten);
    return afloop;
}

struct Geval {
    const char* naam;
    QStringList markers;
    QStringList eerder;    // shipped files an earlier start put into the folder, as shipped
    QStringList verwacht;  // the map files of the folder afterwards
};
void PrintTo(const Geval& g, std::ostream* os) { *os << g.naam; }

class Startmap : public ::testing::Test {
protected:
    testsupport::TempFolder start;
    testsupport::TempFolder kaarten{false};

    void SetUp() override {
        for (const char* n : {"W_Europa.bmp", "W_Europa.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"})
            kaarten.Write(n, QByteArray("meegeleverd ") + n);
    }

    void Zet() const {
        const Afloop afloop = Opzetten(kaarten.Path(), start.Path());
        ASSERT_EQ(afloop.code, 0) << afloop.fouten.toStdString();
    }

    QStringList Kaartbestanden() const {
        return QDir(start.Path()).entryList({"*.bmp", "*.coo", "*.BMP", "*.COO"}, QDir::Files, QDir::Name);
    }
};

class KaartInStartmap : public Startmap, public ::testing::WithParamInterface<Geval> {};

TEST_P(KaartInStartmap, TheFolderGetsTheMapOfItsEditionsGrid) {
    const Geval& g = GetParam();
    for (const QString& m : g.markers) start.Write(m, {});
    for (const QString& n : g.eerder) QFile::copy(kaarten.File(n), start.File(n));
    Zet();
    EXPECT_EQ(Kaartbestanden(), g.verwacht);
    // Whatever lies there is the shipped file of that name, whole.
    for (const QString& n : Kaartbestanden())
        EXPECT_EQ(testsupport::ReadFile(start.File(n)), testsupport::ReadFile(kaarten.File(n))) << n.toStdString();
    // A second start changes nothing.
    Zet();
    EXPECT_EQ(Kaartbestanden(), g.verwacht);
}

const QStringList kGewoon{"W_Europa.bmp", "W_Europa.coo"};
const QStringList kEngels{"W_Europa_EN.bmp", "W_Europa_EN.coo"};

INSTANTIATE_TEST_SUITE_P(
    Edities, KaartInStartmap,
    ::testing::Values(Geval{"Nederlands", {"NLD.9"}, {}, kGewoon}, Geval{"Engels", {"ENG.9"}, {}, kEngels},
                      Geval{"EngelsKleineLetters", {"eng.9"}, {}, kEngels}, Geval{"Belgisch", {"BLG.9", "Blg_nld.9"}, {}, kGewoon},
                      Geval{"Frans", {"FR.9"}, {}, kGewoon}, Geval{"Duits", {"DEU.9"}, {}, kGewoon},
                      Geval{"Hongaars", {"HNG.9"}, {}, kGewoon}, Geval{"Pools", {"POL.9"}, {}, kGewoon},
                      // The grid editions store grid values that neither map describes.
                      Geval{"Spaans", {"SP.9"}, {}, {}}, Geval{"Slowaaks", {"SK.9"}, {}, {}},
                      Geval{"GeenMarker", {}, {}, {}},
                      // The first marker in the flight-line program's order decides.
                      Geval{"NederlandsVoorSlowaaks", {"NLD.9", "SK.9"}, {}, kGewoon},
                      Geval{"EngelsVoorBelgisch", {"BLG.9", "ENG.9"}, {}, kEngels},
                      Geval{"DuitsVoorSpaans", {"SP.9", "DEU.9"}, {}, kGewoon},
                      // The map of the other grid that an earlier start put in goes; so does a
                      // shipped map in a grid edition's folder.
                      Geval{"EngelsMetGewoneKaart", {"ENG.9"}, kGewoon, kEngels},
                      Geval{"NederlandsMetEngelseKaart", {"NLD.9"}, kEngels, kGewoon},
                      Geval{"SpaansMetGewoneKaart", {"SP.9"}, kGewoon, {}},
                      Geval{"NederlandsHoudtZijnKaart", {"NLD.9"}, kGewoon, kGewoon}),
    [](const auto& info) { return std::string(info.param.naam); });

TEST_F(Startmap, AMapOfTheFancierStaysAndTheShippedOneComesBesideIt) {
    start.Write("ENG.9", {});
    start.Write("Benelux.coo", "eigen kalibratie");
    start.Write("Benelux.bmp", "eigen kaart");
    // The shipped common map, calibrated anew by the fancier: no longer as shipped, so it stays.
    QFile::copy(kaarten.File("W_Europa.bmp"), start.File("W_Europa.bmp"));
    start.Write("W_Europa.coo", "eigen kalibratie van W_Europa");
    Zet();
    EXPECT_EQ(Kaartbestanden(), QStringList({"Benelux.bmp", "Benelux.coo", "W_Europa.bmp", "W_Europa.coo",
                                             "W_Europa_EN.bmp", "W_Europa_EN.coo"}));
    EXPECT_EQ(testsupport::ReadFile(start.File("Benelux.coo")), "eigen kalibratie");
    EXPECT_EQ(testsupport::ReadFile(start.File("W_Europa.coo")), "eigen kalibratie van W_Europa");
}

// A start cut off while it copies a map (here its cp writes part of the
// picture, then the start is killed, stopped or the copy fails): what it
// leaves is at most a file under a name of the program's replacement kind,
// which the next start's clean-up removes; stopped or failed, nothing.
struct Afgebroken {
    const char* naam;
    const char* daarna;  // what the cp does after writing part of the file
    bool gedood;         // the start is killed, so its traps do not run
};
void PrintTo(const Afgebroken& a, std::ostream* os) { *os << a.naam; }

class KaartAfgebroken : public Startmap, public ::testing::WithParamInterface<Afgebroken> {};

TEST_P(KaartAfgebroken, LeavesOnlyANameTheStartUpRemoves) {
    const Afgebroken& a = GetParam();
    testsupport::TempFolder bin(false);
    bin.Write("cp", QByteArray("#!/bin/bash\nhead -c 4 \"$1\" > \"$2\"\n") + a.daarna + "\n");
    QFile::setPermissions(bin.File("cp"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    start.Write("NLD.9", {});
    const Afloop afloop = Opzetten(kaarten.Path(), start.Path(), {"PATH=" + bin.Path() + ":" + qEnvironmentVariable("PATH")});
    EXPECT_NE(afloop.code, 0);
    const QStringList over = QDir(start.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList verwacht{"NLD.9"};
    if (a.gedood) {
        // One work file, of the kind the start-up recognises, for the map's picture.
        ASSERT_EQ(over.size(), 2) << over.join(' ').toStdString();
        const QString werk = over[over[0] == u"NLD.9" ? 1 : 0];
        EXPECT_TRUE(fs::ReplacementName().Recognises(werk, "W_Europa.bmp")) << werk.toStdString();
        EXPECT_EQ(fs::RemoveLeftovers(start.Path(), fs::ReplacementName()), 1);
    } else {
        EXPECT_EQ(over, verwacht);
    }
    EXPECT_EQ(QDir(start.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), verwacht);
    // The next start puts the map in whole.
    Zet();
    EXPECT_EQ(Kaartbestanden(), kGewoon);
    for (const QString& n : kGewoon) EXPECT_EQ(testsupport::ReadFile(start.File(n)), testsupport::ReadFile(kaarten.File(n)));
}

INSTANTIATE_TEST_SUITE_P(Afbrekingen, KaartAfgebroken,
                         // Killed, the set-up leaves its copy running a moment longer,
                         // with the hold on the work file that the copy inherited.
                         ::testing::Values(Afgebroken{"Gedood", "kill -KILL $PPID; sleep 0.3", true},
                                           Afgebroken{"Gestopt", "kill -TERM $PPID", false},
                                           Afgebroken{"Mislukt", "exit 1", false}),
                         [](const auto& info) { return std::string(info.param.naam); });

// On a share without a lock service (every flock fails: ENOLCK) the map goes
// in unheld under a name of its own, as the program's own copies do: the
// set-up says nothing, leaves nothing else and ends well, so that
// scripts/run goes on to start the program.
TEST_F(Startmap, WithoutLocksTheMapComesInAndNothingElseStays) {
    start.Write("NLD.9", {});
    const Afloop afloop = Opzetten(kaarten.Path(), start.Path(), {QStringLiteral("LD_PRELOAD=") + GEEN_FLOCK});
    EXPECT_EQ(afloop.code, 0);
    EXPECT_EQ(afloop.fouten.toStdString(), "");
    EXPECT_EQ(testsupport::Entries(start.Path()), "NLD.9 W_Europa.bmp W_Europa.coo");
    for (const QString& n : kGewoon) EXPECT_EQ(testsupport::ReadFile(start.File(n)), testsupport::ReadFile(kaarten.File(n)));
}

// A folder whose edition changed, with maps of the fancier's own beside the
// shipped ones: it gets the shipped map of its new grid unless it holds a
// map of that grid, the shipped one under its own name (in any case) or
// one calibrated as the shipped one (a marked copy). Everything of the
// fancier's stays as it was.
struct Wissel {
    const char* naam;
    const char* marker;
    QStringList eerder;                        // shipped files as shipped
    std::vector<std::pair<QString, QByteArray>> eigen;  // the fancier's files
    QStringList verwacht;
};
void PrintTo(const Wissel& w, std::ostream* os) { *os << w.naam; }

class KaartNaWissel : public Startmap, public ::testing::WithParamInterface<Wissel> {};

TEST_P(KaartNaWissel, TheFolderHoldsAMapOfItsNewGrid) {
    const Wissel& w = GetParam();
    start.Write(w.marker, {});
    for (const QString& n : w.eerder) QFile::copy(kaarten.File(n), start.File(n));
    for (const auto& [n, inhoud] : w.eigen) start.Write(n, inhoud);
    for (int keer = 0; keer < 2; ++keer) {
        Zet();
        EXPECT_EQ(Kaartbestanden(), w.verwacht) << "start " << keer + 1;
        for (const QString& n : Kaartbestanden()) {
            const auto eigen = std::find_if(w.eigen.begin(), w.eigen.end(), [&](const auto& e) { return e.first == n; });
            const QByteArray verwacht =
                eigen != w.eigen.end() ? eigen->second : testsupport::ReadFile(kaarten.File(n));
            EXPECT_EQ(testsupport::ReadFile(start.File(n)), verwacht) << n.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Wissels, KaartNaWissel,
    ::testing::Values(
        // The shipped map of the old grid goes, as shipped; the fancier's own map does not keep the new one out.
        Wissel{"NederlandsNaarEngelsMetEigenKaart", "ENG.9", kGewoon,
               {{"Benelux.bmp", "eigen kaart"}, {"Benelux.coo", "eigen kalibratie"}},
               {"Benelux.bmp", "Benelux.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"}},
        Wissel{"EngelsNaarNederlandsMetEigenKaart", "NLD.9", kEngels,
               {{"Engeland.bmp", "eigen kaart"}, {"Engeland.coo", "eigen kalibratie"}},
               {"Engeland.bmp", "Engeland.coo", "W_Europa.bmp", "W_Europa.coo"}},
        // The shipped map that the fancier marked stays, and the new grid's comes beside it.
        Wissel{"NederlandsNaarEngelsGemarkeerdeKaart", "ENG.9", {"W_Europa.coo"},
               {{"W_Europa.bmp", "gemarkeerde kaart"}},
               {"W_Europa.bmp", "W_Europa.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"}},
        // A map of the folder's grid is there: nothing comes.
        Wissel{"EngelsMetKaartInKleineLetters", "ENG.9", kGewoon,
               {{"w_europa_en.bmp", "meegeleverd W_Europa_EN.bmp"}, {"w_europa_en.COO", "eigen kalibratie"}},
               {"w_europa_en.COO", "w_europa_en.bmp"}},
        Wissel{"NederlandsMetGemarkeerdeKopie", "NLD.9", {},
               {{"Mijn.bmp", "gemarkeerde kaart"}, {"Mijn.coo", "meegeleverd W_Europa.coo"}},
               {"Mijn.bmp", "Mijn.coo"}},
        Wissel{"EngelsNaarNederlandsMetGemarkeerdeKopie", "NLD.9", kEngels,
               {{"Mijn.bmp", "gemarkeerde kaart"}, {"Mijn.coo", "meegeleverd W_Europa.coo"}},
               {"Mijn.bmp", "Mijn.coo"}},
        // A picture under the shipped map's name without its calibration is the fancier's: it stays.
        Wissel{"EngelsMetEigenPlaatjeZonderKalibratie", "ENG.9", {}, {{"W_Europa_EN.bmp", "eigen plaatje"}},
               kEngels}),
    [](const auto& info) { return std::string(info.param.naam); });

// A map that an earlier build shipped, known by the checksums of its files
// beside the shipped maps: the folder's edition gets the map shipped now in
// its place, a folder of the other grid loses it. A file changed since
// keeps the map as it is.
struct EerdereBouw {
    const char* naam;
    const char* marker;
    std::vector<std::pair<QString, QByteArray>> bestanden;  // in the folder before the start
    std::vector<std::pair<QString, QByteArray>> verwacht;   // afterwards, every map file
};
void PrintTo(const EerdereBouw& e, std::ostream* os) { *os << e.naam; }

class KaartVanEenEerdereBouw : public Startmap, public ::testing::WithParamInterface<EerdereBouw> {};

TEST_P(KaartVanEenEerdereBouw, MakesWayForTheMapShippedNow) {
    QByteArray lijst;
    for (const char* n : {"W_Europa.bmp", "W_Europa.coo", "W_Europa_EN.bmp", "W_Europa_EN.coo"})
        lijst += QCryptographicHash::hash(QByteArray("eerder ") + n, QCryptographicHash::Sha256).toHex() + "  " + n + "\n";
    kaarten.Write("W_Europa-eerder.sha256", lijst);
    const EerdereBouw& e = GetParam();
    start.Write(e.marker, {});
    for (const auto& [n, inhoud] : e.bestanden) start.Write(n, inhoud);
    Zet();
    QStringList namen;
    for (const auto& [n, inhoud] : e.verwacht) {
        namen << n;
        EXPECT_EQ(testsupport::ReadFile(start.File(n)), inhoud) << n.toStdString();
    }
    EXPECT_EQ(Kaartbestanden(), namen);
}

// The build's own list: each line a checksum of a shipped map file that the
// script can match, none of them a file shipped now.
TEST(KaartInStartmapLijst, NamesEarlierShippedMapFilesByTheirChecksums) {
    const QString map = testsupport::BinaryDir() + "/app/vuda/";
    const QList<QByteArray> regels = testsupport::ReadFile(map + "W_Europa-eerder.sha256").split('\n');
    const QRegularExpression vorm(QStringLiteral("^([0-9a-f]{64})  (W_Europa(_EN)?\\.(bmp|coo))$"));
    int sommen = 0;
    for (const QByteArray& regel : regels) {
        if (regel.isEmpty() || regel.startsWith('#')) continue;
        const QRegularExpressionMatch m = vorm.match(QString::fromLatin1(regel));
        ASSERT_TRUE(m.hasMatch()) << regel.toStdString();
        const QByteArray nu = QCryptographicHash::hash(testsupport::ReadFile(map + m.captured(2)), QCryptographicHash::Sha256);
        EXPECT_NE(nu.toHex(), m.captured(1).toLatin1()) << regel.toStdString();
        ++sommen;
    }
    EXPECT_GE(sommen, 4);
}

const std::vector<std::pair<QString, QByteArray>> kEerderGewoon{{"W_Europa.bmp", "eerder W_Europa.bmp"},
                                                                {"W_Europa.coo", "eerder W_Europa.coo"}};
const std::vector<std::pair<QString, QByteArray>> kNuGewoon{{"W_Europa.bmp", "meegeleverd W_Europa.bmp"},
                                                            {"W_Europa.coo", "meegeleverd W_Europa.coo"}};

INSTANTIATE_TEST_SUITE_P(
    Bouwen, KaartVanEenEerdereBouw,
    ::testing::Values(
        EerdereBouw{"Pools", "POL.9", kEerderGewoon, kNuGewoon},
        // The picture alone, its calibration gone: the current one comes with the current picture.
        EerdereBouw{"PlaatjeZonderKalibratie", "POL.9", {{"W_Europa.bmp", "eerder W_Europa.bmp"}}, kNuGewoon},
        // One file as shipped now and one as shipped before: still the shipped map.
        EerdereBouw{"HalfVervangen", "HNG.9", {{"W_Europa.bmp", "eerder W_Europa.bmp"}, {"W_Europa.coo", "meegeleverd W_Europa.coo"}}, kNuGewoon},
        EerdereBouw{"Engels", "ENG.9", kEerderGewoon,
                    {{"W_Europa_EN.bmp", "meegeleverd W_Europa_EN.bmp"}, {"W_Europa_EN.coo", "meegeleverd W_Europa_EN.coo"}}},
        EerdereBouw{"Gemarkeerd", "POL.9", {{"W_Europa.bmp", "gemarkeerd"}, {"W_Europa.coo", "eerder W_Europa.coo"}},
                    {{"W_Europa.bmp", "gemarkeerd"}, {"W_Europa.coo", "eerder W_Europa.coo"}}},
        // Checksums of another map's files do not count.
        EerdereBouw{"AndereNaam", "DEU.9", {{"W_Europa.bmp", "eerder W_Europa_EN.bmp"}, {"W_Europa.coo", "eerder W_Europa_EN.coo"}},
                    {{"W_Europa.bmp", "eerder W_Europa_EN.bmp"}, {"W_Europa.coo", "eerder W_Europa_EN.coo"}}}),
    [](const auto& info) { return std::string(info.param.naam); });

}  // namespace
