// An archive the program unpacks may hold any names, among them the work
// folder of a swap with a plan in it, the new file and the kept old one, as
// a job that was cut off leaves them: the next start would carry such a
// plan out on the loft's own files. The unpacking refuses such an archive,
// naming the member, and writes nothing; the start after it finds no plan
// and the loft's table stays as it was.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <sys/wait.h>
#include <unistd.h>

#include "app/opstart/StartOpruimen.h"
#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/Terugzetplan.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/zip/Zip.h"
#include "platform/fs/TempName.h"
#include "testsupport/TempFolder.h"

namespace {

QByteArray Digest(const QString& bestand) {
    return QCryptographicHash::hash(testsupport::ReadFile(bestand), QCryptographicHash::Sha1).toHex();
}

// Ends the process once the swap's plan stands, before any file moves.
void StopBijPlan(int punt) {
    if (punt == 0) _exit(86);
}

// Runs the job in a process of its own, cut off once its plan stands.
bool AfgebrokenBijPlan(const std::function<void()>& taak) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        backup::SetWisselHaak(StopBijPlan);
        taak();
        _exit(0);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 86;
}

// The hidden folders the jobs left in the folder.
// The work folders of swaps in a folder. A restore cut off while it judged
// the archive of the present files leaves that judge's check folder too: it
// goes by the rule of leftovers (on a share whose locks exclude nobody, once
// it is an hour old), and is no work of a swap.
QStringList Werkmappen(const QString& map) {
    QStringList mappen;
    for (const QString& naam : QDir(map).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.")))
        if (!fs::CheckFolderName().Recognises(naam)) mappen << naam;
    return mappen;
}

// An archive holding each file below the work folder under its name in the
// folder ("<work folder>/plan", "<work folder>/new/Duiven.db", ...); the
// work folder is then removed, so that only the archive holds it.
QString PakWerkmap(const QString& map, const QString& werk, const QString& archief) {
    zipfile::Packer packer(archief);
    QDirIterator it(QDir(map).filePath(werk), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList namen;
    while (it.hasNext()) {
        const QString pad = it.next();
        namen << QDir(map).relativeFilePath(pad);
        packer.AddFile(pad, namen.back());
    }
    if (!packer.Write().ok) return {};
    QDir(QDir(map).filePath(werk)).removeRecursively();
    namen.sort();
    return namen.join(u' ');
}

}  // namespace

TEST(WerkmapInArchief, AnArchiveThatWouldPlantAPlanIsRefusedAndTheStartLeavesTheLoftAlone) {
    testsupport::TempFolder start(false), bron(false);
    start.Write("NLD.9", {});
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    start.Write("Pluvak9.cfg", {});
    backuptest::VulHok(start.Path(), 20, 40, 1);
    // The bytes a planted plan would put in the table's place.
    core::CreateTables(bron.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(bron.Path(), 5, 0, 9);
    zipfile::Packer tabel(bron.File("Tabel.zip"));
    tabel.AddFile(bron.File("Duiven.db"));
    ASSERT_TRUE(tabel.Write().ok);
    ASSERT_TRUE(backup::SchrijfBackupArchief(bron.File("Bron.bck"), bron.Path(), {}, false).ok);
    const QByteArray eigen = Digest(start.File("Duiven.db"));
    ASSERT_TRUE(QFile::copy(start.File("Duiven.db"), bron.File("Eigen.db")));
    ASSERT_NE(eigen, Digest(bron.File("Duiven.db")));

    // The program has started (and so knows its kinds of swap).
    opstart::OpruimenBijStart(start.Path());
    const QByteArray s = QFile::encodeName(start.Path());
    const struct {
        const char* wat;
        std::function<QString()> plant;  // leaves the work folder in the start folder; its name
    } gevallen[] = {
        {"an unpacking's, as it writes it",
         [&] {
             if (!AfgebrokenBijPlan([&] { zipfile::Extract(bron.File("Tabel.zip"), "*", start.Path()); })) return QString();
             return Werkmappen(start.Path()).value(0);
         }},
        {"a restore's, as it writes it",
         [&] {
             if (!AfgebrokenBijPlan([&] { backup::Terugzetten(bron.File("Bron.bck"), start.Path(), {}); })) return QString();
             for (const QString& n : QDir(start.Path()).entryList({"VoorTerugzetten*.bck"})) QFile::remove(start.File(n));
             return Werkmappen(start.Path()).value(0);
         }},
        {"an earlier build's restore",
         [&] {
             start.Write(".vuda-terugzetten/nieuw/Duiven.db", testsupport::ReadFile(bron.File("Duiven.db")));
             start.Write(".vuda-terugzetten/oud/Duiven.db", testsupport::ReadFile(start.File("Duiven.db")));
             start.Write(".vuda-terugzetten/plan", s + "/.vuda-terugzetten/nieuw/Duiven.db\t" + s + "/Duiven.db\t" + s +
                                                       "/.vuda-terugzetten/oud/Duiven.db\t\n");
             return QStringLiteral(".vuda-terugzetten");
         }},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        const QString werk = g.plant();
        ASSERT_FALSE(werk.isEmpty());
        const QString leden = PakWerkmap(start.Path(), werk, bron.File("Gekaapt.zip"));
        ASSERT_TRUE(leden.contains(werk + "/plan")) << leden.toStdString();
        ASSERT_EQ(Werkmappen(start.Path()), QStringList());
        const std::string voor = testsupport::Entries(start.Path());

        const zipfile::Result r = zipfile::Extract(bron.File("Gekaapt.zip"), "*", start.Path());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.fault, zipfile::Fault::Unsafe);
        EXPECT_TRUE(r.error.startsWith("Archief " + QDir::toNativeSeparators(bron.File("Gekaapt.zip")) +
                                       " bevat een naam van een werkmap van het programma: " + werk + "/"))
            << r.error.toStdString();
        EXPECT_EQ(testsupport::Entries(start.Path()), voor);

        opstart::OpruimenBijStart(start.Path());
        EXPECT_EQ(Digest(start.File("Duiven.db")).toStdString(), eigen.toStdString()) << "the table was replaced";

        // What a case left is gone before the next.
        for (const QString& w : Werkmappen(start.Path())) QDir(start.File(w)).removeRecursively();
        QFile::remove(bron.File("Gekaapt.zip"));
        QFile::remove(start.File("Duiven.db"));
        ASSERT_TRUE(QFile::copy(bron.File("Eigen.db"), start.File("Duiven.db")));
    }
}
