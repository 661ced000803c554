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

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "backup/tests/ArchiefLeden.h"
#include "core/Schema.h"
#include "platform/db/testing/DbTesting.h"
#include "platform/fs/PathText.h"
#include "testsupport/Proces.h"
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
    const testsupport::NaDeStart n = testsupport::DraaiTotNaDeStart(VUDA_PROGRAMMA, startmap, {}, {}, {}, kGrens);
    return {n.geeindigd, n.code, n.Alles()};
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

namespace {

// A loft with its tables in the data location `data`, beside a start folder
// whose "Local.cfg" names it.
void HokMetDataLocatie(const testsupport::TempFolder& start, const testsupport::TempFolder& data) {
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    start.Write("NLD.9", {});
    start.Write("Local.cfg", "DatabaseLocation=" + QFile::encodeName(data.Path()) + "\r\n");
    data.Write("Pluvak9.cfg", {});
}

}  // namespace

// The same in a data location of its own, beside a start folder whose
// "Local.cfg" names it.
TEST(VreemdBestand, NothingUnderAJournalsNameInTheDataLocationStopsTheStart) {
    for (const Soort soort : {Soort::Fifo, Soort::Koppeling, Soort::Map, Soort::Groot}) {
        SCOPED_TRACE(Naam(soort));
        testsupport::TempFolder start(false), data(false), elders(false);
        HokMetDataLocatie(start, data);
        LegSuperJournaal(data.Path());
        for (const char* naam : kInDeTabelmap) ASSERT_TRUE(Leg(soort, data.File(naam), elders.Path())) << naam;
        const Uitkomst u = Draai(start.Path());
        ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
        EXPECT_FALSE(u.uit.contains("message=")) << u.uit.toStdString();
    }
}

// What anyone who can write the data location puts beside the birds' table:
// a FIFO, a link to one or a folder under its journal's or log's name, or a
// journal as the engine writes one that names, as its commit's
// super-journal, a letter in another folder or a sparse file of 64 MB beside
// the table. The real program ends; its message names the file in the way
// and says to remove or rename it, without advice to index the tables (which
// the program then refuses); the letter and the large file stay. Before, a
// FIFO was said to make the table read-only with advice to index, and the
// engine's recovery removed the letter without a word, or read the 64 MB for
// minutes.
TEST(VreemdBestand, AFileInTheWayOfTheBirdsTableIsNamedAndNothingItNamesIsTouched) {
    const QByteArray brief = "Beste fokker,\nde duiven van Jansen staan op de lijst.\n";
    const struct {
        const char* wat;
        const char* naam;  // beside the birds' table
        std::function<bool(const QString& data, const QString& elders)> leg;
        const char* bewaard;  // in `elders` (a letter) or beside the table: stays as it is
    } gevallen[] = {
        {"a FIFO at the journal", "Duiven.db-journal",
         [](const QString& d, const QString& e) { return Leg(Soort::Fifo, QDir(d).filePath("Duiven.db-journal"), e); }, nullptr},
        {"a link to a FIFO at the journal", "Duiven.db-journal",
         [](const QString& d, const QString& e) { return Leg(Soort::Koppeling, QDir(d).filePath("Duiven.db-journal"), e); }, nullptr},
        {"a folder at the journal", "Duiven.db-journal",
         [](const QString& d, const QString& e) { return Leg(Soort::Map, QDir(d).filePath("Duiven.db-journal"), e); }, nullptr},
        {"a FIFO at the log", "Duiven.db-wal",
         [](const QString& d, const QString& e) { return Leg(Soort::Fifo, QDir(d).filePath("Duiven.db-wal"), e); }, nullptr},
        {"a journal naming a letter elsewhere", "Duiven.db-journal",
         [&brief](const QString& d, const QString& e) {
             QFile letter(QDir(e).filePath("brief.txt"));
             QFile journal(QDir(d).filePath("Duiven.db-journal"));
             return letter.open(QIODevice::WriteOnly) && letter.write(brief) == brief.size() && journal.open(QIODevice::WriteOnly) &&
                    journal.write(db::testing::JournalNaming(QDir(d).filePath("Duiven.db"), QFile::encodeName(letter.fileName()))) > 0;
         },
         "brief.txt"},
        {"a journal naming a huge super-journal beside the table", "Duiven.db-journal",
         [](const QString& d, const QString&) {
             const QString super = QDir(d).filePath("Duiven.db-mj0A1B2C93D");
             QFile journal(QDir(d).filePath("Duiven.db-journal"));
             return Leg(Soort::Groot, super, {}) && journal.open(QIODevice::WriteOnly) &&
                    journal.write(db::testing::JournalNaming(QDir(d).filePath("Duiven.db"), QFile::encodeName(super))) > 0;
         },
         "Duiven.db-mj0A1B2C93D"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        testsupport::TempFolder start(false), data(false), elders(false);
        HokMetDataLocatie(start, data);
        ASSERT_TRUE(g.leg(data.Path(), elders.Path()));
        const QString bewaard = !g.bewaard ? QString() : QString(g.bewaard) == "brief.txt" ? elders.File(g.bewaard) : data.File(g.bewaard);
        const qint64 grootte = bewaard.isEmpty() ? 0 : QFileInfo(bewaard).size();
        const Uitkomst u = Draai(start.Path());
        ASSERT_TRUE(u.geeindigd) << "the program was still running after " << kGrens << " s:\n" << u.uit.toStdString();
        const QString genoemd = fs::Shown(data.File(g.naam));
        EXPECT_TRUE(u.uit.contains("message=")) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains(genoemd + ' ')) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("verwijder het of geef het een andere naam")) << u.uit.toStdString();
        EXPECT_FALSE(u.uit.contains("indexeren")) << u.uit.toStdString();
        EXPECT_FALSE(u.uit.contains("alleen-lezen")) << u.uit.toStdString();
        EXPECT_TRUE(bewaard.isEmpty() || QFileInfo::exists(bewaard)) << bewaard.toStdString();
        if (QFileInfo::exists(bewaard)) {
            EXPECT_EQ(QFileInfo(bewaard).size(), grootte);
            if (QString(g.bewaard) == "brief.txt") {
                EXPECT_EQ(testsupport::ReadFile(bewaard), brief);
            }
        }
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
