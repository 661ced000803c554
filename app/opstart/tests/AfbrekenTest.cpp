// A restore cut off right after any call that changes a name, and then the
// start that settles it cut off again and again the same way, as a power
// cut or a kill -9 cuts them off, with the disk brought back between the
// kills as disks come back: under another device number (a library that
// moves every stat's device) and with other inode numbers (the folders
// copied with `cp -a` and put back in their place). After the last start,
// run to its end, the loft holds all of its old files or all of the new
// ones, no work folder is left, what the restore kept of the old files is
// there when the new ones are in place, and nothing outside the loft changed.
//
// The kill points are drawn from a fixed seed. VUDA_AFBREKEN_SERIES sets how
// many series run (a longer run than the tests' own), VUDA_AFBREKEN_ZAAD
// another seed; the seed and each series that fails are written out, so
// that a series can be run again. VUDA_AFBREKEN_VERSLAG=1 writes every
// series; VUDA_AFBREKEN_SCHIJF (apparaat, inodes, geen) brings the disk back
// in one way only, or as it was.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "backup/Backup.h"
#include "backup/tests/HokVuller.h"
#include "core/Schema.h"
#include "platform/fs/Cause.h"
#include "platform/zip/Zip.h"
#include "testsupport/LoopDisk.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

namespace {

// What a program run under the counter did.
struct Afloop {
    bool killed = false;  // killed by the counter right after a call
    int code = -1;        // its exit code otherwise
    long calls = 0;       // the calls that changed a name in the loft
    QStringList log;      // each of them: its number, the call, its names
    QString output;
};

// Runs a program of the build in the folder, its calls that change a name
// below `loft` counted (the count in the file `count`, each call a line of
// the file `log`) and the process killed right after call `killAt` (0:
// never), every stat's device moved by `generation`; `extra` are more
// variables of its environment.
Afloop RunCounted(const QString& program, const QStringList& args, const QString& folder, const QString& loft,
                  const QString& count, const QString& log, long killAt, int generation,
                  const QList<std::pair<QByteArray, QByteArray>>& extra = {}) {
    QFile::remove(log);
    testsupport::Omgeving omgeving = {{"VUDA_TELLER_MAP", QFile::encodeName(loft)},
                                      {"VUDA_TELLER_STAND", QFile::encodeName(count)},
                                      {"VUDA_TELLER_LOG", QFile::encodeName(log)},
                                      {"VUDA_TELLER_DOOD", QByteArray::number(qlonglong(killAt))},
                                      {"VUDA_APPARAAT", QByteArray::number(generation)}};
    omgeving.insert(omgeving.end(), extra.begin(), extra.end());
    const testsupport::Gedraaid d =
        testsupport::Draai(program, args, folder, QByteArray(NAAM_TELLER) + ':' + ANDER_APPARAAT, omgeving);
    Afloop run;
    run.killed = d.gedood;
    run.code = d.code;
    run.calls = testsupport::ReadFile(count).trimmed().toLong();
    // The names below the loft, as the loft's folders name them.
    const QString prefix = loft + u'/';
    for (const QString& line : QString::fromUtf8(testsupport::ReadFile(log)).split(u'\n', Qt::SkipEmptyParts))
        run.log << QString(line).replace(prefix, QString());
    run.output = QString::fromUtf8(d.uitvoer);
    return run;
}

// A tool of the system, run to its end; true when it ended well.
bool Tool(const char* program, const QStringList& args) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<QByteArray> argv = {program};
        for (const QString& a : args) argv.push_back(QFile::encodeName(a));
        std::vector<char*> list;
        for (QByteArray& a : argv) list.push_back(a.data());
        list.push_back(nullptr);
        ::execvp(program, list.data());
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folder copied with every file, link and hard link as it is, and the
// copy put in its place: the same files under other inode numbers, as a
// disk mounted again through a driver that numbers them anew.
bool OtherInodes(const QString& folder) {
    const QString copy = folder + ".kopie";
    if (!Tool("cp", {"-a", folder, copy})) return false;
    return QDir(folder).removeRecursively() && QDir().rename(copy, folder);
}

// What the loft's folders hold: each entry of the start folder and the data
// location by its name, a file by a digest of its bytes. The archive the
// restore makes of the files it replaces is left out (it is checked itself).
using State = QMap<QString, QByteArray>;

bool IsKeptArchive(const QString& name) { return name.startsWith("VoorTerugzetten") && name.endsWith(".bck"); }

QByteArray Digest(const QString& file) {
    return QCryptographicHash::hash(testsupport::ReadFile(file), QCryptographicHash::Sha1).toHex().left(12);
}

State StateOf(const QString& loft) {
    State state;
    for (const char* folder : {"start", "gegevens"})
        for (const QFileInfo& f : QDir(QDir(loft).filePath(folder))
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (IsKeptArchive(f.fileName())) continue;
            const QString name = QString::fromLatin1(folder) + u'/' + f.fileName();
            state.insert(name, f.isSymLink() ? "koppeling" : f.isDir() ? "map" : Digest(f.filePath()));
        }
    return state;
}

// How a state differs from the old and the new: per folder how many of the
// files the restore changes are new and how many old, and what else there is.
QString Describe(const State& now, const State& before, const State& after) {
    QStringList parts;
    for (const char* folder : {"start", "gegevens"}) {
        int fresh = 0, old = 0, other = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (!it.key().startsWith(QLatin1String(folder) + u'/') || before.value(it.key()) == it.value()) continue;
            const QByteArray v = now.value(it.key());
            ++(v == it.value() ? fresh : v == before.value(it.key()) ? old : other);
        }
        parts << QStringLiteral("%1 %2 nieuw/%3 oud%4").arg(folder).arg(fresh).arg(old).arg(other ? QStringLiteral("/%1 anders").arg(other) : QString());
    }
    QStringList extra;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()) && !after.contains(it.key())) extra << it.key();
    if (!extra.isEmpty()) parts << "over: " + extra.join(u' ');
    return parts.join(QStringLiteral(", "));
}

// The loft of the test: a start folder with its data location elsewhere,
// both filled, and a folder of the user's outside it.
struct Loft {
    testsupport::TempFolder root{false};
    QString Path(const QString& name) const { return root.File(name); }

    void MakeOriginal() {
        const QString start = Path("origineel/start"), data = Path("origineel/gegevens");
        QDir().mkpath(start);
        QDir().mkpath(data);
        core::CreateTables(start, core::TabelPlaats::Startmap);
        core::CreateTables(data, core::TabelPlaats::DataLocatie);
        backuptest::VulHok(data, 20, 60, 1);
        root.Write("origineel/start/NLD.9", {});
        root.Write("origineel/start/Local.cfg", "DatabaseLocation=" + QFile::encodeName(Path("loft/gegevens")) + "\r\n");
        root.Write("origineel/start/Settings.cfg", "EigenaarNaam=Oud\r\n");
        root.Write("origineel/start/Duif1.bmp", "oude foto");
        root.Write("origineel/gegevens/Pluvak9.cfg", {});
        // The archive: another loft's tables that hold birds, flights and
        // results, one table of the start folder, its settings and a photo.
        const QString bron = Path("bron");
        QDir().mkpath(bron);
        for (const char* table : {"Duiven.db", "VLUCHTEN.db", "PRESTATS.DB", "Eigenaar.db", "DfKleur.db", "Plaatsen.db"})
            core::CreateTable(bron, table);
        backuptest::VulHok(bron, 25, 70, 2);
        root.Write("bron/Settings.cfg", "EigenaarNaam=Nieuw\r\n");
        root.Write("bron/Duif1.bmp", "nieuwe foto");
        root.Write("buiten/brief.txt", "van de gebruiker");
        root.Write("buiten/map/foto.jpg", "ook van de gebruiker");
    }
    QString Archive() const { return root.File("Nieuw.bck"); }
    // The loft as it was before the restore, in its place.
    bool Lay() const {
        QDir(Path("loft")).removeRecursively();
        return Tool("cp", {"-a", Path("origineel"), Path("loft")});
    }
    // The disk as it comes back: with other inode numbers (unless
    // VUDA_AFBREKEN_SCHIJF is "apparaat" or "geen"); the starts see it under
    // another device number unless it is "inodes" or "geen".
    static QString Way() { return qEnvironmentVariable("VUDA_AFBREKEN_SCHIJF", QStringLiteral("beide")); }
    bool DiskBack() const {
        if (Way() == u"apparaat" || Way() == u"geen") return true;
        return OtherInodes(Path("loft/start")) && OtherInodes(Path("loft/gegevens"));
    }

    // The restore; `broken`: the settings file in the start folder becomes a
    // folder once the plan stands, so that the restore puts back all it did.
    // Killed after call `killAt`, or right after its first rename onto a
    // file named `killAfter`, whatever its number: the judge of the archive
    // of the present files changes names beside the swap, so that a call of
    // the swap has another number from run to run.
    Afloop Restore(long killAt, bool broken = false, const QByteArray& killAfter = {}) const {
        QList<std::pair<QByteArray, QByteArray>> extra;
        if (broken) extra.append(std::make_pair(QByteArray("VUDA_BREEK"), QByteArray("Settings.cfg")));
        if (!killAfter.isEmpty()) extra.append(std::make_pair(QByteArray("VUDA_TELLER_DOOD_NA"), killAfter));
        return RunCounted(TERUGZETTEN_LOS, {Archive(), Path("loft/start"), Path("loft/gegevens")}, Path("loft/start"),
                          Path("loft"), Path("stand"), Path("log"), killAt, 0, extra);
    }
    Afloop Start(long killAt, int generation) const {
        if (Way() == u"inodes" || Way() == u"geen") generation = 0;
        return RunCounted(START_OPRUIMEN, {}, Path("loft/start"), Path("loft"), Path("stand"), Path("log"), killAt, generation);
    }
    // The loft's folders kept aside as they are, and put back (under other
    // inode numbers again).
    bool Keep() const {
        QDir(Path("bewaard")).removeRecursively();
        return QDir().mkpath(Path("bewaard")) && Tool("cp", {"-a", Path("loft/start"), Path("loft/gegevens"), Path("bewaard")});
    }
    bool PutBack() const {
        for (const char* folder : {"start", "gegevens"})
            if (!QDir(Path("loft/") + folder).removeRecursively() || !QDir().rename(Path("bewaard/") + folder, Path("loft/") + folder))
                return false;
        return true;
    }
};

// The user's files outside the loft, by name and digest.
State Outside(const QString& folder) {
    State state;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        state.insert(name, QFileInfo(QDir(folder).filePath(name)).isDir() ? Outside(QDir(folder).filePath(name)).keys().join(u' ').toUtf8()
                                                                         : Digest(QDir(folder).filePath(name)));
    return state;
}

// What the restore kept of the files it replaced, as they were: each old
// file that the new state changed is in its archive with its old bytes.
// Empty when so, else what is missing.
QString KeptWhole(const QString& start, const State& before, const State& after, const QString& scratch) {
    const QStringList kept = QDir(start).entryList({"VoorTerugzetten*.bck"}, QDir::Files);
    if (kept.size() != 1) return QStringLiteral("%1 archieven van de vorige bestanden").arg(kept.size());
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    const zipfile::Result r = zipfile::Verify(QDir(start).filePath(kept.front()), "*", scratch);
    if (!r.ok) return "het archief van de vorige bestanden: " + r.error;
    QStringList missing;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) == it.value() || it.value() == "map") continue;
        const QString name = it.key().section(u'/', 1);
        if (Digest(QDir(scratch).filePath(name)) != it.value()) missing << it.key();
    }
    return missing.isEmpty() ? QString() : "niet bewaard: " + missing.join(u' ');
}

long FromEnvironment(const char* name, long otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : otherwise;
}

// The calls of a run that put a name in the loft's folders that they show
// (a file of the loft itself, not a hidden one nor the archive of the files
// replaced): the moves of the swap, by their numbers.
std::vector<long> Moves(const QStringList& log) {
    static const QRegularExpression loftFile(QStringLiteral("^(start|gegevens)/[^./][^/]*$"));
    std::vector<long> moves;
    for (const QString& line : log) {
        const QString name = line.section(u' ', -1);
        if (line.section(u' ', 1, 1).startsWith("rename") && loftFile.match(name).hasMatch() &&
            !IsKeptArchive(name.section(u'/', 1)))
            moves.push_back(line.section(u' ', 0, 0).toLong());
    }
    return moves;
}

// The last call a run made: the one it was killed right after.
QString LastCall(const Afloop& run) { return run.log.isEmpty() ? QStringLiteral("geen") : run.log.back(); }

// What is wrong with the loft after a start that ran to its end: empty when
// it holds all its old files, or all the new ones and what the restore kept
// of the old, and nothing outside it changed.
QString Judge(const Loft& loft, const Afloop& start, const State& before, const State& after, const State& outside) {
    const State now = StateOf(loft.Path("loft"));
    QString wrong;
    if (start.code != 0)
        wrong = "de start eindigde met " + QString::number(start.code);
    else if (now == before)
        ;
    else if (now == after)
        wrong = KeptWhole(loft.Path("loft/start"), before, after, loft.Path("archief-uit"));
    else
        wrong = Describe(now, before, after);
    if (Outside(loft.Path("buiten")) != outside) wrong += "; buiten de loft veranderd";
    if (!wrong.isEmpty()) wrong += "; meldingen: " + QString(start.output).trimmed().replace(u'\n', QStringLiteral(" / "));
    return wrong;
}

// The loft, the archive, and what a restore run to its end makes of it,
// made once for the tests below.
class Afbreken : public ::testing::Test {
protected:
    struct Shared {
        Loft loft;
        State before, after, outside;
        State broken;           // after a restore whose step failed: all old, the settings a folder
        long restoreCalls = 0;  // the calls that change a name of a restore run to its end
        long firstMove = 0, lastMove = 0;
        long brokenCalls = 0;   // of a restore whose step fails
        QStringList brokenLog;
    };
    static inline std::unique_ptr<Shared> shared;

    static void TearDownTestSuite() { shared.reset(); }
    void SetUp() override {
        if (!shared) {
            ASSERT_NO_FATAL_FAILURE(Prepare());
        }
    }

    static void Prepare() {
        auto d = std::make_unique<Shared>();
        Loft& loft = d->loft;
        loft.MakeOriginal();
        ASSERT_TRUE(backup::SchrijfBackupArchief(loft.Archive(), loft.Path("bron"), {}, true).ok);
        d->before = StateOf(loft.Path("origineel"));
        d->outside = Outside(loft.Path("buiten"));

        // The restore and a start run to their end: the new state, how many
        // calls that change a name the restore makes, and where its swap begins.
        ASSERT_TRUE(loft.Lay());
        const Afloop whole = loft.Restore(0);
        ASSERT_EQ(whole.code, 0) << whole.output.toStdString();
        d->restoreCalls = whole.calls;
        const std::vector<long> moves = Moves(whole.log);
        if (std::getenv("VUDA_AFBREKEN_LOG")) std::printf("%s\n", qPrintable(whole.log.join(u'\n')));
        ASSERT_GT(moves.size(), 2u) << whole.log.join(u'\n').toStdString();
        d->firstMove = moves.front();
        d->lastMove = moves.back();
        ASSERT_GT(d->firstMove, 1);
        const Afloop settled = loft.Start(0, 0);
        ASSERT_EQ(settled.code, 0) << settled.output.toStdString();
        d->after = StateOf(loft.Path("loft"));
        // Files of both folders change: the settings and a photo in the start
        // folder, the tables in the data location.
        for (const char* changed : {"start/Settings.cfg", "start/Duif1.bmp", "gegevens/Duiven.db", "gegevens/PRESTATS.DB"})
            ASSERT_NE(d->after.value(changed), d->before.value(changed)) << changed;

        // A restore whose step fails puts back what it did: all old, but for
        // the settings file that became a folder.
        ASSERT_TRUE(loft.Lay());
        const Afloop broken = loft.Restore(0, true);
        ASSERT_EQ(broken.code, 1) << broken.output.toStdString();
        d->brokenCalls = broken.calls;
        d->brokenLog = broken.log;
        d->broken = d->before;
        d->broken["start/Settings.cfg"] = "map";
        ASSERT_EQ(StateOf(loft.Path("loft")), d->broken) << Describe(StateOf(loft.Path("loft")), d->before, d->after).toStdString();
        shared = std::move(d);
    }
};

TEST_F(Afbreken, ARestoreAndTheStartsAfterItKilledAtAnyNameChangeOnADiskThatComesBackLeaveTheLoftAllOldOrAllNew) {
    const long seed = FromEnvironment("VUDA_AFBREKEN_ZAAD", 59);
    const long series = FromEnvironment("VUDA_AFBREKEN_SERIES", 6);
    const bool verbose = FromEnvironment("VUDA_AFBREKEN_VERSLAG", 0) != 0;
    std::mt19937 draw(static_cast<std::mt19937::result_type>(seed));
    const auto between = [&](long low, long high) { return std::uniform_int_distribution<long>(low, std::max(low, high))(draw); };
    const Shared& d = *shared;
    const Loft& loft = d.loft;

    QStringList failed;
    for (long s = 0; s < series; ++s) {
        ASSERT_TRUE(loft.Lay());
        // Of six series three are cut off while the new files move into
        // place, one after (the work folders going), one before (the
        // unpacking, the second names of the old files, the plan), and one in
        // a restore whose step fails, while it moves or puts back.
        const bool broken = s % 6 == 5;
        const long calls = broken ? d.brokenCalls : d.restoreCalls;
        const long restoreKill = broken       ? between(d.firstMove, d.brokenCalls)
                                 : s % 6 == 1 ? between(d.lastMove, d.restoreCalls)
                                 : s % 6 == 3 ? between(1, d.firstMove - 1)
                                              : between(d.firstMove, d.lastMove - 1);
        const Afloop restore = loft.Restore(restoreKill, broken);
        QString trail = restore.killed ? QStringLiteral("terugzetten%1 gedood na %2 van %3 (%4)")
                                             .arg(broken ? QStringLiteral(" met een stap die faalt") : QString())
                                             .arg(restoreKill)
                                             .arg(calls)
                                             .arg(LastCall(restore))
                                       : QStringLiteral("terugzetten liep af: %1").arg(restore.output.trimmed());
        const State& old = broken ? d.broken : d.before;
        const State& fresh = broken ? d.broken : d.after;
        // The disk comes back; a start runs to its end, its calls counted.
        int generation = 1;
        ASSERT_TRUE(loft.DiskBack());
        ASSERT_TRUE(loft.Keep());
        const Afloop counted = loft.Start(0, generation);
        if (const QString wrong = Judge(loft, counted, old, fresh, d.outside); !wrong.isEmpty())
            failed << QStringLiteral("serie %1 (%2, een start): %3").arg(s).arg(trail, wrong);
        // Back as it was before that start: the starts are killed again and
        // again within the calls it made, the disk back between the kills.
        ASSERT_TRUE(loft.PutBack());
        for (long k = between(1, 3); k > 0 && counted.calls > 0; --k) {
            const long at = between(1, counted.calls);
            const Afloop start = loft.Start(at, ++generation);
            ASSERT_TRUE(loft.DiskBack());
            if (!start.killed) break;
            trail += QStringLiteral(", start gedood na %1 van %2 (%3)").arg(at).arg(counted.calls).arg(LastCall(start));
        }
        const Afloop last = loft.Start(0, ++generation);
        const QString wrong = Judge(loft, last, old, fresh, d.outside);
        if (!wrong.isEmpty()) failed << QStringLiteral("serie %1 (%2, laatste start): %3").arg(s).arg(trail, wrong);
        if (verbose) std::printf("serie %ld (%s, laatste start): %s\n", s, qPrintable(trail), wrong.isEmpty() ? "heel" : qPrintable(wrong));
    }
    EXPECT_TRUE(failed.isEmpty()) << "zaad " << seed << ", " << series << " series; niet heel na de start:\n"
                                  << failed.join(u'\n').toStdString();
}

// A restore whose step failed is cut off while it puts back what it had
// replaced: the next start puts back the rest and says that the restore was
// undone, naming its work folder.
TEST_F(Afbreken, ARestoreCutOffWhileItPutsBackIsPutBackAtTheNextStartAndSaidSo) {
    const Shared& d = *shared;
    // The restore marks its plan to go back by renaming the mark onto its
    // name "terug"; it is killed right after that call.
    const auto marksBack = [](const QString& line) {
        return line.section(u' ', 1, 1).startsWith("rename") && line.section(u' ', -1).endsWith("/terug");
    };
    ASSERT_TRUE(std::any_of(d.brokenLog.cbegin(), d.brokenLog.cend(), marksBack)) << d.brokenLog.join(u'\n').toStdString();
    ASSERT_TRUE(d.loft.Lay());
    const Afloop restore = d.loft.Restore(0, true, "terug");
    ASSERT_TRUE(restore.killed) << restore.output.toStdString();
    const auto marked = std::find_if(restore.log.cbegin(), restore.log.cend(), marksBack);
    ASSERT_NE(marked, restore.log.cend()) << restore.log.join(u'\n').toStdString();
    ASSERT_NE(StateOf(d.loft.Path("loft")), d.broken);
    const QString work = marked->section(u' ', -1).section(u'/', 0, 1);

    const Afloop start = d.loft.Start(0, 0);
    EXPECT_EQ(StateOf(d.loft.Path("loft")), d.broken) << Describe(StateOf(d.loft.Path("loft")), d.before, d.after).toStdString();
    const QStringList said = start.output.split(u'\n').filter(QRegularExpression("^melding="));
    ASSERT_EQ(said.size(), 1) << start.output.toStdString();
    EXPECT_TRUE(said[0].contains(d.loft.Path("loft/" + work))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("teruggedraaid")) << said[0].toStdString();
}


// The start folder and the data location each on a disk of its own, one of
// which cannot write a folder of the loft (its sync answers EIO, as a failing
// USB stick does) from that folder's first or second sync in the restore on;
// the power cut the moment the restore ended (both disks as they were
// then), and the start after it. A restore whose disk did not say it holds
// the name of its archive of the files in use refuses before anything moves,
// and says that the disk could not be written. One whose disk did not say it
// holds its moves is not done: it says so, and where the files that were in
// use are kept, and leaves its plan to the next start. The start after the
// cut never opens a loft of new and old files side by side without a word,
// never removes new files that wait in a work folder, and leaves the loft
// all old or all new, nothing waiting.
TEST_F(Afbreken, ARestoreWhoseDiskCannotWriteAFolderIsNeverDoneAndAPowerCutLeavesTheLoftWhole) {
    const Shared& d = *shared;
    const Loft& loft = d.loft;
    enum Outcome { Refused, NotDone, Done };
    const struct {
        const char* what;
        const char* folder;  // the loft's folder whose sync fails
        int from;            // its sync in the restore that fails first, and every one after
        Outcome outcome;
    } cases[] = {
        // The archive of the files in use is named in the start folder first.
        {"the start folder from its first sync", "start", 1, Refused},
        {"the start folder from its second sync", "start", 2, NotDone},
        {"the data location from its first sync", "gegevens", 1, NotDone},
        // Its second sync is the work folder's removal, after the moves are on the disk.
        {"the data location from its second sync", "gegevens", 2, Done},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString disks = loft.Path("schijven/" + QString::number(++n));
        QDir().mkpath(disks);
        // Room for what a restore keeps free beside its archive (256 MB).
        constexpr qint64 kRuimte = qint64(320) << 20;
        testsupport::LoopDisk startDisk(disks + "/start.img", loft.Path("loft/start"), kRuimte),
            dataDisk(disks + "/gegevens.img", loft.Path("loft/gegevens"), kRuimte);
        if (!startDisk.mounted || !dataDisk.mounted)
            GTEST_SKIP() << "no ext4 disk can be mounted on a loop device here (needs root, mkfs.ext4 and loop devices)";
        for (const char* folder : {"start", "gegevens"})
            ASSERT_TRUE(Tool("cp", {"-a", loft.Path("origineel/") + folder + "/.", loft.Path("loft/") + folder}));
        ASSERT_TRUE(StateOf(loft.Path("loft")) == d.before) << Describe(StateOf(loft.Path("loft")), d.before, d.after).toStdString();
        ::sync();

        const QString failing = loft.Path("loft/") + c.folder;
        const Afloop restore =
            RunCounted(TERUGZETTEN_LOS, {loft.Archive(), loft.Path("loft/start"), loft.Path("loft/gegevens")}, loft.Path("loft/start"),
                       loft.Path("loft"), loft.Path("stand"), loft.Path("log"), 0, 0,
                       {{"LD_PRELOAD", SCHRIJFT_NIET},
                        {"VUDA_SCHRIJFT_NIET_MAP", QFile::encodeName(failing)},
                        {"VUDA_SCHRIJFT_NIET_VANAF", QByteArray::number(c.from)}});
        const QString said = restore.output.trimmed();
        const QString unwritten = "op de schijf van map " + QDir::toNativeSeparators(failing) + " kon niet worden geschreven (" +
                                  fs::Cause(EIO) + ")";
        const QStringList kept = QDir(loft.Path("loft/start")).entryList({"VoorTerugzetten*.bck"}, QDir::Files);
        if (c.outcome == Done) {
            EXPECT_EQ(restore.code, 0) << said.toStdString();
        } else {
            EXPECT_EQ(restore.code, 1) << said.toStdString();
            EXPECT_TRUE(said.contains(unwritten)) << said.toStdString();
            EXPECT_FALSE(said.contains("bestanden teruggezet")) << said.toStdString();
        }
        if (c.outcome == Refused) {
            EXPECT_TRUE(said.startsWith("fout: De huidige gegevens konden niet worden bewaard")) << said.toStdString();
            EXPECT_EQ(kept, QStringList()) << "the archive of the files in use is left";
        }
        if (c.outcome == NotDone) {
            EXPECT_TRUE(said.startsWith("fout: Het terugzetten is niet afgerond: " + unwritten + ". ")) << said.toStdString();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(said.contains("De vorige gegevens zijn bewaard in " +
                                      QDir::toNativeSeparators(QDir(loft.Path("loft/start")).filePath(kept.front()))))
                << said.toStdString();
        }

        ASSERT_TRUE(startDisk.Copy() && dataDisk.Copy());
        ASSERT_TRUE(startDisk.Remount() && dataDisk.Remount());
        const Afloop start = loft.Start(0, 0);
        EXPECT_FALSE(start.output.contains("wacht=")) << start.output.toStdString();
        EXPECT_EQ(Judge(loft, start, d.before, d.after, d.outside).toStdString(), "");
        EXPECT_TRUE(StateOf(loft.Path("loft")) == (c.outcome == Refused ? d.before : d.after))
            << Describe(StateOf(loft.Path("loft")), d.before, d.after).toStdString();
    }
}

}  // namespace
