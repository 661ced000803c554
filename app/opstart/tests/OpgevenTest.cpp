// Giving up a restore cut off in its swap, as the start offers it, with the
// program's own packer: what the data location's work folder kept of the
// tables it replaced goes into a backup of the program, each table under
// its own name, that the program's restore puts back.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/opstart/StartOpruimen.h"
#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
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
