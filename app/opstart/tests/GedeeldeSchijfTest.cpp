// The start's clean-up on a data location on a share whose locks exclude
// nobody (NFS mounted with "nolock"): every flock succeeds and holds
// nothing, so the start cannot see another workstation's running jobs by
// their holds. It leaves what such a job is writing and what a killed job
// left within the hour, and removes what is older.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/Backup.h"
#include "platform/fs/TempName.h"
#include "testsupport/Ouder.h"
#include "testsupport/TempFolder.h"

namespace {

// On the share: the library that makes flock and statfs so is preloaded.
QProcessEnvironment OpDeSchijf() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", GEEN_UITSLUITING);
    // The preloaded library comes before the sanitizer's runtime.
    env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
    return env;
}

QStringList Namen(const QString& map) {
    return QDir(map).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(StartOnAShare, LeavesAnotherWorkstationsRunningWorkAndTakesWhatIsAnHourOld) {
    testsupport::TempFolder start(false), data(false);
    start.Write("NLD.9", {});
    start.Write("Local.cfg", ("DatabaseLocation=" + data.Path() + "\r\n").toUtf8());
    data.Write("Pluvak9.cfg", {});
    data.Write("Settings.cfg", "oud");

    // Killed jobs left these in the data location: more than an hour ago,
    // and within the hour.
    const auto uur = std::chrono::duration_cast<std::chrono::seconds>(fs::kLeftoverAge);
    const auto vijfMinuten = std::chrono::seconds(300);
    const QStringList oud = {".Duiven.db.0a1b2c3d.nieuw", ".controle-0a1b2c3d", "Duiven.db.0a1b2c3d.tmp-create"};
    const QStringList jong = {".Duiven.db.1a2b3c4d.nieuw", ".controle-1a2b3c4d", "Duiven.db.1a2b3c4d.tmp-create"};
    for (const QString& naam : oud + jong) {
        if (naam.startsWith(".controle-"))
            data.Write(naam + "/Duiven.db", "half");  // the tables of a check
        else
            data.Write(naam, "half");
        ASSERT_TRUE(testsupport::MaakOuder(data.File(naam), oud.contains(naam) ? uur + vijfMinuten : uur - vijfMinuten));
    }
    start.Write("~Pluvak9.0a1b2c3d.bck", "half");
    ASSERT_TRUE(testsupport::MaakOuder(start.File("~Pluvak9.0a1b2c3d.bck"), uur + vijfMinuten));
    const QStringList voor = Namen(data.Path()), voorStart = Namen(start.Path());

    // Another workstation saves its settings and packs a backup, with its check.
    QProcess ander;
    ander.setProcessEnvironment(OpDeSchijf());
    ander.start(ZONDER_SLOTEN, {"running", data.Path()});
    ASSERT_TRUE(ander.waitForReadyRead(-1)) << ander.readAllStandardError().toStdString();
    ASSERT_EQ(ander.readLine().trimmed().toStdString(), "bezig");
    QStringList bezig = Namen(data.Path());
    for (const QString& naam : voor) bezig.removeAll(naam);
    ASSERT_EQ(bezig.size(), 3) << bezig.join(u' ').toStdString();

    // And a backup window of another program in the same start folder packs
    // its archive.
    int pijp[2];
    ASSERT_EQ(::pipe(pijp), 0);
    const pid_t backup = ::fork();
    if (backup == 0) {
        const backup::TijdelijkArchief archief(start.Path(), start.File("Pluvak9.bck"));
        (void)!::write(pijp[1], archief.IsOpen() ? "j" : "n", 1);
        for (;;) ::pause();
    }
    ::close(pijp[1]);
    char open = 0;
    ASSERT_EQ(::read(pijp[0], &open, 1), 1);
    ::close(pijp[0]);
    QStringList archief = Namen(start.Path());
    for (const QString& naam : voorStart) archief.removeAll(naam);

    // This workstation starts.
    QProcess opstart;
    opstart.setProcessEnvironment(OpDeSchijf());
    opstart.setWorkingDirectory(start.Path());
    opstart.start(START_OPRUIMEN, {});
    ASSERT_TRUE(opstart.waitForFinished(-1));
    ASSERT_EQ(QString::fromUtf8(opstart.readAllStandardOutput()).trimmed().toStdString(), "ok")
        << opstart.readAllStandardError().toStdString();

    ::kill(backup, SIGKILL);
    ::waitpid(backup, nullptr, 0);
    ASSERT_EQ(open, 'j');
    ASSERT_EQ(archief.size(), 1);

    QStringList over = voor + bezig;
    for (const QString& naam : oud) over.removeAll(naam);
    over.sort();
    EXPECT_EQ(Namen(data.Path()).join(u' ').toStdString(), over.join(u' ').toStdString());
    QStringList overStart = voorStart + archief;
    overStart.removeAll("~Pluvak9.0a1b2c3d.bck");
    overStart.sort();
    EXPECT_EQ(Namen(start.Path()).join(u' ').toStdString(), overStart.join(u' ').toStdString());

    // The other workstation finishes as if no one had cleaned.
    ander.write("klaar\n");
    ander.closeWriteChannel();
    ASSERT_TRUE(ander.waitForFinished(-1));
    EXPECT_EQ(QString::fromUtf8(ander.readAllStandardOutput()).trimmed().toStdString(), "ok");
    EXPECT_EQ(testsupport::ReadFile(data.File("Settings.cfg")), "nieuw");
    EXPECT_EQ(testsupport::ReadFile(data.File("Pluvak9.bck")), "archief");
}

}  // namespace
