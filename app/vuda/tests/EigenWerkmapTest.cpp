// A user's folder that bears the name of the restore's work folder, in the
// start folder, its Tmp or the data location, holding beside the user's own
// letter and photo a file named as a work folder's plan or record (or a
// folder of that name): the start takes it for no work of the program's.
// It asks nothing about it, opens the loft, and leaves the folder as it was,
// start after start.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <functional>

#include "app/opstart/StartOpruimen.h"
#include "app/vuda/tests/AfgebrokenHok.h"
#include "core/Diensten.h"
#include "core/Schema.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "testsupport/TempFolder.h"

namespace {

// The start folder with its data location elsewhere, and the start's own
// clean-up as the program sets it.
class EigenWerkmap : public ProgrammaFixture {
protected:
    testsupport::TempFolder data{false};

    void SetUp() override {
        ProgrammaFixture::SetUp();
        core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
        data.Write("Pluvak9.cfg", "");
        start.Write("Local.cfg", "DatabaseLocation=" + QFile::encodeName(data.Path()) + "\r\n");
        core::GetDiensten().opruimenBijStart = [] { return opstart::OpruimenBijStart(QDir::currentPath()); };
    }
};

void Schrijf(const QString& pad, const QByteArray& inhoud) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pad).absolutePath()));
    QFile f(pad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

}  // namespace

// Each place the start settles a restore's work in, each file a work folder
// is judged by: two starts, each answering "Terugzetten opgeven" should it
// ask (it once asked, saying the folder held no plan of a version of this
// program, and giving up removed the folder with the user's files).
TEST_F(EigenWerkmap, AUsersFolderUnderTheWorkFoldersNameStaysAndTheLoftOpens) {
    const struct {
        const char* wat;
        std::function<void(const QString& map)> leg;
    } inhouden[] = {
        {"a text plan", [](const QString& m) { Schrijf(m + "/plan", "Plan voor het seizoen\n"); }},
        {"a text hoort-bij", [](const QString& m) { Schrijf(m + "/hoort-bij", "hoort bij de hokken van Piet\n"); }},
        {"a folder plan", [](const QString& m) { Schrijf(m + "/plan/week1.txt", "africhten\n"); }},
    };
    const struct {
        const char* wat;
        QString map;
    } plaatsen[] = {
        {"the start folder", start.Path()},
        {"the start folder's Tmp", start.File("Tmp")},
        {"the data location", data.Path()},
    };
    for (const auto& p : plaatsen)
        for (const auto& i : inhouden) {
            SCOPED_TRACE(std::string(i.wat) + " in " + p.wat);
            const QString werk = QDir(p.map).filePath(".vuda-wissel-terugzetten");
            Schrijf(werk + "/brief.txt", "Beste Piet,\n");
            Schrijf(werk + "/fotos/foto.jpg", "\xff\xd8\xff\xe0 foto");
            i.leg(werk);
            const QMap<QString, QByteArray> voor = vudatest::Inhoud(werk);

            for (int keer = 0; keer < 2; ++keer) {
                script.Clear();
                script.Answer(ui::mrOwn);
                Start();
                EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
                EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
                core::StopVuda();
                EXPECT_EQ(vudatest::Inhoud(werk), voor);
            }
            QDir(werk).removeRecursively();
        }
}
