// A disk that does not answer: a network disk mounted on the machine whose
// server stopped answering (here a FUSE disk whose daemon is stopped). The
// start touches no disk the loft does not use; the folder dialog lists the
// disks off the window's thread and leaves a silent one out; a data
// location on such a disk is said as one that is away ("Netwerk fout"),
// after a few seconds, instead of a start that waits for ever.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include "core/Schema.h"
#include "core/forms/MapDial.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

#ifdef STILLE_SCHIJF
const char* const kStilleSchijf = STILLE_SCHIJF;
#else
const char* const kStilleSchijf = nullptr;
#endif

// Set in a program that runs beside a silent disk: its mount point.
const char* const kBinnen = "VUDA_STILLE_SCHIJF";

// How long a run may take before it counts as waiting for ever: far more
// than the few seconds a start waits for a data location.
constexpr int kGrens = 60;

struct Uitkomst {
    int code = -1;
    QString uit;
};

// The program run in its start folder beside a disk whose daemon is
// stopped, mounted at `schijf` (its folder "data" there), to quit after
// its start; every message box it closed written to its output.
Uitkomst DraaiBesideStilleSchijf(const QString& schijf, const QString& startmap, const QString& programma,
                                 const QStringList& argumenten = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VUDA_QUIT_AFTER_START", "1");
    env.insert("LIJNTREK_QUIT_AFTER_START", "1");
    env.insert(kBinnen, schijf);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(startmap);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kStilleSchijf, QStringList{schijf, QString::number(kGrens), programma} + argumenten);
    p.waitForFinished((kGrens + 30) * 1000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// A start folder of the Dutch edition with its tables, its data location
// `data` ("" = the start folder itself, with the data tables).
void MaakStartmap(const testsupport::TempFolder& start, const QString& data) {
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    start.Write("NLD.9", {});
    if (data.isEmpty()) {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        start.Write("Pluvak9.cfg", {});
    } else {
        start.Write("Local.cfg", "DatabaseLocation=" + QFile::encodeName(data) + "\r\n");
    }
}

#define VEREIST_STILLE_SCHIJF()                                                                              \
    if (!kStilleSchijf) GTEST_SKIP() << "no silent disk here: libfuse's headers were not there at the build"; \
    if (!QFile::exists("/dev/fuse")) GTEST_SKIP() << "no silent disk here: /dev/fuse is missing"

// Skips a run that found no FUSE disk to mount (exit 77).
#define OVERGESLAGEN_ZONDER_FUSE(uitkomst) \
    if ((uitkomst).code == 77) GTEST_SKIP() << "no FUSE disk can be mounted here: " << (uitkomst).uit.toStdString()

}  // namespace

// A silent disk the loft never uses: the start reaches its first paint and
// ends as always. It once waited in the file system figures of that disk,
// asked for the folder dialog made at every start.
TEST(StilleSchijf, TheStartOfALoftThatDoesNotUseTheSilentDiskReachesItsWindow) {
    VEREIST_STILLE_SCHIJF();
    testsupport::TempFolder start(false), schijf(false);
    MaakStartmap(start, {});
    const Uitkomst u = DraaiBesideStilleSchijf(schijf.Path(), start.Path(), VUDA_PROGRAMMA);
    OVERGESLAGEN_ZONDER_FUSE(u);
    EXPECT_EQ(u.code, 0) << u.uit.toStdString();
    EXPECT_TRUE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
    EXPECT_FALSE(u.uit.contains("message=")) << u.uit.toStdString();
}

// The data location lies on the silent disk: the start says so as for a
// data location that is away ("Netwerk fout"), with the loft's menus grey
// and "Netwerk" to choose another, and ends when closed. The flight-line
// program, which settles what waits in the data location before it opens,
// opens too.
TEST(StilleSchijf, ADataLocationOnTheSilentDiskIsSaidAsAwayAndTheStartGoesOn) {
    VEREIST_STILLE_SCHIJF();
    testsupport::TempFolder start(false), schijf(false);
    MaakStartmap(start, schijf.File("data"));
    const Uitkomst vuda = DraaiBesideStilleSchijf(schijf.Path(), start.Path(), VUDA_PROGRAMMA);
    OVERGESLAGEN_ZONDER_FUSE(vuda);
    EXPECT_EQ(vuda.code, 0) << vuda.uit.toStdString();
    EXPECT_TRUE(vuda.uit.contains("first-paint-ns=")) << vuda.uit.toStdString();
    // The start's first word (the closing then says why it made no
    // automatic backup, as for any data location that is away).
    const QString eerste = vuda.uit.mid(vuda.uit.indexOf("message=")).section("\nmessage=", 0, 0).replace(u'\r', u'\n');
    EXPECT_TRUE(eerste.startsWith("message=Netwerk fout: Pad naar database antwoordt niet!\n\nControleer de netwerk instellingen"))
        << vuda.uit.toStdString();

    const Uitkomst lijntrek = DraaiBesideStilleSchijf(schijf.Path(), start.Path(), LIJNTREK_PROGRAMMA);
    EXPECT_EQ(lijntrek.code, 0) << lijntrek.uit.toStdString();
    EXPECT_FALSE(lijntrek.uit.contains("Zolang dit werk wacht")) << lijntrek.uit.toStdString();
}

// The folder dialog beside a silent disk, run in the program beside it
// (below): shown, it lists the disks that answer, and leaves the silent one
// out, while the window's thread goes on.
TEST(StilleSchijf, TheFolderDialogListsTheDisksWithoutTheSilentOne) {
    VEREIST_STILLE_SCHIJF();
    testsupport::TempFolder schijf(false), elders(false);
    const Uitkomst u = DraaiBesideStilleSchijf(schijf.Path(), elders.Path(),
                                               QApplication::applicationFilePath(),
                                               {"--gtest_filter=StilleSchijfBinnen.*", "--gtest_also_run_disabled_tests"});
    OVERGESLAGEN_ZONDER_FUSE(u);
    EXPECT_EQ(u.code, 0) << u.uit.toStdString();
    EXPECT_TRUE(u.uit.contains("[  PASSED  ] 1 test")) << u.uit.toStdString();
}

// The half of the test above that runs beside the silent disk.
TEST(StilleSchijfBinnen, DISABLED_TheFolderDialogLeavesTheSilentDiskOut) {
    const QString schijf = qEnvironmentVariable(kBinnen);
    if (schijf.isEmpty()) GTEST_SKIP() << "runs beside a silent disk only";
    TfmMapDialog dialoog;
    QSignalSpy bekend(&dialoog, &TfmMapDialog::StationsBekend);
    dialoog.show();
    ASSERT_TRUE(bekend.wait(30000));
    testsupport::Schermafdruk(dialoog, "mapdialoog-stille-schijf");
    QStringList stations;
    for (int i = 0; i < dialoog.DriveComboBox1->count(); ++i) stations << dialoog.DriveComboBox1->itemText(i);
    EXPECT_FALSE(stations.contains(schijf)) << stations.join(u' ').toStdString();
    EXPECT_EQ(stations.value(0), "/");
    // The drive of the folder shown is among them.
    EXPECT_EQ(dialoog.DriveComboBox1->currentText(), Station(dialoog.Directory(), stations));
}
