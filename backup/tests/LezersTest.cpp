// Every reader of a file from a folder others can write (a start folder, a
// data location, a backup's disk), against whatever another program or user
// puts under the name it reads: a FIFO, a link to one, a folder, a sparse
// file of 64 GB, a file this user may not read, a FIFO a racer swaps in and
// out. Each reader answers, in a process of its own within a bound, and
// where it refuses it names the file. Before, several opened the name as it
// was and waited for a writer of the FIFO for ever, or read the huge file
// through.
//
// A reader is a row of kLezers: how it is asked for a name in a folder, and
// whether its answer is a message that must name the file. The archive
// readers come in as rows of their own, read as the others are.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "backup/Keuring.h"
#include "core/Schema.h"
#include "platform/db/WriteHold.h"
#include "platform/db/testing/OrdinaryUser.h"
#include "platform/fs/ContentDigest.h"
#include "platform/fs/SwapFiles.h"
#include "testsupport/Proces.h"
#include "testsupport/TempFolder.h"

namespace {

// What a reader said of the name: its message (empty: it read, or took, the
// file), or for a reader without words whether it read anything.
struct Lezer {
    const char* wat;
    // The name it reads, in a folder of the loft's tables.
    const char* naam;
    // Whether a refusal is a message that names the file.
    bool noemt;
    // Whether it opens the name through the engine too: the engine's own
    // open (its file layer, with its own tests) is not among these rows
    // where a racer swaps the file.
    bool engine;
    std::function<QString(const QString& map)> lees;
};

const Lezer kLezers[] = {
    // The hold of a table, which looks at the journal beside it when the
    // engine refuses the table (the restore, a backup).
    {"the hold of a table (its journal)", "Duiven.db-journal", true, true,
     [](const QString& map) { return db::TableWriteHold(QDir(map).filePath("Duiven.db")).Error(); }},
    // The judge of a table where it lies (the restore's check, a backup's
    // read-back): its first bytes, its schema.
    {"the judge of a table", "Duiven.db", true, true,
     [](const QString& map) { return backup::KeurTabellen(map, {"Duiven.db"}).Regels().join(u'\n'); }},
    // The digest of a file left in its place (the restore, the start).
    {"the digest of a file", "Settings.cfg", false, false,
     [](const QString& map) {
         return fs::ContentDigest::OfFile(QDir(map).filePath("Settings.cfg")).isEmpty() ? QString() : QStringLiteral("gelezen");
     }},
    // The swap's read of a file below its folder (a link it reads as its
    // text, as the swap moves it: never what it leads to).
    {"the swap's read of a file", "Settings.cfg", false, false,
     [](const QString& map) {
         const int dir = ::open(QFile::encodeName(map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
         fs::detail::Kept kept;
         const QByteArray digest = fs::detail::DigestAt(dir, "Settings.cfg", &kept);
         char tekst[256];
         const ssize_t n = ::readlinkat(dir, "Settings.cfg", tekst, sizeof tekst);
         ::close(dir);
         fs::ContentDigest alsKoppeling;
         alsKoppeling.Add("->", 2);
         alsKoppeling.Add(tekst, std::max<ssize_t>(n, 0));
         return digest.isEmpty() || (n > 0 && digest == alsKoppeling.Result()) ? QString() : QStringLiteral("gelezen");
     }},
};

enum class Wat { Fifo, KoppelingNaarFifo, Map, Groot, Onleesbaar, Wisselend };

// Lays the thing under `naam` in the folder.
bool Leg(const QString& map, const QString& naam, Wat wat) {
    const QString pad = QDir(map).filePath(naam);
    const QByteArray p = QFile::encodeName(pad);
    switch (wat) {
        case Wat::Fifo: return ::mkfifo(p.constData(), 0600) == 0;
        case Wat::KoppelingNaarFifo:
            return ::mkfifo(QFile::encodeName(QDir(map).filePath("pijp")).constData(), 0600) == 0 && QFile::link("pijp", pad);
        case Wat::Map: return QDir().mkdir(pad);
        case Wat::Groot: {
            QFile f(pad);
            return f.open(QIODevice::WriteOnly) && f.resize(qint64(64) << 30);
        }
        case Wat::Onleesbaar: {
            QFile f(pad);
            return f.open(QIODevice::WriteOnly) && f.write(QByteArray(512, 'x')) == 512 && f.setPermissions({});
        }
        case Wat::Wisselend: return true;
    }
    return false;
}

// A racer swapping a FIFO and a regular file of 512 bytes (zeroed: no
// journal the engine would play back) under the name, as fast as it can,
// until it is stopped.
class Wisselaar {
public:
    explicit Wisselaar(const QString& pad)
        : doel_(QFile::encodeName(pad)), fifo_(doel_ + ".fifo"), bestand_(doel_ + ".nieuw"), draad_([this] { Wissel(); }) {}
    ~Wisselaar() {
        stop_ = true;
        draad_.join();
    }

private:
    void Wissel() {
        while (!stop_) {
            ::mkfifo(fifo_.constData(), 0600);
            ::rename(fifo_.constData(), doel_.constData());
            const int fd = ::open(bestand_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                (void)!::ftruncate(fd, 512);
                ::close(fd);
            }
            ::rename(bestand_.constData(), doel_.constData());
        }
    }

    const QByteArray doel_, fifo_, bestand_;
    std::atomic<bool> stop_{false};
    std::thread draad_;
};

}  // namespace

TEST(Lezers, EveryReaderAnswersForWhateverStandsUnderTheNameAndNamesIt) {
    QString waarom;
    const std::optional<db::testing::OrdinaryUserId> ander = db::testing::FindOrdinaryUser(&waarom);
    const struct {
        const char* wat;
        Wat soort;
    } gevallen[] = {
        {"a FIFO", Wat::Fifo},
        {"a link to a FIFO", Wat::KoppelingNaarFifo},
        {"a folder", Wat::Map},
        {"a sparse file of 64 GB", Wat::Groot},
        {"a file this user may not read", Wat::Onleesbaar},
        {"a FIFO a racer swaps in and out", Wat::Wisselend},
    };
    QStringList overgeslagen;
    for (const Lezer& l : kLezers) {
        for (const auto& g : gevallen) {
            SCOPED_TRACE(std::string(l.wat) + ", " + g.wat);
            // Only another user is kept out by a file's rights (root reads
            // every file).
            if (g.soort == Wat::Onleesbaar && !ander) {
                overgeslagen << QStringLiteral("%1, %2: %3").arg(l.wat, g.wat, waarom);
                continue;
            }
            if (g.soort == Wat::Wisselend && l.engine) continue;
            testsupport::TempFolder map(false);
            core::CreateTables(map.Path(), core::TabelPlaats::DataLocatie);
            map.Write("Settings.cfg", "EigenaarNaam=Jansen\r\n");
            QFile::remove(map.File(l.naam));
            ASSERT_TRUE(Leg(map.Path(), l.naam, g.soort));
            if (g.soort == Wat::Onleesbaar) {
                ASSERT_TRUE(db::testing::GiveToOrdinaryUser(map.Path(), &waarom)) << waarom.toStdString();
                // (given away with the rest: its mode stays none)
                ASSERT_TRUE(QFile(map.File(l.naam)).setPermissions({}));
            }
            const std::optional<QByteArray> gezegd = testsupport::InEigenProces(
                [&] {
                    if (g.soort == Wat::Onleesbaar && !db::testing::BecomeOrdinaryUser(*ander)) return QByteArray("\x01");
                    if (g.soort != Wat::Wisselend) return l.lees(map.Path()).toUtf8();
                    // Read again and again while the racer swaps: each read answers.
                    Wisselaar wisselaar(map.File(l.naam));
                    for (int i = 0; i < 200; ++i) {
                        const QString s = l.lees(map.Path());
                        if (!s.isEmpty() && l.noemt && !s.contains(QLatin1String(l.naam))) return s.toUtf8();
                    }
                    return QByteArray();
                },
                std::chrono::seconds(10));
            ASSERT_TRUE(gezegd) << "no answer within 10 s";
            ASSERT_NE(*gezegd, QByteArray("\x01")) << "the reader could not become another user";
            const QString melding = QString::fromUtf8(*gezegd);
            if (!l.noemt) {
                EXPECT_EQ(melding, "") << "read what is no regular file of a loft";
            } else if (g.soort != Wat::Wisselend && g.soort != Wat::Groot) {
                // A refusal, naming the file; a sparse file of zeros under a
                // journal's name is no journal to play back, and may be taken.
                EXPECT_TRUE(melding.contains(QLatin1String(l.naam))) << melding.toStdString();
            } else {
                EXPECT_TRUE(melding.isEmpty() || melding.contains(QLatin1String(l.naam))) << melding.toStdString();
            }
        }
    }
    if (!overgeslagen.isEmpty()) std::printf("skipped: %s\n", qPrintable(overgeslagen.join(QStringLiteral("; "))));
}
