// The start while a restore cut off half way waits: the loft may hold old
// and new files side by side, so the start says what waits and for which
// start folder, opens no table and changes no file of the loft (work tables
// included) until the work is settled; the user may try again, give the
// restore up, or end. The same for every other way a data location or its
// tables are opened ("Netwerk", the flight-line program). Through the start
// in this process, and through the real programs (run to quit after their
// start, writing each message they close).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QMessageBox>
#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <utility>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/opstart/StartOpruimen.h"
#include "app/vuda/tests/AfgebrokenHok.h"
#include "app/vuda/tests/SchrijftNietHier.h"
#include "backup/Backup.h"
#include "backup/Restore.h"
#include "backup/forms/BackupStart.h"
#include "backup/forms/Restore.h"
#include "backup/tests/ArchiefLeden.h"
#include "backup/tests/HokVuller.h"
#include "core/Diensten.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Unit3.h"
#include "core/forms/MapDial.h"
#include "core/forms/QtVertalingen.h"
#include "core/forms/tests/ProgrammaFixture.h"
#include "core/tests/QStringPrint.h"
#include "flightlines/forms/LijntrekStart.h"
#include "flightlines/forms/VluLijn.h"
#include "platform/clock/Clock.h"
#include "platform/db/TableFile.h"
#include "platform/fs/SettlingBegins.h"
#include "platform/fs/TempName.h"
#include "testsupport/Ouder.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Vormen.h"

namespace {

using namespace vudatest;

// The start in this process, with the start's own clean-up.
class WachtendWerk : public ProgrammaFixture {
protected:
    void SetUp() override {
        start.Write("NLD.9", "");
        core::GetDiensten().opruimenBijStart = [] { return opstart::OpruimenBijStart(QDir::currentPath()); };
    }
    // The loft's own tables and data marker in the start folder.
    void EigenHok() {
        core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
        start.Write("Pluvak9.cfg", "");
    }
    // "Netwerk" and the closing settle what waits as the program does.
    void AfmakenAlsHetProgramma() {
        core::GetDiensten().afmakenVoorOpenen = [this](const QString& d) { return opstart::AfmakenVoorOpenen(start.Path(), d); };
    }
    // The restore from another start folder cut off while this program has
    // the loft open. Its tables are closed for that moment: the restore runs
    // in a process forked from this one, which would take them for its own.
    static void AfgebrokenTerwijlOpen(const Hok& hok, const QString& ander) {
        core::CloseAllTables();
        ASSERT_TRUE(hok.Afgebroken(ander));
        fmHoofdScherm->ReopenDatabase();
    }
    // The program started on the data location of the other start folder's
    // loft, whose restore is then cut off while the program has it open.
    void GestartEnAfgebrokenTerwijlOpen(const Hok& hok, const QString& ander) {
        Hok::MaakStartmap(start.Path(), hok.locatie);
        AfmakenAlsHetProgramma();
        Start();
        ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk()) << Messages().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(AfgebrokenTerwijlOpen(hok, ander));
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

    script.Answer(ui::mrAbort);
    EXPECT_FALSE(core::StartVuda());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown vraag = script.Messages().front();
    EXPECT_EQ(vraag.caption, "Veldrinax");
    EXPECT_EQ(vraag.icon, ui::Icon::Stop);
    EXPECT_EQ(vraag.buttons, ui::BtnRetry | ui::BtnAbort);
    EXPECT_TRUE(vraag.text.contains(QDir::toNativeSeparators(start.Path()) + u'/')) << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.contains("deze startmap (" + QDir::toNativeSeparators(start.Path()) + ")")) << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.contains("Zolang dit werk wacht, worden de gegevens niet geopend.\r\rOpnieuw proberen: "))
        << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.endsWith("\rAfbreken: het programma stopt; er wordt niets geopend.")) << vraag.text.toStdString();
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
    script.Answer(ui::mrRetry);
    Start();
    EXPECT_EQ(keer, 2);
    // The question, then which way the restore went.
    ASSERT_EQ(script.Messages().size(), 2u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(script.Messages()[1].text, "Het afgebroken terugzetten is afgemaakt: de bestanden in " + QDir::toNativeSeparators(start.Path()) +
                                             ", " + QDir::toNativeSeparators(hok.data.Path()) +
                                             " zijn die van de backup die werd teruggezet.");
    EXPECT_TRUE(hok.Nieuw());
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
}

// The start as it shows work that waits, whatever the work: the question
// comes before anything of the loft is opened, with what each answer does;
// "Opnieuw proberen" runs the clean-up again until nothing waits (what it
// then says comes in the usual warning), "Afbreken" at any turn ends the
// program, and work that can be given up is given up on "Terugzetten
// opgeven": what that did is said, and the clean-up runs again.
TEST_F(WachtendWerk, WorkThatWaitsIsAskedAboutUntilItIsSettledGivenUpOrTheUserEnds) {
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    start.Write("Pluvak9.cfg", "");
    const QString opgeven = "Terugzetten opgeven";
    struct Geval {
        const char* wat;
        bool kanOpgeven;
        bool opgevenLukt;
        std::vector<int> antwoorden;
        int wachtKeer;          // the clean-ups that find work waiting, unless it is given up
        std::vector<QString> getoond;  // what is shown, in order: "vraag", "gezegd", "fout", "melding"
        bool opent;
    } gevallen[] = {
        {"Abort at once", false, false, {ui::mrAbort}, 5, {"vraag"}, false},
        {"Retry twice, then Abort", false, false, {ui::mrRetry, ui::mrRetry, ui::mrAbort}, 5, {"vraag", "vraag", "vraag"}, false},
        {"Retry until it is settled", false, false, {ui::mrRetry, ui::mrRetry}, 2, {"vraag", "vraag", "melding"}, true},
        {"closed without an answer", true, true, {ui::mrCancel}, 5, {"vraag"}, false},
        {"given up", true, true, {ui::mrOwn}, 5, {"vraag", "gezegd", "melding"}, true},
        {"giving up fails, then Abort", true, false, {ui::mrOwn, ui::mrAbort}, 5, {"vraag", "fout", "vraag"}, false},
    };
    for (const Geval& g : gevallen) {
        SCOPED_TRACE(g.wat);
        const auto voor = Inhoud(start.Path());
        int keer = 0;
        bool opgegeven = false;
        core::GetDiensten().opruimenBijStart = [&] {
            core::Opruiming o;
            o.meldingen << "Een plan dat niet is uitgevoerd.";
            if (keer++ < g.wachtKeer && !opgegeven) {
                core::WachtendWerk w;
                w.wat = "Het terugzetten wacht.";
                w.bestanden = {"Duiven.db: veranderd", "Fotos/1.jpg: niet bereikbaar"};
                if (g.kanOpgeven)
                    w.opgeven = [&, lukt = g.opgevenLukt](QStringList* gezegd) {
                        opgegeven = lukt;
                        *gezegd << (lukt ? "Teruggezet." : "Niet gelukt.");
                        return lukt;
                    };
                o.wachtend.push_back(w);
            }
            return o;
        };
        script.Clear();
        for (int a : g.antwoorden) script.Answer(a);
        EXPECT_EQ(core::StartVuda(), g.opent);
        const auto berichten = script.Messages();
        ASSERT_EQ(berichten.size(), g.getoond.size()) << Messages().join(u'|').toStdString();
        for (size_t i = 0; i < berichten.size(); ++i) {
            const ui::Shown& b = berichten[i];
            if (g.getoond[i] == "vraag") {
                EXPECT_EQ(b.buttons, ui::BtnRetry | ui::BtnAbort);
                EXPECT_EQ(b.ownButtons, g.kanOpgeven ? QStringList{opgeven} : QStringList{});
                EXPECT_EQ(b.details, QStringList({"Duiven.db: veranderd", "Fotos/1.jpg: niet bereikbaar"}));
                const QStringList regels = b.text.split("\r\r");
                ASSERT_EQ(regels.size(), 4) << b.text.toStdString();
                EXPECT_EQ(regels[0], "Een plan dat niet is uitgevoerd.");
                EXPECT_EQ(regels[1], "Het terugzetten wacht.");
                EXPECT_EQ(regels[2], "Zolang dit werk wacht, worden de gegevens niet geopend.");
                // One line for each answer, saying what it does.
                QStringList antwoorden;
                for (const QString& regel : regels[3].split(u'\r')) antwoorden << regel.section(u':', 0, 0);
                EXPECT_EQ(antwoorden, g.kanOpgeven ? QStringList({"Opnieuw proberen", opgeven, "Afbreken"})
                                                   : QStringList({"Opnieuw proberen", "Afbreken"}));
            } else if (g.getoond[i] == "gezegd") {
                EXPECT_EQ(b.text, "Teruggezet.");
                EXPECT_EQ(b.icon, ui::Icon::Information);
            } else if (g.getoond[i] == "fout") {
                EXPECT_EQ(b.text, "Niet gelukt.");
                EXPECT_EQ(b.icon, ui::Icon::Stop);
            } else {
                EXPECT_EQ(b.text, "Een plan dat niet is uitgevoerd.");
                EXPECT_EQ(b.buttons, ui::BtnOk);
            }
        }
        if (g.opent) {
            QSignalSpy getekend(fmHoofdScherm, &TfmHoofdScherm::EerstePaint);
            EXPECT_TRUE(getekend.wait(5000));
        } else {
            EXPECT_EQ(fmHoofdScherm, nullptr);
            EXPECT_EQ(Inhoud(start.Path()), voor);
        }
        core::StopVuda();
    }
}

namespace {

// The answers the question's text explains, each by the name before its
// colon on a line of the text's last paragraph.
QStringList GenoemdeAntwoorden(const QString& tekst) {
    QStringList namen;
    const QStringList alineas = QString(tekst).replace(u'\r', u'\n').split("\n\n");
    for (const QString& regel : alineas.back().split(u'\n')) namen << regel.section(u':', 0, 0);
    return namen;
}

}  // namespace

// The question is asked before the main window is made, in the edition's
// language, and explains each answer by the name on its button in every
// edition: the program's own words ("Opnieuw proberen", "Terugzetten
// opgeven", "Afbreken"), where Qt's catalogue of the edition once named the
// standard buttons otherwise ("Skúsiť znova", "Wiederholen", "Retry"). The
// button Qt adds for the list of files reads "Details tonen..." beside them
// in every edition (it once spoke the edition's language beside three Dutch
// buttons). It fits a screen of 1024 by 768.
TEST(WachtendWerkVraag, EveryAnswerTheQuestionNamesIsOnAButtonInEveryEdition) {
    for (const char* marker : {"NLD.9", "SK.9", "DEU.9", "ENG.9", "FR.9", "SP.9", "HNG.9", "POL.9"}) {
        SCOPED_TRACE(marker);
        testsupport::TempFolder start;
        start.Write(marker, "");
        core::GetDiensten().opruimenBijStart = [] {
            core::Opruiming o;
            core::WachtendWerk w;
            w.wat = "Het terugzetten wacht.";
            w.bestanden = {"Duiven.db: veranderd"};
            w.opgeven = [](QStringList*) { return false; };
            o.wachtend.push_back(w);
            return o;
        };
        const testsupport::GetoondeVraag vraag = testsupport::LeesVraag([] { EXPECT_FALSE(core::StartVuda()); },
                                                   "WachtendWerk-" + QString::fromLatin1(marker).section(u'.', 0, 0));
        core::StopVuda();
        core::GetDiensten() = {};
        core::LaadQtVertalingen(Edition::None);
        const QStringList antwoorden = GenoemdeAntwoorden(vraag.tekst);
        EXPECT_EQ(antwoorden, QStringList({"Opnieuw proberen", "Terugzetten opgeven", "Afbreken"})) << vraag.tekst.toStdString();
        for (const QString& a : antwoorden) EXPECT_TRUE(vraag.knoppen.contains(a)) << a.toStdString() << " | " << vraag.knoppen.join(u'|').toStdString();
        // No other answer than those and the details.
        EXPECT_EQ(vraag.knoppen.size(), antwoorden.size() + 1) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_TRUE(vraag.knoppen.contains("Details tonen...")) << vraag.knoppen.join(u'|').toStdString();
        EXPECT_LE(vraag.maat.width(), 1024);
        EXPECT_LE(vraag.maat.height(), 768);
    }
}

// A clean-up that takes more than a moment shows a notice while it settles
// work cut off, before any question or window: here the clean-up first
// only looks past the moment (as beside a data location that is slow to
// answer), and no notice shows; then it takes work in hand and waits until
// the notice is on the screen, and the program then opens without it.
TEST(WachtendWerkVraag, ACleanUpShowsANoticeOnlyOnceItSettlesWorkCutOff) {
    testsupport::TempFolder start;
    start.Write("NLD.9", "");
    core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
    core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
    start.Write("Pluvak9.cfg", "");
    ui::Script script;
    struct Kijker : QObject {
        std::promise<void> moment, getoond;
        std::atomic<bool> werk{false};
        bool momentGezien = false, gezien = false, teVroeg = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Timer && o->objectName() == "EenMomentVoorDeMelding" && !std::exchange(momentGezien, true))
                moment.set_value();
            if (e->type() == QEvent::Show && o->objectName() == "WerkWordtAfgemaakt") {
                teVroeg = teVroeg || !werk;
                if (auto* w = qobject_cast<QWidget*>(o); w && !gezien && testsupport::SchermafdrukGevraagd())
                    testsupport::Schermafdruk(w->grab().toImage(), "werk-wordt-afgemaakt");
                if (!std::exchange(gezien, true)) getoond.set_value();
            }
            return false;
        }
    } kijker;
    std::future<void> moment = kijker.moment.get_future(), melding = kijker.getoond.get_future();
    qApp->installEventFilter(&kijker);
    bool momentVoorbij = false, opTijd = false;
    core::GetDiensten().opruimenBijStart = [&] {
        // The moment passes while the clean-up only looks; what its end
        // does is done before the window's thread comes back to this.
        momentVoorbij = moment.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        std::promise<void> terug;
        QMetaObject::invokeMethod(qApp, [&terug] { terug.set_value(); }, Qt::QueuedConnection);
        terug.get_future().wait();
        kijker.werk = true;
        fs::SettlingBegins();
        opTijd = melding.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        return core::Opruiming{};
    };
    EXPECT_TRUE(core::StartVuda());
    qApp->removeEventFilter(&kijker);
    EXPECT_TRUE(momentVoorbij);
    EXPECT_FALSE(kijker.teVroeg) << "a notice while no work was in hand";
    EXPECT_TRUE(opTijd) << "no notice while the clean-up settled work";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "WerkWordtAfgemaakt" && w->isVisible()) << "the notice stayed";
    core::StopVuda();
    core::GetDiensten() = {};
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
            } else if (regel.startsWith("first-paint") || regel.startsWith("details=") || regel.startsWith("knoppen=")) {
                inBericht = false;
            } else if (inBericht) {
                uit.back() += u'\r' + regel;
            }
        }
        return uit;
    }
};

Programma Draai(const QString& startmap, const QString& preload = {}) {
    return {testsupport::DraaiTotNaDeStart(VUDA_PROGRAMMA, startmap, {}, QFile::encodeName(preload)).uitvoer};
}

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
    EXPECT_TRUE(bericht.contains("Opnieuw proberen: ")) << bericht.toStdString();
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
// folder is cut off half way; the next start settles it and opens the loft
// whole. A bird
// saved after a start that opened the loft is still there after a start
// an hour later.
TEST(WachtendWerkElders, OnAShareWhoseLocksExcludeNobodyWorkSavedBetweenTwoStartsStays) {
    testsupport::TempFolder start(false);
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));

    // The start settles its own restore at once: no lock is needed for
    // that, as nothing else may take part in the job.
    const Programma eerste = Draai(start.Path(), GEEN_UITSLUITING);
    ASSERT_TRUE(eerste.Geopend()) << eerste.uitvoer.toStdString();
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

// "Netwerk" opens a data location as the start opens one. Here another
// start folder's restore into it was cut off half way: the choice asks
// what the start asks, and on "Afbreken" opens nothing there, writes
// nothing there, and opens the data location the program had again. Once the
// other start folder has settled its restore, the same choice opens the
// restored loft with no question.
TEST_F(WachtendWerk, NetwerkAsksWhatTheStartAsksBeforeItOpensADataLocationWhereARestoreWaits) {
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    ASSERT_TRUE(hok.Afgebroken(ander.Path()));
    EigenHok();
    AfmakenAlsHetProgramma();
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
    const auto dataVoor = Inhoud(hok.data.Path());
    const QByteArray localVoor = testsupport::ReadFile(start.File("Local.cfg"));
    const auto kies = [&](const QString& map) {
        script.OnModal("fmMapDialog", [map](QDialog* dialog) {
            static_cast<TfmMapDialog*>(dialog)->DirectoryListBox1->SetDirectory(map);
            return int(ui::mrOk);
        });
        fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
        Paint();
    };

    script.Clear();
    script.Answer(ui::mrAbort);
    kies(hok.data.Path());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown vraag = script.Messages().front();
    EXPECT_EQ(vraag.buttons, ui::BtnRetry | ui::BtnAbort);
    EXPECT_TRUE(vraag.text.contains("startmap " + QDir::toNativeSeparators(ander.Path()))) << vraag.text.toStdString();
    EXPECT_TRUE(vraag.text.contains("Afbreken: de gekozen map wordt niet geopend")) << vraag.text.toStdString();
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), "");
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(Inhoud(hok.data.Path()), dataVoor);
    EXPECT_EQ(testsupport::ReadFile(start.File("Local.cfg")), localVoor);

    opstart::OpruimenBijStart(ander.Path());
    ASSERT_TRUE(hok.Nieuw());
    script.Clear();
    kies(hok.data.Path());
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), hok.data.Path());
}

// The data location is away at the start ("Netwerk fout"): the loft's
// menus are grey. When it is back and the user chooses it through
// "Netwerk", the menus of the loft are there again, and stay after the
// next paint of the main window.
TEST_F(WachtendWerk, AfterNetwerkFoutChoosingTheDataLocationThatIsBackEnablesTheMenus) {
    testsupport::TempFolder data(false);
    Hok::MaakStartmap(start.Path(), data.Path());
    core::CreateTables(data.Path(), core::TabelPlaats::DataLocatie);
    data.Write("Pluvak9.cfg", "");
    const QString weg = data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(data.Path(), weg));
    AfmakenAlsHetProgramma();
    Start();
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().front().caption, "Netwerk fout");
    const QStringList menus = {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"};
    for (const QString& menu : menus) EXPECT_FALSE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu.toStdString();

    ASSERT_TRUE(QDir().rename(weg, data.Path()));
    script.Clear();
    script.OnModal("fmMapDialog", [&](QDialog* dialog) {
        static_cast<TfmMapDialog*>(dialog)->DirectoryListBox1->SetDirectory(data.Path());
        return int(ui::mrOk);
    });
    fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
    Paint();
    Paint();
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    for (const QString& menu : menus) EXPECT_TRUE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu.toStdString();
}

namespace {

// What the flight-line program's main window says, once made, in a start
// folder without maps.
const QString kGeenKaarten = "Geen kaarten (*.coo) gevonden";

// The flight-line program in a start folder, run to quit after its start
// (each message box it closed written to its output).
QString DraaiLijntrek(const QString& startmap) {
    const testsupport::NaDeStart n = testsupport::DraaiTotNaDeStart(LIJNTREK_PROGRAMMA, startmap);
    EXPECT_TRUE(n.geeindigd) << n.Alles().toStdString();
    EXPECT_EQ(n.code, 0) << n.Alles().toStdString();
    return n.uitvoer;
}

}  // namespace

// The flight-line program works on the tables of the start folder. While a
// restore cut off half way waits, in its own start folder (its data
// location away) or in the data location (for another start folder), it
// asks what the main program's start asks and, stopped, opens and writes
// nothing of the loft. When the work can be settled it settles it, and
// opens.
TEST(WachtendWerkElders, TheFlightLineProgramAsksWhileARestoreWaitsAndOpensNothing) {
    for (const bool eigen : {true, false}) {
        SCOPED_TRACE(eigen ? "its own restore, the data location away" : "another start folder's restore");
        testsupport::TempFolder eerste(false), tweede(false);
        Hok hok(eerste.Path());
        Hok::MaakStartmap(tweede.Path(), hok.data.Path());
        ASSERT_TRUE(hok.Afgebroken(eerste.Path()));
        const QString startmap = eigen ? eerste.Path() : tweede.Path();
        const QString weg = hok.data.Path() + ".weg";
        if (eigen) {
            ASSERT_TRUE(QDir().rename(hok.data.Path(), weg));
        }
        const auto startVoor = Inhoud(startmap), dataVoor = Inhoud(eigen ? weg : hok.data.Path());

        const QString wacht = DraaiLijntrek(startmap);
        EXPECT_TRUE(wacht.contains("message=Vluchtlijnen analyse: ")) << wacht.toStdString();
        EXPECT_TRUE(wacht.contains("Zolang dit werk wacht, worden de gegevens niet geopend.")) << wacht.toStdString();
        // The start folder that began it, named as the main program names it.
        EXPECT_TRUE(wacht.contains(eigen ? "deze startmap (" + QDir::toNativeSeparators(eerste.Path()) + ")"
                                         : "startmap " + QDir::toNativeSeparators(eerste.Path())))
            << wacht.toStdString();
        // Its windows were not made: a start folder without maps is said by the main window.
        EXPECT_FALSE(wacht.contains(kGeenKaarten)) << wacht.toStdString();
        EXPECT_EQ(Inhoud(startmap), startVoor);
        EXPECT_EQ(Inhoud(eigen ? weg : hok.data.Path()), dataVoor);

        if (eigen) {
            // The share is back: the program settles its start folder's restore and opens.
            ASSERT_TRUE(QDir().rename(weg, hok.data.Path()));
            const QString daarna = DraaiLijntrek(startmap);
            EXPECT_FALSE(daarna.contains("Zolang dit werk wacht")) << daarna.toStdString();
            EXPECT_TRUE(daarna.contains(kGeenKaarten)) << daarna.toStdString();
            EXPECT_TRUE(hok.Nieuw());
        }
    }
}

namespace {

// The question a program closed, as it wrote it: its text (lines joined by
// LF) and its buttons.
struct Gesloten {
    QString tekst;
    QStringList knoppen;
};
Gesloten GeslotenVraag(const QString& uitvoer) {
    Gesloten uit;
    bool inBericht = false;
    for (const QString& regel : uitvoer.split(u'\n')) {
        if (regel.startsWith("message=")) {
            uit.tekst = regel.section(": ", 1);
            inBericht = true;
        } else if (regel.startsWith("knoppen=")) {
            uit.knoppen = regel.mid(8).split(u'|');
            break;
        } else if (regel.startsWith("details=")) {
            inBericht = false;
        } else if (inBericht) {
            uit.tekst += u'\n' + regel;
        }
    }
    return uit;
}

}  // namespace

// Both programs of the loft, run as the user runs them, ask about work that
// waits with buttons that bear the names the question explains, in the
// editions of four languages.
TEST(WachtendWerkVraag, BothProgramsNameEachAnswerAsItsButtonInFourEditions) {
    for (const char* marker : {"NLD.9", "SK.9", "DEU.9", "ENG.9"}) {
        for (const bool lijntrek : {false, true}) {
            SCOPED_TRACE(std::string(marker) + (lijntrek ? " Lijntrek" : " Vuda"));
            testsupport::TempFolder start(false), buiten(false);
            core::CreateTables(start.Path(), core::TabelPlaats::Startmap);
            core::CreateTables(start.Path(), core::TabelPlaats::DataLocatie);
            start.Write("Pluvak9.cfg", {});
            start.Write(marker, {});
            // A plan whose step leads out of the loft: it waits, named, until it is given up.
            start.Write(".vuda-terugzetten/plan", "vuda-wissel 1\ntaak 0123456789abcdef0123456789abcdef\nfase wisselen\nmap " +
                                                      QFile::encodeName(start.Path()) + "\nstap 0 1 /../" +
                                                      QFile::encodeName(QFileInfo(buiten.Path()).fileName()) + "/x 1:1\n");
            start.Write(".vuda-terugzetten/old/0", "van het plan");
            const QString uitvoer = lijntrek ? DraaiLijntrek(start.Path()) : Draai(start.Path()).uitvoer;
            const Gesloten vraag = GeslotenVraag(uitvoer);
            const QStringList antwoorden = GenoemdeAntwoorden(vraag.tekst);
            EXPECT_EQ(antwoorden, QStringList({"Opnieuw proberen", "Terugzetten opgeven", "Afbreken"})) << uitvoer.toStdString();
            for (const QString& a : antwoorden)
                EXPECT_TRUE(vraag.knoppen.contains(a)) << a.toStdString() << " | " << vraag.knoppen.join(u'|').toStdString();
        }
    }
}

namespace {

// Chooses a data location through "Netwerk", as the user does, and lets
// the main window paint.
void KiesDataLocatie(ui::Script& script, const QString& map) {
    script.OnModal("fmMapDialog", [map](QDialog* dialog) {
        static_cast<TfmMapDialog*>(dialog)->DirectoryListBox1->SetDirectory(map);
        return int(ui::mrOk);
    });
    fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
    fmHoofdScherm->repaint();
    QCoreApplication::processEvents();
}

}  // namespace

namespace {

// The closing's automatic backup as the backup subsystem makes it, each
// data location it packed noted.
QStringList* gepakt = nullptr;
void ZetAutoBackup(QStringList* lijst) {
    gepakt = lijst;
    core::GetDiensten().zipBestanden = [](const QString& archief, const QString& dataLocatie, QString* fout) {
        *gepakt << dataLocatie;
        const backup::ArchiefResultaat r = backup::SchrijfAutoBackup(archief, QDir::currentPath(), dataLocatie);
        if (fout) *fout = r.fout;
        return r.ok;
    };
}

// Every file of the folder but the settings the closing writes.
QMap<QString, QByteArray> ZonderInstellingen(const QString& map) {
    QMap<QString, QByteArray> uit = Inhoud(map);
    uit.remove("Settings.cfg");
    return uit;
}

}  // namespace

// Two start folders share a data location, and a restore from the other
// one was cut off with the data location half restored. This program
// started while the data location was away ("Netwerk fout"); it is back
// when the program closes. The closing looks at it as the start does: the
// restore waits for its start folder, so the closing opens no table there,
// writes no "Local.cfg", makes no automatic backup of the mixed loft and
// asks for no cloud backup, and says once why there is no backup.
TEST_F(WachtendWerk, TheClosingPacksNoDataLocationWhereARestoreWaits) {
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    Hok::MaakStartmap(start.Path(), hok.data.Path());
    start.Write("Settings.cfg", "CloudBackupInterval=2\r\n");
    ASSERT_TRUE(hok.Afgebroken(ander.Path()));
    const QString weg = hok.data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(hok.data.Path(), weg));
    AfmakenAlsHetProgramma();
    const Clock::Fixed klok(QDate(2026, 12, 17));
    Start();
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().front().caption, "Netwerk fout");
    ASSERT_FALSE(fmHoofdScherm->IsDatabaseOk());

    ASSERT_TRUE(QDir().rename(weg, hok.data.Path()));
    const auto dataVoor = Inhoud(hok.data.Path()), startVoor = ZonderInstellingen(start.Path());
    QStringList backups;
    ZetAutoBackup(&backups);
    script.Clear();
    fmHoofdScherm->close();
    EXPECT_TRUE(backups.isEmpty()) << backups.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(start.File("V9261217.bck")));
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown gezegd = script.Messages().front();
    EXPECT_TRUE(gezegd.text.startsWith("De automatische beveiliging is niet gemaakt: ")) << gezegd.text.toStdString();
    EXPECT_TRUE(gezegd.text.contains("startmap " + QDir::toNativeSeparators(ander.Path()))) << gezegd.text.toStdString();
    EXPECT_EQ(gezegd.icon, ui::Icon::Stop);
    EXPECT_EQ(Inhoud(hok.data.Path()), dataVoor);
    EXPECT_EQ(ZonderInstellingen(start.Path()), startVoor);
}

// "Netwerk", a data location where another start folder's restore was cut
// off half way, then "Afbreken": the program keeps the data location it had
// before the choice. The closing backs that one up; "Local.cfg" does not
// name the folder not opened, nothing in it is packed or written, and the
// next start opens the program's own data location without a question.
TEST_F(WachtendWerk, AfbrekenInNetwerkKeepsTheDataLocationTheProgramHadUpToTheClosingAndTheNextStart) {
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    ASSERT_TRUE(hok.Afgebroken(ander.Path()));
    EigenHok();
    AfmakenAlsHetProgramma();
    const Clock::Fixed klok(QDate(2026, 12, 17));
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
    const auto dataVoor = Inhoud(hok.data.Path());

    script.Clear();
    script.Answer(ui::mrAbort);
    KiesDataLocatie(script, hok.data.Path());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(script.Messages().front().text.contains("Afbreken: de gekozen map wordt niet geopend"));
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), "");

    QStringList backups;
    ZetAutoBackup(&backups);
    script.Clear();
    fmHoofdScherm->close();
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(backups, QStringList{""});
    EXPECT_TRUE(QFileInfo::exists(start.File("V9261217.bck")));
    EXPECT_FALSE(testsupport::ReadFile(start.File("Local.cfg")).contains(QFile::encodeName(hok.data.Path())))
        << testsupport::ReadFile(start.File("Local.cfg")).toStdString();
    EXPECT_EQ(Inhoud(hok.data.Path()), dataVoor);
    core::StopVuda();

    script.Clear();
    Start();
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
}

// A restore cut off half way, then its data location gone for good (a dead
// NAS). The start offers to give the restore up; given up, what it said
// comes, and the program opens as for a data location that is not there
// ("Netwerk fout"), so that "Netwerk" can choose another one, which opens
// with its menus. No later start asks again. When the old data location
// comes back after all, the next start puts it back as it was before the
// restore and says so, and no work folder is left.
TEST_F(WachtendWerk, ARestoreWhoseDataLocationNeverComesBackIsGivenUpAndAnotherDataLocationChosen) {
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    const QString weg = hok.data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(hok.data.Path(), weg));
    testsupport::TempFolder ander(false);
    core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
    ander.Write("Pluvak9.cfg", {});
    AfmakenAlsHetProgramma();

    script.Answer(ui::mrOwn);
    Start();
    const auto berichten = script.Messages();
    ASSERT_GE(berichten.size(), 3u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(berichten[0].ownButtons, QStringList{"Terugzetten opgeven"});
    EXPECT_TRUE(berichten[0].text.contains(QDir::toNativeSeparators(hok.data.Path()))) << berichten[0].text.toStdString();
    EXPECT_EQ(berichten[1].icon, ui::Icon::Information) << berichten[1].text.toStdString();
    EXPECT_EQ(berichten.back().caption, "Netwerk fout");
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_FALSE(testsupport::ReadFile(start.File("Settings.cfg")).contains("Nieuw")) << "the start folder kept the restore's file";

    script.Clear();
    KiesDataLocatie(script, ander.Path());
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    for (const char* menu : {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"})
        EXPECT_TRUE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu;
    core::StopVuda();

    script.Clear();
    Start();
    EXPECT_TRUE(script.Messages().empty()) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    core::StopVuda();

    // Good news, said as such: the next start says under an information
    // icon that the folder came back as it was (it once came under a stop
    // icon), and opens.
    ASSERT_TRUE(QDir().rename(weg, hok.data.Path()));
    script.Clear();
    Start();
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(script.Messages().front().icon, ui::Icon::Information) << Messages().join(u'|').toStdString();
    EXPECT_EQ(script.Messages().front().buttons, ui::BtnOk);
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    core::StopVuda();
    const core::Opruiming daarna = opstart::OpruimenBijStart(start.Path());
    EXPECT_TRUE(daarna.wachtend.empty());
    EXPECT_EQ(Tabellen(hok.data.Path()), oudeTabellen);
    EXPECT_TRUE(Werkmappen(start.Path()).isEmpty()) << Werk(start.Path());
    EXPECT_TRUE(Werkmappen(hok.data.Path()).isEmpty()) << Werk(hok.data.Path());
}

// After a restore was cut off half way, another program wrote a table of
// its own where the restore had put the new birds' table. The question
// lists that file among its details; given up, the restore puts every
// other table back, leaves the other program's table, and packs the birds'
// table it had replaced into an archive in the start folder, named in what
// it says. The program's restore takes that archive and puts the table back.
TEST_F(WachtendWerk, ATableAnotherProgramWroteIsKeptAndWhatItReplacedIsPackedWhenTheRestoreIsGivenUp) {
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    testsupport::TempFolder elders(false);
    core::CreateTable(elders.Path(), "Duiven.db");
    const QByteArray vanAnder = testsupport::ReadFile(elders.File("Duiven.db"));
    ASSERT_TRUE(QFile::remove(hok.data.File("Duiven.db")));
    hok.data.Write("Duiven.db", vanAnder);

    script.Answer(ui::mrOwn);
    Start();
    const auto berichten = script.Messages();
    ASSERT_GE(berichten.size(), 2u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(berichten[0].ownButtons, QStringList{"Terugzetten opgeven"});
    EXPECT_EQ(berichten[0].details.filter("Duiven.db").size(), 1) << berichten[0].details.join(u'|').toStdString();
    const QStringList mappen = QDir(start.Path()).entryList({"Niet teruggezet *"}, QDir::Dirs);
    ASSERT_EQ(mappen.size(), 1) << testsupport::Entries(start.Path());
    const QString archief = QDir(start.File(mappen.front())).filePath("Pluvak9.bck");
    EXPECT_TRUE(berichten[1].text.contains(QDir::toNativeSeparators(archief))) << berichten[1].text.toStdString();
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    core::StopVuda();

    EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), vanAnder);
    const QStringList nu = Tabellen(hok.data.Path());
    for (int i = 1; i < nu.size(); ++i) EXPECT_EQ(nu[i], oudeTabellen[i]);
    EXPECT_TRUE(Werkmappen(hok.data.Path()).isEmpty()) << Werk(hok.data.Path());

    const backup::TerugzetResultaat terug = backup::Terugzetten(archief, start.Path(), hok.data.Path());
    ASSERT_TRUE(terug.ok) << terug.melding.toStdString();
    EXPECT_EQ(Tabellen(hok.data.Path()).front(), oudeTabellen.front());
}

namespace {

// "Beveiliging terugzetten" from the menu, the window on the newest folder
// of what a given-up restore kept, "Start terugzetten" answered with
// `antwoord`: what was shown.
std::vector<ui::Shown> TerugzettenUitHetMenu(ui::Script& script, int antwoord) {
    script.Clear();
    script.OnModal("fmRestore", [&script, antwoord](QDialog* d) {
        auto* f = static_cast<TfmRestore*>(d);
        EXPECT_TRUE(testsupport::Toon(*f));
        EXPECT_TRUE(f->Map().contains("Niet teruggezet ")) << f->Map().toStdString();
        script.Answer(antwoord);
        f->bbStartRestore->click();
        return f->result();
    });
    fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    return script.Messages();
}

}  // namespace

// After a restore was cut off half way, another workstation saved a bird
// into the birds' table the restore had put in the data location; the
// fancier gives the restore up. The message names that table as one that
// now holds what was saved after the cut-off. "Beveiliging terugzetten"
// opens on the archive of what was kept and asks first, naming the table
// it would replace and that what was saved there is lost: answered No,
// nothing changes. With another data location chosen, the window says
// where the table belongs and puts nothing into the new one.
TEST_F(WachtendWerk, TheArchiveOfAGivenUpRestoreNamesTheSaveItWouldReplaceAndGoesBackOnlyWhereItCameFrom) {
    backup::InstallDiensten();
    backup::RegistreerBackupForms();
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    // Workstation B, a process of its own, saves a bird after the cut-off.
    ASSERT_TRUE(AnderWerkstationSlaatOp(hok.data.Path()));
    const QByteArray metB = testsupport::ReadFile(hok.data.File("Duiven.db"));
    const QString duivenInD = QDir::toNativeSeparators(QDir(hok.data.Path()).canonicalPath() + "/Duiven.db");

    script.Answer(ui::mrOwn);
    Start();
    const auto berichten = script.Messages();
    ASSERT_GE(berichten.size(), 2u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(berichten[0].ownButtons, QStringList{"Terugzetten opgeven"});
    const QString gezegd = berichten[1].text + berichten[1].details.join(u'\n');
    // One file, said as one.
    EXPECT_TRUE(gezegd.contains("Na het afbreken is in dit bestand opgeslagen")) << gezegd.toStdString();
    EXPECT_TRUE(gezegd.contains(duivenInD)) << gezegd.toStdString();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), metB);

    // The window on the kept archive: the question names what it replaces.
    const auto vraag = TerugzettenUitHetMenu(script, ui::mrNo);
    ASSERT_EQ(vraag.size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(vraag[0].text.contains("In dit bestand is opgeslagen nadat het terugzetten werd afgebroken:\r" + duivenInD +
                                       "\rWat daarin is opgeslagen, gaat verloren.\r\r1 bestand wordt vervangen"))
        << vraag[0].text.toStdString();
    EXPECT_EQ(vraag[0].details, (QStringList{"Wordt vervangen:", duivenInD}));
    EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), metB);

    // Another data location: the table belongs in the first one.
    testsupport::TempFolder ander(false);
    core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
    ander.Write("Pluvak9.cfg", {});
    const QByteArray anderDuiven = testsupport::ReadFile(ander.File("Duiven.db"));
    script.Clear();
    KiesDataLocatie(script, ander.Path());
    ASSERT_EQ(fmHoofdScherm->GetDatabaseLocation(), ander.Path());
    const auto elders = TerugzettenUitHetMenu(script, ui::mrYes);
    ASSERT_EQ(elders.size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(elders[0].text.contains("Duiven.db hoort in map " + QDir::toNativeSeparators(QDir(hok.data.Path()).canonicalPath())))
        << elders[0].text.toStdString();
    EXPECT_TRUE(elders[0].text.endsWith("Er is niets teruggezet.")) << elders[0].text.toStdString();
    EXPECT_EQ(testsupport::ReadFile(ander.File("Duiven.db")), anderDuiven);
    EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), metB);
}

// After a restore was cut off half way, another workstation saved into the
// tables the restore had not reached yet: each is the very file the restore
// keeps of it, so going back loses nothing of them. Alone, the start asks
// nothing: it puts the restore back and opens the loft with those saves.
// With a save into the birds' table the restore had put in place too, the
// start asks, naming that table alone; given up, the archive of what could
// not go back holds that table alone, and the other tables keep their saves.
class OnbereiktOpgeslagen : public WachtendWerk {
protected:
    void Probeer(bool ookDuiven) {
        Hok hok(start.Path());
        ASSERT_TRUE(hok.Afgebroken(start.Path()));
        QStringList onbereikt;
        for (int i = 1; i < kTabellen.size(); ++i)
            if (Tabellen(hok.locatie)[i] == oudeTabellen[i]) onbereikt << kTabellen[i];
        ASSERT_FALSE(onbereikt.isEmpty()) << "the restore reached every table";
        // Workstation B, a process of its own.
        const pid_t b = ::fork();
        if (b == 0) {
            for (const QString& t : onbereikt)
                db::TableFile::Open(hok.locatie, t)->Exec(QStringLiteral("DELETE FROM data WHERE rowid = (SELECT min(rowid) FROM data)"));
            if (ookDuiven)
                db::TableFile::Open(hok.locatie, "Duiven.db")
                    ->Insert({"DuifJaar", "DuifOrgan", "DuifRing", "Duifnaam"}, {qint64(2026), "NL", "7777777", "Duif van werkstation B"});
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(b, &status, 0), b);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QMap<QString, QString> bewaard;
        for (const QString& t : onbereikt)
            if (Tabellen(hok.locatie)[kTabellen.indexOf(t)] != oudeTabellen[kTabellen.indexOf(t)])
                bewaard.insert(t, Tabellen(hok.locatie)[kTabellen.indexOf(t)]);
        ASSERT_FALSE(bewaard.isEmpty()) << "no table not reached was saved into";
        const QByteArray metB = testsupport::ReadFile(hok.data.File("Duiven.db"));

        script.Answer(ui::mrOwn);
        Start();
        const auto berichten = script.Messages();
        // A saved table is named only as a file that turned the restore back,
        // never as one that is lost or asked about.
        QStringList gezegd;
        for (const ui::Shown& m : berichten) {
            const qsizetype keerde = m.text.indexOf(QStringLiteral("Het kon niet worden afgemaakt door "));
            gezegd << (keerde < 0 ? m.text : m.text.left(keerde)) + u'|' + m.details.join(u'|');
        }
        for (auto it = bewaard.cbegin(); it != bewaard.cend(); ++it)
            EXPECT_FALSE(gezegd.join(u' ').contains(it.key())) << gezegd.join(u'\n').toStdString();
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
        core::StopVuda();
        for (auto it = bewaard.cbegin(); it != bewaard.cend(); ++it)
            EXPECT_EQ(Tabellen(hok.locatie)[kTabellen.indexOf(it.key())], it.value()) << "the save into " << it.key().toStdString();
        EXPECT_TRUE(Werkmappen(hok.locatie).isEmpty()) << Werk(hok.locatie);
        const QStringList mappen = QDir(start.Path()).entryList({"Niet teruggezet *"}, QDir::Dirs);
        if (!ookDuiven) {
            for (const ui::Shown& m : berichten) EXPECT_TRUE(m.ownButtons.isEmpty()) << "asked: " << m.text.toStdString();
            EXPECT_EQ(mappen, QStringList());
            EXPECT_EQ(Tabellen(hok.locatie).front(), oudeTabellen.front());
            return;
        }
        ASSERT_GE(berichten.size(), 2u) << gezegd.join(u'\n').toStdString();
        EXPECT_EQ(berichten[0].ownButtons, QStringList{"Terugzetten opgeven"});
        EXPECT_EQ(berichten[0].details.filter(".db", Qt::CaseInsensitive).size(), 1) << berichten[0].details.join(u'|').toStdString();
        EXPECT_EQ(berichten[0].details.filter("Duiven.db").size(), 1) << berichten[0].details.join(u'|').toStdString();
        ASSERT_EQ(mappen.size(), 1) << testsupport::Entries(start.Path());
        EXPECT_EQ(backuptest::Members(QDir(start.File(mappen.front())).filePath("Pluvak9.bck")), QStringList{"Duiven.db"});
        EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), metB);
    }
};

TEST_F(OnbereiktOpgeslagen, AloneTheStartPutsTheRestoreBackAndAsksNothing) { Probeer(false); }
TEST_F(OnbereiktOpgeslagen, BesideASaveIntoATableSwappedOnlyThatTableIsAskedAboutAndPacked) { Probeer(true); }

// The start folder moved (or renamed) after a restore of it was cut off
// half way: the program started there settles the restore as its own and
// opens the loft whole, with no work folder left.
TEST(WachtendWerkElders, AStartFolderMovedAfterACutOffRestoreOpensItsLoftWhole) {
    testsupport::TempFolder plek(false);
    const QString oud = plek.File("oud"), nieuw = plek.File("nieuw");
    ASSERT_TRUE(QDir().mkpath(oud));
    Hok hok(oud);
    ASSERT_TRUE(hok.Afgebroken(oud));
    ASSERT_TRUE(QDir().rename(oud, nieuw));

    const Programma eerste = Draai(nieuw);
    EXPECT_TRUE(eerste.Geopend()) << eerste.uitvoer.toStdString();
    EXPECT_TRUE(hok.Nieuw() || Tabellen(hok.data.Path()) == oudeTabellen) << "the loft was opened mixed";
    EXPECT_EQ(Werk(nieuw), "");
    EXPECT_EQ(Werk(hok.data.Path()), "");
}

// The program's data location lies elsewhere. "Netwerk", a folder where
// another start folder's restore was cut off half way, then "Afbreken":
// the data location the program had is tested and opened again as the
// start opens it: its tables open, the loft's menus and tool buttons are
// there, and the status bar names it. It once stayed closed, every menu
// but the files and the info grey, until "Netwerk" was chosen again.
TEST_F(WachtendWerk, AfbrekenInNetwerkOpensTheDataLocationTheProgramHadAgain) {
    testsupport::TempFolder ander(false), eigen(false);
    Hok hok(ander.Path());
    ASSERT_TRUE(hok.Afgebroken(ander.Path()));
    Hok::MaakStartmap(start.Path(), eigen.Path());
    core::CreateTables(eigen.Path(), core::TabelPlaats::DataLocatie);
    eigen.Write("Pluvak9.cfg", {});
    AfmakenAlsHetProgramma();
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk()) << Messages().join(u'|').toStdString();
    const QString status = "Locatie database: " + eigen.Path();
    ASSERT_EQ(fmHoofdScherm->StatusPanel(3), status);

    script.Clear();
    script.Answer(ui::mrAbort);
    KiesDataLocatie(script, hok.data.Path());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(script.Messages().front().text.contains("Afbreken: de gekozen map wordt niet geopend"));
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), eigen.Path());
    EXPECT_EQ(fmHoofdScherm->StatusPanel(3), status);
    for (const char* menu : {"Stamboom1", "Prestaties1", "Kweek1", "mnExtra", "Extra"})
        EXPECT_TRUE(fmHoofdScherm->MenuItem(menu)->isEnabled()) << menu;
    ASSERT_TRUE(core::DM->tbDuiven.Active());
    EXPECT_EQ(QDir(core::DM->tbDuiven.DatabaseName()).absolutePath(), QDir(eigen.Path()).absolutePath());
}

// A restore cut off half way was given up at the start while its data
// location was away; the data location is back when the program closes.
// The closing settles as the start does: it puts the data location back
// as it was before the restore and says so as the start says it, as good
// news, then backs up the loft it put back. It once put it back without a
// word.
TEST_F(WachtendWerk, TheClosingSaysWhatItsSettlingPutBack) {
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    const QString weg = hok.data.Path() + ".weg";
    ASSERT_TRUE(QDir().rename(hok.data.Path(), weg));
    AfmakenAlsHetProgramma();
    const Clock::Fixed klok(QDate(2026, 12, 17));
    script.Answer(ui::mrOwn);
    Start();
    ASSERT_EQ(script.Messages().back().caption, "Netwerk fout") << Messages().join(u'|').toStdString();

    ASSERT_TRUE(QDir().rename(weg, hok.data.Path()));
    QStringList backups;
    ZetAutoBackup(&backups);
    script.Clear();
    fmHoofdScherm->close();
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown gezegd = script.Messages().front();
    EXPECT_EQ(gezegd.icon, ui::Icon::Information);
    EXPECT_TRUE(gezegd.text.startsWith("Map " + QDir::toNativeSeparators(hok.data.Path()) + " is er weer: "))
        << gezegd.text.toStdString();
    EXPECT_EQ(Tabellen(hok.data.Path()), oudeTabellen);
    EXPECT_EQ(backups, QStringList{hok.data.Path()});
}

// The flight-line program gives up a restore cut off half way, after
// another program wrote a table where the restore had put the new birds'
// table: the table the restore replaced is kept in an archive, and what the
// program says of it names the program whose menu puts it back. The
// flight-line program has no "Beveiliging terugzetten"; it once pointed to
// that menu as its own ("zet het programma ze terug").
TEST(WachtendWerkElders, TheFlightLineProgramGivingUpNamesTheProgramThatPutsTheKeptFilesBack) {
    testsupport::TempFolder start;
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    testsupport::TempFolder elders(false);
    core::CreateTable(elders.Path(), "Duiven.db");
    ASSERT_TRUE(QFile::remove(hok.data.File("Duiven.db")));
    hok.data.Write("Duiven.db", testsupport::ReadFile(elders.File("Duiven.db")));

    ui::Script script;
    script.Answer(ui::mrOwn);
    const int uitkomst = flightlines::RunLijntrek([&] { return opstart::AfmakenVoorOpenen(start.Path(), hok.locatie); },
                                                  [] {
                                                      QTimer::singleShot(0, flightlines::fmVluchtLijnen,
                                                                         [] { flightlines::fmVluchtLijnen->close(); });
                                                  });
    EXPECT_EQ(uitkomst, 0);
    QStringList berichten;
    for (const ui::Shown& b : script.Messages()) berichten << b.text;
    const QStringList overMenu = berichten.filter("\"Beveiliging terugzetten\"");
    ASSERT_EQ(overMenu.size(), 1) << berichten.join(u'|').toStdString();
    // One table kept, said as one.
    EXPECT_TRUE(overMenu.front().contains("Veldrinax zet het terug in de map waar het stond, zolang dat de startmap of de Locatie database is, met \"Beveiliging terugzetten\" uit map "))
        << overMenu.front().toStdString();
}

// The real program's start that finishes a restore cut off removes the old
// tables it set aside only once its window is painted: a witness second name
// of each old table, made before the restore, shows when its last name in
// the loft went (a name going changes the file's status time). Each went
// after the moment of the first paint (within a tick of the disk's clock,
// which is coarser than the moment the program reads), none is left once
// the program ends, and neither a work folder nor what was set aside is.
TEST(WeggezetNaTekenen, TheProgramRemovesTheOldTablesOfARestoreItFinishedOnlyOnceItHasPaintedItsWindow) {
    testsupport::TempFolder start(false), getuigen(false);
    Hok hok(start.Path());
    for (const QString& t : vudatest::kTabellen)
        ASSERT_EQ(::link(QFile::encodeName(QDir(hok.locatie).filePath(t)).constData(), QFile::encodeName(getuigen.File(t)).constData()), 0);
    ASSERT_TRUE(hok.Afgebroken(start.Path()));

    const Programma p = Draai(start.Path());
    ASSERT_TRUE(p.Geopend()) << p.uitvoer.toStdString();
    EXPECT_TRUE(hok.Nieuw());
    // The paint's moment, read on the monotonic clock, on the clock the disk
    // stamps files with.
    timespec echt{}, monotoon{};
    clock_gettime(CLOCK_REALTIME, &echt);
    clock_gettime(CLOCK_MONOTONIC, &monotoon);
    const qint64 verschil = (qint64(echt.tv_sec) - monotoon.tv_sec) * 1000000000 + (echt.tv_nsec - monotoon.tv_nsec);
    const qint64 tekening = p.uitvoer.section("first-paint-ns=", 1).section(u'\n', 0, 0).toLongLong() + verschil;
    constexpr qint64 kTik = 20'000'000;
    for (const QString& t : vudatest::kTabellen) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(getuigen.File(t)).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u) << t.toStdString() << " is still in the loft";
        const qint64 laatsteNaam = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        EXPECT_GE(laatsteNaam, tekening - kTik) << t.toStdString() << " went " << (tekening - laatsteNaam) / 1000000
                                                << " ms before the first paint";
    }
    EXPECT_TRUE(Werkmappen(start.Path()).isEmpty()) << Werk(start.Path());
    EXPECT_TRUE(Werkmappen(hok.locatie).isEmpty()) << Werk(hok.locatie);
}

// A restore was cut off and given up after workstation B saved into the
// birds' table; then workstation C, from a start folder of its own,
// restored a whole backup of its own into the data location. Putting the
// kept archive back would replace the birds' table of C's restore: the
// question says so by the table's content, and that only the archive's
// files are replaced. It once called C's restored table one saved into
// after the cut-off.
TEST_F(WachtendWerk, TheArchiveOfAGivenUpRestoreSaysWhatAnotherWorkstationsLaterRestoreWouldLose) {
    backup::InstallDiensten();
    backup::RegistreerBackupForms();
    Hok hok(start.Path());
    ASSERT_TRUE(hok.Afgebroken(start.Path()));
    ASSERT_TRUE(AnderWerkstationSlaatOp(hok.locatie));
    const core::Opruiming o = opstart::OpruimenBijStart(start.Path());
    ASSERT_EQ(o.wachtend.size(), 1u);
    ASSERT_TRUE(bool(o.wachtend[0].opgeven));
    QStringList gezegd;
    ASSERT_TRUE(o.wachtend[0].opgeven(&gezegd)) << gezegd.join(u'\n').toStdString();
    // Workstation C's restore.
    testsupport::TempFolder c(false), cBron(false);
    core::CreateTables(cBron.Path(), core::TabelPlaats::DataLocatie);
    backuptest::VulHok(cBron.Path(), 33, 10, 4);
    ASSERT_TRUE(backup::SchrijfBackupArchief(cBron.File("C.bck"), cBron.Path(), {}, false).ok);
    const backup::TerugzetResultaat vanC = backup::Terugzetten(cBron.File("C.bck"), c.Path(), hok.locatie);
    ASSERT_TRUE(vanC.ok) << vanC.melding.toStdString();
    const QByteArray duivenVanC = testsupport::ReadFile(hok.data.File("Duiven.db"));
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk()) << Messages().join(u'|').toStdString();

    const auto vraag = TerugzettenUitHetMenu(script, ui::mrNo);
    ASSERT_EQ(vraag.size(), 1u) << Messages().join(u'|').toStdString();
    const QString duivenInD = QDir::toNativeSeparators(QDir(hok.data.Path()).canonicalPath() + "/Duiven.db");
    EXPECT_TRUE(vraag[0].text.contains("Dit bestand is gewijzigd of vervangen nadat dit archief werd gemaakt (er is in opgeslagen, "
                                       "of een ander terugzetten heeft het vervangen):\r" + duivenInD +
                                       "\rWat het nu bevat, gaat verloren. Alleen de bestanden uit dit archief worden vervangen; "
                                       "de andere blijven zoals ze nu zijn."))
        << vraag[0].text.toStdString();
    EXPECT_FALSE(vraag[0].text.contains("nadat het terugzetten werd afgebroken")) << vraag[0].text.toStdString();
    EXPECT_EQ(testsupport::ReadFile(hok.data.File("Duiven.db")), duivenVanC);
}

// Another start folder's restore into the shared data location was cut
// off after this program opened the loft. "Beveiliging terugzetten" on the
// archive of a restore of this start folder given up earlier says what
// waits, and that nothing was put back, before it asks anything: it once
// asked "… Doorgaan?" and refused only after "Ja".
TEST_F(WachtendWerk, TheRestoreWindowSaysWhatWaitsInTheDataLocationBeforeItAsksAnything) {
    backup::InstallDiensten();
    backup::RegistreerBackupForms();
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    Hok::MaakStartmap(start.Path(), hok.locatie);
    const QString bewaard = start.File("Niet teruggezet 261217_081500");
    ASSERT_TRUE(QDir().mkdir(bewaard));
    ASSERT_TRUE(backup::SchrijfArchiefVan(bewaard + "/Pluvak9.bck", start.Path(), {{hok.bron.File("Duiven.db"), "Duiven.db"}}).ok);
    AfmakenAlsHetProgramma();
    Start();
    ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk()) << Messages().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(AfgebrokenTerwijlOpen(hok, ander.Path()));
    const auto dataVoor = Inhoud(hok.locatie);

    const auto gezegd = TerugzettenUitHetMenu(script, ui::mrYes);
    // The window refuses; as it closes, what waits is asked about before the
    // tables are used again, and they stay closed while it waits.
    ASSERT_EQ(gezegd.size(), 2u) << Messages().join(u'|').toStdString();
    EXPECT_FALSE(gezegd[0].text.contains("Doorgaan?")) << gezegd[0].text.toStdString();
    EXPECT_TRUE(gezegd[0].text.contains("startmap " + QDir::toNativeSeparators(ander.Path()))) << gezegd[0].text.toStdString();
    EXPECT_TRUE(gezegd[0].text.endsWith("\r\rEr is niets teruggezet.")) << gezegd[0].text.toStdString();
    EXPECT_EQ(gezegd[1].buttons, ui::BtnRetry | ui::BtnAbort);
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_EQ(Inhoud(hok.locatie), dataVoor);
}

// "Netwerk" cancelled, or the same data location chosen again, while
// another start folder's restore cut off there waits: one question, whose
// "Afbreken" says the data are not opened. It once asked twice, the first
// time saying that "the chosen folder" would not be opened though none was
// chosen.
TEST_F(WachtendWerk, NetwerkWithNothingNewChosenBesideWaitingWorkAsksOnce) {
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    ASSERT_NO_FATAL_FAILURE(GestartEnAfgebrokenTerwijlOpen(hok, ander.Path()));
    for (const bool geannuleerd : {true, false}) {
        SCOPED_TRACE(geannuleerd ? "cancelled" : "the same folder chosen");
        script.Clear();
        script.Answer(ui::mrAbort);
        script.OnModal("fmMapDialog", [&](QDialog* dialog) {
            static_cast<TfmMapDialog*>(dialog)->DirectoryListBox1->SetDirectory(hok.locatie);
            return int(geannuleerd ? ui::mrCancel : ui::mrOk);
        });
        fmHoofdScherm->MenuItem("mnNetwerk")->trigger();
        Paint();
        ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
        const ui::Shown vraag = script.Messages().front();
        EXPECT_EQ(vraag.buttons, ui::BtnRetry | ui::BtnAbort);
        EXPECT_TRUE(vraag.text.contains("startmap " + QDir::toNativeSeparators(ander.Path()))) << vraag.text.toStdString();
        EXPECT_TRUE(vraag.text.endsWith("\rAfbreken: de gegevens worden niet geopend; u kunt met Netwerk een andere map kiezen."))
            << vraag.text.toStdString();
        EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_EQ(QDir(fmHoofdScherm->GetDatabaseLocation()).absolutePath(), QDir(hok.locatie).absolutePath());
    }
}

namespace {

// The loft in the start folder, with its settings, and the backup of another
// loft (its Settings.cfg among its files). The disk of the start folder
// cannot write from its third sync on (the one after the restore moved its
// files): the restore from the window ends not done, the question after it
// says so, and "Afbreken" leaves it waiting, the tables closed.
class TerugzettenWacht : public WachtendWerk {
protected:
    testsupport::TempFolder ander{false}, bron{false};
    QByteArray nieuweDuiven, nieuweInstellingen;

    void NietAfgerond(const std::function<void()>& voorHetTerugzetten = {}) {
        backup::InstallDiensten();
        backup::RegistreerBackupForms();
        EigenHok();
        backuptest::VulHok(start.Path(), 20, 60, 1);
        start.Write("Settings.cfg", "EigenaarNaam=Oud\r\n");
        core::CreateTables(ander.Path(), core::TabelPlaats::DataLocatie);
        core::CreateTables(ander.Path(), core::TabelPlaats::Startmap);
        backuptest::VulHok(ander.Path(), 41, 10, 2);
        ander.Write("Pluvak9.cfg", "");
        ander.Write("Settings.cfg", "EigenaarNaam=Nieuw\r\n");
        ASSERT_TRUE(backup::SchrijfBackupArchief(bron.File("Pluvak9.bck"), ander.Path(), {}, false).ok);
        nieuweDuiven = testsupport::ReadFile(ander.File("Duiven.db"));
        nieuweInstellingen = testsupport::ReadFile(ander.File("Settings.cfg"));
        AfmakenAlsHetProgramma();
        Start();
        ASSERT_TRUE(fmHoofdScherm->IsDatabaseOk());
        if (voorHetTerugzetten) voorHetTerugzetten();

        script.Clear();
        script.OnModal("fmRestore", [&](QDialog* d) {
            auto* f = static_cast<TfmRestore*>(d);
            f->SetMap(bron.Path());
            SchrijftNiet(start.Path(), 3);
            f->bbStartRestore->click();
            return f->result();
        });
        script.Answer(ui::mrYes);
        script.Answer(ui::mrOk);
        script.Answer(ui::mrAbort);
        fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
        Paint();
        const auto berichten = script.Messages();
        ASSERT_EQ(berichten.size(), 3u) << Messages().join(u'|').toStdString();
        ASSERT_TRUE(berichten[1].text.startsWith("Het terugzetten is niet afgerond: ")) << berichten[1].text.toStdString();
        ASSERT_EQ(berichten[2].buttons, ui::BtnRetry | ui::BtnAbort);
        ASSERT_FALSE(fmHoofdScherm->IsDatabaseOk());
        // The restore's files are in place, its settings among them.
        ASSERT_EQ(testsupport::ReadFile(start.File("Settings.cfg")), nieuweInstellingen);
    }

    // The closing in that state, then the next start with the disk healed.
    void SluitEnStartOpnieuw(bool gewijzigd) {
        ASSERT_NO_FATAL_FAILURE(NietAfgerond([&] {
            if (gewijzigd) fmHoofdScherm->SettingsFile()->WriteInteger("DagboekAantalDagenVooruit", 9);
        }));
        script.Clear();
        fmHoofdScherm->close();
        const auto gesloten = script.Messages();
        // The day's backup is refused, in the closing's words; a setting the
        // fancier changed is said as not saved, with what it was.
        QStringList teksten;
        for (const ui::Shown& m : gesloten) teksten << m.text;
        ASSERT_EQ(gesloten.size(), gewijzigd ? 2u : 1u) << teksten.join(u'|').toStdString();
        EXPECT_TRUE(gesloten[0].text.startsWith("De automatische beveiliging is niet gemaakt: er wacht werk ")) << teksten[0].toStdString();
        if (gewijzigd) {
            EXPECT_EQ(gesloten[1].text,
                      "De gewijzigde instellingen zijn niet bewaard in " + QDir::toNativeSeparators(start.File("Settings.cfg")) +
                          ": er wacht werk dat is afgebroken, en zolang het wacht, wordt dat bestand niet geschreven. Wat is "
                          "gewijzigd, staat bij de details; stel het opnieuw in zodra het werk is afgemaakt.");
            EXPECT_EQ(gesloten[1].details, QStringList{"DagboekAantalDagenVooruit=9"});
        }
        EXPECT_EQ(testsupport::ReadFile(start.File("Settings.cfg")), nieuweInstellingen) << "the closing wrote a file of the restore";
        core::StopVuda();

        SchrijftWeer();
        script.Clear();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages().front().text, "Het afgebroken terugzetten is afgemaakt: de bestanden in " +
                                                      QDir::toNativeSeparators(start.Path()) +
                                                      " zijn die van de backup die werd teruggezet.")
            << Messages().join(u'|').toStdString();
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), nieuweDuiven);
        EXPECT_EQ(testsupport::ReadFile(start.File("Settings.cfg")), nieuweInstellingen);
        EXPECT_EQ(fmHoofdScherm->SettingsFile()->ReadString("EigenaarNaam"), "Nieuw");
        EXPECT_TRUE(Werkmappen(start.Path()).isEmpty()) << Werk(start.Path());
    }
};

// The backup archives below a folder.
QStringList Archieven(const QString& map) {
    QStringList uit;
    for (const auto& [naam, inhoud] : Inhoud(map).asKeyValueRange())
        if (naam.endsWith(".bck", Qt::CaseInsensitive) || naam.endsWith(".zip", Qt::CaseInsensitive)) uit << naam;
    return uit;
}

}  // namespace

// The loft in the start folder, whose disk cannot write the start folder
// from its second sync on (the one after the restore moved its files): the
// restore from the window ends not done, and says so. The window's OK does
// not open the tables while that restore waits: its settling is tried first,
// the disk still cannot confirm it, so the program asks as the start asks,
// and Afbreken leaves the tables closed and the menus of the loft off, so
// that the fancier cannot save a bird into a loft that may be half old and
// half new. Once the disk is healed, the next time the window closes the
// restore is finished forward, which is said, and the loft opens new.
TEST_F(TerugzettenWacht, ARestoreNotDoneIsFinishedBeforeTheTablesAreUsedAgainAndNothingIsSavedMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(NietAfgerond());
    const auto berichten = script.Messages();
    ASSERT_GE(berichten.size(), 3u) << Messages().join(u'|').toStdString();
    EXPECT_TRUE(berichten[1].text.startsWith("Het terugzetten is niet afgerond: ")) << berichten[1].text.toStdString();
    EXPECT_EQ(berichten[2].buttons, ui::BtnRetry | ui::BtnAbort);
    EXPECT_TRUE(berichten[2].text.contains("is afgemaakt, maar de schijf van map " + QDir::toNativeSeparators(start.Path()) +
                                           " heeft nog niet bevestigd"))
        << berichten[2].text.toStdString();
    // Of this restore, a moment ago: not of one cut off, and no promise of
    // the next start above the offer to try again now.
    EXPECT_TRUE(berichten[2].text.contains("Het terugzetten (werkmap ")) << berichten[2].text.toStdString();
    EXPECT_FALSE(berichten[2].text.contains("afgebroken")) << berichten[2].text.toStdString();
    EXPECT_FALSE(berichten[2].text.contains("Bij de volgende start")) << berichten[2].text.toStdString();
    EXPECT_TRUE(berichten[2].text.endsWith("\rAfbreken: de gegevens blijven gesloten; de volgende start van het programma maakt "
                                           "het werk af of draait het terug, of vraagt opnieuw wat ermee gebeurt."))
        << berichten[2].text.toStdString();
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_FALSE(fmHoofdScherm->MenuItem("Stamboom1")->isEnabled());
    EXPECT_FALSE(core::DM->tbDuiven2.Active());

    SchrijftWeer();
    script.Clear();
    script.OnModal("fmRestore", [](QDialog*) { return int(ui::mrCancel); });
    fmHoofdScherm->MenuItem("Terugzetten1")->trigger();
    Paint();
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    EXPECT_EQ(script.Messages()[0].text, "Het afgebroken terugzetten is afgemaakt: de bestanden in " +
                                             QDir::toNativeSeparators(start.Path()) + " zijn die van de backup die werd teruggezet.");
    EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Stamboom1")->isEnabled());
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), nieuweDuiven);
    EXPECT_TRUE(Werkmappen(start.Path()).isEmpty()) << Werk(start.Path());
}

// The restore from the window ends not done on a start folder whose disk
// cannot confirm it; "Afbreken", then "Afsluiten". Settings.cfg is a file of
// that restore: the closing leaves it as the restore put it (were it
// written, the settling would find it neither old nor new and turn the
// whole restore back). The next start, the disk healed, finishes the
// restore forward: the backup's tables and its settings.
TEST_F(TerugzettenWacht, TheClosingWritesNoFileOfTheRestoreThatWaitsAndTheNextStartFinishesIt) {
    SluitEnStartOpnieuw(false);
}

// The same after the fancier changed a setting in this run: it is not
// written either, and the closing says which, and why.
TEST_F(TerugzettenWacht, ASettingChangedWhileTheRestoreWaitsIsSaidAsNotSavedAndTheRestoreIsFinished) {
    SluitEnStartOpnieuw(true);
}

// The disk heals before the closing: the closing's own settling finishes
// the restore forward, and says so. The settings it then writes are the
// backup's, not those the program read before the restore.
TEST_F(TerugzettenWacht, TheClosingThatFinishesTheRestoreWritesTheBackupsSettingsNotThoseReadBefore) {
    ASSERT_NO_FATAL_FAILURE(NietAfgerond());
    SchrijftWeer();
    script.Clear();
    fmHoofdScherm->close();
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_TRUE(script.Messages().front().text.startsWith("Het afgebroken terugzetten is afgemaakt: "))
        << Messages().join(u'|').toStdString();
    const QByteArray instellingen = testsupport::ReadFile(start.File("Settings.cfg"));
    EXPECT_TRUE(instellingen.contains("EigenaarNaam=Nieuw")) << instellingen.toStdString();
    EXPECT_FALSE(instellingen.contains("EigenaarNaam=Oud")) << instellingen.toStdString();
}

// While the restore waits, no backup of any kind reads the loft, nor does
// the reindex rewrite it: each asks as the start asks, and "Afbreken" makes
// nothing and keeps the tables closed. Once the disk is healed, the same
// way settles the restore first, opens the loft new, and then goes on.
TEST_F(TerugzettenWacht, NoBackupOfAnyKindReadsTheLoftWhileTheRestoreWaits) {
    ASSERT_NO_FATAL_FAILURE(NietAfgerond());
    script.Clear();
    const QStringList voor = Archieven(start.Path());
    const struct {
        const char* item;
        const char* form;
        const char* afbreken;
    } rijen[] = {
        {"Maken1", "fmBackup", "de beveiliging wordt niet gemaakt; de gegevens blijven gesloten."},
        {"mnOnlineBeveiliging", "fmOnlineBeveiligingMaken", "de beveiliging wordt niet gemaakt; de gegevens blijven gesloten."},
        {"mnCloudBackup", "fmCloudBackup", "de beveiliging wordt niet gemaakt; de gegevens blijven gesloten."},
        {"Reorganiserenbestanden1", "fmReorganiseren", "de bestanden worden niet geïndexeerd; de gegevens blijven gesloten."},
    };
    for (const auto& r : rijen) {
        SCOPED_TRACE(r.item);
        script.Clear();
        script.Answer(ui::mrAbort);
        fmHoofdScherm->MenuItem(r.item)->trigger();
        Paint();
        ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
        const ui::Shown vraag = script.Messages().front();
        EXPECT_EQ(vraag.buttons, ui::BtnRetry | ui::BtnAbort);
        EXPECT_TRUE(vraag.text.contains("heeft nog niet bevestigd")) << vraag.text.toStdString();
        EXPECT_TRUE(vraag.text.endsWith(QStringLiteral("\rAfbreken: ") + QString::fromUtf8(r.afbreken))) << vraag.text.toStdString();
        for (const ui::Shown& s : script.Log()) EXPECT_NE(s.kind, ui::Shown::Form) << s.text.toStdString();
        EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_FALSE(fmHoofdScherm->MenuItem("Stamboom1")->isEnabled());
        EXPECT_FALSE(core::DM->tbDuiven2.Active());
        EXPECT_EQ(Archieven(start.Path()), voor);
    }

    SchrijftWeer();
    script.Clear();
    bool getoond = false;
    script.OnModal("fmOnlineBeveiligingMaken", [&](QDialog*) {
        getoond = true;
        EXPECT_TRUE(fmHoofdScherm->IsDatabaseOk());
        return int(ui::mrCancel);
    });
    fmHoofdScherm->MenuItem("mnOnlineBeveiliging")->trigger();
    Paint();
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_TRUE(script.Messages().front().text.startsWith("Het afgebroken terugzetten is afgemaakt: "))
        << Messages().join(u'|').toStdString();
    EXPECT_TRUE(getoond);
    EXPECT_TRUE(fmHoofdScherm->MenuItem("Stamboom1")->isEnabled());
    EXPECT_EQ(testsupport::ReadFile(start.File("Duiven.db")), nieuweDuiven);
}

// "Netwerk" while the start folder's own restore waits: another folder
// cannot be opened either, so it asks once, and offers no other folder.
TEST_F(TerugzettenWacht, NetwerkWhileTheStartFoldersOwnRestoreWaitsAsksOnceAndOffersNoOtherFolder) {
    ASSERT_NO_FATAL_FAILURE(NietAfgerond());
    script.Clear();
    script.Answer(ui::mrAbort);
    KiesDataLocatie(script, ander.Path());
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const ui::Shown vraag = script.Messages().front();
    EXPECT_TRUE(vraag.text.endsWith("\rAfbreken: de gegevens worden niet geopend. Een andere map kiezen helpt niet: dit werk "
                                    "wacht in de startmap, en zolang het wacht, wordt geen enkele map geopend."))
        << vraag.text.toStdString();
    EXPECT_FALSE(vraag.text.contains("een andere kiezen")) << vraag.text.toStdString();
    EXPECT_EQ(fmHoofdScherm->GetDatabaseLocation(), "");
    EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
}

// Another start folder's restore cut off in the data location this program
// has open: its online and cloud backups ask as the start asks and make
// nothing on "Afbreken"; the question after a restore window says who can
// finish the work: the start folder that began it, not this one.
TEST_F(WachtendWerk, AnotherStartFoldersRestoreInTheDataLocationStopsEveryBackupAndIsSaidAsItsOwn) {
    backup::InstallDiensten();
    backup::RegistreerBackupForms();
    testsupport::TempFolder ander(false);
    Hok hok(ander.Path());
    ASSERT_NO_FATAL_FAILURE(GestartEnAfgebrokenTerwijlOpen(hok, ander.Path()));
    const auto dataVoor = Inhoud(hok.data.Path());
    const QStringList startVoor = Archieven(start.Path());
    for (const char* item : {"mnOnlineBeveiliging", "mnCloudBackup"}) {
        SCOPED_TRACE(item);
        script.Clear();
        script.Answer(ui::mrAbort);
        fmHoofdScherm->MenuItem(item)->trigger();
        Paint();
        ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
        const ui::Shown vraag = script.Messages().front();
        EXPECT_TRUE(vraag.text.contains("startmap " + QDir::toNativeSeparators(ander.Path()))) << vraag.text.toStdString();
        EXPECT_TRUE(vraag.text.endsWith("\rAfbreken: de beveiliging wordt niet gemaakt; de gegevens blijven gesloten."))
            << vraag.text.toStdString();
        for (const ui::Shown& s : script.Log()) EXPECT_NE(s.kind, ui::Shown::Form) << s.text.toStdString();
        EXPECT_FALSE(fmHoofdScherm->IsDatabaseOk());
        EXPECT_EQ(Inhoud(hok.data.Path()), dataVoor);
        EXPECT_EQ(Archieven(start.Path()), startVoor);
    }

    script.Clear();
    script.OnModal("fmAutoRestore", [](QDialog*) { return int(ui::mrCancel); });
    script.Answer(ui::mrAbort);
    fmHoofdScherm->MenuItem("mnAutoRestore")->trigger();
    Paint();
    ASSERT_EQ(script.Messages().size(), 1u) << Messages().join(u'|').toStdString();
    const QString tekst = script.Messages().front().text;
    EXPECT_FALSE(tekst.contains("de volgende start van het programma maakt het werk af")) << tekst.toStdString();
    EXPECT_TRUE(tekst.endsWith("\rAfbreken: de gegevens blijven gesloten. Werk dat vanuit een andere startmap is begonnen, "
                               "wordt alleen daar afgemaakt of teruggedraaid, bij de volgende start van het programma in die "
                               "startmap; tot dan vraagt elke start hier opnieuw wat ermee gebeurt."))
        << tekst.toStdString();
}
