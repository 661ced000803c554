// Giving up a restore cut off in its swap, as the start offers it, with the
// program's own packer: what the data location's work folder kept of the
// tables it replaced goes into a backup of the program, each table under
// its own name, that the program's restore puts back.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/opstart/StartOpruimen.h"
#include "backup/Backup.h"
#include "app/vuda/tests/AfgebrokenHok.h"
#include "backup/Restore.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/db/TableFile.h"
#include "platform/fs/TempName.h"
#include "testsupport/TempFolder.h"

namespace {

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(); }

// Every file directly in the folder with a digest of its bytes.
QMap<QString, QByteArray> Inhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    for (const QFileInfo& f : QDir(map).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        uit.insert(f.fileName(), Digest(testsupport::ReadFile(f.filePath())));
    return uit;
}

// The work folders of swaps in a folder.
QStringList Werkmappen(const QString& map) {
    QStringList mappen;
    for (const QString& naam : QDir(map).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.")))
        if (!fs::CheckFolderName().Recognises(naam)) mappen << naam;
    return mappen;
}

// The data location and its files before the restore: the restore is
// killed right after the first of them is swapped.
QString dataMap;
QMap<QString, QByteArray> dataVoor;
void StopBijDataLocatie(int gewisseld) {
    if (gewisseld > 0 && Inhoud(dataMap) != dataVoor) ::raise(SIGKILL);
}

}  // namespace

// A restore into a start folder with a data location killed once files of
// both are swapped; then the start folder's work folder, with the plan, is
// removed (by hand, or a fresh start folder put at that path). The start
// opens nothing: it asks about the data location's work folder, which still
// keeps the tables it replaced, naming it. Giving up packs those tables into
// "Niet teruggezet <time>/Pluvak9.bck", each under its name in the data
// location; the program's restore of that archive puts them back there.
TEST(Opgeven, ADataLocationsKeptTablesWhosePlanIsGoneAreAskedAboutAndPackedUnderTheirNames) {
    testsupport::TempFolder start(false), data(false), bron(false);
    start.Write("NLD.9", {});
    start.Write("Local.cfg", ("DatabaseLocation=" + data.Path() + "\r\n").toUtf8());
    start.Write("Settings.cfg", "EigenaarNaam=Jansen\r\n");
    data.Write("Pluvak9.cfg", {});
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(data.Path(), 25, 60, 1);
    core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(bron.Path(), core::TabelPlaats::Startmap);
    backuptest::VulHok(bron.Path(), 40, 80, 2);
    bron.Write("Settings.cfg", "EigenaarNaam=Bron\r\n");
    ASSERT_TRUE(backup::SchrijfBackupArchief(bron.File("Bron.bck"), bron.Path(), {}, false).ok);
    const QMap<QString, QByteArray> voor = Inhoud(data.Path());
    // The program has started (and so knows its kinds of swap).
    ASSERT_TRUE(opstart::OpruimenBijStart(start.Path(), data.Path()).wachtend.empty());

    dataMap = data.Path();
    dataVoor = voor;
    const pid_t kind = ::fork();
    if (kind == 0) {
        backup::SetWisselHaak(StopBijDataLocatie);
        backup::Terugzetten(bron.File("Bron.bck"), start.Path(), data.Path());
        _exit(0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not killed";
    const QString werk = Werkmappen(data.Path()).value(0);
    ASSERT_FALSE(werk.isEmpty());
    const QString eigen = Werkmappen(start.Path()).value(0);
    ASSERT_FALSE(eigen.isEmpty());
    ASSERT_TRUE(QDir(start.File(eigen)).removeRecursively());
    const QMap<QString, QByteArray> half = Inhoud(data.Path());
    ASSERT_NE(half, voor);

    const core::Opruiming o = opstart::OpruimenBijStart(start.Path(), data.Path());
    ASSERT_EQ(o.wachtend.size(), 1u);
    const QString getoond = QDir::toNativeSeparators(QDir(data.Path()).canonicalPath() + u'/' + werk);
    EXPECT_TRUE(o.wachtend[0].wat.contains(getoond)) << o.wachtend[0].wat.toStdString();
    ASSERT_TRUE(bool(o.wachtend[0].opgeven));
    EXPECT_EQ(Inhoud(data.Path()), half);

    QStringList gezegd;
    ASSERT_TRUE(o.wachtend[0].opgeven(&gezegd)) << gezegd.join(u'\n').toStdString();
    const QStringList mappen = QDir(start.Path()).entryList({"Niet teruggezet *"}, QDir::Dirs);
    ASSERT_EQ(mappen.size(), 1) << gezegd.join(u'\n').toStdString();
    const QString archief = QDir(start.File(mappen[0])).filePath("Pluvak9.bck");
    EXPECT_TRUE(gezegd.join(u' ').contains(QDir::toNativeSeparators(QDir(start.Path()).canonicalPath() + u'/' + mappen[0] +
                                                                    "/Pluvak9.bck")))
        << gezegd.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(start.File(mappen[0])).filePath("Overige bestanden.zip")));
    // Each member a table of the data location under its own name, with
    // the bytes it had before the restore.
    const QStringList leden = backuptest::Members(archief);
    ASSERT_FALSE(leden.isEmpty());
    // At least the table whose swap stopped the restore.
    EXPECT_TRUE(std::any_of(leden.begin(), leden.end(), [&](const QString& lid) { return half.value(lid) != voor.value(lid); }));
    for (const QString& lid : leden) {
        SCOPED_TRACE(lid.toStdString());
        EXPECT_EQ(backup::SoortVan(lid), backup::Soort::Tabel);
        EXPECT_EQ(Digest(backuptest::MemberBytes(archief, lid)), voor.value(lid));
    }
    EXPECT_EQ(Werkmappen(data.Path()), QStringList());

    // The program's restore of it puts those tables back.
    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), data.Path());
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    const QMap<QString, QByteArray> na = Inhoud(data.Path());
    for (const QString& lid : leden) EXPECT_EQ(na.value(lid), voor.value(lid)) << lid.toStdString();
    EXPECT_TRUE(opstart::OpruimenBijStart(start.Path(), data.Path()).wachtend.empty());
}

namespace {

// A file of that content, open for reading, its name gone: as a kept file
// is handed to the packer.
int OpenFile(const testsupport::TempFolder& map, const QString& naam, const QByteArray& bytes) {
    map.Write(naam, bytes);
    return ::open(QFile::encodeName(map.File(naam)).constData(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

// What the program's packer makes of the kept files: every file the restore
// takes in "Pluvak9.bck" under its own name; a file whose place is not
// known, one in a folder of the loft and a second of a name in "Overige
// bestanden.zip", each named so, and the words say what each archive is and
// how a file is taken from it.
TEST(Opgeven, TheProgramsPackerPutsWhatTheRestoreTakesInABackupAndTheRestInAZipBesideIt) {
    testsupport::TempFolder bron(false), doel(false);
    const std::vector<fs::KeptFile> bestanden = {
        {"Duiven.db", "/data", "/data/.w/old/0", OpenFile(bron, "0", "oude duiven")},
        {"", "/data", "/data/.w/old/7", OpenFile(bron, "7", "onbekend")},
        {"Fotos/x.jpg", "/start", "/start/.w/old/1", OpenFile(bron, "1", "foto")},
        {"duiven.DB", "/start", "/start/.w/old/2", OpenFile(bron, "2", "tweede duiven")},
    };
    for (const fs::KeptFile& b : bestanden) ASSERT_GE(b.fd, 0);
    const int map = ::open(QFile::encodeName(doel.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(map, 0);
    const fs::KeptPacker packer = opstart::BewaarInArchief();
    EXPECT_TRUE(packer.folder(1).startsWith("Niet teruggezet ")) << packer.folder(1).toStdString();
    QString archief;
    QStringList gezegd;
    EXPECT_EQ(packer.pack(bestanden, fs::KeptFolder(map, QDir::toNativeSeparators(doel.Path())), &archief, &gezegd), QString());
    ::close(map);
    for (const fs::KeptFile& b : bestanden) ::close(b.fd);

    EXPECT_EQ(archief, doel.File("Pluvak9.bck"));
    EXPECT_EQ(backuptest::Members(archief), QStringList{"Duiven.db"});
    EXPECT_EQ(backuptest::MemberBytes(archief, "Duiven.db"), "oude duiven");
    const QString overig = doel.File("Overige bestanden.zip");
    EXPECT_EQ(backuptest::Members(overig), (QStringList{"2/duiven.DB", "Fotos/x.jpg", "Onbekend/7"}));
    EXPECT_EQ(backuptest::MemberBytes(overig, "Onbekend/7"), "onbekend");
    EXPECT_EQ(backuptest::MemberBytes(overig, "2/duiven.DB"), "tweede duiven");
    const QString woorden = gezegd.join(u'\n');
    for (const QString& moet : {QDir::toNativeSeparators(archief), QStringLiteral("\"Beveiliging terugzetten\""),
                                QDir::toNativeSeparators(overig), QStringLiteral("zip-programma"),
                                QStringLiteral("Onbekend/7: een bestand dat het werk in map /data verving"),
                                QStringLiteral("Fotos/x.jpg: was /start/Fotos/x.jpg")})
        EXPECT_TRUE(woorden.contains(moet)) << moet.toStdString() << "\n" << woorden.toStdString();
}

// What the words of the ordinary zip archive tell the user to do fits what
// is known of the files in it: a file of a known place goes back to the
// place written behind it; of a file whose name and place are not known,
// the user is told so, and to look at it before it replaces anything.
TEST(Opgeven, TheWordsOfTheOrdinaryArchiveFitWhatIsKnownOfEachFile) {
    const QString terugOpZijnPlaats = "zet het terug op de plaats die erachter staat";
    const QString onbekend = "weet het programma niet welk bestand het was";
    const struct {
        const char* wat;
        QString plaats;            // "" where it is not known
        QString regel;             // the file's line in the words
        std::vector<QString> wel;  // sentences said
        std::vector<QString> niet;
    } gevallen[] = {
        {"a file whose place is not known", "", "Onbekend/7: een bestand dat het werk in map /data verving",
         {onbekend}, {terugOpZijnPlaats, "onder de naam die het daar had"}},
        {"a photo in a folder of the loft", "Fotos/x.jpg", "Fotos/x.jpg: was /data/Fotos/x.jpg", {terugOpZijnPlaats}, {onbekend}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder bron(false), doel(false);
        const fs::KeptFile bestand{g.plaats, "/data", "/data/.w/old/7", OpenFile(bron, "7", "bewaard")};
        ASSERT_GE(bestand.fd, 0);
        const int map = ::open(QFile::encodeName(doel.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(map, 0);
        QString archief;
        QStringList gezegd;
        EXPECT_EQ(opstart::BewaarInArchief().pack({bestand}, fs::KeptFolder(map, doel.Path()), &archief, &gezegd), QString());
        ::close(map);
        ::close(bestand.fd);
        EXPECT_EQ(archief, doel.File("Overige bestanden.zip"));
        const QString woorden = gezegd.join(u'\n');
        EXPECT_TRUE(woorden.contains(g.regel)) << woorden.toStdString();
        for (const QString& zin : g.wel) EXPECT_TRUE(woorden.contains(zin)) << zin.toStdString() << "\n" << woorden.toStdString();
        for (const QString& zin : g.niet) EXPECT_FALSE(woorden.contains(zin)) << zin.toStdString() << "\n" << woorden.toStdString();
    }
}

// The words of what was kept speak of one file as one: "Het bestand …
// is bewaard", "in dit bestand", where two or more are "De bestanden …
// zijn bewaard", "in deze bestanden". Each count is its own: two files
// kept of which one was saved into after the cut-off.
TEST(Opgeven, TheWordsOfWhatWasKeptSpeakOfOneFileAsOne) {
    const QString eenBewaard = "Het bestand dat niet kon worden teruggezet zoals het was, is bewaard in beveiliging ",
                  meerBewaard = "De bestanden die niet konden worden teruggezet zoals ze waren, zijn bewaard in beveiliging ",
                  eenVeranderd = "Na het afbreken is in dit bestand opgeslagen, door een ander werkstation of programma; het "
                                 "is gelaten zoals het is: ",
                  meerVeranderd = "Na het afbreken is in deze bestanden opgeslagen, door een ander werkstation of programma; ze "
                                  "zijn gelaten zoals ze zijn: ";
    const struct {
        const char* wat;
        std::vector<std::pair<const char*, bool>> bestanden;  // each kept file and whether it was changed after
        QString bewaard, veranderd;                           // the sentences said ("" where none)
    } gevallen[] = {
        {"one file, changed", {{"Duiven.db", true}}, eenBewaard, eenVeranderd},
        {"one file, not changed", {{"Duiven.db", false}}, eenBewaard, ""},
        {"two files, both changed", {{"Duiven.db", true}, {"VLUCHTEN.db", true}}, meerBewaard, meerVeranderd},
        {"two files, one changed", {{"Duiven.db", true}, {"VLUCHTEN.db", false}}, meerBewaard, eenVeranderd},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder bron(false), doel(false), data(false);
        std::vector<fs::KeptFile> bestanden;
        int nr = 0;
        for (const auto& [naam, veranderd] : g.bestanden) {
            data.Write(naam, "nu");
            bestanden.push_back({naam, data.Path(), QStringLiteral("/w/old/%1").arg(nr), OpenFile(bron, QString::number(nr), "toen"),
                                 veranderd});
            ASSERT_GE(bestanden.back().fd, 0);
            ++nr;
        }
        const int map = ::open(QFile::encodeName(doel.Path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(map, 0);
        QString archief;
        QStringList gezegd;
        EXPECT_EQ(opstart::BewaarInArchief().pack(bestanden, fs::KeptFolder(map, doel.Path()), &archief, &gezegd), QString());
        ::close(map);
        for (const fs::KeptFile& b : bestanden) ::close(b.fd);
        const QString woorden = gezegd.join(u'\n');
        for (const QString& zin : {eenBewaard, meerBewaard, eenVeranderd, meerVeranderd})
            EXPECT_EQ(woorden.contains(zin), zin == g.bewaard || zin == g.veranderd) << zin.toStdString() << "\n" << woorden.toStdString();
        if (g.bewaard == eenBewaard) {
            EXPECT_TRUE(woorden.contains("Veldrinax zet het terug in de map waar het stond")) << woorden.toStdString();
        }
    }
}

// The program's restore of what a giving up packed puts each file back
// only into the folder it came from, where that is the start folder or the
// data location now: a table of a data location the loft no longer uses
// stays in the archive, named with that folder, and is not put into the
// data location of now.
TEST(Opgeven, TheRestoreOfTheKeptArchivePutsEachFileBackOnlyIntoTheFolderItCameFrom) {
    testsupport::TempFolder start(false), data(false), eerder(false), bron(false);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(data.Path(), 20, 10, 1);
    start.Write("Settings.cfg", "EigenaarNaam=Nu\r\n");
    core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(bron.Path(), 30, 10, 2);
    const QByteArray oudeDuiven = Digest(testsupport::ReadFile(bron.File("Duiven.db"))),
                     oudeVluchten = Digest(testsupport::ReadFile(bron.File("VLUCHTEN.db"))),
                     dataVluchten = Digest(testsupport::ReadFile(data.File("VLUCHTEN.db")));
    const auto open = [](const QString& pad) { return ::open(QFile::encodeName(pad).constData(), O_RDONLY | O_CLOEXEC); };
    const std::vector<fs::KeptFile> bewaard = {
        {"Duiven.db", data.Path(), "/w/old/0", open(bron.File("Duiven.db"))},
        {"VLUCHTEN.db", eerder.Path(), "/w/old/1", open(bron.File("VLUCHTEN.db"))},
        {"Settings.cfg", start.Path(), "/w/old/2", OpenFile(bron, "Settings.cfg", "EigenaarNaam=Toen\r\n")},
    };
    const QString map = start.File("Niet teruggezet 261217_081500");
    ASSERT_TRUE(QDir().mkdir(map));
    const int fd = ::open(QFile::encodeName(map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString archief;
    QStringList gezegd;
    ASSERT_EQ(opstart::BewaarInArchief().pack(bewaard, fs::KeptFolder(fd, map), &archief, &gezegd), QString());
    ::close(fd);
    for (const fs::KeptFile& b : bewaard) ::close(b.fd);
    ASSERT_EQ(backuptest::Members(archief), (QStringList{"Duiven.db", "Settings.cfg", "VLUCHTEN.db"}));

    const backup::TerugzetResultaat r = backup::Terugzetten(archief, start.Path(), data.Path());
    ASSERT_TRUE(r.ok) << r.melding.toStdString();
    EXPECT_TRUE(r.melding.startsWith("2  bestanden teruggezet")) << r.melding.toStdString();
    EXPECT_TRUE(r.melding.contains("VLUCHTEN.db hoort in map " + QDir::toNativeSeparators(eerder.Path()))) << r.melding.toStdString();
    EXPECT_EQ(Digest(testsupport::ReadFile(data.File("Duiven.db"))), oudeDuiven);
    EXPECT_EQ(testsupport::ReadFile(start.File("Settings.cfg")), "EigenaarNaam=Toen\r\n");
    EXPECT_EQ(Digest(testsupport::ReadFile(data.File("VLUCHTEN.db"))), dataVluchten);
    EXPECT_NE(dataVluchten, oudeVluchten);
    EXPECT_TRUE(QDir(eerder.Path()).isEmpty());
    EXPECT_EQ(Digest(backuptest::MemberBytes(archief, "VLUCHTEN.db")), oudeVluchten);
}

// What a kept archive notes of each file goes into the member's zip
// comment, which takes text alone: any name a folder can have (an escape, a
// newline, a tab, a "%", letters beyond ASCII) is written as plain text and comes
// back whole, and a name cannot add a line of its own. A comment of the
// build before reads as that build wrote it.
TEST(Opgeven, TheFolderAKeptFileCameFromIsNotedSoThatAnyNameComesBackWhole) {
    const QStringList mappen = {"/home/jan/Duiven", "/home/jan/Mijn hok (2)", QString::fromUtf8("/srv/hok \x1b[1m\nna het afbreken veranderd"),
                                "/srv/100%25 zeker", QString::fromUtf8("/srv/\xc3\xa9t\xc3\xa9\t\r\x7f")};
    const QByteArray digest = "00112233445566778899aabbccddeeff";
    for (const QString& map : mappen) {
        for (const bool veranderd : {false, true}) {
            for (const QByteArray& opZijnPlaats : {QByteArray(), digest}) {
                SCOPED_TRACE(map.toStdString() + (veranderd ? " changed" : "") + (opZijnPlaats.isEmpty() ? "" : " with its content"));
                const QString opmerking = backup::HerkomstOpmerking({map, veranderd, opZijnPlaats});
                // Lines of printable ASCII: what a zip comment takes.
                for (const QChar c : opmerking) EXPECT_TRUE(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() < 0x7f)) << int(c.unicode());
                const backup::Herkomst h = backup::LeesHerkomst(opmerking);
                EXPECT_EQ(h.map, map);
                EXPECT_EQ(h.veranderd, veranderd);
                EXPECT_EQ(h.opZijnPlaats, opZijnPlaats);
            }
        }
    }
    // As the build before wrote them, the folder as it was.
    const struct {
        QString opmerking, map;
        bool veranderd;
    } eerder[] = {
        {"Veldrinax, uit map: /home/jan/Mijn hok", "/home/jan/Mijn hok", false},
        {"Veldrinax, uit map: /home/jan/100%25\nna het afbreken veranderd", "/home/jan/100%25", true},
        {"Veldrinax, uit map: /home/jan\nanders", "/home/jan", false},
        {"Gemaakt door iemand anders", "", false},
        {"", "", false},
    };
    for (const auto& e : eerder) {
        SCOPED_TRACE(e.opmerking.toStdString());
        const backup::Herkomst h = backup::LeesHerkomst(e.opmerking);
        EXPECT_EQ(h.map, e.map);
        EXPECT_EQ(h.veranderd, e.veranderd);
        EXPECT_TRUE(h.opZijnPlaats.isEmpty());
    }
}

namespace {

// The birds' table of the loft before the restore: the restore is killed
// as soon as it has swapped that table.
QString duivenPad;
QByteArray duivenVoor;
void StopAlsDuivenNieuw(int gewisseld) {
    if (gewisseld > 0 && Digest(testsupport::ReadFile(duivenPad)) != duivenVoor) ::raise(SIGKILL);
}

}  // namespace

// A folder's name may hold any byte but "/" and NUL: here an escape and a
// newline, followed by the words the kept archive marks a changed file
// with. A restore into such a folder (the start folder that holds the
// loft, or the data location) is killed once it has swapped the birds'
// table; another workstation then saves into that table. Giving the
// restore up packs the table it replaced into its archive, noting the
// folder whole, and the program's restore of that archive puts it back
// there. The packing once failed at every try ("fout 18 van het
// inpakprogramma"), and a name cut at its newline put the file back nowhere.
TEST(Opgeven, ARestoreIntoAFolderWhoseNameHoldsControlCharactersIsGivenUpAndWhatItKeptGoesBack) {
    const QString naam = QString::fromUtf8("Hok \x1b[1m\nna het afbreken veranderd");
    for (const bool dataElders : {false, true}) {
        SCOPED_TRACE(dataElders ? "the data location's name" : "the start folder's name");
        testsupport::TempFolder plek(false), bron(false);
        const QString start = plek.File(dataElders ? QString("start") : naam);
        const QString data = dataElders ? plek.File(naam) : QString();
        const QString hok = dataElders ? data : start;
        ASSERT_TRUE(QDir().mkpath(start));
        ASSERT_TRUE(QDir().mkpath(hok));
        core::CreateTables(start, core::TabelPlaats::Startmap);
        core::CreateTables(hok, core::TabelPlaats::DataLocatie);
        QFile(QDir(hok).filePath("Pluvak9.cfg")).open(QIODevice::WriteOnly);
        QFile(QDir(start).filePath("NLD.9")).open(QIODevice::WriteOnly);
        backuptest::VulHok(hok, 20, 60, 1);
        core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
        backuptest::VulHok(bron.Path(), 25, 70, 2);
        ASSERT_TRUE(backup::SchrijfBackupArchief(bron.File("Bron.bck"), bron.Path(), {}, false).ok);
        ASSERT_TRUE(opstart::OpruimenBijStart(start, data).wachtend.empty());
        duivenPad = QDir(hok).filePath("Duiven.db");
        const QByteArray voor = testsupport::ReadFile(duivenPad);
        duivenVoor = Digest(voor);

        const pid_t kind = ::fork();
        if (kind == 0) {
            backup::SetWisselHaak(StopAlsDuivenNieuw);
            backup::Terugzetten(bron.File("Bron.bck"), start, data);
            _exit(0);
        }
        int status = 0;
        ::waitpid(kind, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not killed";
        ASSERT_TRUE(vudatest::AnderWerkstationSlaatOp(hok));
        const QByteArray metB = testsupport::ReadFile(duivenPad);

        const core::Opruiming o = opstart::OpruimenBijStart(start, data);
        ASSERT_EQ(o.wachtend.size(), 1u);
        ASSERT_TRUE(bool(o.wachtend[0].opgeven));
        // Every word about the folder shows its control characters by their
        // codes: the start's question, its details, what the giving up says
        // and what the restore says at the end.
        const QString getoond = "Hok <27>[1m<10>na het afbreken veranderd";
        const auto rauw = [](const QString& tekst) { return tekst.contains(QChar(0x1b)) || tekst.contains(u'\n'); };
        const QString vraag = o.wachtend[0].wat + u' ' + o.wachtend[0].bestanden.join(u' ');
        EXPECT_TRUE(vraag.contains(getoond)) << vraag.toStdString();
        EXPECT_FALSE(rauw(o.wachtend[0].wat)) << o.wachtend[0].wat.toStdString();
        EXPECT_FALSE(o.wachtend[0].bestanden.isEmpty());
        for (const QString& bestand : o.wachtend[0].bestanden) EXPECT_FALSE(rauw(bestand)) << bestand.toStdString();
        QStringList gezegd;
        ASSERT_TRUE(o.wachtend[0].opgeven(&gezegd)) << gezegd.join(u'\n').toStdString();
        EXPECT_TRUE(gezegd.join(u' ').contains(getoond)) << gezegd.join(u'\n').toStdString();
        for (const QString& zin : gezegd) EXPECT_FALSE(rauw(zin)) << zin.toStdString();
        const QStringList mappen = QDir(start).entryList({"Niet teruggezet *"}, QDir::Dirs);
        ASSERT_EQ(mappen.size(), 1) << gezegd.join(u'\n').toStdString();
        const QString archief = QDir(QDir(start).filePath(mappen[0])).filePath("Pluvak9.bck");
        EXPECT_EQ(Digest(backuptest::MemberBytes(archief, "Duiven.db")), duivenVoor);
        EXPECT_EQ(testsupport::ReadFile(duivenPad), metB);

        // The folder comes back whole: the table goes back where it came from.
        const backup::BewaardeLeden bewaard = backup::NietTeruggezetPlaatsen(archief, start, data);
        EXPECT_EQ(bewaard.fout, QString());
        const auto duiven = std::find_if(bewaard.leden.begin(), bewaard.leden.end(),
                                         [](const backup::BewaardLid& l) { return l.naam == "Duiven.db"; });
        ASSERT_NE(duiven, bewaard.leden.end());
        EXPECT_EQ(duiven->herkomst.map, QDir(hok).canonicalPath());
        EXPECT_EQ(QFileInfo(duiven->doel).canonicalFilePath(), QFileInfo(duivenPad).canonicalFilePath());
        EXPECT_TRUE(duiven->veranderd);
        const backup::TerugzetResultaat r = backup::Terugzetten(archief, start, data);
        ASSERT_TRUE(r.ok) << r.melding.toStdString();
        EXPECT_EQ(Digest(testsupport::ReadFile(duivenPad)), duivenVoor);
        EXPECT_TRUE(r.melding.contains("De vorige gegevens zijn bewaard in ")) << r.melding.toStdString();
        if (!dataElders) {
            EXPECT_TRUE(r.melding.contains(getoond)) << r.melding.toStdString();
        }
        EXPECT_FALSE(rauw(r.melding)) << r.melding.toStdString();
    }
}

// The question before putting a kept archive back says what it would lose
// of the files now in their places by their content, measured against what
// the giving up left there: a file still as the giving up left it loses
// only the save noted then (if any); one whose content changed since (a
// save, or another workstation's restore, whatever its time says) loses
// what it holds now; one written again with the same content loses
// nothing new.
TEST(Opgeven, WhatPuttingTheKeptArchiveBackLosesIsToldByTheContentOfTheFileInItsPlace) {
    const struct {
        const char* wat;
        bool veranderd;                          // the giving up noted a save after the cut-off
        std::function<void(const QString&)> daarna;  // what happens to the file in its place after the archive
        bool verliestOpgeslagen, verliestNieuwer;
    } gevallen[] = {
        {"as the giving up left it", false, [](const QString&) {}, false, false},
        {"as the giving up left it, with the save noted", true, [](const QString&) {}, true, false},
        {"saved into since", false, [](const QString& map) { ASSERT_TRUE(vudatest::AnderWerkstationSlaatOp(map)); }, false, true},
        {"replaced by another restore, its time from before the archive", true,
         [](const QString& map) {
             testsupport::TempFolder ander(false);
             core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
             backuptest::VulHok(ander.Path(), 5, 0, 3);
             const QString duiven = QDir(map).filePath("Duiven.db");
             ASSERT_TRUE(QFile::remove(duiven));
             ASSERT_TRUE(QFile::copy(ander.File("Duiven.db"), duiven));
             QFile f(duiven);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
         },
         false, true},
        {"written again with the same content, its time new", false,
         [](const QString& map) {
             const QString duiven = QDir(map).filePath("Duiven.db");
             const QByteArray bytes = testsupport::ReadFile(duiven);
             ASSERT_TRUE(QFile::remove(duiven));
             QFile f(duiven);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
             f.close();
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
         },
         false, false},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder start(false), data(false), bron(false);
        core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
        backuptest::VulHok(data.Path(), 20, 10, 1);
        core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
        backuptest::VulHok(bron.Path(), 30, 10, 2);
        const QString map = start.File("Niet teruggezet 261217_081500");
        ASSERT_TRUE(QDir().mkdir(map));
        const int fd = ::open(QFile::encodeName(map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int bewaard = ::open(QFile::encodeName(bron.File("Duiven.db")).constData(), O_RDONLY | O_CLOEXEC);
        QString archief;
        QStringList gezegd;
        ASSERT_EQ(opstart::BewaarInArchief().pack({{"Duiven.db", data.Path(), "/w/old/0", bewaard, g.veranderd}},
                                                  fs::KeptFolder(fd, map), &archief, &gezegd),
                  QString());
        ::close(fd);
        ::close(bewaard);
        g.daarna(data.Path());

        const backup::BewaardeLeden b = backup::NietTeruggezetPlaatsen(archief, start.Path(), data.Path());
        ASSERT_EQ(b.leden.size(), 1u) << b.fout.toStdString();
        EXPECT_EQ(b.leden[0].doel, data.File("Duiven.db"));
        EXPECT_EQ(b.leden[0].veranderd, g.verliestOpgeslagen);
        EXPECT_EQ(b.leden[0].vervangen, g.verliestNieuwer);
    }
}
