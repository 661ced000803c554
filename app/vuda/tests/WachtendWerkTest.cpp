// The start while a restore cut off half way waits: the loft may hold old
// and new files side by side, so the start says what waits and for which
// start folder, opens no table and changes no file of the loft (work tables
// included) until the work is settled; the user may try again or end.
// Through the start in this process, and through the real program (run to
// quit after its start, writing each message it closes).

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

#include "app/opstart/StartOpruimen.h"
#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/tests/HokVuller.h"
#include "core/Diensten.h"
#include "core/Schema.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "core/tests/QStringPrint.h"
#include "platform/db/TableFile.h"
#include "testsupport/Ouder.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

// Every file below the folder (hidden ones and those in hidden folders
// too) with a digest of its bytes: what "nothing changed" compares.
QMap<QString, QByteArray> Inhoud(const QString& map) {
    QMap<QString, QByteArray> uit;
    const QDir basis(map);
    QStringList open = {map};
    while (!open.isEmpty()) {
        const QDir d(open.takeFirst());
        for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (f.isDir() && !f.isSymLink()) {
                open << f.filePath();
                uit.insert(basis.relativeFilePath(f.filePath()) + u'/', {});
            } else {
                uit.insert(basis.relativeFilePath(f.filePath()),
                           QCryptographicHash::hash(testsupport::ReadFile(f.filePath()), QCryptographicHash::Sha1).toHex());
            }
        }
    }
    return uit;
}

QByteArray Digest(const QString& bestand) {
    return QCryptographicHash::hash(testsupport::ReadFile(bestand), QCryptographicHash::Sha1).toHex();
}

// The data location's tables the restore replaces, with their digests.
const QStringList kTabellen = {"Duiven.db", "VLUCHTEN.db", "PRESTATS.DB", "Eigenaar.db", "DfKleur.db"};
QStringList Tabellen(const QString& map) {
    QStringList uit;
    for (const QString& t : kTabellen) uit << t + u'=' + Digest(QDir(map).filePath(t));
    return uit;
}

// Stops the restore (the process ends at once) as soon as the data
// location holds new and old tables side by side, the birds' table new.
QString gemengdeMap;
QStringList oudeTabellen, nieuweTabellen;
void StopAlsGemengd(int) {
    const QStringList nu = Tabellen(gemengdeMap);
    int nieuw = 0;
    for (int i = 0; i < nu.size(); ++i) nieuw += nu[i] == nieuweTabellen[i];
    if (nu[0] == nieuweTabellen[0] && nieuw < nu.size()) _exit(86);
}

// A loft whose data location lies elsewhere, both filled, and an archive
// of another loft; a restore of it from the start folder is cut off while
// the data location is half restored.
struct Hok {
    testsupport::TempFolder data{false}, bron{false};

    static void MaakStartmap(const QString& start, const QString& data) {
        core::CreateTables(start, core::TabelPlaats::Startmap);
        QFile f(QDir(start).filePath("Local.cfg"));
        if (f.open(QIODevice::WriteOnly)) f.write("DatabaseLocation=" + QFile::encodeName(data) + "\r\n");
        QFile(QDir(start).filePath("NLD.9")).open(QIODevice::WriteOnly);
    }
    explicit Hok(const QString& start) {
        MaakStartmap(start, data.Path());
        core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
        data.Write("Pluvak9.cfg", {});
        backuptest::VulHok(data.Path(), 20, 60, 1);
        for (const QString& t : kTabellen) core::CreateTable(bron.Path(), t);
        backuptest::VulHok(bron.Path(), 25, 70, 2);
        // A work table of the start folder comes along, as in a backup of
        // the whole loft.
        core::CreateTable(bron.Path(), "DuifSel.db");
        bron.Write("Settings.cfg", "EigenaarNaam=Nieuw\r\n");
    }
    QString Archief() const { return bron.File("Bron.bck"); }

    // The restore from `start`, cut off with the data location half new.
    ::testing::AssertionResult Afgebroken(const QString& start) const {
        if (!backup::SchrijfBackupArchief(Archief(), bron.Path(), {}, false).ok) return ::testing::AssertionFailure() << "geen archief";
        gemengdeMap = data.Path();
        oudeTabellen = Tabellen(data.Path());
        nieuweTabellen = Tabellen(bron.Path());
        const pid_t kind = ::fork();
        if (kind == 0) {
            backup::SetWisselHaak(StopAlsGemengd);
            backup::Terugzetten(Archief(), start, data.Path());
            _exit(0);
        }
        int status = 0;
        ::waitpid(kind, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 86)
            return ::testing::AssertionFailure() << "the restore was not cut off half way: " << status;
        return ::testing::AssertionSuccess();
    }
    bool Nieuw() const { return Tabellen(data.Path()) == Tabellen(bron.Path()); }
};

// The start in this process, with the start's own clean-up.
class WachtendWerk : public ProgrammaFixture {
protected:
    void SetUp() override {
        start.Write("NLD.9", "");
        core::GetDiensten().opruimenBijStart = [] { return opstart::OpruimenBijStart(QDir::currentPath()); };
    }
};

}  // namespace

// The data location is away (a share not mounted yet) while the restore
// that was cut off there waits. The start says so in one warning, naming
// the work folder and this start folder, and asks whether to try again;
// No ends the program with no window and nothing of the loft opened or
// written (the work tables of the start folder included). When the share
// is back and the user tries again, the start finishes the restore and the
// program opens.
TEST_F(WachtendWerk, WhileARestoreWaitsForItsDataLocationTheLoftIsNotOpenedUntilItIsSettled) {
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    const QString weg = hok.data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(hok.data.Path(), weg));
    const auto startVoor = Inhoud(start.Path()), dataVoor = Inhoud(weg);

    script.Answer(ui::mrNo);
    EXPECT_FALSE(core::StartVuda());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown vraag = script.Messages().front();
    EXPECT_EQ(vraag.caption, "Veldrinax");
    EXPECT_EQ(vraag.icon, ui::Icon::Stop);
    EXPECT_EQ(vraag.buttons, ui::BtnYes | ui::BtnNo);
    EXPECT_TRUE(vraag.text.contains(QDir::toNativeSeparators(start.Path()) + u'/')) << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.contains("deze startmap (" + QDir::toNativeSeparators(start.Path()) + ")")) << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.endsWith("Zolang dit werk wacht, worden de gegevens niet geopend.\r\rOpnieuw proberen?"))
        << vraag.text.toStdString();
    EXPECT_EQ(fmHoofdScherm, nullptr);
    EXPECT_EQ(Inhoud(start.Path()), startVoor);
    EXPECT_EQ(Inhoud(weg), dataVoor);
    core::StopVuda();

    // The share is mounted while the question waits; the user tries again.
    int keer = 0;
    core::GetDiensten().opruimenBijStart = [&] {
        if (++keer == 2) QDir().rename(weg, hok.data.Path());
        return opstart::OpruimenBijStart(QDir::currentPath());
    };
    script.Clear();
    script.Answer(ui::mrYes);
    Start();
    EXPECT_EQ(keer, 2);
    EXPECT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(hok.Nieuw());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
}

// The start as it shows work that waits, whatever the work: the warning
// comes before anything of the loft is opened, Yes runs the clean-up again
// until nothing waits (what it then says comes in the usual warning), and
// No at any turn ends the program.
TEST_F(WachtendWerk, WorkThatWaitsIsAskedAboutUntilItIsSettledOrTheUserEnds) {
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    start.Write("Pluvak9.cfg", "");
    const auto voor = Inhoud(start.Path());
    struct Geval {
        const char* wat;
        std::vector<int> antwoorden;
        int wachtKeer;          // the clean-ups that find work waiting
        int vragen;             // the questions asked
        bool opent;
    } gevallen[] = {
        {"No at once", {ui::mrNo}, 5, 1, false},
        {"Yes twice, then No", {ui::mrYes, ui::mrYes, ui::mrNo}, 5, 3, false},
        {"Yes until it is settled", {ui::mrYes, ui::mrYes}, 2, 2, true},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        int keer = 0;
        core::GetDiensten().opruimenBijStart = [&] {
            core::Opruiming o;
            o.meldingen << "Een plan dat niet is uitgevoerd.";
            if (keer++ < g.wachtKeer) o.wachtend << "Het terugzetten wacht.";
            return o;
        };
        script.Clear();
        for (int a : g.antwoorden) script.Answer(a);
        EXPECT_EQ(core::StartVuda(), g.opent);
        const auto berichten = script.Messages();
        ASSERT_EQ(berichten.size(), size_t(g.vragen + (g.opent ? 1 : 0))) << Messages().join(u'|').toStdString();
        for (int i = 0; i < g.vragen; ++i) {
            EXPECT_EQ(berichten[i].buttons, ui::BtnYes | ui::BtnNo);
            EXPECT_EQ(berichten[i].text, "Een plan dat niet is uitgevoerd.\r\rHet terugzetten wacht.\r\rZolang dit werk wacht, "
                                         "worden de gegevens niet geopend.\r\rOpnieuw proberen?");
        }
        if (g.opent) {
            EXPECT_EQ(berichten.back().text, "Een plan dat niet is uitgevoerd.");
            EXPECT_EQ(berichten.back().buttons, ui::BtnOk);
            QSignalSpy getekend(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
            EXPECT_TRUE(getekend.wait(5000));
        } else {
            EXPECT_EQ(fmHoofdScherm, nullptr);
            EXPECT_EQ(Inhoud(start.Path()), voor);
        }
        EXPECT_EQ(keer, g.vragen + (g.opent ? 1 : 0));  // once for each question, and once when it opens
        core::StopVuda();
    }
}

// The question is asked before the main window is made, in the edition's
// language: its buttons say "Ja" and "Nee" in the Dutch edition.
TEST(WachtendWerkVraag, TheQuestionSpeaksTheEditionsLanguage) {
    testsupport::TempFolder start;
    start.Write("NLD.9", "");
    core::GetDiensten().opruimenBijStart = [] {
        core::Opruiming o;
        o.wachtend << "Het terugzetten wacht.";
        return o;
    };
    QStringList knoppen = testsupport::KnoppenVanVraag([] { EXPECT_FALSE(core::StartVuda()); });
    core::StopVuda();
    core::GetDiensten() = {};
    knoppen.sort();
    EXPECT_EQ(knoppen.join(u' ').toStdString(), "Ja Nee");
}

namespace {

// The real program in a start folder, run to quit after its start: what it
// wrote (each message box it closed, "first-paint-ns=" when its main window
// was painted).
struct Programma {
    QString uitvoer;
    bool Geopend() const { return uitvoer.contains("first-paint-ns="); }
    // Each message box closed, "<caption>: <text>", its lines joined by CR.
    QStringList Berichten() const {
        QStringList uit;
        bool inBericht = false;
        for (const QString& regel : uitvoer.split(u'\n')) {
            if (regel.startsWith("message=")) {
                uit << regel.mid(8);
                inBericht = true;
            } else if (regel.startsWith("first-paint")) {
                inBericht = false;
            } else if (inBericht) {
                uit.back() += u'\r' + regel;
            }
        }
        return uit;
    }
};

Programma Draai(const QString& startmap, const QString& preload = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VUDA_QUIT_AFTER_START", "1");
    if (!preload.isEmpty()) {
        env.insert("LD_PRELOAD", preload);
        env.insert("ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0");
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(startmap);
    p.start(VUDA_PROGRAMMA, {});
    p.waitForFinished(60000);
    return {QString::fromUtf8(p.readAllStandardOutput())};
}

// The work folders a restore leaves in a folder: any hidden folder (the
// user made none).
QStringList Werkmappen(const QString& map) {
    return QDir(map).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}
std::string Werk(const QString& map) { return Werkmappen(map).join(u' ').toStdString(); }

}  // namespace

// Two start folders share a data location; a restore from the first is cut
// off with the data location half restored. The second start folder's
// start says that the data location's work waits for the first start
// folder, and opens nothing: the data location and its own folder stay as
// they were. The first start folder's start finishes the restore; then the
// second opens the restored loft without a word.
TEST(WachtendWerkElders, AnotherStartFoldersStartSaysTheDataLocationWaitsAndOpensNothing) {
    testsupport::TempFolder eerste(false), tweede(false);
    Hok hok(eerste.Path());
    Hok::MaakStartmap(tweede.Path(), hok.data.Path());
    ASSERT_TRUE(hok.Afgebroken(eerste.Path()));
    const auto dataVoor = Inhoud(hok.data.Path()), tweedeVoor = Inhoud(tweede.Path());

    const Programma wacht = Draai(tweede.Path());
    EXPECT_FALSE(wacht.Geopend()) << wacht.uitvoer.toStdString();
    ASSERT_EQ(wacht.Berichten().size(), 1) << wacht.uitvoer.toStdString();
    const QString bericht = wacht.Berichten().front();
    EXPECT_TRUE(bericht.startsWith("Veldrinax: ")) << bericht.toStdString();
    EXPECT_TRUE(bericht.contains(QDir::toNativeSeparators(hok.data.Path()) + u'/')) << bericht.toStdString();
    EXPECT_TRUE(bericht.contains("startmap " + QDir::toNativeSeparators(eerste.Path()))) << bericht.toStdString();
    EXPECT_TRUE(bericht.contains("Opnieuw proberen?")) << bericht.toStdString();
    EXPECT_EQ(Inhoud(hok.data.Path()), dataVoor);
    EXPECT_EQ(Inhoud(tweede.Path()), tweedeVoor);

    const Programma eigen = Draai(eerste.Path());
    EXPECT_TRUE(eigen.Geopend()) << eigen.uitvoer.toStdString();
    EXPECT_TRUE(hok.Nieuw());
    EXPECT_EQ(Werk(hok.data.Path()), "");

    const Programma daarna = Draai(tweede.Path());
    EXPECT_TRUE(daarna.Geopend()) << daarna.uitvoer.toStdString();
    EXPECT_TRUE(daarna.Berichten().isEmpty()) << daarna.uitvoer.toStdString();
}

// The start folder and the data location lie on a share whose locks
// exclude nobody (NFS mounted with "nolock"). A restore of this start
// folder is cut off half way; at the next start the program either settles
// it and opens the loft whole, or says it waits and opens nothing. A bird
// saved after a start that opened the loft is still there after a start
// an hour later.
TEST(WachtendWerkElders, OnAShareWhoseLocksExcludeNobodyWorkSavedBetweenTwoStartsStays) {
    testsupport::TempFolder start(false);
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));

    const Programma eerste = Draai(start.Path(), GEEN_UITSLUITING);
    if (!eerste.Geopend()) {
        // It waits, and says so; nothing could be saved meanwhile.
        ASSERT_EQ(eerste.Berichten().size(), 1) << eerste.uitvoer.toStdString();
        EXPECT_TRUE(eerste.Berichten().front().contains("Opnieuw proberen?")) << eerste.uitvoer.toStdString();
        return;
    }
    EXPECT_TRUE(hok.Nieuw() || Tabellen(hok.data.Path()) == oudeTabellen) << "the loft was opened mixed";
    EXPECT_EQ(Werk(start.Path()), "");
    EXPECT_EQ(Werk(hok.data.Path()), "");

    // The user saves a bird.
    db::TableFile::Open(hok.data.Path(), "Duiven.db")
        ->Insert({"DuifJaar", "DuifOrgan", "DuifRing"}, {qint64(2024), QStringLiteral("NL"), QStringLiteral("7777777")});
    const QByteArray metDuif = Digest(hok.data.File("Duiven.db"));
    // An hour later the program starts again.
    const auto uur = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::minutes(65));
    for (const QString& map : {start.Path(), hok.data.Path()})
        for (const QString& werk : Werkmappen(map)) ASSERT_TRUE(testsupport::MaakOuder(QDir(map).filePath(werk), uur));
    const Programma tweede = Draai(start.Path(), GEEN_UITSLUITING);
    EXPECT_TRUE(tweede.Geopend()) << tweede.uitvoer.toStdString();
    EXPECT_EQ(Digest(hok.data.File("Duiven.db")).toStdString(), metDuif.toStdString()) << "the bird saved is gone";
}
