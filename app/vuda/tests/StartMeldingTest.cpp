#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/opstart/StartOpruimen.h"
#include "core/Diensten.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "testsupport/Beperkingen.h"

namespace {

// The program started with the start's own clean-up, as the program sets it.
class StartMelding : public ProgrammaFixture {
protected:
    void SetUp() override {
        ProgrammaFixture::SetUp();
        core::GetDiensten().opruimenBijStart = [] { return opstart::OpruimenBijStart(QDir::currentPath()); };
    }
};

// Plans crafted in the start folder (a restore's whose step climbs out of
// the loft, an unpacking's of another folder) are never carried out, but the
// loft may lie half swapped below them: they are named to the user at start
// in one question, and while they wait nothing of the loft is opened. The
// file outside the loft stays as it was.
TEST_F(StartMelding, ACraftedPlanIsNamedInOneQuestionAndNothingOpensWhileItWaits) {
    testsupport::TempFolder buiten(false);
    buiten.Write("slachtoffer", "van buiten");
    const QByteArray s = QFile::encodeName(start.Path()), b = QFile::encodeName(buiten.Path());
    const QByteArray kop = "vuda-wissel 1\ntaak 0123456789abcdef0123456789abcdef\nfase wisselen\n";
    const QString terugzetten = start.File(".vuda-terugzetten"), uitpakken = start.File(".unzip-1f2e3d4c");
    const QByteArray planTerugzetten = kop + "map " + s + "\nstap 0 1 /../" + b.mid(b.lastIndexOf('/') + 1) + "/slachtoffer 1:1\n";
    const QByteArray planUitpakken = kop + "map " + b + "\nstap 0 1 /slachtoffer 1:1\n";
    start.Write(".vuda-terugzetten/plan", planTerugzetten);
    start.Write(".vuda-terugzetten/old/0", "van het plan");
    start.Write(".unzip-1f2e3d4c/plan", planUitpakken);
    start.Write(".unzip-1f2e3d4c/old/0", "van het plan");

    script.Answer(ui::mrNo);
    EXPECT_FALSE(core::StartVuda());

    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown melding = script.Messages().front();
    EXPECT_EQ(melding.caption, "Veldrinax");
    EXPECT_EQ(melding.icon, ui::Icon::Stop);
    for (const QString& werk : {terugzetten, uitpakken})
        EXPECT_TRUE(melding.text.contains(QDir::toNativeSeparators(werk))) << melding.text.toStdString();
    EXPECT_EQ(fmHoofdScherm, nullptr);
    core::StopVuda();
    EXPECT_EQ(testsupport::ReadFile(terugzetten + "/plan"), planTerugzetten);
    EXPECT_EQ(testsupport::ReadFile(uitpakken + "/plan"), planUitpakken);
    EXPECT_EQ(testsupport::ReadFile(buiten.File("slachtoffer")), "van buiten");
}

// A start with nothing left to name shows no message.
TEST_F(StartMelding, NothingLeftShowsNoMessage) {
    Start();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    ASSERT_NE(fmHoofdScherm, nullptr);
    EXPECT_TRUE(fmHoofdScherm->isVisible());
}

// A data location that cannot serve is said once in a run: at the start,
// and not again when the program closes (the closing opens the tables once
// more for its backup, and finds the same).
TEST_F(StartMelding, ADataLocationThatCannotServeIsSaidOnceInARun) {
    testsupport::TempFolder alleenLezen(false);
    core::CreateTables(alleenLezen.Path(), core::TabelPlaats::DataLocatie);
    alleenLezen.Write("Pluvak9.cfg", "");
    const struct {
        const char* wat;
        QString map;
        QString tekst;
        QString titel;
    } gevallen[] = {
        {"missing", start.File("bestaat-niet"), "Pad naar database niet gevonden!\r\rControleer de netwerk instellingen", "Netwerk fout"},
        {"read-only", alleenLezen.Path(), "Geen schrijfrechten in map\r\r" + alleenLezen.Path(), "Veldrinax"},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.wat);
        start.Write("Local.cfg", "DatabaseLocation=" + g.map.toUtf8() + "\r\n");
        script.Clear();
        {
            std::unique_ptr<testsupport::ReadOnlyFolder> dicht;
            if (g.map == alleenLezen.Path()) dicht = std::make_unique<testsupport::ReadOnlyFolder>(g.map);
            Start();
            fmHoofdScherm->close();
            core::StopVuda();
        }
        ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
        EXPECT_EQ(script.Messages().front().text, g.tekst);
        EXPECT_EQ(script.Messages().front().caption, g.titel);
    }
}

}  // namespace
