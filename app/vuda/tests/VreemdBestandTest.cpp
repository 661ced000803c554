// Whatever a user or another workstation puts into the start folder or the
// data location under a name the start, the closing or the clean-up reads
// (the settings files, a note of work elsewhere, a journal beside a
// super-journal that waits, a swap's plan and mark): a FIFO, a link to one,
// a folder, a file far larger than any the program writes. The real program
// starts, reaches its window and ends; nothing of the loft is lost. A file
// larger than the program reads or packs it is said and kept, and the
// closing's automatic backup leaves it out and names it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

#include "backup/tests/ArchiefLeden.h"
#include "core/Schema.h"
#include "testsupport/TempFolder.h"

namespace {

// How long a run may take before it counts as waiting for ever: a guard
// only, far more than a start takes; the test waits for the program's end.
constexpr int kGrens = 60;

enum class Soort { Fifo, Koppeling, Map, Groot };

const char* Naam(Soort soort) {
    switch (soort) {
        case Soort::Fifo: return "a FIFO";
        case Soort::Koppeling: return "a link to a FIFO elsewhere";
        case Soort::Map: return "a folder";
        case Soort::Groot: return "a huge file";
    }
    return "";
}

// Puts a thing of the kind at `pad`; a link leads to a FIFO in `elders`.
bool Leg(Soort soort, const QString& pad, const QString& elders) {
    if (!QDir().mkpath(QFileInfo(pad).absolutePath())) return false;
    const QByteArray p = QFile::encodeName(pad);
    switch (soort) {
        case Soort::Fifo: return ::mkfifo(p.constData(), 0600) == 0;
        case Soort::Koppeling: {
            const QByteArray fifo = QFile::encodeName(QDir(elders).filePath(QString::number(qHash(pad))));
            return ::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), p.constData()) == 0;
        }
        case Soort::Map: return QDir().mkdir(pad);
        case Soort::Groot: {
            // Sparse, far beyond what any reader here takes (a settings
            // file, a note, a journal's tail): 64 MB that take no room.
            QFile f(pad);
            return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 20);
        }
    }
    return false;
}

struct Uitkomst {
    bool geeindigd = false;
    int code = -1;
    QString uit;
};

// The real program in its start folder, to quit after its start; every
// message box it closed written to its output.
Uitkomst Draai(const QString& startmap) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VUDA_QUIT_AFTER_START", "1");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(startmap);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(VUDA_PROGRAMMA, {});
    Uitkomst u;
    u.geeindigd = p.waitForFinished(kGrens * 1000);
    if (!u.geeindigd) {
        p.kill();
        p.waitForFinished();
    }
    u.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    u.uit = QString::fromUtf8(p.readAll());
    return u;
}

// A super-journal of a commit over two tables of the folder that ended (its
// journals are gone): the clean-up reads every journal of the folder to see
// whether one still names it.
void LegSuperJournaal(const QString& map) {
    QFile f(QDir(map).filePath("Duiven.db-mj0A1B2C93D"));
    if (f.open(QIODevice::WriteOnly))
        f.write(QFile::encodeName(QDir(map).filePath("Duiven.db-journal")) + '\0' +
                QFile::encodeName(QDir(map).filePath("VLUCHTEN.db-journal")) + '\0');
}

// The names read from the folder of the loft's tables, and those read from
// the start folder only.
const char* const kInDeTabelmap[] = {"notities-journal"};
const char* const kInDeStartmap[] = {"Settings.cfg", "Local.cfg", ".elders-0123abcd"};

// The day's automatic backup the closing made in the start folder.
QString AutoBackup(const QString& startmap) {
    const QStringList namen = QDir(startmap).entryList({"V9??????.bck"}, QDir::Files);
    return namen.size() == 1 ? QDir(startmap).filePath(namen.front()) : QString();
}

// A sparse file of that size: no room taken.
bool MaakGroot(const QString& pad, qint64 grootte) {
    QFile f(pad);
    return f.open(QIODevice::WriteOnly) && f.resize(grootte);
}

}  // namespace

// The loft in the start folder, each name of the start folder and of the
// table folder holding a thing of the kind: the program reaches its window
// and ends, and the birds' table keeps its row. Before, a FIFO under a
// journal's name beside a waiting super-journal, or under the note's name,
// had the start wait for a writer for ever.
TEST(VreemdBestand, NothingUnderANameTheStartReadsInTheStartFolderStopsIt) {
    for (const Soort soort : {Soort::Fifo, Soort::Koppeling, Soort::Map, Soort::Groot}) {
        SCOPED_TRACE(Naam(soort));
        testsupport::TempFolder start(false), elders(false);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        start.Write("NLD.9", {});
        start.Write("Pluvak9.cfg", {});
        LegSuperJournaal(start.Path());
        for (const char* naam : kInDeTabelmap) ASSERT_TRUE(Leg(soort, start.File(naam), elders.Path())) << naam;
        for (const char* naam : kInDeStartmap) ASSERT_TRUE(Leg(soort, start.File(naam), elders.Path())) << naam;
        const Uitkomst u = Draai(start.Path());
        ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
    }
}

// The same in a data location of its own, beside a start folder whose
// "Local.cfg" names it.
TEST(VreemdBestand, NothingUnderAJournalsNameInTheDataLocationStopsTheStart) {
    for (const Soort soort : {Soort::Fifo, Soort::Koppeling, Soort::Map, Soort::Groot}) {
        SCOPED_TRACE(Naam(soort));
        testsupport::TempFolder start(false), data(false), elders(false);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
        start.Write("NLD.9", {});
        start.Write("Local.cfg", "DatabaseLocation=" + QFile::encodeName(data.Path()) + "\r\n");
        data.Write("Pluvak9.cfg", {});
        LegSuperJournaal(data.Path());
        for (const char* naam : kInDeTabelmap) ASSERT_TRUE(Leg(soort, data.File(naam), elders.Path())) << naam;
        const Uitkomst u = Draai(start.Path());
        ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
        EXPECT_FALSE(u.uit.contains("message=")) << u.uit.toStdString();
    }
}

// A settings file of 2 GB: the start says it could not be read whole, the
// closing does not save over it, and its backup leaves it out and names it.
// Before, the start read its first MB without a word, the closing packed
// all of it and then replaced it by a fresh file of a few KB.
TEST(GrootBestand, ASettingsFileTheStartCannotReadWholeIsSaidKeptAndLeftOutOfTheBackup) {
    testsupport::TempFolder start(false);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    start.Write("NLD.9", {});
    start.Write("Pluvak9.cfg", {});
    const qint64 grootte = qint64(2) << 30;
    ASSERT_TRUE(MaakGroot(start.File("Settings.cfg"), grootte));
    const Uitkomst u = Draai(start.Path());
    ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
    EXPECT_EQ(u.code, 0) << u.uit.toStdString();
    EXPECT_TRUE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
    // Said at the start, and again when the closing keeps it.
    EXPECT_TRUE(u.uit.contains("Settings.cfg: het bestand is groter dan 1048576 bytes")) << u.uit.toStdString();
    EXPECT_TRUE(u.uit.contains("wordt niet overschreven")) << u.uit.toStdString();
    EXPECT_EQ(QFileInfo(start.File("Settings.cfg")).size(), grootte);
    // The backup holds the tables, not the file, and names it.
    const QString archief = AutoBackup(start.Path());
    ASSERT_FALSE(archief.isEmpty()) << u.uit.toStdString();
    const QStringList leden = backuptest::Members(archief);
    EXPECT_TRUE(leden.contains("Duiven.db")) << leden.join(u' ').toStdString();
    EXPECT_FALSE(leden.contains("Settings.cfg"));
    EXPECT_TRUE(u.uit.contains("De automatische beveiliging is gemaakt, maar niet volledig")) << u.uit.toStdString();
    EXPECT_TRUE(u.uit.contains(start.File("Settings.cfg") + " is groter dan een instellingenbestand kan zijn")) << u.uit.toStdString();
}

// A 64 GB sparse file under the marker's, the cloud note's or the results
// date's name: the closing's backup ends at once, without it, naming it.
TEST(GrootBestand, AHugeFileUnderANameTheBackupTakesIsLeftOutAndNamed) {
    for (const char* naam : {"Pluvak9.cfg", "CloudBck.cfg", "PrestDatum.cfg"}) {
        SCOPED_TRACE(naam);
        testsupport::TempFolder start(false);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        start.Write("NLD.9", {});
        start.Write("Pluvak9.cfg", {});
        ASSERT_TRUE(MaakGroot(start.File(naam), qint64(64) << 30));
        const Uitkomst u = Draai(start.Path());
        ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        const QString archief = AutoBackup(start.Path());
        ASSERT_FALSE(archief.isEmpty()) << u.uit.toStdString();
        const QStringList leden = backuptest::Members(archief);
        EXPECT_TRUE(leden.contains("Duiven.db")) << leden.join(u' ').toStdString();
        EXPECT_FALSE(leden.contains(naam));
        EXPECT_TRUE(u.uit.contains(start.File(naam) + " is groter dan een instellingenbestand kan zijn")) << u.uit.toStdString();
    }
}
