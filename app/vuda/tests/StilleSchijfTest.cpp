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
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

#include "app/opstart/StartOpruimen.h"
#include "app/vuda/tests/AfgebrokenHok.h"
#include "core/Schema.h"
#include "core/forms/MapDial.h"
#include "core/forms/Opstart.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/Proces.h"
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
    const testsupport::NaDeStart n =
        testsupport::DraaiTotNaDeStart(kStilleSchijf, startmap, QStringList{schijf, QString::number(kGrens), programma} + argumenten,
                                       {}, {{kBinnen, QFile::encodeName(schijf)}}, kGrens + 30);
    return {n.code, n.Alles()};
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
// opens too, without a word of it. The closing says why it made no
// automatic backup in the same words.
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
    // It names the folder that does not answer.
    EXPECT_TRUE(eerste.startsWith("message=Netwerk fout: Pad naar database antwoordt niet!\n\n" +
                                  QDir::toNativeSeparators(schijf.File("data")) + "\n\nControleer de netwerk instellingen"))
        << vuda.uit.toStdString();
    // The closing says it in the start's words (it once called the silent
    // folder "niet gevonden").
    EXPECT_TRUE(QString(vuda.uit).replace(u'\r', u'\n').contains(
        ": De automatische beveiliging is niet gemaakt: pad naar database antwoordt niet.\n\n" + QDir::toNativeSeparators(schijf.File("data"))))
        << vuda.uit.toStdString();

    // The flight-line program works on the start folder's tables: it says
    // nothing of the silent data location and opens its window (which says
    // that this start folder holds no maps).
    const Uitkomst lijntrek = DraaiBesideStilleSchijf(schijf.Path(), start.Path(), LIJNTREK_PROGRAMMA);
    EXPECT_EQ(lijntrek.code, 0) << lijntrek.uit.toStdString();
    EXPECT_FALSE(lijntrek.uit.contains("Zolang dit werk wacht")) << lijntrek.uit.toStdString();
    EXPECT_FALSE(lijntrek.uit.contains("antwoordt niet")) << lijntrek.uit.toStdString();
    EXPECT_TRUE(lijntrek.uit.contains("Geen kaarten (*.coo) gevonden")) << lijntrek.uit.toStdString();
}

// A restore from the start folder was cut off half way with the data
// location `<schijf>/data`; then that folder lies on a disk that does not
// answer (mounted over it, its server stopped). The start folder's plan
// names it: the settling asks it as it asks the data location, and says
// the plan waits for it as for a folder that is away, with the answers it
// offers then (giving up among them). Both programs reach that question,
// and end on "Afbreken" with the plan and the start folder as they were.
// They once sat behind the notice that work is being finished for as long
// as the disk was silent.
TEST(StilleSchijf, ARestoreCutOffIntoAFolderOnTheSilentDiskWaitsForItAndTheStartAsks) {
    VEREIST_STILLE_SCHIJF();
    testsupport::TempFolder start(false);
    vudatest::Hok hok(start.Path(), "data");
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    const QString schijf = hok.data.Path();
    const auto startVoor = vudatest::Inhoud(start.Path()), dataVoor = vudatest::Inhoud(hok.locatie);
    const QString antwoordtNiet = "map " + QDir::toNativeSeparators(hok.locatie) + " antwoordt niet";

    for (const char* programma : {VUDA_PROGRAMMA, LIJNTREK_PROGRAMMA}) {
        SCOPED_TRACE(programma);
        const Uitkomst u = DraaiBesideStilleSchijf(schijf, start.Path(), programma);
        OVERGESLAGEN_ZONDER_FUSE(u);
        EXPECT_NE(u.code, 124) << "still waiting after " << kGrens << " seconds: " << u.uit.toStdString();
        if (u.code == 124) continue;
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("Zolang dit werk wacht, worden de gegevens niet geopend.")) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains(antwoordtNiet)) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("deze startmap (" + QDir::toNativeSeparators(start.Path()) + ")")) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("knoppen=") && u.uit.section("knoppen=", 1).section(u'\n', 0, 0).contains("Terugzetten opgeven"))
            << u.uit.toStdString();
        EXPECT_FALSE(u.uit.contains("first-paint-ns=")) << u.uit.toStdString();
        EXPECT_EQ(vudatest::Inhoud(start.Path()), startVoor);
    }
    // Under the disk, the data location is as the restore left it.
    EXPECT_EQ(vudatest::Inhoud(hok.locatie), dataVoor);
}

// What runs in a program beside the silent disk (each a test of
// StilleSchijfBinnen below, in a program of its own) goes on without waiting
// for the disk:
// - the restore cut off into the folder on the silent disk, given up: the
//   giving up puts back what it reaches and leaves that folder waiting, and
//   the next settling goes on without it. When the disk answers again, the
//   settling puts the data location back as it was before the restore;
// - the folder dialog, shown, lists the disks that answer and leaves the
//   silent one out;
// - the folder list, where the user double-clicks the folder the silent
//   disk is mounted on, says that folder does not answer and stays where it
//   was. It once waited there for as long as the disk was silent;
// - the start's clean-up, in a start folder whose data location lies on
//   the silent disk, with no work cut off: it says nothing of work being
//   finished while it waits for that disk.
TEST(StilleSchijf, WhatRunsBesideTheSilentDiskGoesOnWithoutIt) {
    VEREIST_STILLE_SCHIJF();
    // Where a row runs: the folder the disk is mounted on, the start folder,
    // what is checked once the half beside the disk has run, and what must
    // live until then.
    struct Plek {
        QString schijf, start;
        std::function<void()> daarna;
        std::vector<std::shared_ptr<void>> houd;
    };
    const struct {
        const char* binnen;  // the half that runs beside the disk
        std::function<Plek()> leg;
    } rijen[] = {
        {"ARestoreCutOffIntoTheSilentDiskIsGivenUp",
         [] {
             auto start = std::make_shared<testsupport::TempFolder>(false);
             auto hok = std::make_shared<vudatest::Hok>(start->Path(), "data");
             if (!hok->Afgebroken(start->Path())) return Plek{};
             const auto daarna = [start, hok] {
                 const core::Opruiming terug = opstart::OpruimenBijStart(start->Path());
                 EXPECT_TRUE(terug.wachtend.empty()) << terug.wachtend.front().wat.toStdString();
                 EXPECT_EQ(vudatest::Tabellen(hok->locatie), vudatest::oudeTabellen);
             };
             return Plek{hok->data.Path(), start->Path(), daarna, {start, hok}};
         }},
        {"TheFolderDialogLeavesTheSilentDiskOut",
         [] {
             auto schijf = std::make_shared<testsupport::TempFolder>(false), elders = std::make_shared<testsupport::TempFolder>(false);
             return Plek{schijf->Path(), elders->Path(), {}, {schijf, elders}};
         }},
        {"TheStartBesideTheSilentDataLocationSaysNoWorkIsBeingFinished",
         [] {
             auto start = std::make_shared<testsupport::TempFolder>(false), schijf = std::make_shared<testsupport::TempFolder>(false);
             MaakStartmap(*start, schijf->File("data"));
             return Plek{schijf->Path(), start->Path(), {}, {start, schijf}};
         }},
        {"TheFolderListSaysTheSilentFolder",
         [] {
             auto boven = std::make_shared<testsupport::TempFolder>(false);
             QDir().mkdir(boven->File("nas"));
             return Plek{boven->File("nas"), boven->Path(), {}, {boven}};
         }},
    };
    for (const auto& r : rijen) {
        SCOPED_TRACE(r.binnen);
        const Plek plek = r.leg();
        ASSERT_FALSE(plek.schijf.isEmpty()) << "not laid";
        const Uitkomst u = DraaiBesideStilleSchijf(plek.schijf, plek.start, QApplication::applicationFilePath(),
                                                   {"--gtest_filter=StilleSchijfBinnen.*" + QString::fromLatin1(r.binnen),
                                                    "--gtest_also_run_disabled_tests"});
        OVERGESLAGEN_ZONDER_FUSE(u);
        EXPECT_NE(u.code, 124) << "still waiting after " << kGrens << " seconds: " << u.uit.toStdString();
        if (u.code == 124) continue;
        EXPECT_EQ(u.code, 0) << u.uit.toStdString();
        EXPECT_TRUE(u.uit.contains("[  PASSED  ] 1 test")) << u.uit.toStdString();
        if (plek.daarna) plek.daarna();
    }
}

// The folder dialog's half of the table above, run beside the silent disk.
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

// The given-up restore's half of the table above, run beside the silent
// disk, in the start folder of the restore cut off.
TEST(StilleSchijfBinnen, DISABLED_ARestoreCutOffIntoTheSilentDiskIsGivenUp) {
    const QString schijf = qEnvironmentVariable(kBinnen);
    if (schijf.isEmpty()) GTEST_SKIP() << "runs beside a silent disk only";
    const QString start = QDir::currentPath(), data = QDir::toNativeSeparators(QDir(schijf).filePath("data"));
    const core::Opruiming wacht = opstart::OpruimenBijStart(start);
    ASSERT_EQ(wacht.wachtend.size(), 1u);
    EXPECT_TRUE(wacht.wachtend.front().wat.contains("map " + data + " antwoordt niet")) << wacht.wachtend.front().wat.toStdString();
    ASSERT_TRUE(wacht.wachtend.front().opgeven);
    QStringList gezegd;
    EXPECT_TRUE(wacht.wachtend.front().opgeven(&gezegd)) << gezegd.join(u'\n').toStdString();
    EXPECT_TRUE(gezegd.join(u' ').contains(data + " wordt teruggezet zodra die map er weer is")) << gezegd.join(u'\n').toStdString();
    // The job given up waits only for the folder the loft cannot reach now.
    const core::Opruiming daarna = opstart::OpruimenBijStart(start);
    EXPECT_TRUE(daarna.wachtend.empty()) << daarna.wachtend.front().wat.toStdString();
}

// The start's clean-up half of the table above, run beside the silent disk
// in a start folder whose data location lies there: the start waits a few
// seconds for that folder, and no work cut off is anywhere. It says nothing
// of work being finished (it once showed that notice at every such start).
TEST(StilleSchijfBinnen, DISABLED_TheStartBesideTheSilentDataLocationSaysNoWorkIsBeingFinished) {
    if (qEnvironmentVariable(kBinnen).isEmpty()) GTEST_SKIP() << "runs beside a silent disk only";
    ui::Script script;
    struct Kijker : QObject {
        bool getoond = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            getoond = getoond || (e->type() == QEvent::Show && o->objectName() == "WerkWordtAfgemaakt");
            return false;
        }
    } kijker;
    qApp->installEventFilter(&kijker);
    const bool open = core::VraagZolangWerkWacht([] { return opstart::OpruimenBijStart(QDir::currentPath()); },
                                                 QStringLiteral("het programma stopt; er wordt niets geopend."));
    qApp->removeEventFilter(&kijker);
    EXPECT_TRUE(open);
    EXPECT_FALSE(kijker.getoond) << "a notice of work being finished, with no work cut off";
}

// The folder list's half of the table above, run beside the silent disk,
// in the folder it is mounted in.
TEST(StilleSchijfBinnen, DISABLED_TheFolderListSaysTheSilentFolder) {
    const QString schijf = qEnvironmentVariable(kBinnen);
    if (schijf.isEmpty()) GTEST_SKIP() << "runs beside a silent disk only";
    ui::Script script;
    TDirectoryListBox lijst;
    const QString boven = QFileInfo(schijf).absolutePath();
    lijst.SetDirectory(boven);
    ASSERT_EQ(lijst.Directory(), boven);
    QListWidgetItem* stil = nullptr;
    for (int i = 0; i < lijst.List()->count(); ++i)
        if (lijst.List()->item(i)->data(Qt::UserRole).toString() == schijf) stil = lijst.List()->item(i);
    ASSERT_NE(stil, nullptr);
    emit lijst.List()->itemActivated(stil);
    ASSERT_EQ(script.Messages().size(), 1u);
    // What happened, and what the user can do.
    const QString tekst = script.Messages().front().text;
    EXPECT_TRUE(tekst.startsWith("Map " + QDir::toNativeSeparators(schijf) + " antwoordt niet: ")) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains("Kies een andere map, of kies deze opnieuw zodra de schijf weer bereikbaar is.")) << tekst.toStdString();
    EXPECT_EQ(lijst.Directory(), boven);
}
