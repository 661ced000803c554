#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "core/forms/tests/ProgrammaFixture.h"

namespace {

struct VluchtlijnenStart : ProgrammaFixture {
    std::function<QString()> vorige = TfmHoofdScherm::LijntrekProgramma;
    void TearDown() override {
        TfmHoofdScherm::LijntrekProgramma = vorige;
        qunsetenv("LIJNTREK_QUIT_AFTER_START");
        ProgrammaFixture::TearDown();
    }
};

// The menu item starts the program in the start folder and returns only
// when it has ended.
TEST_F(VluchtlijnenStart, MenuStartsTheProgramInTheStartFolderAndWaits) {
    testsupport::TempFolder elders(false);
    const QString uit = elders.File("gestart.txt");
    // Sleeps first: the file is only there afterwards when the menu waited.
    const QString programma =
        elders.WriteProgram("Lijntrek", "sleep 0.3\n/bin/pwd -P > '" + uit.toUtf8() + "'\nprintf '%s' \"$#\" >> '" + uit.toUtf8() + "'\n");
    TfmHoofdScherm::LijntrekProgramma = [programma] { return programma; };
    Start();
    QDir::setCurrent(elders.Path());  // whatever a dialog left current
    fmHoofdScherm->MenuItem("mnVluchtLijnen")->trigger();
    QFile f(uit);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QDir(start.Path()).canonicalPath() + "\n0");  // no arguments
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
}

TEST_F(VluchtlijnenStart, AProgramThatCannotStartIsReported) {
    TfmHoofdScherm::LijntrekProgramma = [this] { return start.File("bestaat-niet/Lijntrek"); };
    Start();
    fmHoofdScherm->MenuItem("mnVluchtLijnen")->trigger();
    EXPECT_EQ(Messages(), QStringList({"Error loading Lijntrek.exe"}));
}

// The real program beside Vuda's: it opens the start folder's map and ends.
TEST_F(VluchtlijnenStart, TheFlightLineProgramRunsInTheStartFolder) {
    const QString lijntrek = testsupport::BinaryDir() + "/app/vuda/Lijntrek";
    if (!QFileInfo(lijntrek).isExecutable()) GTEST_SKIP() << "Lijntrek is not built";
    const QDir kaarten(testsupport::SourceDir() + "/app/lijntrek/kaarten");
    for (const QString& n : kaarten.entryList(QDir::Files)) QFile::copy(kaarten.filePath(n), start.File(n));
    qputenv("LIJNTREK_QUIT_AFTER_START", "1");
    TfmHoofdScherm::LijntrekProgramma = [lijntrek] { return lijntrek; };
    Start();
    QElapsedTimer t;
    t.start();
    fmHoofdScherm->MenuItem("mnVluchtLijnen")->trigger();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_LT(t.elapsed(), 30000);
}

}  // namespace
